/*
 * Builds the schema comparison's inputs and writes its log. Source rows are grouped into tables in
 * the order they arrive, while destination rows go into a hash keyed by table and column.
 * compareSchemas walks the source's tables, looks up each column in that hash and sends log lines
 * and progress to the sink. compareHeader gives the lines that come before the comparison's own
 * lines.
 */
#include "schemacompare.h"

#include "logontext.h"

#include <QDateTime>
#include <QLocale>

namespace {
// For table EMP and column ID the key is EMP, one NUL character, then ID.
QString columnKey(const QString &table, const QString &column)
{
    // Names never hold NUL, so no two pairs share a key.
    return table + QChar(0) + column;
}
} // namespace

// Nullable must be exactly "N" to get the prefix, so ("Y", "DATE", "7", null scale) gives
// "DATE(7)".
QString columnDescription(const QString &nullable, const QString &dataType,
                          const QString &dataLength, const QString &dataScale)
{
    QString d;
    if (nullable == QLatin1String("N"))
        d = QStringLiteral("NOT NULL ");
    d += dataType + u'(' + dataLength;
    // Only a null scale is left out: an empty but non-null scale still adds the comma, as in
    // "DATE(7,)".
    if (!dataScale.isNull())
        d += u',' + dataScale;
    return d + u')';
}

void TCompareSource::add(const QString &table, const QString &column, const QString &description)
{
    // Rows must come grouped by table: a name that comes back after another table starts a second
    // entry of that name, not a merge into the first.
    if (m_tables.isEmpty() || m_tables.last().name != table)
        m_tables.append(TCompareTable{table, {}});
    m_tables.last().columns.append(TCompareColumn{column, description});
}

void TCompareDestination::add(const QString &table, const QString &column,
                              const QString &description)
{
    // A second add for the same table and column replaces the earlier description.
    m_columns.insert(columnKey(table, column), description);
}

const QString *TCompareDestination::find(const QString &table, const QString &column) const
{
    auto it = m_columns.constFind(columnKey(table, column));
    // The pointer refers into the hash, so it holds only while no further add changes the
    // destination.
    return it == m_columns.constEnd() ? nullptr : &*it;
}

QStringList compareHeader(const QDateTime &when, const QString &sourceUser,
                          const QString &sourceDatabase, const QString &destinationUser,
                          const QString &destinationDatabase)
{
    // The locale's short date and its time with seconds, without the time zone's name.
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(u't');
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
                          locale.toString(when.time(), timeFormat.trimmed());
    return {QStringLiteral("Database Compare : ") + stamp,
            QStringLiteral("Source is : ") + sourceUser + u'@' +
                databaseWithoutPassword(sourceDatabase),
            QStringLiteral("Destination is : ") + destinationUser + u'@' +
                databaseWithoutPassword(destinationDatabase),
            QString()};
}

void compareSchemas(const QList<TCompareTable> &source, const TCompareDestination &destination,
                    TCompareSink &sink, const std::function<bool()> &stopRequested)
{
    sink.startTables(int(source.size()));
    for (const TCompareTable &table : source) {
        // The step comes before the stop check, so a stopped table still moves the progress on by
        // one.
        sink.stepTables();
        if (stopRequested())
            break;
        // Whether the destination has the table is judged by its row for the source's first
        // column: without that column the table counts as missing, its other columns unread.
        if (table.columns.isEmpty() || !destination.find(table.name, table.columns[0].name)) {
            sink.appendLine(QStringLiteral("Table:     ") + table.name +
                            QStringLiteral("   Missing"));
            continue;
        }
        sink.appendLine(QStringLiteral("Checking table: ") + table.name);
        // Only tables found in the destination reset the column progress; a missing table leaves
        // it as the previous table left it.
        sink.startColumns(int(table.columns.size()));
        for (const TCompareColumn &column : table.columns) {
            sink.stepColumns();
            if (stopRequested())
                break;
            const QString *theirs = destination.find(table.name, column.name);
            // E.g. "Table,Col: EMP/ENAME", to which the description and the verdict are added.
            const QString prefix = QStringLiteral("Table,Col: ") + table.name + u'/' + column.name;
            if (!theirs)
                sink.appendLine(prefix + u'/' + column.description + QStringLiteral("   Missing"));
            else if (*theirs != column.description)
                // The destination's description first, then what the source has.
                sink.appendLine(prefix + u'/' + *theirs + QStringLiteral("   >Modified To:   ") +
                                column.description);
        }
    }
    // The stop is asked again here, so a request made after the loop's last check still ends the
    // log with the cancel line.
    sink.appendLine(stopRequested() ? compareCanceledLine()
                                    : QStringLiteral("Finished checking database"));
}
