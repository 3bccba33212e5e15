// The PostgreSQL driver's connection: logon and logoff, the round trips (one command, or many
// in libpq's pipeline mode), the errors the server and a lost connection raise, and the service
// names libpq knows.
#include "pgdriver_p.h"
#include "sqltext.h"
#include "textposition.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <mutex>

namespace pgdriver {
namespace {

// The error text of a failed result: severity and message, with the server's detail and hint.
QString resultErrorText(const PGresult *r)
{
    auto field = [r](int code) { return QString::fromUtf8(PQresultErrorField(r, code)); };
    QString primary = field(PG_DIAG_MESSAGE_PRIMARY);
    if (primary.isEmpty())
        return QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    QString text = field(PG_DIAG_SEVERITY) + QStringLiteral(":  ") + primary;
    if (QString d = field(PG_DIAG_MESSAGE_DETAIL); !d.isEmpty())
        text += QStringLiteral("\nDETAIL:  ") + d;
    if (QString h = field(PG_DIAG_MESSAGE_HINT); !h.isEmpty())
        text += QStringLiteral("\nHINT:  ") + h;
    return text;
}

void noticeReceiver(void *arg, const PGresult *r)
{
    auto *link = static_cast<PgLink *>(arg);
    const char *sev = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (sev && qstrcmp(sev, "WARNING") == 0)
        ++link->warnings;
}

const char kCopyInRefusal[] = "Torvane sends no rows to COPY FROM STDIN; insert the rows with "
                              "INSERT statements, or COPY them from a file on the server";
const char kCopyOutRefusal[] =
    "COPY TO STDOUT sends its rows to the client, which Torvane does not "
    "show; select them with a query instead";

// The next result of the command being read, past any COPY to or from the client. libpq answers
// such a COPY with the same state until the copy is ended, so a loop over the results would
// never end: a COPY FROM STDIN is ended with an error the server reports as the command's own,
// and the rows of a COPY TO STDOUT are read and dropped, *copyOut set.
PGresult *nextResult(PGconn *c, bool *copyOut)
{
    for (;;) {
        PGresult *r = PQgetResult(c);
        if (!r)
            return r;
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COPY_IN && st != PGRES_COPY_OUT && st != PGRES_COPY_BOTH)
            return r;
        PQclear(r);
        if (st != PGRES_COPY_OUT && PQputCopyEnd(c, kCopyInRefusal) < 0)
            return nullptr;
        if (st != PGRES_COPY_IN) {
            *copyOut = true;
            char *row = nullptr;
            int n;
            while ((n = PQgetCopyData(c, &row, 0)) > 0)
                PQfreemem(row);
            if (n == -2)
                return nullptr; // the connection broke; the caller finds it bad
        }
    }
}

// The role a logon name stands for. As in Oracle a user name is typed in any case (scott and
// SCOTT are one user) unless it is quoted, when it is the dictionary's name of the role
// ("loud" is the role LOUD). A name in mixed case that is not quoted is taken as the role of
// that spelling, since no other reading could find it.
QString logonRole(const QString &user)
{
    if (user.size() >= 2 && user.startsWith(u'"') && user.endsWith(u'"'))
        return pgNameForOracle(
            user.mid(1, user.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\"")));
    const QString folded = pgFoldedName(user);
    return oracleNameForPg(folded) == user || folded == user ? folded : user;
}

} // namespace

namespace {

// libpq's cancel request: a connection of its own to the server that names the backend, so it
// needs nothing of the busy connection and may be sent from any thread, even after the
// connection has gone (the server then finds no such backend).
class PgCanceller : public DbCanceller
{
public:
    explicit PgCanceller(PGconn *conn) : m_cancel(PQgetCancel(conn)) {}
    ~PgCanceller() override
    {
        if (m_cancel)
            PQfreeCancel(m_cancel);
    }
    bool cancel() override
    {
        char error[256];
        // One request at a time per backend: two threads that cancel at once wait in turn.
        std::lock_guard lock(m_mutex);
        return m_cancel && PQcancel(m_cancel, error, int(sizeof error)) == 1;
    }

private:
    PGcancel *m_cancel;
    std::mutex m_mutex;
};

} // namespace

void PgConnection::logon(const QString &user, const QString &password, const QString &database)
{
    logoff();
    m_link->lostText.clear();
    QByteArray u = logonRole(user).toUtf8(), p = password.toUtf8(), d = database.toUtf8();
    std::vector<const char *> keys, values;
    auto add = [&](const char *k, const char *v) {
        keys.push_back(k);
        values.push_back(v);
    };
    const bool uri = database.startsWith(QLatin1String("postgresql://")) ||
                     database.startsWith(QLatin1String("postgres://"));
    if (uri)
        add("dbname", d.constData());
    else if (!database.isEmpty())
        add("service", d.constData());
    if (!u.isEmpty())
        add("user", u.constData());
    if (!p.isEmpty())
        add("password", p.constData());
    // A dead server or network must end in an error, not a hang.
    add("connect_timeout", "10");
    add("keepalives", "1");
    add("keepalives_idle", "30");
    add("keepalives_interval", "10");
    add("keepalives_count", "3");
    add("application_name", "Torvane");
    add("client_encoding", "UTF8");
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *c = PQconnectdbParams(keys.data(), values.data(), uri ? 1 : 0);
    if (PQstatus(c) != CONNECTION_OK) {
        QString text = QString::fromUtf8(PQerrorMessage(c)).trimmed();
        PQfinish(c);
        throw EOracleError(text.isEmpty() ? QStringLiteral("Could not connect") : text, "08001");
    }
    PQsetNoticeReceiver(c, noticeReceiver, m_link.get());
    m_link->conn = c;
    m_canceller = std::make_shared<PgCanceller>(c);
    // ISO dates parse the same whatever the server's settings; the dictionary layer's schemas
    // come first so that Oracle's names resolve as on Oracle, pg_catalog last so that its
    // functions do not hide orafce's Oracle-compatible ones. No JIT: compiling a big table's
    // plan costs tens of milliseconds before the first row, which a grid waits for.
    simple("SET DateStyle = ISO, YMD; SET extra_float_digits = 1; SET jit = off; "
           "SELECT set_config('search_path', concat_ws(', ', "
           "CASE WHEN to_regnamespace('oracle') IS NOT NULL THEN 'oracle' END, "
           "CASE WHEN to_regnamespace('sys') IS NOT NULL THEN 'sys' END, "
           "'\"$user\", public, pg_catalog'), false)");
    // Oracle's || skips NULL: the layer's operators do so for text, orafce's VARCHAR2 || when
    // told to. Unqualified CREATEs go to the user's own schema, or to public for a user who has
    // none (PostgreSQL's "$user", public), never to orafce's schema at the head of the path.
    PgResult schema =
        simple("SET orafce.varchar2_null_safe_concat = on; "
               "SELECT coalesce((SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname = "
               "current_user),"
               " (SELECT nspname FROM pg_catalog.pg_namespace WHERE nspname = 'public'))");
    m_schema = schema && PQntuples(schema.get()) > 0
                   ? QString::fromUtf8(PQgetvalue(schema.get(), 0, 0))
                   : QString();
}

void PgConnection::logoff()
{
    PGconn *c = m_link->conn;
    if (!c)
        return;
    try {
        settlePending();
    } catch (const EOracleError &) {
        // A broken prefetch does not keep us from logging off.
    }
    c = m_link->conn;
    if (!c)
        return;
    // A normal log off commits, as Oracle's does.
    if (PQstatus(c) == CONNECTION_OK && PQtransactionStatus(c) == PQTRANS_INTRANS)
        PQclear(PQexec(c, "COMMIT"));
    m_link->conn = nullptr;
    m_canceller.reset();
    PQfinish(c);
    transactionEnded();
    m_prepared.clear();
}

void PgConnection::settlePending()
{
    if (PgCursor *c = std::exchange(m_pending, nullptr))
        c->receivePrefetch();
    if (const size_t n = std::exchange(m_unreadResults, 0); n > 0 && m_link->conn) {
        // The commit of a read transaction: nothing was changed in it, so its failure loses
        // nothing; only a lost connection is news, and it raises.
        readResults(n);
        if (PQtransactionStatus(m_link->conn) == PQTRANS_INERROR)
            simple("ROLLBACK");
    }
}

void PgConnection::commit()
{
    if (inTransaction())
        simple("COMMIT");
    transactionEnded();
}

void PgConnection::rollback()
{
    if (inTransaction())
        simple(m_changes || PQtransactionStatus(m_link->conn) == PQTRANS_INERROR ? "ROLLBACK"
                                                                                 : "COMMIT");
    transactionEnded();
}

std::vector<PgCommand> PgConnection::beginChanges()
{
    std::vector<PgCommand> out;
    if (!inTransaction())
        out.push_back({"BEGIN", {}, {}});
    // A read transaction becomes the user's: its cursors wait for the user's commit.
    m_changes = true;
    m_readHolders.clear();
    return out;
}

void PgConnection::holdReadTransaction(PgCursor *cursor)
{
    if (!m_changes && !cursor->exhausted())
        m_readHolders.push_back(cursor);
    else if (!m_changes && m_readHolders.empty())
        releaseReadTransaction(cursor);
}

void PgConnection::releaseReadTransaction(PgCursor *cursor)
{
    settlePending();
    m_readHolders.erase(std::remove(m_readHolders.begin(), m_readHolders.end(), cursor),
                        m_readHolders.end());
    if (m_changes || !m_readHolders.empty() || !m_link->conn || m_unreadResults > 0 ||
        PQtransactionStatus(m_link->conn) != PQTRANS_INTRANS)
        return;
    // Sent now and read before the next command: the caller goes on with its rows meanwhile.
    // A cursor at its end is closed in the same trip, rather than in one of its own later.
    std::vector<PgCommand> cmds;
    if (cursor && cursor->exhausted()) {
        if (QByteArray name = cursor->closeOnServer(); !name.isEmpty())
            cmds.push_back({"CLOSE " + name, {}, {}});
    }
    cmds.push_back({"COMMIT", {}, {}});
    sendCommands(cmds);
    m_unreadResults = cmds.size();
}

void PgConnection::transactionEnded()
{
    m_changes = false;
    m_readHolders.clear();
}

int PgConnection::errorPosition(const PGresult *r, const QString &statement, int offset)
{
    const int at = QByteArray(PQresultErrorField(r, PG_DIAG_STATEMENT_POSITION)).toInt();
    if (at <= offset)
        return 0;
    return textIndexOfCharacter(statement, at - offset);
}

PgConnection::InnerPlace PgConnection::innerPlace(const PGresult *r)
{
    InnerPlace p;
    p.query = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_INTERNAL_QUERY));
    p.position = textIndexOfCharacter(
        p.query, QByteArray(PQresultErrorField(r, PG_DIAG_INTERNAL_POSITION)).toInt());
    return p;
}

QByteArray PgConnection::preparedName(const QByteArray &sql, bool *isNew)
{
    constexpr qsizetype kept = 64;
    for (qsizetype i = 0; i < m_prepared.size(); ++i) {
        if (m_prepared[i].first == sql) {
            m_prepared.move(i, m_prepared.size() - 1);
            *isNew = false;
            return m_prepared.last().second;
        }
    }
    *isNew = true;
    const QByteArray name = "torvane_p" + QByteArray::number(++m_preparedSeq);
    // The least recently used goes; its plan is freed with it.
    if (m_prepared.size() >= kept)
        deallocate(m_prepared.takeFirst().second);
    m_prepared.append({sql, name});
    return name;
}

void PgConnection::forgetPrepared(const QByteArray &sql, bool dropOnServer)
{
    for (qsizetype i = 0; i < m_prepared.size(); ++i) {
        if (m_prepared[i].first != sql)
            continue;
        const QByteArray name = m_prepared.takeAt(i).second;
        if (dropOnServer)
            deallocate(name);
        return;
    }
}

void PgConnection::deallocate(const QByteArray &name)
{
    runQuietly({"DEALLOCATE " + name, {}, {}});
}

bool PgConnection::runQuietly(PgCommand cmd)
{
    const bool inTx = inTransaction();
    std::vector<PgCommand> cmds;
    if (inTx)
        cmds.push_back({kSavepoint, {}, {}});
    cmds.push_back(std::move(cmd));
    if (inTx)
        cmds.push_back({kRelease, {}, {}});
    for (const PgResult &r : pipeline(cmds)) {
        if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) {
            if (inTx)
                undoStatement();
            return false;
        }
    }
    return true;
}

void PgConnection::raiseConnection()
{
    QString text = QString::fromUtf8(PQerrorMessage(m_link->conn)).trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The connection to the server was lost");
    if (PQstatus(m_link->conn) == CONNECTION_BAD) {
        PQfinish(m_link->conn);
        m_link->conn = nullptr;
        m_link->lostText = QStringLiteral("Not logged on: ") + text;
        transactionEnded();
        m_unreadResults = 0;
        m_pending = nullptr;
    }
    throw EOracleError(text, "08006");
}

void PgConnection::raise(const PGresult *r, int position)
{
    QString text = resultErrorText(r);
    QString state = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    if (PQstatus(m_link->conn) == CONNECTION_BAD) {
        QString lost = QString::fromUtf8(PQerrorMessage(m_link->conn)).trimmed();
        if (!lost.isEmpty() && !text.contains(lost))
            text += u'\n' + lost;
        PQfinish(m_link->conn);
        m_link->conn = nullptr;
        m_link->lostText = QStringLiteral("Not logged on: ") + text;
        transactionEnded();
    }
    throw EOracleError(text, state, position);
}

PgResult PgConnection::simple(const char *sql)
{
    settlePending();
    checkConnected();
    PgResult last;
    if (!PQsendQuery(m_link->conn, sql))
        raiseConnection();
    PgResult error;
    bool copyOut = false;
    while (PGresult *r = nextResult(m_link->conn, &copyOut)) {
        ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_FATAL_ERROR && !error)
            error.reset(r);
        else
            last.reset(r);
    }
    if (error)
        raise(error.get());
    if (PQstatus(m_link->conn) == CONNECTION_BAD)
        raiseConnection();
    if (copyOut)
        throw EOracleError(QString::fromUtf8(kCopyOutRefusal));
    return last;
}

void PgConnection::sendCommands(const std::vector<PgCommand> &cmds)
{
    settlePending();
    checkConnected();
    PGconn *c = m_link->conn;
    if (!PQenterPipelineMode(c))
        raiseConnection();
    bool sent = true;
    for (const PgCommand &cmd : cmds) {
        std::vector<const char *> values(cmd.params.size());
        std::vector<int> lengths(cmd.params.size());
        for (qsizetype i = 0; i < cmd.params.size(); ++i) {
            values[i] = cmd.nulls[i] ? nullptr : cmd.params[i].constData();
            lengths[i] = int(cmd.params[i].size());
        }
        const Oid *types = cmd.types.empty() ? nullptr : cmd.types.data();
        const int n = int(values.size());
        const bool ok =
            cmd.send == PgCommand::Send::Prepare
                ? PQsendPrepare(c, cmd.statementName.constData(), cmd.sql.constData(), n, types)
            : cmd.send == PgCommand::Send::RunPrepared
                ? PQsendQueryPrepared(c, cmd.statementName.constData(), n, values.data(),
                                      lengths.data(), nullptr, 0)
                : PQsendQueryParams(c, cmd.sql.constData(), n, types, values.data(), lengths.data(),
                                    nullptr, 0);
        if (!ok) {
            sent = false;
            break;
        }
    }
    // Sent at once: what is not waited for (a fetch ahead, a read transaction's commit) must
    // reach the server now, not with the next command.
    if (!sent || !PQpipelineSync(c) || PQflush(c) != 0) {
        PQexitPipelineMode(c);
        raiseConnection();
    }
}

std::vector<PgResult> PgConnection::readResults(size_t count, std::vector<int> *warnings)
{
    checkConnected();
    PGconn *c = m_link->conn;
    std::vector<PgResult> results(count);
    if (warnings)
        warnings->assign(count, 0);
    bool copyOut = false;
    for (size_t i = 0; i < count; ++i) {
        PGresult *r = nextResult(c, &copyOut);
        // A command's warnings reach the notice receiver before its own result.
        if (warnings)
            (*warnings)[i] = std::exchange(m_link->warnings, 0);
        if (!r) {
            // The connection broke while reading.
            if (PQstatus(c) == CONNECTION_BAD)
                raiseConnection();
            continue;
        }
        results[i].reset(r);
        // Each command's results end with a null.
        while (PGresult *extra = nextResult(c, &copyOut))
            PQclear(extra);
    }
    // The sync's own result, then leave pipeline mode. Between results libpq answers one null;
    // two in a row mean no more is coming, and waiting on would spin for ever.
    for (int nulls = 0;;) {
        PGresult *r = nextResult(c, &copyOut);
        if (!r) {
            if (PQstatus(c) == CONNECTION_BAD)
                raiseConnection();
            if (++nulls < 2)
                continue;
            PQexitPipelineMode(c);
            throw EOracleError(QStringLiteral("The server's answer ended before its end; the "
                                              "statement's outcome is not known"));
        }
        nulls = 0;
        ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC)
            break;
    }
    PQexitPipelineMode(c);
    if (copyOut)
        throw EOracleError(QString::fromUtf8(kCopyOutRefusal));
    return results;
}

} // namespace pgdriver

std::unique_ptr<DbConnection> createPgConnection()
{
    return std::make_unique<pgdriver::PgConnection>();
}

QStringList pgServiceNames()
{
    QStringList files;
    if (QByteArray f = qgetenv("PGSERVICEFILE"); !f.isEmpty())
        files << QString::fromLocal8Bit(f);
    else
        files << QDir::homePath() + QStringLiteral("/.pg_service.conf");
    QByteArray sysconf = qgetenv("PGSYSCONFDIR");
    files << (sysconf.isEmpty() ? QStringLiteral("/etc/postgresql-common")
                                : QString::fromLocal8Bit(sysconf)) +
                 QStringLiteral("/pg_service.conf");
    QStringList names;
    static const QRegularExpression section(QStringLiteral("^\\s*\\[([^\\]]+)\\]"));
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        while (!f.atEnd()) {
            auto m = section.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch() && !names.contains(m.captured(1)))
                names << m.captured(1);
        }
    }
    return names;
}
