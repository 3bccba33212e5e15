/*
 * Checks the helpers that write names and literals into SQL text and the rule that maps names
 * between PostgreSQL and Oracle. oracleIdentifier leaves a name bare only when Oracle would read
 * it back unchanged, and otherwise quotes it and doubles any quote inside. hidePasswords masks the
 * password that follows IDENTIFIED BY or PASSWORD, in one statement or across the lines of a list,
 * and leaves literals alone. The name mapping is checked in both directions and for collisions.
 */
#include "qtprinters.h"
#include "sqltext.h"

#include <QSet>
#include <gtest/gtest.h>

// Quoting is needed for lower-case letters, blanks, dots, quotes, a leading digit or underscore, a
// reserved word, a non-ASCII letter and the empty name. "DATES" shows that only the exact reserved
// word DATE is quoted, not words that start with it.
TEST(SqlText, OracleNamesAreQuotedExactlyWhenOracleWouldReadThemOtherwise)
{
    const struct
    {
        const char *name;
        const char *written;
    } cases[] = {
        {"EMP", "EMP"},
        {"EMP_2$#", "EMP_2$#"},
        {"emp", "\"emp\""},
        {"Emp", "\"Emp\""},
        {"MY TABLE", "\"MY TABLE\""},
        {"A.B", "\"A.B\""},
        {"A\"B", "\"A\"\"B\""},
        {"1ST", "\"1ST\""},
        {"_X", "\"_X\""},
        {"DATE", "\"DATE\""},
        {"TABLE", "\"TABLE\""},
        {"DATES", "DATES"},
        {"ÄPFEL", "\"ÄPFEL\""},
        {"", "\"\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(oracleIdentifier(QString::fromUtf8(c.name)), QString::fromUtf8(c.written))
            << c.name;
    // Each part is judged alone: the upper-case owner stays bare, while the lower-case "loud" is
    // quoted.
    EXPECT_EQ(oracleQualifiedName(QStringLiteral("SCOTT"), QStringLiteral("loud")),
              QStringLiteral("SCOTT.\"loud\""));
}

TEST(SqlText, LiteralsAndQuotedNamesDoubleTheirQuotes)
{
    EXPECT_EQ(sqlText(QStringLiteral("O'BRIEN")), QStringLiteral("O''BRIEN"));
    EXPECT_EQ(quotedIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

// Each password, whatever its length or quoting, becomes exactly eight asterisks. A trailing ";"
// goes with it, as "X1;" shows. IDENTIFIED EXTERNALLY carries no password and is left as it is.
// Text inside a string literal is not touched.
TEST(SqlText, PasswordsAreHiddenWhereverAStatementCarriesOne)
{
    const struct
    {
        const char *sql;
        const char *shown;
    } cases[] = {
        {"CREATE USER U\nIDENTIFIED BY TIGER\nDEFAULT TABLESPACE USERS",
         "CREATE USER U\nIDENTIFIED BY ********\nDEFAULT TABLESPACE USERS"},
        {"alter user u identified by \"Sec ret\" account unlock",
         "alter user u identified by ******** account unlock"},
        // The part a comment would hide from the server shows no more than the rest.
        {"ALTER USER U IDENTIFIED BY AB--CD", "ALTER USER U IDENTIFIED BY ********"},
        {"CREATE ROLE R IDENTIFIED\n  BY X1;", "CREATE ROLE R IDENTIFIED\n  BY ********"},
        {"ALTER ROLE r PASSWORD 'it''s'", "ALTER ROLE r PASSWORD ********"},
        {"CREATE ROLE R IDENTIFIED EXTERNALLY", "CREATE ROLE R IDENTIFIED EXTERNALLY"},
        {"SELECT 'IDENTIFIED BY X' FROM DUAL", "SELECT 'IDENTIFIED BY X' FROM DUAL"},
        {"GRANT R1 TO U", "GRANT R1 TO U"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(hidePasswords(QString::fromUtf8(c.sql)), QString::fromUtf8(c.shown)) << c.sql;
    // In the list form the password may stand on its own line after the "IDENTIFIED BY" line. Only
    // that line is replaced; the others keep their text.
    EXPECT_EQ(hidePasswords(QStringList{"CREATE USER U", "IDENTIFIED BY", "PW", "DEFAULT X"}),
              QStringList({"CREATE USER U", "IDENTIFIED BY", "********", "DEFAULT X"}));
}

// The name rule is one to one: every PostgreSQL name has its own Oracle name and comes back
// from it, however its letters are cased.
TEST(SqlText, PostgresqlAndOracleNamesMapOneToOne)
{
    // From the cases: a name whose ASCII letters are all lower case ("emp") gets them upper-cased,
    // and one whose ASCII letters are all upper case ("LOUD") gets them lower-cased. Mixed case
    // ("MixedCase") is kept. "ÉMILE" becomes "Émile" because only the ASCII letters change.
    const struct
    {
        const char *pg;
        const char *oracle;
    } cases[] = {
        {"emp", "EMP"},
        {"LOUD", "loud"},
        {"MixedCase", "MixedCase"},
        {"my table", "MY TABLE"},
        {"serial#", "SERIAL#"},
        {"_x1", "_X1"},
        {"123", "123"},
        {"", ""},
        {"émile", "éMILE"}, // only ASCII letters change, as PostgreSQL folds only those
        {"ÉMILE", "Émile"},
        {"Émile", "ÉMILE"},
    };
    // Each case is checked both ways. The mapped names are also collected, so the set size below
    // shows that no two cases map to one Oracle name.
    QStringList pgNames, oracleNames;
    for (const auto &c : cases) {
        const QString pg = QString::fromUtf8(c.pg), oracle = QString::fromUtf8(c.oracle);
        EXPECT_EQ(oracleNameForPg(pg), oracle) << c.pg;
        EXPECT_EQ(pgNameForOracle(oracle), pg) << c.oracle;
        pgNames << pg;
        oracleNames << oracleNameForPg(pg);
    }
    // Names PostgreSQL keeps apart stay apart.
    EXPECT_EQ(QSet<QString>(oracleNames.begin(), oracleNames.end()).size(), pgNames.size());
    EXPECT_NE(oracleNameForPg(QStringLiteral("loud")), oracleNameForPg(QStringLiteral("LOUD")));
    // pgFoldedName lowers only the ASCII letters: "Emp_Ä" keeps its "Ä".
    EXPECT_EQ(pgFoldedName(QStringLiteral("Emp_Ä")), QStringLiteral("emp_Ä"));
}
