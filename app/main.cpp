#include "eoracleerror.h"
#include "startup.h"
#include "tappcontext.h"
#include "tmainform.h"
#include "tuserinterface.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvane"));
    const TCommandLine cl = parseCommandLine(QApplication::arguments());

    TAppContext context;
    TOracleSession *session = context.OracleSession1();
    session->setTrimStringFields(true);
    session->setLogonUsername(cl.user);
    session->setLogonPassword(cl.password);
    session->setLogonDatabase(cl.database);
    try {
        session->logOn();
    } catch (const EOracleError &e) {
        reportError(e);
        return 1;
    }
    TMainForm form(&context);
    form.show();
    return QApplication::exec();
}
