#include "pgdriver.h"

#include "eoracleerror.h"
#include "pgstatement.h"
#include "pgtranslator.h"
#include "sqltokenizer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <libpq-fe.h>

namespace {

struct PgResultDeleter
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

const char kSavepoint[] = "SAVEPOINT torvane_stmt";
const char kRelease[] = "RELEASE SAVEPOINT torvane_stmt";
// orafce's DBMS_OUTPUT.GET_LINES: the lines as one array, and how many there were. The plain
// form plans in a fraction of the time an unnest would take, which counts once per statement.
const int kGetLinesMax = 10000;
const char kGetLines[] = "SELECT lines, numlines FROM dbms_output.get_lines(10000)";

// The elements of an array in PostgreSQL's text form ({a,"b c",NULL}); NULL as empty text.
QStringList arrayElements(const char *text, int length)
{
    QStringList out;
    if (length < 2 || text[0] != '{')
        return out;
    QByteArray item;
    bool quoted = false, wasQuoted = false, any = false;
    for (int i = 1; i < length; ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '\\' && i + 1 < length)
                item += text[++i];
            else if (c == '"')
                quoted = false;
            else
                item += c;
            continue;
        }
        if (c == '"') {
            quoted = wasQuoted = any = true;
        } else if (c == ',' || c == '}') {
            if (any || c == ',')
                out << ((!wasQuoted && item == "NULL") ? QString() : QString::fromUtf8(item));
            item.clear();
            wasQuoted = any = false;
        } else {
            item += c;
            any = true;
        }
    }
    return out;
}
const char kRollbackTo[] = "ROLLBACK TO SAVEPOINT torvane_stmt; RELEASE SAVEPOINT torvane_stmt";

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

QList<DbColumn> columnsOf(const PGresult *r)
{
    QList<DbColumn> cols;
    const int n = PQnfields(r);
    cols.reserve(n);
    for (int i = 0; i < n; ++i) {
        DbColumn c;
        // Column labels follow the dictionary's rule: PostgreSQL's folded lower-case labels are
        // shown in upper case, as Oracle shows unquoted names.
        QString name = QString::fromUtf8(PQfname(r, i));
        c.name = name == name.toLower() ? name.toUpper() : name;
        c.type = fieldTypeOf(PQftype(r, i), PQfmod(r, i), &c.precision, &c.scale, &c.size);
        cols.append(c);
    }
    return cols;
}

// State shared by a connection and its cursors, so that a cursor outliving its connection's
// log off finds the connection gone instead of touching freed memory.
struct PgLink
{
    PGconn *conn = nullptr;
    QString lostText;
    int warnings = 0;
};

struct PgCommand
{
    QByteArray sql;
    QList<QByteArray> params;
    QList<bool> nulls;
    // Parameter types; empty means "unknown", so that the server infers each from its use.
    std::vector<Oid> types = {};
};

class PgConnection;

class PgCursor : public DbCursor
{
public:
    PgCursor(PgConnection *owner, std::shared_ptr<PgLink> link, QByteArray name,
             QList<DbColumn> cols, PgResult first, bool serverCursor, int firstAsked = 0)
        : m_owner(owner), m_link(std::move(link)), m_name(std::move(name)),
          m_cols(std::move(cols)), m_first(std::move(first)), m_serverCursor(serverCursor),
          m_firstAsked(firstAsked)
    {
    }
    ~PgCursor() override
    {
        try {
            close();
        } catch (...) {
            // Closing is best effort in a destructor; the cursor dies with its transaction anyway.
        }
    }
    const QList<DbColumn> &columns() const override { return m_cols; }
    std::unique_ptr<DbRowBlock> fetch(int maxRows) override;
    void close() override;
    // Reads the answer of the fetch sent ahead, so that the connection is free for another
    // command; the rows wait in the cursor.
    void receivePrefetch();

private:
    std::vector<PgCommand> fetchCommands(int rows, size_t *fetchIndex) const;
    void sendPrefetch(int rows);
    // Takes the rows of a fetch's answer, or raises its error.
    std::unique_ptr<DbRowBlock> takeAnswer(std::vector<PgResult> res, size_t fetchIndex, int asked);

    PgConnection *m_owner;
    std::shared_ptr<PgLink> m_link;
    QByteArray m_name;
    QList<DbColumn> m_cols;
    PgResult m_first;
    bool m_serverCursor;
    int m_firstAsked;
    bool m_open = true;
    bool m_exhausted = false;
    // The fetch sent ahead while the caller works on the previous block: the server produces
    // the next rows while the client converts these.
    bool m_inFlight = false;
    size_t m_inFlightCommands = 0;
    size_t m_inFlightFetch = 0;
    int m_inFlightRows = 0;
    bool m_answered = false;
    std::vector<PgResult> m_answer;
};

class PgConnection : public DbConnection
{
public:
    PgConnection() : m_link(std::make_shared<PgLink>()) {}
    ~PgConnection() override
    {
        try {
            logoff();
        } catch (...) {
        }
    }

    void logon(const QString &user, const QString &password, const QString &database) override;
    void logoff() override;
    bool connected() const override { return m_link->conn != nullptr; }
    DbExecResult execute(const QString &sql, const QList<DbBind> &binds, int firstFetch) override;
    DbBatchOutcome executeBatch(const QStringList &sqls) override;
    // One statement as the translator gave it; ddl makes it run as DDL whatever its first word.
    DbExecResult executeOne(const QString &sql, const QList<DbBind> &binds, int firstFetch,
                            bool ddl);
    void commit() override
    {
        if (inTransaction())
            simple("COMMIT");
    }
    void rollback() override
    {
        if (inTransaction())
            simple("ROLLBACK");
    }
    QStringList databaseAliases() const override { return pgServiceNames(); }

    // orafce keeps DBMS_OUTPUT's buffer in the session, as Oracle does.
    void dbmsOutputEnable(int bufferSize) override
    {
        execute(QStringLiteral("select dbms_output.enable(:n)"), {{QStringLiteral("N"), bufferSize}},
                1);
    }
    void dbmsOutputDisable() override
    {
        execute(QStringLiteral("select dbms_output.disable()"), {}, 1);
    }
    int dbmsOutputGetLine(QString &line) override
    {
        auto row = firstRowOf(*this, QStringLiteral("select line, status from dbms_output.get_line()"));
        line = QString::fromUtf8(row.value(0));
        return row.size() < 2 ? 1 : row[1].toInt();
    }
    bool setCollectServerOutput(bool on) override
    {
        m_collectOutput = false;
        if (!on)
            return true;
        // Only where orafce's DBMS_OUTPUT is there.
        auto row = firstRowOf(*this, QStringLiteral(
            "select to_regprocedure('dbms_output.get_lines(integer)') is not null"));
        m_collectOutput = row.value(0) == "t";
        return m_collectOutput;
    }
    QStringList takeServerOutput() override { return std::exchange(m_output, {}); }
    // Reads what DBMS_OUTPUT holds now, in a round trip of its own.
    void collectOutput();

    // V$SESSION shows the application name as the client information.
    void setClientInfo(const QString &info) override
    {
        execute(QStringLiteral("select set_config('application_name', :info, false)"),
                {{QStringLiteral("INFO"), info}}, 1);
    }

    // Runs commands in one round trip; returns each command's result (null when the pipeline
    // skipped it after an earlier error). Raises when the connection is lost.
    // Every command is parsed on its own (extended protocol): a statement the server cannot
    // parse fails alone, after the savepoint before it, and the transaction survives. (A
    // simple query of several commands is parsed as a whole first, and its syntax error would
    // abort the transaction before any savepoint.) warnings, when given, receives the number
    // of server warnings each command raised.
    std::vector<PgResult> pipeline(const std::vector<PgCommand> &cmds,
                                   std::vector<int> *warnings = nullptr)
    {
        sendCommands(cmds);
        return readResults(cmds.size(), warnings);
    }
    // The Oracle statement as PostgreSQL statements.
    QList<PgTranslated> translate(const QString &oracleSql);
    // The text of a statement that may share a round trip with others: one plain statement
    // inside the transaction, without binds. Empty for any other.
    QByteArray batchableText(const QString &oracleSql);
    // Runs statements that batchableText() gave in one round trip, each in its savepoint; false
    // when one failed (its error is in out).
    bool runBatch(const std::vector<QByteArray> &statements, DbBatchOutcome &out);
    // True when sql holds one statement; a trailing ";" is removed from it.
    static bool isSingleStatement(QString &sql);
    // The two halves of pipeline(), for a fetch sent ahead.
    void sendCommands(const std::vector<PgCommand> &cmds);
    std::vector<PgResult> readResults(size_t count, std::vector<int> *warnings = nullptr);
    // The cursor whose fetch is on its way; its answer is read before any other command.
    void setPending(PgCursor *cursor) { m_pending = cursor; }
    void settlePending()
    {
        if (PgCursor *c = std::exchange(m_pending, nullptr))
            c->receivePrefetch();
    }
    bool isPending(const PgCursor *cursor) const { return m_pending == cursor; }
    // Runs one command outside a savepoint; raises its error.
    PgResult simple(const char *sql);
    [[noreturn]] void raise(const PGresult *r);
    [[noreturn]] void raiseConnection();
    void checkConnected() const
    {
        if (!m_link->conn)
            throw EOracleError(m_link->lostText.isEmpty() ? QStringLiteral("Not logged on")
                                                          : m_link->lostText);
    }
    // A statement failed inside its savepoint: undo it, keep the transaction.
    void undoStatement();
    // undoStatement() after a statement's own error, with the DBMS_OUTPUT lines printed before
    // it; a failure of either gives way to the statement's error, the one to report.
    void undoFailedStatement();
    bool inTransaction() const
    {
        return m_link->conn && PQtransactionStatus(m_link->conn) != PQTRANS_IDLE;
    }

    // Rows are written back by their ctid, which an update changes: the writes read the new one
    // back with RETURNING.
    QList<DbTableColumn> tableColumns(const DbTableName &table) override;
    QString rowIdColumn(const QString &qualifier) override
    {
        return qualifier + QLatin1String(".ctid");
    }
    QString quoteName(const QString &name) override
    {
        return u'"' + pgNameFromOracle(name).replace(u'"', QLatin1String("\"\"")) + u'"';
    }
    QString likeCondition(const QString &column, const QString &bind) override
    {
        return QStringLiteral("cast(%1 as text) like :%2").arg(column, bind);
    }
    DbStoredRow lockRow(const DbTableName &table, const QString &rowId,
                        const QStringList &columns) override;

private:
    // Adds the lines of a GET_LINES answer; true when more may be waiting.
    bool appendOutput(const PGresult *r);

    std::shared_ptr<PgLink> m_link;
    int m_cursorSeq = 0;
    bool m_collectOutput = false;
    QStringList m_output;
    PgCursor *m_pending = nullptr;
};

void noticeReceiver(void *arg, const PGresult *r)
{
    auto *link = static_cast<PgLink *>(arg);
    const char *sev = PQresultErrorField(r, PG_DIAG_SEVERITY_NONLOCALIZED);
    if (sev && qstrcmp(sev, "WARNING") == 0)
        ++link->warnings;
}

void PgConnection::logon(const QString &user, const QString &password, const QString &database)
{
    logoff();
    m_link->lostText.clear();
    QByteArray u = pgNameFromOracle(user).toUtf8(), p = password.toUtf8(), d = database.toUtf8();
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
    // ISO dates parse the same whatever the server's settings; the dictionary layer's schemas
    // come first so that Oracle's names resolve as on Oracle, pg_catalog last so that its
    // functions do not hide orafce's Oracle-compatible ones. No JIT: compiling a big table's
    // plan costs tens of milliseconds before the first row, which a grid waits for.
    simple("SET DateStyle = ISO, YMD; SET extra_float_digits = 1; SET jit = off; "
           "SELECT set_config('search_path', concat_ws(', ', "
           "CASE WHEN to_regnamespace('oracle') IS NOT NULL THEN 'oracle' END, "
           "CASE WHEN to_regnamespace('sys') IS NOT NULL THEN 'sys' END, "
           "'\"$user\", public, pg_catalog'), false)");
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
    PQfinish(c);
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
    }
    throw EOracleError(text, "08006");
}

void PgConnection::raise(const PGresult *r)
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
    }
    throw EOracleError(text, state);
}

PgResult PgConnection::simple(const char *sql)
{
    settlePending();
    checkConnected();
    PgResult last;
    if (!PQsendQuery(m_link->conn, sql))
        raiseConnection();
    PgResult error;
    while (PGresult *r = PQgetResult(m_link->conn)) {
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
        if (!PQsendQueryParams(c, cmd.sql.constData(), int(values.size()),
                               cmd.types.empty() ? nullptr : cmd.types.data(), values.data(),
                               lengths.data(), nullptr, 0)) {
            sent = false;
            break;
        }
    }
    if (!sent || !PQpipelineSync(c)) {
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
    for (size_t i = 0; i < count; ++i) {
        PGresult *r = PQgetResult(c);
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
        while (PGresult *extra = PQgetResult(c))
            PQclear(extra);
    }
    // The sync's own result, then leave pipeline mode.
    for (;;) {
        PGresult *r = PQgetResult(c);
        if (!r) {
            if (PQstatus(c) == CONNECTION_BAD)
                raiseConnection();
            continue;
        }
        ExecStatusType st = PQresultStatus(r);
        PQclear(r);
        if (st == PGRES_PIPELINE_SYNC)
            break;
    }
    PQexitPipelineMode(c);
    return results;
}

bool PgConnection::appendOutput(const PGresult *r)
{
    if (!r || PQresultStatus(r) != PGRES_TUPLES_OK || PQntuples(r) == 0)
        return false;
    const int n = QByteArray(PQgetvalue(r, 0, 1)).toInt();
    if (n > 0)
        m_output << arrayElements(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0)).mid(0, n);
    // A full batch means more lines may wait.
    return n >= kGetLinesMax;
}

void PgConnection::collectOutput()
{
    if (!m_collectOutput || !m_link->conn || PQstatus(m_link->conn) != CONNECTION_OK)
        return;
    std::vector<PgCommand> cmds;
    const bool inTx = inTransaction();
    if (inTx)
        cmds.push_back({kSavepoint, {}, {}});
    cmds.push_back({kGetLines, {}, {}});
    if (inTx)
        cmds.push_back({kRelease, {}, {}});
    auto res = pipeline(cmds);
    PGresult *r = res[inTx ? 1 : 0].get();
    if (r && PQresultStatus(r) == PGRES_FATAL_ERROR) {
        m_collectOutput = false;
        if (inTx)
            undoStatement();
        return;
    }
    if (appendOutput(r))
        collectOutput();
}

void PgConnection::undoFailedStatement()
{
    try {
        undoStatement();
        // Lines printed before the failure survive its undoing, as on Oracle.
        collectOutput();
    } catch (const EOracleError &) {
    }
}

bool PgConnection::isSingleStatement(QString &sql)
{
    // A trailing ";" is dropped; text after a ";" means several statements, which the server
    // refuses in one command, as Oracle would.
    const QList<SqlToken> tokens = tokenizeSql(sql);
    int lastSemicolon = -1;
    for (int i = 0; i < tokens.size(); ++i) {
        const SqlToken &t = tokens[i];
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        if (lastSemicolon >= 0)
            return false;
        if (t.kind == SqlToken::Operator && sql[t.start] == u';')
            lastSemicolon = t.start;
    }
    if (lastSemicolon >= 0)
        sql.truncate(lastSemicolon);
    return true;
}

void PgConnection::undoStatement()
{
    if (m_link->conn && PQtransactionStatus(m_link->conn) == PQTRANS_INERROR)
        simple(kRollbackTo);
}

QList<PgTranslated> PgConnection::translate(const QString &oracleSql)
{
    // Oracle's statement forms become PostgreSQL's; a form may take several statements, and the
    // last one's result is the statement's. A password is sent only as its SCRAM verifier.
    PgTranslationContext ctx;
    ctx.pgUser = QString::fromUtf8(PQuser(m_link->conn));
    ctx.encryptPassword = [this](const QString &password) {
        checkConnected();
        char *v = PQencryptPasswordConn(m_link->conn, password.toUtf8().constData(),
                                        PQuser(m_link->conn), "scram-sha-256");
        if (!v)
            throw EOracleError(QString::fromUtf8(PQerrorMessage(m_link->conn)).trimmed());
        QString out = QString::fromUtf8(v);
        PQfreemem(v);
        return out;
    };
    return translateOracleStatement(oracleSql, ctx);
}

DbExecResult PgConnection::execute(const QString &oracleSql, const QList<DbBind> &binds,
                                   int firstFetch)
{
    checkConnected();
    const QList<PgTranslated> parts = translate(oracleSql);
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        executeOne(parts[i].sql, binds, firstFetch, parts[i].ddl);
    return executeOne(parts.last().sql, binds, firstFetch, parts.last().ddl);
}

DbBatchOutcome PgConnection::executeBatch(const QStringList &sqls)
{
    // Statements that may share a round trip gather until one that may not, or until a batch
    // is big enough that waiting for more gains nothing.
    constexpr size_t maxStatements = 200;
    constexpr qsizetype maxBytes = 256 * 1024;
    DbBatchOutcome out;
    std::vector<QByteArray> batch;
    qsizetype bytes = 0;
    const auto flush = [&] {
        const bool ok = batch.empty() || runBatch(batch, out);
        batch.clear();
        bytes = 0;
        return ok;
    };
    for (const QString &sql : sqls) {
        QByteArray text;
        try {
            text = batchableText(sql);
        } catch (...) {
            // It fails again, with its own message, when run on its own.
        }
        if (!text.isEmpty()) {
            bytes += text.size();
            batch.push_back(std::move(text));
            if (batch.size() < maxStatements && bytes < maxBytes)
                continue;
            if (!flush())
                return out;
            continue;
        }
        if (!flush() || !runInBatch(sql, out))
            return out;
    }
    flush();
    return out;
}

QByteArray PgConnection::batchableText(const QString &oracleSql)
{
    checkConnected();
    const QList<PgTranslated> parts = translate(oracleSql);
    if (parts.size() != 1 || parts.first().ddl)
        return {};
    PgStatement st = preparePgStatement(parts.first().sql, {});
    if (st.kind != PgStatementKind::Dml || !st.params.isEmpty() || !isSingleStatement(st.sql))
        return {};
    return st.sql.toUtf8();
}

bool PgConnection::runBatch(const std::vector<QByteArray> &statements, DbBatchOutcome &out)
{
    checkConnected();
    std::vector<PgCommand> cmds;
    if (PQtransactionStatus(m_link->conn) == PQTRANS_IDLE)
        cmds.push_back({"BEGIN", {}, {}});
    const size_t first = cmds.size();
    const size_t per = m_collectOutput ? 4 : 3;
    for (const QByteArray &sql : statements) {
        cmds.push_back({kSavepoint, {}, {}});
        cmds.push_back({sql, {}, {}});
        if (m_collectOutput)
            cmds.push_back({kGetLines, {}, {}});
        cmds.push_back({kRelease, {}, {}});
    }
    m_link->warnings = 0;
    std::vector<int> warnings;
    std::vector<PgResult> res = pipeline(cmds, &warnings);
    // The server ran the commands in order up to the first error and skipped the rest.
    const auto ok = [&](size_t i) {
        return res[i] && PQresultStatus(res[i].get()) != PGRES_FATAL_ERROR &&
               PQresultStatus(res[i].get()) != PGRES_PIPELINE_ABORTED;
    };
    for (size_t i = 0; i < first; ++i) {
        if (!ok(i)) {
            try {
                if (!res[i] || PQstatus(m_link->conn) == CONNECTION_BAD)
                    raiseConnection();
                raise(res[i].get());
            } catch (...) {
                out.error = std::current_exception();
            }
            return false;
        }
    }
    for (size_t k = 0; k < statements.size(); ++k) {
        const size_t base = first + k * per;
        size_t bad = base;
        while (bad < base + per && ok(bad))
            ++bad;
        if (bad < base + per) {
            PgResult error = std::move(res[bad]);
            try {
                if (!error || PQstatus(m_link->conn) == CONNECTION_BAD)
                    raiseConnection();
                undoFailedStatement();
                raise(error.get());
            } catch (...) {
                out.error = std::current_exception();
            }
            return false;
        }
        DbBatchResult r;
        r.rowsProcessed = QByteArray(PQcmdTuples(res[base + 1].get())).toLongLong();
        for (size_t i = base; i < base + per; ++i)
            r.warningFlags += warnings[i];
        // A statement that filled a whole get_lines leaves the rest to the next one's, which
        // keeps the lines in order.
        if (m_collectOutput && appendOutput(res[base + 2].get()) && k + 1 == statements.size())
            collectOutput();
        r.serverOutput = takeServerOutput();
        out.results.push_back(std::move(r));
    }
    return true;
}

DbExecResult PgConnection::executeOne(const QString &oracleSql, const QList<DbBind> &binds,
                                      int firstFetch, bool ddl)
{
    checkConnected();
    PgStatement st = preparePgStatement(oracleSql, binds);
    if (ddl)
        st.kind = PgStatementKind::Ddl;
    m_link->warnings = 0;
    DbExecResult out;

    if (st.kind == PgStatementKind::Commit) {
        commit();
        return out;
    }
    if (st.kind == PgStatementKind::Rollback) {
        rollback();
        return out;
    }

    isSingleStatement(st.sql);
    PgCommand cmd{st.sql.toUtf8(), {}, {}};
    for (const auto &p : st.params) {
        cmd.params.append(p.isNull() ? QByteArray() : p.toUtf8());
        cmd.nulls.append(p.isNull());
    }

    if (st.kind == PgStatementKind::Ddl || st.kind == PgStatementKind::Unwrapped) {
        if (st.kind == PgStatementKind::Ddl && PQtransactionStatus(m_link->conn) == PQTRANS_INTRANS)
            simple("COMMIT");
        auto res = pipeline({cmd});
        PGresult *r = res[0].get();
        if (!r)
            raiseConnection();
        ExecStatusType s = PQresultStatus(r);
        collectOutput();
        if (s == PGRES_FATAL_ERROR)
            raise(r);
        out.rowsProcessed = QByteArray(PQcmdTuples(r)).toLongLong();
        if (s == PGRES_TUPLES_OK)
            out.cursor = std::make_unique<PgCursor>(this, m_link, QByteArray(), columnsOf(r),
                                                    std::move(res[0]), false);
        out.warningFlags = m_link->warnings;
        return out;
    }

    QByteArray cursorName;
    if (st.kind == PgStatementKind::Query)
        cursorName = "torvane_c" + QByteArray::number(++m_cursorSeq);
    std::vector<PgCommand> cmds;
    std::vector<PgResult> res;
    size_t stmtIndex = 0;
    for (int attempt = 0;; ++attempt) {
        cmds.clear();
        if (PQtransactionStatus(m_link->conn) == PQTRANS_IDLE)
            cmds.push_back({"BEGIN", {}, {}});
        cmds.push_back({kSavepoint, {}, {}});
        stmtIndex = cmds.size();
        PgCommand stmt = cmd;
        if (attempt > 0)
            stmt.types.assign(stmt.params.size(), 25);
        if (st.kind == PgStatementKind::Query) {
            stmt.sql = "DECLARE " + cursorName + " NO SCROLL CURSOR WITH HOLD FOR " + stmt.sql;
            cmds.push_back(std::move(stmt));
            cmds.push_back({"FETCH " + QByteArray::number(qMax(1, firstFetch)) + " FROM " +
                                cursorName,
                            {}, {}});
        } else {
            cmds.push_back(std::move(stmt));
        }
        // The server's output rides along in the same round trip, inside the statement's
        // savepoint: GET_LINES was found at the start, so it does not fail on its own.
        const size_t outputIndex = cmds.size();
        if (m_collectOutput)
            cmds.push_back({kGetLines, {}, {}});
        cmds.push_back({kRelease, {}, {}});

        res = pipeline(cmds);
        auto failed = std::find_if(res.begin(), res.end(), [](const PgResult &r) {
            return r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR;
        });
        if (failed == res.end()) {
            if (m_collectOutput && appendOutput(res[outputIndex].get()))
                collectOutput();
            break;
        }
        PgResult error = std::move(*failed);
        if (PQstatus(m_link->conn) == CONNECTION_BAD)
            raise(error.get());
        undoFailedStatement();
        // A bind whose type nothing in the statement tells (":x is null", "select :x") is taken
        // as text, as Oracle takes an untyped bind: one more try.
        if (attempt == 0 && !cmd.params.isEmpty() &&
            qstrcmp(PQresultErrorField(error.get(), PG_DIAG_SQLSTATE), "42P18") == 0)
            continue;
        raise(error.get());
    }
    PGresult *r = res[stmtIndex].get();
    if (!r)
        raiseConnection();
    out.warningFlags = m_link->warnings;
    if (st.kind == PgStatementKind::Query) {
        PgResult first = std::move(res[stmtIndex + 1]);
        auto cols = columnsOf(first.get());
        out.cursor = std::make_unique<PgCursor>(this, m_link, cursorName, cols, std::move(first),
                                                true, qMax(1, firstFetch));
        return out;
    }
    out.rowsProcessed = QByteArray(PQcmdTuples(r)).toLongLong();
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        out.cursor = std::make_unique<PgCursor>(this, m_link, QByteArray(), columnsOf(r),
                                                std::move(res[stmtIndex]), false);
    return out;
}

std::vector<PgCommand> PgCursor::fetchCommands(int rows, size_t *fetchIndex) const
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
                } catch (const EOracleError &) {
                }
            }
            m_owner->raise(failed.get());
        }
    }
    if (!res[fetchIndex])
        m_owner->raiseConnection();
    auto b = std::make_unique<PgRowBlock>(std::move(res[fetchIndex]));
    if (b->rowCount() < asked)
        m_exhausted = true;
    return b;
}

std::unique_ptr<DbRowBlock> PgCursor::fetch(int maxRows)
{
    std::unique_ptr<DbRowBlock> block;
    if (m_first) {
        block = std::make_unique<PgRowBlock>(std::move(m_first));
        // A first block smaller than asked for means the cursor is at its end.
        if (!m_serverCursor || block->rowCount() < m_firstAsked)
            m_exhausted = true;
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
    if (!m_serverCursor || !m_link->conn || PQstatus(m_link->conn) != CONNECTION_OK)
        return;
    // The cursor may already be gone (a rollback ends the cursors of its transaction); closing
    // it inside a savepoint keeps that from spoiling the transaction.
    std::vector<PgCommand> cmds;
    const bool idle = PQtransactionStatus(m_link->conn) == PQTRANS_IDLE;
    if (idle) {
        cmds.push_back({"CLOSE " + m_name, {}, {}});
    } else {
        cmds.push_back({kSavepoint, {}, {}});
        cmds.push_back({"CLOSE " + m_name, {}, {}});
        cmds.push_back({kRelease, {}, {}});
    }
    auto res = m_owner->pipeline(cmds);
    for (auto &r : res) {
        if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) {
            if (!idle)
                m_owner->undoStatement();
            break;
        }
    }
}

QList<DbTableColumn> PgConnection::tableColumns(const DbTableName &table)
{
    const QString name = table.schema.isEmpty()
                             ? quoteName(table.name)
                             : quoteName(table.schema) + u'.' + quoteName(table.name);
    // Only a plain table's ctid names one row: a partitioned table or a table with children
    // shows rows of several tables, whose ctids repeat. A column with a default or an identity
    // may be left out of an insert.
    DbExecResult r = execute(
        QStringLiteral("select a.attname, a.attnotnull and not a.atthasdef and a.attidentity = '' "
                       "and a.attgenerated = '' "
                       "from pg_catalog.pg_attribute a join pg_catalog.pg_class c "
                       "on c.oid = a.attrelid "
                       "where c.oid = pg_catalog.to_regclass(:T) and c.relkind = 'r' "
                       "and not exists (select 1 from pg_catalog.pg_inherits i "
                       "where i.inhparent = c.oid) "
                       "and a.attnum > 0 and not a.attisdropped order by a.attnum"),
        {{QStringLiteral("T"), name}}, 1600);
    QList<DbTableColumn> out;
    if (!r.cursor)
        return out;
    for (;;) {
        auto block = r.cursor->fetch(1600);
        if (block->rowCount() == 0)
            break;
        for (int i = 0; i < block->rowCount(); ++i) {
            const QString n = QString::fromUtf8(block->value(i, 0));
            out.append({n == n.toLower() ? n.toUpper() : n, block->value(i, 1) == "t"});
        }
    }
    r.cursor->close();
    return out;
}

DbStoredRow PgConnection::lockRow(const DbTableName &table, const QString &rowId,
                                  const QStringList &columns)
{
    checkConnected();
    const QString t = table.schema.isEmpty()
                          ? quoteName(table.name)
                          : quoteName(table.schema) + u'.' + quoteName(table.name);
    QString sql = QStringLiteral("select ") + rowIdColumn(t);
    for (const QString &c : columns)
        sql += QStringLiteral(", ") + quoteName(c);
    sql += QStringLiteral(" from ") + t + QStringLiteral(" where ") + rowIdColumn(t) +
           QStringLiteral(" = :ROW_ID for update nowait");
    // Not through a cursor: a held cursor cannot lock rows. Inside the transaction, with a
    // savepoint, as every statement.
    PgStatement st = preparePgStatement(sql, {{QStringLiteral("ROW_ID"), rowId}});
    PgCommand cmd{st.sql.toUtf8(), {}, {}};
    for (const QString &p : st.params) {
        cmd.params.append(p.toUtf8());
        cmd.nulls.append(false);
    }
    std::vector<PgCommand> cmds;
    if (PQtransactionStatus(m_link->conn) == PQTRANS_IDLE)
        cmds.push_back({"BEGIN", {}, {}});
    cmds.push_back({kSavepoint, {}, {}});
    const size_t index = cmds.size();
    cmds.push_back(std::move(cmd));
    cmds.push_back({kRelease, {}, {}});
    auto res = pipeline(cmds);
    for (auto &r : res) {
        if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) {
            PgResult error = std::move(r);
            if (PQstatus(m_link->conn) != CONNECTION_BAD) {
                try {
                    undoStatement();
                } catch (const EOracleError &) {
                    // The lock's own error is the one to report.
                }
            }
            raise(error.get());
        }
    }
    const PGresult *r = res[index].get();
    if (!r)
        raiseConnection();
    DbStoredRow out;
    if (PQntuples(r) > 0) {
        out.found = true;
        out.rowId = QString::fromUtf8(PQgetvalue(r, 0, 0));
        for (int c = 1; c < PQnfields(r); ++c)
            out.values << (PQgetisnull(r, 0, c)
                               ? QByteArray()
                               : QByteArray(PQgetvalue(r, 0, c), PQgetlength(r, 0, c)));
    }
    return out;
}

} // namespace

std::unique_ptr<DbConnection> createPgConnection()
{
    return std::make_unique<PgConnection>();
}

QString pgNameFromOracle(const QString &name)
{
    return name == name.toUpper() ? name.toLower() : name;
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
