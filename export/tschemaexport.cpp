#include "tschemaexport.h"

#include "eoracleerror.h"
#include "exportfilename.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "texportfile.h"
#include "tobjectddl.h"

#include <QHash>
#include <QRegularExpression>

namespace {

const QString kSourceNotAvailable = QStringLiteral("(Source not available)");

// The value in single quotes, its own quotes doubled.
void appendQuoted(QString &line, const QString &value)
{
    line += u'\'';
    if (value.contains(u'\'')) {
        for (const QChar c : value) {
            if (c == u'\'')
                line += u'\'';
            line += c;
        }
    } else {
        line += value;
    }
    line += u'\'';
}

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

QString TSchemaExport::SqlName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$#]*$"));
    return plain.match(name).hasMatch() ? name : quotedIdentifier(name);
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
    for (const QString &table : tables)
        exportTable(table);
}

void TSchemaExport::exportTable(const QString &table)
{
    const QString name = SqlName(table);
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
    QStringList names;
    for (int i = 0; i < q->fieldCount(); ++i) {
        if (IsSkippedColumnType(dataTypes.value(q->fieldName(i))))
            continue;
        columns << i;
        names << SqlName(q->fieldName(i));
    }
    const QString head = QStringLiteral("INSERT INTO ") + name + u'(' + names.join(u',') +
                         QStringLiteral(") VALUES (");

    qint64 position = 1;
    if (Progress)
        Progress(table, 1, rows, position);
    QString line;
    for (; !q->eof(); nextRow(position - 1)) {
        line.resize(0);
        line += head;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const int i = columns[c];
            if (c > 0)
                line += u',';
            QString value;
            try {
                value = q->fieldAsString(i);
            } catch (const EOracleError &e) {
                if (q->fieldType(i) == TFieldType::Binary)
                    throw EOracleError(
                        QStringLiteral("The export of %1 stops at the column %2: its "
                                       "binary data (BLOB) cannot be written as text.")
                            .arg(table, q->fieldName(i)));
                throw EOracleError(
                    QStringLiteral("The export of %1 stops: %2").arg(table, e.message()));
            }
            appendQuoted(line, value);
        }
        line += QStringLiteral(");");
        file.writeLine(line);
        ++position;
        if (Progress)
            Progress(table, 1, rows, position);
    }
    if (Progress)
        Progress(table, 1, rows, 0);
    file.close();
}

void TSchemaExport::WriteGrantGroups(TOracleQuery *q, bool keyedByTable, TExportFile &file)
{
    QString table, grantee;
    QStringList privileges;
    auto writeRun = [&] {
        if (!privileges.isEmpty())
            file.writeLine(QStringLiteral("GRANT %1 ON %2 TO %3;")
                               .arg(privileges.join(QLatin1String(", ")), table, grantee));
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
