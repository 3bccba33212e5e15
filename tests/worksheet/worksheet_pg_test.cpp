// The worksheet on the test database with input that breaks naive tools: a 1 MB line, binary
// junk, invalid UTF-8, a server that went away. The window stays usable and keeps its text.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "scriptedui.h"
#include "scriptfile.h"
#include "tappcontext.h"
#include "testdb.h"
#include "toracledataset.h"
#include "tregistry.h"
#include "tsqleditor.h"
#include "tsqlform.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class WorksheetPg : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    TScriptedUserInterface ui;
    std::unique_ptr<TAppContext> ctx;
    std::unique_ptr<TSQLForm> form;

    void SetUp() override
    {
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
        ctx = std::make_unique<TAppContext>();
        TOracleSession *s = ctx->OracleSession1();
        s->setLogonUsername(QStringLiteral("SCOTT"));
        s->setLogonPassword(testPassword(QStringLiteral("scott")));
        s->setLogonDatabase(testService());
        s->logOn();
        form = std::make_unique<TSQLForm>(ctx.get());
    }
    void TearDown() override
    {
        form.reset();
        ctx.reset();
        qunsetenv("TORVANE_SQL_FOLDER");
        TRegistry::setFilePath(QString());
    }
    QString run(const QString &text)
    {
        form->RichEdit()->setText(text);
        form->action(QStringLiteral("Execute"))->trigger();
        return form->Memo1()->toPlainText();
    }
};

} // namespace

TEST_F(WorksheetPg, AMegabyteLineRuns)
{
    const QString big = QString(1024 * 1024, u'x');
    EXPECT_EQ(run(QStringLiteral("select length('") + big + QStringLiteral("') as n from dual")),
              QStringLiteral("Statement executed succesfully"));
    EXPECT_EQ(form->DBGrid1()->model()->index(0, 0).data().toString(), QString::number(big.size()));
}

TEST_F(WorksheetPg, JunkGivesTheServersMessageAndInvalidUtf8IsNotLoaded)
{
    const QString path = dir.filePath(QStringLiteral("junk.sql"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("select 'caf\xc3\xa9' as t from dual\n/\n\x01\x02\x7f junk\n/\n"));
    f.close();
    form->loadFile(path);
    const QString text = form->RichEdit()->text();
    form->action(QStringLiteral("Execute"))->trigger();
    EXPECT_TRUE(form->Memo1()->toPlainText().contains(QStringLiteral("syntax error")))
        << form->Memo1()->toPlainText().toStdString();
    EXPECT_EQ(form->RichEdit()->text(), text) << "the editor's text is never lost";
    EXPECT_TRUE(form->Query()->active()) << "the first statement ran";
    EXPECT_EQ(form->Query()->fieldAsString(0), QStringLiteral("café"));

    // Bytes that are not UTF-8 are not replaced by something the user did not write.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("select 1 from dual\n/\nselect '\xff\xfe' from dual\n/\n"));
    f.close();
    EXPECT_THROW(form->loadFile(path), ScriptFile::EEncodingError);
    EXPECT_EQ(form->RichEdit()->text(), text);
}

TEST_F(WorksheetPg, AStatementAfterTheServerWentAwayIsAnErrorAndTheWindowStaysUsable)
{
    const QString pid = [&] {
        run(QStringLiteral("select pg_backend_pid() from dual"));
        return form->Query()->fieldAsString(0);
    }();
    psqlAdmin(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    const QString message = run(QStringLiteral("update scott.emp set sal = sal where 1 = 0"));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(QStringLiteral("succesfully")));
    EXPECT_FALSE(ctx->OracleSession1()->connected());
    EXPECT_EQ(form->RichEdit()->text(), QStringLiteral("update scott.emp set sal = sal where 1 = 0"));
    ctx->OracleSession1()->logOn();
    EXPECT_EQ(run(QStringLiteral("update scott.emp set sal = sal where 1 = 0")),
              QStringLiteral("Statement executed succesfully"));
}

// Stored code the server finds faulty: no success line, its first error from USER_ERRORS with
// the line and place counted in the statement as written, and the editor line the Part names
// (the error's line + 1) selected. A syntax error, which the server refuses outright, is
// recorded for USER_ERRORS and shown the same way; a trigger's errors go by the trigger's name.
TEST_F(WorksheetPg, CompileErrorsComeFromTheServer)
{
    const struct
    {
        const char *script;
        const char *line; // the message the lookup adds
        const char *selected;
    } cases[] = {
        {"create or replace procedure WS_BROKEN()\nlanguage plpgsql as $$\nbegin\n"
         "  insert into ws_no_such_table values (1);\nend $$\n/\n",
         " line: 4 position: 15 relation \"ws_no_such_table\" does not exist", "end $$"},
        {"create or replace procedure WS_SYNTAX()\nlanguage plpgsql as $$\nbegin\n  null\n"
         "end $$\n/\n",
         " line: 5 position: 1 syntax error at or near \"end\"", "/"},
        {"create or replace function ws_trg_fn() returns trigger language plpgsql as $$\n"
         "begin new.nosuch := 1; return new; end $$\n/\n"
         "create or replace trigger WS_TRG before insert on scott.dept for each row\n"
         "execute function ws_trg_fn()\n/\n",
         " line: 2 position: 0 record \"new\" has no field \"nosuch\"", "/"},
    };
    for (const auto &c : cases) {
        const QString memo = run(QString::fromUtf8(c.script));
        EXPECT_FALSE(memo.contains(QStringLiteral("Statement executed succesfully"))) << c.script;
        EXPECT_TRUE(memo.split(u'\n').contains(QString::fromUtf8(c.line)))
            << c.script << "\n" << memo.toStdString();
        EXPECT_EQ(form->RichEdit()->selectedText(), QString::fromUtf8(c.selected)) << c.script;
    }
    // Made again without the error, the object has no errors left.
    run(QStringLiteral("create or replace procedure WS_SYNTAX()\nlanguage plpgsql as $$\nbegin\n"
                       "  null;\nend $$\n/\n"));
    EXPECT_EQ(form->Memo1()->toPlainText(), QStringLiteral("Statement executed succesfully"));
    run(QStringLiteral("drop trigger ws_trg on scott.dept\n/\ndrop function ws_trg_fn()\n/\n"
                       "drop procedure ws_broken()\n/\ndrop procedure ws_syntax()\n/\n"));
}

// A failed statement's place is selected in the editor.
TEST_F(WorksheetPg, TheFailingPlaceOfAStatementIsSelected)
{
    run(QStringLiteral("select 1 from dual\n/\nselect ename,\n       nosuch from emp\n/\n"));
    EXPECT_EQ(form->RichEdit()->selectedText(), QStringLiteral("nosuch"));
    int line = 0, index = 0;
    form->RichEdit()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 3);
    run(QStringLiteral("update emp set sal = sal wher empno = 1"));
    EXPECT_EQ(form->RichEdit()->selectedText(), QStringLiteral("wher"));
}

// A value the server refuses: the message says why, the row stays in edit mode with what was
// typed, the grid stays on the cell, and nothing was committed.
TEST_F(WorksheetPg, ARefusedPostKeepsTheRowInEdit)
{
    run(QStringLiteral(
        "create table refused_t (id number primary key, qty number check (qty > 0))"));
    run(QStringLiteral(
        "insert into refused_t values (1, 5)\n/\ninsert into refused_t values (2, 6)\n/\n"
        "commit\n/\n"));
    EXPECT_EQ(run(QStringLiteral("select id, qty from refused_t order by id")),
              QStringLiteral("Statement executed succesfully"));
    QTableView *grid = form->DBGrid1();
    form->show();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    // The first key opens the cell's editor; the rest go to it.
    QTest::keyClick(grid, Qt::Key_Minus);
    auto *editor = grid->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Return);
    ui.messages.clear();
    QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages.first().text.contains(QStringLiteral("check")))
        << ui.messages.first().text.toStdString();
    EXPECT_EQ(form->Query()->state(), TDataSetState::Edit);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("-3"));
    auto other = logOnTestSession();
    TOracleQuery q(other.get());
    q.sql() << QStringLiteral("select qty from refused_t where id = 1");
    q.execute();
    EXPECT_EQ(q.fieldAsString(0), QStringLiteral("5"));
    q.close();
    other.reset();
    // Esc gives the typing up, and the row shows the stored value again.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_EQ(form->Query()->state(), TDataSetState::Browse);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("5"));
    run(QStringLiteral("drop table refused_t"));
}

// A slow statement runs while the window goes on: busy cursor, the running time in the message
// line, Execute greyed and Cancel offered, the session refused to anyone else; Esc stops it
// through the server's cancel, the messages say so, and the next statement runs as usual.
TEST_F(WorksheetPg, ASlowStatementIsCancelledWithEscAndTheNextOneRuns)
{
    const QString pid = ctx->QueryValue(QStringLiteral("select pg_backend_pid() from dual"));
    form->show();
    bool sawBusy = false;
    bool pressed = false;
    QString running;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!ctx->sessionBusy() || pressed)
            return;
        if (!sawBusy) {
            sawBusy = true;
            EXPECT_EQ(form->cursor().shape(), Qt::BusyCursor);
            EXPECT_FALSE(form->action(QStringLiteral("Execute"))->isEnabled());
            EXPECT_TRUE(form->action(QStringLiteral("Cancel"))->isEnabled());
            EXPECT_THROW(ctx->QueryValue(QStringLiteral("select 1 from dual")), EOracleError);
        }
        running = form->Memo1()->toPlainText();
        // Esc once the server is in the sleep, so that it is the sleep that is cancelled.
        if (running.startsWith(QStringLiteral("Executing")) &&
            psqlAdmin(QStringLiteral("select wait_event from pg_stat_activity where pid = %1")
                          .arg(pid)) == QLatin1String("PgSleep")) {
            // The window answers meanwhile: it resizes and paints.
            form->resize(form->width() + 40, form->height() + 30);
            EXPECT_FALSE(form->grab().isNull());
            pressed = true;
            QTest::keyClick(form->RichEdit(), Qt::Key_Escape);
        }
    });
    watch.start(50);
    const QString messages = run(QStringLiteral("select pg_sleep(30) from dual"));
    watch.stop();
    EXPECT_TRUE(sawBusy);
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(running.contains(QStringLiteral("Esc cancels"))) << running.toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("canceling statement due to user request")))
        << messages.toStdString();
    EXPECT_TRUE(messages.endsWith(QStringLiteral("Cancelled by the user.")))
        << messages.toStdString();
    EXPECT_FALSE(ctx->sessionBusy());
    EXPECT_NE(form->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(form->action(QStringLiteral("Execute"))->isEnabled());
    EXPECT_FALSE(form->action(QStringLiteral("Cancel"))->isEnabled());

    EXPECT_EQ(run(QStringLiteral("select 'after' as t from dual")),
              QStringLiteral("Statement executed succesfully"));
    EXPECT_EQ(form->DBGrid1()->model()->index(0, 0).data().toString(), QStringLiteral("after"));
}
