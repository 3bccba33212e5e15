#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <cstdio>

class TOracleSession;

// The command line: the logon (user, password and database, in that order) and the options of
// the modes that run without a window ("--batch FILE", "--install-dictionary", ...).
struct TCommandLine
{
    QString user;
    QString password;
    QString database;
    bool hasLogonArguments = false;
    // Options by name, with their value ("" for a switch).
    QMap<QString, QString> options;
    QStringList errors;

    bool has(const QString &option) const { return options.contains(option); }
    QString value(const QString &option) const { return options.value(option); }
};

// The password may also come from TORVANE_PASSWORD, so that scripts need not put it where the
// process list shows it.
TCommandLine parseCommandLine(const QStringList &arguments);

// Logs the session on with the command line's user, password and database, as the modes without
// a window do, string fields trimmed; on failure the server's message goes to err.
bool logOnFromCommandLine(TOracleSession *session, const TCommandLine &commandLine, std::FILE *err);
