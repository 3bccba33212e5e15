/*
 * Wraps session work on data sets so that their views let go of the rows before it runs and take
 * them back afterwards. The read, refresh and query-by-example helpers are all this wrapper with a
 * fixed label.
 */
#include "readtolast.h"

#include "tappcontext.h"
#include "toracledataset.h"
#include "tsessionwork.h"

#include <QScopeGuard>
#include <QWidget>

bool runDataSetWork(std::initializer_list<TOracleDataSet *> dataSets, QWidget *widget,
                    const QString &what, const std::function<void()> &work)
{
    // The session is that of the first non-null data set; with none, it stays null.
    TOracleSession *session = nullptr;
    for (TOracleDataSet *ds : dataSets) {
        if (!ds)
            continue;
        ds->beginWorkElsewhere();
        if (!session)
            session = ds->session();
    }
    // The guard ends the work on every data set even when runSessionWork raises, so no view is
    // left detached.
    const auto done = qScopeGuard([&] {
        for (TOracleDataSet *ds : dataSets)
            if (ds)
                ds->endWorkElsewhere();
    });
    return runSessionWork(widget, what, work, session);
}

bool runDataSetWork(TOracleDataSet *dataSet, QWidget *widget, const QString &what,
                    const std::function<void()> &work)
{
    return runDataSetWork({dataSet}, widget, what, work);
}

void readToLastRow(TOracleDataSet *dataSet, QWidget *widget)
{
    if (!dataSet->allFetched() && !runDataSetWork(dataSet, widget, QStringLiteral("Reading rows"),
                                                  [dataSet] { dataSet->fetchAll(); })) {
        if (TAppContext *context = TAppContext::instance())
            context->showStatus(
                QStringLiteral("Reading cancelled: %1 rows read.").arg(dataSet->recordCount()));
    }
    // Reached both after a full read and after a cancel, where it stands on the last row read.
    dataSet->last();
}

void refreshDataSet(TOracleDataSet *dataSet, QWidget *widget)
{
    runDataSetWork(dataSet, widget, QStringLiteral("Refreshing"),
                   [dataSet] { dataSet->refresh(); });
}

void executeQueryByExample(TOracleDataSet *dataSet, QWidget *widget)
{
    runDataSetWork(dataSet, widget, QStringLiteral("Executing query"),
                   [dataSet] { dataSet->executeQuery(); });
}
