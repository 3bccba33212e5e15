#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;
class TAppContext;
class TGrantListBox;
class TNo3dComboBox;
class TRadioGroup;

// The users and roles window ("Create User"): on three tabs it creates a user with its
// tablespaces and roles, grants and revokes roles or system privileges of a user or role, and
// creates a role. "Create" runs the active tab's statements, "Copy To Clipboard" copies them as a
// script. Passwords are typed into masked fields and never shown afterwards.
class TUserForm : public QWidget
{
    Q_OBJECT
public:
    // Fills the tablespace and role lists; a list the user may not read is reported, and the
    // window opens all the same.
    explicit TUserForm(TAppContext *context, QWidget *parent = nullptr);

    QTabWidget *PageControl1() const { return m_pages; }
    QPushButton *Button1() const { return m_create; }
    QPushButton *Button2() const { return m_copy; }
    QLineEdit *Edit1() const { return m_userName; }
    QLineEdit *Edit2() const { return m_password; }
    QLineEdit *Edit3() const { return m_confirm; }
    TNo3dComboBox *ComboBox1() const { return m_defaultTablespace; }
    TNo3dComboBox *ComboBox2() const { return m_temporaryTablespace; }
    QListWidget *CheckListBox1() const { return m_roles; }
    TNo3dComboBox *ListBox1() const { return m_granteeKind; }
    TNo3dComboBox *ComboBox3() const { return m_grantee; }
    TRadioGroup *RadioGroup1() const { return m_show; }
    TGrantListBox *SrcList() const { return m_src; }
    TGrantListBox *DstList() const { return m_dst; }
    QLabel *SrcLabel() const { return m_srcLabel; }
    QLabel *DstLabel() const { return m_dstLabel; }
    QToolButton *IncludeBtn() const { return m_include; }
    QToolButton *IncAllBtn() const { return m_includeAll; }
    QToolButton *ExcludeBtn() const { return m_exclude; }
    QToolButton *ExAllBtn() const { return m_excludeAll; }
    QLineEdit *Edit4() const { return m_roleName; }
    QCheckBox *CheckBox1() const { return m_passwordProtected; }
    QCheckBox *CheckBox2() const { return m_externally; }
    QGroupBox *PasswordGroup() const { return m_passwordGroup; }
    QLineEdit *Edit8() const { return m_rolePassword; }
    QLineEdit *Edit9() const { return m_roleConfirm; }
    // The pending changes of the privileges tab, in the order they were made.
    const QStringList &GrantList() const { return m_grantList; }
    const QStringList &RevokeList() const { return m_revokeList; }

    // Create (execute) or Copy To Clipboard, for the active tab.
    void Button1Click(bool execute);
    void ListBox1Change();
    // Reloads the two lists of the privileges tab for the chosen grantee.
    void ComboBox3Change();
    void IncludeBtnClick();
    void ExcludeBtnClick();
    void IncAllBtnClick();
    void ExAllBtnClick();
    void CheckBox1Click();

private:
    void FormCreate();
    QWidget *createUserPage();
    QWidget *privilegesPage();
    QWidget *createRolePage();
    void createUser(bool execute);
    void changePrivileges(bool execute);
    void createRole(bool execute);
    // Runs a statement on the scratch statement, which keeps it without its password.
    void run(const QStringList &lines);
    void MoveSelected(TGrantListBox *source, TGrantListBox *target);
    void moveAll(TGrantListBox *source, TGrantListBox *target);
    void moveDropped(TGrantListBox *source, TGrantListBox *target);
    void selectAfterMove(TGrantListBox *source, int index);
    void setMoveButtons();
    bool showsRoles() const;
    void tell(const QString &problem);

    TAppContext *m_context;
    QTabWidget *m_pages;
    QPushButton *m_create;
    QPushButton *m_copy;
    QLineEdit *m_userName;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    TNo3dComboBox *m_defaultTablespace;
    TNo3dComboBox *m_temporaryTablespace;
    QListWidget *m_roles;
    TNo3dComboBox *m_granteeKind;
    TNo3dComboBox *m_grantee;
    TRadioGroup *m_show;
    TGrantListBox *m_src;
    TGrantListBox *m_dst;
    QLabel *m_srcLabel;
    QLabel *m_dstLabel;
    QToolButton *m_include;
    QToolButton *m_includeAll;
    QToolButton *m_exclude;
    QToolButton *m_excludeAll;
    QLineEdit *m_roleName;
    QCheckBox *m_passwordProtected;
    QCheckBox *m_externally;
    QGroupBox *m_passwordGroup;
    QLineEdit *m_rolePassword;
    QLineEdit *m_roleConfirm;
    QStringList m_grantList;
    QStringList m_revokeList;
};
