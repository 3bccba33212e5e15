// Oracle's session on the real test server: a query starts no transaction and keeps no lock,
// changes begin the transaction, errors name their place in the statement as written, a
// statement run again keeps its plan, and || skips NULL.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

class PgSession : public ::testing::Test
{
protected:
    std::unique_ptr<TOracleSession> s = logOnTestSession();
    // SYSTEM holds the DBA role, which sees every session.
    std::unique_ptr<TOracleSession> watcher = logOnTestSession(QStringLiteral("SYSTEM"));
    QString pid;

    static QString valueOn(TOracleSession *session, const QString &sql,
                           const QList<DbBind> &binds = {})
    {
        TOracleQuery q(session);
        q.sql() << sql;
        for (const DbBind &b : binds)
            q.setVariable(b.name, b.value);
        q.execute();
        return q.eof() ? QStringLiteral("<no row>") : q.field(0);
    }
    QString value(const QString &sql, const QList<DbBind> &binds = {})
    {
        return valueOn(s.get(), sql, binds);
    }
    void run(const QString &sql) { value(sql); }
    // The state of the session under test as the server sees it: "idle" or "idle in
    // transaction". A transaction that ends as a query ends is committed without waiting for
    // the answer, so the state is read again for a moment until it is the one expected.
    QString state(const QString &expected = QStringLiteral("idle"))
    {
        QString seen;
        for (int attempt = 0; attempt < 50; ++attempt) {
            seen = valueOn(
                watcher.get(),
                QStringLiteral("select state from pg_stat_activity where pid = %1").arg(pid));
            if (seen == expected)
                break;
            QThread::msleep(20);
        }
        return seen;
    }
    // Whether another session may change the table at once, which a lock held on it prevents.
    static bool othersMayAlter(const QString &table)
    {
        return psqlAdminRun(QStringLiteral("set lock_timeout = '1s'; alter table %1 add column "
                                           "probe int; alter table %1 drop column probe")
                                .arg(table)) == 0;
    }
    void SetUp() override
    {
        pid = value(QStringLiteral("select pg_backend_pid()"));
        run(QStringLiteral("drop table if exists scott.tx_probe"));
        run(QStringLiteral("create table scott.tx_probe (a int)"));
        run(QStringLiteral("insert into scott.tx_probe select g from generate_series(1, 3) g"));
        s->commit();
    }
    void TearDown() override
    {
        if (s->connected())
            s->rollback();
    }
};

} // namespace

TEST_F(PgSession, AQueryStartsNoTransactionAndKeepsNoLock)
{
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select a from scott.tx_probe order by a");
    q.execute();
    int n = 0;
    for (; !q.eof(); q.next())
        ++n;
    EXPECT_EQ(n, 3);
    EXPECT_EQ(state(), QStringLiteral("idle"));
    EXPECT_TRUE(othersMayAlter(QStringLiteral("scott.tx_probe")));

    // A long result holds its read until it has been read to the end or closed.
    TOracleQuery big(s.get());
    big.sql() << QStringLiteral("select a, g from scott.tx_probe, generate_series(1, 10000) g");
    big.execute();
    EXPECT_EQ(state(QStringLiteral("idle in transaction")), QStringLiteral("idle in transaction"));
    big.close();
    EXPECT_EQ(state(), QStringLiteral("idle"));
    // Statements that change nothing run without a transaction too.
    run(QStringLiteral("set datestyle = iso, ymd"));
    EXPECT_EQ(value(QStringLiteral("show datestyle")), QStringLiteral("ISO, YMD"));
    EXPECT_EQ(state(), QStringLiteral("idle"));
}

TEST_F(PgSession, ChangesBeginTheTransactionAndOpenGridsOutliveItsEnd)
{
    TOracleDataSet grid(s.get());
    grid.setQueryAllRecords(false);
    grid.setReadBuffer(25);
    grid.sql() << QStringLiteral("select g from generate_series(1, 1000) g");
    grid.open();
    // Rolling back a transaction that changed nothing keeps the grid's rows.
    s->rollback();
    grid.moveTo(500);
    EXPECT_EQ(grid.fieldAsString(0), QStringLiteral("501"));

    run(QStringLiteral("insert into scott.tx_probe values (4)"));
    EXPECT_EQ(state(QStringLiteral("idle in transaction")), QStringLiteral("idle in transaction"));
    EXPECT_FALSE(othersMayAlter(QStringLiteral("scott.tx_probe")));
    s->commit();
    EXPECT_EQ(state(), QStringLiteral("idle"));
    grid.moveTo(999);
    EXPECT_EQ(grid.fieldAsString(0), QStringLiteral("1000"));

    run(QStringLiteral("delete from scott.tx_probe where a = 4"));
    s->rollback();
    EXPECT_EQ(value(QStringLiteral("select count(*) from scott.tx_probe")), QStringLiteral("4"));
    // A failing change undoes itself only; the transaction it began stays open.
    EXPECT_THROW(run(QStringLiteral("insert into scott.tx_probe values ('x')")), EOracleError);
    EXPECT_EQ(state(QStringLiteral("idle in transaction")), QStringLiteral("idle in transaction"));
}

TEST_F(PgSession, SelectForUpdateLocksItsRowsUntilTheTransactionEnds)
{
    TOracleQuery locked(s.get());
    locked.sql() << QStringLiteral("select a from scott.tx_probe where a = 1 for update");
    locked.execute();
    EXPECT_EQ(locked.field(0), QStringLiteral("1"));
    EXPECT_EQ(state(QStringLiteral("idle in transaction")), QStringLiteral("idle in transaction"));
    auto other = logOnTestSession();
    const QString tryLock =
        QStringLiteral("select a from scott.tx_probe where a = 1 for update nowait");
    EXPECT_THROW(valueOn(other.get(), tryLock), EOracleError);
    other->rollback();
    s->commit();
    EXPECT_EQ(valueOn(other.get(), tryLock), QStringLiteral("1"));
    other->rollback();
    // LOCK TABLE begins the transaction that holds the lock.
    run(QStringLiteral("lock table scott.tx_probe in exclusive mode"));
    EXPECT_FALSE(othersMayAlter(QStringLiteral("scott.tx_probe")));
    s->rollback();
    EXPECT_TRUE(othersMayAlter(QStringLiteral("scott.tx_probe")));
}

TEST_F(PgSession, ErrorsNameTheirPlaceInTheStatementAsWritten)
{
    const struct
    {
        const char *sql;
        const char *at; // the text the place must point at
        QList<DbBind> binds = {};
    } cases[] = {
        {"select ename, nosuch from scott.emp", "nosuch"},
        // The translation changes SYSDATE and the quoted name before the place.
        {"select sysdate, \"EMP\".ename,\n       \"EMP\".nosuch from scott.emp", "\"EMP\".nosuch"},
        {"select :a, :b, nosuch from scott.emp",
         "nosuch",
         {{QStringLiteral("A"), 1}, {QStringLiteral("B"), QStringLiteral("x")}}},
        {"select * frm scott.emp", "frm"},
        {"update scott.tx_probe set a = a where nosuch = 1", "nosuch"},
        {"insert into scott.tx_probe (a, nosuch) values (:v, 1)",
         "nosuch",
         {{QStringLiteral("V"), 5}}},
        {"alter table scott.tx_probe add (b numbr)", "numbr"},
        {"select 'Größe' g, nosuch from dual", "nosuch"},
    };
    for (const auto &c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        try {
            value(sql, c.binds);
            ADD_FAILURE() << c.sql << " ran";
        } catch (const EOracleError &e) {
            EXPECT_EQ(e.position(), sql.indexOf(QString::fromUtf8(c.at)) + 1)
                << c.sql << ": " << e.message().toStdString();
        }
    }
    // An error of no place has none.
    try {
        value(QStringLiteral("select 1 / 0 from dual"));
        ADD_FAILURE() << "division by zero";
    } catch (const EOracleError &e) {
        EXPECT_EQ(e.position(), 0);
    }
}

TEST_F(PgSession, AStatementRunAgainWithOtherBindsKeepsItsPlan)
{
    const QString update = QStringLiteral("update scott.tx_probe set a = a where a = :x");
    for (int x = 1; x <= 3; ++x) {
        TOracleQuery q(s.get());
        q.sql() << update;
        q.setVariable(QStringLiteral("X"), x);
        q.execute();
        EXPECT_EQ(q.rowsProcessed(), 1);
    }
    EXPECT_EQ(
        value(QStringLiteral("select count(*) || ' ' || max(generic_plans + custom_plans) from "
                             "pg_prepared_statements where statement like 'update "
                             "scott.tx_probe set a = a where a = $1%'")),
        QStringLiteral("1 3"));
    // A table changed under the plan: the statement is prepared anew.
    const QString insert = QStringLiteral("insert into scott.tx_probe values (:v) returning *");
    TOracleQuery q(s.get());
    q.sql() << insert;
    q.setVariable(QStringLiteral("V"), 7);
    q.execute();
    EXPECT_EQ(q.fieldCount(), 1);
    run(QStringLiteral("alter table scott.tx_probe add (b number default 8)"));
    q.setVariable(QStringLiteral("V"), 9);
    q.execute();
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.field(1), QStringLiteral("8"));
}

TEST_F(PgSession, ConcatenationSkipsNullAsOraclesDoes)
{
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select 'a' || null || 'b', null || null, empno || ',' || comm,")
            << QStringLiteral("  hiredate || null, ename || cast(null as varchar2(10)),")
            << QStringLiteral("  'x' || 1.5, ('' || '') is null from scott.emp where empno = 7839");
    q.execute();
    EXPECT_EQ(q.field(0), QStringLiteral("ab"));
    EXPECT_TRUE(q.fieldIsNull(1));
    EXPECT_EQ(q.field(2), QStringLiteral("7839,"));
    EXPECT_EQ(q.field(3), QStringLiteral("1981-11-17 00:00:00"));
    EXPECT_EQ(q.field(4), QStringLiteral("KING"));
    EXPECT_EQ(q.field(5), QStringLiteral("x1.5"));
    EXPECT_EQ(q.field(6), QStringLiteral("t"));
    // Arrays and jsonb keep PostgreSQL's ||.
    EXPECT_EQ(value(QStringLiteral("select array[1] || 2 || null::int, "
                                   "'{\"a\": 1}'::jsonb || '{\"b\": 2}'::jsonb from dual")),
              QStringLiteral("{1,2,NULL}"));
}
