#pragma once

struct TCommandLine;

// --install-dictionary[=DATABASE] SUPERUSER PASSWORD [DATABASE]: installs or upgrades the
// dictionary layer in a PostgreSQL database, as a superuser. The exit status: 0 done, 1 failed.
int installDictionaryCommand(const TCommandLine &cl);
