/*
 * Builds the texts of the admin queries window, one Choice per combo item. The choice function
 * maps each item number to a title, a run caption and sections whose SQL mostly selects generated
 * statements, one per row. grants, synonyms and recompile assemble their sections from the shared
 * helpers, and the other cases are filled inline. Every owner reaches a query through ownerIs,
 * which closes the quote that each prefix opens. headerLine stamps a script with the locale's date
 * and time, and statementOfLine turns a line of the pane back into the statement it runs.
 */
#include "adminscripts.h"

#include "sqltext.h"

#include <QLocale>

namespace AdminScripts {

namespace {

// The owner as a literal inside the queries' quotes.
QString ownerIs(const QString &prefix, const QString &owner, const QString &suffix = {})
{
    // The prefix must end just inside an opened quote, such as "WHERE OWNER= '". The owner is
    // passed through sqlText, then the quote is closed and the suffix follows. Owner SCOTT with
    // suffix " AND OBJECT_TYPE = 'FUNCTION'" so gives "... WHERE OWNER= 'SCOTT' AND OBJECT_TYPE =
    // 'FUNCTION'".
    return prefix + sqlText(owner) + u'\'' + suffix;
}

// Three sections over ALL_OBJECTS, in the order functions, procedures, packages. Each is the same
// prefix, narrowed after the owner by its OBJECT_TYPE.
QList<Section> objectSections(const QString &first, const QString &owner)
{
    return {
        {QStringLiteral("-- Functions"),
         ownerIs(first, owner, QStringLiteral(" AND OBJECT_TYPE = 'FUNCTION'"))},
        {QStringLiteral("-- Procedures"),
         ownerIs(first, owner, QStringLiteral(" AND OBJECT_TYPE = 'PROCEDURE'"))},
        {QStringLiteral("-- Packages"),
         ownerIs(first, owner, QStringLiteral(" AND OBJECT_TYPE = 'PACKAGE'"))},
    };
}

// Grants and their revokes: the same six sections with GRANT ... TO or REVOKE ... FROM.
Choice grants(bool grant, const QString &o)
{
    const QString verb = grant ? QStringLiteral("GRANT") : QStringLiteral("REVOKE");
    // This text ends the quoted literal of the generated statement before " FROM", so each row
    // reads like "GRANT EXECUTE ON F TO YuOrRoLe;". The grantee placeholder is written into the
    // script exactly as it stands here.
    const QString to =
        grant ? QStringLiteral(" TO YuOrRoLe;' ") : QStringLiteral(" FROM YuOrRoLe;' ");
    Choice c;
    c.title = grant ? QStringLiteral("-- Grant script created ")
                    : QStringLiteral("-- Revoke Grant script created ");
    c.runCaption = grant ? QStringLiteral("Grant these Grants Now!")
                         : QStringLiteral("Revoke these Grants Now!");
    // The grant and revoke prefixes differ only in the case of all_OBJECTS. Oracle reads unquoted
    // identifiers without regard to case, so both query the same view.
    c.sections = objectSections(QStringLiteral("select '") + verb +
                                    QStringLiteral(" EXECUTE ON '||OBJECT_NAME||'") + to +
                                    (grant ? QStringLiteral("FROM all_OBJECTS WHERE OWNER= '")
                                           : QStringLiteral("FROM ALL_OBJECTS WHERE OWNER= '")),
                                o);
    // Sequences, views and tables follow the object sections, so both grant choices have six
    // sections in the same order. Sequences are filtered on SEQUENCE_OWNER rather than OWNER.
    c.sections << Section{QStringLiteral("-- Sequences"),
                          ownerIs(QStringLiteral("select '") + verb +
                                      QStringLiteral(" SELECT ON '||SEQUENCE_NAME||'") + to +
                                      QStringLiteral("FROM ALL_SEQUENCES WHERE SEQUENCE_OWNER= '"),
                                  o)}
               << Section{QStringLiteral("-- Views"),
                          ownerIs(QStringLiteral("select '") + verb +
                                      QStringLiteral(" SELECT ON '||VIEW_NAME||'") + to +
                                      QStringLiteral("FROM ALL_VIEWS WHERE OWNER= '"),
                                  o)}
               << Section{QStringLiteral("-- Tables"),
                          ownerIs(QStringLiteral("select '") + verb +
                                      QStringLiteral(" SELECT, INSERT, DELETE, UPDATE ON "
                                                     "'||TABLE_NAME||'") +
                                      to + QStringLiteral("FROM ALL_TABLES WHERE OWNER= '"),
                                  o)};
    return c;
}

Choice synonyms(const QString &o)
{
    // Each public synonym names its target in the owner's schema.
    auto create = [&](const QString &name, const QString &rest) {
        // The name column is concatenated in twice: once as the synonym's name and once after the
        // owner and a dot. A row for table EMP of owner SCOTT so reads "CREATE PUBLIC SYNONYM EMP
        // FOR SCOTT.EMP;". The owner appears both inside the generated text and in the WHERE
        // filter.
        return ownerIs(QStringLiteral("select 'CREATE PUBLIC SYNONYM '||") + name +
                           QStringLiteral("||' FOR ") + sqlText(o) + QStringLiteral(".'||") + name +
                           QStringLiteral("||';' FROM ") + rest,
                       o);
    };
    Choice c;
    c.title = QStringLiteral("-- Synonym script created ");
    c.runCaption = QStringLiteral("Create these Synonyms Now!");
    const QString objects = QStringLiteral("ALL_OBJECTS WHERE OWNER= '");
    c.sections = {
        {QStringLiteral("-- Tables"),
         create(QStringLiteral("TABLE_NAME"), QStringLiteral("ALL_TABLES WHERE OWNER= '"))},
        {QStringLiteral("-- Views"),
         create(QStringLiteral("VIEW_NAME"), QStringLiteral("ALL_VIEWS WHERE OWNER= '"))},
        {QStringLiteral("-- Indexes"),
         create(QStringLiteral("INDEX_NAME"), QStringLiteral("ALL_INDEXES WHERE OWNER= '"))},
        {QStringLiteral("-- Sequences"),
         create(QStringLiteral("SEQUENCE_NAME"),
                QStringLiteral("ALL_SEQUENCES WHERE SEQUENCE_OWNER= '"))},
        {QStringLiteral("-- Functions"), create(QStringLiteral("OBJECT_NAME"), objects) +
                                             QStringLiteral(" AND OBJECT_TYPE = 'FUNCTION'")},
        {QStringLiteral("-- Procedures"), create(QStringLiteral("OBJECT_NAME"), objects) +
                                              QStringLiteral(" AND OBJECT_TYPE = 'PROCEDURE'")},
        {QStringLiteral("-- Packages"), create(QStringLiteral("OBJECT_NAME"), objects) +
                                            QStringLiteral(" AND OBJECT_TYPE = 'PACKAGE'")},
    };
    return c;
}

Choice recompile(const QString &o)
{
    // The kind fills both the ALTER keyword and the OBJECT_TYPE filter. For example, "FUNCTION"
    // gives "ALTER FUNCTION '||OBJECT_NAME||' COMPILE;" over rows of type FUNCTION. arg is applied
    // to the prefix before the owner is appended, so a "%" in the owner is never substituted.
    auto alter = [&](const char *kind) {
        return ownerIs(QStringLiteral("SELECT 'ALTER %1 '||OBJECT_NAME||' COMPILE'||';' FROM "
                                      "ALL_OBJECTS WHERE OWNER= '")
                           .arg(QLatin1String(kind)),
                       o, QStringLiteral(" AND OBJECT_TYPE = '%1'").arg(QLatin1String(kind)));
    };
    Choice c;
    c.title = QStringLiteral("-- Compile Views & Functions script created ");
    c.runCaption = QStringLiteral("Compile these Views Now!");
    // Views come from ALL_VIEWS with their own ALTER VIEW text. This choice writes no packages
    // section.
    c.sections = {
        {QStringLiteral("-- Functions"), alter("FUNCTION")},
        {QStringLiteral("-- Procedures"), alter("PROCEDURE")},
        {QStringLiteral("-- Views"),
         ownerIs(QStringLiteral("SELECT 'ALTER VIEW '||VIEW_NAME||' COMPILE'||';' FROM ALL_VIEWS "
                                "WHERE OWNER= '"),
                 o)},
    };
    return c;
}

} // namespace

QStringList items()
{
    // The position of each item is the index that choice switches on: "Grants" is case 1 and
    // "Analyze Tables" is case 14.
    return {QString(),
            QStringLiteral("Grants"),
            QStringLiteral("Synonyms"),
            QStringLiteral("What tablespace users are using"),
            QStringLiteral("All Objects without a corresponding synonym"),
            QStringLiteral("Whos's using SYSTEM as default tablespace"),
            QStringLiteral("List all tablespaces"),
            QStringLiteral("Drop all Synonyms"),
            QStringLiteral("List all User Synonyms"),
            QStringLiteral("Revoke Grants"),
            QStringLiteral("Recompile Views"),
            QStringLiteral("Tables With No index"),
            QStringLiteral("Object Tablespace"),
            QStringLiteral("Audit Trail"),
            QStringLiteral("Analyze Tables")};
}

// Cases 1, 2, 9 and 10 return the choices that the helpers build. The others fill c, and an
// unknown index falls through to the empty Choice. Cases 3, 5, 6 and 8 ignore the owner. Cases 3
// to 6 set no title, so they get no header. Choices that leave runCaption empty are listings only.
Choice choice(int index, const QString &o)
{
    Choice c;
    switch (index) {
    case 1:
        return grants(true, o);
    case 2:
        return synonyms(o);
    case 3:
        // Here the section's line is the column heading of the concatenated rows below it.
        c.sections = {{QStringLiteral("USERNAME, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE"),
                       QStringLiteral("SELECT USERNAME||' '|| DEFAULT_TABLESPACE ||' '|| "
                                      "TEMPORARY_TABLESPACE FROM DBA_USERS ORDER BY USERNAME")}};
        break;
    case 4:
        // The NOT EXISTS matches a synonym by name alone, against any synonym visible in
        // ALL_SYNONYMS, whatever its owner or target.
        c.sections = {
            {QStringLiteral("-- Objects ---------------------"),
             ownerIs(QStringLiteral("SELECT AT.OBJECT_NAME FROM ALL_OBJECTS AT WHERE OBJECT_TYPE "
                                    "IN ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE', 'PACKAGE', "
                                    "'PACKAGE_BODY') AND OWNER= '"),
                     o,
                     QStringLiteral(" AND NOT EXISTS(SELECT SYNONYM_NAME FROM ALL_SYNONYMS WHERE "
                                    "SYNONYM_NAME = AT.OBJECT_NAME)"))}};
        break;
    case 5:
        c.sections = {
            {QString(),
             QStringLiteral("SELECT SUBSTR(USERNAME,1,9), SUBSTR(PROFILE,1,8), "
                            "SUBSTR(DEFAULT_TABLESPACE,1,8), SUBSTR(TEMPORARY_TABLESPACE,1,8) FROM "
                            "DBA_USERS WHERE DEFAULT_TABLESPACE = 'SYSTEM' ORDER BY USERNAME")}};
        break;
    case 6:
        c.sections = {{QString(), QStringLiteral("SELECT TSNAME||' '||FNAME FROM SYS.SYSFILES")}};
        break;
    case 7:
        c.title = QStringLiteral("-- Drop Synonym script created ");
        c.runCaption = QStringLiteral("Drop these Synonyms Now!");
        // Writes a DROP PUBLIC SYNONYM for every synonym whose TABLE_OWNER is the owner.
        c.sections = {{QStringLiteral("-- Tables"),
                       ownerIs(QStringLiteral("select 'DROP PUBLIC SYNONYM '||SYNONYM_name||';' "
                                              "from all_SYNONYMS where TABLE_owner= '"),
                               o)}};
        break;
    case 8:
        c.title = QStringLiteral("-- List Synonym script created ");
        c.sections = {
            {QString(),
             QStringLiteral("select S.SYNONYM_NAME||', '||S.TABLE_OWNER from all_synonyms S, "
                            "ALL_USERS U where U.USERname = S.TABLE_OWNER AND U.USERNAME NOT "
                            "IN('SYS', 'SYSTEM', 'SYSMAN', 'DBSNMP')")}};
        break;
    case 9:
        return grants(false, o);
    case 10:
        return recompile(o);
    case 11:
        c.title = QStringLiteral("-- Table without index created ");
        // The owner is used twice. ownerIs quotes it inside the subquery, then the suffix's ")"
        // closes NOT EXISTS and quotes it again through sqlText for the outer T.OWNER filter.
        c.sections = {
            {QString(),
             ownerIs(QStringLiteral("SELECT T.TABLE_NAME FROM ALL_TABLES T WHERE NOT EXISTS "
                                    "(SELECT * FROM ALL_INDEXES I WHERE T.TABLE_NAME = "
                                    "I.TABLE_NAME AND I.OWNER = '"),
                     o, QStringLiteral(") AND T.OWNER = '") + sqlText(o) + u'\'')}};
        break;
    case 12:
        c.title = QStringLiteral("-- Object Tablespaces created ");
        c.sections = {
            {QStringLiteral("-- Tables"),
             ownerIs(QStringLiteral("SELECT TABLE_NAME||' '||TABLESPACE_NAME FROM ALL_TABLES "
                                    "WHERE OWNER = '"),
                     o)},
            {QStringLiteral("-- Indexes"),
             ownerIs(QStringLiteral("SELECT INDEX_NAME||' '||TABLESPACE_NAME FROM ALL_INDEXES "
                                    "WHERE OWNER = '"),
                     o)}};
        break;
    case 13:
        c.title = QStringLiteral("-- Audit Trail Creation Script");
        c.runCaption = QStringLiteral("Create this Audit Trail Now!");
        c.sections = {
            {QString(),
             ownerIs(QStringLiteral("SELECT 'AUDIT INSERT, UPDATE, DELETE ON ") + sqlText(o) +
                         QStringLiteral(".'||TABLE_NAME||' BY ACCESS;' FROM "
                                        "ALL_TABLES WHERE OWNER = '"),
                     o)}};
        break;
    case 14:
        c.title = QStringLiteral("-- Analyze Tables Script");
        c.runCaption = QStringLiteral("Analyse Now!");
        c.sections = {{QString(), ownerIs(QStringLiteral("SELECT 'ANALYZE TABLE '||TABLE_NAME||' "
                                                         "COMPUTE STATISTICS;' FROM ALL_TABLES "
                                                         "WHERE OWNER = '"),
                                          o)}};
        break;
    default:
        break;
    }
    return c;
}

QString headerLine(const QString &title, const QDateTime &when, const QString &owner,
                   const QString &database)
{
    // The locale's short date, then the time with its seconds (the long time format without the
    // time zone, which the header has no use for).
    const QLocale locale = QLocale::system();
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // In QLocale time formats, "t" is the time zone. Removing it can leave a doubled blank, which
    // is collapsed here; trimmed then drops the blank left at either end. A format "h:mm:ss AP t"
    // so becomes "h:mm:ss AP".
    timeFormat.remove(QLatin1Char('t')).replace(QStringLiteral("  "), QStringLiteral(" "));
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
                          locale.toString(when.time(), timeFormat.trimmed());
    // Each title ends in a blank, so the stamp follows it cleanly. The line ends like "... by:
    // SCOTT@ORCL".
    return title + stamp + QStringLiteral(" by: ") + owner + u'@' + database;
}

std::optional<QString> statementOfLine(const QString &line)
{
    // Any "--" rejects the line, including one inside a string literal.
    if (line.contains(QLatin1String("--")))
        return std::nullopt;
    // Text after the first ";" is dropped: "ALTER VIEW V COMPILE;" runs as "ALTER VIEW V COMPILE".
    const qsizetype semicolon = line.indexOf(u';');
    const QString statement = semicolon < 0 ? line : line.left(semicolon);
    // A blank line or a lone ";" runs nothing. A statement that is returned keeps its blanks; it
    // is not trimmed.
    if (statement.trimmed().isEmpty())
        return std::nullopt;
    return statement;
}

} // namespace AdminScripts
