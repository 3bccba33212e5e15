// The statements the full DDL adds after a table's or view's text: what dropping the object
// loses beyond its columns and indexes.
#include "sqltext.h"
#include "tappcontext.h"
#include "tobjectddl.h"

#include <algorithm>

namespace {

// Wraps a text as one statement of the DDL: the text, then a line holding only "/".
// triggerStatements checks for that closing line in the source it gets back before it keeps a
// trigger.
QStringList statement(const QString &text)
{
    return {text, QStringLiteral("/")};
}

// Quotes each name with oracleIdentifier and joins them with ", ". An empty list gives an empty
// string, so a key with no columns read would be written as "()".
QString nameList(const QStringList &names)
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << oracleIdentifier(n);
    return quoted.join(QStringLiteral(", "));
}

// One row of all_constraints, with its fields in the select's column order. The index owner and
// name are used only for P and U keys.
struct Constraint
{
    QString name, type, condition, rOwner, rName, deleteRule, deferrable, deferred, validated,
        indexOwner, indexName;
};

// Keys first, so that a foreign key of the table that refers to its own key finds it.
int constraintRank(const QString &type)
{
    // P ranks 0, U 1, C 2 and R 3. Any other letter gets the list's size, 4, so it sorts after all
    // of them and later produces no statement.
    static const QStringList order{QStringLiteral("P"), QStringLiteral("U"), QStringLiteral("C"),
                                   QStringLiteral("R")};
    const qsizetype rank = order.indexOf(type);
    return rank < 0 ? int(order.size()) : int(rank);
}

} // namespace

// Appends to m_lines after the object's own text, in this order: constraints (tables only),
// comments, triggers, grants. Each part builds its own list and catches its own failures, so one
// part failing leaves the others.
void TObjectDdl::GetFullDdl(const QString &owner, const QString &name, bool table)
{
    if (table)
        m_lines << constraintStatements(owner, name);
    m_lines << commentStatements(owner, name);
    m_lines << triggerStatements(owner, name);
    m_lines << grantStatements(owner, name);
}

QStringList TObjectDdl::constraintStatements(const QString &owner, const QString &table)
{
    QStringList l;
    // The same query object serves every read in this method, including the columns lambda and the
    // referenced-table lookup. That is why all constraint rows are copied out first: the later
    // reads replace q's rows.
    TOracleQuery *q = m_context->TMPQuery();
    QList<Constraint> constraints;
    try {
        runLines(q, {QStringLiteral("select constraint_name, constraint_type, search_condition, "
                                    "r_owner, r_constraint_name, delete_rule, \"DEFERRABLE\", "
                                    "deferred, validated, index_owner, index_name"),
                     QStringLiteral("from all_constraints"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(table))});
        for (; !q->eof(); q->next())
            constraints.append({q->field(0), q->field(1), q->field(2), q->field(3), q->field(4),
                                q->field(5), q->field(6), q->field(7), q->field(8), q->field(9),
                                q->field(10)});
    } catch (...) {
        // If the constraint list cannot be read, no constraint statement is written at all.
        return l;
    }
    // A stable sort keeps the dictionary's order within one type while moving keys ahead. Example:
    // rows R1, P1, C1, U1 become P1, U1, C1, R1.
    std::stable_sort(constraints.begin(), constraints.end(),
                     [](const Constraint &a, const Constraint &b) {
                         return constraintRank(a.type) < constraintRank(b.type);
                     });
    // The table is named without an owner, the same way the CREATE TABLE text names it.
    const QString alter = QStringLiteral("ALTER TABLE ") + oracleIdentifier(table) +
                          QStringLiteral(" ADD CONSTRAINT ");
    for (const Constraint &c : std::as_const(constraints)) {
        try {
            QString text = alter + oracleIdentifier(c.name);
            // Runs on q as well, so it replaces any rows still on q. The R branch therefore copies
            // the referenced table's name out before calling it.
            const auto columns = [&](const QString &constraintOwner, const QString &constraint,
                                     const QString &tableName) {
                QStringList names;
                runLines(q, {QStringLiteral("select column_name from all_cons_columns"),
                             QStringLiteral("where owner = '%1'").arg(sqlText(constraintOwner)),
                             QStringLiteral("and constraint_name = '%1'").arg(sqlText(constraint)),
                             QStringLiteral("and table_name = '%1'").arg(sqlText(tableName)),
                             QStringLiteral("order by position")});
                for (; !q->eof(); q->next())
                    names << q->field(0);
                return names;
            };
            if (c.type == QLatin1String("P") || c.type == QLatin1String("U")) {
                text += c.type == QLatin1String("P") ? QStringLiteral(" PRIMARY KEY (")
                                                     : QStringLiteral(" UNIQUE (");
                text += nameList(columns(owner, c.name, table)) + u')';
                // The index the table's text has made already; the key must not make a second.
                if (!c.indexName.isEmpty() && c.indexOwner == owner)
                    text += QStringLiteral(" USING INDEX ") + oracleIdentifier(c.indexName);
            } else if (c.type == QLatin1String("C")) {
                // The search condition goes in exactly as the dictionary stores it.
                text += QStringLiteral(" CHECK (") + c.condition + u')';
            } else if (c.type == QLatin1String("R")) {
                // Finds the table of the key this foreign key points to, accepting only a primary
                // or unique key of that owner and name.
                runLines(q, {QStringLiteral("select table_name from all_constraints"),
                             QStringLiteral("where owner = '%1'").arg(sqlText(c.rOwner)),
                             QStringLiteral("and constraint_name = '%1'").arg(sqlText(c.rName)),
                             QStringLiteral("and constraint_type in ('P', 'U')")});
                // When the referenced key is not visible, this foreign key is skipped without an
                // error and the loop moves on.
                if (q->eof())
                    continue;
                const QString referenced = q->field(0);
                text += QStringLiteral(" FOREIGN KEY (") + nameList(columns(owner, c.name, table)) +
                        QStringLiteral(") REFERENCES ");
                // Another schema's table by its owner; the table's own schema as the CREATE
                // TABLE above names it, without one.
                text += c.rOwner == owner ? oracleIdentifier(referenced)
                                          : oracleQualifiedName(c.rOwner, referenced);
                // The referenced key's columns are read in position order, just like the foreign
                // key's own, so the two lists pair up column by column.
                text +=
                    QStringLiteral(" (") + nameList(columns(c.rOwner, c.rName, referenced)) + u')';
                // NO ACTION is left out. Any other rule, for example CASCADE, is written as ON
                // DELETE followed by the rule.
                if (!c.deleteRule.isEmpty() && c.deleteRule != QLatin1String("NO ACTION"))
                    text += QStringLiteral(" ON DELETE ") + c.deleteRule;
            } else {
                // A type ranked 4 produces no statement.
                continue;
            }
            // INITIALLY DEFERRED is added only when the deferred column reads DEFERRED. Otherwise
            // the constraint is written as plain DEFERRABLE.
            if (c.deferrable == QLatin1String("DEFERRABLE"))
                text += c.deferred == QLatin1String("DEFERRED")
                            ? QStringLiteral(" DEFERRABLE INITIALLY DEFERRED")
                            : QStringLiteral(" DEFERRABLE");
            // Without NOVALIDATE, building the constraint again would check the rows already in
            // the table.
            if (c.validated == QLatin1String("NOT VALIDATED"))
                text += QStringLiteral(" ENABLE NOVALIDATE");
            l << statement(text);
        } catch (...) {
            // This constraint is left out; the others are still written.
        }
    }
    return l;
}

QStringList TObjectDdl::commentStatements(const QString &owner, const QString &name)
{
    QStringList l;
    // Both reads run on this one query; each has its own try so the two fail independently.
    TOracleQuery *q = m_context->TMPQuery();
    try {
        runLines(q, {QStringLiteral("select comments from all_tab_comments"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(name))});
        // No row, or an empty comment, writes no statement. The comment goes through sqlText
        // before being quoted, as every literal in these queries does.
        if (!q->eof() && !q->field(0).isEmpty())
            l << statement(QStringLiteral("COMMENT ON TABLE ") + oracleIdentifier(name) +
                           QStringLiteral(" IS '") + sqlText(q->field(0)) + u'\'');
    } catch (...) {
    }
    // If the column comments fail to read, the table comment already added stays.
    try {
        runLines(q, {QStringLiteral("select column_name, comments from all_col_comments"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(name))});
        for (; !q->eof(); q->next()) {
            // Columns without a comment are skipped.
            if (q->field(1).isEmpty())
                continue;
            l << statement(QStringLiteral("COMMENT ON COLUMN ") + oracleIdentifier(name) + u'.' +
                           oracleIdentifier(q->field(0)) + QStringLiteral(" IS '") +
                           sqlText(q->field(1)) + u'\'');
        }
    } catch (...) {
    }
    return l;
}

QStringList TObjectDdl::triggerStatements(const QString &owner, const QString &name)
{
    QStringList l;
    // Owner and name of each trigger, and of each disabled one.
    QList<std::pair<QString, QString>> triggers, disabled;
    try {
        // The rows are copied into the two lists before any trigger's source is read, so
        // sourceText runs only after this query is finished.
        TOracleQuery *q = m_context->TMPQuery();
        runLines(q, {QStringLiteral("select owner, trigger_name, status from all_triggers"),
                     QStringLiteral("where table_owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(name)),
                     QStringLiteral("order by trigger_name")});
        for (; !q->eof(); q->next()) {
            triggers.append({q->field(0), q->field(1)});
            if (q->field(2) == QLatin1String("DISABLED"))
                disabled.append({q->field(0), q->field(1)});
        }
    } catch (...) {
        return l;
    }
    for (const auto &[triggerOwner, trigger] : std::as_const(triggers)) {
        const QStringList source = sourceText(QStringLiteral("TRIGGER"), triggerOwner, trigger);
        // Keeps only source whose last line is "/". value() on an empty list returns an empty
        // string, so an empty source is skipped too.
        if (source.value(source.size() - 1) != QLatin1String("/"))
            continue;
        l << source;
        // A trigger is made enabled; the one that was not is disabled again.
        if (disabled.contains(std::pair(triggerOwner, trigger)))
            l << statement(QStringLiteral("ALTER TRIGGER ") + oracleIdentifier(trigger) +
                           QStringLiteral(" DISABLE"));
    }
    return l;
}

QStringList TObjectDdl::grantStatements(const QString &owner, const QString &name)
{
    QStringList l;
    try {
        TOracleQuery *q = m_context->TMPQuery();
        // A function of the same name has its EXECUTE grants listed under the name too.
        runLines(q, {QStringLiteral("select grantee, privilege, grantable from all_tab_privs_made"),
                     QStringLiteral("where owner = '%1'").arg(sqlText(owner)),
                     QStringLiteral("and table_name = '%1'").arg(sqlText(name)),
                     QStringLiteral("and privilege <> 'EXECUTE'"),
                     QStringLiteral("order by grantee, grantable, privilege")});
        // grantee and grantable hold the group now being collected. The rows are sorted by
        // grantee, grantable and privilege, so each group arrives as one run. Example:
        // (R1,NO,INSERT), (R1,NO,SELECT), (R1,YES,UPDATE) produce GRANT INSERT, SELECT … TO R1,
        // then GRANT UPDATE … TO R1 WITH GRANT OPTION.
        QString grantee, grantable;
        QStringList privileges;
        // Writes one GRANT for the collected privileges, then clears them. With nothing collected
        // it writes nothing, which is what happens on the first row, when grantee is still empty.
        const auto flush = [&] {
            if (privileges.isEmpty())
                return;
            l << statement(QStringLiteral("GRANT ") + privileges.join(QStringLiteral(", ")) +
                           QStringLiteral(" ON ") + oracleIdentifier(name) +
                           QStringLiteral(" TO ") + oracleGrantee(grantee) +
                           (grantable == QLatin1String("YES") ? QStringLiteral(" WITH GRANT OPTION")
                                                              : QString()));
            privileges.clear();
        };
        for (; !q->eof(); q->next()) {
            if (q->field(0) != grantee || q->field(2) != grantable)
                flush();
            grantee = q->field(0);
            grantable = q->field(2);
            privileges << q->field(1);
        }
        // Writes the last group, since no later row triggers the flush for it.
        flush();
    } catch (...) {
        // Any failure drops every grant already built, not just the rest.
        return {};
    }
    return l;
}
