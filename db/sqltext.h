#pragma once

#include "toraclequery.h"

#include <QString>
#include <QStringList>

// Names and texts that the dictionary or the user gives go into SQL with their quotes doubled,
// so that a name such as O'BRIEN neither breaks the statement nor changes its meaning.
inline QString sqlText(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return t;
}

inline QString quotedIdentifier(const QString &name)
{
    QString t = name;
    t.replace(u'"', QLatin1String("\"\""));
    return u'"' + t + u'"';
}

// An Oracle name as a statement must write it: as it is when Oracle would read it back unquoted
// as the same name (an upper-case letter, then upper-case letters, digits, "_", "$" and "#", and
// not a reserved word), otherwise in double quotes with its quotes doubled. So EMP stays EMP, and
// "emp", "My Table", "A.B" and "DATE" keep their exact spelling when the statement runs.
QString oracleIdentifier(const QString &name);
// Whether a name needs the quotes of oracleIdentifier.
bool oracleNameNeedsQuotes(const QString &name);
// "OWNER.NAME", each part as oracleIdentifier writes it.
QString oracleQualifiedName(const QString &owner, const QString &name);
// A grantee as GRANT names it: PUBLIC is a keyword there, not a user to quote.
QString oracleGrantee(const QString &grantee);

// The statement with every password it carries (after IDENTIFIED BY, and in PostgreSQL's
// PASSWORD 'text') replaced by asterisks, for showing or keeping a statement whose password must
// not be seen. An unquoted password is hidden up to the next blank, so that a part the statement
// itself would not read (after a "--", say) does not show either.
QString hidePasswords(const QString &sql);
QStringList hidePasswords(const QStringList &lines);

// The name rule between PostgreSQL's names and the Oracle names the dictionary shows, one to one
// both ways, so that two PostgreSQL objects never show under one Oracle name: a PostgreSQL name
// without an upper-case letter shows in upper case (emp is EMP, as Oracle shows an unquoted
// name); one with upper-case but no lower-case letters shows in lower case ("LOUD" is loud); any
// other keeps its spelling ("MixedCase"). Only ASCII letters count and change, as PostgreSQL
// folds only those. pgNameForOracle is the inverse.
QString oracleNameForPg(const QString &pgName);
QString pgNameForOracle(const QString &oracleName);
// What PostgreSQL makes of an unquoted name: its ASCII letters in lower case.
QString pgFoldedName(const QString &word);

// A statement's lines replaced and run, the query left open at its first row.
inline void runLines(TOracleQuery *query, const QStringList &lines)
{
    query->close();
    query->sql().clear();
    query->sql() << lines;
    query->execute();
}
