/*
 * Splits the arguments into options and up to three positional logon values, and logs a session on
 * from them for the modes without a window.
 */
#include "startup.h"

#include "eoracleerror.h"
#include "toraclesession.h"

namespace {
// Options that take the next argument as their value.
const QStringList &optionsWithValue()
{
    static const QStringList names{"--batch",  "--encoding", "--xls",   "--text",
                                   "--ddl",    "--type",     "--export", "--tables",
                                   "--xls-version", "--csv", "--xlsx",  "--csv-delimiter"};
    return names;
}
} // namespace

TCommandLine parseCommandLine(const QStringList &arguments)
{
    TCommandLine cl;
    QStringList positional;
    // Starts at 1, past the program's own name; any argument not starting with -- is positional.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!a.startsWith(QLatin1String("--"))) {
            positional << a;
            continue;
        }
        const qsizetype eq = a.indexOf(u'=');
        const QString name = eq < 0 ? a : a.left(eq);
        // A value after = is taken for any option. Otherwise only listed options consume the next
        // argument, and a listed option that comes last is recorded in errors. A repeated option
        // keeps its last value, since QMap::insert replaces.
        if (eq >= 0) {
            cl.options.insert(name, a.mid(eq + 1));
        } else if (optionsWithValue().contains(name)) {
            if (i + 1 < arguments.size())
                cl.options.insert(name, arguments[++i]);
            else
                cl.errors << QStringLiteral("%1 needs a value").arg(name);
        } else {
            cl.options.insert(name, QString());
        }
    }
    cl.hasLogonArguments = !positional.isEmpty();
    // Positional values beyond the third are ignored, and missing ones become empty strings.
    cl.user = positional.value(0);
    cl.password = positional.value(1);
    cl.database = positional.value(2);
    if (cl.password.isEmpty())
        cl.password = qEnvironmentVariable("TORVANE_PASSWORD");
    return cl;
}

bool logOnFromCommandLine(TOracleSession *session, const TCommandLine &cl, std::FILE *err)
{
    session->setTrimStringFields(true);
    session->setLogonUsername(cl.user);
    session->setLogonPassword(cl.password);
    session->setLogonDatabase(cl.database);
    try {
        session->logOn();
    } catch (const EOracleError &e) {
        std::fprintf(err, "%s\n", e.message().toUtf8().constData());
        return false;
    }
    return true;
}
