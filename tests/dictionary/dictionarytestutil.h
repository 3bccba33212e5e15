#pragma once

// Shared helpers of the dictionary tests: sessions of the sample users kept for the whole
// program, and queries read whole as text rows.
#include "toraclesession.h"

#include <QStringList>
#include <memory>

struct QueryResult
{
    QStringList columns;
    QList<QStringList> rows;
    QString error; // the server's message when the query failed

    // Row i as its values joined by "|".
    QString row(qsizetype i) const { return rows.value(i).join(u'|'); }
    QStringList joinedRows() const
    {
        QStringList out;
        for (const QStringList &r : rows)
            out << r.join(u'|');
        return out;
    }
    // The first row's value of a column, by name.
    QString field(const QString &name) const
    {
        const qsizetype i = columns.indexOf(name);
        return i < 0 || rows.isEmpty() ? QStringLiteral("<no %1>").arg(name) : rows[0].value(i);
    }
};

// A logged-on session of the user, opened once per test program.
TOracleSession &dictSession(const QString &user);
// Runs the lines as one statement with the binds (name, text value); rolls back afterwards so
// that no test leaves a transaction open. Errors are returned, not raised.
QueryResult runQuery(const QString &user, const QStringList &sql,
                     const QList<QPair<QString, QString>> &binds = {});

// HR's procedure with a compile error (it names a table that does not exist); made once. It is
// HR's, so that SCOTT's schema compiles cleanly for the tests of other parts.
void ensureBrokenProcedure();
