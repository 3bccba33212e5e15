// Faults of the connection: bad logons, a server that stops, a session killed from elsewhere.
// Each must end in a clear EOracleError, never a crash or a hang, and a new logon must work.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

QString logonError(const QString &user, const QString &password, const QString &database)
{
    TOracleSession s;
    s.setLogonUsername(user);
    s.setLogonPassword(password);
    s.setLogonDatabase(database);
    try {
        s.logOn();
    } catch (const EOracleError &e) {
        EXPECT_FALSE(s.connected());
        return e.message();
    }
    return QString();
}

QString scalar(TOracleSession &s, const QString &sql)
{
    TOracleQuery q(&s);
    q.sql() << sql;
    q.execute();
    return q.eof() ? QString() : q.field(0);
}

} // namespace

TEST(PgFaults, BadLogonsSayWhatWentWrong)
{
    struct Case
    {
        QString user, password, database, expected;
    } cases[] = {
        {"SCOTT", "wrong", testService(), "password authentication failed"},
        {"SCOTT", "tiger", "no_such_alias", "no_such_alias"},
        {"SCOTT", "tiger", "postgresql://127.0.0.1:1/torvane", "127.0.0.1"},
        {"NOBODY", "x", testService(), "nobody"},
    };
    for (const Case &c : cases) {
        QElapsedTimer t;
        t.start();
        const QString msg = logonError(c.user, c.password, c.database);
        EXPECT_TRUE(msg.contains(c.expected)) << msg.toStdString();
        EXPECT_LT(t.elapsed(), 15000) << "logon to " << c.database.toStdString() << " hung";
    }
}

TEST(PgFaults, KilledSessionRaisesAndALogonWorksAgain)
{
    auto s = logOnTestSession();
    const QString pid = scalar(*s, QStringLiteral("select pg_backend_pid()"));
    psqlAdmin(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select 1");
    try {
        q.execute();
        FAIL() << "a killed session still answered";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("terminat")) ||
                    e.message().contains(QStringLiteral("closed")))
            << e.what();
    }
    EXPECT_FALSE(s->connected());
    EXPECT_THROW(q.execute(), EOracleError);
    s->logOn();
    EXPECT_EQ(scalar(*s, QStringLiteral("select 1")), QStringLiteral("1"));
}

TEST(PgFaults, CopyToOrFromTheClientIsRefusedAndTheSessionGoesOn)
{
    // Such a copy used to leave the driver asking libpq for results for ever.
    auto s = logOnTestSession();
    for (const char *sql : {"copy (select 1) to stdout", "COPY scott.emp FROM STDIN",
                            "/* load */ copy scott.emp (empno) from stdin with (format csv)"}) {
        TOracleQuery q(s.get());
        q.sql() << QString::fromLatin1(sql);
        QElapsedTimer t;
        t.start();
        try {
            q.execute();
            ADD_FAILURE() << sql << " ran";
        } catch (const EOracleError &e) {
            EXPECT_TRUE(
                e.message().startsWith(QStringLiteral("COPY FROM STDIN and COPY TO STDOUT")))
                << e.what();
        }
        EXPECT_LT(t.elapsed(), 15000) << sql;
        EXPECT_TRUE(s->connected()) << sql;
        EXPECT_EQ(scalar(*s, QStringLiteral("select 1")), QStringLiteral("1")) << sql;
    }
}

TEST(PgFaults, InvalidSqlKeepsTheSessionUsable)
{
    auto s = logOnTestSession();
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("selec 1");
    try {
        q.execute();
        FAIL();
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("syntax error"))) << e.what();
    }
    EXPECT_EQ(scalar(*s, QStringLiteral("select 2")), QStringLiteral("2"));
}

// A cluster of this test's own, so that stopping it does not disturb the other tests.
TEST(PgFaults, StoppedServerRaisesAndRestartedServerTakesANewLogon)
{
    PrivateTestCluster cluster;
    ASSERT_TRUE(cluster.started());
    TOracleSession s;
    s.setLogonUsername(QStringLiteral("SCOTT"));
    s.setLogonPassword(testPassword(QStringLiteral("scott")));
    s.setLogonDatabase(cluster.database());
    s.logOn();
    TOracleQuery q(&s);
    q.sql() << QStringLiteral("select g from generate_series(1, 100000) g");
    q.execute();

    cluster.stopServer();
    QElapsedTimer t;
    t.start();
    EXPECT_THROW({ while (!q.eof()) q.next(); }, EOracleError);
    EXPECT_FALSE(s.connected());
    EXPECT_THROW(scalar(s, QStringLiteral("select 1")), EOracleError);
    EXPECT_THROW(s.logOn(), EOracleError);
    EXPECT_LT(t.elapsed(), 15000);

    cluster.startServer();
    s.logOn();
    EXPECT_EQ(scalar(s, QStringLiteral("select 3")), QStringLiteral("3"));
    s.logOff();
}
