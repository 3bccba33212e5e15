/*
 * The main MDI window. It builds the menus and the toolbar as QActions that are found again by
 * object name, opens child windows into the MDI area at their remembered sizes, and routes
 * clipboard, find, replace and F1 help to the active child. It also runs the result-set transfers
 * to text, CSV and workbook files on a worker under a modal progress dialog. The transfer buttons
 * change the shared save dialog options m_saveDialog1 for one dialog and restore them afterwards.
 * Menus must be built before the toolbar and the busy greying, which look their actions up by
 * name.
 */
#include "tmainform.h"

#include "findreplace.h"
#include "maincommands.h"
#include "resulttransfer.h"
#include "sqlfolder.h"
#include "tadmform.h"
#include "tappcontext.h"
#include "tcsvoptionsform.h"
#include "tauditform.h"
#include "tbrowsedbform.h"
#include "tcheckform.h"
#include "tdbmsform.h"
#include "tdictionaryform.h"
#include "teditform.h"
#include "texpform.h"
#include "texplainform.h"
#include "tfinddialog.h"
#include "toraclelogon.h"
#include "treloindexform.h"
#include "treplacedialog.h"
#include "tregistry.h"
#include "tformstorage.h"
#include "thelp.h"
#include "tperfform.h"
#include "tsavablewindow.h"
#include "tsessionwork.h"
#include "tsplashform.h"
#include "tsqleditor.h"
#include "tsqlform.h"
#include "ttopsqlform.h"
#include "tuserform.h"
#include "tuserinterface.h"
#include "xlsxtransfer.h"
#include "xlswrite.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <atomic>

namespace {
// Registry key of the last logon: read by logOnAtStart to prefill the dialog, written by
// afterLogOn after each successful logon.
const char kLastLogonKey[] = "Software\\QUILLON\\DB";
} // namespace

TMainForm::TMainForm(TAppContext *context, QWidget *parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Torvane"));
    resize(1000, 700);
    m_mdi = new QMdiArea(this);
    setCentralWidget(m_mdi);
    // Creates the status bar now, so that the connections below reach an existing one.
    statusBar();
    m_logon = new TOracleLogon(context->OracleSession1(), this);
    buildMenus();
    buildToolBar();
    connect(context, &TAppContext::loggedOn, this, &TMainForm::afterLogOn);
    connect(context, &TAppContext::exportDataSetChanged, this, &TMainForm::exportDataSetChanged);
    // A command's report stays a while, then the server's version shows again.
    connect(context, &TAppContext::statusMessage, this, [this](const QString &text) {
        statusBar()->showMessage(text, 15000);
    });
    // An empty text means a timed message has ended; the version shows again only while the
    // session is connected.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString &text) {
        if (text.isEmpty() && m_context->OracleSession1()->connected())
            statusBar()->showMessage(m_context->serverVersion());
    });
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        ActiveFormChanged();
        // A child that offers a result set to the transfers takes the buttons over.
        QWidget *w = sub ? sub->widget() : nullptr;
        if (auto *sheet = qobject_cast<TSQLForm *>(w))
            sheet->FormActivate();
        else if (auto *browser = qobject_cast<TBrowseDBForm *>(w))
            browser->FormActivate();
    });
    // Greys the Excel and ASCII buttons until a child offers a result set.
    exportDataSetChanged(nullptr);
    // Needs every action built, since it looks them up by name.
    greyWhileSessionBusy();
    ActiveFormChanged();
    context->setMainFrame(this);
    // Lets other code open a worksheet through this window, with the same wiring as the menu
    // command.
    TSQLForm::setOpener([this] { return openWorksheet(); });
    // Find and replace reach the text of these windows too.
    addSearchedControl("TSQLForm",
                       [](QWidget *w) -> QWidget * { return static_cast<TSQLForm *>(w)->RichEdit(); });
    addSearchedControl("TBrowseDBForm", [](QWidget *w) -> QWidget * {
        return static_cast<TBrowseDBForm *>(w)->structureText();
    });
    addSearchedControl("TAdmForm", [](QWidget *w) -> QWidget * {
        return static_cast<TAdmForm *>(w)->RichEdit1();
    });
    // The main help page, used when the active child has no context of its own.
    setProperty("helpContext", 100);
    // F1: the help of the highlighted menu item while a menu is open, else of the active window.
    for (QMenu *menu : menuBar()->findChildren<QMenu *>())
        menu->installEventFilter(this);
    // Outside an open menu F1 reaches this shortcut; inside one the event filter installed above
    // takes the key first.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { THelp::show(activeHelpContext(), this); });
    // After the toolbar exists, since the saved state also places the toolbar by its object name.
    restoreWindowState();
    // A session that was connected before this window existed has already sent loggedOn, so the
    // title and registry are updated here directly.
    if (context->OracleSession1()->connected())
        afterLogOn();
}

TMainForm::~TMainForm()
{
    // Child windows that go with this one must not reach it any more.
    if (m_context->mainFrame() == this)
        m_context->setMainFrame(nullptr);
    // The MDI area announces its last activation changes while it is being destroyed, after
    // this window is no longer whole.
    disconnect(m_mdi, nullptr, this, nullptr);
    // Child windows still tell the context what they close (their result sets) as they go.
    disconnect(m_context, nullptr, this, nullptr);
}

// Creates an action owned by the main window; its object name is the key for action(). With a null
// menu the action belongs to no menu and is only placed on the toolbar by the caller. The handler
// is copied into the lambda that is passed through guarded with this window.
QAction *TMainForm::addCommand(QMenu *menu, const QString &name, const QString &caption,
                               int helpContext, std::function<void()> handler,
                               const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    a->setShortcut(shortcut);
    a->setProperty("helpContext", helpContext);
    connect(a, &QAction::triggered, this, guarded([handler] { handler(); }, this));
    if (menu)
        menu->addAction(a);
    return a;
}

// The object names given here are looked up by buildToolBar and greyWhileSessionBusy; renaming one
// makes action() return null there.
void TMainForm::buildMenus()
{
    QMenu *db = menuBar()->addMenu(QStringLiteral("&DataBase"));
    addCommand(db, QStringLiteral("Torvane"), QStringLiteral("&Torvane"), 280, [this] {
        auto *form = new TBrowseDBForm(m_context);
        form->setProperty("helpContext", 280);
        connect(form, &TBrowseDBForm::editRequested, this,
                [this](const QString &text) { openWorksheet()->RichEdit()->setText(text); });
        openChild(form);
    });
    addCommand(db, QStringLiteral("SQLPlus"), QStringLiteral("&SQL*Plus"), 290, [this] { openWorksheet(); });
    addCommand(db, QStringLiteral("DBMSOutput"), QStringLiteral("DBMS Output"), 461, [this] { openDBMSOutput(); });
    addCommand(db, QStringLiteral("Export"), QStringLiteral("&Export"), 300, [this] { openChild(new TExpForm(m_context)); });
    addCommand(db, QStringLiteral("RelocateIndex"), QStringLiteral("&Relocate Index"), 310, [this] { openAdminChild(new TReloIndexForm(m_context), 310); });
    addCommand(db, QStringLiteral("OracleDictionary"), QStringLiteral("Oracle &Dictionary"), 320, [this] { openAdminChild(new TDictionaryForm(m_context), 320); });
    addCommand(db, QStringLiteral("RecompileSchema"), QStringLiteral("Recompile Schema"), 471, [this] { RecompileSchema(); });
    addCommand(db, QStringLiteral("AnalyzeSchema"), QStringLiteral("Analyze Schema"), 481, [this] { AnalyzeSchema(); });
    addCommand(db, QStringLiteral("ExplainPlan"), QStringLiteral("Explain &Plan"), 491, [this] { openExplainPlan({}); });
    addCommand(db, QStringLiteral("LoginAsDifferentUser"), QStringLiteral("&Login as Different User"), 360, [this] { LoginAsDifferentUser(); });
    addCommand(db, QStringLiteral("Exit"), QStringLiteral("E&xit"), 200, [this] { close(); });

    m_editorMenu = menuBar()->addMenu(QStringLiteral("Editor"));
    // The Editor commands act only when the active child is a TEditForm; editorCommand does
    // nothing otherwise, and ActiveFormChanged greys the menu as a whole.
    addCommand(m_editorMenu, QStringLiteral("Open"), QStringLiteral("Open..."), 0, [this] { editorCommand([](TEditForm *e) { e->Open(); }); });
    addCommand(m_editorMenu, QStringLiteral("Save"), QStringLiteral("Save"), 0, [this] { editorCommand([](TEditForm *e) { e->Save(); }); });
    addCommand(m_editorMenu, QStringLiteral("Saveas"), QStringLiteral("Save as..."), 0, [this] { editorCommand([](TEditForm *e) { e->SaveAs(); }); });
    // Closes the current subwindow, which editorCommand has just found to hold a TEditForm.
    addCommand(m_editorMenu, QStringLiteral("CloseEditor"), QStringLiteral("Close Editor"), 0, [this] { editorCommand([this](TEditForm *) { m_mdi->currentSubWindow()->close(); }); });
    addCommand(m_editorMenu, QStringLiteral("Font"), QStringLiteral("Font..."), 0, [this] { editorCommand([](TEditForm *e) { e->ChooseFont(); }); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setProperty("helpContext", 430);
    addCommand(edit, QStringLiteral("Cut"), QStringLiteral("Cu&t"), 430, [this] { clipboardCommand("cut"); }, QKeySequence(Qt::CTRL | Qt::Key_X));
    addCommand(edit, QStringLiteral("Copy"), QStringLiteral("&Copy"), 430, [this] { clipboardCommand("copy"); }, QKeySequence(Qt::CTRL | Qt::Key_C));
    addCommand(edit, QStringLiteral("Paste"), QStringLiteral("&Paste"), 430, [this] { clipboardCommand("paste"); }, QKeySequence(Qt::CTRL | Qt::Key_V));
    addCommand(edit, QStringLiteral("SelectAll"), QStringLiteral("Select &All"), 430, [this] { SelectAll(); });
    // The editors handle these keys themselves while they have the focus.
    for (const char *name : {"Cut", "Copy", "Paste"})
        action(QString::fromLatin1(name))->setShortcutContext(Qt::WidgetShortcut);
    addCommand(edit, QStringLiteral("Find"), QStringLiteral("&Find"), 0, [this] { ShowFindDialog(); }, QKeySequence(Qt::CTRL | Qt::Key_F));
    // Stays greyed until the Find dialog is first shown, since ShowFindDialog enables it.
    addCommand(edit, QStringLiteral("FindNext"), QStringLiteral("Find &Next"), 0, [this] { FindNext(); }, QKeySequence(Qt::Key_F3))->setEnabled(false);
    addCommand(edit, QStringLiteral("Replace"), QStringLiteral("&Replace"), 0, [this] { ShowReplaceDialog(); });
    addCommand(edit, QStringLiteral("TextEditor"), QStringLiteral("Text Editor"), 0, [this] { openTextEditor(); });

    QMenu *admin = menuBar()->addMenu(QStringLiteral("&Admin"));
    addCommand(admin, QStringLiteral("Performance"), QStringLiteral("&Performance && Monitoring"), 380, [this] { openAdminChild(new TPERFForm(m_context), 380); });
    addCommand(admin, QStringLiteral("TopSQL"), QStringLiteral("TopS&QL"), 501, [this] { openAdminChild(new TTopSQLForm(m_context), 501); });
    addCommand(admin, QStringLiteral("AuditTrail"), QStringLiteral("A&udit Trail"), 511, [this] { openAdminChild(new TAuditForm(m_context), 511); });
    addCommand(admin, QStringLiteral("UsersRoles"), QStringLiteral("Users && Roles"), 390, [this] { openAdminChild(new TUserForm(m_context), 390); });
    addCommand(admin, QStringLiteral("AdminQueries"), QStringLiteral("&Admin Queries"), 400, [this] { openAdminChild(new TAdmForm(m_context), 400); });
    addCommand(admin, QStringLiteral("CompareDB"), QStringLiteral("Compare &DB"), 410, [this] { openCompareWindow(); });
    addCommand(admin, QStringLiteral("ExportComments"), QStringLiteral("&Export Comments"), 420, [this] { ExportComments(); });

    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setProperty("helpContext", 440);
    // Rebuilt each time the menu opens, so that it lists the windows open at that moment.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainForm::updateWindowMenu);
    updateWindowMenu();

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    // A modal splash that lives only while exec runs.
    addCommand(help, QStringLiteral("About"), QStringLiteral("&About..."), 450, [this] {
        TSplashForm splash(this);
        splash.exec();
    });
}

// clear() deletes the actions the menu created itself, so the entries of the last opening do not
// pile up.
void TMainForm::updateWindowMenu()
{
    m_windowMenu->clear();
    m_windowMenu->addAction(QStringLiteral("&Tile"), m_mdi, &QMdiArea::tileSubWindows);
    m_windowMenu->addAction(QStringLiteral("&Cascade"), m_mdi, &QMdiArea::cascadeSubWindows);
    m_windowMenu->addAction(QStringLiteral("&Arrange All"), m_mdi, &QMdiArea::tileSubWindows);
    const auto windows = m_mdi->subWindowList();
    if (!windows.isEmpty())
        m_windowMenu->addSeparator();
    for (QMdiSubWindow *w : windows) {
        // A title is not a menu caption: its "&" shows as it is.
        QAction *a = m_windowMenu->addAction(QString(w->windowTitle()).replace(u'&', QLatin1String("&&")));
        a->setCheckable(true);
        a->setChecked(w == m_mdi->activeSubWindow());
        // w is captured directly; the menu is rebuilt on each opening, so the entries follow the
        // windows open at that time.
        connect(a, &QAction::triggered, this, [this, w] { m_mdi->setActiveSubWindow(w); });
    }
}

void TMainForm::buildToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    // At least 22 pixels high, more if the style asks for it.
    bar->setFixedHeight(qMax(22, bar->sizeHint().height()));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto icon = [](const char *name) {
        return QIcon(QStringLiteral(":/app/icons/%1.svg").arg(QLatin1String(name)));
    };
    // Puts an action already made in buildMenus on the bar with a tooltip and an icon from the
    // resources; a name missing there gives a null action.
    auto button = [&](const QString &actionName, const QString &hint, const char *glyph) {
        QAction *a = action(actionName);
        a->setToolTip(hint);
        a->setIcon(icon(glyph));
        bar->addAction(a);
    };
    button(QStringLiteral("Exit"), QStringLiteral("Exit"), "exit");
    button(QStringLiteral("SQLPlus"), QStringLiteral("SQL*Plus"), "sqlplus");
    button(QStringLiteral("DBMSOutput"), QStringLiteral("DBMS Output"), "dbmsoutput");
    button(QStringLiteral("ExplainPlan"), QStringLiteral("Explain Plan"), "explainplan");
    button(QStringLiteral("LoginAsDifferentUser"), QStringLiteral("Login as different user"), "login");
    button(QStringLiteral("Torvane"), QStringLiteral("Explore Database"), "explore");
    button(QStringLiteral("OracleDictionary"), QStringLiteral("Dictionary"), "dictionary");
    button(QStringLiteral("Performance"), QStringLiteral("Monitor"), "monitor");
    button(QStringLiteral("TopSQL"), QStringLiteral("TopSQL"), "topsql");
    button(QStringLiteral("UsersRoles"), QStringLiteral("User Admin"), "useradmin");
    // Sets up the save dialog options and the workbook writer that both transfer buttons use when
    // clicked.
    setUpTransfers();
    // No menu: these two actions exist only on the toolbar.
    m_excelButton = addCommand(nullptr, QStringLiteral("ExcelButton"), QStringLiteral("Excel"), 0,
                               [this] { ExcelButtonClick(); });
    m_excelButton->setToolTip(QStringLiteral("Transfer Query Results to Excel"));
    m_excelButton->setIcon(icon("excel"));
    bar->addAction(m_excelButton);
    m_asciiButton = addCommand(nullptr, QStringLiteral("ASCIIButton"), QStringLiteral("ASCII"), 0,
                               [this] { ASCIIButtonClick(); });
    m_asciiButton->setToolTip(QStringLiteral("Transfer Query Results to an ASCII file"));
    // The one button with a caption: it shows "ASCII" beside its glyph.
    bar->addAction(m_asciiButton);
    // widgetForAction gives the tool button only after addAction; this button shows its caption as
    // text only, and no icon is set for it.
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(m_asciiButton)))
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button(QStringLiteral("TextEditor"), QStringLiteral("Text Editor"), "texteditor");
}

// findChild searches all descendants by object name; null when there is none.
QAction *TMainForm::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

// The registry prefills the last database and user; logon arguments then replace all three values,
// so "torvane scott tiger" sets an empty database even when one was stored. With arguments the
// logon runs automatically.
bool TMainForm::logOnAtStart(const QStringList &logonArguments, bool hasArguments)
{
    TOracleSession *s = m_context->OracleSession1();
    TRegistry reg;
    if (reg.openKeyReadOnly(QString::fromLatin1(kLastLogonKey))) {
        s->setLogonDatabase(reg.readString(QStringLiteral("Database")));
        s->setLogonUsername(reg.readString(QStringLiteral("Username")));
    }
    m_logon->setAutomatic(hasArguments);
    if (hasArguments) {
        s->setLogonUsername(logonArguments.value(0));
        s->setLogonPassword(logonArguments.value(1));
        s->setLogonDatabase(logonArguments.value(2));
    }
    // True only when the dialog succeeded and the session really is connected.
    return m_logon->execute() && s->connected();
}

// Runs on each loggedOn signal and from the constructor; nothing changes while the session is not
// connected.
void TMainForm::afterLogOn()
{
    TOracleSession *s = m_context->OracleSession1();
    if (!s->connected())
        return;
    setWindowTitle(QStringLiteral("Torvane - Connected to ") + s->logonUsername() + u'@' +
                   s->logonDatabase());
    statusBar()->showMessage(m_context->serverVersion());
    try {
        s->setClientInfo(QApplication::applicationName());
    } catch (const std::exception &) {
        // The client information is a courtesy to the DBA; a server without it still works.
    }
    TRegistry reg;
    // Opens the key for writing, so that the next start prefills this logon.
    if (reg.openKey(QString::fromLatin1(kLastLogonKey))) {
        reg.writeString(QStringLiteral("Database"), s->logonDatabase());
        reg.writeString(QStringLiteral("Username"), s->logonUsername());
    }
}

// Both transfer buttons are enabled exactly while a result set is offered.
void TMainForm::exportDataSetChanged(TOracleDataSet *dataSet)
{
    m_excelButton->setEnabled(dataSet != nullptr);
    m_asciiButton->setEnabled(dataSet != nullptr);
}

// Runs the given lines on the shared temporary query, closed first; an error from execute reaches
// the caller.
void TMainForm::runBlock(const QStringList &lines)
{
    TOracleQuery *q = m_context->TMPQuery();
    q->close();
    q->sql() = lines;
    q->execute();
}

void TMainForm::RecompileSchema()
{
    if (!confirm(QStringLiteral("Are you sure about this? It might take a while..."), this))
        return;
    // The status message upper-cases the name as the block does.
    const QString user = m_context->OracleSession1()->logonUsername();
    runBlock(MainCommands::recompileSchemaSql(user));
    m_context->showStatus(QStringLiteral("Schema %1 recompiled.").arg(user.toUpper()));
}

void TMainForm::AnalyzeSchema()
{
    if (!confirm(QStringLiteral("Are you sure about this? It might take a while..."), this))
        return;
    const QString user = m_context->OracleSession1()->logonUsername();
    runBlock(MainCommands::analyzeSchemaSql(user));
    m_context->showStatus(QStringLiteral("Schema %1 analyzed.").arg(user.toUpper()));
}

void TMainForm::ExportComments()
{
    TFileDialogOptions o;
    o.defaultExtension = QStringLiteral("TXT");
    o.filter = QStringLiteral("Text Files (*.txt);;SQL Files (*.sql);;Excel Files (*.xls);;All Files (*)");
    const QString file = TUserInterface::instance().saveFileName(this, o);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
        return;
    const int written = MainCommands::exportComments(m_context, file);
    m_context->showStatus(QStringLiteral("%1 table comments exported to %2.").arg(written).arg(file));
}

// Logs off first, then asks for a new logon until one succeeds or the user agrees to end.
void TMainForm::LoginAsDifferentUser()
{
    m_context->OracleSession1()->logOff();
    setWindowTitle(QStringLiteral("Torvane"));
    // The dialog every time: the logon of the command line would otherwise log the same user
    // on again without asking.
    m_logon->setAutomatic(false);
    for (;;) {
        if (m_logon->execute() && m_context->OracleSession1()->connected())
            return;
        // Without a logon the program ends, but not over the user's unsaved text: Cancel at the
        // question brings the logon dialog back.
        if (querySaveAll())
            break;
    }
    close();
    // Ends the event loop with 1, which main returns.
    QApplication::exit(1);
}

// Asks each savable child, newest first, whether to save. A window already answered earlier is
// skipped. A Cancel, or an error while saving, clears every answer given in this call and returns
// false, so that the next close asks again. QPointer turns a window deleted meanwhile into null,
// which the dynamic_cast passes over.
bool TMainForm::querySaveAll()
{
    QList<QPointer<QWidget>> answered;
    auto giveUp = [&answered] {
        for (QWidget *w : std::as_const(answered)) {
            if (auto *savable = dynamic_cast<TSavableWindow *>(w))
                savable->setCloseAnswered(false);
        }
        return false;
    };
    const auto windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // Newest first, the reverse of creation order, the same order in which closeEvent closes them.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        QWidget *w = (*it)->widget();
        auto *savable = dynamic_cast<TSavableWindow *>(w);
        if (!savable || savable->closeAnswered())
            continue;
        // The question names a window the user can see.
        m_mdi->setActiveSubWindow(*it);
        bool saved = false;
        try {
            saved = savable->querySaveChanges();
        } catch (const std::exception &e) {
            // The error is shown, and the window counts as not saved.
            reportError(e, this);
        }
        if (!saved)
            return giveUp();
        savable->setCloseAnswered(true);
        answered << w;
    }
    return true;
}

void TMainForm::ActiveFormChanged()
{
    QMdiSubWindow *w = m_mdi->activeSubWindow();
    const bool textEditor = w && w->widget() && w->widget()->inherits("TEditForm");
    // Enabled only while the active child is a TEditForm.
    m_editorMenu->setEnabled(textEditor);
}

// The active child's context when it is positive, for example 290 for a worksheet; otherwise the
// main page, 100.
int TMainForm::activeHelpContext() const
{
    QMdiSubWindow *w = m_mdi->currentSubWindow();
    if (w && w->widget() && w->widget()->property("helpContext").toInt() > 0)
        return w->widget()->property("helpContext").toInt();
    return property("helpContext").toInt();
}

// Installed on every menu. F1 in an open menu shows the highlighted item's page, else the menu's
// own (430 for Edit, 440 for Window), else the active window's. Editor items have context 0 and
// the menu none, so F1 there shows the active window's page. The key is consumed.
bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (auto *menu = qobject_cast<QMenu *>(watched)) {
            int context = menu->activeAction()
                              ? menu->activeAction()->property("helpContext").toInt()
                              : 0;
            if (context <= 0)
                context = menu->property("helpContext").toInt();
            THelp::show(context > 0 ? context : activeHelpContext(), this);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QMdiSubWindow *TMainForm::openAdminChild(QWidget *window, int helpContext)
{
    window->setProperty("helpContext", helpContext);
    return openChild(window);
}

TExplainForm *TMainForm::openExplainPlan(const QStringList &statement)
{
    auto *form = new TExplainForm(m_context);
    // The statement's lines, joined with line feeds, fill the plan window's memo.
    form->Memo1()->setPlainText(statement.join(u'\n'));
    openAdminChild(form, 491);
    return form;
}

TSQLForm *TMainForm::openWorksheet()
{
    auto *form = new TSQLForm(m_context);
    form->setProperty("helpContext", 290);
    // A worksheet's request for a plan opens a plan window with its statement.
    connect(form, &TSQLForm::explainPlanRequested, this,
            guarded([this](const QStringList &lines) { openExplainPlan(lines); }, this));
    openChild(form);
    return form;
}

TCheckForm *TMainForm::openCompareWindow()
{
    // One comparison window at a time: the command brings an open one back.
    if (m_checkForm) {
        // The form's parent is the MDI subwindow that openChild wrapped it in; restoring and
        // activating that brings the form back.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(m_checkForm->parentWidget())) {
            sub->showNormal();
            m_mdi->setActiveSubWindow(sub);
        }
        return m_checkForm;
    }
    auto *form = new TCheckForm(m_context);
    // Shares the main window's save dialog options.
    form->setSaveDialog(m_saveDialog1);
    m_checkForm = form;
    openAdminChild(form, 410);
    return form;
}

// Calls the slot named by command ("cut", "copy" or "paste") on the focused control when it is one
// of the four editor kinds, and then on the active worksheet's editor.
void TMainForm::clipboardCommand(const char *command)
{
    QWidget *focus = QApplication::focusWidget();
    if (focus && (qobject_cast<QLineEdit *>(focus) || qobject_cast<QTextEdit *>(focus) ||
                  qobject_cast<QPlainTextEdit *>(focus) || qobject_cast<QsciScintilla *>(focus)))
        QMetaObject::invokeMethod(focus, command);
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    auto *worksheet = active ? qobject_cast<TSQLForm *>(active->widget()) : nullptr;
    // The worksheet's editor also takes the command, unless it was the focused control already:
    // pasting twice would put the text in twice.
    if (!worksheet || worksheet->RichEdit() == focus)
        return;
    TSQLEditor *editor = worksheet->RichEdit();
    // A read-only worksheet editor receives only copy.
    if (qstrcmp(command, "copy") != 0 && editor->isReadOnly())
        return;
    QMetaObject::invokeMethod(editor, command);
}

// Only the three rich editor kinds; any other focused control is left as it is.
void TMainForm::SelectAll()
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *rich = qobject_cast<QTextEdit *>(focus))
        rich->selectAll();
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(focus))
        memo->selectAll();
    else if (auto *editor = qobject_cast<QsciScintilla *>(focus))
        editor->selectAll();
}

void TMainForm::setUpTransfers()
{
    m_saveDialog1.filter =
        QStringLiteral("Text Files (*.txt);;SQL Files (*.sql);;Excel Files (*.xls);;All Files (*)");
    m_saveDialog1.defaultExtension = QStringLiteral("TXT");
    // The save dialog asks before it replaces an existing file.
    m_saveDialog1.confirmOverwrite = true;
    m_xlsWrite1 = std::make_unique<TXLSWrite>();
    setUpTransferWriter(*m_xlsWrite1);
}

QString TMainForm::askTransferFile()
{
    return runSaveDialog(this);
}

// A null parent means the main window.
QString TMainForm::runSaveDialog(QWidget *parent)
{
    // The scripts folder is made on first use, not when the window opens.
    if (m_saveDialog1.initialDir.isEmpty())
        m_saveDialog1.initialDir = sqlFolder();
    return TUserInterface::instance().saveFileName(parent ? parent : this, m_saveDialog1);
}

// menuIndex counts the top-level menus from 0 (DataBase) to 5 (Help); an index past them does
// nothing. A position past the last item gives a null action, and insertAction then appends.
void TMainForm::insertMenuItem(int menuIndex, int position, QAction *action)
{
    const QList<QAction *> menus = menuBar()->actions();
    QMenu *menu = menus.value(menuIndex) ? menus.value(menuIndex)->menu() : nullptr;
    if (!menu)
        return;
    menu->insertAction(menu->actions().value(position), action);
}

// Takes the action out of every top-level menu without deleting it.
void TMainForm::removeMenuItem(QAction *action)
{
    for (QAction *top : menuBar()->actions())
        if (QMenu *menu = top->menu())
            menu->removeAction(action);
}

namespace {
const QString kCsvFilter = QStringLiteral("CSV Files (*.csv)");
const QString kXlsxFilter = QStringLiteral("Excel Workbook (*.xlsx)");

// The filter picked in the dialog, or the suffix in any case: "data.CSV" under "All Files" counts
// as CSV.
bool chosen(const QString &filter, const QString &file, const QString &wanted,
            const QString &suffix)
{
    return filter == wanted || file.endsWith(suffix, Qt::CaseInsensitive);
}
} // namespace

// Runs transfer on a session worker while the progress dialog shows the rows written. The callback
// stores the count and answers false once Cancel was pressed, which asks the transfer to stop. The
// data set's work elsewhere, the wait cursor and m_transferProgress are undone by the scope guard
// on every exit, including an exception.
void TMainForm::runTransfer(const std::function<void(const TTransferProgress &)> &transfer)
{
    // The rows are read and written on a worker while the progress dialog keeps the windows
    // painted; it is modal, so that nothing closes the result set on the way. Cancel also
    // stops a fetch that waits on the server, through the server's cancel.
    TOracleDataSet *dataSet = m_context->exportDataSet();
    // A range of 0 to 0 makes the bar a busy indicator, since the row count is not known.
    QProgressDialog progress(QStringLiteral("Transferring rows..."), QStringLiteral("Cancel"), 0, 0,
                             this);
    progress.setObjectName(QStringLiteral("TransferProgress"));
    progress.setWindowTitle(QStringLiteral("Transfer"));
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only if the transfer lasts over 500 ms.
    progress.setMinimumDuration(500);
    TSessionWork work(m_context, this);
    // Atomics, since the transfer on the worker writes the count and the dialog's handlers read
    // and set the flag.
    std::atomic<qint64> written{0};
    std::atomic<bool> stop{false};
    connect(&progress, &QProgressDialog::canceled, &work, [&] {
        stop = true;
        work.cancel();
    });
    connect(&work, &TSessionWork::tick, &progress, [&] {
        progress.setLabelText(QStringLiteral("%1 rows written").arg(written.load()));
        progress.setValue(0);
    });
    // Lets other code reach the progress dialog while the transfer runs.
    m_transferProgress = &progress;
    // The hourglass while rows are read and written, as the transfers always showed it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (dataSet)
        dataSet->beginWorkElsewhere();
    const auto done = qScopeGuard([&] {
        if (dataSet)
            dataSet->endWorkElsewhere();
        QApplication::restoreOverrideCursor();
        m_transferProgress = nullptr;
    });
    try {
        work.run([&] {
            transfer([&](qint64 rows) {
                written = rows;
                return !stop;
            });
        });
    } catch (const std::exception &) {
        // A fetch that the cancel stopped fails with the server's text; for the user the
        // transfer was cancelled, and left no file.
        if (stop)
            throw std::runtime_error(transferCancelledText().toStdString());
        throw;
    }
}

// Asks for a file with a CSV filter added for this dialog only: a CSV choice asks for CSV options
// and writes RFC 4180 CSV, any other choice writes the classic text file.
void TMainForm::ASCIIButtonClick()
{
    TOracleDataSet *dataSet = m_context->exportDataSet();
    if (!dataSet)
        return;
    // RFC 4180 CSV beside the classic quoted text, chosen by its filter or the file's suffix.
    const QString filter = m_saveDialog1.filter;
    QString chosenFilter;
    // The CSV filter goes right after the text filter; the scope guard restores the plain list and
    // the selected filter pointer on every return.
    m_saveDialog1.filter.replace(QStringLiteral("Text Files (*.txt);;"),
                                 QStringLiteral("Text Files (*.txt);;") + kCsvFilter +
                                     QStringLiteral(";;"));
    m_saveDialog1.selectedFilter = &chosenFilter;
    const auto restore = qScopeGuard([&] {
        m_saveDialog1.filter = filter;
        m_saveDialog1.selectedFilter = nullptr;
    });
    const QString file = askTransferFile();
    // A cancelled dialog moves the data set back to its first row.
    if (file.isEmpty()) {
        dataSet->first();
        return;
    }
    if (!chosen(chosenFilter, file, kCsvFilter, QStringLiteral(".csv"))) {
        runTransfer([&](const TTransferProgress &p) { TransferToTextFile(dataSet, file, p); });
        return;
    }
    TCsvOptionsForm options(this);
    // Prefills the options saved last; a Cancel there returns without writing or saving them.
    options.setOptions(TCsvOptions::saved());
    if (!askCsvOptions(&options))
        return;
    const TCsvOptions o = options.options();
    // Saved before the transfer, so they are kept even if the transfer then fails.
    o.save();
    runTransfer([&](const TTransferProgress &p) { TransferToCsvFile(dataSet, file, o, p); });
}

bool TMainForm::askCsvOptions(TCsvOptionsForm *form)
{
    // Exposes the open options form only while exec runs; the guard clears it on every return.
    m_csvOptions = form;
    const auto done = qScopeGuard([this] { m_csvOptions = nullptr; });
    return form->exec() == QDialog::Accepted;
}

void TMainForm::ExcelButtonClick()
{
    TOracleDataSet *dataSet = m_context->exportDataSet();
    if (!dataSet)
        return;
    // The dialog offers the writer's versions in place of the one "Excel Files" entry, and an
    // Office Open XML workbook beside them; the version chosen last is shown first and kept for
    // the next transfer.
    const QString filter = m_saveDialog1.filter;
    // Preselects the filter of the version used last.
    QString chosenFilter = workbookFilter(savedWorkbookVersion());
    m_saveDialog1.filter.replace(QStringLiteral("Excel Files (*.xls)"),
                                 workbookFilters().join(QStringLiteral(";;")) +
                                     QStringLiteral(";;") + kXlsxFilter);
    m_saveDialog1.selectedFilter = &chosenFilter;
    // XLS while this dialog runs; the guard puts TXT back with the filter.
    m_saveDialog1.defaultExtension = QStringLiteral("XLS");
    const auto restore = qScopeGuard([&] {
        m_saveDialog1.filter = filter;
        m_saveDialog1.selectedFilter = nullptr;
        m_saveDialog1.defaultExtension = QStringLiteral("TXT");
    });
    const QString file = askTransferFile();
    if (file.isEmpty())
        return;
    int lost = 0;
    // The xlsx writer reports no lost characters, so lost stays 0 on this path.
    if (chosen(chosenFilter, file, kXlsxFilter, QStringLiteral(".xlsx"))) {
        runTransfer([&](const TTransferProgress &p) { TransferToXlsxFile(dataSet, file, p); });
    } else {
        // A text or "All Files" filter chooses no version: the last one stays.
        const TXLSVersion version =
            versionOfWorkbookFilter(chosenFilter).value_or(savedWorkbookVersion());
        // Saved before the transfer, so the next dialog preselects it.
        saveWorkbookVersion(version);
        m_xlsWrite1->setXLSVersion(version);
        runTransfer([&](const TTransferProgress &p) {
            TransferToWorkbook(dataSet, *m_xlsWrite1, file, p);
        });
        // Read after the transfer, from the cells the writer just wrote.
        lost = m_xlsWrite1->LostCharCells();
    }
    const QString done =
        lost > 0 ? lostCharactersText(lost) : QStringLiteral("File successfully transfered!");
    // Yes opens the written file with the desktop's handler for its type.
    if (confirm(done + QStringLiteral(" Would you like to launch Excel?"), this,
                QMessageBox::Yes | QMessageBox::No))
        TUserInterface::instance().openWithShell(file);
}

namespace {
// The window-state section of a child window: the worksheet's and the text editor's are the
// ones their other settings live in.
QString childSection(const QWidget *window)
{
    // The section follows the object name; a window without one shares the empty name's section.
    const QString name = window->objectName();
    if (name == QLatin1String("SQLForm"))
        return QStringLiteral("SQL");
    if (name == QLatin1String("EditForm"))
        return QStringLiteral("EDIT");
    return name;
}

// Keeps a child window's size in its section when it closes.
class ChildSizeKeeper : public QObject
{
public:
    using QObject::QObject;
    // Stores the size only for a window in its normal state, so that a maximized or minimized size
    // never comes back. Returns false, so the close goes on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(watched);
        if (event->type() == QEvent::Close && sub && sub->widget() &&
            !sub->isMinimized() && !sub->isMaximized()) {
            TFormStorage storage(childSection(sub->widget()));
            storage.writeInt(QStringLiteral("Window.Width"), sub->width());
            storage.writeInt(QStringLiteral("Window.Height"), sub->height());
        }
        return false;
    }
};
} // namespace

QMdiSubWindow *TMainForm::openChild(QWidget *window)
{
    // Both the form and its subwindow are deleted when closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A window of a kind opened before comes back at the size it had then.
    const TFormStorage storage(childSection(window));
    const int w = storage.readInt(QStringLiteral("Window.Width"), 0);
    const int h = storage.readInt(QStringLiteral("Window.Height"), 0);
    // Both values must be positive; the default 0 means no size was stored yet.
    if (w > 0 && h > 0)
        sub->resize(w, h);
    // One filter, owned by the main window and made on first use, serves every child.
    if (!m_childSizes)
        m_childSizes = new ChildSizeKeeper(this);
    sub->installEventFilter(m_childSizes);
    window->show();
    return sub;
}

void TMainForm::saveWindowState()
{
    TFormStorage storage(QStringLiteral("MAIN"));
    // Geometry and toolbar state are stored as Base64 text in the MAIN section.
    storage.writeString(QStringLiteral("Geometry"), QString::fromLatin1(saveGeometry().toBase64()));
    storage.writeString(QStringLiteral("State"), QString::fromLatin1(saveState().toBase64()));
    // Where a DBMS Output window was, for the next one to open there.
    if (TDBMSForm *dbms = findChild<TDBMSForm *>())
        TFormStorage(QStringLiteral("DBMS"))
            .writeInt(QStringLiteral("Dock.Area"),
                      dbms->isFloating() ? 0 : int(dockWidgetArea(dbms)));
}

void TMainForm::restoreWindowState()
{
    const TFormStorage storage(QStringLiteral("MAIN"));
    const QByteArray geometry =
        QByteArray::fromBase64(storage.readString(QStringLiteral("Geometry")).toLatin1());
    // Empty on first start, when the window keeps its 1000 by 700 size.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    const QByteArray state =
        QByteArray::fromBase64(storage.readString(QStringLiteral("State")).toLatin1());
    if (!state.isEmpty())
        restoreState(state);
}

// SQLPlus and TextEditor are left out of the list, so they stay usable while the session is busy.
void TMainForm::greyWhileSessionBusy()
{
    // Commands that need the session wait, greyed, while a window's statement holds it; opening
    // a worksheet or a text editor needs none.
    for (const char *name :
         {"Torvane", "DBMSOutput", "Export", "RelocateIndex", "OracleDictionary", "RecompileSchema",
          "AnalyzeSchema", "ExplainPlan", "LoginAsDifferentUser", "Exit", "Performance", "TopSQL",
          "AuditTrail", "UsersRoles", "AdminQueries", "CompareDB", "ExportComments", "ExcelButton",
          "ASCIIButton"})
        m_context->greyWhileBusy(action(QString::fromLatin1(name)));
    // Windows that do not grey their own database commands wait greyed as a whole; they still
    // paint, move and resize.
    connect(m_context, &TAppContext::sessionBusyChanged, this, [this](bool busy) {
        if (!busy) {
            // Re-enables only the windows this handler disabled; a window that was disabled for
            // its own reasons stays so, and a deleted one is skipped.
            for (const QPointer<QWidget> &w : std::as_const(m_waitingWindows))
                if (w)
                    w->setEnabled(true);
            m_waitingWindows.clear();
            return;
        }
        QWidget *owner = m_context->busyWindow();
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            QWidget *w = sub->widget();
            // Skipped: windows already disabled, windows flagged usableWhileSessionBusy, and the
            // busy window itself or any child window that contains it.
            if (!w || !w->isEnabled() || w->property("usableWhileSessionBusy").toBool() ||
                (owner && (w == owner || w->isAncestorOf(owner))))
                continue;
            w->setEnabled(false);
            m_waitingWindows << w;
        }
    });
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // A window's statement runs with that window's objects: it is stopped first.
    if (m_context->sessionBusy()) {
        m_context->showStatus(QStringLiteral(
            "A statement is running: cancel it (Esc in its window) before you exit."));
        event->ignore();
        return;
    }
    // Every question first, so that Cancel leaves all windows as they were.
    if (!querySaveAll()) {
        event->ignore();
        return;
    }
    // Children close from the last to the first, each saving its state, before the logoff.
    const auto windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        // A child that refuses stops the exit; children closed before it stay closed.
        if (!(*it)->close()) {
            event->ignore();
            return;
        }
    }
    // Saved before the DBMS Output windows close, so that their dock area is still recorded.
    saveWindowState();
    for (TDBMSForm *dbms : findChildren<TDBMSForm *>())
        dbms->close();
    // Logs off only once every window has closed.
    m_context->OracleSession1()->logOff();
    event->accept();
}

QWidget *TMainForm::activeChild() const
{
    // The current window stays current while a dialog of the main window has the focus.
    QMdiSubWindow *w = m_mdi->currentSubWindow();
    return w ? w->widget() : nullptr;
}

TEditForm *TMainForm::activeEditForm() const
{
    // Null when the active child is not a text editor.
    return qobject_cast<TEditForm *>(activeChild());
}

void TMainForm::editorCommand(const std::function<void(TEditForm *)> &command)
{
    if (TEditForm *editor = activeEditForm())
        command(editor);
}

// A text editor needs no session.
TEditForm *TMainForm::openTextEditor()
{
    auto *form = new TEditForm;
    connect(form, &TEditForm::findRequested, this, guarded([this] { ShowFindDialog(); }, this));
    openChild(form);
    return form;
}

void TMainForm::routeFindOf(TFindDialog *dialog)
{
    // Either dialog's find button searches the active child with that dialog's text and options.
    connect(dialog, &TFindDialog::find, this, guarded([this, dialog] {
        routeFind(activeChild(), dialog->findText(), dialog->options());
    }, this));
}

TFindDialog *TMainForm::FindDialog1()
{
    // Made once, on first use, and owned by the main window, so its text and options remain
    // between uses.
    if (!m_findDialog) {
        m_findDialog = new TFindDialog(this);
        routeFindOf(m_findDialog);
    }
    return m_findDialog;
}

TReplaceDialog *TMainForm::ReplaceDialog1()
{
    if (!m_replaceDialog) {
        m_replaceDialog = new TReplaceDialog(this);
        routeFindOf(m_replaceDialog);
        // The replace button uses the dialog's current texts against the active child.
        connect(m_replaceDialog, &TReplaceDialog::replace, this,
                guarded([this](const TFindOptions &options) {
                    routeReplace(activeChild(), m_replaceDialog->findText(),
                                 m_replaceDialog->replaceText(), options);
                }, this));
    }
    return m_replaceDialog;
}

void TMainForm::ShowFindDialog()
{
    FindDialog1()->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
    // From now on F3 repeats the search.
    action(QStringLiteral("FindNext"))->setEnabled(true);
}

void TMainForm::ShowReplaceDialog()
{
    ReplaceDialog1()->show();
    m_replaceDialog->raise();
    m_replaceDialog->activateWindow();
}

void TMainForm::FindNext()
{
    // Creates the dialog if needed, then searches with its current text and options.
    routeFind(activeChild(), FindDialog1()->findText(), m_findDialog->options());
}

TDBMSForm *TMainForm::openDBMSOutput()
{
    auto *form = new TDBMSForm(m_context, this);
    // Docked where the last one was docked when Torvane ended, else floating.
    const auto area = Qt::DockWidgetArea(
        TFormStorage(QStringLiteral("DBMS")).readInt(QStringLiteral("Dock.Area"), 0));
    // Only a stored left or bottom area docks; any other value, 0 included, opens the window
    // floating.
    const bool dock = area == Qt::LeftDockWidgetArea || area == Qt::BottomDockWidgetArea;
    // The dock widget is added to an area even when it will float; the left area stands in for it.
    addDockWidget(dock ? area : Qt::LeftDockWidgetArea, form);
    connect(form, &QDockWidget::topLevelChanged, this,
            [this, form](bool floating) { dbmsDocked(form, floating); });
    if (dock) {
        form->show();
        ShowDockPanel(area, true);
        return form;
    }
    form->setFloating(true);
    form->resize(TDBMSForm::FloatingWidth, TDBMSForm::FloatingHeight);
    // Placed at a third of the main window's width and height from its top left corner.
    form->move(mapToGlobal(QPoint(width() / 3, height() / 3)));
    form->show();
    return form;
}

QList<QDockWidget *> TMainForm::dockedIn(Qt::DockWidgetArea panel) const
{
    QList<QDockWidget *> docked;
    // Direct children only, and only those visible and docked in that area.
    for (QDockWidget *d : findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!d->isFloating() && d->isVisible() && dockWidgetArea(d) == panel)
            docked << d;
    }
    return docked;
}

void TMainForm::dbmsDocked(TDBMSForm *form, bool floating)
{
    if (floating) {
        form->resize(TDBMSForm::FloatingWidth, TDBMSForm::FloatingHeight);
        return;
    }
    // When it is the only window in its panel, the panel is given its standard size: a first
    // window docked at the bottom makes the panel FloatingHeight high.
    const Qt::DockWidgetArea panel = dockWidgetArea(form);
    if (dockedIn(panel).size() == 1)
        ShowDockPanel(panel, true);
}

void TMainForm::ShowDockPanel(Qt::DockWidgetArea panel, bool show, QWidget *control)
{
    // A panel collapses by itself, its splitter with it, once nothing is docked in it: a window
    // undocked or closed needs nothing more.
    if (!show)
        return;
    if (control)
        control->show();
    const QList<QDockWidget *> docked = dockedIn(panel);
    const bool left = panel == Qt::LeftDockWidgetArea;
    // Each docked window gets FloatingWidth in the left panel and FloatingHeight in any other.
    resizeDocks(
        docked,
        QList<int>(docked.size(), left ? TDBMSForm::FloatingWidth : TDBMSForm::FloatingHeight),
        left ? Qt::Horizontal : Qt::Vertical);
}
