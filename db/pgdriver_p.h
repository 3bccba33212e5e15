#pragma once

// What the PostgreSQL driver's files share: the connection and cursor classes, the commands
// sent in one round trip, and the savepoint every statement runs in. Only the driver's own files
// (pgdriver*.cpp) include it.

#include "eoracleerror.h"
#include "pgdriver.h"
#include "pgtranslator.h"

#include <libpq-fe.h>
#include <memory>
#include <vector>

namespace pgdriver {

struct PgResultDeleter
{
    void operator()(PGresult *r) const { PQclear(r); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

inline constexpr char kSavepoint[] = "SAVEPOINT torvane_stmt";
inline constexpr char kRelease[] = "RELEASE SAVEPOINT torvane_stmt";
inline constexpr char kRollbackTo[] =
    "ROLLBACK TO SAVEPOINT torvane_stmt; RELEASE SAVEPOINT torvane_stmt";
// orafce's DBMS_OUTPUT.GET_LINES: the lines as one array, and how many there were. The plain
// form plans in a fraction of the time an unnest would take, which counts once per statement.
inline constexpr int kGetLinesMax = 10000;
inline constexpr char kGetLines[] = "SELECT lines, numlines FROM dbms_output.get_lines(10000)";

// The columns of a result, named and typed as the data sets expect them.
QList<DbColumn> columnsOf(const PGresult *r);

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
    std::shared_ptr<DbCanceller> canceller() override { return m_canceller; }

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
    // Made at each logon; it outlives the connection in the hands of whoever cancels.
    std::shared_ptr<DbCanceller> m_canceller;
    int m_cursorSeq = 0;
    bool m_collectOutput = false;
    QStringList m_output;
    PgCursor *m_pending = nullptr;
};

} // namespace pgdriver
