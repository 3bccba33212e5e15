#pragma once

#include <cstdio>

struct TCommandLine;

// "--export DIR [--tables T1,T2] [--grants] [--views] [--code]": logs on without a window and
// writes the export window's files into DIR: the INSERT scripts of the named tables, grants.txt
// (grants on all the user's objects), views.txt (all views) and funcs.txt (all functions,
// procedures and packages). Without any of the four, all of them, every table included. Long
// tables show their progress on err. Returns the process exit status: 0 when every file was
// written, 1 when an export failed or a table was not found, 2 when the logon failed.
int runExport(const TCommandLine &commandLine, std::FILE *out, std::FILE *err);
