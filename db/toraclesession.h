#pragma once

#include "dbdriver.h"
#include "fieldvalue.h"

#include <QObject>
#include <mutex>

// One logon to one database. Queries and data sets run over it; it owns the connection.
class TOracleSession : public QObject
{
    Q_OBJECT
public:
    explicit TOracleSession(QObject *parent = nullptr);
    TOracleSession(DbConnectionFactory factory, QObject *parent = nullptr);
    ~TOracleSession() override;

    QString logonUsername() const { return m_user; }
    QString logonPassword() const { return m_password; }
    QString logonDatabase() const { return m_database; }
    void setLogonUsername(const QString &user) { m_user = user; }
    void setLogonPassword(const QString &password) { m_password = password; }
    void setLogonDatabase(const QString &database) { m_database = database; }

    // Logs on with the logon texts; raises EOracleError on failure. Emits afterLogOn.
    void logOn();
    // Logs off (a normal log off commits). Open queries can no longer fetch.
    void logOff();
    bool connected() const;
    // Asks the server to stop the statement this session is running; that statement then raises
    // the server's cancel error. Safe from any thread, also while the session's own thread waits
    // inside a call; does nothing when the session runs nothing or is not logged on. This is the
    // one member that another thread may call: everything else belongs to the session's thread.
    void cancel();

    void commit();
    void rollback();

    // First value of "select * from v$version"; empty when that fails.
    QString serverVersion();

    // Trailing blanks of text values are removed when on (the default).
    bool trimStringFields() const { return m_options.trimStrings; }
    void setTrimStringFields(bool on) { m_options.trimStrings = on; }
    const ValueOptions &valueOptions() const { return m_options; }

    // DBMS_OUTPUT and DBMS_APPLICATION_INFO.
    void dbmsOutputEnable(int bufferSize);
    void dbmsOutputDisable();
    // Returns the status: 0 when a line was returned.
    int dbmsOutputGetLine(QString &line);
    void setClientInfo(const QString &info);
    // Collects the DBMS_OUTPUT lines with every statement, where the driver can; false when it
    // cannot (then read them with dbmsOutputGetLine).
    bool setCollectServerOutput(bool on);
    QStringList takeServerOutput();
    // Runs statements without binds in order until the first that fails; see
    // DbConnection::executeBatch.
    DbBatchOutcome executeBatch(const QStringList &statements);

    QStringList databaseAliases() const;
    // What makes this session's connections: a second session made with it reaches the same
    // kind of server (a worker's own session beside the shared one).
    DbConnectionFactory connectionFactory() const { return m_factory; }

    // For TOracleQuery and TOracleDataSet. Raises when not logged on.
    DbConnection &connection();
    // Changes at every log on and log off, so that a cursor of an older connection is known dead.
    int generation() const { return m_generation; }

signals:
    void afterLogOn();
    // After a log off of a connected session (not while the session is destroyed).
    void afterLogOff();

private:
    DbConnectionFactory m_factory;
    std::unique_ptr<DbConnection> m_conn;
    QString m_user, m_password, m_database;
    ValueOptions m_options;
    int m_generation = 0;
    // The connection's canceller, read by cancel() from other threads.
    std::mutex m_cancelMutex;
    std::shared_ptr<DbCanceller> m_canceller;
};
