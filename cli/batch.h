#pragma once

#include <cstdio>

struct TCommandLine;

// Batch mode: logs on without a window, runs the script file with the worksheet's rules and
// prints what the worksheet would show (messages, elapsed time, a query's rows as delimited
// text, the server's DBMS_OUTPUT lines). Returns the process exit status: 0 when every
// statement succeeded, 1 when one failed, 2 when the logon or the file failed.
int runBatch(const TCommandLine &commandLine, std::FILE *out, std::FILE *err);
