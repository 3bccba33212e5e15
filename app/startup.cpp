/*
 * Splits the arguments after the program name into "--" options and positional logon words, taking
 * the password from the environment when none is given.
 */
#include "startup.h"

TCommandLine parseCommandLine(const QStringList &arguments)
{
    TCommandLine cl;
    QStringList positional;
    // Index 0 is the program name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a.startsWith(QLatin1String("--")))
            cl.options << a;
        else
            positional << a;
    }
    // True for any positional word, even a user alone: "torvane scott" logs on automatically with
    // the password from TORVANE_PASSWORD.
    cl.hasLogonArguments = !positional.isEmpty();
    cl.user = positional.value(0);
    cl.password = positional.value(1);
    cl.database = positional.value(2);
    // An empty password argument ("") also falls back to the environment.
    if (cl.password.isEmpty())
        cl.password = qEnvironmentVariable("TORVANE_PASSWORD");
    return cl;
}
