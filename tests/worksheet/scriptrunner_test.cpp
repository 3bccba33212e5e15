// Splitting and running scripts, against the scripted driver: the exact statements sent and
// what the worksheet shows.
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptfile.h"
#include "tappcontext.h"
#include "toracledataset.h"
#include "tscriptrunner.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Records each TScriptOutput callback so that tests can compare what the worksheet would show.
struct RecordingOutput : TScriptOutput
{
    QStringList messages;
    QStringList events;
    // Starts as "unchanged" so that a test can tell setElapsed was never called.
    QString elapsed = QStringLiteral("unchanged");
    int errorLine = 0, errorColumn = 0;
    void clearMessages() override { messages.clear(); }
    void addMessage(const QString &line) override { messages << line; }
    void queryOpened(TOracleDataSet *) override { events << QStringLiteral("grid shown"); }
    void commandExecuted() override { events << QStringLiteral("grid collapsed"); }
    void showCompileError(int line, int column) override
    {
        errorLine = line;
        errorColumn = column;
    }
    void setElapsed(const QString &text) override { elapsed = text; }
    void unrunText(int firstLine, int lastLine) override
    {
        events << QStringLiteral("lines %1 to %2 not run").arg(firstLine).arg(lastLine);
    }
};

// Members are built in declaration order: the database before the context that takes its factory,
// the context before the data set on its session, and all of these before the runner that points
// at them.
class Runner : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TAppContext ctx{db.factory()};
    TOracleDataSet query{ctx.OracleSession1()};
    RecordingOutput out;
    TScriptRunner runner{&ctx, &query, &out};

    void SetUp() override
    {
        ctx.OracleSession1()->logOn();
        // Clearing after log-on keeps the log-on's own statements out of sent().
        db.clearCalls();
        query.setQueryAllRecords(false);
        query.setReadBuffer(5);
    }
    // Drops the compile-error look-ups, which start with "select line, position", so that tests
    // see only the script's statements.
    QStringList sent() const
    {
        QStringList out;
        for (const QString &s : db.sqlTexts())
            if (!s.startsWith(QLatin1String("select line, position")))
                out << s;
        return out;
    }
};

QStringList lines(const char *text)
{
    // Splits on LF only, so text ending in "\n" gives a final empty line.
    return QString::fromUtf8(text).split(u'\n');
}

} // namespace

TEST(ScriptSplitting, SeparatorLinesEndStatements)
{
    struct Case
    {
        const char *script;
        int count;
        QStringList first, second;
    } cases[] = {
        {"select 1 from dual", 1, {"select 1 from dual"}, {}},
        {"select 1 from dual\n/\nselect 2 from dual\n/", 2, {"select 1 from dual"}, {"select 2 from dual"}},
        {"select 1 from dual\n/\nselect 2 from dual", 1, {"select 1 from dual"}, {"select 2 from dual"}},
        {"a;\n/* comment */\nb", 1, {"a;"}, {"b"}},
        {"/\n/", 2, {}, {}},
        {"x\n\n  -- c\n/ trailing words\ny", 1, {"x", "", "  -- c"}, {"y"}},
    };
    for (const Case &c : cases) {
        const QStringList script = lines(c.script);
        EXPECT_EQ(CountStatements(script), c.count) << c.script;
        EXPECT_EQ(ExtractStatement(script, 1), c.first) << c.script;
        EXPECT_EQ(ExtractStatement(script, 2), c.second) << c.script;
        // SplitStatements returns only the counted statements, each equal to its ExtractStatement.
        const QList<QStringList> all = SplitStatements(script);
        ASSERT_EQ(all.size(), c.count) << c.script;
        for (int k = 1; k <= c.count; ++k)
            EXPECT_EQ(all[k - 1], ExtractStatement(script, k)) << c.script;
    }
}

// A ";" ends a statement only outside literals, q-quotes, quoted names, comments and dollar
// quotes, and is dropped; blocks starting with begin or create procedure end only at a "/" line; a
// "/" inside an open literal is text.
TEST(ScriptSplitting, SqlPlusRuleEndsStatementsAtSemicolonsOutsideLiteralsAndBlocksAtSlashLines)
{
    const struct
    {
        QStringList script;
        QList<QStringList> statements;
    } cases[] = {
        // Two statements on one line; a comment after the last is nothing to run.
        {{"insert into t values (1); insert into t values (2); -- done"},
         {{"insert into t values (1)"}, {" insert into t values (2)"}}},
        // A literal holding a ";", a "/" line, blank lines and a q-quote; a quoted name with ";".
        {{"insert into t values ('a;", "/", "", "b''', q'[x;]')", ";", "select \"a;b\" from t;"},
         {{"insert into t values ('a;", "/", "", "b''', q'[x;]')", ""}, {"select \"a;b\" from t"}}},
        // Comments hide their ";"; a PL/SQL block ends only at its "/" line; a "/" after a
        // statement a ";" ended runs nothing more.
        {{"/* a; */ update t set a = 1 -- b;", "where c = 2;", "/", "begin", "  null;", "end;", "/",
          "create or replace procedure p is begin null; end;", "/"},
         {{"/* a; */ update t set a = 1 -- b;", "where c = 2"},
          {"begin", "  null;", "end;"},
          {"create or replace procedure p is begin null; end;"}}},
        // A PostgreSQL body in dollar quotes, a name with a "$".
        {{"do $$ begin perform 1; end $$;", "select 1 from v$session;"},
         {{"do $$ begin perform 1; end $$"}, {"select 1 from v$session"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitSqlPlusStatements(c.script), c.statements)
            << c.script.join('|').toStdString();
}

// The name after the created object's kind keeps its case and schema prefix and stops at "(" or a
// blank; a leading comment naming the procedure supplies it for a bare begin; no create gives an
// empty string.
TEST(ScriptSplitting, CreatedObjectNames)
{
    struct Case
    {
        const char *statement;
        const char *name;
    } cases[] = {
        {"create or replace procedure P1(a number) is", "P1"},
        {"CREATE TABLE t(a number)", "t"},
        {"create table t (a number)", "t"},
        {"create or replace package body PK is", "PK"},
        {"create or replace package PK as", "PK"},
        {"create view scott.v as select 1 from dual", "scott.v"},
        {"-- calls the procedure raise_sal\nbegin", "raise_sal"},
        {"create trigger trg before insert", "trg"},
        {"update t set a = 1", ""},
        {"drop table", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FindCreatedObjectName(lines(c.statement)), QString::fromUtf8(c.name)) << c.statement;
}

// A query opens the grid while a command collapses it; the command's count of 3 gives the rows
// line; under German the elapsed time uses a comma with two decimals; the data set stays on the
// first row.
TEST_F(Runner, QueriesOpenInTheGridAndCommandsRunOnTheScratchStatement)
{
    db.addQuery(QStringLiteral("select * from emp"), QStringList{"EMPNO"}, {{7369}, {7499}});
    db.addCommand(QStringLiteral("update emp set sal = sal"), 3);
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_TRUE(runner.ExecuteScript(lines("select * from emp\n/\nupdate emp set sal = sal\n/")));
    EXPECT_EQ(sent(), (QStringList{"select * from emp", "update emp set sal = sal"}));
    EXPECT_EQ(out.events, (QStringList{"grid shown", "grid collapsed"}));
    EXPECT_EQ(out.messages, (QStringList{" Rows processed: 3", "Statement executed succesfully"}));
    EXPECT_TRUE(out.elapsed.contains(u',')) << "the regional decimal separator";
    EXPECT_EQ(out.elapsed.section(u',', 1).size(), 2);
    EXPECT_TRUE(query.active());
    EXPECT_EQ(query.fieldAsString(0), QStringLiteral("7369"));
    // EXPECT_* does not return early, so the default locale is always restored for later tests.
    QLocale::setDefault(QLocale::c());
}

TEST_F(Runner, AQueryLineWithSelectAnywhereCountsAsAQuery)
{
    EXPECT_TRUE(runner.ExecuteScript(lines("insert into t select * from s")));
    EXPECT_EQ(out.events, QStringList{"grid shown"});
    EXPECT_TRUE(runner.ExecuteScript(lines("\nselect * from s")));
    EXPECT_EQ(out.events, (QStringList{"grid shown", "grid collapsed"}))
        << "a blank first line makes it a command";
}

// The failing query stops the run before the update is sent; only the server's text is shown, and
// no grid event or elapsed time is recorded.
TEST_F(Runner, AFailingStatementStopsTheRun)
{
    db.addError(QStringLiteral("select * from nothing"), QStringLiteral("ERROR:  relation \"nothing\" does not exist"));
    EXPECT_FALSE(runner.ExecuteScript(lines("select * from nothing\n/\nupdate t set a = 1\n/")));
    EXPECT_EQ(sent(), QStringList{"select * from nothing"});
    EXPECT_EQ(out.messages, QStringList{"ERROR:  relation \"nothing\" does not exist"});
    EXPECT_EQ(out.elapsed, QStringLiteral("unchanged"));
    EXPECT_TRUE(out.events.isEmpty());
}

// Plain statements in a row go to the server together, yet each is reported as it ran and the
// first failure still stops the script.
TEST_F(Runner, StatementsSentTogetherAreReportedOneByOne)
{
    db.addCommand(QStringLiteral("update a set x = 1"), 2);
    db.addError(QStringLiteral("update b set x = 1"), QStringLiteral("ERROR:  relation \"b\" does not exist"));
    EXPECT_FALSE(runner.ExecuteScript(
        lines("update a set x = 1\n/\nupdate b set x = 1\n/\nupdate c set x = 1\n/")));
    // c is never sent after b fails.
    EXPECT_EQ(sent(), (QStringList{"update a set x = 1", "update b set x = 1"}));
    EXPECT_EQ(out.events, QStringList{"grid collapsed"});
    EXPECT_EQ(out.messages, QStringList{"ERROR:  relation \"b\" does not exist"});
    // Unlike a lone failing query, the batch sets the elapsed time even though it fails.
    EXPECT_NE(out.elapsed, QStringLiteral("unchanged"));

    db.clearCalls();
    out.events.clear();
    // Only the last statement's messages remain, and c's count of 0 adds no rows line.
    db.addCommand(QStringLiteral("update c set x = 1"), 0);
    EXPECT_TRUE(runner.ExecuteScript(lines("update a set x = 1\n/\nupdate c set x = 1\n/")));
    EXPECT_EQ(out.events, (QStringList{"grid collapsed", "grid collapsed"}));
    EXPECT_EQ(out.messages, QStringList{"Statement executed succesfully"}) << "the last one's";
}

TEST_F(Runner, CompileErrorsAreLookedUpByTheNameAsWritten)
{
    const QString lookup = QStringLiteral(
        "select line, position, ' line: '||line||' position: '||position||' '||text from "
        "user_errors where name = 'P1'");
    db.addCommand(QStringLiteral("create procedure P1 is\nbegin null end;"), 0, 1);
    db.addQuery(lookup, QStringList{"LINE", "POSITION", "TEXT"},
                {{2, 5, QStringLiteral(" line: 2 position: 5 syntax error")}});
    EXPECT_TRUE(runner.ExecuteScript(lines("create procedure P1 is\nbegin null end;\n/")));
    EXPECT_TRUE(db.sqlTexts().contains(lookup));
    EXPECT_EQ(out.messages, QStringList{" line: 2 position: 5 syntax error"})
        << "no success line after a warning";
    EXPECT_EQ(out.errorLine, 3);
    EXPECT_EQ(out.errorColumn, 5);
}

TEST_F(Runner, NamesWithQuotesCannotBreakTheLookup)
{
    EXPECT_TRUE(runner.ExecuteScript(lines("create table o'brien(a number)")));
    // The quote in the name is doubled inside the look-up literal, so it cannot end the string
    // early.
    EXPECT_TRUE(db.sqlTexts().last().endsWith(QStringLiteral("where name = 'o''brien'")));
}

TEST_F(Runner, AtFileRunsTheFileAndHandsBackItsLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.sql"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("update a set b = 1\r\n/\r\nupdate c set d = 2\r\n/\r\n");
    f.close();
    QStringList appended;
    // The @ line is replaced by the file's lines; the line after it is not run; CRLF lines are
    // read; appended receives the file's lines without carriage returns.
    EXPECT_TRUE(runner.ExecuteScript({QStringLiteral("@") + path, QStringLiteral("ignored")}, &appended));
    EXPECT_EQ(sent(), (QStringList{"update a set b = 1", "update c set d = 2"}));
    EXPECT_EQ(appended, (QStringList{"update a set b = 1", "/", "update c set d = 2", "/"}));
    // A missing @ file throws std::runtime_error.
    EXPECT_THROW(runner.ExecuteScript({QStringLiteral("@") + dir.filePath(QStringLiteral("missing.sql"))}),
                 std::runtime_error);
}

TEST_F(Runner, AnAtFileThatIsNotUtf8RunsNothingAndTextAfterTheLastSeparatorIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("latin1.sql"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("update a set b = 1\n/\nupdate a set b = 'caf\xE9'\n/\n");
    f.close();
    // The file is refused before anything is sent, including its valid first statement.
    EXPECT_THROW(runner.ExecuteScript({QStringLiteral("@") + path}), ScriptFile::EEncodingError);
    EXPECT_TRUE(sent().isEmpty());

    // With ISO-8859-1 set, the é byte is decoded and both statements are sent.
    runner.setScriptEncoding(QStringLiteral("ISO-8859-1"));
    EXPECT_TRUE(runner.ExecuteScript({QStringLiteral("@") + path}));
    EXPECT_EQ(sent(),
              (QStringList{"update a set b = 1", QStringLiteral("update a set b = 'café'")}));

    db.clearCalls();
    EXPECT_TRUE(runner.ExecuteScript(lines("update a set b = 1\n/\nupdate c set d = 2\n\n")));
    EXPECT_EQ(sent(), QStringList{"update a set b = 1"});
    EXPECT_TRUE(out.events.contains(QStringLiteral("lines 3 to 3 not run")));
}

TEST_F(Runner, EmptyStatementsAreReported)
{
    // The second "/" ends an empty statement, which throws, but only after the statement before it
    // has run.
    EXPECT_THROW(runner.ExecuteScript(lines("update a set b = 1\n/\n/")), std::runtime_error);
    EXPECT_EQ(sent(), QStringList{"update a set b = 1"}) << "statements before it ran";
}
