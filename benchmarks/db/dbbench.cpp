// Measures the access layer for the *.bench scripts of this folder.
//   dbbench fetch SQL           reads every value of every row as text through a forward-only
//                               query; prints rows, seconds and peak resident memory (MB)
//   dbbench scan SQL            the same without reading the values (the transport alone)
//   dbbench open-first SQL N    opens a fetch-as-needed data set and reads N rows, best of 5 runs;
//                               prints milliseconds
//   dbbench repeat SQL N        runs the query N times in one session, reading every value, after
//                               as many runs to warm up; prints the median in milliseconds
// Logs on as SCOTT to $TORVANE_TEST_SERVICE with the password of $TORVANE_BENCH_PASSWORD.
#include "eoracleerror.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: dbbench fetch SQL | open-first SQL N\n");
        return 2;
    }
    try {
        TOracleSession session;
        session.setLogonUsername(QStringLiteral("SCOTT"));
        session.setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_PASSWORD"));
        session.setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        session.logOn();
        if (args[1] == QLatin1String("fetch") || args[1] == QLatin1String("scan")) {
            const bool read = args[1] == QLatin1String("fetch");
            QElapsedTimer t;
            t.start();
            TOracleQuery q(&session);
            q.sql() << args[2];
            q.execute();
            qint64 rows = 0, chars = 0;
            const int n = q.fieldCount();
            while (!q.eof()) {
                for (int i = 0; read && i < n; ++i)
                    chars += q.field(i).size();
                ++rows;
                q.next();
            }
            rusage ru{};
            getrusage(RUSAGE_SELF, &ru);
            std::printf("rows %lld chars %lld seconds %.3f peak_mb %.1f\n", rows, chars,
                        t.nsecsElapsed() / 1e9, ru.ru_maxrss / 1024.0);
        } else if (args[1] == QLatin1String("open-first") && args.size() >= 4) {
            const int n = args[3].toInt();
            double best = 1e9;
            for (int run = 0; run < 5; ++run) {
                QElapsedTimer t;
                t.start();
                TOracleDataSet ds(&session);
                ds.setQueryAllRecords(false);
                ds.setReadBuffer(25);
                ds.sql() << args[2];
                ds.open();
                for (int i = 0; i < n && !ds.eof(); ++i) {
                    for (int c = 0; c < ds.fieldCount(); ++c)
                        ds.fieldAsString(c);
                    ds.next();
                }
                best = std::min(best, t.nsecsElapsed() / 1e6);
                ds.close();
            }
            std::printf("ms %.3f\n", best);
        } else if (args[1] == QLatin1String("repeat") && args.size() >= 4) {
            const int n = qMax(1, args[3].toInt());
            std::vector<double> ms;
            for (int run = 0; run < 2 * n; ++run) {
                QElapsedTimer t;
                t.start();
                TOracleQuery q(&session);
                q.sql() << args[2];
                q.execute();
                for (; !q.eof(); q.next())
                    for (int c = 0; c < q.fieldCount(); ++c)
                        q.field(c);
                if (run >= n)
                    ms.push_back(t.nsecsElapsed() / 1e6);
            }
            std::sort(ms.begin(), ms.end());
            std::printf("ms %.3f\n", ms[ms.size() / 2]);
        } else {
            std::fprintf(stderr, "unknown mode\n");
            return 2;
        }
    } catch (const EOracleError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
