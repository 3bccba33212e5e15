/*
 * Builds the SQL the worksheet sends and the lines it puts into the editor. Values in the describe
 * and stored-source queries pass through sqlLiteral, and all queries are limited to the current
 * user's objects. Stored source is read row by row through the context's shared temporary query
 * after a "CREATE OR REPLACE " line. A package gives its specification, then its body, each closed
 * by "/".
 */
#include "worksheettext.h"

#include "tappcontext.h"

namespace WorksheetText {

QStringList AddFormatting(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &l : lines)
        out << QStringLiteral("SQL.Add('") + l + QStringLiteral("');");
    return out;
}

QString RemoveAddFormatting(const QString &text)
{
    QString t = text;
    // Doubled quotes are collapsed before the markers are removed, so "SQL.Add('x = ''a''');"
    // becomes "x = 'a'". The plain "Add('" pass catches lines without the "SQL." prefix.
    t.replace(QLatin1String("''"), QLatin1String("'"), Qt::CaseInsensitive);
    t.replace(QLatin1String("SQL.Add('"), QString(), Qt::CaseInsensitive);
    t.replace(QLatin1String("Add('"), QString(), Qt::CaseInsensitive);
    t.replace(QLatin1String("');"), QString(), Qt::CaseInsensitive);
    return t;
}

QString StripLineBreaks(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (QChar c : line) {
        if (c != QChar(0) && c != u'\t' && c != u'\n' && c != u'\r')
            out += c;
    }
    return out;
}

QString sqlLiteral(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

QStringList describeTableSql(const QString &selectedText)
{
    // The selection is upper-cased, so a selected emp matches the stored name EMP.
    return {QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, DATA_LENGTH FROM ALL_TAB_COLUMNS"),
            QStringLiteral("WHERE TABLE_NAME = ") + sqlLiteral(selectedText.toUpper()),
            QStringLiteral("AND OWNER = USER"), QStringLiteral("ORDER BY COLUMN_NAME")};
}

QString packagesSql()
{
    // LINE = 1 keeps one row per object instead of one per source line.
    return QStringLiteral(
        "select NAME from all_source where owner = USER AND LINE = 1 AND TYPE = 'PACKAGE'");
}

QString proceduresSql()
{
    return QStringLiteral("select NAME ||' - '|| TYPE from all_source where owner = USER AND "
                          "LINE = 1 AND TYPE NOT IN ('PACKAGE', 'PACKAGE BODY')");
}

QStringList storedSourceSql(const QString &name, const QString &type)
{
    return {QStringLiteral("select text from all_source where owner = USER"),
            QStringLiteral("and name = ") + sqlLiteral(name),
            QStringLiteral("and type = ") + sqlLiteral(type), QStringLiteral("order by line")};
}

void parseProcedureEntry(const QString &entry, QString *name, QString *type)
{
    // For "P1 - PROCEDURE", the blank at 2 gives the name "P1", and skipping the 3 characters " -
    // " gives the type "PROCEDURE". Without a blank, the whole entry is the name and the type is
    // empty.
    const qsizetype blank = entry.indexOf(u' ');
    *name = blank < 0 ? entry : entry.left(blank);
    *type = blank < 0 ? QString() : entry.mid(blank + 3);
}

namespace {
void appendSource(TAppContext *context, const QString &name, const QString &type,
                  QStringList *lines)
{
    // The shared query is closed before it is reused and again after reading, so it is not left
    // open.
    TOracleQuery *q = context->TMPQuery();
    q->close();
    q->sql() = storedSourceSql(name, type);
    q->execute();
    while (!q->eof()) {
        lines->append(StripLineBreaks(q->fieldAsString(0)));
        q->next();
    }
    q->close();
}
} // namespace

QStringList storedObjectLines(TAppContext *context, const QString &name, const QString &type)
{
    QStringList lines{QStringLiteral("CREATE OR REPLACE ")};
    appendSource(context, name, type, &lines);
    return lines;
}

QStringList storedPackageLines(TAppContext *context, const QString &package)
{
    QStringList lines{QStringLiteral("CREATE OR REPLACE ")};
    appendSource(context, package, QStringLiteral("PACKAGE"), &lines);
    lines << QStringLiteral("/") << QString() << QStringLiteral("CREATE OR REPLACE ");
    appendSource(context, package, QStringLiteral("PACKAGE BODY"), &lines);
    lines << QStringLiteral("/");
    return lines;
}

} // namespace WorksheetText
