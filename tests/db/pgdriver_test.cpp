// The PostgreSQL driver against the real test server: values, Oracle's transaction model,
// cursors that stream, binds.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <exception>

namespace {

class PgDriver : public ::testing::Test
{
protected:
    std::unique_ptr<TOracleSession> s = logOnTestSession();

    QString value(const QString &sql)
    {
        TOracleQuery q(s.get());
        q.sql() << sql;
        q.execute();
        return q.eof() ? QStringLiteral("<no row>") : q.field(0);
    }
    void run(const QString &sql)
    {
        TOracleQuery q(s.get());
        q.sql() << sql;
        q.execute();
    }
    // What another session sees: only committed data.
    QString committed(const QString &sql)
    {
        auto other = logOnTestSession();
        TOracleQuery q(other.get());
        q.sql() << sql;
        q.execute();
        return q.eof() ? QStringLiteral("<no row>") : q.field(0);
    }
    void TearDown() override
    {
        if (s->connected())
            s->rollback();
    }
};

} // namespace

TEST_F(PgDriver, ValuesArriveAsOracleStyleText)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral(
                   "select 42::int8 as i, 1234.50::numeric(8,2) as n, 1e25::float8 as f,")
            << QStringLiteral("  'ab  '::char(6) as c, E'x\\ny' as t, null::text as z,")
            << QStringLiteral("  timestamp '2024-02-29 10:11:12' as d, 7::numeric(5,0) as k,")
            << QStringLiteral("  'ab  '::varchar as v, '\\x00ff'::bytea as b,")
            << QStringLiteral("  timestamp '0044-03-15 10:11:12.5 BC' as bc");
    q.execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldName(0), QStringLiteral("I"));
    EXPECT_EQ(q.field(QStringLiteral("i")), QStringLiteral("42"));
    EXPECT_EQ(q.fieldType(0), TFieldType::Integer);
    EXPECT_EQ(q.field(1), QStringLiteral("1234.50"));
    EXPECT_EQ(q.fieldType(1), TFieldType::Float);
    EXPECT_EQ(q.field(2), QStringLiteral("1E+25"));
    EXPECT_EQ(q.field(3), QStringLiteral("ab"));
    EXPECT_EQ(q.field(4), QStringLiteral("x\r\ny"));
    EXPECT_EQ(q.field(5), QString());
    EXPECT_EQ(q.fieldAsFloat(5), 0.0);
    EXPECT_EQ(q.field(6), QStringLiteral("2/29/2024 10:11:12"));
    EXPECT_EQ(q.fieldType(6), TFieldType::Date);
    EXPECT_EQ(q.fieldType(7), TFieldType::Integer);
    // Only a CHAR's padding is trimmed; binary data shows as hexadecimal digits; a date keeps
    // its fraction and its era.
    EXPECT_EQ(q.field(8), QStringLiteral("ab  "));
    EXPECT_EQ(q.field(9), QStringLiteral("00FF"));
    EXPECT_EQ(q.fieldType(9), TFieldType::Binary);
    EXPECT_EQ(q.field(10), QStringLiteral("3/15/0044 10:11:12.5 BC"));
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.field(0), EOracleError);
    QLocale::setDefault(QLocale::c());
}

TEST_F(PgDriver, TrimmingIsASessionSetting)
{
    s->setTrimStringFields(false);
    EXPECT_EQ(value(QStringLiteral("select 'ab  '::char(4)")), QStringLiteral("ab  "));
    s->setTrimStringFields(true);
    EXPECT_EQ(value(QStringLiteral("select 'ab  '::char(4)")), QStringLiteral("ab"));
}

TEST_F(PgDriver, NothingIsCommittedUntilCommitButDdlCommits)
{
    run(QStringLiteral("create table scott.tx_probe (a int primary key, b text)"));
    run(QStringLiteral("insert into scott.tx_probe values (1, 'one')"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from scott.tx_probe")), QStringLiteral("0"));
    run(QStringLiteral("create table scott.tx_probe2 (a int)")); // DDL commits, as on Oracle
    EXPECT_EQ(committed(QStringLiteral("select count(*) from scott.tx_probe")), QStringLiteral("1"));
    run(QStringLiteral("insert into scott.tx_probe values (2, 'two')"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from scott.tx_probe")), QStringLiteral("1"));
    s->commit();
    EXPECT_EQ(committed(QStringLiteral("select count(*) from scott.tx_probe")), QStringLiteral("2"));
    run(QStringLiteral("drop table scott.tx_probe"));
    run(QStringLiteral("drop table scott.tx_probe2"));
}

TEST_F(PgDriver, AFailingStatementUndoesOnlyItself)
{
    run(QStringLiteral("create table scott.stmt_probe (a int primary key)"));
    run(QStringLiteral("insert into scott.stmt_probe values (1)"));
    try {
        run(QStringLiteral("insert into scott.stmt_probe values (1)"));
        FAIL() << "duplicate key accepted";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("duplicate key"))) << e.what();
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505"));
    }
    EXPECT_THROW(run(QStringLiteral("select * from no_such_table")), EOracleError);
    // A statement the server cannot even parse must not take the transaction with it.
    EXPECT_THROW(run(QStringLiteral("insrt into scott.stmt_probe values (3)")), EOracleError);
    run(QStringLiteral("insert into scott.stmt_probe values (2)"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from scott.stmt_probe")), QStringLiteral("2"));
    s->rollback();
    EXPECT_EQ(value(QStringLiteral("select count(*) from scott.stmt_probe")), QStringLiteral("0"));
    run(QStringLiteral("drop table scott.stmt_probe"));
}

TEST_F(PgDriver, LogOffCommitsAndAfterLogOnFiresEachTime)
{
    run(QStringLiteral("create table scott.logoff_probe (a int)"));
    run(QStringLiteral("insert into scott.logoff_probe values (1)"));
    int logons = 0;
    QObject::connect(s.get(), &TOracleSession::afterLogOn, [&] { ++logons; });
    s->logOff();
    EXPECT_FALSE(s->connected());
    s->logOn();
    s->logOn();
    EXPECT_EQ(logons, 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from scott.logoff_probe")), QStringLiteral("1"));
    run(QStringLiteral("drop table scott.logoff_probe"));
}

TEST_F(PgDriver, BindsTakeValuesOfAnyTypeAndNull)
{
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select :a::int + 1, :b || '!', :c is null, :a");
    q.setVariable(QStringLiteral("A"), 41);
    q.setVariable(QStringLiteral("b"), QStringLiteral("it's"));
    q.setVariable(QStringLiteral("C"), QVariant());
    q.execute();
    EXPECT_EQ(q.field(0), QStringLiteral("42"));
    EXPECT_EQ(q.field(1), QStringLiteral("it's!"));
    EXPECT_EQ(q.field(2), QStringLiteral("t"));
    q.clearVariables();
    try {
        q.execute();
        FAIL() << "ran without its variables";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral(":A"))) << e.what();
    }
}

TEST_F(PgDriver, LongResultsStreamAndSurviveCommit)
{
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select g from generate_series(1, 20000) g");
    q.execute();
    TOracleQuery other(s.get()); // a second statement while the first is being read
    other.sql() << QStringLiteral("select 'x'");
    qint64 sum = 0;
    int n = 0;
    while (!q.eof()) {
        sum += q.fieldAsInteger(0);
        if (++n == 10000) {
            other.execute();
            s->commit(); // Oracle keeps reading across a commit; so do we
        }
        q.next();
    }
    EXPECT_EQ(n, 20000);
    EXPECT_EQ(sum, qint64(20000) * 20001 / 2);
    EXPECT_EQ(q.rowsProcessed(), 20000);
}

// A result read to its end is over on the server at once (its cursor closed, its read
// transaction ended, as another session sees it), while the client still holds its rows and
// closes it later without a word; a result not at its end keeps its cursor.
TEST_F(PgDriver, AResultReadToItsEndLeavesNothingOpenOnTheServer)
{
    const QString pid = value(QStringLiteral("select pg_backend_pid()"));
    // Our cursors other than the one that counts them.
    const QString countCursors = QStringLiteral(
        "select count(*) from pg_cursors where name like 'torvane%' and statement not like '%pg_cursors%'");
    const auto serverState = [&] {
        return committed(
            QStringLiteral("select state from pg_stat_activity where pid = %1").arg(pid));
    };
    TOracleQuery q(s.get());
    q.setReadBuffer(10);
    q.sql() << QStringLiteral("select g from generate_series(1, 3) g");
    q.execute();
    TOracleQuery open(s.get());
    open.setReadBuffer(10);
    open.sql() << QStringLiteral("select g from generate_series(1, 100) g");
    open.execute();
    EXPECT_EQ(value(countCursors), QStringLiteral("1")) << "only the unfinished result's cursor";
    open.close();
    value(QStringLiteral("select 1"));
    EXPECT_EQ(serverState(), QStringLiteral("idle"));
    QStringList rows;
    for (; !q.eof(); q.next())
        rows << q.field(0);
    EXPECT_EQ(rows.join(u','), QStringLiteral("1,2,3"));
    q.close();
    EXPECT_EQ(value(countCursors), QStringLiteral("0"));
    EXPECT_EQ(serverState(), QStringLiteral("idle"));
}

TEST_F(PgDriver, DataSetOpensOnItsFirstBufferOnly)
{
    TOracleDataSet ds(s.get());
    ds.setQueryAllRecords(false);
    ds.setReadBuffer(25);
    ds.sql() << QStringLiteral("select g, g * 2 as twice from generate_series(1, 1000000) g");
    ds.open();
    EXPECT_EQ(ds.recordCount(), 25);
    EXPECT_EQ(ds.fieldAsString(QStringLiteral("TWICE")), QStringLiteral("2"));
    ds.moveTo(60);
    EXPECT_EQ(ds.recordCount(), 75);
    EXPECT_EQ(ds.fieldAsString(0), QStringLiteral("61"));
    ds.refresh();
    EXPECT_EQ(ds.recNo(), 60);
    ds.close();
    // A data set reading all rows at open knows its row count at once.
    TOracleDataSet all(s.get());
    all.sql() << QStringLiteral("select g from generate_series(1, 1234) g");
    all.open();
    EXPECT_EQ(all.recordCount(), 1234);
    EXPECT_TRUE(all.allFetched());
}

TEST_F(PgDriver, TextsRoundTripWhateverTheirSize)
{
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select :t, length(:t)");
    const QString big = QString(10 * 1024 * 1024, u'x') + QStringLiteral("é");
    q.setVariable(QStringLiteral("t"), big);
    q.execute();
    EXPECT_EQ(q.field(1), QString::number(big.size()));
    EXPECT_TRUE(q.field(0) == big);
    // Bytes that are not UTF-8 reach us as replacement characters; they cannot corrupt the SQL.
    const QString odd = QString::fromUtf8("a\xff\xfe" "b");
    q.setVariable(QStringLiteral("t"), odd);
    q.execute();
    EXPECT_EQ(q.field(0), odd);
    q.setVariable(QStringLiteral("t"), QStringLiteral("nul") + QChar(0) + QStringLiteral("byte"));
    EXPECT_THROW(q.execute(), EOracleError);
    EXPECT_EQ(value(QStringLiteral("select 1")), QStringLiteral("1")); // still usable
}

TEST_F(PgDriver, ServerVersionAndOutputAndClientInfo)
{
    // v$version comes with the dictionary layer and, as on Oracle, only a DBA may read it;
    // without it the version text is empty rather than an error.
    auto dba = logOnTestSession(QStringLiteral("SYSTEM"));
    const QString version = dba->serverVersion();
    if (psqlAdmin(QStringLiteral("select to_regclass('sys.v$version') is not null")) == u't') {
        EXPECT_TRUE(version.contains(QStringLiteral("PostgreSQL"))) << version.toStdString();
    } else {
        EXPECT_EQ(version, QString());
    }
    s->dbmsOutputEnable(100000);
    run(QStringLiteral("select dbms_output.put_line('hello')"));
    QString line;
    EXPECT_EQ(s->dbmsOutputGetLine(line), 0);
    EXPECT_EQ(line, QStringLiteral("hello"));
    EXPECT_NE(s->dbmsOutputGetLine(line), 0);
    s->setClientInfo(QStringLiteral("Torvane test"));
    EXPECT_EQ(value(QStringLiteral("select application_name from pg_stat_activity where pid = pg_backend_pid()")),
              QStringLiteral("Torvane test"));
}

TEST_F(PgDriver, UserNamesFollowOraclesCaseRule)
{
    EXPECT_EQ(value(QStringLiteral("select current_user")), QStringLiteral("scott"));
    auto lower = std::make_unique<TOracleSession>();
    lower->setLogonUsername(QStringLiteral("scott"));
    lower->setLogonPassword(testPassword(QStringLiteral("scott")));
    lower->setLogonDatabase(testService());
    lower->logOn();
    EXPECT_TRUE(lower->connected());
}

TEST_F(PgDriver, AnErrorHalfWayThroughAResultKeepsTheTransaction)
{
    run(QStringLiteral("create table scott.mid_probe (a int)"));
    run(QStringLiteral("insert into scott.mid_probe values (1)"));
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select 1 / (g - 5000) from generate_series(1, 10000) g");
    q.execute();
    int rows = 0;
    try {
        while (!q.eof()) {
            ++rows;
            q.next();
        }
        FAIL() << "division by zero went unnoticed";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("division by zero"))) << e.what();
    }
    EXPECT_GE(rows, 1);
    EXPECT_LT(rows, 5000);
    EXPECT_EQ(value(QStringLiteral("select count(*) from scott.mid_probe")), QStringLiteral("1"));
    s->rollback();
    run(QStringLiteral("drop table scott.mid_probe"));
}

// Statements sent together behave as they do one by one: each undoes only itself, the first
// failure stops the rest, and each keeps its own row count, warning and server output.
TEST_F(PgDriver, AStatementBatchRunsInOrderAndStopsAtItsFirstFailure)
{
    run(QStringLiteral("create table scott.batch_probe (a int primary key)"));
    s->dbmsOutputEnable(100000);
    ASSERT_TRUE(s->setCollectServerOutput(true));
    const DbBatchOutcome ok = s->executeBatch({
        QStringLiteral("insert into scott.batch_probe values (1)"),
        QStringLiteral("insert into scott.batch_probe select g from generate_series(2, 4) g"),
        QStringLiteral("begin\r\n  dbms_output.put_line('two');\r\nend;"),
        QStringLiteral("select count(*) from scott.batch_probe"), // reads rows: goes alone
        QStringLiteral("do $$begin raise warning 'careful'; end$$"),
        QStringLiteral("update scott.batch_probe set a = a + 10 where a > 2"),
    });
    EXPECT_FALSE(ok.error);
    ASSERT_EQ(ok.results.size(), 6u);
    QList<qint64> rows;
    QList<int> warnings;
    for (const DbBatchResult &r : ok.results) {
        rows << r.rowsProcessed;
        warnings << r.warningFlags;
    }
    EXPECT_EQ(rows, (QList<qint64>{1, 3, 0, 0, 0, 2})); // a query counts rows as they are read
    EXPECT_EQ(warnings, (QList<int>{0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(ok.results[2].serverOutput, QStringList{QStringLiteral("two")});
    EXPECT_TRUE(ok.results[3].serverOutput.isEmpty());

    const DbBatchOutcome failed = s->executeBatch({
        QStringLiteral("insert into scott.batch_probe values (5)"),
        QStringLiteral("insert into scott.batch_probe values (1)"),
        QStringLiteral("insert into scott.batch_probe values (6)"),
    });
    EXPECT_EQ(failed.results.size(), 1u);
    ASSERT_TRUE(failed.error);
    try {
        std::rethrow_exception(failed.error);
    } catch (const EOracleError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("23505")) << e.what();
    }
    const DbBatchOutcome unparsable = s->executeBatch({
        QStringLiteral("insert into scott.batch_probe values (7)"),
        QStringLiteral("insrt into scott.batch_probe values (8)"),
    });
    EXPECT_EQ(unparsable.results.size(), 1u);
    EXPECT_TRUE(unparsable.error);
    EXPECT_EQ(value(QStringLiteral("select string_agg(a::text, ',' order by a) from scott.batch_probe")),
              QStringLiteral("1,2,5,7,13,14"));
    EXPECT_EQ(committed(QStringLiteral("select count(*) from scott.batch_probe")), QStringLiteral("0"));
    s->rollback();
    EXPECT_EQ(value(QStringLiteral("select count(*) from scott.batch_probe")), QStringLiteral("0"));
    run(QStringLiteral("drop table scott.batch_probe"));
}
