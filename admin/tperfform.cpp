/*
 * Builds the performance monitor window, whose five tabs read the server's sessions, parameters,
 * table space figures, memory and cache figures, and rollback segments. Five data sets, all on the
 * context's OracleSession1(), feed the data-bound grids. The scratch query (TMPQuery) fills the
 * plain text grids and fields through readGridText and readFields. Every database reading goes
 * through readAway, together with the data sets it holds, and each tab change starts that tab's
 * reading in PageControl1Change. The space estimate depends on prepareSpace having read the owner
 * and the shared type sizes first.
 */
#include "tperfform.h"

#include "dbfields.h"
#include "eoracleerror.h"
#include "perfmonitorsql.h"
#include "readtolast.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "tno3dcombobox.h"
#include "toraclenavigator.h"
#include "tuserinterface.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Rows per round trip for the data-bound grids, a screenful. The constructor gives it to the
// session, instance, table and block-status data sets, after which the session list takes
// kSessionRows instead.
const int kScreenRows = 25;
// A session list is as long as the instance has sessions (hundreds, seldom thousands): read in
// one round trip at each refresh, it is whole at once and leaves no open cursor to close at the
// next.
const int kSessionRows = 1000;

// Session columns shown as labelled read-only texts beside the session grid, each added by name to
// the session field texts over m_sessionQuery.
const char *const kSessionFields[] = {"SADDR",           "SID",
                                      "SERIAL#",         "AUDSID",
                                      "PADDR",           "USER#",
                                      "USERNAME",        "COMMAND",
                                      "TADDR",           "LOCKWAIT",
                                      "STATUS",          "SERVER",
                                      "SCHEMA#",         "SCHEMANAME",
                                      "OSUSER",          "PROCESS",
                                      "MACHINE",         "TERMINAL",
                                      "PROGRAM",         "TYPE",
                                      "SQL_ADDRESS",     "SQL_HASH_VALUE",
                                      "PREV_SQL_ADDR",   "PREV_HASH_VALUE",
                                      "MODULE",          "MODULE_HASH",
                                      "ACTION",          "ACTION_HASH",
                                      "CLIENT_INFO",     "FIXED_TABLE_SEQUENCE",
                                      "ROW_WAIT_OBJ#",   "ROW_WAIT_FILE#",
                                      "ROW_WAIT_BLOCK#", "ROW_WAIT_ROW#",
                                      "LOGON_TIME",      "LAST_CALL_ET"};

// Instance columns for the Oracle 8 group, over the instance data set. That data set is opened
// only on an Oracle 8 server; on any other server the group is hidden.
const char *const kInstanceFields[] = {"INSTANCE_NUMBER", "INSTANCE_NAME", "HOST_NAME",
                                       "VERSION",         "STARTUP_TIME",  "STATUS",
                                       "PARALLEL",        "THREAD#",       "ARCHIVER",
                                       "LOG_SWITCH_WAIT", "LOGINS",        "SHUTDOWN_PENDING"};

// Turns Latin-1 literals into a QStringList, so a column list for showOnlyColumns can be written
// as plain literals.
QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

// Makes an empty, read-only text grid with the given column count; showGridText fills its rows and
// titles later. Each grid here is given as many columns as the n its readGridText call uses: 3 for
// the parameters and 2 for the statistics.
QTableWidget *textGrid(const QString &name, int columns, int columnWidth, QWidget *parent)
{
    auto *grid = new QTableWidget(0, columns, parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(16);
    grid->horizontalHeader()->setDefaultSectionSize(columnWidth);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->setShowGrid(true);
    return grid;
}

// A text grid's content as a query gave it: the result's column names as titles, then its
// rows. A failure stops the reading silently and keeps the rows read so far; a query that does
// not run leaves the grid as it was (opened is false).
struct TGridText
{
    bool opened = false;
    QStringList titles;
    QList<QStringList> rows;
};

// Runs sql on the given query and reads the names of the first n columns and the first n values of
// every row as text. The buffer is raised to 500 for this reading only. The guard closes the query
// and restores its old buffer on every way out, so the shared scratch query is left as it was
// found for the next caller.
TGridText readGridText(TOracleQuery *query, const QString &sql, int n)
{
    // A grid is filled whole: its rows come in as few round trips as they allow.
    const int readBuffer = query->readBuffer();
    query->setReadBuffer(500);
    const auto restore = qScopeGuard([&] {
        query->close();
        query->setReadBuffer(readBuffer);
    });
    TGridText text;
    try {
        runLines(query, {sql});
        text.opened = true;
        for (int c = 0; c < n; ++c)
            text.titles << query->fieldName(c);
        // Reads until eof. For example, with n = 3 and 200 parameters, text.rows ends with 200
        // lists of three strings.
        for (; !query->eof(); query->next()) {
            QStringList row;
            for (int c = 0; c < n; ++c)
                row << query->field(c);
            text.rows << row;
        }
    } catch (const EOracleError &) {
    }
    return text;
}

// Writes a reading into a text grid: the titles, then one item per value. A reading whose query
// never ran changes nothing, so a failed refresh leaves the earlier content on screen.
void showGridText(QTableWidget *grid, const TGridText &text)
{
    if (!text.opened)
        return;
    grid->setHorizontalHeaderLabels(text.titles);
    // The rows of this reading alone: an earlier, longer list must not show through.
    grid->setRowCount(0);
    grid->setRowCount(int(text.rows.size()));
    for (int row = 0; row < text.rows.size(); ++row)
        for (int c = 0; c < text.rows[row].size(); ++c)
            grid->setItem(row, c, new QTableWidgetItem(text.rows[row][c]));
}

// The first row's columns of the lines run on the scratch statement.
QStringList readFields(TOracleQuery *query, const QStringList &sql, int n)
{
    // An error while running the lines propagates to the caller; ResourceBtnClick catches it to
    // end its reading.
    runLines(query, sql);
    QStringList values;
    // Only the current, first row is read, taking its values by column index 0 to n-1.
    for (int i = 0; i < n; ++i)
        values << query->field(i);
    query->close();
    return values;
}

// Fills the edits by position, and the shorter list bounds the loop. With three edits and two
// values, the third edit keeps its text.
void showFields(const QStringList &values, const QList<QLineEdit *> &fields)
{
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
        fields[i]->setText(values[i]);
}

} // namespace

// A function-local static, built at the first call and then the same object for every window and
// every call.
TTypeSizes &TPERFForm::typeSizes()
{
    static TTypeSizes sizes;
    return sizes;
}

// Points all five data sets at the same session, then sizes and configures them, builds the pages
// and opens the session list. The tabs must be built before m_oracle8 is used, because
// buildSessionsTab creates it.
TPERFForm::TPERFForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_sessionQuery(context->OracleSession1()),
      m_instanceQuery(context->OracleSession1()), m_tableQuery(context->OracleSession1()),
      m_blockStatusQuery(context->OracleSession1()), m_rollbackQuery(context->OracleSession1())
{
    setObjectName(QStringLiteral("PERFForm"));
    setWindowTitle(QStringLiteral("PERFMon"));
    // Rows are read as the grids need them, a screenful per round trip: a row at a time, a list
    // of fifty sessions would cost fifty round trips at every refresh.
    for (TOracleDataSet *ds :
         {&m_sessionQuery, &m_instanceQuery, &m_tableQuery, &m_blockStatusQuery}) {
        ds->setReadBuffer(kScreenRows);
        ds->setQueryAllRecords(false);
    }
    // Set after the loop, so it replaces the screenful for the session list only.
    m_sessionQuery.setReadBuffer(kSessionRows);
    // The rollback segments are read whole when the data set opens, 25 rows per round trip.
    m_rollbackQuery.setReadBuffer(25);
    m_rollbackQuery.setQueryAllRecords(true);
    // The monitor reads; its grids write nothing back.
    for (TOracleDataSet *ds :
         {&m_sessionQuery, &m_instanceQuery, &m_tableQuery, &m_blockStatusQuery, &m_rollbackQuery})
        ds->setReadOnly(true);
    // The table data set gets its SQL only in showTables, so it stays closed until a Space
    // Management button asks for tables.
    m_sessionQuery.setSql(PerfMonitorSql::sessions());
    m_instanceQuery.setSql(PerfMonitorSql::instance());
    m_blockStatusQuery.setSql(PerfMonitorSql::blockStatus());
    m_rollbackQuery.setSql(PerfMonitorSql::rollbackSegments());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The tabs are added in the order of the Tab enum. PageControl1Change switches on the tab
    // index, so any reordering here must be matched there.
    m_pages->addTab(buildSessionsTab(), QStringLiteral("Sessions"));
    m_pages->addTab(buildInstanceTab(), QStringLiteral("Instance"));
    m_pages->addTab(buildSpaceTab(), QStringLiteral("Space Management"));
    m_pages->addTab(buildResourceTab(), QStringLiteral("Resource Utilization"));
    m_pages->addTab(buildRollbackTab(), QStringLiteral("RB Segments"));
    m_pages->setCurrentIndex(SessionsTab);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    connect(m_pages, &QTabWidget::currentChanged, this,
            guarded([this](int tab) { PageControl1Change(tab); }, this));

    // Read once at construction: the Oracle 8 group is shown, and the instance data set opened,
    // only on such a server.
    const bool oracle8 = m_context->IsOracle8();
    m_oracle8->setVisible(oracle8);
    // Cancelled, the window opens with no sessions listed; Refresh reads them then.
    readAway(QStringLiteral("Reading the sessions"),
             [this, oracle8] {
                 if (oracle8)
                     m_instanceQuery.open();
                 m_sessionQuery.open();
             },
             {&m_instanceQuery, &m_sessionQuery});
    // While another window's statement holds the session, what reads the database waits,
    // greyed; the pages read so far can still be looked at.
    for (QObject *o :
         std::initializer_list<QObject *>{m_kill, m_refresh, m_show, m_clear, m_go, m_tables,
                                          m_navigator, m_resourceButton, m_pages->tabBar()})
        m_context->greyWhileBusy(o);
    setProperty("usableWhileSessionBusy", true);
}

TPERFForm::~TPERFForm()
{
    // The tabs and grids outlive the data sets while the window is taken down: a tab change
    // or a key then must not reach them.
    disconnect(m_pages, nullptr, this, nullptr);
    m_rollbackGrid->removeEventFilter(this);
}

// Builds the sessions page: a grid of user names with every session column of the current row
// beside it as read-only text, and the instance details below. The grid and the texts are both fed
// by m_sessionQuery.
QWidget *TPERFForm::buildSessionsTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    m_sessionGrid = new TDBGridEasy(page);
    m_sessionGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_sessionGrid->setDataSet(&m_sessionQuery);
    m_sessionGrid->setStandardTitles();
    m_sessionGrid->setToolTip(QStringLiteral("Rightclick for Menu"));
    m_sessionGrid->horizontalHeader()->setStretchLastSection(true);
    // The grid shows USERNAME alone; the other columns appear in the detail texts.
    showOnlyColumns(m_sessionGrid, {QStringLiteral("USERNAME")});
    m_kill = new QAction(QStringLiteral("Kill Session"), page);
    m_kill->setObjectName(QStringLiteral("Disconnect1"));
    m_refresh = new QAction(QStringLiteral("Refresh"), page);
    m_refresh->setObjectName(QStringLiteral("Refresh1"));
    m_refresh->setShortcut(QKeySequence(Qt::Key_F5));
    // With this context, F5 works only while the focus is inside a widget that holds the action,
    // which means this page and its children.
    m_refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A right-click shows the grid's own actions, Kill Session and Refresh, as a menu.
    m_sessionGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_sessionGrid->addAction(m_kill);
    m_sessionGrid->addAction(m_refresh);
    // F5 refreshes wherever the focus is on this tab.
    page->addAction(m_refresh);
    connect(m_kill, &QAction::triggered, this, guarded([this] { Disconnect1Click(); }, this));
    connect(m_refresh, &QAction::triggered, this, guarded([this] { Refresh1Click(); }, this));

    auto *details = new QWidget;
    auto *form = new QFormLayout(details);
    m_sessionFields = new TDBFieldTexts(&m_sessionQuery, this);
    for (const char *f : kSessionFields)
        m_sessionFields->add(form, QString::fromLatin1(f));
    auto *scroll = new QScrollArea(page);
    scroll->setWidget(details);
    scroll->setWidgetResizable(true);

    m_oracle8 = new QGroupBox(QStringLiteral("Oracle 8"), page);
    m_oracle8->setObjectName(QStringLiteral("Oracle8Group"));
    auto *instanceForm = new QFormLayout(m_oracle8);
    m_instanceFields = new TDBFieldTexts(&m_instanceQuery, this);
    for (const char *f : kInstanceFields)
        m_instanceFields->add(instanceForm, QString::fromLatin1(f));

    auto *top = new QHBoxLayout;
    // Stretch 1 to 2 gives the detail texts twice the grid's width. Below, the top row gets 3
    // parts of the height to the group's 2.
    top->addWidget(m_sessionGrid, 1);
    top->addWidget(scroll, 2);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(top, 3);
    layout->addWidget(m_oracle8, 2);
    return page;
}

// Builds the parameters page: one three-column text grid, which PageControl1Change fills each time
// the tab is shown.
QWidget *TPERFForm::buildInstanceTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("InstanceTab"));
    m_instanceGrid = textGrid(QStringLiteral("InstanceGrid"), 3, 220, page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_instanceGrid);
    return page;
}

// Builds the space page. It holds a table chooser with Show and Clear, an extents filter with Go,
// a navigator, two grids over the table data set, and read-only fields for the row-size estimate
// of the chosen table.
QWidget *TPERFForm::buildSpaceTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SpaceTab"));
    auto button = [page](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, page);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    auto field = [page](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    m_tables = new TNo3dComboBox(page);
    m_tables->setObjectName(QStringLiteral("No3dComboBox1"));
    // Because the box is not editable, its current text is one of the listed tables, or empty
    // while no item is chosen.
    m_tables->setEditable(false);
    m_tables->setMaxVisibleItems(16);
    m_tables->setMinimumContentsLength(20);
    m_show = button(QStringLiteral("Show"), "Button1");
    m_clear = button(QStringLiteral("Clear"), "Button3");
    m_blockHeader = field("Edit1");
    m_rowSpace = field("Edit2");
    m_rowsPerBlock = field("Edit3");
    m_rows = field("Edit5");
    m_spaceUsed = field("Edit4");
    auto *extents = new QGroupBox(QStringLiteral("Extents"), page);
    m_extents = new QSpinBox(extents);
    m_extents->setObjectName(QStringLiteral("Edit8"));
    // PerfMonitorSql supplies the upper bound of the filter; 5 is the starting threshold.
    m_extents->setRange(0, PerfMonitorSql::MaxExtents);
    m_extents->setValue(5);
    m_go = button(QStringLiteral("Go!"), "Button4");
    auto *extentsLayout = new QHBoxLayout(extents);
    extentsLayout->addWidget(new QLabel(QStringLiteral("Show Tables with > than"), extents));
    extentsLayout->addWidget(m_extents);
    extentsLayout->addWidget(new QLabel(QStringLiteral("extents"), extents));
    extentsLayout->addWidget(m_go);

    m_navigator = new TOracleNavigator(page);
    m_navigator->setObjectName(QStringLiteral("OracleNavigator1"));
    // OracleNavigator1Click handles only Refresh, which reloads the list with userDbaTables.
    m_navigator->setVisibleButtons(TOracleNavigator::First | TOracleNavigator::Prior |
                                   TOracleNavigator::Next | TOracleNavigator::Last |
                                   TOracleNavigator::EnterQuery | TOracleNavigator::ExecuteQuery |
                                   TOracleNavigator::Refresh);
    m_navigator->setDataSet(&m_tableQuery);

    // The names grid and the details grid share m_tableQuery, so both show the same rows: names on
    // the left, their storage columns on the right.
    m_tableNames = new TDBGridEasy(page);
    m_tableNames->setObjectName(QStringLiteral("DBGrid4"));
    m_tableNames->setDataSet(&m_tableQuery);
    m_tableNames->setStandardTitles();
    m_tableNames->horizontalHeader()->setStretchLastSection(true);
    showOnlyColumns(m_tableNames, {QStringLiteral("TABLE_NAME")});
    m_tableDetails = new TDBGridEasy(page);
    m_tableDetails->setObjectName(QStringLiteral("DBGrid3"));
    m_tableDetails->setDataSet(&m_tableQuery);
    m_tableDetails->setStandardTitles();
    showOnlyColumns(
        m_tableDetails,
        names({"TABLESPACE_NAME", "PCT_FREE",        "PCT_USED",    "INI_TRANS",   "MAX_TRANS",
               "INITIAL_EXTENT",  "NEXT_EXTENT",     "MIN_EXTENTS", "MAX_EXTENTS", "PCT_INCREASE",
               "FREELISTS",       "FREELIST_GROUPS", "NUM_ROWS",    "BLOCKS",      "EMPTY_BLOCKS",
               "AVG_SPACE",       "CHAIN_CNT",       "AVG_ROW_LEN", "CACHE",       "HEADER_FILE",
               "HEADER_BLOCK",    "BYTES",           "EXTENTS"}));

    auto *choice = new QHBoxLayout;
    choice->addWidget(new QLabel(QStringLiteral("Table"), page));
    choice->addWidget(m_tables);
    choice->addWidget(m_show);
    choice->addWidget(m_clear);
    choice->addStretch();
    auto *estimate = new QFormLayout;
    estimate->addRow(QStringLiteral("Block Header Size"), m_blockHeader);
    estimate->addRow(QStringLiteral("Row Space"), m_rowSpace);
    estimate->addRow(QStringLiteral("Rows per Block"), m_rowsPerBlock);
    estimate->addRow(QStringLiteral("No. of Rows"), m_rows);
    estimate->addRow(QStringLiteral("Space Used"), m_spaceUsed);
    auto *left = new QVBoxLayout;
    left->addLayout(choice);
    left->addWidget(extents);
    left->addWidget(m_navigator);
    auto *panel = new QHBoxLayout;
    panel->addLayout(left);
    panel->addLayout(estimate);
    auto *grids = new QSplitter(Qt::Horizontal, page);
    grids->addWidget(m_tableNames);
    grids->addWidget(m_tableDetails);
    // Splitter child 1, the details grid, gets three times the stretch.
    grids->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(panel);
    layout->addWidget(grids, 1);

    // QComboBox::activated fires only on a user's choice. clearTableChoice can therefore set the
    // index to -1 without starting an estimate.
    connect(m_tables, &QComboBox::activated, this,
            guarded([this] { No3dComboBox1Change(); }, this));
    connect(m_show, &QPushButton::clicked, this, guarded([this] { Button1Click(); }, this));
    connect(m_clear, &QPushButton::clicked, this, guarded([this] { Button3Click(); }, this));
    connect(m_go, &QPushButton::clicked, this, guarded([this] { Button4Click(); }, this));
    connect(m_navigator, &TOracleNavigator::clicked, this,
            guarded([this](TOracleNavigator::Button b) { OracleNavigator1Click(b); }, this));
    return page;
}

// Builds the resource page: twelve read-only SGA figures, two two-column text grids for system and
// memory statistics, and the block status grid. ResourceBtnClick fills all of them.
QWidget *TPERFForm::buildResourceTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("ResourceTab"));
    auto *sga = new QGroupBox(QStringLiteral("SGA"), page);
    auto *form = new QFormLayout(sga);
    // Each entry pairs a caption with an object name. The caption is the key that resourceField
    // looks up, so ResourceBtnClick must pass it exactly, letter for letter, spelling included.
    const std::pair<const char *, const char *> fields[] = {
        {"Shared Pool Size", "DBEdit21"},      {"Free Bytes", "DBEdit50"},
        {"Percent Free", "DBEdit51"},          {"Dictionary Chache Hit Ratio", "Edit6"},
        {"Library Chache Hit Ratio", "Edit7"}, {"Physical Reads", "DBEdit54"},
        {"DB Block Gets", "DBEdit53"},         {"Consistent Gets", "DBEdit52"},
        {"Cache Hit Ratio", "DBEdit55"},       {"DB Block Buffers", "DBEdit56"},
        {"DB Block Size", "DBEdit57"},         {"Total Bytes", "DBEdit58"},
    };
    for (const auto &[caption, name] : fields) {
        auto *e = new QLineEdit(sga);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        form->addRow(QLatin1String(caption), e);
        m_resourceFields.append({QLatin1String(caption), e});
    }
    m_resourceButton = new QPushButton(QStringLiteral("Refresh"), sga);
    m_resourceButton->setObjectName(QStringLiteral("ResourceBtn"));
    form->addRow(m_resourceButton);
    // Two columns, matching the n of 2 that ResourceBtnClick passes to readGridText.
    m_sysStatGrid = textGrid(QStringLiteral("SysStatGrid"), 2, 130, page);
    m_sgaStatGrid = textGrid(QStringLiteral("SgaStatGrid"), 2, 130, page);
    m_blockStatusGrid = new TDBGridEasy(page);
    m_blockStatusGrid->setObjectName(QStringLiteral("DBGrid6"));
    m_blockStatusGrid->setDataSet(&m_blockStatusQuery);
    m_blockStatusGrid->setStandardTitles();
    // Hidden at first. ResourceBtnClick sets its visibility after each reading, according to
    // whether the block status could be opened.
    m_blockStatusGrid->hide();

    auto *grids = new QHBoxLayout;
    grids->addWidget(m_sysStatGrid);
    grids->addWidget(m_sgaStatGrid);
    grids->addWidget(m_blockStatusGrid);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(sga);
    layout->addLayout(grids, 1);
    connect(m_resourceButton, &QPushButton::clicked, this,
            guarded([this] { ResourceBtnClick(); }, this));
    return page;
}

// Builds the rollback page. The window filters the grid's key presses so that F5 rereads the
// segments.
QWidget *TPERFForm::buildRollbackTab()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("RBSegTab"));
    m_rollbackGrid = new TDBGridEasy(page);
    m_rollbackGrid->setObjectName(QStringLiteral("DBGridEasy1"));
    m_rollbackGrid->setDataSet(&m_rollbackQuery);
    m_rollbackGrid->setStandardTitles();
    m_rollbackGrid->installEventFilter(this);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(m_rollbackGrid);
    return page;
}

QLineEdit *TPERFForm::sessionField(const QString &field) const
{
    return m_sessionFields->text(field);
}

QLineEdit *TPERFForm::instanceField(const QString &field) const
{
    return m_instanceFields->text(field);
}

// A linear search over the twelve captions; it returns nullptr when none matches.
QLineEdit *TPERFForm::resourceField(const QString &caption) const
{
    for (const auto &[name, edit] : m_resourceFields)
        if (name == caption)
            return edit;
    return nullptr;
}

// Passes the work and the held data sets to runDataSetWork, with this window as owner, and returns
// its result.
bool TPERFForm::readAway(const QString &what, const std::function<void()> &work,
                         std::initializer_list<TOracleDataSet *> held)
{
    return runDataSetWork(held, this, what, work);
}

// With again set, the data set is closed first so that open runs the query anew. A tab change
// passes false; F5 passes true.
void TPERFForm::readRollbackSegments(bool again)
{
    readAway(QStringLiteral("Reading the rollback segments"),
             [this, again] {
                 if (again)
                     m_rollbackQuery.close();
                 m_rollbackQuery.open();
             },
             {&m_rollbackQuery});
}

bool TPERFForm::eventFilter(QObject *watched, QEvent *event)
{
    // F5 on the rollback grid rereads the segments and is consumed, so the grid itself never
    // receives it.
    if (watched == m_rollbackGrid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        // A busy session means another statement holds it. The key is then consumed and only a
        // status message is shown.
        if (m_context->sessionBusy()) {
            m_context->showStatus(QStringLiteral(
                "The rollback segments are read when the session is free: press F5 again then."));
            return true;
        }
        // Errors are reported here, because Qt does not support exceptions thrown out through its
        // event handlers.
        try {
            readRollbackSegments(true);
        } catch (const std::exception &e) {
            reportError(e, this);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Reads the data of the tab just shown, on every switch, so each visit shows fresh figures. The
// sessions tab reads nothing here and keeps what Refresh last read.
void TPERFForm::PageControl1Change(int tab)
{
    switch (tab) {
    case InstanceTab: {
        TGridText parameters;
        // The parameters reach the grid only when the reading was not cancelled. A query that
        // fails leaves opened false, and the grid as it was.
        if (readAway(QStringLiteral("Reading the parameters"), [&] {
                parameters = readGridText(m_context->TMPQuery(), PerfMonitorSql::parameters(), 3);
            }))
            showGridText(m_instanceGrid, parameters);
        break;
    }
    case SpaceTab:
        prepareSpace();
        break;
    case ResourceTab:
        ResourceBtnClick();
        break;
    case RBSegTab:
        readRollbackSegments(false);
        break;
    default:
        break;
    }
}

// Takes SID and SERIAL# from the current row of the session grid before the work starts. It then
// kills that session and, unless the kill was cancelled, rereads the list.
void TPERFForm::Disconnect1Click()
{
    const QString sid = m_sessionQuery.fieldAsString(QStringLiteral("SID"));
    const QString serial = m_sessionQuery.fieldAsString(QStringLiteral("SERIAL#"));
    if (readAway(QStringLiteral("Killing the session"),
                 [&] { m_context->QueryValue(PerfMonitorSql::killSession(sid, serial)); }))
        Refresh1Click();
}

// Closing first makes open run the query again instead of keeping the old rows.
void TPERFForm::Refresh1Click()
{
    readAway(QStringLiteral("Refreshing the sessions"),
             [this] {
                 m_sessionQuery.close();
                 m_sessionQuery.open();
             },
             {&m_sessionQuery});
}

// Reads the user's tables, the user name and the shared type sizes in one reading; on cancel,
// nothing on the page changes. The chooser is left with no item chosen, so Show lists all tables
// until one is picked.
void TPERFForm::prepareSpace()
{
    QStringList tables;
    QString owner;
    const auto value = [this](const QString &sql) { return m_context->QueryValue(sql); };
    if (!readAway(QStringLiteral("Reading the tables"), [&] {
            m_context->QueryList(tables, PerfMonitorSql::userTables());
            owner = value(QStringLiteral("SELECT USER FROM DUAL"));
            SpaceEstimate::readTypeSizes(typeSizes(), value, m_context->IsOracle8());
        }))
        return;
    m_tables->clear();
    m_tables->addItems(tables);
    m_tables->setCurrentIndex(-1);
    m_owner = owner;
}

// Estimates the space of the chosen table from the owner and type sizes that prepareSpace read.
// With no table chosen it does nothing.
void TPERFForm::No3dComboBox1Change()
{
    const QString table = m_tables->currentText();
    if (table.isEmpty())
        return;
    // Only these two fields are cleared first. The other three keep their earlier text whenever
    // the estimate leaves their value empty.
    m_blockHeader->clear();
    m_rowSpace->clear();
    TSpaceEstimate e;
    if (!readAway(QStringLiteral("Estimating the space"), [&] {
            e = SpaceEstimate::estimate(typeSizes(), m_owner, table, [this](const QString &sql) {
                return m_context->QueryValue(sql);
            });
        }))
        return;
    // Binds references into e, which lives to the end of the function. Only the values the
    // estimate set are written.
    const std::pair<const std::optional<QString> &, QLineEdit *> fields[] = {
        {e.blockHeaderSize, m_blockHeader},
        {e.rowSpace, m_rowSpace},
        {e.rowsPerBlock, m_rowsPerBlock},
        {e.rows, m_rows},
        {e.spaceUsed, m_spaceUsed}};
    for (const auto &[value, edit] : fields)
        if (value)
            edit->setText(*value);
}

// Closes the data set before changing its SQL, then opens it with the new statement; both grids
// and the navigator work on this data set.
void TPERFForm::showTables(const QStringList &sql)
{
    m_tableQuery.close();
    m_tableQuery.setSql(sql);
    readAway(QStringLiteral("Reading the tables"), [this] { m_tableQuery.open(); },
             {&m_tableQuery});
}

// Index -1 means empty text, which No3dComboBox1Change and Button1Click both treat as no choice.
void TPERFForm::clearTableChoice()
{
    m_tables->setCurrentIndex(-1);
}

// Show lists the chosen table alone or, with no choice, the same full list as Clear.
void TPERFForm::Button1Click()
{
    if (m_tables->currentIndex() < 0) {
        Button3Click();
        return;
    }
    showTables(PerfMonitorSql::tableNamed(m_tables->currentText()));
}

void TPERFForm::Button3Click()
{
    clearTableChoice();
    showTables(PerfMonitorSql::tablesOrdered());
}

// Go! clears the choice and lists the tables with more extents than the spin box holds (5 at
// first).
void TPERFForm::Button4Click()
{
    clearTableChoice();
    showTables(PerfMonitorSql::tablesWithMoreExtents(m_extents->value()));
}

// Only Refresh reloads here, with the user's DBA table list; the other buttons are not handled in
// this method.
void TPERFForm::OracleNavigator1Click(int button)
{
    if (button == TOracleNavigator::Refresh)
        showTables(PerfMonitorSql::userDbaTables());
}

// Reads the SGA figures, the two statistics grids and the block status in a fixed order, then
// shows them. Each helper reads at once and queues a display step that carries its result. The
// steps run after readAway returns, on this thread, so the widgets are written only once the
// reading is over.
void TPERFForm::ResourceBtnClick()
{
    // Each figure is shown as far as the reading came: a failing one stops the reading, is
    // reported, and the figures read before it stay on the page.
    TOracleQuery *q = m_context->TMPQuery();
    auto field = [this](const char *caption) { return resourceField(QLatin1String(caption)); };
    std::vector<std::function<void()>> shows;
    std::exception_ptr failure;
    // A cancelled reading shows what it read, too.
    readAway(
        QStringLiteral("Reading the resource figures"),
        [&] {
            using namespace PerfMonitorSql;
            const auto fields = [&](const QStringList &sql, QList<QLineEdit *> edits) {
                // The init-capture runs readFields at this point, and the closure keeps the values
                // and the edits by position. For example, sharedPool's three values go to Shared
                // Pool Size, Free Bytes and Percent Free.
                shows.push_back([values = readFields(q, sql, int(edits.size())), edits] {
                    showFields(values, edits);
                });
            };
            const auto grid = [&](const QString &sql, QTableWidget *table) {
                shows.push_back(
                    [text = readGridText(q, sql, 2), table] { showGridText(table, text); });
            };
            const auto value = [&](const QString &sql, QLineEdit *edit) {
                shows.push_back([text = m_context->QueryValue(sql), edit] { edit->setText(text); });
            };
            try {
                fields(sharedPool(),
                       {field("Shared Pool Size"), field("Free Bytes"), field("Percent Free")});
                fields(cacheHitRatio(), {field("Physical Reads"), field("DB Block Gets"),
                                         field("Consistent Gets"), field("Cache Hit Ratio")});
                grid(systemStatistics(), m_sysStatGrid);
                grid(memoryStatistics(), m_sgaStatGrid);
                // The block list needs rights few users have; without it the page does without
                // the grid.
                bool blockList = true;
                // This failure is caught on its own, so a user without the rights still gets the
                // figures read after it.
                try {
                    m_blockStatusQuery.open();
                } catch (const EOracleError &) {
                    blockList = false;
                }
                // Queued like the figures, so the grid's visibility changes together with the
                // rest, after the reading.
                shows.push_back([this, blockList] { m_blockStatusGrid->setVisible(blockList); });
                value(dictionaryCacheHitRatio(), field("Dictionary Chache Hit Ratio"));
                value(libraryCacheHitRatio(), field("Library Chache Hit Ratio"));
                fields(blockBuffers(),
                       {field("DB Block Buffers"), field("DB Block Size"), field("Total Bytes")});
            } catch (const EOracleError &) {
                failure = std::current_exception();
            }
        },
        {&m_blockStatusQuery});
    for (const auto &show : shows)
        show();
    // Rethrown only after the display, so the figures read before the failure are already on the
    // page when the error propagates.
    if (failure)
        std::rethrow_exception(failure);
}
