/*
 * Checks the worksheet's text helpers one at a time: wrapping lines as SQL.Add calls and
 * unwrapping them, cleaning stored source lines, building the describe-table query, splitting list
 * entries into name and type, and loading a package. Only the last test needs a logged-on context
 * over the scripted database, because storedPackageLines queries the server for both the spec and
 * the body.
 */
#include "qtprinters.h"
#include "scripteddriver.h"
#include "tappcontext.h"
#include "worksheettext.h"

#include <gtest/gtest.h>

using namespace WorksheetText;

TEST(WorksheetText, PascalFormattingRoundTrips)
{
    // AddFormatting does not double the quotes inside 'a', and an empty line becomes SQL.Add('').
    const QStringList in{QStringLiteral("select 'a' from dual"), QString()};
    const QStringList formatted = AddFormatting(in);
    EXPECT_EQ(formatted, (QStringList{"SQL.Add('select 'a' from dual');", "SQL.Add('');"}));
    EXPECT_EQ(RemoveAddFormatting(formatted.first()), QStringLiteral("select 'a' from dual"));
    // RemoveAddFormatting drops the wrapper whatever its case and turns each doubled quote into
    // one.
    EXPECT_EQ(RemoveAddFormatting(QStringLiteral("it''s sql.add('x');")), QStringLiteral("it's x"));
}

TEST(WorksheetText, StoredLinesLoseTabsAndBreaks)
{
    // The leading tab, the CRLF and a trailing NUL character all go.
    EXPECT_EQ(StripLineBreaks(QStringLiteral("\tbegin\r\n") + QChar(0)), QStringLiteral("begin"));
}

TEST(WorksheetText, DescribeTableDoublesQuotes)
{
    EXPECT_EQ(describeTableSql(QStringLiteral("emp"))[1], QStringLiteral("WHERE TABLE_NAME = 'EMP'"));
    // The name is uppercased and each quote doubled, so the injected text stays inside the
    // literal.
    EXPECT_EQ(describeTableSql(QStringLiteral("x' or 'a'='a"))[1],
              QStringLiteral("WHERE TABLE_NAME = 'X'' OR ''A''=''A'"));
}

TEST(WorksheetText, ProcedureEntries)
{
    QString name, type;
    parseProcedureEntry(QStringLiteral("RAISE_SAL - PROCEDURE"), &name, &type);
    EXPECT_EQ(name, QStringLiteral("RAISE_SAL"));
    EXPECT_EQ(type, QStringLiteral("PROCEDURE"));
    // The type is everything after " - ", its inner space included.
    parseProcedureEntry(QStringLiteral("T - TYPE BODY"), &name, &type);
    EXPECT_EQ(type, QStringLiteral("TYPE BODY"));
}

TEST(WorksheetText, PackageWithoutBodyLoadsAsTwoStatements)
{
    ScriptedDatabase db;
    TAppContext ctx(db.factory());
    ctx.OracleSession1()->logOn();
    db.addQuery(storedSourceSql(QStringLiteral("PK"), QStringLiteral("PACKAGE")).join(u'\n'),
                QStringList{"TEXT"}, {{QStringLiteral("package PK is\n")}, {QStringLiteral("\tx number;\n")}, {QStringLiteral("end;")}});
    // The body query returns no rows here, so the body part is just the prefix and its slash.
    EXPECT_EQ(storedPackageLines(&ctx, QStringLiteral("PK")),
              (QStringList{"CREATE OR REPLACE ", "package PK is", "x number;", "end;", "/", "",
                           "CREATE OR REPLACE ", "/"}));
    EXPECT_TRUE(db.sqlTexts().contains(QStringLiteral(
        "select text from all_source where owner = USER\nand name = 'PK'\nand type = 'PACKAGE BODY'\norder by line")));
}
