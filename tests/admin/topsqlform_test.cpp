// The top-SQL and explain windows against the scripted driver: the list query, the panels and
// details that follow the current statement, and the statements an explanation sends.
#include "explainplan.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "texplainform.h"
#include "tno3dcombobox.h"
#include "topsql.h"
#include "tsqlareapanels.h"
#include "ttopsqlform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QStringList kAreaColumns{"SQL_TEXT", "DISK_READS", "BUFFER_GETS", "EXECUTIONS", "HASH_VALUE"};

class TopSqlForm : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    TAppContext ctx{db.factory()};

    void SetUp() override
    {
        ctx.OracleSession1()->logOn();
        db.addQuery(QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME"),
                    QStringList{"USERNAME"}, {{"HR"}, {"SCOTT"}});
    }
    // Rows of the SQL area for the list query of all users in the server's order.
    void answerList(int rows)
    {
        QList<QVariantList> area;
        for (int i = 0; i < rows; ++i)
            area << QVariantList{QStringLiteral("select %1 from dual").arg(i),
                                 QString::number(100 - i), QString::number(i * 10),
                                 QString::number(i + 1), QString::number(7000 + i)};
        db.addQuery(TopSql::listSql(TopSql::allUsers(), QString(), true).join(u'\n'), kAreaColumns,
                    area);
    }
    // The statement texts an explanation sent, the delete and the plan query around the
    // explain statement; the identifier replaced by ID.
    QStringList explanation() const
    {
        QStringList out;
        for (QString sql : db.sqlTexts()) {
            static const QRegularExpression id(QStringLiteral("(statement_id = ')[^']*'"),
                                               QRegularExpression::CaseInsensitiveOption);
            out << sql.replace(id, QStringLiteral("\\1ID'"));
        }
        return out;
    }
};

} // namespace

TEST_F(TopSqlForm, TheUserBoxStartsWithAllUsersAndShowSendsTheChosenOrder)
{
    TTopSQLForm form(&ctx);
    EXPECT_EQ(form.No3dComboBox2()->currentText(), QStringLiteral("[All Users]"));
    EXPECT_EQ(form.No3dComboBox2()->itemText(2), QStringLiteral("SCOTT"));
    EXPECT_EQ(form.No3dComboBox1()->itemText(0), QString());
    EXPECT_TRUE(form.CheckBox1()->isChecked());
    EXPECT_FALSE(form.SQLAreaQuery()->active());

    form.No3dComboBox2()->setCurrentIndex(2);
    form.No3dComboBox1()->setCurrentText(QStringLiteral("DISK_READS"));
    db.clearCalls();
    form.Button1()->click();
    EXPECT_EQ(db.sqlTexts(),
              QStringList{QStringLiteral("select v.* from v$sqlarea v\n, dba_users u where "
                                         "v.parsing_user_id = u.user_id and u.username = 'SCOTT'\n"
                                         "order by v.DISK_READS desc")});
    // A name typed into the box is compared as typed, as a literal.
    form.No3dComboBox2()->setEditText(QStringLiteral("o'brien"));
    form.CheckBox1()->setChecked(false);
    db.clearCalls();
    form.Button1()->click();
    EXPECT_EQ(db.sqlTexts(), QStringList{QStringLiteral(
                                 "select v.* from v$sqlarea v\n, dba_users u where "
                                 "v.parsing_user_id = u.user_id and u.username = 'o''brien'\n"
                                 "order by v.DISK_READS asc")});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
}

TEST_F(TopSqlForm, PanelsAndDetailsFollowTheCurrentStatement)
{
    answerList(8);
    TTopSQLForm form(&ctx);
    form.show();
    form.Button1()->click();
    TSQLAreaPanels *panels = form.DBCtrlGrid1();
    EXPECT_EQ(panels->panel(0).text->toPlainText(), QStringLiteral("select 0 from dual"));
    EXPECT_EQ(panels->panel(4).diskReads->text(), QStringLiteral("96"));
    // A click on the third panel makes its statement current; the details show it.
    QTest::mouseClick(panels->panel(2).executions, Qt::LeftButton);
    EXPECT_EQ(form.SQLAreaQuery()->recNo(), 2);
    EXPECT_EQ(form.sqlText()->toPlainText(), QStringLiteral("select 2 from dual"));
    EXPECT_EQ(form.figure(QStringLiteral("BUFFER_GETS"))->text(), QStringLiteral("20"));
    EXPECT_EQ(form.figure(QStringLiteral("HASH_VALUE"))->text(), QStringLiteral("7002"));
    // Scrolling down reads the rows further down until the last; the current row scrolls back
    // into view.
    QScrollBar *bar = panels->scrollBar();
    for (int drags = 0; drags < 10 && bar->value() < bar->maximum(); ++drags)
        bar->setValue(bar->maximum());
    EXPECT_EQ(panels->topRow(), 3);
    EXPECT_TRUE(form.SQLAreaQuery()->allFetched());
    EXPECT_FALSE(panels->panel(4).frame->isHidden());
    EXPECT_EQ(panels->panel(4).text->toPlainText(), QStringLiteral("select 7 from dual"));
    form.SQLAreaQuery()->first();
    EXPECT_EQ(panels->topRow(), 0);
}

TEST_F(TopSqlForm, ExplainSendsTheCurrentStatementWithoutACommit)
{
    answerList(3);
    TTopSQLForm form(&ctx);
    form.Button1()->click();
    form.SQLAreaQuery()->moveTo(1);
    db.clearCalls();
    form.Button2()->click();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
    EXPECT_EQ(explanation(),
              (QStringList{
                  QStringLiteral("delete from PLAN_TABLE"),
                  QStringLiteral("explain plan set statement_id = 'ID' for \nselect 1 from dual"),
                  ExplainPlan::planQuerySql(QStringLiteral("ID")).join(u'\n')}));
    EXPECT_TRUE(form.ExplainQuery()->active());
}

TEST_F(TopSqlForm, TheExplainWindowExplainsItsMemoAndCreatesThePlanTable)
{
    TExplainForm form(&ctx);
    form.Memo1()->setPlainText(QStringLiteral("select *\nfrom emp"));
    db.clearCalls();
    form.Button1()->click();
    ASSERT_EQ(explanation().size(), 3);
    EXPECT_EQ(explanation().at(1),
              QStringLiteral("explain plan set statement_id = 'ID' for \nselect *\nfrom emp"));
    EXPECT_FALSE(db.sqlTexts().contains(QStringLiteral("commit")));
    db.clearCalls();
    form.Button2()->click();
    EXPECT_EQ(db.sqlTexts(), QStringList{ExplainPlan::createPlanTableSql()});
    // Without a plan table the first step fails with the server's message.
    db.addError(QStringLiteral("delete from PLAN_TABLE"),
                QStringLiteral("relation \"plan_table\" does not exist"));
    form.Button1()->click();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("plan_table")));
}
