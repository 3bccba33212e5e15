#pragma once

#include "dbdriver.h"
#include "fieldvalue.h"

#include <QObject>
#include <condition_variable>
#include <mutex>
#include <thread>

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

    // A worker thread's turn: lend() (on the session's thread) hands the session to the next
    // thread that calls adopt(); until giveBack(), a call from any other thread raises
    // busyText() instead of sharing the connection, and closing a cursor waits for the
    // worker. One statement at a time on one connection, whichever window asks.
    void lend();
    void adopt();
    void giveBack();
    bool lent() const;
    // Raises busyText() when the session is lent to another thread.
    void checkUsable() const;
    // Waits until no other thread holds the session (for what must not fail: closing).
    void waitUntilFree() const;
    static QString busyText();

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
    // The worker that holds the session while lent (no id until it adopts it).
    mutable std::mutex m_lendMutex;
    mutable std::condition_variable m_lendFree;
    bool m_lent = false;
    std::thread::id m_holder;
};
