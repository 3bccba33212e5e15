#pragma once

#include "tsavablewindow.h"
#include "tscriptrunner.h"

#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QToolBar;
class TAppContext;
class TOracleDataSet;
class TResultGrid;
class TOracleNavigator;
class TSQLEditor;
class TSessionWork;

// The SQL worksheet: an editor for scripts, the script files and stored code of the user on the
// left, the result grid below, and a status line with the caret, the elapsed time and the
// messages.
class TSQLForm : public QWidget, public TSavableWindow, private TScriptOutput
{
    Q_OBJECT
public:
    explicit TSQLForm(TAppContext *context, QWidget *parent = nullptr);
    ~TSQLForm() override;

    TSQLEditor *RichEdit() const { return m_editor; }
    TOracleDataSet *Query() const { return m_query; }
    QTableView *DBGrid1() const;
    QPlainTextEdit *Memo1() const { return m_messages; }
    QLabel *Label1() const { return m_caretLabel; }
    QLabel *Label2() const { return m_elapsedLabel; }
    QTabWidget *PageControl1() const { return m_pages; }
    QListWidget *ListBox1() const { return m_files; }
    QListWidget *ListBox2() const { return m_procedures; }
    QListWidget *ListBox3() const { return m_packages; }
    QPushButton *SizeBtn() const { return m_sizeButton; }
    QAction *action(const QString &objectName) const;

    static int SavedGridHeight;

    void ExecuteScript();
    void OpenFile();
    void SaveFile();
    void DescribeTable();
    void LoadStoredObject(const QString &entry);
    void LoadStoredPackage(const QString &package);
    void loadFile(const QString &path);
    void OpenInNewWindow();
    void DeleteFile();
    void SizeBtnClick();
    void refreshFiles();
    // The window became the active child: its result set is the one the transfers act on.
    void FormActivate();
    // The file the editor's text was loaded from or last saved to; empty for a text of its own.
    QString fileName() const { return m_fileName; }
    bool querySaveChanges() override;

    // Opens a worksheet in the main frame: set by the main window so that "Open in New Window"
    // does not need to know the frame.
    static void setOpener(std::function<TSQLForm *()> opener);

signals:
    void explainPlanRequested(const QStringList &lines);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Writes the editor's text to path, which becomes the window's file.
    void saveTo(const QString &path);
    // What a run shows.
    void clearMessages() override;
    void addMessage(const QString &line) override;
    void scrollMessagesToTop() override;
    void queryOpened(TOracleDataSet *) override;
    void commandExecuted() override;
    void showCompileError(int line, int column) override;
    void showErrorPlace(int statement, int line, int column, const QString &firstLine) override;
    void setElapsed(const QString &text) override;

    void buildToolBar();
    void tabChanged(int index);
    void showCaret();
    void setGridHeight(int height);
    // A call that waits on the server, off the window's thread (see TSessionWork); held is a
    // data set it opens, or null.
    void runOnServer(TOracleDataSet *held, const std::function<void()> &call);
    void showRunning(qint64 milliseconds);
    void saveState();
    void restoreState();
    QStringList editorLines() const;
    // Puts text into the editor that is not the user's typing: nothing to save.
    void setLoadedLines(const QStringList &lines, const QString &fileName);

    TAppContext *m_context;
    TOracleDataSet *m_query;
    TScriptRunner m_runner;
    QToolBar *m_toolBar;
    TOracleNavigator *m_navigator;
    QWidget *m_filePanel;
    QTabWidget *m_pages;
    QListWidget *m_files;
    QListWidget *m_packages;
    QListWidget *m_procedures;
    QPushButton *m_sizeButton;
    QSplitter *m_upper;
    TSQLEditor *m_editor;
    // The run is of an "@" file, whose lines are not in the editor while it runs.
    bool m_runningFile = false;
    TResultGrid *m_grid;
    QWidget *m_status;
    QLabel *m_caretLabel;
    QLabel *m_elapsedLabel;
    QPlainTextEdit *m_messages;
    QMenu *m_filePopup;
    QString m_folder;
    QString m_fileName;
    TSessionWork *m_work;
    // The user cancelled during this run: it stops after the statement.
    bool m_cancelled = false;
};
