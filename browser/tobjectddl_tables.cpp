// The CREATE TABLE and CREATE INDEX statements of the Structure text.
#include "sqltext.h"
#include "tappcontext.h"
#include "tobjectddl.h"

// Trims only space characters, not tabs or line breaks; a text of spaces alone becomes empty.
// Example: "  Y " gives "Y".
QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

// Rebuilds the text from scratch: GetTable clears m_lines, then partitions and each index are
// appended, then the full DDL if FullDdl is set. The skip test compares only the table's name, so
// a namesake in another owner is not shown again.
void TObjectDdl::ShowTableStructure(const QString &owner, const QString &table)
{
    if (!StructureTabActive || ShownStructureName == table)
        return;
    GetTable(owner, table);
    GetPartitions(owner, table);
    QStringList indexes;
    try {
        // Lists indexes by the table's owner, whatever schema the index itself is in.
        m_context->QueryList(indexes, QStringLiteral("select index_name from all_indexes where "
                                                     "table_name = '") +
                                          sqlText(table) + QStringLiteral("' and table_owner = '") +
                                          sqlText(owner) + u'\'');
    } catch (...) {
        // If the index list fails, the table's text is still shown, just without indexes.
        indexes.clear();
    }
    // The table's owner names the index: an index of the table kept in another schema reads
    // "No index found on this table.".
    for (const QString &index : std::as_const(indexes))
        GetIndex(owner, index);
    // Only a real table text gets the extra statements; the "No fields found" message does not.
    if (FullDdl && m_lines.value(0).startsWith(QLatin1String("CREATE TABLE ")))
        GetFullDdl(owner, table, true);
    ShownStructureName = table;
}

void TObjectDdl::GetTable(const QString &owner, const QString &table)
{
    m_lines.clear();
    TOracleQuery *q = m_context->TMPQuery();
    const QStringList columnQuery{
        QStringLiteral("select column_name, data_type, data_length, data_precision, data_scale, "
                       "nullable, data_default, table_name"),
        QStringLiteral("from all_tab_columns"),
        QStringLiteral("where table_name = '%1'").arg(sqlText(table)),
        QStringLiteral("and owner = '%1'").arg(sqlText(owner))};
    // Read before the column query starts. It runs on TMPQuery2, so it does not disturb the column
    // rows on q.
    const QHash<QString, QString> generated = generatedColumns(owner, table);
    try {
        runLines(q, columnQuery);
        // The CREATE TABLE line and "(" are written only when there is at least one column. The
        // table's name comes from field 7 of the first row.
        if (!q->eof()) {
            m_lines << QStringLiteral("CREATE TABLE ") + oracleIdentifier(q->field(7));
            m_lines << QStringLiteral("(");
        }
        for (; !q->eof(); q->next()) {
            // A generated or identity column takes its clause in place of DEFAULT, plus NOT NULL
            // when nullable is not Y. A column with no clause gets columnTail. Example: a virtual
            // column that is not nullable reads "… GENERATED ALWAYS AS (expr) VIRTUAL NOT NULL".
            const QString clause = generated.value(q->field(0));
            const QString line =
                oracleIdentifier(q->field(0)) + u' ' +
                ColumnType(q->field(1), q->field(2), q->field(3), q->field(4)) +
                (clause.isEmpty()                    ? columnTail(q)
                 : q->field(5) == QLatin1String("Y") ? u' ' + clause
                                                     : u' ' + clause + QLatin1String(" NOT NULL"));
            // Every column line ends in a comma; finishTable chops the last one.
            m_lines << line + u',';
        }
    } catch (...) {
        // The columns read so far stay.
    }
    // Runs even after a failure, with whatever lines were read.
    finishTable(owner, table, columnQuery);
}

// Builds the default and nullability part of a column line that has no generated clause.
QString TObjectDdl::columnTail(TOracleQuery *q)
{
    QString line;
    QString defaultText;
    try {
        // The default is read in its own try, so a failure there still lets NOT NULL be written. A
        // throw from field(5) reaches the caller's catch instead.
        defaultText = q->field(6);
    } catch (...) {
        defaultText.clear();
    }
    if (!defaultText.isEmpty())
        line += QLatin1String(" DEFAULT ") + defaultText;
    if (q->field(5) != QLatin1String("Y"))
        line += QLatin1String(" NOT NULL");
    return line;
}

// Examples: VARCHAR2 with length 20 gives VARCHAR2(20). NVARCHAR2 with length 40 gives
// NVARCHAR2(20). NUMBER with precision 10 and scale 2 gives NUMBER(10, 2). NUMBER with only scale
// 0 gives NUMBER(*, 0). NUMBER with neither gives NUMBER.
QString ColumnType(const QString &type, const QString &length, const QString &precision,
                   const QString &scale)
{
    // Every size the type takes, so that the table built again takes the same values: a bare
    // CHAR would be CHAR(1) and refuse the old data. The national types count their length in
    // bytes of two per character. TIMESTAMP(p) and INTERVAL carry their precisions in the type.
    static const QStringList byLength{"VARCHAR2", "VARCHAR", "CHAR", "RAW"};
    static const QStringList byCharacters{"NVARCHAR2", "NCHAR"};
    if (byLength.contains(type) && !length.isEmpty())
        return QStringLiteral("%1(%2)").arg(type, length);
    if (byCharacters.contains(type) && !length.isEmpty())
        return QStringLiteral("%1(%2)").arg(type).arg(length.toLongLong() / 2);
    if (type == QLatin1String("FLOAT") && !precision.isEmpty())
        return QStringLiteral("FLOAT(%1)").arg(precision);
    if (type == QLatin1String("NUMBER")) {
        if (!precision.isEmpty())
            return scale.isEmpty() ? QStringLiteral("NUMBER(%1)").arg(precision)
                                   : QStringLiteral("NUMBER(%1, %2)").arg(precision, scale);
        // INTEGER: no precision, but no fraction either.
        if (!scale.isEmpty())
            return QStringLiteral("NUMBER(*, %1)").arg(scale);
    }
    // Any other type, or a sized type whose length is empty, is written exactly as the dictionary
    // names it.
    return type;
}

void TObjectDdl::finishTable(const QString &owner, const QString &table,
                             const QStringList &columnQuery)
{
    TOracleQuery *q = m_context->TMPQuery();
    // Empty lines mean no column row produced a header, so a message replaces the text.
    if (m_lines.isEmpty()) {
        m_lines << QStringLiteral("No fields found on this table.");
        return;
    }
    try {
        // Removes the trailing comma of the last column line.
        m_lines.last().chop(1);
        m_lines << QStringLiteral(")");
        const QString parents = inheritsClause(owner, table);
        if (!parents.isEmpty())
            m_lines << parents;
        const QString partitioning = partitionClause(owner, table);
        if (!partitioning.isEmpty())
            m_lines << partitioning;
        m_lines << GetTableStorage(owner, table);
        // The column query runs again only to read the table's name from field 7 of its first row.
        runLines(q, columnQuery);
        const QString tableName = q->field(7);
        // The owner is named too, so that a table with namesakes in other schemas shows its own
        // tablespace.
        const QString tablespace = m_context->QueryValue(
            QStringLiteral("select tablespace_name from all_tables where table_name = '") +
            sqlText(tableName) + QStringLiteral("' and owner = '") + sqlText(owner) + u'\'');
        // A partitioned table without a tablespace of its own names none.
        if (partitioning.isEmpty() || !tablespace.isEmpty())
            m_lines << QStringLiteral("TABLESPACE ") + tablespace;
        m_lines << QStringLiteral("/");
    } catch (...) {
    }
}

// Selects the object's row from the given view and writes each label followed by its column's
// value, in table order. The ")" closes the STORAGE part. view and nameColumn come only from the
// two fixed calls below.
QString TObjectDdl::storageClause(const QString &view, const QString &nameColumn,
                                  const QString &owner, const QString &name, bool table)
{
    TOracleQuery *q = m_context->TMPQuery2();
    QString text;
    try {
        runLines(q,
                 {QStringLiteral("select * from %1 where owner = '%2'").arg(view, sqlText(owner)),
                  QStringLiteral("and %1 = '%2'").arg(nameColumn, sqlText(name))});
        struct Part
        {
            const char *label;
            const char *column;
        };
        static const Part tableParts[] = {{"PCTFREE ", "PCT_FREE"},
                                          {" PCTUSED ", "PCT_USED"},
                                          {" INITRANS ", "INI_TRANS"},
                                          {" MAXTRANS ", "MAX_TRANS"},
                                          {" STORAGE ( INITIAL ", "INITIAL_EXTENT"},
                                          {" NEXT ", "NEXT_EXTENT"},
                                          {" MINEXTENTS ", "MIN_EXTENTS"},
                                          {" MAXEXTENTS ", "MAX_EXTENTS"},
                                          {" PCTINCREASE ", "PCT_INCREASE"},
                                          {" FREELISTS ", "FREELISTS"},
                                          {" FREELIST GROUPS ", "FREELIST_GROUPS"}};
        for (const Part &p : tableParts) {
            // Indexes skip PCTUSED, so an index clause reads "PCTFREE n INITRANS n MAXTRANS n
            // STORAGE ( …".
            if (!table && qstrcmp(p.column, "PCT_USED") == 0)
                continue;
            // Each label only after its value could be read.
            const QString value = q->field(QLatin1String(p.column));
            text += QLatin1String(p.label) + value;
        }
        text += u')';
        // CACHE is read only for tables, and blanks are trimmed before the value is compared.
        if (table && TrimBlanks(q->field(QStringLiteral("CACHE"))) == QLatin1String("Y"))
            text += QLatin1String(" CACHE");
    } catch (...) {
        // No privilege on the DBA_ view, or no row: what was read so far.
    }
    return text;
}

QString TObjectDdl::GetTableStorage(const QString &owner, const QString &table)
{
    return storageClause(QStringLiteral("dba_tables"), QStringLiteral("table_name"), owner, table,
                         true);
}

QString TObjectDdl::GetIndexStorage(const QString &owner, const QString &index)
{
    return storageClause(QStringLiteral("dba_indexes"), QStringLiteral("index_name"), owner, index,
                         false);
}

// Catches nothing, so a failure here reaches GetIndex's catch and drops that index's text.
// NONUNIQUE becomes empty and UNIQUE stays; a BITMAP index type overrides either one.
MiscRecord TObjectDdl::readIndexHeader(const QString &owner, const QString &index)
{
    TOracleQuery *q = m_context->TMPQuery2();
    runLines(q, {QStringLiteral("select uniqueness, tablespace_name, index_type from all_indexes"),
                 QStringLiteral("where index_name = '%1'").arg(sqlText(index)),
                 QStringLiteral("and owner = '%1'").arg(sqlText(owner))});
    MiscRecord header;
    header.Uniqueness = q->field(0);
    if (header.Uniqueness == QLatin1String("NONUNIQUE"))
        header.Uniqueness.clear();
    if (q->field(2) == QLatin1String("BITMAP"))
        header.Uniqueness = QStringLiteral("BITMAP");
    header.Tablespace = q->field(1);
    return header;
}

namespace {

// An index column as CREATE INDEX writes it: a column by its name, quoted where Oracle needs it;
// an expression (an index on a function's value shows the expression as its column) as it is;
// DESC when the index keeps it in descending order.
QString indexColumn(const QString &name, const QString &descend)
{
    // A name containing "(" or a space is taken as an expression and written unquoted.
    const bool expression = name.contains(u'(') || name.contains(u' ');
    QString column = expression ? name : oracleIdentifier(name);
    if (descend == QLatin1String("DESC"))
        column += QLatin1String(" DESC");
    return column;
}

} // namespace

// Rows come sorted by index name and position. A row at position 1 starts a new statement; a later
// position adds to the open column list. Example: A at position 1 and B DESC at position 2 give "
// ON T (A, B DESC)".
void TObjectDdl::GetIndex(const QString &owner, const QString &index)
{
    QStringList l;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(
            q, {QStringLiteral("SELECT INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, "
                               "COLUMN_NAME, COLUMN_POSITION, DESCEND"),
                QStringLiteral("FROM ALL_IND_COLUMNS WHERE INDEX_NAME = '%1'").arg(sqlText(index)),
                QStringLiteral("AND INDEX_OWNER = '%1'").arg(sqlText(owner)),
                QStringLiteral("ORDER BY INDEX_NAME, COLUMN_POSITION")});
        MiscRecord header;
        // Closes the column list, then adds the storage clause, the tablespace and "/". It uses
        // index, the name passed in, for the storage clause.
        const auto close = [&] {
            l.last() += u')';
            l << GetIndexStorage(owner, index);
            l << QStringLiteral("TABLESPACE ") + header.Tablespace;
            l << QStringLiteral("/");
        };
        for (; !q->eof(); q->next()) {
            const QString column = indexColumn(q->field(QStringLiteral("COLUMN_NAME")),
                                               q->field(QStringLiteral("DESCEND")));
            if (q->fieldAsFloat(QStringLiteral("COLUMN_POSITION")) > 1) {
                if (l.isEmpty())
                    throw std::runtime_error("An index column before the index's first one");
                l.last() += QLatin1String(", ") + column;
                continue;
            }
            if (!l.isEmpty())
                close();
            // Read on TMPQuery2, so the column rows on q survive.
            header = readIndexHeader(owner, q->field(QStringLiteral("INDEX_NAME")));
            l << QStringLiteral("CREATE ") + header.Uniqueness + QStringLiteral(" INDEX ") +
                     oracleIdentifier(q->field(QStringLiteral("INDEX_NAME")));
            l << QStringLiteral(" ON ") + oracleIdentifier(q->field(QStringLiteral("TABLE_NAME"))) +
                     QStringLiteral(" (") + column;
        }
        if (l.isEmpty())
            l << QStringLiteral("No index found on this table.");
        else
            close();
    } catch (...) {
        // On failure m_lines keeps what it had before this index.
        return;
    }
    m_lines << l;
}
