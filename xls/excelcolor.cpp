/*
 * Maps TExcelColor values to palette positions and back. colorAtPosition lists the colour held at
 * each position, and makeTable and makeInverse build both lookups from that one list at compile
 * time.
 */
#include "excelcolor.h"

namespace {
constexpr std::array<int, 65> colorAtPosition = {
    56, 57, 58, 59, 60, 61, 62, 63, 0,  39, 16, 27, 13, 26, 24, 28, 8,  11, 5,  10, 22, 12,
    31, 15, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 29, 36, 35, 34,
    37, 32, 38, 33, 21, 20, 18, 25, 17, 9,  14, 23, 4,  19, 3,  2,  1,  30, 6,  7,  64};

constexpr std::array<TExcelColor, 65> makeTable()
{
    std::array<TExcelColor, 65> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<TExcelColor>(colorAtPosition[i]);
    return table;
}

// Inverts the list: entry c holds the position i where colour c appears. For example,
// colorAtPosition[8] is 0, so positionOfColor[0] (xcBlack) is 8.
constexpr std::array<int, 65> makeInverse()
{
    std::array<int, 65> inverse{};
    for (std::size_t i = 0; i < colorAtPosition.size(); ++i)
        inverse[colorAtPosition[i]] = static_cast<int>(i);
    return inverse;
}
constexpr std::array<int, 65> positionOfColor = makeInverse();
} // namespace

const std::array<TExcelColor, 65> ColorIndexTable = makeTable();

// The colour indexes the table without a check, so it must be a TExcelColor value from 0 to 64.
int ColorIndex(TExcelColor color)
{
    return positionOfColor[static_cast<std::size_t>(color)];
}
