// A password inside a postgresql:// database text never reaches what is shown, logged or saved.
#include "logontext.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

TEST(LogonText, ThePasswordLeavesTheDatabaseTextAndNothingElseDoes)
{
    const struct
    {
        const char *database;
        const char *shown;
    } cases[] = {
        {"torvane", "torvane"},
        {"user:secret@host", "user:secret@host"}, // a service name, not a URI
        {"postgresql://scott:tiger@db.example:5432/hr", "postgresql://scott@db.example:5432/hr"},
        {"postgres://scott:tiger@db.example/hr", "postgres://scott@db.example/hr"},
        {"postgresql://scott@db.example/hr", "postgresql://scott@db.example/hr"},
        {"postgresql://db.example:5432/hr", "postgresql://db.example:5432/hr"},
        // A password may hold "?" and ":"; only the "@" ends it.
        {"postgresql://scott:t?g:r@db/hr", "postgresql://scott@db/hr"},
        {"postgresql://scott:t%40ger@db/hr?sslmode=require",
         "postgresql://scott@db/hr?sslmode=require"},
        {"postgresql://db/hr?user=scott&password=tiger&sslmode=require",
         "postgresql://db/hr?user=scott&sslmode=require"},
        {"postgresql://db/hr?pass%77ord=tiger", "postgresql://db/hr"},
        {"postgresql://:tiger@db/hr?password=x&password=y", "postgresql://@db/hr"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(databaseWithoutPassword(QString::fromUtf8(c.database)),
                  QString::fromUtf8(c.shown))
            << c.database;
}

TEST(LogonText, AnErrorThatQuotesTheUriShowsAsterisksForItsPasswords)
{
    const QString db = QStringLiteral("postgresql://scott:t%40ger@db/hr?password=s3cr%65t");
    const QString error =
        QStringLiteral("invalid token \"t%40ger\", then t@ger, s3cr%65t and s3cret");
    EXPECT_EQ(hideDatabasePassword(error, db),
              QStringLiteral("invalid token \"********\", then ********, ******** and ********"));
    // A database without a password changes nothing, even where the text has the same words.
    EXPECT_EQ(hideDatabasePassword(QStringLiteral("tiger"), QStringLiteral("postgresql://db/hr")),
              QStringLiteral("tiger"));
    EXPECT_EQ(hideDatabasePassword(QStringLiteral("tiger"), QStringLiteral("tiger")),
              QStringLiteral("tiger"));
}
