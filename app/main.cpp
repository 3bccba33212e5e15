#include "batch.h"
#include "startup.h"
#include "tappcontext.h"
#include "tmainform.h"
#include "tsplashform.h"

#include <QApplication>
#include <cstdio>

namespace {
int usage(const TCommandLine &cl)
{
    for (const QString &e : cl.errors)
        std::fprintf(stderr, "%s\n", qPrintable(e));
    std::fprintf(stderr, "usage: torvane [USER [PASSWORD [DATABASE]]]\n"
                         "       torvane --batch FILE USER PASSWORD DATABASE\n");
    return 2;
}
} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine cl = parseCommandLine(arguments);
    if (!cl.errors.isEmpty())
        return usage(cl);

    if (cl.has(QStringLiteral("--batch"))) {
        // No window, so no display is needed.
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Torvane"));
        return runBatch(cl, stdout, stderr);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane"));
    auto *splash = new TSplashForm;
    splash->show();
    QApplication::processEvents();

    TAppContext context;
    context.OracleSession1()->setTrimStringFields(true);
    TMainForm form(&context);
    const bool connected = form.logOnAtStart({cl.user, cl.password, cl.database},
                                             cl.hasLogonArguments);
    delete splash;
    if (!connected)
        return 1;
    form.show();
    return QApplication::exec();
}
