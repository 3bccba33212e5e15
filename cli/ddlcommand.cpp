/*
 * Turns the --ddl argument into an owner and a name, looks the object's kind up in ALL_OBJECTS
 * when --type is absent, and has TObjectDdl build the Structure text, which is written to out with
 * Unix line ends. Argument errors are reported before any logon, so they never open a session.
 * Errors raised after the logon are printed and give status 1, and the session is logged off at
 * the end.
 */
#include "ddlcommand.h"

#include "eoracleerror.h"
#include "sqltext.h"
#include "startup.h"
#include "tappcontext.h"
#include "tobjectddl.h"

namespace {

// Writes the text as UTF-8 with a newline; unlike the export command's copy, it does not flush.
void print(std::FILE *f, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fputc('\n', f);
}

// OWNER.NAME as a user types it: a part in double quotes is taken as written (a doubled quote
// stands for one), any other part in upper case, as the server names it.
bool parseObjectName(const QString &text, QStringList &parts)
{
    // Each pass reads one part, quoted or not, and then needs either the end or a dot. Because the
    // loop runs while i is at most the size, a trailing dot starts one more pass whose part is
    // empty, which fails. Example: scott."My"".Tab" gives SCOTT and My".Tab, since a dot inside
    // quotes is kept. An empty text, text after a closing quote, or three or more parts all give
    // false.
    parts.clear();
    qsizetype i = 0;
    while (i <= text.size()) {
        QString part;
        if (i < text.size() && text.at(i) == u'"') {
            ++i;
            for (;;) {
                if (i >= text.size())
                    return false;
                if (text.at(i) == u'"') {
                    if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                        part += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += text.at(i++);
            }
        } else {
            const qsizetype dot = text.indexOf(u'.', i);
            part = text.mid(i, dot < 0 ? -1 : dot - i).toUpper();
            i = dot < 0 ? text.size() : dot;
        }
        if (part.isEmpty())
            return false;
        parts << part;
        if (i >= text.size())
            break;
        if (text.at(i) != u'.')
            return false;
        ++i;
    }
    return !parts.isEmpty() && parts.size() <= 2;
}

// The kind to show when the name stands for several objects (a package and its body, ...).
QString preferredKind(const QStringList &kinds)
{
    static const QStringList order{"TABLE", "VIEW",     "SEQUENCE",     "SYNONYM",
                                   "INDEX", "FUNCTION", "PROCEDURE",    "PACKAGE",
                                   "TYPE",  "TRIGGER",  "PACKAGE BODY", "TYPE BODY"};
    // Example: PACKAGE BODY and PACKAGE give PACKAGE. A kind outside the list is used only when no
    // listed kind is present, and no kinds at all give an empty string.
    for (const QString &k : order)
        if (kinds.contains(k))
            return k;
    return kinds.value(0);
}

bool isNotFoundText(const QStringList &lines)
{
    static const QStringList texts{"No fields found on this table.",
                                   "No index found on this table.",
                                   "No sequence found.",
                                   "No synonym found.",
                                   "No fields found in this view.",
                                   "No materialized view found.",
                                   "No tablespace found.",
                                   "(Source not available)"};
    // No lines at all, or a first line equal to one of these texts, counts as not found and makes
    // the command exit with 1.
    return lines.isEmpty() || texts.contains(lines.first());
}

} // namespace

int runDdl(const TCommandLine &cl, std::FILE *out, std::FILE *err)
{
    const QString argument = cl.value(QStringLiteral("--ddl"));
    QString kind = cl.value(QStringLiteral("--type")).trimmed().toUpper();
    QStringList parts;
    const bool ownerless = kind == QLatin1String("TABLESPACE") || kind == QLatin1String("DATAFILE");
    // A data file is named by its path, which is neither upper-cased nor split at dots.
    if (kind == QLatin1String("DATAFILE"))
        parts = QStringList{argument};
    else if (!parseObjectName(argument, parts) || (parts.size() == 1) != ownerless) {
        print(
            err,
            ownerless
                ? QStringLiteral("--ddl NAME is expected for a %1, not \"%2\".").arg(kind, argument)
                : QStringLiteral("--ddl OWNER.NAME is expected, not \"%1\".").arg(argument));
        return 2;
    }

    TAppContext context;
    TOracleSession *session = context.OracleSession1();
    if (!logOnFromCommandLine(session, cl, err))
        return 2;

    TExplorerObject object;
    object.ObjectType = kind;
    object.Owner = ownerless ? QString() : parts.first();
    object.ObjectName = parts.last();
    int status = 0;
    try {
        if (kind.isEmpty()) {
            QStringList kinds;
            context.QueryList(kinds, QStringLiteral("select object_type from all_objects where "
                                                    "owner = '%1' and object_name = '%2'")
                                         .arg(sqlText(object.Owner), sqlText(object.ObjectName)));
            object.ObjectType = preferredKind(kinds);
        }
        if (object.ObjectType.isEmpty()) {
            print(err,
                  QStringLiteral("No object %1.%2 found.").arg(object.Owner, object.ObjectName));
            status = 1;
        } else {
            TObjectDdl ddl(&context);
            ddl.FullDdl = cl.has(QStringLiteral("--full"));
            ddl.ShowObject(object);
            // The note goes to err, but the empty text is still written and the status then comes
            // from isNotFoundText.
            if (ddl.lines().isEmpty())
                print(err, QStringLiteral("No text for the %1 %2.")
                               .arg(object.ObjectType.toLower(), argument));
            QString text = ddl.text(QStringLiteral("\n"));
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
            std::fputs(text.toUtf8().constData(), out);
            status = isNotFoundText(ddl.lines()) ? 1 : 0;
        }
    } catch (const std::exception &e) {
        const auto *oe = dynamic_cast<const EOracleError *>(&e);
        print(err, oe ? oe->message() : QString::fromUtf8(e.what()));
        status = 1;
    }
    std::fflush(out);
    session->logOff();
    return status;
}
