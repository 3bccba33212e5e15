#pragma once

#include "dbdriver.h"

#include <QStringList>

// How the PostgreSQL driver runs a statement.
enum class PgStatementKind {
    Query,        // returns rows: runs through a server-side cursor, and starts no transaction
    LockingQuery, // SELECT ... FOR UPDATE: a query that locks its rows, so begins a transaction
    Dml,          // begins the transaction when none is open; a savepoint around it
    Session,      // changes no data (SHOW, SET, EXPLAIN): starts no transaction
    Ddl,          // commits the open transaction first, then runs on its own (Oracle's rule)
    Unwrapped,    // in the transaction without a savepoint (SAVEPOINT, ROLLBACK TO, ...)
    Commit,
    Rollback,
};

struct PgStatement
{
    PgStatementKind kind = PgStatementKind::Dml;
    QString sql;          // the text to send, binds replaced by $1, $2, ...
    QStringList params;   // a null QString binds NULL
};

// Classifies an Oracle-style statement and turns its :NAME binds into PostgreSQL parameters.
// Raises EOracleError when a bind variable has no value or a text holds a NUL character.
PgStatement preparePgStatement(const QString &sql, const QList<DbBind> &binds);

// How a statement runs, by its leading words alone.
PgStatementKind pgStatementKind(const QString &sql);
