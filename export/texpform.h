#pragma once

#include "toraclequery.h"

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class TAppContext;
class TSessionWork;

// The export window: the logged-on user's table data as INSERT scripts, and the user's grants,
// views and stored code as script files, into a folder the user chooses. One tab per kind of
// export; "Export" runs the export of the tab that is showing.
class TExpForm : public QWidget
{
    Q_OBJECT
public:
    // Fills the three lists from the dictionary; a database error there is thrown.
    explicit TExpForm(TAppContext *context, QWidget *parent = nullptr);

    QTabWidget *PageControl1() const { return m_pages; }
    QListWidget *LBTable() const { return m_tables; }
    QProgressBar *Progress() const { return m_progress; }
    QGroupBox *RadioGroup1() const { return m_grantsOn; }
    QListWidget *ListBox1() const { return m_objects; }
    QGroupBox *RadioGroup2() const { return m_scriptsFor; }
    QListWidget *ListBox2() const { return m_views; }
    QListWidget *RxCheckListBox1() const { return m_codeKinds; }
    QLineEdit *DirectoryEdit1() const { return m_directory; }
    QToolButton *DirectoryButton() const { return m_browse; }
    QLabel *StaticText1() const { return m_notice; }
    QPushButton *BtnExport() const { return m_export; }
    // Stops a running export (Esc in the window does the same).
    QPushButton *BtnCancel() const { return m_cancel; }
    TOracleQuery *ExpQuery() { return &m_expQuery; }

    // Item 0 or 1 of a radio group, as chosen.
    static int itemIndex(QGroupBox *radioGroup);
    static void setItemIndex(QGroupBox *radioGroup, int index);

    void FormCreate();
    void BtnExportClick();
    void RadioGroup1Click();
    void RadioGroup2Click();
    void DirectoryButtonClick();

protected:
    // A running export is cancelled first; the window closes when the user asks again.
    void closeEvent(QCloseEvent *event) override;

private:
    QStringList selectedEntries(QListWidget *list) const;
    QGroupBox *radioGroup(const QString &caption, const QStringList &items);

    TAppContext *m_context;
    TOracleQuery m_expQuery;
    TSessionWork *m_work;
    QPushButton *m_cancel;
    QTabWidget *m_pages;
    QListWidget *m_tables;
    QProgressBar *m_progress;
    QGroupBox *m_grantsOn;
    QListWidget *m_objects;
    QGroupBox *m_scriptsFor;
    QListWidget *m_views;
    QListWidget *m_codeKinds;
    QLineEdit *m_directory;
    QToolButton *m_browse;
    QLabel *m_notice;
    QPushButton *m_export;
};
