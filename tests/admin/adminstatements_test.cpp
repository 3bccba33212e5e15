// The statements the administration windows build from the names and values they are given.
#include "eoracleerror.h"
#include "explainplan.h"
#include "perfmonitorsql.h"
#include "qtprinters.h"
#include "spaceestimate.h"
#include "topsql.h"

#include <QDateTime>
#include <gtest/gtest.h>

// Names from the dictionary and from the user reach SQL only as literals with their quotes
// doubled, or as quoted, owner-qualified names; the extent count only as a number in range.
TEST(AdminStatements, NamesAndValuesCannotChangeTheStatement)
{
    const QString odd = QStringLiteral("My Tab'le");
    EXPECT_EQ(SpaceEstimate::rowCountSql(QStringLiteral("SCOTT"), odd),
              QStringLiteral("SELECT COUNT(*) FROM SCOTT.\"My Tab'le\""));
    EXPECT_EQ(SpaceEstimate::rowCountSql(QStringLiteral("SCOTT"), QStringLiteral("DUAL")),
              QStringLiteral("SELECT COUNT(*) FROM SCOTT.DUAL"));
    EXPECT_EQ(
        SpaceEstimate::initTransSql(odd),
        QStringLiteral(
            "SELECT INI_TRANS FROM DBA_TABLES WHERE TABLE_NAME = 'My Tab''le' AND OWNER = USER"));
    EXPECT_EQ(PerfMonitorSql::tableNamed(odd).last(),
              QStringLiteral("and t.TABLE_NAME = 'My Tab''le'"));
    EXPECT_EQ(PerfMonitorSql::tablesWithMoreExtents(5).last(), QStringLiteral("and s.extents > 5"));
    EXPECT_EQ(PerfMonitorSql::tablesWithMoreExtents(0).last(), QStringLiteral("and s.extents > 0"));
    EXPECT_EQ(PerfMonitorSql::tablesWithMoreExtents(500).last(),
              QStringLiteral("and s.extents > 500"));
    EXPECT_THROW(PerfMonitorSql::tablesWithMoreExtents(501), EOracleError);
    EXPECT_THROW(PerfMonitorSql::tablesWithMoreExtents(-1), EOracleError);
    EXPECT_EQ(PerfMonitorSql::killSession(QStringLiteral("12"), QStringLiteral("3'4")),
              QStringLiteral("ALTER SYSTEM KILL SESSION '12, 3''4'"));

    EXPECT_EQ(TopSql::listSql(QStringLiteral("O'BRIEN"), QStringLiteral("DISK_READS"), true),
              (QStringList{QStringLiteral("select v.* from v$sqlarea v"),
                           QStringLiteral(", dba_users u where v.parsing_user_id = u.user_id and "
                                          "u.username = 'O''BRIEN'"),
                           QStringLiteral("order by v.DISK_READS desc")}));
    EXPECT_EQ(TopSql::listSql(TopSql::allUsers(), QString(), true),
              (QStringList{QStringLiteral("select v.* from v$sqlarea v"), QString()}));
    EXPECT_EQ(TopSql::listSql(TopSql::allUsers(), QStringLiteral("SORTS"), false).last(),
              QStringLiteral("order by v.SORTS asc"));
    EXPECT_THROW(TopSql::listSql(TopSql::allUsers(), QStringLiteral("1; drop table emp"), true),
                 EOracleError);

    EXPECT_EQ(ExplainPlan::explainSql(QStringLiteral("it's"),
                                      {QStringLiteral("select 1"), QStringLiteral("from dual")}),
              (QStringList{QStringLiteral("explain plan set statement_id = 'it''s' for "),
                           QStringLiteral("select 1"), QStringLiteral("from dual")}));
    EXPECT_EQ(ExplainPlan::planQuerySql(QStringLiteral("it's")).at(2),
              QStringLiteral("AND STATEMENT_ID = 'it''s' START WITH ID = 1"));
}

TEST(AdminStatements, ThePlanTableStatementAndTheStatementId)
{
    const QString create = ExplainPlan::createPlanTableSql();
    EXPECT_TRUE(create.startsWith(
        QStringLiteral("create table PLAN_TABLE (\tstatement_id varchar2(30), timestamp date,")));
    EXPECT_TRUE(create.endsWith(QStringLiteral("partition_id numeric,\tother long)")));
    EXPECT_EQ(create.count(u'\t'), 9);
    EXPECT_FALSE(create.contains(u'\n'));
    const QDateTime when(QDate(2026, 12, 13), QTime(1, 2, 3));
    const QString id = ExplainPlan::statementId(when);
    EXPECT_TRUE(id.endsWith(QStringLiteral(" 01:02:03"))) << id.toStdString();
    EXPECT_EQ(id, ExplainPlan::statementId(when.addMSecs(400)));
    EXPECT_LE(id.size(), 30);
}
