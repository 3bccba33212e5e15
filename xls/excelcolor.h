#pragma once

#include <array>

// Colours a cell or font can take; the numbers are not palette positions, ColorIndexTable maps
// them.
enum TExcelColor {
    xcBlack,
    xc1,
    xc2,
    xc3,
    xc4,
    xc5,
    xc6,
    xc7,
    xc8,
    xc9,
    xc10,
    xc11,
    xc12,
    xc13,
    xc14,
    xc15,
    xc16,
    xc17,
    xc18,
    xc19,
    xc20,
    xc21,
    xc22,
    xc23,
    xc24,
    xc25,
    xc26,
    xc27,
    xc28,
    xc29,
    xc30,
    xc31,
    xc32,
    xc33,
    xc34,
    xc35,
    xc36,
    xc37,
    xc38,
    xcWhite,
    xc40,
    xc41,
    xc42,
    xc43,
    xc44,
    xc45,
    xc46,
    xc47,
    xc48,
    xc49,
    xc50,
    xc51,
    xc52,
    xc53,
    xc54,
    xc55,
    xc56,
    xc57,
    xc58,
    xc59,
    xc60,
    xc61,
    xc62,
    xc63,
    xcNoColor
};

// Palette position 0 to 64 -> the colour that sits there.
extern const std::array<TExcelColor, 65> ColorIndexTable;

// The palette position written for a colour: xcBlack 8, xcWhite 9, xcNoColor 64 (automatic).
int ColorIndex(TExcelColor color);
