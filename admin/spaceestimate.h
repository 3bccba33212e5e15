#pragma once

#include <QString>
#include <functional>
#include <optional>

// The sizes of a data block's parts, read from V$TYPE_SIZE and V$PARAMETER; 0 until first read.
struct TTypeSizes
{
    qint64 blockSize = 0;
    qint64 KCBH = 0;
    qint64 UB1 = 0;
    qint64 UB4 = 0;
    qint64 SB2 = 0;
    qint64 KTBBH = 0;
    qint64 KTBIT = 0;
    qint64 KDBH = 0;
};

// What the size estimate of one table writes into the monitor's five fields; a field the
// estimate did not reach stays unset.
struct TSpaceEstimate
{
    std::optional<QString> blockHeaderSize;
    std::optional<QString> rowSpace;
    std::optional<QString> rowsPerBlock;
    std::optional<QString> rows;
    std::optional<QString> spaceUsed;
};

// Answers one query with the first column of its first row (empty text for no row or NULL);
// raises the database's error.
using TQueryValue = std::function<QString(const QString &sql)>;

namespace SpaceEstimate {

// The value of a dictionary answer as a whole number; nothing for empty or other text.
std::optional<qint64> integerValue(const QString &text);

// The queries of the estimate. The table is named as the dictionary gives it: inside a literal
// with its quotes doubled, and as a table reference quoted where it needs it and qualified by
// its owner.
QString initTransSql(const QString &table);
QString pctFreeSql(const QString &table);
QString columnLengthSql(const QString &table);
QString rowCountSql(const QString &owner, const QString &table);
QString blockSizeSql();
// The size column is TYPE_SIZE on Oracle 8, else "SIZE", which must be quoted.
QString typeSizeSql(const QString &type, bool isOracle8);

// Reads the block size and the seven type sizes in order, each into sizes as soon as it is
// read; raises on the first failure (an error, or an answer that is no whole number).
void readTypeSizes(TTypeSizes &sizes, const TQueryValue &queryValue, bool isOracle8);

// The space a block leaves after its header: BS - KCBH - UB4 - KTBBH - (INITRANS - 1) * KTBIT
// - KDBH.
std::optional<qint64> blockHeaderSize(const TTypeSizes &sizes, qint64 initTrans);
// ceiling((1 - PCTFREE / 100) * HSIZE) - UB4, the bracket in extended precision in that order.
std::optional<qint64> availableSpace(qint64 headerSize, qint64 pctFree, qint64 ub4);
// SUMLEN + 3 * UB1 + SB2.
std::optional<qint64> rowSpace(qint64 columnLengths, const TTypeSizes &sizes);
// floor(AVAIL / ROWSPACE) in extended precision; nothing for a zero row space or a quotient
// beyond the integers.
std::optional<qint64> rowsPerBlock(qint64 available, qint64 rowSpace);
// HSIZE + ROWSPACE * ROWS; nothing when it overflows.
std::optional<qint64> spaceUsed(qint64 headerSize, qint64 rowSpace, qint64 rows);

// The estimate for a table of owner: each step's query through queryValue, each figure written
// as soon as it is known. The first failure (a database error, a NULL or non-numeric answer, a
// division by zero, an overflow) ends it silently with the fields reached so far.
TSpaceEstimate estimate(const TTypeSizes &sizes, const QString &owner, const QString &table,
                        const TQueryValue &queryValue);

} // namespace SpaceEstimate
