/*
 * Converts names and statements between the forms Oracle and PostgreSQL expect. Case changes touch
 * only ASCII letters. A name is left bare only when Oracle would read it unchanged unquoted, and
 * otherwise goes through quotedIdentifier. hidePasswords uses tokens from tokenizeSql to find the
 * secret after IDENTIFIED BY or PASSWORD and masks it in the original text.
 */
#include "sqltext.h"

#include "sqltokenizer.h"

#include <QSet>
#include <algorithm>

namespace {
// Oracle's reserved words: a name spelt like one of them must be quoted to be read as a name.
const QSet<QString> &reservedWords()
{
    // The set is built on the first call only and then shared by every later call.
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w :
             {"ACCESS",     "ADD",       "ALL",        "ALTER",     "AND",       "ANY",
              "AS",         "ASC",       "AUDIT",      "BETWEEN",   "BY",        "CHAR",
              "CHECK",      "CLUSTER",   "COLUMN",     "COMMENT",   "COMPRESS",  "CONNECT",
              "CREATE",     "CURRENT",   "DATE",       "DECIMAL",   "DEFAULT",   "DELETE",
              "DESC",       "DISTINCT",  "DROP",       "ELSE",      "EXCLUSIVE", "EXISTS",
              "FILE",       "FLOAT",     "FOR",        "FROM",      "GRANT",     "GROUP",
              "HAVING",     "IDENTIFIED", "IMMEDIATE", "IN",        "INCREMENT", "INDEX",
              "INITIAL",    "INSERT",    "INTEGER",    "INTERSECT", "INTO",      "IS",
              "LEVEL",      "LIKE",      "LOCK",       "LONG",      "MAXEXTENTS", "MINUS",
              "MLSLABEL",   "MODE",      "MODIFY",     "NOAUDIT",   "NOCOMPRESS", "NOT",
              "NOWAIT",     "NULL",      "NUMBER",     "OF",        "OFFLINE",   "ON",
              "ONLINE",     "OPTION",    "OR",         "ORDER",     "PCTFREE",   "PRIOR",
              "PRIVILEGES", "PUBLIC",    "RAW",        "RENAME",    "RESOURCE",  "REVOKE",
              "ROW",        "ROWID",     "ROWNUM",     "ROWS",      "SELECT",    "SESSION",
              "SET",        "SHARE",     "SIZE",       "SMALLINT",  "START",     "SUCCESSFUL",
              "SYNONYM",    "SYSDATE",   "TABLE",      "THEN",      "TO",        "TRIGGER",
              "UID",        "UNION",     "UNIQUE",     "UPDATE",    "USER",      "VALIDATE",
              "VALUES",     "VARCHAR",   "VARCHAR2",   "VIEW",      "WHENEVER",  "WHERE",
              "WITH"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}
} // namespace

namespace {
bool hasAsciiIn(const QString &name, char16_t from, char16_t to)
{
    return std::any_of(name.begin(), name.end(),
                       [=](QChar c) { return c.unicode() >= from && c.unicode() <= to; });
}

// The name with its ASCII letters of one case moved into the other by offset.
QString shiftedAscii(QString name, char16_t from, char16_t to, int offset)
{
    // Only code units in [from, to] move, so letters outside ASCII keep their case; offset is -32
    // for lower to upper.
    for (QChar &c : name)
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(char16_t(c.unicode() + offset));
    return name;
}

QString asciiUpper(const QString &name)
{
    return shiftedAscii(name, u'a', u'z', 'A' - 'a');
}

QString asciiLower(const QString &name)
{
    return shiftedAscii(name, u'A', u'Z', 'a' - 'A');
}

// Swaps the case of a name written in one case. With fromLower, a name without upper-case
// letters goes to upper case and one with upper-case but no lower-case letters to lower case (a
// PostgreSQL name to its Oracle name); without, the reverse. A name in mixed case stays.
QString oneCaseSwapped(const QString &name, bool fromLower)
{
    // With fromLower, "emp" has no upper-case letters and becomes "EMP", "EMP" becomes "emp", and
    // "Emp" stays. A name with no letters, like "_1", passes through asciiUpper unchanged.
    const bool upper = hasAsciiIn(name, u'A', u'Z'), lower = hasAsciiIn(name, u'a', u'z');
    if (fromLower ? !upper : !lower)
        return fromLower ? asciiUpper(name) : asciiLower(name);
    if (fromLower ? !lower : !upper)
        return fromLower ? asciiLower(name) : asciiUpper(name);
    return name;
}
} // namespace

QString oracleNameForPg(const QString &pgName)
{
    return oneCaseSwapped(pgName, true);
}

QString pgNameForOracle(const QString &oracleName)
{
    return oneCaseSwapped(oracleName, false);
}

QString pgFoldedName(const QString &word)
{
    // Lower-cases ASCII letters only, the way PostgreSQL folds an unquoted name.
    return asciiLower(word);
}

// "EMP_1" and "A$#" stay bare, while "", "emp", "1A", "_X" and "TABLE" need quotes. The
// reserved-word check runs only once the characters alone would allow a bare name.
bool oracleNameNeedsQuotes(const QString &name)
{
    if (name.isEmpty())
        return true;
    const QChar first = name.front();
    if (first < u'A' || first > u'Z')
        return true;
    for (QChar c : name) {
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
                        c == u'$' || c == u'#';
        if (!ok)
            return true;
    }
    return reservedWords().contains(name);
}

QString oracleIdentifier(const QString &name)
{
    return oracleNameNeedsQuotes(name) ? quotedIdentifier(name) : name;
}

QString oracleQualifiedName(const QString &owner, const QString &name)
{
    // Each part is decided on its own, so owner "scott" with name "EMP" gives the quoted owner, a
    // dot and a bare EMP.
    return oracleIdentifier(owner) + u'.' + oracleIdentifier(name);
}

QString oracleGrantee(const QString &grantee)
{
    // PUBLIC is in the reserved list, so oracleIdentifier would quote it; left bare it stays the
    // keyword that grants to every user.
    return grantee == QLatin1String("PUBLIC") ? grantee : oracleIdentifier(grantee);
}

QString hidePasswords(const QString &sql)
{
    const QList<SqlToken> all = tokenizeSql(sql);
    QList<SqlToken> t;
    for (const SqlToken &k : all)
        if (k.kind != SqlToken::Space && k.kind != SqlToken::Comment)
            t << k;
    // The bounds check lets callers probe i + 1 or i + 2 past the end without guarding.
    auto word = [&](int i, QLatin1String w) {
        return i < t.size() && t[i].kind == SqlToken::Word &&
               QStringView(sql).mid(t[i].start, t[i].length).compare(w, Qt::CaseInsensitive) == 0;
    };
    QList<QPair<int, int>> spans; // start, end
    for (int i = 0; i < t.size(); ++i) {
        // After IDENTIFIED BY, whatever token comes next is the password. After PASSWORD only a
        // string literal counts, so PASSWORD followed by anything else is left alone.
        int p = -1;
        if (word(i, QLatin1String("IDENTIFIED")) && word(i + 1, QLatin1String("BY")) &&
            i + 2 < t.size())
            p = i + 2;
        else if (word(i, QLatin1String("PASSWORD")) && i + 1 < t.size() &&
                 t[i + 1].kind == SqlToken::String)
            p = i + 1;
        if (p < 0)
            continue;
        int end = t[p].start + t[p].length;
        // A string or quoted identifier already spans its quotes, while any other token is
        // stretched to the next white space in sql. So in "identified by abc;" the mask covers
        // "abc;".
        if (t[p].kind != SqlToken::String && t[p].kind != SqlToken::QuotedIdentifier)
            while (end < sql.size() && !sql[end].isSpace())
                ++end;
        spans.append({t[p].start, end});
    }
    QString out = sql;
    // Replacing from the last span back keeps the offsets of earlier spans valid, since the fixed
    // eight-star mask changes the text's length.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it)
        out.replace(it->first, it->second - it->first, QStringLiteral("********"));
    return out;
}

QStringList hidePasswords(const QStringList &lines)
{
    // Line by line would miss a password on the line after IDENTIFIED BY.
    return hidePasswords(lines.join(u'\n')).split(u'\n');
}
