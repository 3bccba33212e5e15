/*
 * Helpers for tests that run against the PostgreSQL test cluster. Settings come from environment
 * variables and from the whitespace-separated users file, and superuser SQL runs in a psql child
 * process whose socket and port come from the cluster's folder. PrivateTestCluster runs the
 * test-db script to build a separate cluster under a temporary folder named after the process,
 * reads back where that cluster lives, and drives pg_ctl to stop and restart its server. Its
 * destructor stops the cluster and removes the folder.
 */
#include "testdb.h"

#include "toraclequery.h"
#include "toraclesession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
QString sourceDir()
{
    return qEnvironmentVariable("TORVANE_SOURCE_DIR");
}

// Returns word number field of the first uncommented line that has at least three words and
// matches kind in its first word and user in its second, ignoring case; an empty kind or user
// matches any line. For example, "superuser admin secret" with kind "superuser" and field 1 gives
// "admin". Field must be 0 to 2, since only three words are checked. A missing file or no matching
// line gives empty text.
QString usersFileField(const QString &kind, const QString &user, int field)
{
    QFile f(sourceDir() + QStringLiteral("/config/sample-db.conf"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream in(&f);
    while (!in.atEnd()) {
        // simplified() collapses runs of whitespace, so splitting on one space yields the words.
        const QStringList w = in.readLine().simplified().split(u' ');
        if (w.size() >= 3 && !w[0].startsWith(u'#') &&
            (kind.isEmpty() || w[0] == kind) &&
            (user.isEmpty() || w[1].compare(user, Qt::CaseInsensitive) == 0))
            return w[field];
    }
    return QString();
}
} // namespace

QString testService()
{
    return qEnvironmentVariable("TORVANE_TEST_SERVICE");
}

QString testDbDir()
{
    return qEnvironmentVariable("TORVANE_TESTDB_DIR");
}

// The kind is left empty, so the first line of any kind that names the user supplies its third
// word.
QString testPassword(const QString &user)
{
    return usersFileField(QString(), user, 2);
}

void logOnTestUser(TOracleSession *s, const QString &user)
{
    s->setLogonUsername(user);
    s->setLogonPassword(testPassword(user));
    s->setLogonDatabase(testService());
    // An EXPECT does not stop the test, so an unset service is reported but logOn still runs.
    EXPECT_FALSE(testService().isEmpty()) << "TORVANE_TEST_SERVICE is not set";
    s->logOn();
}

std::unique_ptr<TOracleSession> logOnTestSession(const QString &user)
{
    auto s = std::make_unique<TOracleSession>();
    logOnTestUser(s.get(), user);
    return s;
}

// The list ends with the database name, and psqlAdminRun relies on that when it replaces the last
// entry. -tA gives tuples only with unaligned output. ON_ERROR_STOP=1 makes psql exit with a
// non-zero code at the first failing statement.
QStringList psqlAdminArguments()
{
    const QString dir = testDbDir();
    QFile portFile(dir + QStringLiteral("/port"));
    // A missing port file means no cluster is running; the empty list tells callers to give up.
    if (!portFile.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no test database at " << dir.toStdString();
        return {};
    }
    const QString port = QString::fromLatin1(portFile.readAll()).trimmed();
    return {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-tA"),
            QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
            dir + QStringLiteral("/socket"), QStringLiteral("-p"), port, QStringLiteral("-U"),
            usersFileField(QStringLiteral("superuser"), QString(), 1), QStringLiteral("-d"),
            testService()};
}

QString psqlProgram()
{
    return QStringLiteral("/usr/lib/postgresql/15/bin/psql");
}

int psqlAdminRun(const QString &sql, QString *output, QString *errors, const QString &database)
{
    QStringList arguments = psqlAdminArguments();
    if (arguments.isEmpty())
        return -1;
    // Replacing the last entry swaps the value of -d, because the database name comes last.
    if (!database.isEmpty())
        arguments.last() = database;
    QProcess p;
    p.start(psqlProgram(), arguments + QStringList{QStringLiteral("-c"), sql});
    p.waitForFinished(120000);
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    // -1 marks a psql that did not exit normally, which keeps it apart from psql's own exit codes.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString psqlAdmin(const QString &sql)
{
    QString out, errors;
    EXPECT_EQ(psqlAdminRun(sql, &out, &errors), 0) << "psql failed: " << errors.toStdString();
    return out;
}

void execSql(TOracleSession *session, const QString &sql)
{
    TOracleQuery q(session);
    q.sql() << sql;
    q.execute();
}

QStringList queryRows(TOracleSession *session, const QString &sql)
{
    TOracleQuery q(session);
    q.sql() << sql;
    q.execute();
    QStringList out;
    for (; !q.eof(); q.next()) {
        QStringList values;
        for (int i = 0; i < q.fieldCount(); ++i)
            values << q.field(i);
        out << values.join(u'|');
    }
    return out;
}

PrivateTestCluster::PrivateTestCluster()
{
    // The folder is named by process id so that test processes running at once each get their own.
    m_stateDir = QDir::temp().filePath(
        QStringLiteral("torvane-private-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(m_stateDir);
    // The script is given the state file's path; after a start, that file holds the cluster's
    // folder, which is read next.
    if (!testDb(QStringLiteral("start"))) {
        ADD_FAILURE() << "the private cluster did not start";
        return;
    }
    QFile state(m_stateDir + QStringLiteral("/state"));
    if (state.open(QIODevice::ReadOnly))
        m_cluster = QString::fromUtf8(state.readAll()).trimmed();
    // When the state or port file cannot be read, m_port stays empty and started() reports false.
    QFile port(m_cluster + QStringLiteral("/port"));
    if (port.open(QIODevice::ReadOnly))
        m_port = QString::fromLatin1(port.readAll()).trimmed();
}

PrivateTestCluster::~PrivateTestCluster()
{
    EXPECT_TRUE(testDb(QStringLiteral("stop")));
    QDir(m_stateDir).removeRecursively();
}

bool PrivateTestCluster::testDb(const QString &verb)
{
    QProcess p;
    // Forwarded channels let the script's output appear in the test log.
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(sourceDir() + QStringLiteral("/scripts/test-db"),
            {verb, m_stateDir + QStringLiteral("/state")});
    p.waitForFinished(180000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QString PrivateTestCluster::database() const
{
    return QStringLiteral("postgresql://127.0.0.1:%1/torvane_test").arg(m_port);
}

QString PrivateTestCluster::psql(const QString &sql) const
{
    QStringList arguments = psqlAdminArguments();
    // The suite's argument list is pointed at this cluster by replacing the values that follow -h
    // and -p; the user and database names stay those of the suite.
    arguments[arguments.indexOf(QStringLiteral("-h")) + 1] = m_cluster + QStringLiteral("/socket");
    arguments[arguments.indexOf(QStringLiteral("-p")) + 1] = m_port;
    QProcess p;
    p.start(psqlProgram(), arguments + QStringList{QStringLiteral("-c"), sql});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 0) << "psql failed: " << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

void PrivateTestCluster::pgctl(const QStringList &arguments)
{
    // As root, the server runs as the system user the cluster scripts made for it.
    const QString program = QStringLiteral("/usr/lib/postgresql/15/bin/pg_ctl");
    // -w makes pg_ctl wait until the server has finished starting or stopping, so the next step
    // sees the final state.
    const QStringList common = {QStringLiteral("-D"), m_cluster + QStringLiteral("/data"),
                                QStringLiteral("-w")};
    QProcess p;
    if (getuid() == 0)
        p.start(QStringLiteral("runuser"),
                QStringList{"-u", "torvanedb", "--", program} + common + arguments);
    else
        p.start(program, common + arguments);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << "pg_ctl " << arguments.join(u' ').toStdString() << " failed";
}

void PrivateTestCluster::stopServer()
{
    // Fast mode disconnects clients and rolls back their open transactions instead of waiting for
    // them to end.
    pgctl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")});
}

void PrivateTestCluster::startServer()
{
    // The saved port is passed to the server through -o, so it comes back on the same port and
    // database() stays valid.
    pgctl({QStringLiteral("-l"), m_cluster + QStringLiteral("/server.log"), QStringLiteral("-o"),
           QStringLiteral("-p ") + m_port, QStringLiteral("start")});
}
