#pragma once

// What the PostgreSQL driver's files share: the connection and cursor classes, the commands
// sent in one round trip, and the savepoint every statement runs in. Only the driver's own files
// (pgdriver*.cpp) include it.

#include "eoracleerror.h"
#include "pgdriver.h"
#include "pgtranslator.h"
#include "sqltext.h"

#include <QSet>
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
    // A cursor's name follows from its statement's text, so that a query read again is declared
    // with the same text and the statement statistics count its runs as one statement's; the
    // same statement open twice at once gets a suffix. A name is given back only once its
    // cursor is closed on the server.
    QSet<QByteArray> cursorNames;
    QByteArray takeCursorName(QByteArrayView statement)
    {
        quint32 hash = 2166136261u; // FNV-1a: the same number in every session and release
        for (char c : statement)
            hash = (hash ^ quint8(c)) * 16777619u;
        const QByteArray base = "torvane_c" + QByteArray::number(hash);
        QByteArray name = base;
        for (int n = 2; cursorNames.contains(name); ++n)
            name = base + '_' + QByteArray::number(n);
        cursorNames.insert(name);
        return name;
    }
    void giveBackCursorName(const QByteArray &name) { cursorNames.remove(name); }
};

struct PgCommand
{
    QByteArray sql;
    QList<QByteArray> params;
    QList<bool> nulls;
    // Parameter types; empty means "unknown", so that the server infers each from its use.
    std::vector<Oid> types = {};
    // A statement prepared under this name (Prepare), or run by it (RunPrepared); sql is the
    // statement's text for both.
    enum class Send { Text, Prepare, RunPrepared } send = Send::Text;
    QByteArray statementName = {};
};

class PgConnection;

class PgCursor : public DbCursor
{
public:
    // ownsName: the name was taken from the link (PgLink::takeCursorName) and is given back when
    // the cursor is closed on the server.
    PgCursor(PgConnection *owner, std::shared_ptr<PgLink> link, QByteArray name,
             QList<DbColumn> cols, PgResult first, bool serverCursor, int firstAsked = 0,
             bool ownsName = false)
        : m_owner(owner), m_link(std::move(link)), m_name(std::move(name)),
          m_cols(std::move(cols)), m_first(std::move(first)), m_serverCursor(serverCursor),
          m_firstAsked(firstAsked), m_ownsName(ownsName)
    {
        // A first block smaller than asked for means the cursor is at its end.
        m_exhausted = !m_serverCursor || (m_first && PQntuples(m_first.get()) < m_firstAsked);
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
    // Whether every row has been fetched from the server (it may still wait in the first block).
    bool exhausted() const { return m_exhausted; }
    // Reads the answer of the fetch sent ahead, so that the connection is free for another
    // command; the rows wait in the cursor.
    void receivePrefetch();
    // The cursor's name, for a CLOSE that the caller sends (with the commit of its read
    // transaction), after which close() sends none; empty when there is nothing to close.
    QByteArray closeOnServer();

private:
    std::vector<PgCommand> fetchCommands(int rows, size_t *fetchIndex);
    // The cursor no longer needs the transaction it was opened in: it has read its last row or
    // was closed.
    void finished();
    void giveBackName();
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
    bool m_ownsName;
    bool m_open = true;
    bool m_closedOnServer = false;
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
    void commit() override;
    // A transaction that changed nothing is committed instead, so that the cursors it opened
    // (result grids) keep their rows.
    void rollback() override;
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
    // written: each statement as the caller wrote it.
    bool runBatch(const std::vector<QByteArray> &statements, const QStringList &written,
                  DbBatchOutcome &out);
    // True when sql holds one statement; a trailing ";" is removed from it.
    static bool isSingleStatement(QString &sql);
    // The two halves of pipeline(), for a fetch sent ahead.
    void sendCommands(const std::vector<PgCommand> &cmds);
    std::vector<PgResult> readResults(size_t count, std::vector<int> *warnings = nullptr);
    // The cursor whose fetch is on its way; its answer is read before any other command.
    void setPending(PgCursor *cursor) { m_pending = cursor; }
    // Reads what was sent without waiting (a fetch ahead, the commit of a read transaction)
    // before anything else is sent.
    void settlePending();
    bool isPending(const PgCursor *cursor) const { return m_pending == cursor; }
    // Runs one command outside a savepoint; raises its error.
    PgResult simple(const char *sql);

    // Oracle's transactions: a query starts none. A query run outside a transaction reads its
    // cursor in a transaction of its own (PostgreSQL's cursors live in one until they are held),
    // which ends, committed, as soon as no cursor of it has rows left to read; nothing has
    // changed in it. The first statement that changes data or locks rows (DML, SELECT ... FOR
    // UPDATE, LOCK TABLE, a block or call) begins the user's transaction, or makes that read
    // transaction the user's, which then lasts until commit or rollback.
    // Called before such a statement: BEGIN when no transaction is open (the command to send
    // first, or nothing).
    std::vector<PgCommand> beginChanges();
    // A cursor opened in a read transaction needs it until it has read its last row.
    void holdReadTransaction(PgCursor *cursor);
    void releaseReadTransaction(PgCursor *cursor);
    // The transaction ended (commit, rollback, DDL's commit, a lost connection).
    void transactionEnded();
    // position: see EOracleError::position.
    [[noreturn]] void raise(const PGresult *r, int position = 0);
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
    bool inTransaction()
    {
        settlePending();
        return m_link->conn && PQtransactionStatus(m_link->conn) != PQTRANS_IDLE;
    }
    // The server's place of the error in the command sent, as the error's position (see
    // EOracleError::position): offset is what the driver put before the statement's text.
    static int errorPosition(const PGresult *r, const QString &statement, int offset);
    // A statement that would make stored code failed: its error goes to USER_ERRORS, where
    // Oracle keeps compile errors, through the layer.
    void recordCompileError(const QString &oracleSql, const EOracleError &error);
    // The statement that a translated form runs inside (a DDL in a DO block, say) and the
    // server's place in it, for an error of no place in the text sent.
    struct InnerPlace
    {
        QString query;
        int position = 0;
    };
    static InnerPlace innerPlace(const PGresult *r);

    // Rows are written back by their ctid, which an update changes: the writes read the new one
    // back with RETURNING.
    QList<DbTableColumn> tableColumns(const DbTableName &table) override;
    QString rowIdColumn(const QString &qualifier) override
    {
        return qualifier + QLatin1String(".ctid");
    }
    // quoteName quotes the Oracle name, which the statement translation makes PostgreSQL's;
    // this is PostgreSQL's name quoted, for the text the driver sends as it is.
    static QString pgQuotedName(const QString &oracleName)
    {
        return u'"' + pgNameForOracle(oracleName).replace(u'"', QLatin1String("\"\"")) + u'"';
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
    // The name of the prepared statement for sql, and whether it still has to be prepared; a
    // session keeps the plans of the statements it ran last.
    QByteArray preparedName(const QByteArray &sql, bool *isNew);
    // dropOnServer: the server has it still (its plan went stale), not when it never made it.
    void forgetPrepared(const QByteArray &sql, bool dropOnServer);
    // DEALLOCATE without spoiling an open transaction when the statement is gone already.
    void deallocate(const QByteArray &name);
    // Runs a command whose failure spoils nothing: in a savepoint inside a transaction. False
    // when it failed.
    bool runQuietly(PgCommand cmd);

    std::shared_ptr<PgLink> m_link;
    // Made at each logon; it outlives the connection in the hands of whoever cancels.
    std::shared_ptr<DbCanceller> m_canceller;
    bool m_collectOutput = false;
    QStringList m_output;
    PgCursor *m_pending = nullptr;
    // Results of commands sent without waiting for them, read before the next command.
    size_t m_unreadResults = 0;
    // The open transaction changed data or locked rows: it is the user's, not a read one.
    bool m_changes = false;
    // The cursors a read transaction is kept open for.
    std::vector<PgCursor *> m_readHolders;
    // The schema that unqualified CREATEs go to.
    QString m_schema;
    // The inner place of the last statement's error (see innerPlace).
    InnerPlace m_innerPlace;
    // Statements with binds prepared in this session: text, name, in order of last use.
    QList<std::pair<QByteArray, QByteArray>> m_prepared;
    int m_preparedSeq = 0;
};

} // namespace pgdriver
