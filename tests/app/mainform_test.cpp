// The main window against the scripted driver and a scripted user interface: logon, caption,
// registry, the schema commands and their confirmations, the transfer buttons.
#include "maincommands.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "startup.h"
#include "tappcontext.h"
#include "tdbmsform.h"
#include "tmainform.h"
#include "toraclelogon.h"
#include "toracledataset.h"
#include "tregistry.h"
#include "tsqleditor.h"
#include "tsqlform.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Answers the logon dialog with a password instead of waiting for a person.
class AnsweredLogon : public TOracleLogon
{
public:
    using TOracleLogon::TOracleLogon;
    // Counts the calls to ask(), one for each time the dialog would have been shown; the retry
    // test expects two and the user-only test expects one.
    int shown = 0;
    // Gets the database box's entries added on each call to ask(), so two showings list every
    // alias twice; the tests only check whether an alias is there at all.
    QStringList databasesOffered;

protected:
    // Takes the place of the modal wait. It records the call and the offered databases, types a
    // fixed password and returns true as if OK were pressed, so the logon goes on with whatever
    // user and database the dialog already holds.
    bool ask() override
    {
        ++shown;
        for (int i = 0; i < databaseBox()->count(); ++i)
            databasesOffered << databaseBox()->itemText(i);
        passwordEdit()->setText(QStringLiteral("typed"));
        return true;
    }
};

// Each test gets a fresh temporary directory, scripted database, scripted user interface,
// application context and main window, so no logon, answer or setting carries over from one test
// to the next.
class MainForm : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // The scripted driver. Tests give it canned query results, errors and failed logons, then read
    // back the logons and SQL texts it received.
    ScriptedDatabase db;
    // The tests fill buttonAnswers and fileAnswers with one answer per question, in the order the
    // questions come, and read back messages and shellOpened to see what the window showed or
    // opened.
    TScriptedUserInterface ui;
    // Held through pointers so TearDown can destroy them in a fixed order; the form gets the raw
    // context pointer and must not outlive it.
    std::unique_ptr<TAppContext> ctx;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        // Set before the context and form are built, so anything they read or write from the
        // settings goes to a file inside this test's directory.
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        ctx = std::make_unique<TAppContext>(db.factory());
        form = std::make_unique<TMainForm>(ctx.get());
    }
    void TearDown() override
    {
        // The form goes first because it holds a raw pointer to the context.
        form.reset();
        ctx.reset();
        // Cleared only after both objects are gone, so nothing written while they are destroyed
        // reaches another file.
        TRegistry::setFilePath(QString());
    }
};

} // namespace

TEST_F(MainForm, CommandLineLogonSetsCaptionAndRegistry)
{
    // The scripted version query answers with this single banner row, and the test then expects
    // IsOracle8() to be true.
    db.addQuery(QStringLiteral("select * from v$version"), QStringList{"BANNER"},
                {{QStringLiteral("Oracle8i Enterprise Edition Release 8.1.7")}});
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Torvane"));
    // Arguments are user, password and database, plus a flag; a false return stops the test, since
    // every later check needs the connection.
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Torvane - Connected to scott@orcl"));
    EXPECT_TRUE(ctx->IsOracle8());
    TRegistry reg;
    // Opened read-only through a backslash-separated key path; the values come back from the
    // temporary file set up in SetUp.
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("Software\\QUILLON\\DB")));
    EXPECT_EQ(reg.readString(QStringLiteral("Username")), QStringLiteral("scott"));
    EXPECT_EQ(reg.readString(QStringLiteral("Database")), QStringLiteral("orcl"));
    // The history keeps user and database, never the password.
    EXPECT_EQ(TOracleLogon::history(), QStringList{QStringLiteral("scott@orcl")});
    // Reads the raw bytes of the whole settings file, so the password must be absent everywhere in
    // it, not only under the two keys checked above.
    QFile f(TRegistry::filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("tiger"));
    // QStringList::contains compares whole entries, so one of the texts sent at logon must equal
    // this string exactly.
    EXPECT_TRUE(db.sqlTexts().contains(QStringLiteral("dbms_application_info.set_client_info")));
}

TEST_F(MainForm, FailedLogonsEndAfterTwoRetries)
{
    // Five failures are queued, more than the three attempts made, so every attempt fails with the
    // same server text.
    for (int i = 0; i < 5; ++i)
        db.failNextLogon(QStringLiteral("password authentication failed for user \"scott\""));
    // Nine aliases, one more than the expected limit of eight: a8 must be offered and a9 must not.
    db.setAliases({"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"});
    AnsweredLogon logon(ctx->OracleSession1());
    // Automatic mode with user and password already set makes the first attempt go ahead without
    // calling ask().
    logon.setAutomatic(true);
    ctx->OracleSession1()->setLogonUsername(QStringLiteral("scott"));
    ctx->OracleSession1()->setLogonPassword(QStringLiteral("wrong"));
    // execute() gives up and returns false once the last retry has failed.
    EXPECT_FALSE(logon.execute());
    EXPECT_EQ(logon.shown, 2) << "the automatic attempt, then the dialog for the two retries";
    // One automatic attempt plus two retries through the dialog gives three logons at the driver.
    EXPECT_EQ(db.logons().size(), 3);
    // One message for each failed attempt; the first carries the server's text.
    EXPECT_EQ(ui.messages.size(), 3);
    EXPECT_TRUE(ui.messages.first().text.contains(QStringLiteral("password authentication failed")));
    EXPECT_FALSE(logon.databasesOffered.contains(QStringLiteral("a9"))) << "eight aliases at most";
    EXPECT_TRUE(logon.databasesOffered.contains(QStringLiteral("a8")));
    // No attempt succeeded, so the session stays disconnected.
    EXPECT_FALSE(ctx->OracleSession1()->connected());
}

TEST_F(MainForm, AUserAloneOnTheCommandLineGetsTheDialog)
{
    // Here no password is set, so the automatic attempt cannot go ahead by itself and the dialog
    // is shown.
    AnsweredLogon logon(ctx->OracleSession1());
    logon.setAutomatic(true);
    ctx->OracleSession1()->setLogonUsername(QStringLiteral("scott"));
    EXPECT_TRUE(logon.execute());
    EXPECT_EQ(logon.shown, 1);
    // Each logon is recorded as user, password, database; the password is the one typed by ask(),
    // and the database stays empty because none was given.
    EXPECT_EQ(db.logons().value(0), (QStringList{"scott", "typed", ""}));
}

// The window's own logon dialog, answered while it waits modally as a person would answer it.
TEST_F(MainForm, LoginAsDifferentUserLogsOffAndOnAgainOrEndsTheProgram)
{
    // The second logon is checked below at value(1), after this first one.
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    QString userOffered;
    // LoginAsDifferentUser blocks in the dialog's modal loop, and a zero-delay timer fires inside
    // that loop, so this lambda plays the user while the dialog is open.
    QTimer::singleShot(0, [&] {
        TOracleLogon *dialog = form->OracleLogon1();
        ASSERT_TRUE(dialog->isVisible());
        userOffered = dialog->userEdit()->text();
        dialog->userEdit()->setText(QStringLiteral("hr"));
        dialog->passwordEdit()->setText(QStringLiteral("hr-password"));
        dialog->databaseBox()->setEditText(QStringLiteral("orcl"));
        dialog->accept();
    });
    form->LoginAsDifferentUser();
    // The dialog opens already holding the user who is logged on now.
    EXPECT_EQ(userOffered, QStringLiteral("scott"));
    // The first entry is the start-up logon; the second is the one made through the dialog.
    EXPECT_EQ(db.logons().value(1), (QStringList{"hr", "hr-password", "orcl"}));
    EXPECT_TRUE(ctx->OracleSession1()->connected());
    // The caption follows the new user and database.
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Torvane - Connected to hr@orcl"));

    // Cancelling leaves nobody logged on, which ends the program.
    form->show();
    // reject() is the same as the user pressing Cancel.
    QTimer::singleShot(0, [&] { form->OracleLogon1()->reject(); });
    form->LoginAsDifferentUser();
    EXPECT_FALSE(ctx->OracleSession1()->connected());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(MainForm, SchemaCommandsAskFirst)
{
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // Drops the SQL sent at logon so that only the statements of the schema commands are compared
    // below.
    db.clearCalls();
    // Three answers for three triggers: Cancel refuses the first recompile, and the two Yes
    // answers let the recompile and the analyze go ahead.
    ui.buttonAnswers = {QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Yes};
    form->action(QStringLiteral("RecompileSchema"))->trigger();
    // Cancel stops the command before any SQL is sent.
    EXPECT_TRUE(db.sqlTexts().isEmpty());
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Are you sure about this? It might take a while..."));
    form->action(QStringLiteral("RecompileSchema"))->trigger();
    form->action(QStringLiteral("AnalyzeSchema"))->trigger();
    // The schema name is upper-cased from the logon user and wrapped in an anonymous block, one
    // statement per command, in the order triggered.
    EXPECT_EQ(db.sqlTexts(),
              (QStringList{"begin\ndbms_utility.compile_schema('SCOTT');\nend;",
                           "begin\ndbms_utility.analyze_schema('SCOTT', 'COMPUTE');\nend;"}));
}

TEST_F(MainForm, DatabaseErrorsOfCommandsReachTheErrorReport)
{
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // This exact statement fails at the driver with the given server text.
    db.addError(QStringLiteral("begin\ndbms_utility.compile_schema('SCOTT');\nend;"),
                QStringLiteral("ERROR:  permission denied"));
    // A single Yes for the confirmation; the error message that follows needs no answer.
    ui.buttonAnswers = {QMessageBox::Yes};
    form->action(QStringLiteral("RecompileSchema"))->trigger();
    // First the confirmation question, then the error report.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text, QStringLiteral("ERROR:  permission denied"));
    // The server's text is shown unchanged, with the critical icon.
    EXPECT_EQ(ui.messages[1].icon, QMessageBox::Critical);
}

TEST_F(MainForm, ExportCommentsWritesRunnableStatements)
{
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // The driver matches the whole text, including the line break, so this must be the window's
    // query character for character.
    db.addQuery(QStringLiteral("SELECT TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS\nWHERE OWNER = USER AND COMMENTS IS NOT NULL"),
                QStringList{"TABLE_NAME", "COMMENTS"},
                {{QStringLiteral("EMP"), QStringLiteral("Employees")}, {QStringLiteral("T"), QStringLiteral("it's")}});
    const QString file = dir.filePath(QStringLiteral("comments.sql"));
    // The file dialog returns this path once; the list is then empty for the second trigger below.
    ui.fileAnswers = {file};
    form->action(QStringLiteral("ExportComments"))->trigger();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One statement per row, each ending in CRLF; the quote in "it's" is doubled so the statement
    // still runs.
    EXPECT_EQ(f.readAll(), QByteArray("COMMENT ON TABLE EMP IS 'Employees';\r\n"
                                      "COMMENT ON TABLE T IS 'it''s';\r\n"));
    // Cancelled dialog: nothing happens.
    db.clearCalls();
    form->action(QStringLiteral("ExportComments"))->trigger();
    // Not even the comments query is sent, so nothing is read before a file has been chosen.
    EXPECT_TRUE(db.sqlTexts().isEmpty());
}

TEST_F(MainForm, ExportCommentsThatStopHalfWayLeaveTheFileAsItWas)
{
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // The query delivers one DEPT row and then fails with the given text, as if the connection
    // broke part-way through.
    db.addBrokenQuery(QStringLiteral("SELECT TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS\nWHERE "
                                     "OWNER = USER AND COMMENTS IS NOT NULL"),
                      {{"TABLE_NAME", TFieldType::Text}, {"COMMENTS", TFieldType::Text}},
                      {{QStringLiteral("DEPT"), QStringLiteral("Departments")}},
                      QStringLiteral("terminating connection due to administrator command"));
    const QString file = dir.filePath(QStringLiteral("comments.sql"));
    {
        // The scoped block closes and flushes the old contents before the export tries to replace
        // them.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("COMMENT ON TABLE EMP IS 'Employees';\r\n");
    }
    ui.fileAnswers = {file};
    form->action(QStringLiteral("ExportComments"))->trigger();
    // A single message holds both the server's error and the notice about the file.
    ASSERT_EQ(ui.messages.size(), 1);
    // "1 tables" counts the single row read before the failure.
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("terminating connection due to administrator command\nExport "
                             "Comments stopped after 1 tables, and %1 was not written: the "
                             "comments could not be read to their end.")
                  .arg(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier contents survive unchanged, since the export writes nothing unless every comment
    // was read.
    EXPECT_EQ(f.readAll(), QByteArray("COMMENT ON TABLE EMP IS 'Employees';\r\n"));
}

TEST_F(MainForm, TransferButtonsFollowTheExportDataSet)
{
    QAction *excel = form->action(QStringLiteral("ExcelButton"));
    QAction *ascii = form->action(QStringLiteral("ASCIIButton"));
    // Without an export data set both transfer actions start out disabled, even before any logon.
    EXPECT_FALSE(excel->isEnabled());
    EXPECT_FALSE(ascii->isEnabled());
    EXPECT_EQ(excel->toolTip(), QStringLiteral("Transfer Query Results to Excel"));
    TOracleDataSet ds(ctx->OracleSession1());
    // Setting a data set enables both actions at once.
    ctx->SetExportDataSet(&ds);
    EXPECT_TRUE(excel->isEnabled());
    EXPECT_TRUE(ascii->isEnabled());
    // Cleared before ds goes out of scope, so the context is not left pointing at the stack
    // object.
    ctx->SetExportDataSet(nullptr);
    EXPECT_FALSE(ascii->isEnabled());
}

TEST(StartUp, CommandLineArguments)
{
    // Cleared so that the password can only come from the arguments.
    qunsetenv("TORVANE_PASSWORD");
    // A single argument after the program name is taken as the user alone; password and database
    // stay empty.
    TCommandLine cl = parseCommandLine({"torvane", "scott"});
    EXPECT_TRUE(cl.hasLogonArguments);
    EXPECT_EQ(cl.user, QStringLiteral("scott"));
    EXPECT_TRUE(cl.password.isEmpty());
    EXPECT_TRUE(cl.database.isEmpty());
    // Options take their value either as the next argument (--batch f.sql) or after an equals sign
    // (--xls=o.xls); the other arguments are read as user, password and database in that order.
    cl = parseCommandLine({"torvane", "--batch", "f.sql", "scott", "tiger", "orcl", "--xls=o.xls"});
    EXPECT_EQ(cl.value(QStringLiteral("--batch")), QStringLiteral("f.sql"));
    EXPECT_EQ(cl.value(QStringLiteral("--xls")), QStringLiteral("o.xls"));
    EXPECT_EQ(cl.database, QStringLiteral("orcl"));
    // --batch with no value after it is reported in errors.
    EXPECT_FALSE(parseCommandLine({"torvane", "--batch"}).errors.isEmpty());
    qputenv("TORVANE_PASSWORD", "secret");
    // An empty password argument is filled in from the environment variable.
    EXPECT_EQ(parseCommandLine({"torvane", "scott", "", "orcl"}).password, QStringLiteral("secret"));
    qunsetenv("TORVANE_PASSWORD");
    // The program name alone gives no logon arguments, so the logon falls to the dialog.
    EXPECT_FALSE(parseCommandLine({"torvane"}).hasLogonArguments);
}

TEST_F(MainForm, WorksheetsOpenAsChildrenAndCloseBeforeTheLogOff)
{
    // A settings folder for worksheets inside the temporary directory; unset at the end so later
    // tests start without it.
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // Each trigger opens another worksheet, so two triggers give two child windows.
    form->action(QStringLiteral("SQLPlus"))->trigger();
    form->action(QStringLiteral("SQLPlus"))->trigger();
    ASSERT_EQ(form->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(form->mdiArea()->subWindowList().first()->windowTitle(), QStringLiteral("SQL*Plus"));
    // Each child is still on a live session when it closes (and saves its state).
    struct CloseWatch : QObject
    {
        // Set to the shared session just before the filter is installed.
        TOracleSession *session;
        QList<bool> connectedAtClose;
        // Records the session's state at each Close event and returns false, so the close itself
        // goes on.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Close)
                connectedAtClose << session->connected();
            return false;
        }
    } watch;
    watch.session = ctx->OracleSession1();
    // Installed on each child's widget, not on the sub-window, because the widget is what gets the
    // Close event.
    for (QMdiSubWindow *w : form->mdiArea()->subWindowList())
        w->widget()->installEventFilter(&watch);
    // Closing the main window closes the children and logs off; the test expects the children to
    // close first.
    form->close();
    // Runs the pending deleteLater() calls so every child has really closed and been destroyed
    // before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(watch.connectedAtClose, (QList<bool>{true, true}));
    EXPECT_FALSE(ctx->OracleSession1()->connected());
    EXPECT_TRUE(TRegistry().keyExists(QStringLiteral("Software\\app_tests\\SQL")))
        << "the worksheet saved its state as it closed";
    qunsetenv("TORVANE_SQL_FOLDER");
}

TEST_F(MainForm, PasteRoutedToTheWorksheetEditorGoesInOnce)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    // Shown so that focus and window activation take effect.
    form->show();
    TSQLForm *sheet = form->openWorksheet();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    // The editor gets focus, the main window is made active, and processEvents delivers both; the
    // Paste action is then routed to the focused editor.
    sheet->RichEdit()->setFocus();
    form->activateWindow();
    QApplication::processEvents();
    form->action(QStringLiteral("Paste"))->trigger();
    // Exactly "abc": a paste handled both by the action and by the editor would give "abcabc".
    EXPECT_EQ(sheet->RichEdit()->text(), QStringLiteral("abc"));
    qunsetenv("TORVANE_SQL_FOLDER");
}

TEST_F(MainForm, F1ShowsTheHelpOfTheMenuItemOrTheActiveWindow)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    // This local db shadows the fixture's scripted database for the rest of the test; it is the
    // first menu of the menu bar.
    QMenu *db = form->menuBar()->findChildren<QMenu *>().first();
    // Makes Analyze Schema the highlighted item, so F1 refers to it rather than to the window.
    db->setActiveAction(form->action(QStringLiteral("AnalyzeSchema")));
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    // Sent straight to the menu as a synchronous key press.
    QApplication::sendEvent(db, &f1);
    // Each page handed to the shell is recorded in shellOpened; the page's file name is expected
    // to carry the item's help context number.
    ASSERT_EQ(ui.shellOpened.size(), 1);
    EXPECT_TRUE(ui.shellOpened.last().endsWith(QStringLiteral("context-481.html")));
    QFile page(ui.shellOpened.last());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    // The page is a real file, and it names the menu item.
    EXPECT_TRUE(page.readAll().contains("Analyze Schema"));
    // Without a browser the user is told where the page is.
    ui.shellSucceeds = false;
    QApplication::sendEvent(db, &f1);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().text.startsWith(QStringLiteral("No web browser could be")));
    // The message ends with the page's path, so the user can open the page by hand.
    EXPECT_TRUE(ui.messages.first().text.endsWith(ui.shellOpened.last()));
    ui.shellSucceeds = true;
    // With no child window open the main window's own context applies; once a worksheet is active,
    // the worksheet's context applies.
    EXPECT_EQ(form->activeHelpContext(), 100);
    form->openWorksheet();
    EXPECT_EQ(form->activeHelpContext(), 290);
    qunsetenv("TORVANE_SQL_FOLDER");
}

// The administration commands and the worksheet's Explain Plan button open their windows, each
// with its help context; the explain window gets a copy of the worksheet's text.
TEST_F(MainForm, AdminCommandsOpenTheirWindows)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // For each command: the action name, the class its window must inherit, and the helpContext
    // property that window must carry.
    const struct
    {
        const char *action;
        const char *window;
        int helpContext;
    } commands[] = {
        {"Performance", "TPERFForm", 380},    {"TopSQL", "TTopSQLForm", 501},
        {"AuditTrail", "TAuditForm", 511},    {"OracleDictionary", "TDictionaryForm", 320},
        {"ExplainPlan", "TExplainForm", 491},
    };
    for (const auto &c : commands) {
        // Counted again before each command, so each command must add exactly one window.
        const qsizetype before = form->mdiArea()->subWindowList().size();
        form->action(QLatin1String(c.action))->trigger();
        const auto windows = form->mdiArea()->subWindowList();
        ASSERT_EQ(windows.size(), before + 1) << c.action;
        // Checked by class name through inherits(), so no window headers are needed here.
        EXPECT_TRUE(windows.last()->widget()->inherits(c.window)) << c.action;
        EXPECT_EQ(windows.last()->widget()->property("helpContext").toInt(), c.helpContext)
            << c.action;
    }
    // On failure the first message's text is printed, to show which command complained.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();

    TSQLForm *sheet = form->openWorksheet();
    // The worksheet's text, including its line break, should reach the explain window unchanged.
    sheet->RichEdit()->setText(QStringLiteral("select *\nfrom emp"));
    // Explain Plan is triggered from the worksheet's own action, not from the main window's.
    sheet->action(QStringLiteral("ExplainPlan"))->trigger();
    QWidget *explain = form->mdiArea()->subWindowList().last()->widget();
    // The new window is the last sub-window, because the explain window opens after the worksheet.
    ASSERT_TRUE(explain->inherits("TExplainForm"));
    EXPECT_EQ(explain->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"))->toPlainText(),
              QStringLiteral("select *\nfrom emp"));
    // The worksheet keeps its text, so the explain window gets a copy rather than taking the text
    // away.
    EXPECT_EQ(sheet->RichEdit()->text(), QStringLiteral("select *\nfrom emp"));
    qunsetenv("TORVANE_SQL_FOLDER");
}

TEST_F(MainForm, TheTorvaneCommandOpensABrowserWhoseEditOpensAWorksheet)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // The browser opens as the only child window.
    form->action(QStringLiteral("Torvane"))->trigger();
    ASSERT_EQ(form->mdiArea()->subWindowList().size(), 1);
    QWidget *browser = form->mdiArea()->subWindowList().first()->widget();
    EXPECT_EQ(browser->windowTitle(), QStringLiteral("DB Explorer"));
    EXPECT_EQ(browser->property("helpContext").toInt(), 280);

    // The Structure text (empty here) goes into a new worksheet.
    auto *edit = browser->findChild<QToolButton *>(QStringLiteral("SpeedButton5"));
    ASSERT_NE(edit, nullptr);
    edit->click();
    ASSERT_EQ(form->mdiArea()->subWindowList().size(), 2);
    auto *sheet = qobject_cast<TSQLForm *>(form->mdiArea()->subWindowList().last()->widget());
    ASSERT_NE(sheet, nullptr);
    // Nothing was selected in the browser, so the worksheet starts empty.
    EXPECT_EQ(sheet->RichEdit()->text(), QString());
    qunsetenv("TORVANE_SQL_FOLDER");
}

TEST_F(MainForm, TheActiveWorksheetDecidesTheExportDataSet)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // Shown so that activating sub-windows has an effect.
    form->show();
    // One row, so that executing the query leaves a result set.
    db.addQuery(QStringLiteral("select 1 from dual"), QStringList{"1"}, {{1}});
    TSQLForm *withRows = form->openWorksheet();
    withRows->RichEdit()->setText(QStringLiteral("select 1 from dual"));
    // After Execute, the worksheet's query becomes the export data set.
    withRows->action(QStringLiteral("Execute"))->trigger();
    ASSERT_EQ(ctx->exportDataSet(), withRows->Query());
    TSQLForm *empty = form->openWorksheet();
    // The empty worksheet becomes active, and processEvents delivers the activation.
    form->mdiArea()->setActiveSubWindow(form->mdiArea()->subWindowList().last());
    QApplication::processEvents();
    // A worksheet that has run nothing offers no data set, so the export data set is cleared
    // rather than kept.
    EXPECT_EQ(ctx->exportDataSet(), nullptr) << "the active worksheet has no result set";
    form->mdiArea()->setActiveSubWindow(form->mdiArea()->subWindowList().first());
    QApplication::processEvents();
    // Going back to the first worksheet makes its query the export data set again.
    EXPECT_EQ(ctx->exportDataSet(), withRows->Query());
    Q_UNUSED(empty)
    qunsetenv("TORVANE_SQL_FOLDER");
}

// Exit with a modified worksheet: Cancel keeps everything, No closes without a file, Yes asks
// for a file (the worksheet's text has none yet) and writes it before the program ends.
TEST_F(MainForm, ExitAsksToSaveAModifiedWorksheet)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    form->show();
    // One Exit attempt: the answer to the save question, the path the file dialog returns (empty
    // means the dialog was cancelled), and whether the program should end.
    struct Case
    {
        QMessageBox::StandardButton answer;
        QString fileChosen;
        bool programEnds;
    };
    const QString saved = dir.filePath(QStringLiteral("typed.sql"));
    // Order matters: Yes with no file keeps everything, like Cancel; the file is written only in
    // the last case, so in the No case it does not exist yet.
    for (const Case &c : {Case{QMessageBox::Cancel, {}, false}, Case{QMessageBox::Yes, {}, false},
                          Case{QMessageBox::No, {}, true}, Case{QMessageBox::Yes, saved, true}}) {
        SCOPED_TRACE(c.answer);
        SCOPED_TRACE(c.fileChosen.toStdString());
        // Shown again each round, because the ending cases closed the window.
        form->show();
        // Two worksheets, of which only the first gets typed into.
        TSQLForm *sheet = form->openWorksheet();
        TSQLForm *untouched = form->openWorksheet();
        sheet->RichEdit()->setFocus();
        // Typing through key events marks the editor as modified.
        QTest::keyClicks(sheet->RichEdit(), QStringLiteral("select 1 from dual"));
        ui.messages.clear();
        ui.buttonAnswers = {c.answer};
        // The file dialog answers once, possibly with an empty path.
        ui.fileAnswers = QStringList{c.fileChosen};
        form->action(QStringLiteral("Exit"))->trigger();
        // Lets windows that were closed and scheduled for deletion go away before the counts are
        // checked.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The untouched worksheet asks nothing, so there is a single question.
        ASSERT_EQ(ui.messages.size(), 1) << "only the modified worksheet asks";
        EXPECT_EQ(ui.messages.first().text, QStringLiteral("Save changes to Untitled?"));
        EXPECT_EQ(ui.messages.first().buttons,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // The window stays visible and the session stays connected exactly when the program goes
        // on.
        EXPECT_EQ(form->isVisible(), !c.programEnds);
        EXPECT_EQ(ctx->OracleSession1()->connected(), !c.programEnds);
        if (!c.programEnds) {
            ASSERT_EQ(form->mdiArea()->subWindowList().size(), 2) << "no window closed";
            EXPECT_EQ(sheet->RichEdit()->text(), QStringLiteral("select 1 from dual"));
            // Clearing the modified flag lets the cleanup close each window without another
            // question, ready for the next case.
            for (QMdiSubWindow *w : form->mdiArea()->subWindowList()) {
                static_cast<TSQLForm *>(w->widget())->RichEdit()->setModified(false);
                w->close();
            }
            // Deletes the closed windows, so the next case starts with no children.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        EXPECT_TRUE(form->mdiArea()->subWindowList().isEmpty());
        QFile f(saved);
        // Only the Yes case that got a path writes the file.
        EXPECT_EQ(f.exists(), c.answer == QMessageBox::Yes);
        if (f.open(QIODevice::ReadOnly)) {
            // The saved text ends with CRLF.
            EXPECT_EQ(f.readAll(), QByteArray("select 1 from dual\r\n"));
        }
        // Exit logged off, so the next case logs on again on the same window.
        ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
        Q_UNUSED(untouched)
    }
    qunsetenv("TORVANE_SQL_FOLDER");
}

// Giving up the logon as another user ends the program, but asks about unsaved text first;
// Cancel there brings the logon dialog back.
TEST_F(MainForm, CancellingTheNewLogonAsksToSaveFirst)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    form->show();
    // One modified worksheet, so giving up the logon raises a save question.
    TSQLForm *sheet = form->openWorksheet();
    QTest::keyClicks(sheet->RichEdit(), QStringLiteral("x"));
    int dialogs = 0;
    // Each logon dialog that shows is given up, as a person pressing Cancel would.
    QTimer answerer;
    // Every 10 ms the timer rejects the logon dialog if it is showing; it runs inside the dialog's
    // own modal loop.
    answerer.setInterval(10);
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        if (form->OracleLogon1()->isVisible()) {
            ++dialogs;
            form->OracleLogon1()->reject();
        }
    });
    // The first question gets Cancel, which brings the logon dialog back; the second gets No,
    // which ends the program without saving.
    ui.buttonAnswers = {QMessageBox::Cancel, QMessageBox::No};
    // A test before may have ended the program's event loop, after which a dialog returns at
    // once; a loop run to its end starts afresh.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    // Started only after the loop above has returned, so its timeouts reach the dialog opened
    // next.
    answerer.start();
    form->LoginAsDifferentUser();
    // Two dialogs: the first is given up and the question gets Cancel, then the second is given up
    // and the question gets No.
    EXPECT_EQ(dialogs, 2);
    // Two save questions, one after each dialog was given up.
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages.at(0).text, QStringLiteral("Save changes to Untitled?"));
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(ctx->OracleSession1()->connected());
    qunsetenv("TORVANE_SQL_FOLDER");
}

// Commands that show nothing else say in the status bar what they did; the server's version
// comes back afterwards.
TEST_F(MainForm, SilentCommandsReportInTheStatusBar)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    // A distinct banner, so the status bar can be told apart from any command's report.
    db.addQuery(QStringLiteral("select * from v$version"), QStringList{"BANNER"},
                {{QStringLiteral("Server 15")}});
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    // After logon the banner stands in the status bar.
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Server 15"));
    // One Yes for each confirmation of the two schema commands.
    ui.buttonAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    form->action(QStringLiteral("RecompileSchema"))->trigger();
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Schema SCOTT recompiled."));
    form->action(QStringLiteral("AnalyzeSchema"))->trigger();
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Schema SCOTT analyzed."));
    TSQLForm *sheet = form->openWorksheet();
    // Commit and Rollback come from the worksheet, yet they report in the main window's status
    // bar.
    sheet->action(QStringLiteral("Commit"))->trigger();
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Committed."));
    sheet->action(QStringLiteral("Rollback"))->trigger();
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Rolled back."));
    form->statusBar()->clearMessage();
    // clearMessage alone would leave currentMessage() empty, so the banner coming back means the
    // window puts it back once a message is cleared.
    EXPECT_EQ(form->statusBar()->currentMessage(), QStringLiteral("Server 15"));
    qunsetenv("TORVANE_SQL_FOLDER");
}

// The main window's size, a worksheet's size and where a DBMS Output window was docked come back
// at the next start.
TEST_F(MainForm, WindowStateComesBackAtTheNextStart)
{
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    ASSERT_TRUE(form->logOnAtStart({"scott", "tiger", "orcl"}, true));
    form->show();
    // Sizes chosen so that they cannot be the defaults by chance.
    form->resize(900, 650);
    form->openWorksheet();
    form->mdiArea()->subWindowList().first()->resize(420, 310);
    TDBMSForm *output = form->openDBMSOutput();
    // Docked at the bottom and not floating; both are checked after the restart.
    form->addDockWidget(Qt::BottomDockWidgetArea, output);
    output->setFloating(false);
    // Closing saves the window state and logs off; the deferred deletes then close the children.
    form->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The old window is destroyed before the new one is built, so nothing of it stays alive.
    form.reset();

    // The close logged off, so the session logs on again before the next window is built.
    ctx->OracleSession1()->logOn();
    // Same context and same settings file, so whatever was saved is read back here.
    form = std::make_unique<TMainForm>(ctx.get());
    form->show();
    EXPECT_EQ(form->size(), QSize(900, 650));
    form->openWorksheet();
    // The worksheet opened again gets the size saved for it.
    EXPECT_EQ(form->mdiArea()->subWindowList().first()->size(), QSize(420, 310));
    TDBMSForm *again = form->openDBMSOutput();
    EXPECT_FALSE(again->isFloating());
    // The output window returns docked in the same area.
    EXPECT_EQ(form->dockWidgetArea(again), Qt::BottomDockWidgetArea);
    qunsetenv("TORVANE_SQL_FOLDER");
}
