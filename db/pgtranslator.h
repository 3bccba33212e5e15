#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Turns the Oracle statement forms that PostgreSQL does not speak into PostgreSQL statements,
// leaning on the dictionary layer's functions in schema sys. Anything it does not recognise
// passes through unchanged, so that PostgreSQL's own SQL works as well; a statement it cannot
// make sense of goes to the server as it is and the server's error is what the user sees.
//
// Oracle's '' is NULL; PostgreSQL's is an empty text. The translator applies Oracle's rule only
// where a '' stands alone as a value: the VALUES items of an INSERT, the value of an UPDATE's
// SET item, and the search values of DECODE (so DECODE(x, '', ...) matches a NULL x). Elsewhere,
// and in DECODE's results, '' stays an empty text: PostgreSQL's || gives NULL when one side is
// NULL where Oracle's ignores it, so an empty text is what keeps Oracle's concatenations right,
// and a comparison with '' keeps PostgreSQL's meaning for PostgreSQL's own SQL.

struct PgTranslationContext
{
    // The logged-on PostgreSQL role (scott).
    QString pgUser;
    // Where unqualified CREATEs go: the schema of the user's name, or, for a user who has none,
    // the schema PostgreSQL's own search path would take (public). Empty: the user's.
    QString pgSchema;
    QString createSchema() const { return pgSchema.isEmpty() ? pgUser : pgSchema; }
    // Returns the verifier the server stores for a password (SCRAM); raises when it cannot.
    // Without it a statement that carries a password is refused rather than sent in clear.
    std::function<QString(const QString &password)> encryptPassword;
};

struct PgTranslated
{
    QString sql;
    bool ddl = false; // runs as DDL: commits first and runs on its own, as Oracle's DDL does
};

// One Oracle statement in, the PostgreSQL statements to run in order out (the last one's result
// is the statement's). Raises EOracleError for a statement that must not reach the server as it
// is (a password it cannot hide, a privilege PostgreSQL has no counterpart for).
QList<PgTranslated> translateOracleStatement(const QString &sql, const PgTranslationContext &ctx);

// A text as an SQL string literal, safe whatever standard_conforming_strings says.
QString pgQuoteLiteral(const QString &text);
// A name as an SQL identifier, quoted unless it is a plain lower-case word.
QString pgQuoteIdent(const QString &name);
