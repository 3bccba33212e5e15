#pragma once

#include <cstdio>

struct TCommandLine;

// "--ddl OWNER.NAME [--type KIND] [--full]": logs on without a window and prints the Structure
// text that the schema browser shows for that object, with --full as its "Full DDL" box writes
// it. Without --type the kind is looked up in ALL_OBJECTS. Returns the process exit status: 0 when
// the text was written, 1 when the object was not found, 2 when the arguments or the logon failed.
int runDdl(const TCommandLine &commandLine, std::FILE *out, std::FILE *err);
