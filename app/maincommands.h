#pragma once

#include <QStringList>

class TAppContext;

// The main window's commands that send SQL or write files, apart from the window.
namespace MainCommands {

// The anonymous blocks of Recompile Schema and Analyze Schema for a user.
QStringList recompileSchemaSql(const QString &user);
QStringList analyzeSchemaSql(const QString &user);

// Writes one "COMMENT ON TABLE ..." line per commented table of the user to fileName (CR LF
// line ends, the comment's quotes doubled so that the script runs). The file takes the place of
// fileName only when every comment is in it: a database error leaves fileName as it was, and
// is raised. Returns the number of comments written.
int exportComments(TAppContext *context, const QString &fileName);

} // namespace MainCommands
