#include "qtprinters.h"
#include "sqltext.h"

#include <gtest/gtest.h>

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
    EXPECT_EQ(oracleQualifiedName(QStringLiteral("SCOTT"), QStringLiteral("loud")),
              QStringLiteral("SCOTT.\"loud\""));
}

TEST(SqlText, LiteralsAndQuotedNamesDoubleTheirQuotes)
{
    EXPECT_EQ(sqlText(QStringLiteral("O'BRIEN")), QStringLiteral("O''BRIEN"));
    EXPECT_EQ(quotedIdentifier(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}
