#include "readtolast.h"

#include "eoracleerror.h"
#include "tappcontext.h"
#include "toracledataset.h"
#include "tsessionwork.h"

#include <QLocale>
#include <QScopeGuard>
#include <QWidget>

void readToLastRow(TOracleDataSet *dataSet, QWidget *window)
{
    TAppContext *context = TAppContext::instance();
    // Data sets of a session of their own (a worker window's) read where they are.
    if (!dataSet->allFetched() && context && dataSet->session() == context->OracleSession1()) {
        TSessionWork work(context, window);
        QObject::connect(&work, &TSessionWork::tick, context, [context](qint64 ms) {
            context->showStatus(QStringLiteral("Reading rows... %1 s (Esc cancels)")
                                    .arg(QLocale().toString(ms / 1000.0, 'f', 1)));
        });
        window->setCursor(Qt::BusyCursor);
        dataSet->beginWorkElsewhere();
        const auto done = qScopeGuard([&] {
            dataSet->endWorkElsewhere();
            window->unsetCursor();
        });
        try {
            work.run([dataSet] { dataSet->fetchAll(); });
            context->showStatus(QString());
        } catch (const EOracleError &) {
            if (!work.cancelled())
                throw;
            context->showStatus(
                QStringLiteral("Reading cancelled: %1 rows read.").arg(dataSet->recordCount()));
        }
    }
    dataSet->last();
}
