/*
 * Logs a new session on as the superuser, runs installDictionary and reports the database used;
 * only server errors are caught.
 */
#include "installcommand.h"

#include "dictionaryinstall.h"
#include "eoracleerror.h"
#include "startup.h"
#include "toraclesession.h"

#include <cstdio>

int installDictionaryCommand(const TCommandLine &cl)
{
    TOracleSession session;
    session.setLogonUsername(cl.user);
    session.setLogonPassword(cl.password);
    const QString database = cl.value(QStringLiteral("--install-dictionary"));
    // A value given with --install-dictionary=DATABASE wins over the third positional argument.
    session.setLogonDatabase(database.isEmpty() ? cl.database : database);
    try {
        session.logOn();
        installDictionary(session);
        session.logOff();
    } catch (const EOracleError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("The dictionary layer is installed in %s.\n", qPrintable(session.logonDatabase()));
    return 0;
}
