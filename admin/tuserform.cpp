/*
 * Builds the three tabs of the users and roles window and carries out what each tab asks for.
 * "Create" and "Copy To Clipboard" both go through Button1Click, which picks createUser,
 * changePrivileges or createRole by the active tab. Each of these reads the fields, checks them
 * with the UserStatements problem functions, then either runs the statements through run() inside
 * runSessionWork or copies them as a script. On the privileges tab, choosing a grantee or the
 * Roles/Privileges option reloads both lists and clears the pending m_grantList and m_revokeList.
 * Moves between the lists fill those two lists, and changePrivileges turns them into one GRANT and
 * one REVOKE.
 */
#include "tuserform.h"

#include "eoracleerror.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "tgrantlistbox.h"
#include "tno3dcombobox.h"
#include "tradiogroup.h"
#include "tsessionwork.h"
#include "tuserinterface.h"
#include "userstatements.h"
#include "viewreads.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace UserStatements;

namespace {

// Everything typed into this window is upper case, as Oracle names are written.
void typeUpperCase(QLineEdit *edit)
{
    // textEdited is emitted only for the user's typing, never by setText, so the setText below
    // does not call this lambda again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        // Text already in upper case is left alone, so the cursor is not reset on every keystroke.
        if (upper == text)
            return;
        // setText moves the cursor to the end, so its place is kept and put back, and typing in
        // the middle of a name stays where it was.
        const int position = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(position);
    });
}

// Every line edit of the window is upper-cased; masked ones are the password fields.
QLineEdit *lineEdit(const QString &name, QWidget *parent, bool masked = false)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    typeUpperCase(e);
    return e;
}

// Only an editable combo has a line edit to upper-case, because QComboBox::lineEdit() gives
// nullptr when the combo is not editable.
TNo3dComboBox *combo(const QString &name, QWidget *parent, bool editable = false)
{
    auto *c = new TNo3dComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    if (editable)
        typeUpperCase(c->lineEdit());
    return c;
}

QToolButton *moveButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setAutoRaise(true);
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

// The buddy lets a label's "&" mnemonic move focus to its field.
QLabel *labelFor(const QString &caption, QWidget *buddy, QWidget *parent)
{
    auto *l = new QLabel(caption, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

TUserForm::TUserForm(TAppContext *context, QWidget *parent) : QWidget(parent), m_context(context)
{
    setWindowTitle(QStringLiteral("Create User"));
    // The tabs are added in this order because Button1Click maps index 0, 1 and 2 to user,
    // privileges and role.
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(createUserPage(), QStringLiteral("Create User"));
    m_pages->addTab(privilegesPage(), QStringLiteral("Privileges"));
    m_pages->addTab(createRolePage(), QStringLiteral("Create Role"));

    m_create = new QPushButton(QStringLiteral("Create"), this);
    m_create->setObjectName(QStringLiteral("Button1"));
    m_copy = new QPushButton(QStringLiteral("Copy To Clipboard"), this);
    m_copy->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(m_copy);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // What reads or changes the database waits, greyed, while a statement of any window runs
    // (copying the script too: on the privileges page it reads the lists again); typing and
    // moving grants between the lists go on.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_create, m_copy, m_granteeKind, m_grantee, m_show})
        m_context->greyWhileBusy(w);
    setProperty("usableWhileSessionBusy", true);

    // Both buttons share one handler: true runs the statements, false copies them.
    connect(m_create, &QPushButton::clicked, this, guarded([this] { Button1Click(true); }, this));
    connect(m_copy, &QPushButton::clicked, this, guarded([this] { Button1Click(false); }, this));
    // FormCreate comes last because it fills widgets that the page builders above create: both
    // tablespace combos, the role checklist and the source grant list.
    FormCreate();
}

QWidget *TUserForm::createUserPage()
{
    auto *page = new QWidget;
    m_userName = lineEdit(QStringLiteral("Edit1"), page);
    m_password = lineEdit(QStringLiteral("Edit2"), page, true);
    m_confirm = lineEdit(QStringLiteral("Edit3"), page, true);
    auto *fields = new QFormLayout;
    fields->addRow(labelFor(QStringLiteral("&User Name"), m_userName, page), m_userName);
    fields->addRow(labelFor(QStringLiteral("Password"), m_password, page), m_password);
    fields->addRow(labelFor(QStringLiteral("Confirm"), m_confirm, page), m_confirm);

    auto *tablespaces = new QGroupBox(QStringLiteral("Tablespaces"), page);
    // The tablespace combos are editable, so a name not in the list can be typed; createUser trims
    // it.
    m_defaultTablespace = combo(QStringLiteral("ComboBox1"), tablespaces, true);
    m_temporaryTablespace = combo(QStringLiteral("ComboBox2"), tablespaces, true);
    auto *tsLayout = new QFormLayout(tablespaces);
    tsLayout->addRow(labelFor(QStringLiteral("&Default"), m_defaultTablespace, tablespaces),
                     m_defaultTablespace);
    tsLayout->addRow(labelFor(QStringLiteral("&Temporary"), m_temporaryTablespace, tablespaces),
                     m_temporaryTablespace);

    auto *rolesGroup = new QGroupBox(QStringLiteral("Select Roles"), page);
    m_roles = new QListWidget(rolesGroup);
    m_roles->setObjectName(QStringLiteral("CheckListBox1"));
    (new QVBoxLayout(rolesGroup))->addWidget(m_roles);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(tablespaces);
    left->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(rolesGroup);
    return page;
}

QWidget *TUserForm::privilegesPage()
{
    auto *page = new QWidget;
    // Index 0 is "User" and index 1 is "Role", which ListBox1Change relies on. It starts with no
    // choice, so the grantee list stays empty until a kind is picked.
    m_granteeKind = combo(QStringLiteral("ListBox1"), page);
    m_granteeKind->addItems({QStringLiteral("User"), QStringLiteral("Role")});
    m_granteeKind->setCurrentIndex(-1);
    m_grantee = combo(QStringLiteral("ComboBox3"), page);
    m_grantee->setMinimumContentsLength(20);
    m_show = new TRadioGroup(QStringLiteral("Show"),
                             {QStringLiteral("Roles"), QStringLiteral("Privileges")}, page);
    m_show->setObjectName(QStringLiteral("RadioGroup1"));
    // Index 0 shows roles; showsRoles treats any index but 1 as roles.
    m_show->setItemIndex(0);

    m_src = new TGrantListBox(page);
    m_src->setObjectName(QStringLiteral("SrcList"));
    // Only the available list is sorted. Granted names keep the order in which they arrive.
    m_src->setSortingEnabled(true);
    m_dst = new TGrantListBox(page);
    m_dst->setObjectName(QStringLiteral("DstList"));
    m_srcLabel = new QLabel(QStringLiteral("Available Grants"), page);
    m_srcLabel->setObjectName(QStringLiteral("SrcLabel"));
    m_dstLabel = new QLabel(QStringLiteral("Selected Grants"), page);
    m_dstLabel->setObjectName(QStringLiteral("DstLabel"));
    m_include = moveButton(QStringLiteral("IncludeBtn"), QStringLiteral(">"), page);
    m_includeAll = moveButton(QStringLiteral("IncAllBtn"), QStringLiteral(">>"), page);
    m_exclude = moveButton(QStringLiteral("ExcludeBtn"), QStringLiteral("<"), page);
    m_excludeAll = moveButton(QStringLiteral("ExAllBtn"), QStringLiteral("<<"), page);
    // The exclude buttons start disabled because the granted list starts empty, while FormCreate
    // fills the available list with roles.
    m_exclude->setEnabled(false);
    m_excludeAll->setEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(m_granteeKind);
    top->addWidget(labelFor(QStringLiteral("Select"), m_grantee, page));
    top->addWidget(m_grantee);
    top->addWidget(m_show);
    top->addStretch();
    auto *srcColumn = new QVBoxLayout;
    srcColumn->addWidget(m_srcLabel);
    srcColumn->addWidget(m_src);
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    for (QToolButton *b : {m_include, m_includeAll, m_exclude, m_excludeAll})
        moves->addWidget(b);
    moves->addStretch();
    auto *dstColumn = new QVBoxLayout;
    dstColumn->addWidget(m_dstLabel);
    dstColumn->addWidget(m_dst);
    auto *lists = new QHBoxLayout;
    lists->addLayout(srcColumn);
    lists->addLayout(moves);
    lists->addLayout(dstColumn);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(lists);

    // activated fires only on a choice made by the user, so the programmatic clear and
    // setCurrentIndex(-1) in ListBox1Change do not reload the lists.
    connect(m_granteeKind, &QComboBox::activated, this,
            guarded([this] { ListBox1Change(); }, this));
    connect(m_grantee, &QComboBox::activated, this, guarded([this] { ComboBox3Change(); }, this));
    // Switching between roles and privileges reloads both lists for the same grantee, as choosing
    // a grantee does.
    connect(m_show, &TRadioGroup::itemChosen, this, guarded([this] { ComboBox3Change(); }, this));
    connect(m_include, &QToolButton::clicked, this, guarded([this] { IncludeBtnClick(); }, this));
    connect(m_exclude, &QToolButton::clicked, this, guarded([this] { ExcludeBtnClick(); }, this));
    connect(m_includeAll, &QToolButton::clicked, this, guarded([this] { IncAllBtnClick(); }, this));
    connect(m_excludeAll, &QToolButton::clicked, this, guarded([this] { ExAllBtnClick(); }, this));
    connect(m_src, &QListWidget::itemDoubleClicked, this,
            guarded([this] { IncludeBtnClick(); }, this));
    connect(m_dst, &QListWidget::itemDoubleClicked, this,
            guarded([this] { ExcludeBtnClick(); }, this));
    // A drop is acted on only when it comes from the other list; a drop within the same list does
    // nothing.
    connect(m_src, &TGrantListBox::itemDropped, this, [this](TGrantListBox *source) {
        if (source == m_dst)
            moveDropped(m_dst, m_src);
    });
    connect(m_dst, &TGrantListBox::itemDropped, this, [this](TGrantListBox *source) {
        if (source == m_src)
            moveDropped(m_src, m_dst);
    });
    return page;
}

QWidget *TUserForm::createRolePage()
{
    auto *page = new QWidget;
    m_roleName = lineEdit(QStringLiteral("Edit4"), page);
    m_passwordProtected = new QCheckBox(QStringLiteral("Password Protected"), page);
    m_passwordProtected->setObjectName(QStringLiteral("CheckBox1"));
    m_externally = new QCheckBox(QStringLiteral("Identified Externally"), page);
    m_externally->setObjectName(QStringLiteral("CheckBox2"));
    m_passwordGroup = new QGroupBox(QStringLiteral("Password"), page);
    m_passwordGroup->setObjectName(QStringLiteral("PasswordGroup"));
    m_rolePassword = lineEdit(QStringLiteral("Edit8"), m_passwordGroup, true);
    m_roleConfirm = lineEdit(QStringLiteral("Edit9"), m_passwordGroup, true);
    auto *pw = new QFormLayout(m_passwordGroup);
    pw->addRow(labelFor(QStringLiteral("Password"), m_rolePassword, m_passwordGroup),
               m_rolePassword);
    pw->addRow(labelFor(QStringLiteral("Confirm"), m_roleConfirm, m_passwordGroup), m_roleConfirm);
    m_passwordGroup->hide();

    auto *fields = new QFormLayout;
    fields->addRow(labelFor(QStringLiteral("&Role Name"), m_roleName, page), m_roleName);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(fields);
    layout->addWidget(m_passwordProtected);
    layout->addWidget(m_externally);
    layout->addWidget(m_passwordGroup);
    layout->addStretch();
    connect(m_passwordProtected, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    return page;
}

void TUserForm::FormCreate()
{
    // Each view is read under reads.read, and reads.report afterwards tells which views could not
    // be read, so one unreadable view does not stop the other from loading.
    TViewReads reads;
    QStringList tablespaces, roles;
    const bool read =
        runSessionWork(this, QStringLiteral("Reading the tablespaces and roles"), [&] {
            reads.read(QStringLiteral("DBA_TABLESPACES"), [&] {
                m_context->QueryList(tablespaces,
                                     QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES"));
            });
            reads.read(QStringLiteral("DBA_ROLES"), [&] {
                m_context->QueryList(roles, QStringLiteral("SELECT ROLE FROM DBA_ROLES"));
            });
            raiseIfSessionWorkCancelled();
        });
    // Cancelled, the lists stay empty rather than show part of the truth, and no view is
    // reported as unreadable.
    if (!read) {
        tablespaces.clear();
        roles.clear();
    }
    // Both combos start with no choice; newUserProblem rejects an empty tablespace, so the user
    // must pick or type one.
    for (TNo3dComboBox *c : {m_defaultTablespace, m_temporaryTablespace}) {
        c->addItems(tablespaces);
        c->setCurrentIndex(-1);
    }
    for (const QString &role : roles) {
        auto *item = new QListWidgetItem(role, m_roles);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The available list gets the roles too, since the Show option starts on Roles.
    m_src->addItems(roles);
    // The report is made only when the reading finished, as the comment above states.
    if (read)
        reads.report(this);
}

void TUserForm::tell(const QString &problem)
{
    showMessage(problem, this);
}

void TUserForm::run(const QStringList &lines)
{
    // The scratch query is closed and cleared first, so nothing from its previous statement is
    // mixed into this one.
    TOracleQuery *q = m_context->TMPQuery();
    q->close();
    q->clear();
    q->sql() = lines;
    try {
        q->execute();
    } catch (const EOracleError &e) {
        // On a database error, both the shared statement and the message pass through
        // hidePasswords before the error is thrown again, so the error that is shown does not
        // carry the typed password.
        q->close();
        q->sql() = hidePasswords(q->sql());
        throw EOracleError(hidePasswords(e.message()), e.sqlState());
    }
    q->close();
    // The scratch statement is shared: another window's View SQL shows what it holds.
    q->sql() = hidePasswords(q->sql());
}

void TUserForm::Button1Click(bool execute)
{
    switch (m_pages->currentIndex()) {
    case 0:
        createUser(execute);
        break;
    case 1:
        changePrivileges(execute);
        break;
    case 2:
        createRole(execute);
        break;
    default:
        break;
    }
}

// The names and tablespaces are trimmed but the passwords are not, so a password is checked and
// sent exactly as typed.
void TUserForm::createUser(bool execute)
{
    NewUser u;
    u.name = m_userName->text().trimmed();
    u.password = m_password->text();
    u.confirmation = m_confirm->text();
    u.defaultTablespace = m_defaultTablespace->currentText().trimmed();
    u.temporaryTablespace = m_temporaryTablespace->currentText().trimmed();
    // Only the checked roles go into the new user's grant.
    for (int i = 0; i < m_roles->count(); ++i)
        if (m_roles->item(i)->checkState() == Qt::Checked)
            u.roles << m_roles->item(i)->text();
    if (const QString problem = newUserProblem(u); !problem.isEmpty()) {
        tell(problem);
        return;
    }
    // Both statements are built before the choice between running and copying, so the two paths
    // produce the same text.
    const QStringList user = createUserLines(u);
    const QString grant = grantStatement(u.roles, u.name);
    if (execute) {
        runSessionWork(this, QStringLiteral("Creating the user"), [&] {
            // run throws on a database error, so the GRANT is not attempted when CREATE USER
            // fails.
            run(user);
            run({grant});
        });
    } else {
        // Two parts are copied: the CREATE USER lines and then the GRANT, each ended by "/" and an
        // empty line.
        TUserInterface::instance().setClipboardText(script({user, {grant}}));
    }
}

void TUserForm::changePrivileges(bool execute)
{
    const QString grantee = m_grantee->currentText();
    const bool roles = showsRoles();
    QStringList statements;
    // A grantee is required only when something is pending. With no moves, Create runs no
    // statement and still reloads the lists.
    if (!m_grantList.isEmpty() || !m_revokeList.isEmpty()) {
        if (grantee.isEmpty()) {
            tell(QStringLiteral("Choose the user or role whose grants change."));
            return;
        }
        if (!m_grantList.isEmpty())
            statements << grantStatement(m_grantList, grantee, roles);
        if (!m_revokeList.isEmpty())
            statements << revokeStatement(m_revokeList, grantee, roles);
    }
    const QString what = QStringLiteral("Changing the grants");
    // changed stays true on the copy path, so the "cancelled" status appears only when a run was
    // stopped.
    bool changed = true;
    if (execute) {
        // Each statement runs on its own, GRANT before REVOKE. If the GRANT fails, the REVOKE is
        // not reached.
        changed = runSessionWork(this, what, [&] {
            for (const QString &s : statements)
                run({s});
        });
    } else if (!statements.isEmpty()) {
        QList<QStringList> parts;
        for (const QString &s : statements)
            parts << QStringList{s};
        TUserInterface::instance().setClipboardText(script(parts));
    }
    // Cancelled part of the way or not, the lists are read again to show what was done; the
    // reading clears the status bar, which then says again what the user stopped.
    ComboBox3Change();
    if (!changed)
        m_context->showStatus(what + QStringLiteral(" cancelled."));
}

void TUserForm::createRole(bool execute)
{
    NewRole r;
    r.name = m_roleName->text().trimmed();
    // Identified externally and password protected are read independently; newRoleProblem asks for
    // the password pair only when protection is checked.
    r.identifiedExternally = m_externally->isChecked();
    r.passwordProtected = m_passwordProtected->isChecked();
    r.password = m_rolePassword->text();
    r.confirmation = m_roleConfirm->text();
    if (const QString problem = newRoleProblem(r); !problem.isEmpty()) {
        tell(problem);
        return;
    }
    const QStringList lines = createRoleLines(r);
    // The role's lines run as one statement.
    if (execute)
        runSessionWork(this, QStringLiteral("Creating the role"), [&] { run(lines); });
    else
        TUserInterface::instance().setClipboardText(script({lines}));
}

bool TUserForm::showsRoles() const
{
    return m_show->itemIndex() != 1;
}

// Index 0 lists users from ALL_USERS; any other index, Role, lists roles from DBA_ROLES.
void TUserForm::ListBox1Change()
{
    QStringList names;
    const QString sql = m_granteeKind->currentIndex() == 0
                            ? QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME")
                            : QStringLiteral("SELECT ROLE FROM DBA_ROLES ORDER BY ROLE");
    // When the reading is cancelled, the old grantee list and its choice stay as they were.
    if (!runSessionWork(this, QStringLiteral("Reading the grantees"),
                        [&] { m_context->QueryList(names, sql); }))
        return;
    m_grantee->clear();
    m_grantee->addItems(names);
    // No grantee is chosen after the reload, so the grant lists still belong to the previous
    // grantee until one is picked.
    m_grantee->setCurrentIndex(-1);
}

// Example: with grantee SCOTT and Show on Roles, the granted list gets the roles held by SCOTT and
// the available list gets every other role.
void TUserForm::ComboBox3Change()
{
    const QString grantee = m_grantee->currentText();
    const bool roles = showsRoles();
    // The labels follow the Show option each time the lists are reloaded.
    m_srcLabel->setText(roles ? QStringLiteral("Availiable Roles")
                              : QStringLiteral("Availiable Privileges"));
    m_dstLabel->setText(roles ? QStringLiteral("Granted Roles")
                              : QStringLiteral("Granted Privileges"));
    // The pending changes belong to the lists as they were.
    m_grantList.clear();
    m_revokeList.clear();
    QStringList granted, available;
    if (!runSessionWork(this, QStringLiteral("Reading the grants"), [&] {
            m_context->QueryList(granted, grantedSql(roles, grantee));
            m_context->QueryList(available, availableSql(roles, grantee));
        })) {
        // Both lists stay empty rather than show one of them.
        granted.clear();
        available.clear();
    }
    // Both lists are replaced, not appended to, so names from the previous grantee do not stay.
    m_dst->clear();
    m_dst->addItems(granted);
    m_src->clear();
    m_src->addItems(available);
    // The move buttons are set again after the reload, since either list may now be empty.
    setMoveButtons();
}

// Include needs a name on the available side and exclude a name on the granted side; the "all"
// buttons follow the same rule.
void TUserForm::setMoveButtons()
{
    m_include->setEnabled(m_src->count() > 0);
    m_includeAll->setEnabled(m_src->count() > 0);
    m_exclude->setEnabled(m_dst->count() > 0);
    m_excludeAll->setEnabled(m_dst->count() > 0);
}

// The row nearest the first moved one is selected, so repeated clicks keep moving down the list.
// Example: moving from row 5 when 3 rows remain selects row 2; index -1 selects row 0.
void TUserForm::selectAfterMove(TGrantListBox *source, int index)
{
    source->setFocus();
    if (source->count() > 0) {
        const int row = index < 0 ? 0 : qMin(index, source->count() - 1);
        source->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    setMoveButtons();
}

void TUserForm::MoveSelected(TGrantListBox *source, TGrantListBox *target)
{
    int first = -1;
    // The first selected row is found before any item is removed, while its index still points at
    // the original row.
    for (int i = 0; i < source->count() && first < 0; ++i)
        if (source->item(i)->isSelected())
            first = i;
    // Rows are walked from the end, so takeItem never shifts a row not yet visited. Example: with
    // rows 1 and 3 selected, row 3 goes first and row 1 keeps its index.
    for (int i = source->count() - 1; i >= 0; --i) {
        if (!source->item(i)->isSelected())
            continue;
        const QString name = source->item(i)->text();
        target->addItem(name);
        // Moved back and forth, a name ends in the list of its last move only.
        if (source == m_src) {
            m_grantList << name;
            m_revokeList.removeOne(name);
        } else {
            m_revokeList << name;
            m_grantList.removeOne(name);
        }
        // takeItem only detaches the item from the list, so it is deleted here.
        delete source->takeItem(i);
    }
    selectAfterMove(source, first);
}

void TUserForm::moveAll(TGrantListBox *source, TGrantListBox *target)
{
    for (int i = 0; i < source->count(); ++i)
        target->addItem(source->item(i)->text());
    source->clear();
    // The source is empty now, so this only gives it focus and resets the buttons.
    selectAfterMove(source, 0);
}

void TUserForm::moveDropped(TGrantListBox *source, TGrantListBox *target)
{
    // Only the source's current item is moved; with no current item the drop does nothing.
    QListWidgetItem *item = source->currentItem();
    if (!item)
        return;
    target->addItem(item->text());
    delete source->takeItem(source->row(item));
    setMoveButtons();
}

void TUserForm::IncludeBtnClick()
{
    MoveSelected(m_src, m_dst);
}

void TUserForm::ExcludeBtnClick()
{
    MoveSelected(m_dst, m_src);
}

void TUserForm::IncAllBtnClick()
{
    moveAll(m_src, m_dst);
}

void TUserForm::ExAllBtnClick()
{
    moveAll(m_dst, m_src);
}

void TUserForm::CheckBox1Click()
{
    // The role's password fields show only while Password Protected is checked, and newRoleProblem
    // checks them only in that case.
    m_passwordGroup->setVisible(m_passwordProtected->isChecked());
}
