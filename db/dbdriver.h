#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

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

struct DbExecResult
{
    std::unique_ptr<DbCursor> cursor; // set when the statement returns rows
    qint64 rowsProcessed = 0;
    int warningFlags = 0; // non-zero when the statement succeeded with a warning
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
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Names of the databases this client knows (service names, aliases).
    virtual QStringList databaseAliases() const = 0;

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
};

// Runs one statement and returns its first row as raw texts (null QByteArray for NULL).
QList<QByteArray> firstRowOf(DbConnection &conn, const QString &sql,
                             const QList<DbBind> &binds = {});

using DbConnectionFactory = std::function<std::unique_ptr<DbConnection>()>;

// The factory new sessions use when none is given. The default makes PostgreSQL connections;
// tests replace it with the scripted driver.
DbConnectionFactory defaultConnectionFactory();
void setDefaultConnectionFactory(DbConnectionFactory factory);
