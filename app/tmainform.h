#pragma once

#include "tmainframe.h"
#include "resulttransfer.h"
#include "tuserinterface.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QAction;
class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressDialog;
class TCsvOptionsForm;
class TAppContext;
class TCheckForm;
class TDBMSForm;
class TEditForm;
class TExplainForm;
class TFindDialog;
class TReplaceDialog;
class TOracleDataSet;
class TOracleLogon;
class TSQLForm;
class TXLSWrite;

// The frame of the application: one logon, every tool a child window inside it.
class TMainForm : public QMainWindow, public TMainFrame
{
    Q_OBJECT
public:
    explicit TMainForm(TAppContext *context, QWidget *parent = nullptr);
    ~TMainForm() override;

    TAppContext *context() const { return m_context; }
    QMdiArea *mdiArea() const { return m_mdi; }
    TOracleLogon *OracleLogon1() const { return m_logon; }

    // Reads the last logon from the registry, takes the command line's logon when given, and
    // runs the logon dialog; false when the session is not connected afterwards.
    bool logOnAtStart(const QStringList &logonArguments, bool hasArguments);

    // Adds a child window to the frame and shows it.
    QMdiSubWindow *openChild(QWidget *window);
    QAction *action(const QString &objectName) const;

    // Actions of the menus and the tool bar, by object name (tests trigger them).
    void RecompileSchema();
    void AnalyzeSchema();
    void ExportComments();
    void LoginAsDifferentUser();
    // Asks every child window with modified text whether to save it (Yes, No, Cancel); false
    // when the user cancelled, and then nothing closes.
    bool querySaveAll();
    void ActiveFormChanged();
    TSQLForm *openWorksheet();
    // A new explain plan window holding a copy of the statement's lines.
    TExplainForm *openExplainPlan(const QStringList &statement);
    // The database comparison window: the open one, restored, or a new one.
    TCheckForm *openCompareWindow();
    // The help context of the active child window, or the main window's.
    int activeHelpContext() const;
    void SelectAll();
    // The transfer buttons: the export data set to a workbook or to a delimited text file.
    void ExcelButtonClick();
    void ASCIIButtonClick();
    // While a transfer runs: its progress dialog, whose Cancel stops it; while a CSV transfer
    // asks for its options: that dialog. Null otherwise.
    QProgressDialog *transferProgress() const { return m_transferProgress; }
    TCsvOptionsForm *csvOptionsForm() const { return m_csvOptions; }
    // The services of child windows: their own menu items, the shared save dialog.
    void insertMenuItem(int menuIndex, int position, QAction *action) override;
    void removeMenuItem(QAction *action) override;
    QString runSaveDialog(QWidget *parent) override;
    // The shared save dialog's settings and the writer of the workbook transfer.
    const TFileDialogOptions &SaveDialog1() const { return m_saveDialog1; }
    TXLSWrite &XLSWrite1() { return *m_xlsWrite1; }

    // The find and replace dialogs that every child window shares.
    TFindDialog *FindDialog1();
    TReplaceDialog *ReplaceDialog1();
    void ShowFindDialog();
    void ShowReplaceDialog();
    void FindNext();
    // The child window that the Editor menu and find and replace act on, or null.
    QWidget *activeChild() const;
    TEditForm *activeEditForm() const;
    TEditForm *openTextEditor();
    // A new DBMS Output window, floating.
    TDBMSForm *openDBMSOutput();
    // Opens or collapses the left or bottom dock panel; control, when given, is shown.
    void ShowDockPanel(Qt::DockWidgetArea panel, bool show, QWidget *control = nullptr);
    // The windows docked in a panel.
    QList<QDockWidget *> dockedIn(Qt::DockWidgetArea panel) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption,
                        int helpContext, std::function<void()> handler,
                        const QKeySequence &shortcut = {});
    void afterLogOn();
    void exportDataSetChanged(TOracleDataSet *dataSet);
    // Opens an administration window with its help context.
    QMdiSubWindow *openAdminChild(QWidget *window, int helpContext);
    void runBlock(const QStringList &lines);
    void updateWindowMenu();
    void clipboardCommand(const char *command);
    void setUpTransfers();
    // The main window's size, position and dock layout, kept when it closes and given back when
    // it is made; DBMS Output windows open where the last one was docked.
    void saveWindowState();
    void restoreWindowState();
    void runTransfer(const std::function<void(const TTransferProgress &)> &transfer);
    bool askCsvOptions(TCsvOptionsForm *form);
    QString askTransferFile();
    void editorCommand(const std::function<void(TEditForm *)> &command);
    void dbmsDocked(TDBMSForm *form, bool floating);
    void routeFindOf(TFindDialog *dialog);
    void greyWhileSessionBusy();

    TAppContext *m_context;
    TOracleLogon *m_logon;
    QMdiArea *m_mdi;
    QMenu *m_editorMenu = nullptr;
    QMenu *m_windowMenu = nullptr;
    QAction *m_excelButton = nullptr;
    QAction *m_asciiButton = nullptr;
    TFileDialogOptions m_saveDialog1;
    QProgressDialog *m_transferProgress = nullptr;
    QObject *m_childSizes = nullptr;
    // Child windows greyed while another window's statement holds the session.
    QList<QPointer<QWidget>> m_waitingWindows;
    TCsvOptionsForm *m_csvOptions = nullptr;
    std::unique_ptr<TXLSWrite> m_xlsWrite1;
    TFindDialog *m_findDialog = nullptr;
    TReplaceDialog *m_replaceDialog = nullptr;
    QPointer<TCheckForm> m_checkForm;
};
