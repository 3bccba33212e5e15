// Cursors and fetching: a query's rows come a block per FETCH from a server-side cursor, the
// next block asked for while the caller works on this one; and the column types the data sets
// see.
#include "pgdriver_p.h"

namespace pgdriver {
namespace {

// char(n): the server pads its values with blanks to their length.
constexpr Oid bpcharOid = 1042;

TFieldType fieldTypeOf(Oid oid, int mod, int *precision, int *scale, int *size)
{
    *precision = *scale = *size = 0;
    switch (oid) {
    case 20: case 21: case 23: case 26: // int8, int2, int4, oid
        return TFieldType::Integer;
    case 1700: // numeric
        if (mod < 4)
            return TFieldType::Float;
        *precision = ((mod - 4) >> 16) & 0xffff;
        *scale = (mod - 4) & 0xffff;
        return *scale == 0 ? TFieldType::Integer : TFieldType::Float;
    case 700: case 701:
        return TFieldType::Float;
    case 1082: case 1114: case 1184:
        return TFieldType::Date;
    case 17:
        return TFieldType::Binary;
    case 1042: case 1043:
        *size = mod > 4 ? mod - 4 : 0;
        return TFieldType::Text;
    default:
        return TFieldType::Text;
    }
}

class PgRowBlock : public DbRowBlock
{
public:
    explicit PgRowBlock(PgResult r) : m_r(std::move(r)) {}
    int rowCount() const override { return m_r ? PQntuples(m_r.get()) : 0; }
    bool isNull(int row, int col) const override { return PQgetisnull(m_r.get(), row, col); }
    QByteArray value(int row, int col) const override
    {
        return QByteArray(PQgetvalue(m_r.get(), row, col), PQgetlength(m_r.get(), row, col));
    }
    const char *data(int row, int col, int *length) const override
    {
        *length = PQgetlength(m_r.get(), row, col);
        return PQgetvalue(m_r.get(), row, col);
    }

private:
    PgResult m_r;
};

} // namespace

QList<DbColumn> columnsOf(const PGresult *r)
{
    QList<DbColumn> cols;
    const int n = PQnfields(r);
    cols.reserve(n);
    for (int i = 0; i < n; ++i) {
        DbColumn c;
        // Column labels follow the dictionary's name rule: PostgreSQL's folded lower-case labels
        // are shown in upper case, as Oracle shows unquoted names.
        c.name = oracleNameForPg(QString::fromUtf8(PQfname(r, i)));
        c.type = fieldTypeOf(PQftype(r, i), PQfmod(r, i), &c.precision, &c.scale, &c.size);
        c.fixedLength = PQftype(r, i) == bpcharOid;
        cols.append(c);
    }
    return cols;
}

std::vector<PgCommand> PgCursor::fetchCommands(int rows, size_t *fetchIndex)
{
    // Outside a transaction (after a commit) the held cursor is read as it is; inside one, a
    // failing fetch must not spoil the transaction.
    const bool inTx = m_owner->inTransaction();
    std::vector<PgCommand> cmds;
    if (inTx)
        cmds.push_back({kSavepoint, {}, {}});
    cmds.push_back({"FETCH " + QByteArray::number(qMax(1, rows)) + " FROM " + m_name, {}, {}});
    if (inTx)
        cmds.push_back({kRelease, {}, {}});
    *fetchIndex = inTx ? 1 : 0;
    return cmds;
}

void PgCursor::sendPrefetch(int rows)
{
    if (m_exhausted || !m_open || !m_serverCursor || !m_link->conn)
        return;
    auto cmds = fetchCommands(rows, &m_inFlightFetch);
    m_owner->sendCommands(cmds);
    m_owner->setPending(this);
    m_inFlight = true;
    m_inFlightCommands = cmds.size();
    m_inFlightRows = qMax(1, rows);
}

void PgCursor::receivePrefetch()
{
    if (!m_inFlight)
        return;
    m_inFlight = false;
    if (m_owner->isPending(this))
        m_owner->setPending(nullptr);
    if (!m_link->conn)
        return;
    m_answer = m_owner->readResults(m_inFlightCommands);
    m_answered = true;
}

std::unique_ptr<DbRowBlock> PgCursor::takeAnswer(std::vector<PgResult> res, size_t fetchIndex,
                                                 int asked)
{
    for (auto &r : res) {
        if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) {
            PgResult failed = std::move(r);
            m_open = false;
            if (m_link->conn && PQstatus(m_link->conn) != CONNECTION_BAD) {
                try {
                    m_owner->undoStatement();
                    finished();
                } catch (const EOracleError &) {
                }
            }
            m_owner->raise(failed.get());
        }
    }
    if (!res[fetchIndex])
        m_owner->raiseConnection();
    auto b = std::make_unique<PgRowBlock>(std::move(res[fetchIndex]));
    if (b->rowCount() < asked) {
        m_exhausted = true;
        finished();
    }
    return b;
}

void PgCursor::giveBackName()
{
    if (std::exchange(m_ownsName, false))
        m_link->giveBackCursorName(m_name);
}

QByteArray PgCursor::closeOnServer()
{
    if (!m_open || !m_serverCursor || m_closedOnServer || m_inFlight)
        return QByteArray();
    m_closedOnServer = true;
    // The CLOSE goes before anything sent after it: the name is free for the next cursor.
    giveBackName();
    return m_name;
}

void PgCursor::finished()
{
    if (m_link->conn)
        m_owner->releaseReadTransaction(this);
}

std::unique_ptr<DbRowBlock> PgCursor::fetch(int maxRows)
{
    std::unique_ptr<DbRowBlock> block;
    if (m_first) {
        block = std::make_unique<PgRowBlock>(std::move(m_first));
    } else {
        if (m_inFlight)
            receivePrefetch();
        if (m_answered) {
            m_answered = false;
            block = takeAnswer(std::move(m_answer), m_inFlightFetch, m_inFlightRows);
        } else {
            if (!m_open || m_exhausted || !m_serverCursor)
                return std::make_unique<PgRowBlock>(nullptr);
            if (!m_link->conn) {
                m_open = false;
                throw EOracleError(m_link->lostText.isEmpty() ? QStringLiteral("Not logged on")
                                                              : m_link->lostText);
            }
            size_t fetchIndex = 0;
            auto cmds = fetchCommands(maxRows, &fetchIndex);
            block = takeAnswer(m_owner->pipeline(cmds), fetchIndex, qMax(1, maxRows));
        }
    }
    // Ask for the next rows now; they are read at the next fetch, or before any other command.
    sendPrefetch(maxRows);
    return block;
}

void PgCursor::close()
{
    m_first.reset();
    if (m_inFlight)
        receivePrefetch();
    m_answered = false;
    m_answer.clear();
    if (!m_open)
        return;
    m_open = false;
    if (m_closedOnServer || !m_serverCursor || !m_link->conn ||
        PQstatus(m_link->conn) != CONNECTION_OK)
        return;
    // The cursor may already be gone (a rollback ends the cursors of its transaction); closing
    // it inside a savepoint keeps that from spoiling the transaction.
    std::vector<PgCommand> cmds;
    const bool idle = !m_owner->inTransaction();
    if (idle) {
        cmds.push_back({"CLOSE " + m_name, {}, {}});
    } else {
        cmds.push_back({kSavepoint, {}, {}});
        cmds.push_back({"CLOSE " + m_name, {}, {}});
        cmds.push_back({kRelease, {}, {}});
    }
    auto res = m_owner->pipeline(cmds);
    // Closed now, or gone before (a CLOSE fails only for a cursor the server no longer has).
    giveBackName();
    for (auto &r : res) {
        if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) {
            if (!idle)
                m_owner->undoStatement();
            break;
        }
    }
    finished();
}

} // namespace pgdriver
