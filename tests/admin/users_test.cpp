// The users and roles window against the scripted driver: its lists, the exact statements and
// clipboard scripts of its three tabs, the pending grants and revokes, and what it refuses.
#include "adminfixture.h"
#include "qtprinters.h"
#include "tgrantlistbox.h"
#include "tno3dcombobox.h"
#include "tradiogroup.h"
#include "tuserform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

const char kTablespaces[] = "SELECT TABLESPACE_NAME FROM DBA_TABLESPACES";
const char kRoles[] = "SELECT ROLE FROM DBA_ROLES";

class Users : public AdminWindowTest
{
protected:
    TUserForm *form = nullptr;

    void SetUp() override
    {
        AdminWindowTest::SetUp();
        prepareDictionary();
        form = open<TUserForm>("UsersRoles");
        ASSERT_NE(form, nullptr);
        db.clearCalls();
    }
    virtual void prepareDictionary()
    {
        db.addQuery(QString::fromLatin1(kTablespaces), QStringList{"TABLESPACE_NAME"},
                    {{QStringLiteral("PG_DEFAULT")}, {QStringLiteral("TEMP")}});
        db.addQuery(QString::fromLatin1(kRoles), QStringList{"ROLE"}, roleRows());
    }
    virtual QList<QVariantList> roleRows() const
    {
        return {{QStringLiteral("CLERK")}, {QStringLiteral("ANALYST")}, {QStringLiteral("loud")}};
    }
    static QStringList texts(QListWidget *list)
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t << list->item(i)->text();
        return t;
    }
    static void type(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // Picks an item as a person does, with the keyboard from the item before it.
    static void pick(QComboBox *box, const QString &text)
    {
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setFocus();
        box->setCurrentIndex(index - 1);
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentText(), text);
    }
    static void check(QListWidget *list, const QStringList &names)
    {
        for (const QString &n : names) {
            const auto found = list->findItems(n, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << n.toStdString();
            found.first()->setCheckState(Qt::Checked);
        }
    }
    static void select(QListWidget *list, const QStringList &names)
    {
        list->clearSelection();
        for (const QString &n : names) {
            const auto found = list->findItems(n, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << n.toStdString();
            found.first()->setSelected(true);
        }
    }
    void fillNewUser()
    {
        type(form->Edit1(), QStringLiteral("newbie"));
        type(form->Edit2(), QStringLiteral("tiger1"));
        type(form->Edit3(), QStringLiteral("tiger1"));
        pick(form->ComboBox1(), QStringLiteral("PG_DEFAULT"));
        pick(form->ComboBox2(), QStringLiteral("TEMP"));
        check(form->CheckListBox1(), {QStringLiteral("ANALYST"), QStringLiteral("CLERK")});
    }
    // The privileges tab with the grantee ADAMS chosen: granted CLERK; available ANALYST, loud.
    void chooseAdams()
    {
        form->PageControl1()->setCurrentIndex(1);
        db.addQuery(QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME"),
                    QStringList{"USERNAME"},
                    {{QStringLiteral("ADAMS")}, {QStringLiteral("BLAKE")}});
        db.addQuery(QStringLiteral("SELECT DISTINCT GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE "
                                   "= 'ADAMS'"),
                    QStringList{"GRANTED_ROLE"}, {{QStringLiteral("CLERK")}});
        db.addQuery(QStringLiteral("SELECT DISTINCT D.ROLE FROM DBA_ROLES D WHERE NOT EXISTS "
                                   "(SELECT * FROM DBA_ROLE_PRIVS P WHERE GRANTEE = 'ADAMS' AND "
                                   "D.ROLE = P.GRANTED_ROLE)"),
                    QStringList{"ROLE"}, {{QStringLiteral("loud")}, {QStringLiteral("ANALYST")}});
        pick(form->ListBox1(), QStringLiteral("User"));
        pick(form->ComboBox3(), QStringLiteral("ADAMS"));
        db.clearCalls();
    }
    QStringList statementsSent() const
    {
        QStringList out;
        for (const QString &sql : db.sqlTexts())
            if (!sql.startsWith(QLatin1String("SELECT")))
                out << sql;
        return out;
    }
};

} // namespace

TEST_F(Users, OpensWithTheTablespacesAndRolesOfTheDictionary)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Create User"));
    EXPECT_EQ(form->property("helpContext").toInt(), 390);
    QStringList tabs;
    for (int i = 0; i < form->PageControl1()->count(); ++i)
        tabs << form->PageControl1()->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Create User", "Privileges", "Create Role"}));
    EXPECT_EQ(form->ComboBox1()->count(), 2);
    EXPECT_EQ(form->ComboBox2()->itemText(1), QStringLiteral("TEMP"));
    EXPECT_EQ(form->ComboBox1()->currentText(), QString()) << "no tablespace is chosen at first";
    EXPECT_EQ(texts(form->CheckListBox1()), QStringList({"CLERK", "ANALYST", "loud"}));
    EXPECT_EQ(texts(form->SrcList()), QStringList({"ANALYST", "CLERK", "loud"})) << "sorted";
    EXPECT_EQ(form->SrcLabel()->text(), QStringLiteral("Available Grants"));
    EXPECT_EQ(form->DstLabel()->text(), QStringLiteral("Selected Grants"));
    EXPECT_TRUE(form->IncludeBtn()->isEnabled());
    EXPECT_FALSE(form->ExcludeBtn()->isEnabled());
    EXPECT_FALSE(form->ExAllBtn()->isEnabled());
    EXPECT_EQ(form->RadioGroup1()->itemIndex(), 0);
    EXPECT_TRUE(form->PasswordGroup()->isHidden());
    for (QLineEdit *pw : {form->Edit2(), form->Edit3(), form->Edit8(), form->Edit9()})
        EXPECT_EQ(pw->echoMode(), QLineEdit::Password) << pw->objectName().toStdString();
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Users, CreateUserRunsTheUserStatementThenTheGrantAndCopyGivesTheScript)
{
    fillNewUser();
    EXPECT_EQ(form->Edit1()->text(), QStringLiteral("NEWBIE")) << "typing is upper case";
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts(), QStringList({"CREATE USER NEWBIE\nIDENTIFIED BY TIGER1\nDEFAULT "
                                          "TABLESPACE PG_DEFAULT\nTEMPORARY TABLESPACE TEMP",
                                          "GRANT CLERK, ANALYST TO NEWBIE"}));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_FALSE(ctx->TMPQuery()->sql().join(u'\n').contains(QStringLiteral("TIGER1")))
        << "the scratch statement keeps no password";

    QTest::mouseClick(form->Button2(), Qt::LeftButton);
    EXPECT_EQ(ui.clipboard, QStringLiteral("CREATE USER NEWBIE\r\nIDENTIFIED BY TIGER1\r\n"
                                           "DEFAULT TABLESPACE PG_DEFAULT\r\n"
                                           "TEMPORARY TABLESPACE TEMP\r\n/\r\n\r\n"
                                           "GRANT CLERK, ANALYST TO NEWBIE\r\n/\r\n\r\n"));
}

class UsersWithManyRoles : public Users
{
protected:
    QStringList names;
    QList<QVariantList> roleRows() const override
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 30; ++i)
            rows << QVariantList{
                QStringLiteral("ROLE_WITH_A_LONG_NAME_%1").arg(i, 2, 10, QLatin1Char('0'))};
        rows << QVariantList{QStringLiteral("loud")};
        return rows;
    }
};

TEST_F(UsersWithManyRoles, NamesThatNeedQuotesGetThemAndALongRoleListIsNotCut)
{
    QStringList roles;
    for (const QVariantList &row : roleRows())
        roles << row.first().toString();
    type(form->Edit1(), QStringLiteral("new user"));
    type(form->Edit2(), QStringLiteral("PW"));
    type(form->Edit3(), QStringLiteral("PW"));
    pick(form->ComboBox1(), QStringLiteral("PG_DEFAULT"));
    pick(form->ComboBox2(), QStringLiteral("PG_DEFAULT"));
    check(form->CheckListBox1(), roles);
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    ASSERT_EQ(db.sqlTexts().size(), 2) << messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(db.sqlTexts()[0].startsWith(QStringLiteral("CREATE USER \"NEW USER\"\n")));
    roles.last() = QStringLiteral("\"loud\"");
    EXPECT_EQ(db.sqlTexts()[1], QStringLiteral("GRANT ") + roles.join(QStringLiteral(", ")) +
                                    QStringLiteral(" TO \"NEW USER\""));
    EXPECT_GT(db.sqlTexts()[1].size(), 255);
}

TEST_F(Users, CreateUserRefusesWhatIsMissingOrCannotBeSentAndSaysWhy)
{
    const struct
    {
        const char *field;
        const char *value;
        const char *told;
    } cases[] = {
        {"Edit1", "", "Enter the name of the new user."},
        {"Edit3", "TIGER2", "The password and its confirmation differ."},
        {"ComboBox1", "", "Choose the default and the temporary tablespace."},
        {"ComboBox2", "", "Choose the default and the temporary tablespace."},
        {"CheckListBox1", "", "Select at least one role for the new user."},
        // Unquoted, the server would read AB and make that the password.
        {"Edit2+3", "AB--CD", "The password cannot be set as it is typed"},
        {"Edit2+3", "A B", "The password cannot be set as it is typed"},
        {"Edit2+3", "A'B", "The password cannot be set as it is typed"},
        {"Edit2+3", "1TIGER", "The password cannot be set as it is typed"},
        {"Edit2+3", "", "The password is empty."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        fillNewUser();
        const QString v = QString::fromUtf8(c.value);
        const QString field = QString::fromLatin1(c.field);
        if (field == QLatin1String("Edit1"))
            form->Edit1()->clear();
        else if (field == QLatin1String("Edit3"))
            type(form->Edit3(), v);
        else if (field == QLatin1String("Edit2+3")) {
            type(form->Edit2(), v);
            type(form->Edit3(), v);
        } else if (field == QLatin1String("ComboBox1"))
            form->ComboBox1()->setCurrentIndex(-1);
        else if (field == QLatin1String("ComboBox2"))
            form->ComboBox2()->setCurrentIndex(-1);
        else
            for (int i = 0; i < form->CheckListBox1()->count(); ++i)
                form->CheckListBox1()->item(i)->setCheckState(Qt::Unchecked);
        ui.messages.clear();
        ui.clipboard.clear();
        db.clearCalls();
        QTest::mouseClick(form->Button1(), Qt::LeftButton);
        QTest::mouseClick(form->Button2(), Qt::LeftButton);
        EXPECT_EQ(db.sqlTexts(), QStringList()) << "nothing is sent";
        EXPECT_EQ(ui.clipboard, QString()) << "nothing is copied";
        ASSERT_EQ(ui.messages.size(), 2);
        EXPECT_TRUE(ui.messages[0].text.startsWith(QString::fromUtf8(c.told)))
            << ui.messages[0].text.toStdString();
        EXPECT_FALSE(ui.messages[0].text.contains(QStringLiteral("TIGER1")));
    }
}

TEST_F(Users, AFailedCreateUserTriesNoGrantAndShowsNoPassword)
{
    fillNewUser();
    db.addError(QStringLiteral("CREATE USER NEWBIE\nIDENTIFIED BY TIGER1\nDEFAULT TABLESPACE "
                               "PG_DEFAULT\nTEMPORARY TABLESPACE TEMP"),
                QStringLiteral("ORA-01920: cannot run CREATE USER NEWBIE IDENTIFIED BY TIGER1"));
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts().size(), 1) << "the grant is not tried";
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("ORA-01920: cannot run CREATE USER NEWBIE IDENTIFIED BY ********"));
    EXPECT_FALSE(ctx->TMPQuery()->sql().join(u'\n').contains(QStringLiteral("TIGER1")));
}

TEST_F(Users, TheListsShowWhatTheGranteeHasAndHasNot)
{
    chooseAdams();
    EXPECT_EQ(texts(form->DstList()), QStringList{"CLERK"});
    EXPECT_EQ(texts(form->SrcList()), QStringList({"ANALYST", "loud"}));
    EXPECT_EQ(form->SrcLabel()->text(), QStringLiteral("Availiable Roles"));
    EXPECT_EQ(form->DstLabel()->text(), QStringLiteral("Granted Roles"));
    EXPECT_TRUE(form->ExcludeBtn()->isEnabled());

    db.addQuery(
        QStringLiteral("SELECT DISTINCT PRIVILEGE FROM DBA_SYS_PRIVS WHERE GRANTEE = 'ADAMS'"),
        QStringList{"PRIVILEGE"}, {{QStringLiteral("CREATE SESSION")}});
    db.addQuery(QStringLiteral("SELECT DISTINCT D.PRIVILEGE FROM DBA_SYS_PRIVS D WHERE NOT EXISTS "
                               "(SELECT * FROM DBA_SYS_PRIVS P WHERE GRANTEE = 'ADAMS' AND "
                               "D.PRIVILEGE = P.PRIVILEGE)"),
                QStringList{"PRIVILEGE"}, {{QStringLiteral("CREATE ROLE")}});
    form->RadioGroup1()->findChild<QRadioButton *>(QStringLiteral("item1"))->click();
    EXPECT_EQ(form->SrcLabel()->text(), QStringLiteral("Availiable Privileges"));
    EXPECT_EQ(form->DstLabel()->text(), QStringLiteral("Granted Privileges"));
    EXPECT_EQ(texts(form->DstList()), QStringList{"CREATE SESSION"});
    EXPECT_EQ(texts(form->SrcList()), QStringList{"CREATE ROLE"});
    // System privileges are named by their words.
    select(form->SrcList(), {QStringLiteral("CREATE ROLE")});
    QTest::mouseClick(form->IncludeBtn(), Qt::LeftButton);
    QTest::mouseClick(form->Button2(), Qt::LeftButton);
    EXPECT_EQ(ui.clipboard, QStringLiteral("GRANT CREATE ROLE TO ADAMS\r\n/\r\n\r\n"));
    EXPECT_TRUE(form->GrantList().isEmpty()) << "a copy reloads the lists too";

    // The Role kind offers the roles as grantees.
    db.addQuery(QStringLiteral("SELECT ROLE FROM DBA_ROLES ORDER BY ROLE"), QStringList{"ROLE"},
                {{QStringLiteral("ANALYST")}, {QStringLiteral("CLERK")}});
    pick(form->ListBox1(), QStringLiteral("Role"));
    EXPECT_EQ(form->ComboBox3()->count(), 2);
    EXPECT_EQ(form->ComboBox3()->itemText(0), QStringLiteral("ANALYST"));
}

TEST_F(Users, MovesRecordPendingGrantsAndRevokesThatCreateSends)
{
    chooseAdams();
    // An item moved over and back again ends as a revoke.
    select(form->SrcList(), {QStringLiteral("ANALYST"), QStringLiteral("loud")});
    QTest::mouseClick(form->IncludeBtn(), Qt::LeftButton);
    EXPECT_EQ(texts(form->DstList()), QStringList({"CLERK", "loud", "ANALYST"}));
    EXPECT_EQ(form->GrantList(), QStringList({"loud", "ANALYST"}));
    EXPECT_FALSE(form->IncludeBtn()->isEnabled());
    select(form->DstList(), {QStringLiteral("ANALYST"), QStringLiteral("CLERK")});
    QTest::mouseClick(form->ExcludeBtn(), Qt::LeftButton);
    EXPECT_EQ(form->GrantList(), QStringList{"loud"});
    EXPECT_EQ(form->RevokeList(), QStringList({"ANALYST", "CLERK"}));
    // The first selected row's place is selected again.
    EXPECT_EQ(form->DstList()->currentItem()->text(), QStringLiteral("loud"));
    EXPECT_TRUE(form->DstList()->currentItem()->isSelected());

    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(statementsSent(),
              QStringList({"GRANT \"loud\" TO ADAMS", "REVOKE ANALYST, CLERK FROM ADAMS"}));
    EXPECT_EQ(db.sqlTexts().size(), 4) << "and the lists are read again";
    EXPECT_TRUE(form->GrantList().isEmpty());
    EXPECT_TRUE(form->RevokeList().isEmpty());
}

TEST_F(Users, MovingAllOrNothingOrByDropRecordsNoChange)
{
    chooseAdams();
    // Nothing selected: nothing moves and the first item is selected.
    form->SrcList()->clearSelection();
    QTest::mouseClick(form->IncludeBtn(), Qt::LeftButton);
    EXPECT_EQ(form->SrcList()->count(), 2);
    EXPECT_EQ(form->SrcList()->selectedItems().value(0)->text(), QStringLiteral("ANALYST"));
    EXPECT_TRUE(form->GrantList().isEmpty());

    QTest::mouseClick(form->IncAllBtn(), Qt::LeftButton);
    EXPECT_EQ(texts(form->DstList()), QStringList({"CLERK", "ANALYST", "loud"}));
    EXPECT_EQ(form->SrcList()->count(), 0);
    EXPECT_FALSE(form->IncAllBtn()->isEnabled());
    EXPECT_TRUE(form->GrantList().isEmpty());

    // A drop moves the one selected item; with two selected it moves nothing.
    select(form->DstList(), {QStringLiteral("CLERK"), QStringLiteral("loud")});
    form->SrcList()->dropFrom(form->DstList());
    EXPECT_EQ(form->SrcList()->count(), 0);
    form->DstList()->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    form->SrcList()->dropFrom(form->DstList());
    EXPECT_EQ(texts(form->SrcList()), QStringList{"CLERK"});
    EXPECT_TRUE(form->IncludeBtn()->isEnabled());
    EXPECT_TRUE(form->RevokeList().isEmpty());

    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(statementsSent(), QStringList()) << "no statement for moves that record nothing";
}

TEST_F(Users, ChangesWithoutAGranteeAreRefused)
{
    form->PageControl1()->setCurrentIndex(1);
    select(form->SrcList(), {QStringLiteral("CLERK")});
    QTest::mouseClick(form->IncludeBtn(), Qt::LeftButton);
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(statementsSent(), QStringList());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Choose the user or role whose grants change."));
    EXPECT_EQ(form->GrantList(), QStringList{"CLERK"}) << "the pending change stays";
}

TEST_F(Users, CreateRoleWithItsPasswordOrExternally)
{
    form->PageControl1()->setCurrentIndex(2);
    type(form->Edit4(), QStringLiteral("auditor"));
    form->CheckBox1()->click();
    EXPECT_FALSE(form->PasswordGroup()->isHidden());
    type(form->Edit8(), QStringLiteral("secret"));
    type(form->Edit9(), QStringLiteral("secrex"));
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts(), QStringList()) << "a mismatch sends nothing, not a role without it";
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("The password and its confirmation differ."));

    type(form->Edit9(), QStringLiteral("secret"));
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts(), QStringList{"CREATE ROLE AUDITOR\nIDENTIFIED BY SECRET"});
    EXPECT_FALSE(ctx->TMPQuery()->sql().join(u'\n').contains(QStringLiteral("SECRET")));
    QTest::mouseClick(form->Button2(), Qt::LeftButton);
    EXPECT_EQ(ui.clipboard,
              QStringLiteral("CREATE ROLE AUDITOR\r\nIDENTIFIED BY SECRET\r\n/\r\n\r\n"));

    form->CheckBox1()->click();
    EXPECT_TRUE(form->PasswordGroup()->isHidden());
    form->CheckBox2()->click();
    db.clearCalls();
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts(), QStringList{"CREATE ROLE AUDITOR\nIDENTIFIED EXTERNALLY"});

    form->Edit4()->clear();
    ui.messages.clear();
    db.clearCalls();
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts(), QStringList());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Enter the name of the new role."));
}

class UsersWithoutDbaRights : public Users
{
protected:
    void prepareDictionary() override
    {
        db.addError(QString::fromLatin1(kTablespaces),
                    QStringLiteral("permission denied for view dba_tablespaces"));
        db.addError(QString::fromLatin1(kRoles),
                    QStringLiteral("permission denied for view dba_roles"));
    }
};

TEST_F(UsersWithoutDbaRights, AreToldWhichViewsAreClosedAndTheWindowOpens)
{
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("These views could not be read; their lists stay empty:\n"
                             "DBA_TABLESPACES: permission denied for view dba_tablespaces\n"
                             "DBA_ROLES: permission denied for view dba_roles"));
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->ComboBox1()->count(), 0);
    EXPECT_EQ(form->CheckListBox1()->count(), 0);
}
