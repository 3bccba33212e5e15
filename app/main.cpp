#include "startup.h"
#include "tappcontext.h"
#include "tmainform.h"
#include "tsplashform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane"));
    const TCommandLine cl = parseCommandLine(QApplication::arguments());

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
