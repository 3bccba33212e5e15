#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TOracleSession;

// The test database that the "pg" fixture starts (scripts/test-db).
QString testService();
// A password of the users file config/sample-db.conf.
QString testPassword(const QString &user);
// A session logged on to the test database; the test fails when that is not possible.
// Logs an existing session (a window's shared one) on to the test database as the user.
void logOnTestUser(TOracleSession *session, const QString &user = QStringLiteral("SCOTT"));
std::unique_ptr<TOracleSession> logOnTestSession(const QString &user = QStringLiteral("SCOTT"));
// Runs SQL as the cluster's superuser with psql and returns its output (unaligned, tuples only);
// the test fails when psql fails.
QString psqlAdmin(const QString &sql);
// The psql program and its arguments for a superuser session on the test database (without a
// command), for a test that keeps one open.
QString psqlProgram();
QStringList psqlAdminArguments();
// The same as psqlAdmin without a verdict: psql's exit status (0 when every statement ran), its
// output and its error text; in another database of the test cluster when one is named.
int psqlAdminRun(const QString &sql, QString *output = nullptr, QString *errors = nullptr,
                 const QString &database = {});
// The folder of the test cluster (its socket, port, server log).
QString testDbDir();
// Runs one statement on the session; throws EOracleError when it fails.
void execSql(TOracleSession *session, const QString &sql);
// A query's rows, each as its values' texts joined by "|".
QStringList queryRows(TOracleSession *session, const QString &sql);

// A cluster of a test's own, made as the suite's is (scripts/test-db), for a test that stops
// its server: the other tests keep theirs. Removed with the object.
class PrivateTestCluster
{
public:
    PrivateTestCluster();
    ~PrivateTestCluster();
    PrivateTestCluster(const PrivateTestCluster &) = delete;
    PrivateTestCluster &operator=(const PrivateTestCluster &) = delete;

    // Whether the cluster runs; a test stops when it does not.
    bool started() const { return !m_port.isEmpty(); }
    // The database text that reaches it: postgresql://127.0.0.1:PORT/torvane_test.
    QString database() const;
    // Runs SQL as its superuser with psql and returns the output (unaligned, tuples only).
    QString psql(const QString &sql) const;
    // Stops the server (fast shutdown) and starts it again on the same port.
    void stopServer();
    void startServer();

private:
    bool testDb(const QString &verb);
    void pgctl(const QStringList &arguments);

    QString m_stateDir, m_cluster, m_port;
};
