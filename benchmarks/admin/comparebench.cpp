// Measures compare_10k.bench:
//   comparebench statements SOURCE DESTINATION
//                          prints the two statements that read the sides' columns as the driver
//                          translates them, the owners written in, one a line ending in ";",
//                          for psql to run as the peer
//   comparebench compare SOURCE DESTINATION LINES
//                          the "Compare DB's" window, logged on as SOURCE, compares with
//                          DESTINATION on the same database: prints the time from Start until
//                          the log is complete, in seconds, and its lines; fails unless the log
//                          has LINES lines and ends with the finish line
// Logs on to $TORVANE_TEST_SERVICE; the passwords are in $TORVANE_BENCH_SOURCE_PASSWORD and
// $TORVANE_BENCH_DESTINATION_PASSWORD.
#include "eoracleerror.h"
#include "pgtranslator.h"
#include "tappcontext.h"
#include "tcheckform.h"
#include "tno3dcombobox.h"
#include "tthreadform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("statements")) {
        for (const bool source : {true, false}) {
            PgTranslationContext ctx;
            ctx.pgUser = args[source ? 2 : 3].toLower();
            const QString sql = compareColumnsSql(source).join(u'\n').replace(
                QLatin1String(":OWNER"), pgQuoteLiteral(args[source ? 2 : 3]));
            std::printf(
                "%s;\n",
                translateOracleStatement(sql, ctx).last().sql.simplified().toUtf8().constData());
        }
        return 0;
    }
    if (args.size() < 5 || args[1] != QLatin1String("compare")) {
        std::fprintf(stderr, "usage: comparebench statements SOURCE DESTINATION | compare SOURCE "
                             "DESTINATION LINES\n");
        return 2;
    }
    args.removeAt(1);
    try {
        TAppContext context;
        TOracleSession *session = context.OracleSession1();
        session->setTrimStringFields(true);
        session->setLogonUsername(args[1]);
        session->setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_SOURCE_PASSWORD"));
        session->setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        session->logOn();

        TCheckForm form(&context);
        form.resize(800, 600);
        form.show();
        form.EditUserDest()->setText(args[2]);
        form.EditPWDest()->setText(qEnvironmentVariable("TORVANE_BENCH_DESTINATION_PASSWORD"));
        form.ComboBox3()->setEditText(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        QApplication::processEvents();

        QEventLoop loop;
        bool ended = false;
        QObject::connect(&form, &TCheckForm::comparisonEnded, &loop, [&] {
            ended = true;
            loop.quit();
        });
        QTimer::singleShot(600000, &loop, &QEventLoop::quit);
        QElapsedTimer t;
        t.start();
        form.ExeBtn()->click();
        loop.exec();
        if (!ended) {
            std::fprintf(stderr, "the comparison did not end\n");
            return 1;
        }
        // What the user sees: the log painted with its last lines.
        form.Memo1()->repaint();
        const double seconds = t.nsecsElapsed() / 1e9;
        const QStringList log = form.Memo1()->toPlainText().split(u'\n');
        if (log.size() != args[3].toInt() ||
            log.last() != QLatin1String("Finished checking database")) {
            std::fprintf(stderr, "incomplete log: %d lines, the last \"%s\"\n", int(log.size()),
                         qPrintable(log.last()));
            return 1;
        }
        std::printf("%.3f %d\n", seconds, int(log.size()));
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
