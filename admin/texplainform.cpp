/*
 * Builds the explain window: a statement memo above a header-less grid on a read-only data set of
 * the application's session, with two buttons below the memo. Explain splits the memo into lines
 * and passes them, with the context and the data set, to ExplainPlan::ExplainStatement inside
 * runDataSetWork. Create Plan Table runs ExplainPlan's creation SQL through the context inside
 * runSessionWork. Both buttons are greyed while the session is busy.
 */
#include "texplainform.h"

#include "explainplan.h"
#include "readtolast.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "tsessionwork.h"
#include "tuserinterface.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TExplainForm::TExplainForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_explainQuery(context->OracleSession1())
{
    setObjectName(QStringLiteral("ExplainForm"));
    setWindowTitle(QStringLiteral("ExplainForm"));
    // Rows are read as the grid needs them, 25 per round trip, and the plan is never edited
    // through the grid.
    m_explainQuery.setReadBuffer(25);
    m_explainQuery.setQueryAllRecords(false);
    m_explainQuery.setReadOnly(true);

    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_explain = new QPushButton(QStringLiteral("&Explain"), this);
    m_explain->setObjectName(QStringLiteral("Button1"));
    m_createPlanTable = new QPushButton(QStringLiteral("Create Plan Table"), this);
    m_createPlanTable->setObjectName(QStringLiteral("Button2"));
    m_grid = new TDBGridEasy(this);
    m_grid->setObjectName(QStringLiteral("DBGrid7"));
    m_grid->setDataSet(&m_explainQuery);
    // Without a header and with the last column stretched to the grid's width, the plan reads as
    // an indented tree, not as a table of named columns.
    m_grid->horizontalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);

    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->addWidget(m_memo);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_explain);
    buttons->addWidget(m_createPlanTable);
    buttons->addStretch();
    topLayout->addLayout(buttons);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(top);
    splitter->addWidget(m_grid);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    // The statement is edited and the plan read while a statement of any window runs; the
    // buttons wait, greyed, for the session.
    m_context->greyWhileBusy(m_explain);
    m_context->greyWhileBusy(m_createPlanTable);
    setProperty("usableWhileSessionBusy", true);

    connect(m_explain, &QPushButton::clicked, this, guarded([this] { Button1Click(); }, this));
    connect(m_createPlanTable, &QPushButton::clicked, this,
            guarded([this] { Button2Click(); }, this));
}

void TExplainForm::Button1Click()
{
    // Each memo line becomes one list entry; an empty memo still gives a list of one empty string.
    const QStringList statement = m_memo->toPlainText().split(u'\n');
    runDataSetWork(&m_explainQuery, this, QStringLiteral("Explaining"),
                   [&] { ExplainPlan::ExplainStatement(m_context, &m_explainQuery, statement); });
}

void TExplainForm::Button2Click()
{
    // The value QueryValue returns is not used; only running the statement counts.
    runSessionWork(this, QStringLiteral("Creating the plan table"),
                   [&] { m_context->QueryValue(ExplainPlan::createPlanTableSql()); });
}
