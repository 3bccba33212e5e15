// Measures the result grid for grid_first_rows.bench:
//   gridbench SQL READBUFFER   opens SQL in a data set shown by a result grid (offscreen) and
//                              times open to the first screen of rows painted, best of 5 runs;
//                              prints milliseconds, rows read and rows on the screen
// Logs on as SCOTT to $TORVANE_TEST_SERVICE with the password of $TORVANE_BENCH_PASSWORD.
#include "eoracleerror.h"
#include "toracledataset.h"
#include "toraclesession.h"
#include "tresultgrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: gridbench SQL READBUFFER\n");
        return 2;
    }
    try {
        TOracleSession session;
        session.setLogonUsername(QStringLiteral("SCOTT"));
        session.setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_PASSWORD"));
        session.setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        session.logOn();

        TOracleDataSet ds(&session);
        ds.setQueryAllRecords(false);
        ds.setReadBuffer(args[2].toInt());
        ds.setCommitOnPost(true);
        ds.sql() << args[1];
        TResultGrid grid;
        grid.setDataSet(&ds);
        grid.resize(1000, 700);
        grid.show();
        QApplication::processEvents();

        double best = 1e9;
        int read = 0, shown = 0;
        for (int run = 0; run < 5; ++run) {
            ds.close();
            QApplication::processEvents();
            QElapsedTimer t;
            t.start();
            ds.open();
            // Let the view lay out and read rows until its screen is full, then paint it.
            const int wanted =
                grid.viewport()->height() / grid.verticalHeader()->defaultSectionSize();
            while (grid.model()->rowCount() < wanted && !ds.allFetched())
                QApplication::processEvents();
            QApplication::processEvents();
            grid.viewport()->repaint();
            best = std::min(best, t.nsecsElapsed() / 1e6);
            read = grid.model()->rowCount();
            shown = grid.verticalHeader()->visualIndexAt(grid.viewport()->height() - 1) + 1;
            if (shown <= 0)
                shown = read;
        }
        if (!ds.canModify())
            std::fprintf(stderr, "warning: the rows are read-only\n");
        std::printf("ms %.3f rows_read %d rows_shown %d\n", best, read, shown);
    } catch (const EOracleError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
