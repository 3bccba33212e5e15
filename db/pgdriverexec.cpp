// Running statements: each Oracle statement translated, wrapped in its savepoint and sent with
// its first fetch and the server's DBMS_OUTPUT lines in one round trip; a script's plain
// statements gathered into pipelined batches.
#include "pgdriver_p.h"

#include "pgstatement.h"
#include "sqltokenizer.h"
#include "textposition.h"

#include <QScopeGuard>
#include <optional>
#include <utility>

namespace pgdriver {
namespace {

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

// COPY ... FROM STDIN or TO STDOUT: a copy to or from the client. Once the server is in such a
// copy, the commands pipelined after it would reach it as copy data and break the connection,
// so it is refused before it is sent.
bool isClientCopy(const QString &sql)
{
    const QList<SqlToken> tokens = tokenizeSql(sql);
    if (leadingWords(sql, tokens, 1) != QStringList{QStringLiteral("COPY")})
        return false;
    for (const SqlToken &t : tokens) {
        if (t.kind != SqlToken::Word)
            continue;
        const QStringView word = QStringView(sql).mid(t.start, t.length);
        if (word.compare(u"STDIN", Qt::CaseInsensitive) == 0 ||
            word.compare(u"STDOUT", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The stored code a statement makes: CREATE [OR REPLACE] [CONSTRAINT] FUNCTION, PROCEDURE or
// TRIGGER [schema.]name, its names as PostgreSQL's; createAt is where CREATE stands.
struct MadeCode
{
    QString kind, schema, name;
    int createAt = 0;
};

std::optional<MadeCode> madeCode(const QString &sql)
{
    QList<SqlToken> sig;
    for (const SqlToken &t : tokenizeSql(sql))
        if (t.kind != SqlToken::Space && t.kind != SqlToken::Comment)
            sig.append(t);
    const auto up = [&](qsizetype i) {
        return i < sig.size() && sig[i].kind == SqlToken::Word
                   ? sql.mid(sig[i].start, sig[i].length).toUpper()
                   : QString();
    };
    qsizetype i = 0;
    if (up(i++) != QLatin1String("CREATE"))
        return std::nullopt;
    if (up(i) == QLatin1String("OR") && up(i + 1) == QLatin1String("REPLACE"))
        i += 2;
    if (up(i) == QLatin1String("CONSTRAINT"))
        ++i;
    MadeCode made;
    made.kind = up(i++);
    if (made.kind != QLatin1String("FUNCTION") && made.kind != QLatin1String("PROCEDURE") &&
        made.kind != QLatin1String("TRIGGER"))
        return std::nullopt;
    QStringList names;
    for (; i < sig.size(); i += 2) {
        const SqlToken &t = sig[i];
        const QString text = sql.mid(t.start, t.length);
        if (t.kind == SqlToken::QuotedIdentifier)
            names << pgNameForOracle(text.mid(1, text.size() - 2).replace(QLatin1String("\"\""),
                                                                           QLatin1String("\"")));
        else if (t.kind == SqlToken::Word)
            names << pgFoldedName(text);
        else
            break;
        if (i + 1 >= sig.size() || sql.mid(sig[i + 1].start, sig[i + 1].length) != u'.')
            break;
    }
    if (names.isEmpty())
        return std::nullopt;
    made.name = names.last();
    if (names.size() > 1)
        made.schema = names[names.size() - 2];
    made.createAt = sig.first().start;
    return made;
}

} // namespace

void PgConnection::recordCompileError(const QString &oracleSql, const EOracleError &error)
{
    const std::optional<MadeCode> made = madeCode(oracleSql);
    if (!made || error.position() <= 0 || !m_link->conn)
        return;
    // Line and column counted from the line of CREATE, as Oracle counts in the source.
    const int at = error.position() - 1;
    const int createLineStart = int(oracleSql.lastIndexOf(u'\n', made->createAt)) + 1;
    const int line = int(oracleSql.mid(createLineStart, at - createLineStart).count(u'\n')) + 1;
    const int column = at - (at > 0 ? int(oracleSql.lastIndexOf(u'\n', at - 1)) : -1);
    QString message = error.message().section(u'\n', 0, 0);
    if (const qsizetype colon = message.indexOf(QLatin1String(":  ")); colon >= 0)
        message = message.mid(colon + 3);
    try {
        PgCommand record{"SELECT sys.torvane_record_compile_error($1, $2, $3, $4, $5, $6)", {}, {}};
        const QString schema = made->schema.isEmpty() ? m_schema : made->schema;
        for (const QString &v : {schema, made->name, made->kind, QString::number(line),
                                 QString::number(column), message}) {
            record.params.append(v.toUtf8());
            record.nulls.append(v.isEmpty());
        }
        // Without the layer there is no USER_ERRORS to fill, and nothing to say.
        runQuietly(std::move(record));
    } catch (const EOracleError &) {
        // The statement's own error is the one to report.
    }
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
    ctx.pgSchema = m_schema;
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
    for (const PgTranslated &part : parts) {
        if (isClientCopy(part.sql))
            throw EOracleError(QStringLiteral(
                "COPY FROM STDIN and COPY TO STDOUT exchange their rows with the client, which "
                "Torvane does not do; insert the rows with INSERT statements or select them with "
                "a query, or COPY from or to a file on the server"));
    }
    for (const PgTranslated &part : parts) {
        try {
            DbExecResult r = executeOne(part.sql, binds, firstFetch, part.ddl);
            if (&part == &parts.last())
                return r;
        } catch (const EOracleError &e) {
            // The place the server named, in the statement as the caller wrote it. A statement
            // the translation runs inside another (a DDL in a DO block, as a quoted text) has
            // its place in that inner text.
            int at = e.position() > 0 ? originalPosition(oracleSql, part.sql, e.position()) : 0;
            QString inner = m_innerPlace.query;
            if (at == 0 && m_innerPlace.position > 0 &&
                part.sql.contains(inner.replace(u'\'', QLatin1String("''"))))
                at = originalPosition(oracleSql, m_innerPlace.query, m_innerPlace.position);
            const EOracleError placed(e.message(), e.sqlState(), at);
            // Stored code that the server refused has its errors in USER_ERRORS, as Oracle's
            // compile errors have.
            recordCompileError(oracleSql, placed);
            throw placed;
        }
    }
    return {};
}

DbBatchOutcome PgConnection::executeBatch(const QStringList &sqls)
{
    // Statements that may share a round trip gather until one that may not, or until a batch
    // is big enough that waiting for more gains nothing.
    constexpr size_t maxStatements = 200;
    constexpr qsizetype maxBytes = 256 * 1024;
    DbBatchOutcome out;
    std::vector<QByteArray> batch;
    QStringList written;
    qsizetype bytes = 0;
    const auto flush = [&] {
        const bool ok = batch.empty() || runBatch(batch, written, out);
        batch.clear();
        written.clear();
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
            written << sql;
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

bool PgConnection::runBatch(const std::vector<QByteArray> &statements, const QStringList &written,
                            DbBatchOutcome &out)
{
    checkConnected();
    std::vector<PgCommand> cmds = beginChanges();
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
                // The place of the error in the statement as written.
                const QString sent = QString::fromUtf8(statements[k]);
                raise(error.get(),
                      bad == base + 1 ? originalPosition(written.value(qsizetype(k)), sent,
                                                         errorPosition(error.get(), sent, 0))
                                      : 0);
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
    settlePending();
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
    // The server's place of an error, in the statement as the caller wrote it.
    m_innerPlace = {};
    const auto placeOf = [&](const PGresult *r, int offset) {
        m_innerPlace = innerPlace(r);
        return originalPosition(oracleSql, st.sql, errorPosition(r, st.sql, offset));
    };

    if (st.kind == PgStatementKind::Ddl) {
        if (inTransaction() && PQtransactionStatus(m_link->conn) == PQTRANS_INTRANS)
            simple("COMMIT");
        transactionEnded();
        auto res = pipeline({cmd});
        PGresult *r = res[0].get();
        if (!r)
            raiseConnection();
        ExecStatusType s = PQresultStatus(r);
        collectOutput();
        if (s == PGRES_FATAL_ERROR)
            raise(r, placeOf(r, 0));
        out.rowsProcessed = QByteArray(PQcmdTuples(r)).toLongLong();
        if (s == PGRES_TUPLES_OK)
            out.cursor = std::make_unique<PgCursor>(this, m_link, QByteArray(), columnsOf(r),
                                                    std::move(res[0]), false);
        out.warningFlags = m_link->warnings;
        return out;
    }
    if (st.kind == PgStatementKind::Unwrapped) {
        std::vector<PgCommand> cmds = beginChanges();
        cmds.push_back(cmd);
        auto res = pipeline(cmds);
        PGresult *r = res.back().get();
        if (!r)
            raiseConnection();
        for (auto &x : res)
            if (x && PQresultStatus(x.get()) == PGRES_FATAL_ERROR)
                raise(x.get(), x.get() == r ? placeOf(r, 0) : 0);
        collectOutput();
        out.rowsProcessed = QByteArray(PQcmdTuples(r)).toLongLong();
        out.warningFlags = m_link->warnings;
        return out;
    }

    const bool query =
        st.kind == PgStatementKind::Query || st.kind == PgStatementKind::LockingQuery;
    const bool changes =
        st.kind == PgStatementKind::Dml || st.kind == PgStatementKind::LockingQuery;
    QByteArray cursorName;
    if (query)
        cursorName = m_link->takeCursorName(cmd.sql);
    // A statement that fails leaves no cursor on the server (its savepoint or its read
    // transaction is rolled back): the name is free again unless a cursor took it.
    bool nameTaken = query;
    const auto freeName = qScopeGuard([&] {
        if (nameTaken)
            m_link->giveBackCursorName(cursorName);
    });
    std::vector<PgCommand> cmds;
    std::vector<PgResult> res;
    size_t stmtIndex = 0;
    bool savepoint = true;
    QByteArray preparedAs;
    for (int attempt = 0;; ++attempt) {
        cmds.clear();
        preparedAs.clear();
        const bool idle = !inTransaction();
        // A query outside a transaction reads in one of its own; a statement that changes
        // nothing runs alone; anything else runs in the open transaction, in its savepoint.
        savepoint = true;
        if (changes) {
            cmds = beginChanges();
        } else if (idle) {
            savepoint = false;
            if (query)
                cmds.push_back({"BEGIN", {}, {}});
        }
        if (savepoint)
            cmds.push_back({kSavepoint, {}, {}});
        stmtIndex = cmds.size();
        PgCommand stmt = cmd;
        if (attempt > 0)
            stmt.types.assign(stmt.params.size(), 25);
        int offset = 0;
        if (query) {
            // A held cursor outlives the commit that ends its transaction (a grid keeps its
            // rows); a cursor that locks rows cannot be held, and ends with the transaction, as
            // Oracle's does.
            const QByteArray prefix = "DECLARE " + cursorName + " NO SCROLL CURSOR " +
                                      (st.kind == PgStatementKind::Query ? "WITH HOLD " : "") +
                                      "FOR ";
            offset = int(prefix.size());
            stmt.sql = prefix + stmt.sql;
            cmds.push_back(std::move(stmt));
            cmds.push_back({"FETCH " + QByteArray::number(qMax(1, firstFetch)) + " FROM " +
                                cursorName,
                            {}, {}});
        } else if (!stmt.params.isEmpty() && st.kind == PgStatementKind::Dml) {
            // Run again with other values, the statement keeps its plan.
            bool isNew = false;
            preparedAs = preparedName(stmt.sql, &isNew);
            if (isNew)
                cmds.push_back(
                    {stmt.sql, {}, {}, stmt.types, PgCommand::Send::Prepare, preparedAs});
            stmtIndex = cmds.size();
            stmt.send = PgCommand::Send::RunPrepared;
            stmt.statementName = preparedAs;
            cmds.push_back(std::move(stmt));
        } else {
            cmds.push_back(std::move(stmt));
        }
        // The server's output rides along in the same round trip, inside the statement's
        // savepoint: GET_LINES was found at the start, so it does not fail on its own.
        const size_t outputIndex = cmds.size();
        if (m_collectOutput)
            cmds.push_back({kGetLines, {}, {}});
        if (savepoint)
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
        const size_t failedIndex = size_t(failed - res.begin());
        PgResult error = std::move(*failed);
        if (PQstatus(m_link->conn) == CONNECTION_BAD)
            raise(error.get());
        if (savepoint) {
            undoFailedStatement();
        } else {
            try {
                if (PQtransactionStatus(m_link->conn) != PQTRANS_IDLE)
                    simple("ROLLBACK");
                transactionEnded();
                collectOutput();
            } catch (const EOracleError &) {
                // The statement's own error is the one to report.
            }
        }
        const QByteArray state = PQresultErrorField(error.get(), PG_DIAG_SQLSTATE);
        if (!preparedAs.isEmpty()) {
            // A statement that failed to prepare is not kept; one whose plan went stale (a
            // table changed under it) or that is gone (the session's statements discarded) is
            // prepared anew.
            const bool prepareFailed = failedIndex + 1 == stmtIndex;
            if (prepareFailed || state == "26000")
                forgetPrepared(cmd.sql, false);
            else if (state == "0A000")
                forgetPrepared(cmd.sql, true);
            if (attempt == 0 && !prepareFailed && (state == "26000" || state == "0A000"))
                continue;
        }
        // A bind whose type nothing in the statement tells (":x is null", "select :x") is taken
        // as text, as Oracle takes an untyped bind: one more try.
        if (attempt == 0 && !cmd.params.isEmpty() && state == "42P18")
            continue;
        const bool ownError =
            failedIndex == stmtIndex || (!preparedAs.isEmpty() && failedIndex + 1 == stmtIndex);
        raise(error.get(), ownError ? placeOf(error.get(), offset) : 0);
    }
    PGresult *r = res[stmtIndex].get();
    if (!r)
        raiseConnection();
    out.warningFlags = m_link->warnings;
    if (query) {
        PgResult first = std::move(res[stmtIndex + 1]);
        auto cols = columnsOf(first.get());
        auto cursor = std::make_unique<PgCursor>(this, m_link, cursorName, cols, std::move(first),
                                                 true, qMax(1, firstFetch),
                                                 std::exchange(nameTaken, false));
        if (!changes && !m_changes)
            holdReadTransaction(cursor.get());
        out.cursor = std::move(cursor);
        return out;
    }
    out.rowsProcessed = QByteArray(PQcmdTuples(r)).toLongLong();
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        out.cursor = std::make_unique<PgCursor>(this, m_link, QByteArray(), columnsOf(r),
                                                std::move(res[stmtIndex]), false);
    return out;
}

} // namespace pgdriver
