/*
 * Builds the top-SQL window's query over v$sqlarea as a list of lines: the base select, an
 * optional join to dba_users that keeps one parsing user's statements, and an order clause.
 * allUsers is the entry that drops the user filter. orderColumns is the list an order column must
 * be in before it is pasted into the SQL.
 */
#include "topsql.h"

#include "eoracleerror.h"
#include "sqltext.h"

namespace TopSql {

QString allUsers()
{
    return QStringLiteral("[All Users]");
}

QStringList orderColumns()
{
    // Spelled in upper case; contains() in listSql is case-sensitive, so "disk_reads" is refused
    // where "DISK_READS" is accepted.
    return {QStringLiteral("ACTION"),
            QStringLiteral("ACTION_HASH"),
            QStringLiteral("ADDRESS"),
            QStringLiteral("BUFFER_GETS"),
            QStringLiteral("COMMAND_TYPE"),
            QStringLiteral("DISK_READS"),
            QStringLiteral("EXECUTIONS"),
            QStringLiteral("FIRST_LOAD_TIME"),
            QStringLiteral("HASH_VALUE"),
            QStringLiteral("INVALIDATIONS"),
            QStringLiteral("KEPT_VERSIONS"),
            QStringLiteral("LOADED_VERSIONS"),
            QStringLiteral("LOADS"),
            QStringLiteral("MODULE"),
            QStringLiteral("MODULE_HASH"),
            QStringLiteral("OPEN_VERSIONS"),
            QStringLiteral("OPTIMIZER_MODE"),
            QStringLiteral("PARSE_CALLS"),
            QStringLiteral("PARSING_SCHEMA_ID"),
            QStringLiteral("PARSING_USER_ID"),
            QStringLiteral("PERSISTENT_MEM"),
            QStringLiteral("ROWS_PROCESSED"),
            QStringLiteral("RUNTIME_MEM"),
            QStringLiteral("SERIALIZABLE_ABORTS"),
            QStringLiteral("SHARABLE_MEM"),
            QStringLiteral("SORTS"),
            QStringLiteral("SQL_TEXT"),
            QStringLiteral("USERS_EXECUTING"),
            QStringLiteral("USERS_OPENING"),
            QStringLiteral("VERSION_COUNT")};
}

QStringList listSql(const QString &user, const QString &orderColumn, bool descending)
{
    QStringList sql{QStringLiteral("select v.* from v$sqlarea v")};
    // For user SCOTT the second line is ", dba_users u where v.parsing_user_id = u.user_id and
    // u.username = 'SCOTT'"; O'BRIEN is written 'O''BRIEN'.
    if (user != allUsers())
        sql << QStringLiteral(
                   ", dba_users u where v.parsing_user_id = u.user_id and u.username = '") +
                   sqlText(user) + u'\'';
    QString order;
    if (!orderColumn.isEmpty()) {
        // The column name goes into the text unquoted, so only a listed name is accepted.
        // DISK_READS with descending gives "order by v.DISK_READS desc".
        if (!orderColumns().contains(orderColumn))
            throw EOracleError(QStringLiteral("%1 is no column of V$SQLAREA").arg(orderColumn));
        order = QStringLiteral("order by v.") + orderColumn +
                (descending ? QStringLiteral(" desc") : QStringLiteral(" asc"));
    }
    // Appended even when empty, so the result always has the order clause as its last line: all
    // users with no order gives the base select and an empty line.
    sql << order;
    return sql;
}

} // namespace TopSql
