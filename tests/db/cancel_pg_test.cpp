// A session's running statement stopped from another thread through the server's cancel
// request: the statement fails with the server's cancel error, and the session goes on.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QThread>
#include <gtest/gtest.h>

namespace {

QString scalar(TOracleSession &s, const QString &sql)
{
    TOracleQuery q(&s);
    q.sql() << sql;
    q.execute();
    return q.eof() ? QString() : q.field(0);
}

// Whether the server process pid sleeps in pg_sleep, asked from a session of its own.
bool sleeps(const QString &pid)
{
    return psqlAdmin(
               QStringLiteral("select wait_event from pg_stat_activity where pid = %1").arg(pid)) ==
           QLatin1String("PgSleep");
}

} // namespace

TEST(PgCancel, AStatementCancelledFromAnotherThreadFailsWithTheServersCancelError)
{
    auto s = logOnTestSession(QStringLiteral("SCOTT"));
    const QString pid = scalar(*s, QStringLiteral("select pg_backend_pid() from dual"));
    std::atomic<bool> seenRunning{false};
    std::unique_ptr<QThread> canceller(QThread::create([&] {
        for (int i = 0; i < 600 && !seenRunning; ++i) {
            seenRunning = sleeps(pid);
            if (!seenRunning)
                QThread::msleep(50);
        }
        s->cancel();
    }));
    canceller->start();
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select pg_sleep(120) from dual");
    // Without the cancel the statement would succeed after two minutes.
    try {
        q.execute();
        ADD_FAILURE() << "the statement was not cancelled";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("canceling statement due to user request")))
            << e.message().toStdString();
    }
    canceller->wait();
    EXPECT_TRUE(seenRunning);
    // The session is still logged on and its transaction still usable.
    EXPECT_TRUE(s->connected());
    EXPECT_EQ(scalar(*s, QStringLiteral("select 1 from dual")), QStringLiteral("1"));
}

TEST(PgCancel, ACancelWithNothingRunningOrNoLogonChangesNothing)
{
    auto s = logOnTestSession(QStringLiteral("SCOTT"));
    s->cancel();
    EXPECT_EQ(scalar(*s, QStringLiteral("select 2 from dual")), QStringLiteral("2"));
    s->logOff();
    s->cancel();
    TOracleSession never;
    never.cancel();
    EXPECT_FALSE(never.connected());
}
