// Top SQL, explain plan and the dictionary and audit viewers on the test database: plans of
// real statements, an explanation that neither runs a second statement nor commits, every view
// of the dictionary, and the audit trail.
#include "liveadmin.h"
#include "qtprinters.h"
#include "tauditform.h"
#include "tdictionaryform.h"
#include "texplainform.h"
#include "tno3dcombobox.h"
#include "ttopsqlform.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// BLAKE's plan table and two tables to explain, made once; BLAKE's schema is nobody else's.
class LiveExplain : public LiveAdmin
{
protected:
    // Runs once for the whole suite: as role blake it drops BLAKE's plan table and both explain
    // tables, then builds xp_dept with two rows and xp_emp with two rows that reference them.
    // Because the plan table is dropped here, the first SetUp of each run has to create it again.
    static void SetUpTestSuite()
    {
        // The search path puts blake and oracle ahead of pg_catalog, so unqualified type names
        // such as varchar2 are looked up in those schemas first.
        psqlAdmin(QStringLiteral(R"(
drop table if exists blake.plan_table, blake.xp_emp, blake.xp_dept;
set role blake;
set search_path = blake, oracle, public, pg_catalog;
create table blake.xp_dept (deptno numeric(2) primary key, dname varchar2(14));
create table blake.xp_emp (empno numeric(4) primary key, ename varchar2(10),
                           deptno numeric(2) references blake.xp_dept);
insert into blake.xp_dept values (10, 'ACCOUNTING'), (20, 'RESEARCH');
insert into blake.xp_emp values (7782, 'CLARK', 10), (7369, 'SMITH', 20);
)"));
    }
    std::unique_ptr<TExplainForm> form;

    // Logs on as BLAKE and builds a fresh form for each test. Button2 is clicked only while
    // all_tables lists no BLAKE.PLAN_TABLE, with the count compared as the string "0", so the plan
    // table is made once and later tests reuse it.
    void SetUp() override
    {
        logOn("BLAKE");
        form = std::make_unique<TExplainForm>(&ctx);
        if (value(session, QStringLiteral("select count(*) from all_tables where owner = 'BLAKE' "
                                          "and table_name = 'PLAN_TABLE'")) == QLatin1String("0"))
            form->Button2()->click();
        EXPECT_EQ(noMessages(), QString());
    }
    // fetchAll comes first so that recordCount covers every plan row and not just those fetched so
    // far. Each line is column 0 of its row.
    QStringList planLines()
    {
        TOracleDataSet *plan = form->ExplainQuery();
        plan->fetchAll();
        QStringList lines;
        for (int r = 0; r < plan->recordCount(); ++r)
            lines << plan->value(r, 0);
        return lines;
    }
};

} // namespace

TEST_F(LiveExplain, AJoinGivesIndentedPlanLines)
{
    form->Memo1()->setPlainText(QStringLiteral("select e.ename, d.dname\nfrom xp_emp e, xp_dept d\n"
                                               "where e.deptno = d.deptno"));
    form->Button1()->click();
    EXPECT_EQ(noMessages(), QString());
    const QStringList lines = planLines();
    ASSERT_GE(lines.size(), 3) << lines.join(u'\n').toStdString();
    // The root at level 1 (two blanks), its children deeper, every line two blanks a level.
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("  ")) && lines[0][2] != u' ')
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QLatin1String("JOIN")) ||
                lines[0].contains(QLatin1String("NESTED LOOPS")))
        << lines[0].toStdString();
    // The table name is taken as the second-to-last space-separated word, so in "TABLE ACCESS FULL
    // XP_EMP E" section(-2, -2) gives XP_EMP. Sorting makes the check independent of the planner's
    // join order.
    QStringList tablesRead;
    for (const QString &l : lines.mid(1)) {
        // A non-root line needs an indent of at least 4 that is also even, so 6 blanks means level
        // 3.
        const qsizetype indent = l.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
        EXPECT_TRUE(indent >= 4 && indent % 2 == 0) << l.toStdString();
        if (l.contains(QLatin1String("TABLE ACCESS")))
            tablesRead << l.section(u' ', -2, -2);
    }
    tablesRead.sort();
    EXPECT_EQ(tablesRead, (QStringList{"XP_DEPT", "XP_EMP"})) << lines.join(u'\n').toStdString();
}

TEST_F(LiveExplain, ASecondStatementIsRefusedAndNothingRuns)
{
    // Both texts, one with a bind variable and one without, must each give exactly one message.
    for (const char *text : {"select * from xp_emp; delete from xp_emp",
                             "select * from xp_emp where empno = :e; delete from xp_emp"}) {
        ui.messages.clear();
        form->Memo1()->setPlainText(QString::fromLatin1(text));
        form->Button1()->click();
        ASSERT_EQ(ui.messages.size(), 1) << text;
        EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("one statement")))
            << ui.messages[0].text.toStdString();
        // xp_emp still holding the two rows from the suite setup shows the trailing delete never
        // ran.
        EXPECT_EQ(value(session, QStringLiteral("select count(*) from xp_emp")),
                  QStringLiteral("2"))
            << text;
    }
}

TEST_F(LiveExplain, ExplainingKeepsTheUsersChangesPending)
{
    // The insert is left uncommitted in BLAKE's own session.
    value(session, QStringLiteral("insert into xp_dept values (30, 'SALES')"));
    form->Memo1()->setPlainText(QStringLiteral("select * from xp_dept where deptno = 30"));
    form->Button1()->click();
    EXPECT_EQ(noMessages(), QString());
    EXPECT_FALSE(planLines().isEmpty());
    // A second session still counting 2 rows shows that explaining did not commit the pending
    // insert.
    auto other = logOnTestSession(QStringLiteral("BLAKE"));
    EXPECT_EQ(value(other.get(), QStringLiteral("select count(*) from xp_dept")),
              QStringLiteral("2"));
    // After the rollback the own session also counts 2, so the insert had stayed pending until
    // now.
    session->rollback();
    EXPECT_EQ(value(session, QStringLiteral("select count(*) from xp_dept")), QStringLiteral("2"));
}

TEST_F(LiveAdmin, TopSqlListsAUsersStatementAndExplainsIt)
{
    // A statement of SYSTEM's own, from another session, so that its names resolve for SYSTEM.
    auto other = logOnTestSession(QStringLiteral("SYSTEM"));
    // The probe runs in a separate SYSTEM session so that it shows up in the SQL area with names
    // SYSTEM can resolve.
    value(other.get(), QStringLiteral("select count(*) topsql_probe from help where topic = 'x'"));
    logOn("SYSTEM");
    // Dropping and recreating the plan table through a temporary explain form means the run starts
    // from a fresh table.
    psqlAdmin(QStringLiteral("drop table if exists system.plan_table"));
    TExplainForm(&ctx).Button2Click();
    TTopSQLForm form(&ctx);
    form.No3dComboBox2()->setCurrentText(QStringLiteral("SYSTEM"));
    form.No3dComboBox1()->setCurrentText(QStringLiteral("EXECUTIONS"));
    form.Button1()->click();
    TOracleDataSet *area = form.SQLAreaQuery();
    int probe = -1;
    area->fetchAll();
    // If several rows match, the last one wins. probe stays -1 when none match.
    for (int r = 0; r < area->recordCount(); ++r)
        if (area->value(r, area->fieldIndex(QStringLiteral("SQL_TEXT")))
                .startsWith(QLatin1String("select count(*) topsql_probe")))
            probe = r;
    ASSERT_GE(probe, 0) << "SCOTT's statement is not listed";
    // Moving to the row is what makes the text pane show that statement.
    area->moveTo(probe);
    EXPECT_TRUE(form.sqlText()->toPlainText().contains(QLatin1String("topsql_probe")));
    // The SQL area holds the statement with $1 for its constant.
    form.Button2()->click();
    EXPECT_EQ(noMessages(), QString());
    TOracleDataSet *plan = form.ExplainQuery();
    plan->fetchAll();
    QStringList lines;
    for (int r = 0; r < plan->recordCount(); ++r)
        lines << plan->value(r, 0);
    EXPECT_TRUE(lines.join(u'\n').contains(QLatin1String("HELP")))
        << lines.join(u'\n').toStdString();
    // The plan rows are the user's until the user commits or rolls back.
    session->rollback();
    // The table is dropped so that a later run does not find it.
    psqlAdmin(QStringLiteral("drop table system.plan_table"));
}

TEST_F(LiveAdmin, EveryViewOfTheDictionaryOpensAsScottAndAsSystem)
{
    for (const char *user : {"SCOTT", "SYSTEM"}) {
        logOn(user);
        ui.messages.clear();
        TDictionaryForm form(&ctx);
        // setChecked emits no clicked signal, so the handler is called directly to start reading
        // views.
        form.ShowData()->setChecked(true);
        form.ShowDataClick();
        TOracleDataSet *dict = form.DictQuery();
        dict->fetchAll();
        // More than 10 rows guards against a catalogue that is almost empty.
        ASSERT_GT(dict->recordCount(), 10) << user;
        for (int r = 0; r < dict->recordCount(); ++r) {
            // Each move reads that row's view. An inactive ShowQuery names the view the user could
            // not read.
            dict->moveTo(r);
            EXPECT_TRUE(form.ShowQuery()->active())
                << user << " cannot read " << dict->fieldAsString(0).toStdString();
        }
        EXPECT_EQ(noMessages(), QString());
        // Logging off lets the next user log on to a clean session.
        session->logOff();
    }
}

TEST_F(LiveAdmin, TheAuditTrailOpensForADbaAndIsReportedOnceToOthers)
{
    logOn("SCOTT");
    {
        TAuditForm denied(&ctx);
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("permission denied")))
            << ui.messages[0].text.toStdString();
        EXPECT_FALSE(denied.OracleDataSet1()->active());
    }
    session->logOff();
    ui.messages.clear();
    // The cluster's superuser could delete audit rows through a writable grid.
    logOn("postgres");
    TAuditForm form(&ctx);
    EXPECT_EQ(noMessages(), QString());
    ASSERT_TRUE(form.OracleDataSet1()->active());
    // Even the superuser gets a data set that cannot be modified.
    EXPECT_FALSE(form.OracleDataSet1()->canModify());
}
