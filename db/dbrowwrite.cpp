// Writing rows back by their row id with UPDATE/INSERT ... RETURNING, for servers that have it.
// A driver whose server speaks otherwise overrides these.
#include "dbdriver.h"

#include "eoracleerror.h"

namespace {

// Schema and name are quoted apart, giving "HR"."EMP" with the default quoteName, or "EMP" alone
// without a schema.
QString qualifiedName(DbConnection &conn, const DbTableName &t)
{
    return t.schema.isEmpty() ? conn.quoteName(t.name)
                              : conn.quoteName(t.schema) + u'.' + conn.quoteName(t.name);
}

// The row id comes first, then the readBack columns, the order storedRow reads them in.
QString returning(DbConnection &conn, const QString &table, const QStringList &readBack)
{
    QString sql = QStringLiteral(" returning ") + conn.rowIdColumn(table);
    for (const QString &c : readBack)
        sql += QStringLiteral(", ") + conn.quoteName(c);
    return sql;
}

// Reads at most one row: column 0 is the row id, the rest its values, NULL as a null QByteArray;
// with no cursor or no row, found stays false.
DbStoredRow storedRow(DbExecResult r)
{
    DbStoredRow out;
    if (!r.cursor)
        return out;
    auto block = r.cursor->fetch(1);
    if (block->rowCount() > 0) {
        out.found = true;
        const int n = int(r.cursor->columns().size());
        out.rowId = QString::fromUtf8(block->value(0, 0));
        for (int c = 1; c < n; ++c)
            out.values << (block->isNull(0, c) ? QByteArray() : block->value(0, c));
    }
    r.cursor->close();
    return out;
}

QString valueBind(int i)
{
    // Binds are named by position, V1 for the first value, so column names never become bind
    // names.
    return QStringLiteral("V%1").arg(i + 1);
}

} // namespace

DbStoredRow DbConnection::updateRow(const DbTableName &table, const QString &rowId,
                                    const QList<DbBind> &values, const QStringList &readBack)
{
    const QString t = qualifiedName(*this, table);
    QString sql = QStringLiteral("update ") + t + QStringLiteral(" set ");
    QList<DbBind> binds;
    for (int i = 0; i < values.size(); ++i) {
        sql += (i ? QStringLiteral(", ") : QString()) + quoteName(values[i].name) +
               QStringLiteral(" = :") + valueBind(i);
        binds.append({valueBind(i), values[i].value});
    }
    // rowIdColumn gets the quoted table name as its qualifier, giving for example "T".ROWID =
    // :ROW_ID.
    sql += QStringLiteral(" where ") + rowIdColumn(t) + QStringLiteral(" = :ROW_ID") +
           returning(*this, t, readBack);
    binds.append({QStringLiteral("ROW_ID"), rowId});
    return storedRow(execute(sql, binds, 1));
}

DbStoredRow DbConnection::insertRow(const DbTableName &table, const QList<DbBind> &values,
                                    const QStringList &readBack)
{
    const QString t = qualifiedName(*this, table);
    QList<DbBind> given = values;
    // A row with no value at all still needs one column named.
    if (given.isEmpty() && !readBack.isEmpty())
        given.append({readBack.first(), QVariant()});
    QStringList names, binds;
    QList<DbBind> bound;
    for (int i = 0; i < given.size(); ++i) {
        names << quoteName(given[i].name);
        binds << u':' + valueBind(i);
        bound.append({valueBind(i), given[i].value});
    }
    const QString sql = QStringLiteral("insert into ") + t + QStringLiteral(" (") +
                        names.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                        binds.join(QStringLiteral(", ")) + u')' + returning(*this, t, readBack);
    DbStoredRow row = storedRow(execute(sql, bound, 1));
    // A new row that RETURNING did not read back raises EOracleError instead of returning found
    // false.
    if (!row.found)
        throw EOracleError(QStringLiteral("The new row of %1 could not be read back").arg(t));
    return row;
}

bool DbConnection::deleteRow(const DbTableName &table, const QString &rowId)
{
    const QString t = qualifiedName(*this, table);
    DbExecResult r = execute(QStringLiteral("delete from ") + t + QStringLiteral(" where ") +
                                 rowIdColumn(t) + QStringLiteral(" = :ROW_ID"),
                             {{QStringLiteral("ROW_ID"), rowId}}, 1);
    // The count of deleted rows tells whether the row id matched.
    return r.rowsProcessed > 0;
}

DbStoredRow DbConnection::lockRow(const DbTableName &table, const QString &rowId,
                                  const QStringList &columns)
{
    const QString t = qualifiedName(*this, table);
    QString sql = QStringLiteral("select ") + rowIdColumn(t);
    for (const QString &c : columns)
        sql += QStringLiteral(", ") + quoteName(c);
    sql += QStringLiteral(" from ") + t + QStringLiteral(" where ") + rowIdColumn(t) +
           QStringLiteral(" = :ROW_ID for update nowait");
    return storedRow(execute(sql, {{QStringLiteral("ROW_ID"), rowId}}, 1));
}
