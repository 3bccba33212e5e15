#pragma once

#include "dbdriver.h"

// The PostgreSQL driver over libpq, made to behave like an Oracle session:
// - nothing is committed until commit; a failing statement undoes only itself (a savepoint
//   around every statement, sent in the same round trip through libpq's pipeline mode);
// - DDL commits the open transaction first and then runs on its own, as Oracle's does;
// - log off commits;
// - queries run through server-side cursors (WITH HOLD, so that a commit does not end them),
//   one FETCH per block, so that no result is held whole in memory;
// - user names and quoted names follow the dictionary's name rule (oracleNameForPg and
//   pgNameForOracle in sqltext.h): EMP is emp, loud is "LOUD", MixedCase stays as it is.
std::unique_ptr<DbConnection> createPgConnection();

// The service names that libpq can find in its service files.
QStringList pgServiceNames();
