// The parts of a table's statement that the column query cannot tell: identity and generated
// columns, the parents it inherits from, the partitioning key and the partitions; and the
// materialized view's statement.
#include "sqltext.h"
#include "tappcontext.h"
#include "tobjectddl.h"

#include <QRegularExpression>

namespace {

// START WITH and INCREMENT BY of the dictionary's identity options ("START WITH: 10,
// INCREMENT BY: 1, ..."), the two that make the column number its rows as before.
QString identityOptions(const QString &options)
{
    static const QRegularExpression start(QStringLiteral("START WITH: (-?[0-9]+)"));
    static const QRegularExpression step(QStringLiteral("INCREMENT BY: (-?[0-9]+)"));
    const QRegularExpressionMatch s = start.match(options);
    const QRegularExpressionMatch i = step.match(options);
    if (!s.hasMatch() || !i.hasMatch())
        return {};
    return QStringLiteral(" (START WITH %1 INCREMENT BY %2)").arg(s.captured(1), i.captured(1));
}

} // namespace

QHash<QString, QString> TObjectDdl::generatedColumns(const QString &owner, const QString &table)
{
    QHash<QString, QString> clauses;
    TOracleQuery *q = m_context->TMPQuery2();
    // A dictionary without identity or virtual columns has neither: every column keeps its
    // DEFAULT. The table's columns are read by its name, which is quick; the identity options
    // only for a table that has an identity column.
    bool identity = false;
    try {
        runLines(q, {QStringLiteral("select column_name, identity_column, virtual_column, "
                                    "data_default from all_tab_columns"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(table))});
        for (; !q->eof(); q->next()) {
            if (q->field(2) == QLatin1String("YES"))
                clauses.insert(q->field(0),
                               QStringLiteral("GENERATED ALWAYS AS (%1) VIRTUAL").arg(q->field(3)));
            identity = identity || q->field(1) == QLatin1String("YES");
        }
        if (identity) {
            runLines(q, {QStringLiteral("select column_name, generation_type, identity_options "
                                        "from all_tab_identity_cols"),
                         QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                         QStringLiteral("and table_name = '%1'").arg(sqlText(table))});
            for (; !q->eof(); q->next())
                clauses.insert(q->field(0),
                               QStringLiteral("GENERATED %1 AS IDENTITY").arg(q->field(1)) +
                                   identityOptions(q->field(2)));
        }
    } catch (...) {
    }
    q->close();
    return clauses;
}

QString TObjectDdl::inheritsClause(const QString &owner, const QString &table)
{
    TOracleQuery *q = m_context->TMPQuery2();
    QStringList parents;
    // A dictionary without the view (an Oracle's) has no tables that inherit.
    try {
        runLines(q, {QStringLiteral("select parent_owner, parent_name from torvane_tab_inherits"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(table)),
                     QStringLiteral("order by position")});
        for (; !q->eof(); q->next())
            parents << (q->field(0) == owner ? oracleIdentifier(q->field(1))
                                             : oracleQualifiedName(q->field(0), q->field(1)));
    } catch (...) {
        parents.clear();
    }
    q->close();
    // The child's statement lists the inherited columns too, which PostgreSQL merges with the
    // parent's of the same name and type.
    return parents.isEmpty()
               ? QString()
               : QStringLiteral("INHERITS (%1)").arg(parents.join(QLatin1String(", ")));
}

QString TObjectDdl::partitionClause(const QString &owner, const QString &table)
{
    TOracleQuery *q = m_context->TMPQuery2();
    QString clause;
    try {
        runLines(q, {QStringLiteral("select partitioning_type from all_part_tables"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(table))});
        if (q->eof())
            return {};
        const QString type = q->field(0);
        runLines(q, {QStringLiteral("select column_name from all_part_key_columns"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and name = '%1'").arg(sqlText(table)),
                     QStringLiteral("order by column_position")});
        QStringList key;
        // A key item is a column by its name or an expression as the server wrote it.
        for (; !q->eof(); q->next()) {
            const QString item = q->field(0);
            key << (item.contains(u'(') || item.contains(u' ') ? u'(' + item + u')'
                                                               : oracleIdentifier(item));
        }
        if (!key.isEmpty())
            clause =
                QStringLiteral("PARTITION BY %1 (%2)").arg(type, key.join(QLatin1String(", ")));
    } catch (...) {
        clause.clear();
    }
    q->close();
    return clause;
}

void TObjectDdl::GetPartitions(const QString &owner, const QString &table)
{
    QStringList l;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, {QStringLiteral("select partition_name, high_value from all_tab_partitions"),
                     QStringLiteral("where table_owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(table)),
                     QStringLiteral("order by partition_position")});
        // A partition is a table of its own that holds the rows within its bounds (the
        // dictionary's HIGH_VALUE, as the server writes it).
        for (; !q->eof(); q->next()) {
            l << QStringLiteral("CREATE TABLE %1 PARTITION OF %2")
                     .arg(oracleIdentifier(q->field(0)), oracleIdentifier(table));
            l << q->field(1);
            l << QStringLiteral("/");
        }
    } catch (...) {
        return;
    }
    m_lines << l;
}

void TObjectDdl::GetMaterializedView(const QString &owner, const QString &name)
{
    QStringList l;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, {QStringLiteral("select mview_name, query from all_mviews"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and mview_name = '%1'").arg(sqlText(name))});
        if (q->eof()) {
            l << QStringLiteral("No materialized view found.");
        } else {
            l << QStringLiteral("CREATE MATERIALIZED VIEW ") + oracleIdentifier(q->field(0));
            l << QStringLiteral("AS");
            QString query = q->field(1);
            while (query.endsWith(u'\n') || query.endsWith(u'\r'))
                query.chop(1);
            l << query;
            l << QStringLiteral("/");
        }
    } catch (...) {
        return;
    }
    m_lines << l;
}
