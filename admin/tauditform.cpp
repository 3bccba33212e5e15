#include "tauditform.h"

#include "dbfields.h"
#include "eoracleerror.h"
#include "readtolast.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "toraclenavigator.h"
#include "tuserinterface.h"

#include <QHeaderView>
#include <QVBoxLayout>

TAuditForm::TAuditForm(TAppContext *context, QWidget *parent)
    : QWidget(parent), m_dataSet(context->OracleSession1())
{
    setObjectName(QStringLiteral("AuditForm"));
    setWindowTitle(QStringLiteral("Audit Trail"));
    m_dataSet.setSql({QStringLiteral("SELECT * FROM DBA_AUDIT_TRAIL")});
    m_dataSet.setReadBuffer(25);
    m_dataSet.setQueryAllRecords(false);
    // The trail is evidence: no row of it is changed or deleted through this window, whoever
    // is logged on.
    m_dataSet.setReadOnly(true);

    m_navigator = new TOracleNavigator(this);
    m_navigator->setObjectName(QStringLiteral("OracleNavigator1"));
    m_navigator->setVisibleButtons(TOracleNavigator::allButtons());
    m_navigator->setDataSet(&m_dataSet);
    m_grid = new TDBGridEasy(this);
    m_grid->setObjectName(QStringLiteral("DBGrid2"));
    m_grid->setEasyRead(false);
    m_grid->setShowGrid(true);
    m_grid->setDataSet(&m_dataSet);
    m_grid->setStandardTitles();
    const QStringList columns{QStringLiteral("OS_USERNAME"), QStringLiteral("USERNAME"),
                              QStringLiteral("USERHOST"),    QStringLiteral("TERMINAL"),
                              QStringLiteral("TIMESTAMP"),   QStringLiteral("OWNER"),
                              QStringLiteral("OBJ_NAME"),    QStringLiteral("ACTION"),
                              QStringLiteral("ACTION_NAME"), QStringLiteral("PRIV_USED")};
    showOnlyColumns(m_grid, columns);
    // The grid alone: it is still there when the data set goes with the window.
    TDBGridEasy *grid = m_grid;
    auto widenTimestamp = [grid] {
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() ==
                QLatin1String("TIMESTAMP"))
                grid->setColumnWidth(c, 2 * grid->horizontalHeader()->defaultSectionSize());
    };
    connect(grid->model(), &QAbstractItemModel::modelReset, grid, widenTimestamp);

    // The shown rows scroll while a statement of any window runs; the navigator's commands wait,
    // greyed, for the session.
    context->greyWhileBusy(m_navigator);
    setProperty("usableWhileSessionBusy", true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_navigator);
    layout->addWidget(m_grid);
    FormCreate();
}

void TAuditForm::FormCreate()
{
    for (int attempt = 1;; ++attempt) {
        try {
            // Cancelled, the window opens empty; the navigator's Refresh reads it then.
            runDataSetWork(&m_dataSet, this, QStringLiteral("Reading the audit trail"),
                           [this] { m_dataSet.open(); });
            return;
        } catch (const EOracleError &e) {
            if (attempt < OpenAttempts)
                continue;
            reportError(e, this);
            return;
        }
    }
}
