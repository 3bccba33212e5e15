/*
 * Builds the Relocate Index window over the main session: a read-only data set of the user's
 * indexes from ALL_INDEXES shown in a grid, a combo box of tablespace names from DBA_TABLESPACES,
 * a radio group and a button. FormCreate reads both lists inside runDataSetWork and has TViewReads
 * report a view that could not be read; it runs at construction and again after each loggedOn.
 * Button1Click moves indexes through the TIndexRelocation built on the same session, then always
 * rereads the grid before raising the relocation's own failure. showColumns fixes the grid's
 * column order after each open.
 */
#include "treloindexform.h"

#include "eoracleerror.h"
#include "readtolast.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "tno3dcombobox.h"
#include "toracledataset.h"
#include "toracledatasetmodel.h"
#include "tradiogroup.h"
#include "tsessionwork.h"
#include "tuserinterface.h"
#include "viewreads.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TReloIndexForm::TReloIndexForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_relocation(context->OracleSession1()),
      m_indexes(new TOracleDataSet(context->OracleSession1(), this))
{
    setWindowTitle(QStringLiteral("Relocate Index"));
    m_indexes->setObjectName(QStringLiteral("OracleDataSet1"));
    m_indexes->sql() =
        QStringList{QStringLiteral("SELECT INDEX_NAME, TABLE_NAME, TABLESPACE_NAME"),
                    QStringLiteral("FROM ALL_INDEXES"), QStringLiteral("WHERE OWNER =USER")};
    m_indexes->setReadBuffer(25);
    m_indexes->setQueryAllRecords(true);
    m_indexes->setReadOnly(true);

    m_relocate =
        new TRadioGroup(QStringLiteral("Relocate"),
                        {QStringLiteral("All Indexes"), QStringLiteral("Some Indexes")}, this);
    m_relocate->setObjectName(QStringLiteral("RadioGroup1"));
    // Item 1 is Some Indexes, so by default only the current row's index is moved; Button1Click
    // takes item 0 as All Indexes.
    m_relocate->setItemIndex(1);
    m_destination = new TNo3dComboBox(this);
    m_destination->setObjectName(QStringLiteral("ComboBox1"));
    m_destination->setMinimumContentsLength(20);
    m_doIt = new QPushButton(QStringLiteral("Do it!"), this);
    m_doIt->setObjectName(QStringLiteral("Button1"));
    m_grid = new TDBGridEasy(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setDataSet(m_indexes);
    m_grid->dataModel()->setColumnTitle(QStringLiteral("INDEX_NAME"), QStringLiteral("Index"));
    m_grid->dataModel()->setColumnTitle(QStringLiteral("TABLESPACE_NAME"),
                                        QStringLiteral("Tablespace"));
    m_grid->dataModel()->setColumnTitle(QStringLiteral("TABLE_NAME"), QStringLiteral("Table"));

    auto *destination = new QLabel(QStringLiteral("Destination"), this);
    destination->setBuddy(m_destination);
    auto *top = new QHBoxLayout;
    top->addWidget(m_relocate);
    top->addWidget(destination);
    top->addWidget(m_destination);
    top->addWidget(m_doIt);
    top->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid);

    // The list scrolls while a statement of any window runs; the relocation waits, greyed.
    context->greyWhileBusy(m_doIt);
    setProperty("usableWhileSessionBusy", true);

    connect(m_doIt, &QPushButton::clicked, this, guarded([this] { Button1Click(); }, this));
    connect(m_indexes, &TOracleDataSet::afterOpen, this, [this] { showColumns(); });
    // After Login as Different User the window shows the new user's indexes.
    connect(context, &TAppContext::loggedOn, this,
            guarded(
                [this] {
                    // Closed first, so that FormCreate's open() runs the query again under the new
                    // logon.
                    m_indexes->close();
                    FormCreate();
                },
                this));
    FormCreate();
}

TReloIndexForm::~TReloIndexForm() = default;

void TReloIndexForm::FormCreate()
{
    // Each read is named after the view it reads, so that report() can tell the user which of the
    // two failed.
    TViewReads reads;
    QStringList tablespaces;
    const bool read = runDataSetWork(m_indexes, this, QStringLiteral("Reading the indexes"), [&] {
        reads.read(QStringLiteral("DBA_TABLESPACES"), [&] {
            m_context->QueryList(tablespaces,
                                 QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES"));
        });
        reads.read(QStringLiteral("ALL_INDEXES"), [&] { m_indexes->open(); });
        // A cancel asked for during the reads ends the work here, and runDataSetWork then returns
        // false.
        raiseIfSessionWorkCancelled();
    });
    // Cancelled, the lists stay empty and no view is reported as unreadable.
    if (!read)
        tablespaces.clear();
    // Cleared before filling, so a rerun after a new logon does not add the names a second time.
    m_destination->clear();
    m_destination->addItems(tablespaces);
    // No tablespace starts chosen: Do it! asks for one before anything is moved.
    m_destination->setCurrentIndex(-1);
    if (read)
        reads.report(this);
}

void TReloIndexForm::showColumns()
{
    // The grid shows Index, Tablespace, Table in this order, whatever the query's order.
    QHeaderView *header = m_grid->horizontalHeader();
    // Each name moves its column to the position it has here. With a query order of INDEX_NAME,
    // TABLE_NAME, TABLESPACE_NAME, the first stays, and TABLESPACE_NAME moves from position 2 to
    // 1, which pushes TABLE_NAME to 2. A name the query lacks gives -1 and is skipped.
    const char *order[] = {"INDEX_NAME", "TABLESPACE_NAME", "TABLE_NAME"};
    for (int visual = 0; visual < 3; ++visual) {
        const int logical = m_indexes->fieldIndex(QLatin1String(order[visual]));
        if (logical >= 0)
            header->moveSection(header->visualIndex(logical), visual);
    }
}

void TReloIndexForm::Button1Click()
{
    const QString destination = m_destination->currentText();
    if (destination.isEmpty()) {
        showMessage(QStringLiteral("Choose the destination tablespace first."), this);
        return;
    }
    // Without an open set or a current row there is no index to start from.
    if (!m_indexes->active() || m_indexes->recNo() < 0)
        return;
    TOracleQuery *query = m_context->TMPQuery();
    const bool all = m_relocate->itemIndex() == 0;
    const int index = m_indexes->fieldIndex(QStringLiteral("INDEX_NAME"));
    const QString what = QStringLiteral("Relocating");
    bool relocated = false;
    std::exception_ptr failure;
    try {
        // The current row's index is moved first. With All Indexes, next() then steps through the
        // following rows until eof, so the rows above the current one are left as they are.
        relocated = runDataSetWork(m_indexes, this, what, [&] {
            m_relocation.RelocateIndex(query, m_indexes->fieldAsString(index), destination);
            while (all) {
                m_indexes->next();
                if (m_indexes->eof())
                    break;
                m_relocation.RelocateIndex(query, m_indexes->fieldAsString(index), destination);
            }
        });
    } catch (...) {
        // Held rather than raised, so that the grid is still reread below.
        failure = std::current_exception();
    }
    // The grid shows the indexes as they are now, also after a failure or a cancel part of the
    // way.
    try {
        runDataSetWork(m_indexes, this, QStringLiteral("Reading the indexes"), [this] {
            m_indexes->close();
            m_indexes->open();
        });
    } catch (const std::exception &e) {
        // An error of the reread is only shown, so that a failure of the relocation is still the
        // one that leaves the method.
        reportError(e, this);
    }
    if (failure)
        std::rethrow_exception(failure);
    // The reading after it cleared the status bar, which says what the user stopped.
    if (!relocated)
        m_context->showStatus(what + QStringLiteral(" cancelled."));
}
