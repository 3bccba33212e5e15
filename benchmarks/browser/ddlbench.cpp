// Measures the Structure text for table_ddl.bench:
//   ddlbench OWNER TABLE   writes the table's statement text with its indexes' statements, best
//                          of 5 runs; prints milliseconds and the number of lines
// Logs on as SCOTT to $TORVANE_TEST_SERVICE with the password of $TORVANE_BENCH_PASSWORD.
#include "eoracleerror.h"
#include "tappcontext.h"
#include "tobjectddl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: ddlbench OWNER TABLE\n");
        return 2;
    }
    try {
        TAppContext context;
        TOracleSession *session = context.OracleSession1();
        session->setTrimStringFields(true);
        session->setLogonUsername(QStringLiteral("SCOTT"));
        session->setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_PASSWORD"));
        session->setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        session->logOn();

        TObjectDdl ddl(&context);
        double best = 1e9;
        for (int run = 0; run < 5; ++run) {
            ddl.clear();
            QElapsedTimer t;
            t.start();
            ddl.ShowTableStructure(args[1], args[2]);
            best = std::min(best, t.nsecsElapsed() / 1e6);
        }
        std::printf("%.1f ms %lld lines\n", best, static_cast<long long>(ddl.lines().size()));
        return 0;
    } catch (const EOracleError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
