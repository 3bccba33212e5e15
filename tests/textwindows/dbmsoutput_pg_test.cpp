// The DBMS Output window on the test database: what a block run in the worksheet writes with
// DBMS_OUTPUT reaches the window's poll over the shared session.
#include "qtprinters.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tdbmsform.h"
#include "testdb.h"
#include "tmainform.h"
#include "toraclelogon.h"
#include "tregistry.h"
#include "tsqleditor.h"
#include "tsqlform.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(DbmsOutputOnTheServer, ABlockRunInTheWorksheetShowsItsLines)
{
    QTemporaryDir dir;
    TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    TScriptedUserInterface ui;
    TAppContext ctx;
    TOracleSession *s = ctx.OracleSession1();
    s->setLogonUsername(QStringLiteral("SCOTT"));
    s->setLogonPassword(testPassword(QStringLiteral("SCOTT")));
    s->setLogonDatabase(testService());
    s->logOn();
    {
        TDBMSForm output(&ctx);
        TSQLForm sheet(&ctx);
        sheet.RichEdit()->setText(
            QStringLiteral("begin\ndbms_output.put_line('first');\n"
                           "dbms_output.put_line('');\n"
                           "dbms_output.put_line('it''s ' || user);\nend;\n/\n"));
        sheet.ExecuteScript();
        output.Poll();
        EXPECT_EQ(output.Memo1()->toPlainText(), QStringLiteral("first\nit's SCOTT"));
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
        output.close();
    }
    // Closed, the window disabled the session's output: nothing more is kept.
    TOracleQuery q(s);
    q.sql() << QStringLiteral("select dbms_output.put_line('after close')");
    q.execute();
    QString line;
    EXPECT_EQ(s->dbmsOutputGetLine(line), 1);
    qunsetenv("TORVANE_SQL_FOLDER");
    TRegistry::setFilePath(QString());
}

// Logging on as another user while a DBMS Output window is open: no error while the logon
// dialog waits, and the lines of the new session arrive at the next poll.
TEST(DbmsOutputOnTheServer, ReLogonKeepsThePollingOnTheNewSession)
{
    QTemporaryDir dir;
    TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
    TScriptedUserInterface ui;
    TAppContext ctx;
    logOnTestUser(ctx.OracleSession1(), QStringLiteral("SCOTT"));
    TMainForm main(&ctx);
    main.show();
    TDBMSForm *output = main.openDBMSOutput();
    QTimer::singleShot(0, [&] {
        TOracleLogon *dialog = main.OracleLogon1();
        // The dialog stays open longer than a polling interval.
        QDeadlineTimer wait(1500);
        while (!wait.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        dialog->userEdit()->setText(QStringLiteral("HR"));
        dialog->passwordEdit()->setText(testPassword(QStringLiteral("HR")));
        dialog->databaseBox()->setEditText(testService());
        dialog->accept();
    });
    main.LoginAsDifferentUser();
    ASSERT_TRUE(ctx.OracleSession1()->connected());
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Torvane - Connected to HR@") + testService());

    TSQLForm *sheet = main.openWorksheet();
    sheet->RichEdit()->setText(
        QStringLiteral("begin\ndbms_output.put_line('now ' || user);\nend;\n/\n"));
    sheet->ExecuteScript();
    QDeadlineTimer polled(5000);
    while (output->Memo1()->toPlainText().isEmpty() && !polled.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(output->Memo1()->toPlainText(), QStringLiteral("now HR"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
    qunsetenv("TORVANE_SQL_FOLDER");
    TRegistry::setFilePath(QString());
}
