/*
 * Keeps one logon to a database through a connection made by a replaceable factory, and hands that
 * connection to queries through connection(), which first checks the lending state and the logon.
 * A generation counter moves at every log on and log off so that cursors of an older connection
 * can tell they are dead. cancel() reads a shared canceller under its own mutex, so another thread
 * can stop the running statement. lend, adopt and giveBack pass the session to one worker thread;
 * checkUsable then raises for every other thread, and waitUntilFree blocks until the worker gives
 * the session back.
 */
#include "toraclesession.h"

#include "eoracleerror.h"
#include "pgdriver.h"

namespace {
DbConnectionFactory &globalFactory()
{
    // A function-local static, built on first use; unless replaced, every session makes its
    // connections with createPgConnection.
    static DbConnectionFactory factory = [] { return createPgConnection(); };
    return factory;
}
} // namespace

DbConnectionFactory defaultConnectionFactory()
{
    return globalFactory();
}

void setDefaultConnectionFactory(DbConnectionFactory factory)
{
    // An empty factory restores the built-in one, so defaultConnectionFactory always returns
    // something callable.
    globalFactory() = factory ? std::move(factory) : [] { return createPgConnection(); };
}

TOracleSession::TOracleSession(QObject *parent)
    : TOracleSession(defaultConnectionFactory(), parent)
{
}

TOracleSession::TOracleSession(DbConnectionFactory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{
}

TOracleSession::~TOracleSession()
{
    // Those who listen may be going away with the session.
    blockSignals(true);
    try {
        // logOff can raise from the driver's logoff; an exception escaping a destructor would end
        // the program.
        logOff();
    } catch (...) {
        // Nothing to report to during destruction.
    }
}

void TOracleSession::logOn()
{
    // Logging off first drops an old connection and moves the generation before a new connection
    // is made, so a second logOn never holds two connections.
    logOff();
    auto conn = m_factory();
    // Logon runs on a local object: when it raises, m_conn stays empty and the canceller stays
    // reset from logOff, so the session is simply logged off.
    conn->logon(m_user, m_password, m_database);
    m_conn = std::move(conn);
    {
        std::lock_guard lock(m_cancelMutex);
        m_canceller = m_conn->canceller();
    }
    // Both logOn and logOff increment, e.g. a query run at 1 sees 2 after logOff and 3 after a new
    // logOn, so its cursor no longer matches either way.
    ++m_generation;
    emit afterLogOn();
}

void TOracleSession::logOff()
{
    if (!m_conn)
        return;
    // Moved before logoff so that old cursors are marked dead even when logoff raises.
    ++m_generation;
    {
        std::lock_guard lock(m_cancelMutex);
        m_canceller.reset();
    }
    // m_conn is emptied before logoff runs, so connected() is false afterwards even if logoff
    // raises and afterLogOff is not emitted.
    auto conn = std::move(m_conn);
    conn->logoff();
    emit afterLogOff();
}

void TOracleSession::cancel()
{
    // A copy of the shared pointer keeps the canceller alive for this call even if logOff resets
    // m_canceller on the session's thread meanwhile.
    std::shared_ptr<DbCanceller> canceller;
    {
        std::lock_guard lock(m_cancelMutex);
        canceller = m_canceller;
    }
    // Sent outside the lock: the request is a round trip of its own to the server.
    if (canceller)
        canceller->cancel();
}

void TOracleSession::lend()
{
    std::lock_guard lock(m_lendMutex);
    m_lent = true;
    // With no holder, every thread fails checkUsable, the session's own thread too, until a worker
    // calls adopt().
    m_holder = {};
}

void TOracleSession::adopt()
{
    std::lock_guard lock(m_lendMutex);
    m_holder = std::this_thread::get_id();
}

void TOracleSession::giveBack()
{
    {
        std::lock_guard lock(m_lendMutex);
        m_lent = false;
        m_holder = {};
    }
    // Notified after the lock is released; waiters re-check the same condition that checkUsable
    // uses.
    m_lendFree.notify_all();
}

bool TOracleSession::lent() const
{
    std::lock_guard lock(m_lendMutex);
    return m_lent;
}

QString TOracleSession::busyText()
{
    return QStringLiteral("The session is busy with a running statement: wait for it to end, or "
                          "cancel it (Esc in its window).");
}

void TOracleSession::checkUsable() const
{
    std::lock_guard lock(m_lendMutex);
    if (m_lent && m_holder != std::this_thread::get_id())
        throw EOracleError(busyText());
}

void TOracleSession::waitUntilFree() const
{
    std::unique_lock lock(m_lendMutex);
    // The predicate also guards against spurious wakeups.
    m_lendFree.wait(lock, [this] { return !m_lent || m_holder == std::this_thread::get_id(); });
}

bool TOracleSession::connected() const
{
    // A connection object can exist while its link to the server is gone, so both are checked.
    return m_conn && m_conn->connected();
}

DbConnection &TOracleSession::connection()
{
    checkUsable();
    if (!m_conn)
        throw EOracleError(QStringLiteral("Not logged on"));
    return *m_conn;
}

void TOracleSession::commit()
{
    connection().commit();
}

void TOracleSession::rollback()
{
    connection().rollback();
}

QList<QByteArray> firstRowOf(DbConnection &conn, const QString &sql, const QList<DbBind> &binds)
{
    // The fetch hint of 1 asks for a single row; the result is empty when the statement yields no
    // cursor or no rows, and a NULL column gives a null QByteArray in its place.
    DbExecResult r = conn.execute(sql, binds, 1);
    QList<QByteArray> out;
    if (!r.cursor)
        return out;
    auto block = r.cursor->fetch(1);
    if (block->rowCount() > 0) {
        for (int c = 0; c < r.cursor->columns().size(); ++c)
            out << (block->isNull(0, c) ? QByteArray() : block->value(0, c));
    }
    r.cursor->close();
    return out;
}

QString TOracleSession::serverVersion()
{
    try {
        // Only EOracleError turns into an empty result (not logged on, lent, or a failing
        // statement); other exception types pass on to the caller.
        DbExecResult r = connection().execute(QStringLiteral("select * from v$version"), {}, 1);
        if (!r.cursor)
            return QString();
        auto block = r.cursor->fetch(1);
        QString text;
        if (block->rowCount() > 0 && !block->isNull(0, 0)) {
            int len = 0;
            const char *d = block->data(0, 0, &len);
            // Converted with the session's value options, so trailing blanks go when trimming is
            // on.
            text = valueText(r.cursor->columns().value(0), d, len, m_options);
        }
        r.cursor->close();
        return text;
    } catch (const EOracleError &) {
        return QString();
    }
}

void TOracleSession::dbmsOutputEnable(int bufferSize)
{
    connection().dbmsOutputEnable(bufferSize);
}

void TOracleSession::dbmsOutputDisable()
{
    connection().dbmsOutputDisable();
}

int TOracleSession::dbmsOutputGetLine(QString &line)
{
    return connection().dbmsOutputGetLine(line);
}

bool TOracleSession::setCollectServerOutput(bool on)
{
    return connection().setCollectServerOutput(on);
}

QStringList TOracleSession::takeServerOutput()
{
    // Reads m_conn directly rather than through connection(): when logged off this gives an empty
    // list instead of raising, and lending is not checked.
    return m_conn ? m_conn->takeServerOutput() : QStringList();
}

DbBatchOutcome TOracleSession::executeBatch(const QStringList &statements)
{
    QStringList texts;
    texts.reserve(statements.size());
    for (const QString &s : statements)
        texts << textForServer(s);
    // Every statement, in order, first goes through textForServer.
    return connection().executeBatch(texts);
}

void TOracleSession::setClientInfo(const QString &info)
{
    connection().setClientInfo(info);
}

QStringList TOracleSession::databaseAliases() const
{
    if (m_conn)
        return m_conn->databaseAliases();
    // Not logged on: a temporary connection from the factory answers and is destroyed at the end
    // of this statement.
    return m_factory()->databaseAliases();
}
