#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDateTime;

// The comparison of two schemas' columns, apart from where the columns come from and where the
// log goes: the source's tables with their columns and the destination's columns are read once,
// and the log is written from them in memory, line for line as a look-up of each source column in
// the destination would write it.

// A column as the comparison sees it: its name and its description, whose equality makes two
// columns alike.
struct TCompareColumn
{
    QString name;
    QString description;
};

// A source table (or view) with its columns in the source server's column-name order.
struct TCompareTable
{
    QString name;
    QList<TCompareColumn> columns;
};

// "NOT NULL " when the column does not allow NULL, the data type, "(", the length, "," and the
// scale when there is one, ")": VARCHAR2(30), NOT NULL NUMBER(22,0). Precision is left out, so
// two numbers that differ only in it are alike. A null scale is a null QString.
QString columnDescription(const QString &nullable, const QString &dataType,
                          const QString &dataLength, const QString &dataScale);

// The source's rows, in table and column order, grouped into tables.
class TCompareSource
{
public:
    void add(const QString &table, const QString &column, const QString &description);
    const QList<TCompareTable> &tables() const { return m_tables; }

private:
    QList<TCompareTable> m_tables;
};

// The destination's columns, found by table and column name.
class TCompareDestination
{
public:
    void add(const QString &table, const QString &column, const QString &description);
    // The column's description; null when the destination has no such column.
    const QString *find(const QString &table, const QString &column) const;

private:
    QHash<QString, QString> m_columns; // by table name, NUL, column name
};

// Where the comparison's log lines and progress go.
class TCompareSink
{
public:
    virtual ~TCompareSink() = default;
    virtual void appendLine(const QString &line) = 0;
    // The tables to compare (maximum of the tables' progress, position 0), and one done.
    virtual void startTables(int count) = 0;
    virtual void stepTables() = 0;
    // The columns of the table being checked, and one done.
    virtual void startColumns(int count) = 0;
    virtual void stepColumns() = 0;
};

// The last line of a comparison that was asked to stop.
inline QString compareCanceledLine()
{
    return QStringLiteral("Checking canceled by user");
}

// The four lines that open the log: the time, the source, the destination and an empty line.
// Database texts are shown without their passwords.
QStringList compareHeader(const QDateTime &when, const QString &sourceUser,
                          const QString &sourceDatabase, const QString &destinationUser,
                          const QString &destinationDatabase);

// Writes what the source has and the destination lacks or describes differently, table by table
// in the source's order; what only the destination has gives no line. A table whose first column
// the destination lacks is missing as a whole. stopRequested is asked once per table and once
// per column; the last line says whether the comparison finished or was stopped.
void compareSchemas(const QList<TCompareTable> &source, const TCompareDestination &destination,
                    TCompareSink &sink, const std::function<bool()> &stopRequested);
