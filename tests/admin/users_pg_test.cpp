// The users and roles window on the test database: SYSTEM creates a user with two roles who can
// then log on, a grant and a revoke change DBA_ROLE_PRIVS, a role gets its password, and a user
// without DBA rights is told which views are closed.
#include "qtprinters.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "testdb.h"
#include "tgrantlistbox.h"
#include "tno3dcombobox.h"
#include "tuserform.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class LiveUsers : public ::testing::Test
{
protected:
    TScriptedUserInterface ui;
    TAppContext ctx;
    std::unique_ptr<TUserForm> form;

    static void dropTestRoles()
    {
        psqlAdmin(QStringLiteral(
            "drop schema if exists tv16_newbie cascade; drop schema if exists tv16_grantee cascade;"
            "drop role if exists tv16_newbie; drop role if exists tv16_grantee;"
            "drop role if exists tv16_role"));
    }
    void SetUp() override { dropTestRoles(); }
    void TearDown() override
    {
        form.reset();
        ctx.OracleSession1()->logOff();
        dropTestRoles();
    }
    void open(const QString &user)
    {
        ctx.OracleSession1()->setTrimStringFields(true);
        logOnTestUser(ctx.OracleSession1(), user);
        form = std::make_unique<TUserForm>(&ctx);
        form->show();
    }
    QStringList rows(const QString &sql)
    {
        QStringList list;
        ctx.QueryList(list, sql);
        return list;
    }
    static void choose(QComboBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    static void select(QListWidget *list, const QString &name)
    {
        list->clearSelection();
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found.first()->setSelected(true);
    }
    std::string messages() const
    {
        QStringList t;
        for (const auto &m : ui.messages)
            t << m.text;
        return t.join(u'\n').toStdString();
    }
};

} // namespace

TEST_F(LiveUsers, SystemCreatesAUserWithTwoRolesWhoCanThenLogOn)
{
    open(QStringLiteral("SYSTEM"));
    ASSERT_TRUE(ui.messages.isEmpty()) << messages();
    form->Edit1()->setText(QStringLiteral("TV16_NEWBIE"));
    form->Edit2()->setText(QStringLiteral("SECRET16"));
    form->Edit3()->setText(QStringLiteral("SECRET16"));
    choose(form->ComboBox1(), QStringLiteral("PG_DEFAULT"));
    choose(form->ComboBox2(), QStringLiteral("PG_DEFAULT"));
    for (const char *role : {"CLERK", "ANALYST"}) {
        const auto found = form->CheckListBox1()->findItems(QLatin1String(role), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << role;
        found.first()->setCheckState(Qt::Checked);
    }
    form->Button1()->click();
    ASSERT_TRUE(ui.messages.isEmpty()) << messages();
    EXPECT_EQ(rows(QStringLiteral("SELECT GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE = "
                                  "'TV16_NEWBIE' ORDER BY GRANTED_ROLE")),
              QStringList({"ANALYST", "CLERK"}));

    TOracleSession newbie;
    newbie.setLogonUsername(QStringLiteral("tv16_newbie"));
    newbie.setLogonPassword(QStringLiteral("SECRET16"));
    newbie.setLogonDatabase(testService());
    ASSERT_NO_THROW(newbie.logOn());
    TOracleQuery q(&newbie);
    q.sql() << QStringLiteral("SELECT USER FROM DUAL");
    q.execute();
    EXPECT_EQ(q.field(0), QStringLiteral("TV16_NEWBIE"));
    q.close();
    newbie.logOff();
}

TEST_F(LiveUsers, AGrantAndARevokeChangeDbaRolePrivs)
{
    psqlAdmin(QStringLiteral("create role tv16_grantee login; "
                             "create schema tv16_grantee authorization tv16_grantee"));
    open(QStringLiteral("SYSTEM"));
    const QString granted =
        QStringLiteral("SELECT GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE = 'TV16_GRANTEE'");
    form->PageControl1()->setCurrentIndex(1);
    choose(form->ListBox1(), QStringLiteral("User"));
    choose(form->ComboBox3(), QStringLiteral("TV16_GRANTEE"));
    EXPECT_EQ(form->DstList()->count(), 0);

    select(form->SrcList(), QStringLiteral("ANALYST"));
    form->IncludeBtn()->click();
    form->Button1()->click();
    ASSERT_TRUE(ui.messages.isEmpty()) << messages();
    EXPECT_EQ(rows(granted), QStringList{"ANALYST"});
    ASSERT_EQ(form->DstList()->count(), 1) << "the lists are read again";

    select(form->DstList(), QStringLiteral("ANALYST"));
    form->ExcludeBtn()->click();
    form->Button1()->click();
    ASSERT_TRUE(ui.messages.isEmpty()) << messages();
    EXPECT_EQ(rows(granted), QStringList());
}

TEST_F(LiveUsers, ARoleIsCreatedWithItsPassword)
{
    open(QStringLiteral("SYSTEM"));
    form->PageControl1()->setCurrentIndex(2);
    form->Edit4()->setText(QStringLiteral("TV16_ROLE"));
    form->CheckBox1()->click();
    form->Edit8()->setText(QStringLiteral("ROLEPW"));
    form->Edit9()->setText(QStringLiteral("ROLEPW"));
    form->Button1()->click();
    ASSERT_TRUE(ui.messages.isEmpty()) << messages();
    EXPECT_EQ(
        rows(QStringLiteral("SELECT PASSWORD_REQUIRED FROM DBA_ROLES WHERE ROLE = 'TV16_ROLE'")),
        QStringList{"YES"});
}

TEST_F(LiveUsers, AUserWithoutDbaRightsIsToldWhichViewsAreClosed)
{
    open(QStringLiteral("SCOTT"));
    ASSERT_EQ(ui.messages.size(), 1);
    const QString text = ui.messages[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("DBA_TABLESPACES: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("DBA_ROLES: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("permission denied"))) << text.toStdString();
    EXPECT_EQ(form->ComboBox1()->count(), 0);
}
