/*
 * Estimates a table's storage from data-block type sizes and dictionary answers. readTypeSizes
 * fills a TTypeSizes first. estimate then asks, through the caller's queryValue, for INI_TRANS,
 * PCT_FREE, the summed column lengths and the row count, and chains the block, row and usage
 * formulas. Integer steps use checked builtin arithmetic and return nothing on overflow. The
 * percentage and the division use long double, tested against the qint64 range before conversion.
 */
#include "spaceestimate.h"

#include "eoracleerror.h"
#include "sqltext.h"

#include <cmath>

namespace SpaceEstimate {

namespace {

// The integer range in extended precision: a quotient or product outside it has no integer.
bool fitsInteger(long double v)
{
    // The bounds are -2^63 inclusive and 2^63 exclusive, the qint64 range, so the casts that
    // follow a true answer cannot overflow; NaN and infinities fail the first test.
    return std::isfinite(v) && v >= -9223372036854775808.0L && v < 9223372036854775808.0L;
}

std::optional<qint64> sum(std::initializer_list<qint64> terms)
{
    // Terms are added left to right, and any overflowing partial sum gives nothing even if later
    // terms would bring the total back into range.
    qint64 total = 0;
    for (qint64 t : terms)
        if (__builtin_add_overflow(total, t, &total))
            return std::nullopt;
    return total;
}

std::optional<qint64> difference(qint64 from, std::initializer_list<qint64> terms)
{
    for (qint64 t : terms)
        if (__builtin_sub_overflow(from, t, &from))
            return std::nullopt;
    return from;
}

std::optional<qint64> product(qint64 a, qint64 b)
{
    qint64 p;
    if (__builtin_mul_overflow(a, b, &p))
        return std::nullopt;
    return p;
}

} // namespace

std::optional<qint64> integerValue(const QString &text)
{
    bool ok = false;
    // Trimmed, so padded digits are accepted; empty text (a NULL answer) and decimals such as
    // "12.5" fail the conversion and give nothing.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString initTransSql(const QString &table)
{
    return QStringLiteral("SELECT INI_TRANS FROM DBA_TABLES WHERE TABLE_NAME = '") +
           sqlText(table) + QStringLiteral("' AND OWNER = USER");
}

QString pctFreeSql(const QString &table)
{
    return QStringLiteral("SELECT PCT_FREE FROM DBA_TABLES WHERE TABLE_NAME = '") + sqlText(table) +
           QStringLiteral("' AND OWNER = USER");
}

QString columnLengthSql(const QString &table)
{
    // Each column counts its DATA_LENGTH plus one; a table with no columns sums to NULL, which
    // integerValue turns into nothing.
    return QStringLiteral("SELECT SUM(DATA_LENGTH+ 1) FROM ALL_TAB_COLUMNS WHERE OWNER = USER AND "
                          "TABLE_NAME = '") +
           sqlText(table) + u'\'';
}

QString rowCountSql(const QString &owner, const QString &table)
{
    // Qualified by the given owner, whereas the dictionary queries above use the session's USER.
    return QStringLiteral("SELECT COUNT(*) FROM ") + oracleQualifiedName(owner, table);
}

QString blockSizeSql()
{
    return QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE UPPER(NAME) = 'DB_BLOCK_SIZE'");
}

QString typeSizeSql(const QString &type, bool isOracle8)
{
    return QStringLiteral("SELECT ") +
           (isOracle8 ? QStringLiteral("TYPE_SIZE") : QStringLiteral("\"SIZE\"")) +
           QStringLiteral(" FROM V$TYPE_SIZE WHERE TYPE = '") + type + u'\'';
}

void readTypeSizes(TTypeSizes &sizes, const TQueryValue &queryValue, bool isOracle8)
{
    // One query, parsed as a whole number and stored; any other answer raises with the text
    // received.
    auto read = [&](const QString &sql, qint64 &into) {
        const QString text = queryValue(sql);
        const auto v = integerValue(text);
        if (!v)
            throw EOracleError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        into = *v;
    };
    // Each value is stored as soon as it is read, so a failure leaves earlier fields updated and
    // later ones at their previous values.
    read(blockSizeSql(), sizes.blockSize);
    const std::pair<const char *, qint64 *> types[] = {
        {"KCBH", &sizes.KCBH}, {"UB1", &sizes.UB1},     {"UB4", &sizes.UB4},
        {"SB2", &sizes.SB2},   {"KTBBH", &sizes.KTBBH}, {"KTBIT", &sizes.KTBIT},
        {"KDBH", &sizes.KDBH},
    };
    for (const auto &[type, into] : types)
        read(typeSizeSql(QString::fromLatin1(type), isOracle8), *into);
}

std::optional<qint64> blockHeaderSize(const TTypeSizes &s, qint64 initTrans)
{
    // With block size 8192, KCBH 20, UB4 4, KTBBH 48, KTBIT 24, KDBH 14 and INITRANS 1: 8192 - 20
    // - 4 - 48 - 0 - 14 = 8106.
    const auto extra = difference(initTrans, {1});
    const auto transactions = extra ? product(*extra, s.KTBIT) : std::nullopt;
    if (!transactions)
        return std::nullopt;
    return difference(s.blockSize, {s.KCBH, s.UB4, s.KTBBH, *transactions, s.KDBH});
}

std::optional<qint64> availableSpace(qint64 headerSize, qint64 pctFree, qint64 ub4)
{
    // Extended precision in this order, as the figures have always been computed: a product
    // that is a whole number in decimals may lie a hair above it here and round up.
    const long double share = 1.0L - static_cast<long double>(pctFree) / 100.0L;
    // Continuing: PCTFREE 10 gives 0.9 * 8106 = 7295.4, ceiling 7296, minus UB4 4 leaves 7292.
    const long double space = std::ceil(share * static_cast<long double>(headerSize));
    if (!fitsInteger(space))
        return std::nullopt;
    return difference(static_cast<qint64>(space), {ub4});
}

std::optional<qint64> rowSpace(qint64 columnLengths, const TTypeSizes &s)
{
    // With summed lengths 100, UB1 1 and SB2 2: 100 + 3 + 2 = 105.
    const auto ub1 = product(3, s.UB1);
    if (!ub1)
        return std::nullopt;
    return sum({columnLengths, *ub1, s.SB2});
}

std::optional<qint64> rowsPerBlock(qint64 available, qint64 rowSpace)
{
    if (rowSpace == 0)
        return std::nullopt;
    // 7292 / 105 = 69.44, floored to 69 rows per block; floor rounds negative quotients downwards.
    const long double perBlock =
        std::floor(static_cast<long double>(available) / static_cast<long double>(rowSpace));
    if (!fitsInteger(perBlock))
        return std::nullopt;
    return static_cast<qint64>(perBlock);
}

std::optional<qint64> spaceUsed(qint64 headerSize, qint64 rowSpace, qint64 rows)
{
    // With 1000 rows: 8106 + 105 * 1000 = 113106.
    const auto rowsSpace = product(rowSpace, rows);
    if (!rowsSpace)
        return std::nullopt;
    return sum({headerSize, *rowsSpace});
}

TSpaceEstimate estimate(const TTypeSizes &sizes, const QString &owner, const QString &table,
                        const TQueryValue &queryValue)
{
    // Every field starts unset, and each early return keeps the figures written so far.
    TSpaceEstimate out;
    try {
        const auto initTrans = integerValue(queryValue(initTransSql(table)));
        if (!initTrans)
            return out;
        const auto pctFree = integerValue(queryValue(pctFreeSql(table)));
        if (!pctFree)
            return out;
        const auto header = blockHeaderSize(sizes, *initTrans);
        if (!header)
            return out;
        // Written before availableSpace is checked, so a failure there still shows the header
        // size.
        out.blockHeaderSize = QString::number(*header);
        const auto available = availableSpace(*header, *pctFree, sizes.UB4);
        if (!available)
            return out;
        const auto lengths = integerValue(queryValue(columnLengthSql(table)));
        if (!lengths)
            return out;
        const auto space = rowSpace(*lengths, sizes);
        if (!space)
            return out;
        out.rowSpace = QString::number(*space);
        const auto perBlock = rowsPerBlock(*available, *space);
        if (!perBlock)
            return out;
        out.rowsPerBlock = QString::number(*perBlock);
        const auto rows = integerValue(queryValue(rowCountSql(owner, table)));
        if (!rows)
            return out;
        out.rows = QString::number(*rows);
        const auto used = spaceUsed(*header, *space, *rows);
        // An overflow here leaves only the space used unset.
        if (used)
            out.spaceUsed = QString::number(*used);
    } catch (const EOracleError &) {
        // The estimate is a courtesy: what it could not read it leaves unwritten.
    }
    return out;
}

} // namespace SpaceEstimate
