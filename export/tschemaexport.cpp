#include "tschemaexport.h"

#include "eoracleerror.h"
#include "exportfilename.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "texportfile.h"
#include "tobjectddl.h"

#include <QHash>
#include <stdexcept>

namespace {

const QString kSourceNotAvailable = QStringLiteral("(Source not available)");

} // namespace

TSchemaExport::TSchemaExport(TAppContext *context, TOracleQuery *expQuery)
    : m_context(context), m_expQuery(expQuery)
{
}

bool TSchemaExport::IsSkippedColumnType(const QString &dataType)
{
    // LONG and LONG RAW cannot be read piecewise by a plain SELECT *, and a cursor has no value
    // to insert.
    static const QStringList skipped{QStringLiteral("LONG"), QStringLiteral("LONG RAW"),
                                     QStringLiteral("REFCURSOR"), QStringLiteral("REF CURSOR")};
    return skipped.contains(dataType.trimmed().toUpper());
}

QString TSchemaExport::TableFileName(const QString &directory, const QString &table)
{
    return exportTableFileName(directory, table);
}

QString TSchemaExport::SqlLiteral(TFieldType type, QByteArrayView v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (type == TFieldType::Binary)
        return QStringLiteral("HEXTORAW('%1')")
            .arg(QString::fromLatin1(v.startsWith("\\x") ? v.sliced(2) : v).toUpper());
    const QString text = QString::fromUtf8(v);
    // Oracle reads '' as NULL, and so does Torvane's own loader wherever '' is inserted,
    // compared or joined with || (Oracle's || gives NULL for '' || ''); an empty text that
    // PostgreSQL keeps apart from NULL is written typed, as PostgreSQL writes its own empty
    // texts, which the loader leaves one.
    if (text.isEmpty())
        return QStringLiteral("''::text");
    QString out;
    out.reserve(text.size() + 8);
    bool open = false;
    for (const QChar c : text) {
        if (c == u'\r') {
            if (open)
                out += u'\'';
            out += out.isEmpty() ? QStringLiteral("CHR(13)") : QStringLiteral("||CHR(13)");
            open = false;
            continue;
        }
        if (!open) {
            if (!out.isEmpty())
                out += QStringLiteral("||");
            out += u'\'';
            open = true;
        }
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    if (open)
        out += u'\'';
    return out;
}

QStringList TSchemaExport::Report() const
{
    QStringList lines;
    for (const TableFailure &f : TableFailures)
        lines << QStringLiteral("%1 was not exported: %2").arg(f.table, f.reason);
    lines << Notes;
    return lines;
}

QString TSchemaExport::filePath(const QString &fileName) const
{
    return Directory + u'/' + fileName;
}

void TSchemaExport::requireConnection(const QString &fileName) const
{
    // A view or a stored object whose lookup fails is passed over, but with the connection gone
    // every lookup fails, and the file would look whole with nothing in it.
    if (!m_context->OracleSession1()->connected())
        throw EOracleError(QStringLiteral("The connection to the database was lost during the "
                                          "export; %1 was not written.")
                               .arg(filePath(fileName)));
}

void TSchemaExport::ExportTableData(const QStringList &tables)
{
    TableFailures.clear();
    Notes.clear();
    TablesWritten = RowsWritten = 0;
    WasCancelled = false;
    readSchemaTraits();
    for (const QString &table : tables) {
        if (cancelled()) {
            WasCancelled = true;
            break;
        }
        try {
            exportTable(table);
        } catch (const std::exception &e) {
            m_expQuery->close();
            // A cancel stops the statement it comes upon with the server's cancel error: the
            // export ends there, and the table it was writing has no file.
            if (cancelled()) {
                WasCancelled = true;
                break;
            }
            // The others are still written; this one is reported by name with its reason.
            const auto *oe = dynamic_cast<const EOracleError *>(&e);
            TableFailures.append({table, oe ? oe->message() : QString::fromUtf8(e.what())});
        }
    }
}

QString TSchemaExport::UserSchema(TAppContext *context)
{
    QString schema;
    try {
        schema = context->QueryValue(QStringLiteral(
            "SELECT NVL(MAX(USERNAME), 'PUBLIC') FROM ALL_USERS WHERE USERNAME = USER"));
    } catch (const EOracleError &) {
        schema.clear();
    }
    return schema.isEmpty() ? context->OracleSession1()->logonUsername().toUpper() : schema;
}

void TSchemaExport::readSchemaTraits()
{
    // Read once for all the tables; a look-up that fails (a dictionary without the column or
    // the view) leaves every table an Oracle table.
    m_partitioned.clear();
    m_materialized.clear();
    TOracleQuery *q = m_context->TMPQuery();
    try {
        runLines(q, {QStringLiteral("SELECT TABLE_NAME, PARTITIONED FROM ALL_TABLES WHERE OWNER "
                                    "= '%1'")
                         .arg(sqlText(Owner))});
        for (; !q->eof(); q->next())
            m_partitioned.insert(q->field(0), q->field(1));
    } catch (const EOracleError &) {
        m_partitioned.clear();
    }
    try {
        runLines(q, {QStringLiteral("SELECT MVIEW_NAME FROM ALL_MVIEWS WHERE OWNER = '%1'")
                         .arg(sqlText(Owner))});
        for (; !q->eof(); q->next())
            m_materialized << q->field(0);
    } catch (const EOracleError &) {
        m_materialized.clear();
    }
    q->close();
}

TSchemaExport::TableTraits TSchemaExport::tableTraits(const QString &table)
{
    TableTraits traits;
    traits.materialized = m_materialized.contains(table);
    traits.ownRowsOnly = m_partitioned.value(table) == QLatin1String("NO");
    // The table's columns by its name, which is quick; its identity columns' kind only when it
    // has one.
    TOracleQuery *q = m_context->TMPQuery();
    bool identity = false;
    try {
        runLines(q, {QStringLiteral("SELECT COLUMN_NAME, VIRTUAL_COLUMN, IDENTITY_COLUMN FROM "
                                    "ALL_TAB_COLUMNS"),
                     QStringLiteral("WHERE OWNER = '%1'").arg(sqlText(Owner)),
                     QStringLiteral("AND TABLE_NAME = '%1'").arg(sqlText(table)),
                     QStringLiteral("AND (VIRTUAL_COLUMN = 'YES' OR IDENTITY_COLUMN = 'YES')")});
        for (; !q->eof(); q->next()) {
            if (q->field(1) == QLatin1String("YES"))
                traits.virtualColumns << q->field(0);
            identity = identity || q->field(2) == QLatin1String("YES");
        }
        if (identity) {
            runLines(q, {QStringLiteral("SELECT COLUMN_NAME FROM ALL_TAB_IDENTITY_COLS"),
                         QStringLiteral("WHERE OWNER = '%1'").arg(sqlText(Owner)),
                         QStringLiteral("AND TABLE_NAME = '%1'").arg(sqlText(table)),
                         QStringLiteral("AND GENERATION_TYPE = 'ALWAYS'")});
            traits.identityAlways = !q->eof();
        }
    } catch (const EOracleError &) {
        traits.virtualColumns.clear();
    }
    q->close();
    return traits;
}

void TSchemaExport::exportTable(const QString &table)
{
    const TableTraits traits = tableTraits(table);
    if (traits.materialized) {
        Notes << QStringLiteral("%1 is a materialized view: its rows come from its query and "
                                "are not exported.")
                     .arg(table);
        return;
    }
    const QString name = traits.ownRowsOnly
                             ? QStringLiteral("ONLY (%1)").arg(oracleIdentifier(table))
                             : oracleIdentifier(table);
    const qint64 rows =
        m_context->QueryValue(QStringLiteral("SELECT COUNT(*) FROM ") + name).toLongLong();
    if (rows == 0)
        return;

    // The access layer reports a LONG column as text; the dictionary still knows it as LONG.
    QHash<QString, QString> dataTypes;
    TOracleQuery *types = m_context->TMPQuery();
    runLines(types, {QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM ALL_TAB_COLUMNS"),
                     QStringLiteral("WHERE OWNER = '%1'").arg(sqlText(Owner)),
                     QStringLiteral("AND TABLE_NAME = '%1'").arg(sqlText(table))});
    for (; !types->eof(); types->next())
        dataTypes.insert(types->field(0), types->field(1));
    types->close();

    TOracleQuery *q = m_expQuery;
    runLines(q, {QStringLiteral("SELECT * FROM ") + name});
    TExportFile file(TableFileName(Directory, table));
    // Rows that stop coming (a lost connection, a killed session) end the table's export: its
    // script would look whole with part of the rows in it.
    auto nextRow = [&](qint64 written) {
        try {
            q->next();
        } catch (const EOracleError &e) {
            throw EOracleError(QStringLiteral("The export of %1 stopped after %2 of its %3 rows, "
                                              "and %4 was not written: %5")
                                   .arg(table)
                                   .arg(written)
                                   .arg(rows)
                                   .arg(file.path(), e.message()),
                               e.sqlState());
        }
    };

    QList<int> columns;
    QStringList names, skipped;
    for (int i = 0; i < q->fieldCount(); ++i) {
        const QString type = dataTypes.value(q->fieldName(i));
        if (IsSkippedColumnType(type)) {
            skipped << QStringLiteral("%1 (%2)").arg(q->fieldName(i), type);
            continue;
        }
        if (traits.virtualColumns.contains(q->fieldName(i)))
            continue;
        columns << i;
        names << oracleIdentifier(q->fieldName(i));
    }
    const QString head =
        QStringLiteral("INSERT INTO ") + oracleIdentifier(table) + u'(' + names.join(u',') +
        (traits.identityAlways ? QStringLiteral(") OVERRIDING SYSTEM VALUE VALUES (")
                               : QStringLiteral(") VALUES ("));

    qint64 position = 1;
    if (Progress)
        Progress(table, 1, rows, position);
    QString line;
    for (; !q->eof(); nextRow(position - 1)) {
        if (cancelled())
            throw std::runtime_error("cancelled");
        line.resize(0);
        line += head;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const int i = columns[c];
            if (c > 0)
                line += u',';
            line += SqlLiteral(q->fieldType(i), q->fieldServerText(i));
        }
        line += QStringLiteral(");");
        // A line feed inside a value is a line break of the file, which every reader reads
        // back as one.
        if (line.contains(u'\n'))
            line.replace(u'\n', QLatin1String("\r\n"));
        file.writeLine(line);
        ++position;
        if (Progress)
            Progress(table, 1, rows, position);
    }
    file.close();
    ++TablesWritten;
    RowsWritten += position - 1;
    if (Progress)
        Progress(table, 1, rows, 0);
    if (!skipped.isEmpty())
        Notes << QStringLiteral("%1: left out of the export: %2").arg(table, skipped.join(u", "));
}

void TSchemaExport::WriteGrantGroups(TOracleQuery *q, bool keyedByTable, TExportFile &file)
{
    QString table, grantee;
    QStringList privileges;
    auto writeRun = [&] {
        if (!privileges.isEmpty())
            file.writeLine(QStringLiteral("GRANT %1 ON %2 TO %3;")
                               .arg(privileges.join(QLatin1String(", ")), oracleIdentifier(table),
                                    oracleGrantee(grantee)));
        privileges.clear();
    };
    for (; !q->eof(); q->next()) {
        const QString rowTable = q->field(0);
        const QString rowGrantee = q->field(2);
        if (rowGrantee != grantee || (keyedByTable && rowTable != table))
            writeRun();
        table = rowTable;
        grantee = rowGrantee;
        privileges << q->field(1);
    }
    writeRun();
}

void TSchemaExport::ExportGrants(bool allObjects, const QStringList &entries)
{
    TExportFile file(filePath(QStringLiteral("grants.txt")));
    // ALL_TAB_PRIVS_MADE holds the same rows for the owner's objects as DBA_TAB_PRIVS, and
    // every user may read it.
    const QString select =
        QStringLiteral("SELECT TABLE_NAME, PRIVILEGE, GRANTEE FROM ALL_TAB_PRIVS_MADE");
    const QString owner = QStringLiteral("WHERE OWNER = '%1'").arg(sqlText(Owner));
    const QString order = QStringLiteral("ORDER BY TABLE_NAME, GRANTEE");
    if (allObjects) {
        runLines(m_expQuery, {select, owner, order});
        WriteGrantGroups(m_expQuery, true, file);
    } else {
        for (const QString &entry : entries) {
            const QString name = entry.section(u'-', 0, 0);
            runLines(
                m_expQuery,
                {select, owner, QStringLiteral("AND TABLE_NAME = '%1'").arg(sqlText(name)), order});
            WriteGrantGroups(m_expQuery, false, file);
        }
    }
    m_expQuery->close();
    file.close();
}

void TSchemaExport::ExportViews(const QStringList &views)
{
    QStringList lines;
    TObjectDdl ddl(m_context);
    for (const QString &view : views) {
        ddl.GetViewDDL(Owner, view, lines);
        requireConnection(QStringLiteral("views.txt"));
    }
    TExportFile file(filePath(QStringLiteral("views.txt")));
    for (const QString &line : lines)
        file.writeLine(line);
    file.close();
}

void TSchemaExport::CollectStoredSource(const QString &kind, const QString &owner,
                                        const QString &name, QStringList &list)
{
    TObjectDdl ddl(m_context);
    ddl.GetSourceText(kind, owner, name);
    // The browser's text of one object, with two differences: its "no text" case (the source
    // query failed before its first line) looks at everything collected so far, and every
    // block ends with an empty line.
    if (ddl.lines() == QStringList{kSourceNotAvailable}) {
        if (list.join(QString()).isEmpty())
            list = QStringList{kSourceNotAvailable};
        else
            list << QStringLiteral("/");
    } else {
        list << ddl.lines();
    }
    list << QString();
}

void TSchemaExport::ExportStoredCode(bool functions, bool procedures, bool packages)
{
    QStringList lines;
    auto collect = [&](const QString &type, const QStringList &kinds) {
        QStringList names;
        m_context->QueryList(names,
                             QStringLiteral("select object_name from all_objects where owner = "
                                            "'%1' and object_type = '%2'")
                                 .arg(sqlText(Owner), type));
        for (const QString &name : names) {
            for (const QString &kind : kinds)
                CollectStoredSource(kind, Owner, name, lines);
            requireConnection(QStringLiteral("funcs.txt"));
        }
    };
    if (functions)
        collect(QStringLiteral("FUNCTION"), {QStringLiteral("FUNCTION")});
    if (procedures)
        collect(QStringLiteral("PROCEDURE"), {QStringLiteral("PROCEDURE")});
    if (packages)
        collect(QStringLiteral("PACKAGE"),
                {QStringLiteral("PACKAGE"), QStringLiteral("PACKAGE BODY")});
    TExportFile file(filePath(QStringLiteral("funcs.txt")));
    for (const QString &line : lines)
        file.writeLine(line);
    file.close();
}
