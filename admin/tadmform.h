#pragma once

#include <QWidget>

class QAction;
class QPlainTextEdit;
class QToolButton;
class TAppContext;
class TNo3dComboBox;

// The Admin Queries window: administration scripts for the logged-on user's schema (grants,
// synonyms, recompilation, auditing, analysis) and a few listings, written into an editable pane
// by queries over the data dictionary. The run button executes the pane line by line. While the
// window is open the main window's first menu carries its "Sa&ve as..." item.
class TAdmForm : public QWidget
{
    Q_OBJECT
public:
    explicit TAdmForm(TAppContext *context, QWidget *parent = nullptr);
    ~TAdmForm() override;

    TNo3dComboBox *ComboBox1() const { return m_choices; }
    QToolButton *SpeedButton3() const { return m_run; }
    QToolButton *SpeedButton1() const { return m_viewSql; }
    QPlainTextEdit *RichEdit1() const { return m_pane; }
    QAction *SaveAsItem() const { return m_saveAs; }

    // Writes the chosen item's script or listing into the pane.
    void ComboBox1Change(int index);
    // Runs the pane, line by line.
    void SpeedButton3Click();
    // Shows the SQL the scratch statement ran last.
    void SpeedButton1Click();
    // Saves the pane's lines to a file the shared save dialog asks for.
    void SaveAs();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // In a work: the first column of each row of sql, into rows as they come, so that a failure
    // leaves what was read.
    void readQueryRows(const QString &sql, QStringList &rows);
    void appendLine(const QString &line);

    TAppContext *m_context;
    TNo3dComboBox *m_choices;
    QToolButton *m_run;
    QToolButton *m_viewSql;
    QPlainTextEdit *m_pane;
    QAction *m_saveAs;
};
