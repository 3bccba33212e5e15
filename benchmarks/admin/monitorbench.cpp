// Measures the performance monitor for monitor_refresh.bench:
//   monitorbench statements    prints the statements of one refresh of the Resource Utilization
//                              and Sessions pages as the driver translates them, one a line
//                              ending in ";", for psql to run as the peer
//   monitorbench refresh RUNS  opens a monitor window (offscreen) on its Sessions page, then times
//                              RUNS refreshes of the Resource Utilization figures and of the
//                              session list until its grid shows a screen of rows; prints the
//                              median and the best in milliseconds
//                              (as SYSTEM, password $TORVANE_BENCH_PASSWORD)
//   monitorbench hold N        logs N sessions on as SCOTT (password
//   $TORVANE_BENCH_SCOTT_PASSWORD),
//                              prints "held" and keeps them until it is ended
// The database is $TORVANE_TEST_SERVICE.
#include "eoracleerror.h"
#include "perfmonitorsql.h"
#include "pgtranslator.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "tperfform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The statements a refresh sends once the window is open (the block list is read only once).
QStringList refreshStatements()
{
    using namespace PerfMonitorSql;
    return {sharedPool().join(u'\n'),   cacheHitRatio().join(u'\n'), systemStatistics(),
            memoryStatistics(),         dictionaryCacheHitRatio(),   libraryCacheHitRatio(),
            blockBuffers().join(u'\n'), sessions().join(u'\n')};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == QLatin1String("statements")) {
        PgTranslationContext ctx;
        ctx.pgUser = QStringLiteral("system");
        for (const QString &sql : refreshStatements())
            std::printf(
                "%s;\n",
                translateOracleStatement(sql, ctx).last().sql.simplified().toUtf8().constData());
        return 0;
    }
    if (args.size() < 3 ||
        (args[1] != QLatin1String("refresh") && args[1] != QLatin1String("hold"))) {
        std::fprintf(stderr, "usage: monitorbench statements | refresh RUNS | hold N\n");
        return 2;
    }
    try {
        if (args[1] == QLatin1String("hold")) {
            std::vector<std::unique_ptr<TOracleSession>> held;
            for (int i = 0; i < args[2].toInt(); ++i) {
                auto s = std::make_unique<TOracleSession>();
                s->setLogonUsername(QStringLiteral("SCOTT"));
                s->setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_SCOTT_PASSWORD"));
                s->setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
                s->logOn();
                held.push_back(std::move(s));
            }
            std::printf("held\n");
            std::fflush(stdout);
            return app.exec();
        }
        TAppContext context;
        TOracleSession *session = context.OracleSession1();
        session->setLogonUsername(QStringLiteral("SYSTEM"));
        session->setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_PASSWORD"));
        session->setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        session->logOn();
        TPERFForm form(&context);
        form.resize(1000, 700);
        form.show();
        // The Resource Utilization page once (its block list is read then and kept), then the
        // Sessions page, whose grid reads the rows it shows.
        form.PageControl1()->setCurrentIndex(TPERFForm::ResourceTab);
        form.PageControl1()->setCurrentIndex(TPERFForm::SessionsTab);
        QApplication::processEvents();
        TDBGridEasy *grid = form.DBGrid2();
        const int visible =
            grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize();

        QList<double> times, resources;
        for (int run = 0; run < args[2].toInt(); ++run) {
            QElapsedTimer t;
            t.start();
            form.ResourceBtnClick();
            resources << t.nsecsElapsed() / 1e6;
            form.Refresh1Click();
            TOracleDataSet *sessions = form.SessionQuery();
            for (int wait = 0;
                 wait < 1000 && grid->model()->rowCount() < visible && !sessions->allFetched();
                 ++wait)
                QApplication::processEvents();
            times << t.nsecsElapsed() / 1e6;
            // Painting the window is the desktop's work, not the refresh's: outside the timing.
            QApplication::processEvents();
        }
        std::sort(resources.begin(), resources.end());
        std::fprintf(stderr, "resource page %.2f ms of it (median); %d session rows read\n",
                     resources[resources.size() / 2], form.SessionQuery()->recordCount());
        std::sort(times.begin(), times.end());
        std::printf("median %.2f best %.2f sessions %d\n", times[times.size() / 2], times.first(),
                    form.SessionQuery()->recordCount());
    } catch (const EOracleError &e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}
