// What the data sets' row writes ask of the driver: a table's columns and whether each must
// have a value, and a row locked and read again by its ctid.
#include "pgdriver_p.h"

#include "pgstatement.h"

namespace pgdriver {

QList<DbTableColumn> PgConnection::tableColumns(const DbTableName &table)
{
    const QString name = table.schema.isEmpty()
                             ? pgQuotedName(table.name)
                             : pgQuotedName(table.schema) + u'.' + pgQuotedName(table.name);
    // Only a plain table's ctid names one row: a partitioned table or a table with children
    // shows rows of several tables, whose ctids repeat. A column with a default or an identity
    // may be left out of an insert.
    DbExecResult r =
        execute(QStringLiteral("select a.attname, a.attnotnull and not a.atthasdef "
                               "and a.attidentity not in ('a', 'd') and a.attgenerated <> 's' "
                               "from pg_catalog.pg_attribute a join pg_catalog.pg_class c "
                               "on c.oid = a.attrelid "
                               "where c.oid = pg_catalog.to_regclass(:T) and c.relkind = 'r' "
                               "and not exists (select 1 from pg_catalog.pg_inherits i "
                               "where i.inhparent = c.oid) "
                               "and a.attnum > 0 and not a.attisdropped order by a.attnum"),
                {{QStringLiteral("T"), name}}, 1600);
    QList<DbTableColumn> out;
    if (!r.cursor)
        return out;
    for (;;) {
        auto block = r.cursor->fetch(1600);
        if (block->rowCount() == 0)
            break;
        for (int i = 0; i < block->rowCount(); ++i) {
            out.append({oracleNameForPg(QString::fromUtf8(block->value(i, 0))),
                        block->value(i, 1) == "t"});
        }
    }
    r.cursor->close();
    return out;
}

DbStoredRow PgConnection::lockRow(const DbTableName &table, const QString &rowId,
                                  const QStringList &columns)
{
    checkConnected();
    const QString t = table.schema.isEmpty()
                          ? pgQuotedName(table.name)
                          : pgQuotedName(table.schema) + u'.' + pgQuotedName(table.name);
    QString sql = QStringLiteral("select ") + rowIdColumn(t);
    for (const QString &c : columns)
        sql += QStringLiteral(", ") + pgQuotedName(c);
    sql += QStringLiteral(" from ") + t + QStringLiteral(" where ") + rowIdColumn(t) +
           QStringLiteral(" = :ROW_ID for update nowait");
    // Not through a cursor: a held cursor cannot lock rows. Inside the transaction, with a
    // savepoint, as every statement.
    PgStatement st = preparePgStatement(sql, {{QStringLiteral("ROW_ID"), rowId}});
    PgCommand cmd{st.sql.toUtf8(), {}, {}};
    for (const QString &p : st.params) {
        cmd.params.append(p.toUtf8());
        cmd.nulls.append(false);
    }
    std::vector<PgCommand> cmds = beginChanges();
    cmds.push_back({kSavepoint, {}, {}});
    const size_t index = cmds.size();
    cmds.push_back(std::move(cmd));
    cmds.push_back({kRelease, {}, {}});
    auto res = pipeline(cmds);
    for (auto &r : res) {
        if (r && PQresultStatus(r.get()) == PGRES_FATAL_ERROR) {
            PgResult error = std::move(r);
            if (PQstatus(m_link->conn) != CONNECTION_BAD) {
                try {
                    undoStatement();
                } catch (const EOracleError &) {
                    // The lock's own error is the one to report.
                }
            }
            raise(error.get());
        }
    }
    const PGresult *r = res[index].get();
    if (!r)
        raiseConnection();
    DbStoredRow out;
    if (PQntuples(r) > 0) {
        out.found = true;
        out.rowId = QString::fromUtf8(PQgetvalue(r, 0, 0));
        for (int c = 1; c < PQnfields(r); ++c)
            out.values << (PQgetisnull(r, 0, c)
                               ? QByteArray()
                               : QByteArray(PQgetvalue(r, 0, c), PQgetlength(r, 0, c)));
    }
    return out;
}

} // namespace pgdriver
