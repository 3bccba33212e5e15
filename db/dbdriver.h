#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

// The driver interface beneath TOracleSession, TOracleQuery and TOracleDataSet. A driver speaks
// to one kind of server; the classes above it know nothing of the server's client library.

enum class TFieldType { Integer, Float, Text, Date, Binary };

struct DbColumn
{
    QString name;
    TFieldType type = TFieldType::Text;
    int size = 0;      // declared length of text columns, 0 when unknown
    int precision = 0; // numbers: declared precision, 0 when unknown
    int scale = 0;
    bool fixedLength = false; // CHAR, NCHAR: the server pads the value to its length
};

// One named bind value. A null QVariant binds NULL.
struct DbBind
{
    QString name; // without the colon, as written in the SQL (matched case-insensitively)
    QVariant value;
};

// A block of fetched rows, values in the server's text form (UTF-8) or null.
class DbRowBlock
{
public:
    virtual ~DbRowBlock() = default;
    virtual int rowCount() const = 0;
    virtual bool isNull(int row, int column) const = 0;
    virtual QByteArray value(int row, int column) const = 0;
    // The value without a copy; valid while the block lives.
    virtual const char *data(int row, int column, int *length) const = 0;
};

// An open result: its columns and its rows, fetched in blocks.
class DbCursor
{
public:
    virtual ~DbCursor() = default;
    virtual const QList<DbColumn> &columns() const = 0;
    // Up to maxRows further rows; an empty block when there are no more.
    virtual std::unique_ptr<DbRowBlock> fetch(int maxRows) = 0;
    virtual void close() = 0;
};

// A table named in a query, its names in the dictionary's form (unquoted names upper case).
struct DbTableName
{
    QString schema; // empty: found as the query finds it
    QString name;
};

// A column of a table whose rows can be written back.
struct DbTableColumn
{
    QString name;          // as the dictionary shows it
    bool required = false; // NOT NULL without a default: a new row must give it
};

// A row as stored after a write or a lock: its row id and the values asked for, in the server's
// text form (a null QByteArray for NULL). found is false when no row has that row id.
struct DbStoredRow
{
    bool found = false;
    QString rowId;
    QList<QByteArray> values;
};

struct DbExecResult
{
    std::unique_ptr<DbCursor> cursor; // set when the statement returns rows
    qint64 rowsProcessed = 0;
    int warningFlags = 0; // non-zero when the statement succeeded with a warning
};

// One statement of a batch that ran.
struct DbBatchResult
{
    qint64 rowsProcessed = 0;
    int warningFlags = 0;
    QStringList serverOutput; // DBMS_OUTPUT lines collected with it, when the driver collects
};

struct DbBatchOutcome
{
    std::vector<DbBatchResult> results; // the statements that ran, in order
    std::exception_ptr error;           // the failure of the statement after them, if one failed
};

// Stops the statement that a connection is running. It is made while the connection is used by
// one thread only and is then handed to another (a window whose worker runs a long query), so
// cancel() may be called from any thread, while the statement runs, and after the connection has
// gone. A connection that runs nothing ignores it.
class DbCanceller
{
public:
    virtual ~DbCanceller() = default;
    // False when the request could not be sent; the statement then runs on.
    virtual bool cancel() = 0;
};

// A connection to one database. Every call raises EOracleError on failure; a lost connection
// makes connected() false.
class DbConnection
{
public:
    virtual ~DbConnection() = default;
    virtual void logon(const QString &user, const QString &password, const QString &database) = 0;
    virtual void logoff() = 0;
    virtual bool connected() const = 0;
    // Runs one statement. firstFetch is the number of rows the caller will read first; a driver
    // may use it to size its first round trip.
    virtual DbExecResult execute(const QString &sql, const QList<DbBind> &binds, int firstFetch) = 0;
    // Runs statements without binds one after another, each as execute() would, and stops at the
    // first that fails; rows a statement returns are not read. A driver may send several
    // statements in one round trip: a script of many small statements then waits less.
    virtual DbBatchOutcome executeBatch(const QStringList &sqls);
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Names of the databases this client knows (service names, aliases).
    virtual QStringList databaseAliases() const = 0;
    // The canceller of this connection, made at logon; null when the driver cannot cancel.
    virtual std::shared_ptr<DbCanceller> canceller() { return nullptr; }

    // DBMS_OUTPUT and DBMS_APPLICATION_INFO in the server's own terms.
    virtual void dbmsOutputEnable(int bufferSize) = 0;
    virtual void dbmsOutputDisable() = 0;
    // Returns the status: 0 when a line was returned.
    virtual int dbmsOutputGetLine(QString &line) = 0;
    virtual void setClientInfo(const QString &info) = 0;
    // When on, each statement also collects the lines DBMS_OUTPUT holds, in the same round trip
    // where the server allows; takeServerOutput hands them over. Drivers that cannot leave it
    // off, and callers then read get_line themselves.
    virtual bool setCollectServerOutput(bool on)
    {
        Q_UNUSED(on)
        return false;
    }
    virtual QStringList takeServerOutput() { return {}; }

    // Writing rows of one table back by their row id, for editable data sets. Column names are
    // in the dictionary's form; values are bound, never spliced into the SQL.
    // The columns of a table whose rows have row ids; empty for anything else (a view, no such
    // table), whose rows are then read-only.
    virtual QList<DbTableColumn> tableColumns(const DbTableName &) { return {}; }
    // The select-list item that reads the row id of the rows that qualifier (an alias, or the
    // table as the query names it) stands for.
    virtual QString rowIdColumn(const QString &qualifier)
    {
        return qualifier + QLatin1String(".ROWID");
    }
    // A name quoted as an identifier by the dictionary's rule.
    virtual QString quoteName(const QString &name)
    {
        return u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
    }
    // A condition true when the column's value, as text, matches the LIKE pattern bound as bind.
    virtual QString likeCondition(const QString &column, const QString &bind)
    {
        return column + QLatin1String(" like :") + bind;
    }
    // Each write returns the row as now stored, with the values of the readBack columns.
    virtual DbStoredRow updateRow(const DbTableName &table, const QString &rowId,
                                  const QList<DbBind> &values, const QStringList &readBack);
    virtual DbStoredRow insertRow(const DbTableName &table, const QList<DbBind> &values,
                                  const QStringList &readBack);
    // False when no row had that row id.
    virtual bool deleteRow(const DbTableName &table, const QString &rowId);
    // Locks the row without waiting for another session's lock and returns its values of columns.
    virtual DbStoredRow lockRow(const DbTableName &table, const QString &rowId,
                                const QStringList &columns);

protected:
    // Runs one statement of a batch on its own and adds its result to out, or its failure;
    // false when it failed.
    bool runInBatch(const QString &sql, DbBatchOutcome &out);
};

// Runs one statement and returns its first row as raw texts (null QByteArray for NULL).
QList<QByteArray> firstRowOf(DbConnection &conn, const QString &sql,
                             const QList<DbBind> &binds = {});

using DbConnectionFactory = std::function<std::unique_ptr<DbConnection>()>;

// The factory new sessions use when none is given. The default makes PostgreSQL connections;
// tests replace it with the scripted driver.
DbConnectionFactory defaultConnectionFactory();
void setDefaultConnectionFactory(DbConnectionFactory factory);
