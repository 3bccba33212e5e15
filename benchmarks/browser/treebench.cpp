// Measures tree_expand_10k.bench:
//   treebench OWNER   the schema browser window on OWNER: the time from opening its "Tables"
//                     folder until the tree shows the tables, and the time of the folder's
//                     listing query alone, read to its end; best of 5 each; prints both in ms
// Logs on as SCOTT to $TORVANE_TEST_SERVICE with the password of $TORVANE_BENCH_PASSWORD.
#include "eoracleerror.h"
#include "tappcontext.h"
#include "tbrowsedbform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>

// Compares the schema browser's expansion of its "Tables" folder with the bare listing query
// behind it. Each of five runs builds a fresh browser window, finds the top-level "Tables" item in
// the tree named "Browser", then times the expansion, a repaint and one round of events. The best
// time is kept, along with the child count from the last run. Next, five runs execute an
// all_objects query for OWNER's tables with a read buffer of 5, reading every field of every row.
// The program prints both best times in milliseconds and the table count. It exits with 1 when the
// folder is missing or on EOracleError.
int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: treebench OWNER\n");
        return 2;
    }
    const QString owner = args[1];
    try {
        TAppContext context;
        TOracleSession *session = context.OracleSession1();
        session->setTrimStringFields(true);
        session->setLogonUsername(QStringLiteral("SCOTT"));
        session->setLogonPassword(qEnvironmentVariable("TORVANE_BENCH_PASSWORD"));
        session->setLogonDatabase(qEnvironmentVariable("TORVANE_TEST_SERVICE"));
        session->logOn();

        double tree = 1e9;
        int shown = 0;
        for (int run = 0; run < 5; ++run) {
            TBrowseDBForm form(&context);
            form.resize(900, 700);
            form.show();
            QApplication::processEvents();
            auto *view = form.findChild<QTreeWidget *>(QStringLiteral("Browser"));
            QTreeWidgetItem *tables = nullptr;
            for (int i = 0; view && i < view->topLevelItemCount(); ++i) {
                if (view->topLevelItem(i)->text(0) == QLatin1String("Tables"))
                    tables = view->topLevelItem(i);
            }
            if (!tables) {
                std::fprintf(stderr, "no Tables folder\n");
                return 1;
            }
            QElapsedTimer t;
            t.start();
            view->expandItem(tables);
            view->repaint();
            QApplication::processEvents();
            tree = std::min(tree, t.nsecsElapsed() / 1e6);
            shown = tables->childCount();
        }

        double bare = 1e9;
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer t;
            t.start();
            TOracleQuery q(session);
            q.setReadBuffer(5);
            q.sql() << QStringLiteral("select object_name synonym_name, object_name, owner "
                                      "object_owner, status from all_objects")
                    << QStringLiteral("where owner = '%1' and object_type = 'TABLE' order by 1")
                           .arg(owner);
            q.execute();
            int n = 0;
            for (; !q.eof(); q.next()) {
                for (int c = 0; c < q.fieldCount(); ++c)
                    q.field(c);
                ++n;
            }
            bare = std::min(bare, t.nsecsElapsed() / 1e6);
        }
        std::printf("%.1f %.1f %d\n", tree, bare, shown);
        return 0;
    } catch (const EOracleError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
