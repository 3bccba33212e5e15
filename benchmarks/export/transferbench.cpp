// Measures the result transfer for text_transfer_vs_copy.bench.
//   transferbench text SQL FILE   opens SQL in a data set set up as the worksheet's grid (a few
//                                 rows per read, the rest as needed) and transfers it to FILE
//                                 as delimited text; prints rows, seconds and peak resident
//                                 memory (MB)
//   transferbench xlsx SQL FILE   the same, to an Office Open XML workbook
// Logs on as SCOTT to $TORVANE_TEST_SERVICE with the password of $TORVANE_BENCH_PASSWORD.
#include "eoracleerror.h"
#include "resulttransfer.h"
#include "toracledataset.h"
#include "toraclesession.h"
#include "xlsxtransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || (args[1] != QLatin1String("text") && args[1] != QLatin1String("xlsx"))) {
        std::fprintf(stderr, "usage: transferbench text|xlsx SQL FILE\n");
        return 2;
    }
    try {
        TOracleSession session;
        session.setTrimStringFields(true);
        session.setLogonUsername(QStringLiteral("SCOTT"));
        session.setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_PASSWORD"));
        session.setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        session.logOn();
        QElapsedTimer t;
        t.start();
        TOracleDataSet ds(&session);
        ds.setReadBuffer(5);
        ds.setQueryAllRecords(false);
        ds.sql() << args[2];
        ds.open();
        if (args[1] == QLatin1String("xlsx"))
            TransferToXlsxFile(&ds, args[3]);
        else
            TransferToTextFile(&ds, args[3]);
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        std::printf("rows %d seconds %.3f peak_mb %.1f\n", ds.recordCount(), t.nsecsElapsed() / 1e9,
                    ru.ru_maxrss / 1024.0);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
