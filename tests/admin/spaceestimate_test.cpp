// The performance monitor's space estimate as a pure function of the dictionary's answers.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "spaceestimate.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// The worked example's block: 8 KB, Oracle's part sizes.
TTypeSizes exampleSizes()
{
    TTypeSizes s;
    s.blockSize = 8192;
    s.KCBH = 20;
    s.UB1 = 1;
    s.UB4 = 4;
    s.SB2 = 2;
    s.KTBBH = 48;
    s.KTBIT = 24;
    s.KDBH = 14;
    return s;
}

// Answers the estimate's queries for SCOTT's table T; any other text is an error, so that a
// wrong statement stops the estimate and shows.
TQueryValue answers(const QString &table, const QString &initTrans, const QString &pctFree,
                    const QString &sumLen, const QString &rows)
{
    QHash<QString, QString> a;
    a[SpaceEstimate::initTransSql(table)] = initTrans;
    a[SpaceEstimate::pctFreeSql(table)] = pctFree;
    a[SpaceEstimate::columnLengthSql(table)] = sumLen;
    a[SpaceEstimate::rowCountSql(QStringLiteral("SCOTT"), table)] = rows;
    return [a](const QString &sql) {
        if (!a.contains(sql))
            throw EOracleError(QStringLiteral("unexpected: ") + sql);
        return a.value(sql);
    };
}

QString shown(const std::optional<QString> &field)
{
    return field ? *field : QStringLiteral("<unset>");
}

} // namespace

TEST(SpaceEstimate, FiguresOfATableStopSilentlyAtTheFirstFailure)
{
    struct Case
    {
        const char *what;
        TTypeSizes sizes;
        const char *initTrans, *pctFree, *sumLen, *rows;
        const char *header, *rowSpace, *perBlock, *count, *used;
    };
    TTypeSizes noRowOverhead = exampleSizes();
    noRowOverhead.UB1 = 0;
    noRowOverhead.SB2 = 0;
    const Case cases[] = {
        {"the worked example", exampleSizes(), "1", "10", "54", "1000", "8106", "59", "123", "1000",
         "67106"},
        {"PCTFREE 0 leaves the block less UB4", exampleSizes(), "1", "0", "54", "0", "8106", "59",
         "137", "0", "8106"},
        {"two transaction slots", exampleSizes(), "2", "10", "54", "1", "8082", "59", "123", "1",
         "8141"},
        {"a NULL sum stops after the header", exampleSizes(), "1", "10", "", "1000", "8106",
         "<unset>", "<unset>", "<unset>", "<unset>"},
        {"a non-numeric answer stops before anything", exampleSizes(), "x", "10", "54", "1",
         "<unset>", "<unset>", "<unset>", "<unset>", "<unset>"},
        {"a zero row space stops before the division", noRowOverhead, "1", "10", "0", "1", "8106",
         "0", "<unset>", "<unset>", "<unset>"},
        {"a product beyond 64 bits stops the last figure", exampleSizes(), "1", "10", "54",
         "9223372036854775807", "8106", "59", "123", "9223372036854775807", "<unset>"},
    };
    for (const Case &c : cases) {
        const QString table = QStringLiteral("EMP");
        const TSpaceEstimate e = SpaceEstimate::estimate(
            c.sizes, QStringLiteral("SCOTT"), table,
            answers(table, QLatin1String(c.initTrans), QLatin1String(c.pctFree),
                    QLatin1String(c.sumLen), QLatin1String(c.rows)));
        EXPECT_EQ(shown(e.blockHeaderSize), QLatin1String(c.header)) << c.what;
        EXPECT_EQ(shown(e.rowSpace), QLatin1String(c.rowSpace)) << c.what;
        EXPECT_EQ(shown(e.rowsPerBlock), QLatin1String(c.perBlock)) << c.what;
        EXPECT_EQ(shown(e.rows), QLatin1String(c.count)) << c.what;
        EXPECT_EQ(shown(e.spaceUsed), QLatin1String(c.used)) << c.what;
    }
}

// The bracket is taken in extended precision: 16 / 100 lies a hair below 0.16 there, so that
// 0.84 x 75, 63 in decimals, rounds up to 64 (double arithmetic gives 63).
TEST(SpaceEstimate, AvailableSpaceUsesExtendedPrecision)
{
    EXPECT_EQ(SpaceEstimate::availableSpace(8106, 10, 4), 7292); // 7295.4 rounds up to 7296
    EXPECT_EQ(SpaceEstimate::availableSpace(75, 16, 0), 64);
    EXPECT_EQ(SpaceEstimate::availableSpace(8106, 0, 4), 8102);
    EXPECT_EQ(SpaceEstimate::rowsPerBlock(7292, 0), std::nullopt);
    EXPECT_EQ(SpaceEstimate::rowsPerBlock(-7292, 59), -124);
}

TEST(SpaceEstimate, TypeSizesAreReadInOrderAndKeptUpToAFailure)
{
    QStringList asked;
    TTypeSizes sizes;
    sizes.KTBIT = 99;
    auto answer = [&](const QString &sql) {
        asked << sql;
        return sql.contains(QLatin1String("'UB4'")) ? QString() : QStringLiteral("8");
    };
    EXPECT_THROW(SpaceEstimate::readTypeSizes(sizes, answer, false), EOracleError);
    EXPECT_EQ(asked,
              (QStringList{QStringLiteral(
                               "SELECT VALUE FROM V$PARAMETER WHERE UPPER(NAME) = 'DB_BLOCK_SIZE'"),
                           QStringLiteral("SELECT \"SIZE\" FROM V$TYPE_SIZE WHERE TYPE = 'KCBH'"),
                           QStringLiteral("SELECT \"SIZE\" FROM V$TYPE_SIZE WHERE TYPE = 'UB1'"),
                           QStringLiteral("SELECT \"SIZE\" FROM V$TYPE_SIZE WHERE TYPE = 'UB4'")}));
    EXPECT_EQ(sizes.blockSize, 8);
    EXPECT_EQ(sizes.UB1, 8);
    EXPECT_EQ(sizes.KTBIT, 99); // not reached: the old value stays
    EXPECT_EQ(SpaceEstimate::typeSizeSql(QStringLiteral("KDBH"), true),
              QStringLiteral("SELECT TYPE_SIZE FROM V$TYPE_SIZE WHERE TYPE = 'KDBH'"));
}
