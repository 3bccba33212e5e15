#pragma once

#include <QStringList>

// The statement list of the top-SQL window: the shared SQL area, for one parsing user or all,
// ordered by any of its columns.
namespace TopSql {

// The user box's entry that lists every user's statements.
QString allUsers();
// The columns the list can be ordered by, after the empty entry for the server's order.
QStringList orderColumns();
// The list query's lines. A user other than allUsers() is compared exactly (a literal, its
// quotes doubled); an order column that is not one of orderColumns() raises.
QStringList listSql(const QString &user, const QString &orderColumn, bool descending);

} // namespace TopSql
