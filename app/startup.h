#pragma once

#include <QString>
#include <QStringList>

// The logon given on the command line: user, password and database, in that order; options
// (words starting with "--") are kept apart for the modes that read them.
struct TCommandLine
{
    QString user;
    QString password;
    QString database;
    bool hasLogonArguments = false;
    QStringList options;
};

// The password may also come from TORVANE_PASSWORD, so that scripts need not put it where the
// process list shows it.
TCommandLine parseCommandLine(const QStringList &arguments);
