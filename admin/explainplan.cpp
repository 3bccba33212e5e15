/*
 * Builds the SQL of one explanation: a PLAN_TABLE create, an EXPLAIN PLAN tagged with an id, and a
 * CONNECT BY query that reads the steps back. ExplainStatement runs these through the application
 * context in the order the plan needs.
 */
#include "explainplan.h"

#include "sqltext.h"
#include "tappcontext.h"
#include "toracledataset.h"

#include <QLocale>

namespace ExplainPlan {

QString createPlanTableSql()
{
    // A TAB stands after the bracket and after the commas before operation, options,
    // object_node, object_instance, search_columns, cost, partition_start and other.
    return QStringLiteral(
        "create table PLAN_TABLE (\tstatement_id varchar2(30), timestamp date, "
        "remarks varchar2(80),\toperation varchar2(30),\toptions varchar2(30),"
        "\tobject_node varchar2(128), object_owner varchar2(30), object_name varchar2(30),"
        "\tobject_instance numeric, object_type varchar2(30), optimizer varchar2(255),"
        "\tsearch_columns number, id numeric, parent_id numeric, position numeric,"
        "\tcost numeric, cardinality numeric, bytes numeric, other_tag varchar2(255),"
        "\tpartition_start varchar2(255), partition_stop varchar2(255), partition_id numeric,"
        "\tother long)");
}

QString statementId(const QDateTime &when)
{
    const QLocale locale = QLocale::system();
    // Resolution is one second, so two explains within the same second share an id.
    // ExplainStatement empties the table first, so only the newest plan is read.
    return (locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
            when.time().toString(QStringLiteral("hh:mm:ss")))
        .left(255);
}

QStringList explainSql(const QString &id, const QStringList &statement)
{
    // Only the id passes through sqlText. The statement's lines follow as further lines,
    // unchanged.
    return QStringList{QStringLiteral("explain plan set statement_id = '") + sqlText(id) +
                       QStringLiteral("' for ")} +
           statement;
}

QStringList planQuerySql(const QString &id)
{
    const QString literal = sqlText(id);
    // lpad(' ', 2*Level) indents each step two blanks per tree level. The walk starts at step ID
    // 1, and both conditions keep to the one statement id.
    return {QStringLiteral("select lpad(' ',2*Level)||Operation||' '||Options||' '||Object_Name||"
                           "' '||COST Q_PLAN"),
            QStringLiteral("from PLAN_TABLE WHERE STATEMENT_ID = '") + literal +
                QStringLiteral("' CONNECT BY PRIOR ID = PARENT_ID"),
            QStringLiteral("AND STATEMENT_ID = '") + literal +
                QStringLiteral("' START WITH ID = 1")};
}

void ExplainStatement(TAppContext *context, TOracleDataSet *planQuery, const QStringList &statement)
{
    // The order matters. The plan query is closed before its rows are deleted, the explain runs on
    // the scratch query, and only then is the plan query given the new id and opened.
    planQuery->close();
    context->QueryValue(QStringLiteral("delete from PLAN_TABLE"));
    const QString id = statementId(QDateTime::currentDateTime());
    runLines(context->TMPQuery(), explainSql(id, statement));
    context->TMPQuery()->close();
    planQuery->setSql(planQuerySql(id));
    planQuery->open();
}

} // namespace ExplainPlan
