#include "tdictionaryform.h"

#include "eoracleerror.h"
#include "readtolast.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "toraclenavigator.h"
#include "tsessionwork.h"
#include "tuserinterface.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

void setUpBrowsing(TOracleDataSet &dataSet)
{
    // Rows are read as the grid needs them, a screenful per round trip.
    dataSet.setReadBuffer(25);
    dataSet.setQueryAllRecords(false);
    // Browsing only: the catalogue and the views are nothing to edit through a grid.
    dataSet.setReadOnly(true);
}

} // namespace

TDictionaryForm::TDictionaryForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_context(context), m_dictQuery(context->OracleSession1()),
      m_showQuery(context->OracleSession1())
{
    setObjectName(QStringLiteral("DictionaryForm"));
    setWindowTitle(QStringLiteral("Oracle Dictionary"));
    setUpBrowsing(m_dictQuery);
    setUpBrowsing(m_showQuery);
    m_dictQuery.setSql({QStringLiteral("SELECT * FROM SYS.DICTIONARY")});

    m_dictGrid = new TDBGridEasy(this);
    m_dictGrid->setObjectName(QStringLiteral("DBGrid2"));
    m_dictGrid->setDataSet(&m_dictQuery);
    m_dictGrid->setStandardTitles();
    m_navigator = new TOracleNavigator(this);
    m_navigator->setObjectName(QStringLiteral("OracleNavigator1"));
    m_navigator->setVisibleButtons(TOracleNavigator::First | TOracleNavigator::Prior |
                                   TOracleNavigator::Next | TOracleNavigator::Last |
                                   TOracleNavigator::EnterQuery | TOracleNavigator::ExecuteQuery |
                                   TOracleNavigator::Refresh);
    m_navigator->setShowHints(true);
    m_showData = new QCheckBox(QStringLiteral("Show Data"), this);
    m_showData->setObjectName(QStringLiteral("ShowData"));
    m_showGrid = new TDBGridEasy(this);
    m_showGrid->setObjectName(QStringLiteral("DBGrid1"));
    m_showGrid->setDataSet(&m_showQuery);
    m_showGrid->setStandardTitles();

    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QHBoxLayout;
    bar->addWidget(m_navigator);
    bar->addWidget(m_showData);
    bar->addStretch();
    lowerLayout->addLayout(bar);
    lowerLayout->addWidget(m_showGrid);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_dictGrid);
    splitter->addWidget(lower);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter);

    m_dictGrid->installEventFilter(this);
    m_showGrid->installEventFilter(this);
    connect(&m_dictQuery, &TOracleDataSet::currentRowChanged, this,
            guarded([this] { ShowSelectedView(); }, this));
    connect(m_showData, &QCheckBox::clicked, this, guarded([this] { ShowDataClick(); }, this));

    // Scrolling and reading the shown rows need no session; what reads from it waits, greyed,
    // while a statement of any window runs.
    m_context->greyWhileBusy(m_navigator);
    m_context->greyWhileBusy(m_showData);
    setProperty("usableWhileSessionBusy", true);
    connect(
        m_context, &TAppContext::sessionBusyChanged, this,
        [this](bool busy) {
            if (!busy && m_showPending)
                guarded([this] { ShowSelectedView(); }, this)();
        },
        Qt::QueuedConnection);

    // Cancelled, the window opens empty; the navigator's Refresh reads the catalogue then.
    runDataSetWork(&m_dictQuery, this, QStringLiteral("Reading the dictionary"),
                   [this] { m_dictQuery.open(); });
}

TDictionaryForm::~TDictionaryForm()
{
    // The grids outlive the data sets while the window is taken down; focus moving between
    // them then must not bind the navigator to a data set that is gone.
    m_dictGrid->removeEventFilter(this);
    m_showGrid->removeEventFilter(this);
    m_navigator->setDataSet(nullptr);
}

bool TDictionaryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == m_dictGrid)
            m_navigator->setDataSet(&m_dictQuery);
        else if (watched == m_showGrid)
            m_navigator->setDataSet(&m_showQuery);
    }
    return QWidget::eventFilter(watched, event);
}

void TDictionaryForm::ShowSelectedView()
{
    if (!m_showData->isChecked())
        return;
    // The lower data set may be the running work's own: it is left alone until the work ends.
    m_showPending = m_context->sessionBusy();
    if (m_showPending)
        return;
    if (!m_dictQuery.active() || m_dictQuery.recNo() < 0) {
        m_showQuery.close();
        return;
    }
    const QString sql = QStringLiteral("SELECT * FROM ") +
                        oracleIdentifier(m_dictQuery.fieldAsString(QStringLiteral("TABLE_NAME")));
    runDataSetWork(&m_showQuery, this, QStringLiteral("Reading the view"), [&] {
        m_showQuery.close();
        m_showQuery.setSql({sql});
        try {
            m_showQuery.open();
        } catch (const EOracleError &) {
            // A view the user may not read, or a name no longer valid: the grid stays empty.
            m_showQuery.close();
            raiseIfSessionWorkCancelled();
        }
    });
}

void TDictionaryForm::ShowDataClick()
{
    ShowSelectedView();
    if (!m_showData->isChecked())
        m_showQuery.close();
}
