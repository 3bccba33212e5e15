/*
 * Runs one statement on a session's connection and reads its result forward, block by block.
 * execute closes any previous cursor and sends the joined SQL with the binds that setVariable
 * collected. When the statement returns rows, it keeps the cursor and fetches a first block; next
 * walks that block and fetches another when it runs out. The session generation recorded at
 * execute is checked on each fetch and on close, so a cursor from a session since closed is
 * dropped. Field readers convert the current row with the session's value options.
 */
#include "toraclequery.h"

#include "eoracleerror.h"
#include "fieldvalue.h"
#include "toraclesession.h"

namespace {
// Blocks after the first grow to this many rows: few round trips, bounded memory.
constexpr int kMaxBlockRows = 4096;
} // namespace

TOracleQuery::TOracleQuery(TOracleSession *session) : m_session(session) {}

TOracleQuery::~TOracleQuery()
{
    // Errors from closing are swallowed so destruction never throws.
    try {
        close();
    } catch (...) {
        // The cursor dies with its transaction or connection anyway.
    }
}

void TOracleQuery::setSession(TOracleSession *session)
{
    // The cursor is closed with the session it was opened on.
    close();
    m_session = session;
}

void TOracleQuery::setVariable(const QString &name, const QVariant &value)
{
    // A leading colon is dropped and names match case-insensitively, so ":ID" and "id" set the
    // same bind.
    QString key = name.startsWith(u':') ? name.mid(1) : name;
    QVariant v = value;
    if (v.typeId() == QMetaType::QString)
        v = textForServer(v.toString());
    for (DbBind &b : m_binds) {
        if (b.name.compare(key, Qt::CaseInsensitive) == 0) {
            b.value = v;
            return;
        }
    }
    m_binds.append({key, v});
}

void TOracleQuery::execute()
{
    close();
    if (!m_session)
        throw EOracleError(QStringLiteral("The statement has no session"));
    m_rowsProcessed = 0;
    m_warningFlags = 0;
    DbConnection &conn = m_session->connection();
    DbExecResult r = conn.execute(textForServer(m_sql.join(u'\n')), m_binds, m_readBuffer);
    m_rowsProcessed = r.rowsProcessed;
    m_warningFlags = r.warningFlags;
    // A statement without a result set keeps no cursor; close() has already left eof true.
    if (!r.cursor)
        return;
    m_generation = m_session->generation();
    m_cursor = std::move(r.cursor);
    m_columns = m_cursor->columns();
    m_nextFetch = m_readBuffer;
    m_eof = false;
    fetchBlock();
}

void TOracleQuery::fetchBlock()
{
    // The session was closed or reconnected since execute; the cursor is dropped rather than used.
    if (m_session->generation() != m_generation) {
        m_eof = true;
        m_cursor.reset();
        throw EOracleError(QStringLiteral("Not logged on: the session was closed"));
    }
    m_session->checkUsable();
    m_block.reset();
    m_block = m_cursor->fetch(m_nextFetch);
    // Block sizes grow fourfold up to the cap; with a read buffer of 100 they run 100, 400, 1600,
    // 4096, 4096.
    m_nextFetch = qMin(kMaxBlockRows, m_nextFetch * 4);
    m_row = 0;
    m_rowsProcessed += m_block->rowCount();
    // An empty block marks the end of the result.
    if (m_block->rowCount() == 0)
        m_eof = true;
}

void TOracleQuery::close()
{
    m_block.reset();
    m_eof = true;
    m_columns.clear();
    if (m_cursor) {
        // The cursor is moved out first, so m_cursor is empty even if closing throws. It is closed
        // on the server only when its session is still connected and of the same generation.
        auto cursor = std::move(m_cursor);
        if (m_session)
            m_session->waitUntilFree();
        if (m_session && m_session->generation() == m_generation && m_session->connected())
            cursor->close();
    }
}

void TOracleQuery::clear()
{
    close();
    m_sql.clear();
    m_binds.clear();
}

bool TOracleQuery::eof() const
{
    return m_eof;
}

void TOracleQuery::next()
{
    if (m_eof)
        return;
    // Moves within the current block and fetches the next one when it runs past the end.
    if (++m_row < m_block->rowCount())
        return;
    fetchBlock();
}

QString TOracleQuery::fieldName(int i) const
{
    if (i < 0 || i >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(i));
    return m_columns[i].name;
}

int TOracleQuery::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TOracleQuery::fieldIndexOrRaise(const QString &name) const
{
    int i = fieldIndex(name);
    if (i < 0)
        throw EOracleError(QStringLiteral("Field %1 does not exist").arg(name));
    return i;
}

TFieldType TOracleQuery::fieldType(int i) const
{
    if (i < 0 || i >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(i));
    return m_columns[i].type;
}

void TOracleQuery::checkRow(int i) const
{
    if (m_eof)
        throw EOracleError(QStringLiteral("You cannot access field data beyond Eof"));
    if (i < 0 || i >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(i));
}

QString TOracleQuery::fieldAsString(int i) const
{
    checkRow(i);
    if (m_block->isNull(m_row, i))
        return QString();
    int len = 0;
    const char *d = m_block->data(m_row, i, &len);
    try {
        return valueText(m_columns[i], d, len, m_session->valueOptions());
    } catch (const EOracleError &e) {
        throw EOracleError(QStringLiteral("Field %1: %2").arg(m_columns[i].name, e.message()));
    }
}

QByteArrayView TOracleQuery::fieldServerText(int i) const
{
    checkRow(i);
    if (m_block->isNull(m_row, i))
        return QByteArrayView();
    int len = 0;
    const char *d = m_block->data(m_row, i, &len);
    // Not a null view, however short: only NULL is one.
    return len == 0 ? QByteArrayView("", 0) : QByteArrayView(d, len);
}

double TOracleQuery::fieldAsFloat(int i) const
{
    checkRow(i);
    // NULL reads as 0; fieldIsNull tells it apart from a stored zero.
    if (m_block->isNull(m_row, i))
        return 0;
    int len = 0;
    const char *d = m_block->data(m_row, i, &len);
    return valueFloat(m_columns[i].type, d, len);
}

qint64 TOracleQuery::fieldAsInteger(int i) const
{
    // The double is truncated toward zero, so 2.9 gives 2.
    return qint64(fieldAsFloat(i));
}

bool TOracleQuery::fieldIsNull(int i) const
{
    checkRow(i);
    return m_block->isNull(m_row, i);
}
