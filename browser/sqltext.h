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

// A statement's lines replaced and run, the query left open at its first row.
inline void runLines(TOracleQuery *query, const QStringList &lines)
{
    query->close();
    query->sql().clear();
    query->sql() << lines;
    query->execute();
}
