#include "scripteddriver.h"

#include "eoracleerror.h"
#include "fieldvalue.h"

#include <QDate>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QRegularExpression>

namespace {

// Renders a value as the bytes a block hands out: doubles through plainNumber, date-times and
// dates in fixed year-month-day patterns as Latin-1, and anything else as the UTF-8 of toString.
QByteArray rawText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return plainNumber(v.toDouble()).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}

// Keeps one fetched batch as parallel lists indexed [row][column]: rows holds the bytes and nulls
// the flags. A NULL cell therefore has an empty byte array beside a true flag.
class ScriptedBlock : public DbRowBlock
{
public:
    QList<QList<QByteArray>> rows;
    QList<QList<bool>> nulls;
    int rowCount() const override { return int(rows.size()); }
    bool isNull(int r, int c) const override { return nulls[r][c]; }
    QByteArray value(int r, int c) const override { return rows[r][c]; }
    // The pointer points into the block's own byte array, so it stays valid only while the block
    // lives and that array is unchanged.
    const char *data(int r, int c, int *length) const override
    {
        *length = int(rows[r][c].size());
        return rows[r][c].constData();
    }
};

class ScriptedCursor : public DbCursor
{
public:
    ScriptedCursor(QList<DbColumn> cols, QList<QVariantList> rows, QString fetchError)
        : m_cols(std::move(cols)), m_rows(std::move(rows)), m_fetchError(std::move(fetchError))
    {
    }
    const QList<DbColumn> &columns() const override { return m_cols; }
    // Called instead of the fetch after the last row; it raises.
    void setHold(std::function<void()> hold) { m_hold = std::move(hold); }
    // Hands out up to maxRows rows from m_next onward; after close, or with maxRows of zero or
    // less, the block is empty. Only a fetch made once every row is used can hold or raise. With 3
    // rows and maxRows 2, the first fetch gives 2 rows and the second 1, and the third waits or
    // throws, as does every later fetch while open.
    std::unique_ptr<DbRowBlock> fetch(int maxRows) override
    {
        // The hold is tried first, and it always throws, so a held fetch raises the cancel error
        // before fetchError is looked at.
        if (m_open && m_next == m_rows.size() && m_hold)
            m_hold();
        if (m_open && m_next == m_rows.size() && !m_fetchError.isEmpty())
            throw EOracleError(m_fetchError);
        auto b = std::make_unique<ScriptedBlock>();
        while (m_open && m_next < m_rows.size() && b->rows.size() < maxRows) {
            const QVariantList &src = m_rows[m_next++];
            QList<QByteArray> row;
            QList<bool> nulls;
            for (int c = 0; c < m_cols.size(); ++c) {
                // value() gives a null QVariant past the end of a short row, so missing trailing
                // cells come out as NULL; cells beyond the column count are ignored.
                QVariant v = src.value(c);
                nulls << v.isNull();
                row << (v.isNull() ? QByteArray() : rawText(v));
            }
            b->rows << row;
            b->nulls << nulls;
        }
        return b;
    }
    void close() override { m_open = false; }

private:
    QList<DbColumn> m_cols;
    QList<QVariantList> m_rows;
    QString m_fetchError;
    std::function<void()> m_hold;
    qsizetype m_next = 0;
    bool m_open = true;
};

} // namespace

// Whether the connection runs a held query and whether that query was cancelled; guarded by the
// database's mutex, shared with the canceller, which may outlive the connection.
struct ScriptedRunState
{
    bool running = false;
    bool cancelled = false;
};

class ScriptedCanceller : public DbCanceller
{
public:
    ScriptedCanceller(ScriptedDatabase *db, std::shared_ptr<ScriptedRunState> state)
        : m_db(db), m_state(std::move(state))
    {
    }
    // Counts every request under the database mutex but flags a cancel only while the connection
    // sits in waitForCancel, and always reports success.
    bool cancel() override
    {
        QMutexLocker lock(&m_db->m_mutex);
        ++m_db->m_cancels;
        if (m_state->running) {
            m_state->cancelled = true;
            m_db->m_heldChanged.wakeAll();
        }
        return true;
    }

private:
    ScriptedDatabase *m_db;
    std::shared_ptr<ScriptedRunState> m_state;
};

class ScriptedConnection : public DbConnection
{
public:
    explicit ScriptedConnection(ScriptedDatabase *db)
        : m_db(db), m_run(std::make_shared<ScriptedRunState>())
    {
    }
    // The attempt, password included, is recorded before the queued failure is checked, so failed
    // logons also appear in logons(); queued failures are used one per logon, oldest first.
    void logon(const QString &user, const QString &password, const QString &database) override
    {
        QMutexLocker lock(&m_db->m_mutex);
        m_db->m_logons << QStringList{user, password, database};
        if (!m_db->m_logonErrors.isEmpty())
            throw EOracleError(m_db->m_logonErrors.takeFirst());
        m_connected = true;
    }
    void logoff() override { m_connected = false; }
    bool connected() const override { return m_connected; }
    // Records the call through respond even when the answer is an error. SQL with no scripted
    // answer gets a default Response: no cursor and zero rows processed. A held answer never
    // returns normally, since waitForCancel always throws. The third argument is ignored.
    DbExecResult execute(const QString &sql, const QList<DbBind> &binds, int) override
    {
        if (!m_connected)
            throw EOracleError(QStringLiteral("Not logged on"));
        auto r = m_db->respond(sql, binds);
        if (r.held)
            waitForCancel();
        if (!r.error.isEmpty())
            throw EOracleError(r.error);
        DbExecResult out;
        out.rowsProcessed = r.rowsProcessed;
        out.warningFlags = r.warningFlags;
        if (r.isQuery) {
            auto cursor = std::make_unique<ScriptedCursor>(r.columns, r.rows, r.fetchError);
            if (r.heldFetch)
                cursor->setHold([this] { waitForCancel(); });
            out.cursor = std::move(cursor);
        }
        return out;
    }
    // Commit and rollback go through execute, so tests see them among the calls and can script an
    // error for them.
    void commit() override { execute(QStringLiteral("commit"), {}, 0); }
    void rollback() override { execute(QStringLiteral("rollback"), {}, 0); }
    QStringList databaseAliases() const override
    {
        QMutexLocker lock(&m_db->m_mutex);
        return m_db->m_aliases;
    }
    std::shared_ptr<DbCanceller> canceller() override
    {
        return std::make_shared<ScriptedCanceller>(m_db, m_run);
    }
    void dbmsOutputEnable(int bufferSize) override
    {
        execute(QStringLiteral("dbms_output.enable(%1)").arg(bufferSize), {}, 0);
    }
    void dbmsOutputDisable() override { execute(QStringLiteral("dbms_output.disable"), {}, 0); }
    // The get_line call is recorded, and can be scripted to fail, before a line is taken. The
    // method returns 0 with the next queued line, or 1 with an empty line once the queue is empty,
    // the status values DBMS_OUTPUT.GET_LINE uses.
    int dbmsOutputGetLine(QString &line) override
    {
        execute(QStringLiteral("dbms_output.get_line"), {}, 0);
        QMutexLocker lock(&m_db->m_mutex);
        if (m_db->m_output.isEmpty()) {
            line.clear();
            return 1;
        }
        line = m_db->m_output.takeFirst();
        return 0;
    }
    void setClientInfo(const QString &info) override
    {
        execute(QStringLiteral("dbms_application_info.set_client_info"),
                {{QStringLiteral("CLIENT_INFO"), info}}, 0);
    }

    // Looks the table up as "SCHEMA.NAME", or by the bare name when the schema is empty; an
    // unknown table gives an empty list.
    QList<DbTableColumn> tableColumns(const DbTableName &table) override
    {
        QMutexLocker lock(&m_db->m_mutex);
        return m_db->m_tables.value(table.schema.isEmpty() ? table.name
                                                           : table.schema + u'.' + table.name);
    }
    // Plain upper-case names bare, as Oracle writes them, so that tests read easily.
    QString quoteName(const QString &name) override
    {
        // "EMP_1" comes back as it is, while "Emp" or "1A" goes to the base class quoting.
        static const QRegularExpression plain(QStringLiteral("\\A[A-Z][A-Z0-9_$#]*\\z"));
        return plain.match(name).hasMatch() ? name : DbConnection::quoteName(name);
    }

private:
    // Marks the run and bumps m_heldWaiting so waitForHeld callers wake. The wait releases the
    // mutex so cancel() can get in, and it loops against spurious wake-ups. It always ends by
    // throwing: the Oracle cancel error if a cancel arrived, otherwise a plain error once the
    // deadline passes.
    void waitForCancel()
    {
        QMutexLocker lock(&m_db->m_mutex);
        m_run->running = true;
        // Clearing the flag here drops any cancel sent before this statement began waiting, so
        // only m_cancels shows such a request.
        m_run->cancelled = false;
        ++m_db->m_heldWaiting;
        m_db->m_heldChanged.wakeAll();
        // A test that never cancels fails here instead of hanging the suite.
        QDeadlineTimer deadline(30000);
        while (!m_run->cancelled && !deadline.hasExpired())
            m_db->m_heldChanged.wait(&m_db->m_mutex, deadline);
        --m_db->m_heldWaiting;
        m_run->running = false;
        if (!m_run->cancelled)
            throw EOracleError(QStringLiteral("A held query was never cancelled"));
        throw EOracleError(QStringLiteral("ORA-01013: user requested cancel of current operation"));
    }

    ScriptedDatabase *m_db;
    std::shared_ptr<ScriptedRunState> m_run;
    bool m_connected = false;
};

void ScriptedDatabase::addQuery(const QString &sql, const QList<DbColumn> &columns,
                                const QList<QVariantList> &rows)
{
    QMutexLocker lock(&m_mutex);
    Response r;
    r.isQuery = true;
    r.columns = columns;
    r.rows = rows;
    m_responses[sql].append(r);
}

// Every column gets TFieldType::Text, so rows come back as text cells.
void ScriptedDatabase::addQuery(const QString &sql, const QStringList &columns,
                                const QList<QVariantList> &rows)
{
    QList<DbColumn> cols;
    for (const QString &n : columns)
        cols.append(DbColumn{n, TFieldType::Text});
    addQuery(sql, cols, rows);
}

void ScriptedDatabase::addBrokenQuery(const QString &sql, const QList<DbColumn> &columns,
                                      const QList<QVariantList> &rows, const QString &fetchError)
{
    QMutexLocker lock(&m_mutex);
    Response r;
    r.isQuery = true;
    r.columns = columns;
    r.rows = rows;
    r.fetchError = fetchError;
    m_responses[sql].append(r);
}

// Reuses addBrokenQuery with no fetch error and then flags the response it just appended; the hold
// throws before any fetch error would matter.
void ScriptedDatabase::addHeldFetchQuery(const QString &sql, const QList<DbColumn> &columns,
                                         const QList<QVariantList> &rows)
{
    addBrokenQuery(sql, columns, rows, QString());
    QMutexLocker lock(&m_mutex);
    m_responses[sql].last().heldFetch = true;
}

void ScriptedDatabase::addCommand(const QString &sql, qint64 rowsProcessed, int warningFlags)
{
    QMutexLocker lock(&m_mutex);
    Response r;
    r.rowsProcessed = rowsProcessed;
    r.warningFlags = warningFlags;
    m_responses[sql].append(r);
}

void ScriptedDatabase::addError(const QString &sql, const QString &message)
{
    QMutexLocker lock(&m_mutex);
    Response r;
    r.error = message;
    m_responses[sql].append(r);
}

void ScriptedDatabase::clearResponses(const QString &sql)
{
    QMutexLocker lock(&m_mutex);
    m_responses.remove(sql);
}

// No columns or rows are given, since execute waits and throws before a cursor would be built.
void ScriptedDatabase::addHeldQuery(const QString &sql)
{
    QMutexLocker lock(&m_mutex);
    Response r;
    r.isQuery = true;
    r.held = true;
    m_responses[sql].append(r);
}

// Loops because the condition is also woken by cancels and spurious wake-ups. The result is the
// counter when the wait ends, so a held query that already finished does not count.
bool ScriptedDatabase::waitForHeld(int ms)
{
    QMutexLocker lock(&m_mutex);
    QDeadlineTimer deadline(ms);
    while (m_heldWaiting == 0 && !deadline.hasExpired())
        m_heldChanged.wait(&m_mutex, deadline);
    return m_heldWaiting > 0;
}

int ScriptedDatabase::cancelRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_cancels;
}

void ScriptedDatabase::failNextLogon(const QString &message)
{
    QMutexLocker lock(&m_mutex);
    m_logonErrors << message;
}

void ScriptedDatabase::addOutputLine(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_output << line;
}

void ScriptedDatabase::setAliases(const QStringList &aliases)
{
    QMutexLocker lock(&m_mutex);
    m_aliases = aliases;
}

void ScriptedDatabase::addTable(const QString &name, const QList<DbTableColumn> &columns)
{
    QMutexLocker lock(&m_mutex);
    m_tables.insert(name, columns);
}

// Every call is recorded, answered or not. Example: two addCommand calls for "x" with 1 and 2 rows
// answer 1, then 2, then 2 on every later call.
ScriptedDatabase::Response ScriptedDatabase::respond(const QString &sql,
                                                     const QList<DbBind> &binds)
{
    QMutexLocker lock(&m_mutex);
    m_calls.append({sql, binds});
    auto it = m_responses.find(sql);
    if (it == m_responses.end() || it->isEmpty())
        return Response();
    // Responses for one text are used in order; the last one stays for further calls.
    return it->size() > 1 ? it->takeFirst() : it->first();
}

QList<ScriptedDatabase::Call> ScriptedDatabase::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

QStringList ScriptedDatabase::sqlTexts() const
{
    QMutexLocker lock(&m_mutex);
    QStringList out;
    for (const Call &c : m_calls)
        out << c.sql;
    return out;
}

void ScriptedDatabase::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

QList<QStringList> ScriptedDatabase::logons() const
{
    QMutexLocker lock(&m_mutex);
    return m_logons;
}

// Each call of the returned function makes a new, logged-off connection with its own run state;
// all of them share this database's script and call log.
DbConnectionFactory ScriptedDatabase::factory()
{
    return [this] { return std::make_unique<ScriptedConnection>(this); };
}
