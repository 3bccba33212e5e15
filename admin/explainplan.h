#pragma once

#include <QDateTime>
#include <QStringList>

class TAppContext;
class TOracleDataSet;

// The execution plan of a statement, as the top-SQL and explain windows show it: EXPLAIN PLAN
// writes its steps into the user's PLAN_TABLE, and a tree query reads them back as one line per
// step, indented two blanks a level.
namespace ExplainPlan {

// "create table PLAN_TABLE (...)" in one line, the columns Oracle's EXPLAIN PLAN fills.
QString createPlanTableSql();
// The identifier of one explanation: the date and time as the locale writes them, at most 255
// characters.
QString statementId(const QDateTime &when);
// "explain plan set statement_id = '<id>' for " followed by the statement's lines.
QStringList explainSql(const QString &id, const QStringList &statement);
// The plan's steps as lines, depth first from the root.
QStringList planQuerySql(const QString &id);

// Empties PLAN_TABLE, explains the statement and opens planQuery on its plan. Nothing is
// committed: the plan rows are written and read inside the user's transaction, whose pending
// changes stay pending. Errors (no plan table, a statement the server refuses) are raised.
void ExplainStatement(TAppContext *context, TOracleDataSet *planQuery,
                      const QStringList &statement);

} // namespace ExplainPlan
