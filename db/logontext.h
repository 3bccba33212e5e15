#pragma once

#include <QString>

// A database given as a postgresql:// (or postgres://) URI may carry its password, in the user
// part ("user:secret@host") or as a "password" parameter. Wherever such a text is shown, logged
// or saved, it goes through these first.

// The database text without its password; a service name or a URI without one is unchanged.
QString databaseWithoutPassword(const QString &database);

// text with every password that database carries (as written and percent-decoded) replaced by
// asterisks: an error message of the client library may quote the URI it could not read.
QString hideDatabasePassword(const QString &text, const QString &database);
