#pragma once

#include <QStringList>

class TOracleSession;

// Installs Torvane's Oracle dictionary layer (the SQL files of db/dictionary, built into the
// program) into the PostgreSQL database the session is logged on to, in one transaction, and
// commits. The files are idempotent: installing again upgrades an older layer in place. The
// session's user must be a superuser; otherwise, and on any failure, EOracleError is raised
// (naming the file that failed) and nothing is changed.
void installDictionary(TOracleSession &session);

// The layer's files in installation order, as resource paths.
QStringList dictionaryFiles();
