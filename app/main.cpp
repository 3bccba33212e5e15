/*
 * Entry point: parses the command line once and picks one mode. Dictionary install, batch, DDL and
 * export each run without a window under a QCoreApplication and return that command's exit code;
 * otherwise the GUI starts with a splash, logs on and runs the event loop. A parse error stops
 * every mode with the usage text and exit code 2.
 */
#include "batch.h"
#include "ddlcommand.h"
#include "exportcommand.h"
#include "installcommand.h"
#include "startup.h"
#include "tappcontext.h"
#include "tmainform.h"
#include "tsplashform.h"

#include <QApplication>
#include <cstdio>

namespace {
// Prints each parse error on its own line, then the synopsis of every mode, all to stderr.
int usage(const TCommandLine &cl)
{
    for (const QString &e : cl.errors)
        std::fprintf(stderr, "%s\n", qPrintable(e));
    std::fprintf(stderr,
                 "usage: torvane [USER [PASSWORD [DATABASE]]]\n"
                 "       torvane --batch FILE|- [--encoding NAME] [--sqlplus] [--text OUT] [--xls OUT "
                 "[--xls-version 97|50|40]]\n"
                 "                    [--csv OUT [--csv-delimiter C|tab] [--csv-bom]] [--xlsx OUT] "
                 "USER PASSWORD DATABASE\n"
                 "       torvane --ddl OWNER.NAME [--type KIND] [--full] USER PASSWORD DATABASE\n"
                 "       torvane --export DIR [--tables T1,T2] [--grants] [--views] [--code] USER "
                 "PASSWORD DATABASE\n"
                 "       torvane --install-dictionary[=DATABASE] SUPERUSER PASSWORD [DATABASE]\n");
    return 2;
}
} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    // argv[0] is kept; parseCommandLine skips index 0 itself.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine cl = parseCommandLine(arguments);
    if (!cl.errors.isEmpty())
        return usage(cl);

    // The first matching option wins: with both --batch and --ddl given, only the batch runs, and
    // --install-dictionary comes before all of them.
    if (cl.has(QStringLiteral("--install-dictionary"))) {
        QCoreApplication app(argc, argv);
        return installDictionaryCommand(cl);
    }
    if (cl.has(QStringLiteral("--batch"))) {
        // No window, so no display is needed.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
        return runBatch(cl, stdout, stderr);
    }
    if (cl.has(QStringLiteral("--ddl"))) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
        return runDdl(cl, stdout, stderr);
    }
    if (cl.has(QStringLiteral("--export"))) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
        return runExport(cl, stdout, stderr);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane"));
    auto *splash = new TSplashForm;
    splash->show();
    // Lets the splash paint before the logon dialog blocks.
    QApplication::processEvents();

    TAppContext context;
    context.OracleSession1()->setTrimStringFields(true);
    TMainForm form(&context);
    const bool connected = form.logOnAtStart({cl.user, cl.password, cl.database},
                                             cl.hasLogonArguments);
    // The splash goes whether or not the logon succeeded; a failed or cancelled logon ends with 1
    // and no main window.
    delete splash;
    if (!connected)
        return 1;
    form.show();
    // The exit code is whatever the event loop returns, including the 1 that LoginAsDifferentUser
    // passes to QApplication::exit.
    return QApplication::exec();
}
