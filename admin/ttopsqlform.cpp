/*
 * Builds the TopSQL window. A bar picks a user, an order column and a direction. Show builds the
 * statement list with TopSql::listSql and opens it in m_sqlAreaQuery, which feeds the panels on
 * the first tab and the column texts on the second. Explain hands the current row's SQL_TEXT to
 * ExplainPlan, which fills m_explainQuery for the plan grid. Both queries run on the main session
 * and read their rows in blocks. The user list is read once, in the constructor.
 */
#include "ttopsqlform.h"

#include "dbfields.h"
#include "explainplan.h"
#include "readtolast.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "tno3dcombobox.h"
#include "topsql.h"
#include "tsessionwork.h"
#include "tsqlareapanels.h"
#include "tuserinterface.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The columns, in this order, that the v$sqlarea tab shows as one labelled text each.
const char *const kFigures[] = {"SHARABLE_MEM",
                                "PERSISTENT_MEM",
                                "RUNTIME_MEM",
                                "SORTS",
                                "VERSION_COUNT",
                                "LOADED_VERSIONS",
                                "OPEN_VERSIONS",
                                "USERS_OPENING",
                                "MODULE",
                                "ACTION",
                                "SERIALIZABLE_ABORTS",
                                "FIRST_LOAD_TIME",
                                "DISK_READS",
                                "BUFFER_GETS",
                                "ROWS_PROCESSED",
                                "COMMAND_TYPE",
                                "PARSING_USER_ID",
                                "PARSING_SCHEMA_ID",
                                "KEPT_VERSIONS",
                                "ACTION_HASH",
                                "EXECUTIONS",
                                "USERS_EXECUTING",
                                "LOADS",
                                "INVALIDATIONS",
                                "PARSE_CALLS",
                                "ADDRESS",
                                "HASH_VALUE",
                                "MODULE_HASH",
                                "OPTIMIZER_MODE"};

} // namespace

TTopSQLForm::TTopSQLForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_sqlAreaQuery(context->OracleSession1()),
      m_explainQuery(context->OracleSession1())
{
    setObjectName(QStringLiteral("TopSQLForm"));
    setWindowTitle(QStringLiteral("TopSQL"));
    // A page of panels per round trip as the list scrolls.
    m_sqlAreaQuery.setReadBuffer(TSQLAreaPanels::PanelsPerPage);
    // Rows are read only as the panels scroll to them; updateScrollRange offers one more step
    // while any remain unread.
    m_sqlAreaQuery.setQueryAllRecords(false);
    m_sqlAreaQuery.setReadOnly(true);
    // The plan is read 25 rows per round trip and not all at once.
    m_explainQuery.setReadBuffer(25);
    m_explainQuery.setQueryAllRecords(false);
    m_explainQuery.setReadOnly(true);

    m_user = new TNo3dComboBox(this);
    m_user->setObjectName(QStringLiteral("No3dComboBox2"));
    m_user->setEditable(true);
    m_user->setMinimumContentsLength(20);
    m_order = new TNo3dComboBox(this);
    m_order->setObjectName(QStringLiteral("No3dComboBox1"));
    m_order->setEditable(false);
    m_order->setMaxVisibleItems(16);
    // The first entry is empty, so the box starts with no order column chosen.
    m_order->addItem(QString());
    m_order->addItems(TopSql::orderColumns());
    m_order->setMinimumContentsLength(20);
    m_descending = new QCheckBox(QStringLiteral("Descending"), this);
    m_descending->setObjectName(QStringLiteral("CheckBox1"));
    m_descending->setChecked(true);
    m_show = new QPushButton(QStringLiteral("Show"), this);
    m_show->setObjectName(QStringLiteral("Button1"));
    m_explain = new QPushButton(QStringLiteral("Explain"), this);
    m_explain->setObjectName(QStringLiteral("Button2"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_panels = new TSQLAreaPanels(&m_sqlAreaQuery, this);
    m_panels->setObjectName(QStringLiteral("DBCtrlGrid1"));
    m_planGrid = new TDBGridEasy(this);
    m_planGrid->setObjectName(QStringLiteral("DBGrid7"));
    m_planGrid->setDataSet(&m_explainQuery);
    // The plan grid shows its lines without a header, the last column taking the remaining width.
    m_planGrid->horizontalHeader()->hide();
    m_planGrid->horizontalHeader()->setStretchLastSection(true);
    auto *statements = new QSplitter(Qt::Vertical);
    statements->addWidget(m_panels);
    statements->addWidget(m_planGrid);
    // The panels take three times the plan's share of spare height.
    statements->setStretchFactor(0, 3);
    m_pages->addTab(statements, QStringLiteral("SQL Statements"));

    auto *details = new QWidget;
    auto *form = new QFormLayout(details);
    m_sqlText = new QPlainTextEdit(details);
    m_sqlText->setObjectName(QStringLiteral("SQL_TEXT"));
    m_sqlText->setReadOnly(true);
    form->addRow(QStringLiteral("SQL_TEXT"), m_sqlText);
    // One labelled text per column in kFigures, added to the details form below SQL_TEXT.
    m_figures = new TDBFieldTexts(&m_sqlAreaQuery, this);
    for (const char *f : kFigures)
        m_figures->add(form, QString::fromLatin1(f));
    auto *scroll = new QScrollArea;
    scroll->setWidget(details);
    scroll->setWidgetResizable(true);
    m_pages->addTab(scroll, QStringLiteral("v$sqlarea"));
    // SQL_TEXT has its own multi-line box, filled here from the current row, and left empty when
    // the query is closed or has no current row.
    auto showText = [this] {
        const bool row = m_sqlAreaQuery.active() && m_sqlAreaQuery.recNo() >= 0;
        m_sqlText->setPlainText(row ? m_sqlAreaQuery.fieldAsString(QStringLiteral("SQL_TEXT"))
                                    : QString());
    };
    // Refreshed on open, close, reset and every move of the current row.
    for (auto signal :
         {&TOracleDataSet::afterOpen, &TOracleDataSet::afterClose, &TOracleDataSet::rowsReset})
        connect(&m_sqlAreaQuery, signal, this, showText);
    connect(&m_sqlAreaQuery, &TOracleDataSet::currentRowChanged, this, showText);

    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("User"), this));
    bar->addWidget(m_user);
    bar->addWidget(new QLabel(QStringLiteral("Order By"), this));
    bar->addWidget(m_order);
    bar->addWidget(m_descending);
    bar->addWidget(m_show);
    bar->addWidget(m_explain);
    bar->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_pages, 1);

    // What needs the one session waits, greyed, while a statement of any window runs; the
    // panels too, as scrolling them reads further rows. The details and the plan stay readable.
    for (QWidget *w : std::initializer_list<QWidget *>{m_show, m_explain, m_panels})
        m_context->greyWhileBusy(w);
    setProperty("usableWhileSessionBusy", true);

    connect(m_show, &QPushButton::clicked, this, guarded([this] { Button1Click(); }, this));
    connect(m_explain, &QPushButton::clicked, this, guarded([this] { Button2Click(); }, this));

    // Read once in the constructor; a user created later does not appear until the window is made
    // again.
    QStringList users;
    // Cancelled, the box offers all users and any name typed into it.
    if (!runSessionWork(this, QStringLiteral("Reading the user list"), [&] {
            m_context->QueryList(
                users, QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME"));
        }))
        users.clear();
    m_user->addItems(users);
    // The all-users entry is put first and chosen, so that Show starts with every user's
    // statements.
    m_user->insertItem(0, TopSql::allUsers());
    m_user->setCurrentIndex(0);
}

// The line edit for column, from the details tab.
QLineEdit *TTopSQLForm::figure(const QString &column) const
{
    return m_figures->text(column);
}

void TTopSQLForm::Button1Click()
{
    // The statement is built from what the bar shows at the time of the click.
    const QStringList sql =
        TopSql::listSql(m_user->currentText(), m_order->currentText(), m_descending->isChecked());
    runDataSetWork(&m_sqlAreaQuery, this, QStringLiteral("Reading the statements"), [&] {
        // Closed before the new text is set, so that each Show runs the query again from its first
        // row.
        m_sqlAreaQuery.close();
        m_sqlAreaQuery.setSql(sql);
        m_sqlAreaQuery.open();
    });
}

void TTopSQLForm::Button2Click()
{
    // Without a current row the text is empty and is still handed to ExplainStatement.
    const QString text = m_sqlAreaQuery.active() && m_sqlAreaQuery.recNo() >= 0
                             ? m_sqlAreaQuery.fieldAsString(QStringLiteral("SQL_TEXT"))
                             : QString();
    // The access layer hands line breaks over as CR LF; the statement's lines are without them.
    const QStringList statement =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    // ExplainStatement gets the statement as a list of lines and fills m_explainQuery, which the
    // plan grid shows.
    runDataSetWork(&m_explainQuery, this, QStringLiteral("Explaining"),
                   [&] { ExplainPlan::ExplainStatement(m_context, &m_explainQuery, statement); });
}
