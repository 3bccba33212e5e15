/*
 * Runs a batch one statement at a time through execute, recording each statement's result and
 * stopping at the first failure, whose exception is kept in the outcome.
 */
#include "dbdriver.h"

bool DbConnection::runInBatch(const QString &sql, DbBatchOutcome &out)
{
    try {
        DbExecResult r = execute(sql, {}, 1);
        if (r.cursor)
            r.cursor->close();
        out.results.push_back({r.rowsProcessed, r.warningFlags, takeServerOutput()});
        return true;
    } catch (...) {
        out.error = std::current_exception();
        return false;
    }
}

// One round trip per statement, for drivers that have nothing better.
DbBatchOutcome DbConnection::executeBatch(const QStringList &sqls)
{
    DbBatchOutcome out;
    for (const QString &sql : sqls) {
        if (!runInBatch(sql, out))
            break;
    }
    return out;
}
