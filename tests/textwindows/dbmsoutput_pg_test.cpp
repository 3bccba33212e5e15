// The DBMS Output window on the test database: what a block run in the worksheet writes with
// DBMS_OUTPUT reaches the window's poll over the shared session.
#include "qtprinters.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tdbmsform.h"
#include "testdb.h"
#include "tregistry.h"
#include "tsqleditor.h"
#include "tsqlform.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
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
