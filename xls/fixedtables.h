#pragma once

#include "xlsversion.h"

#include <QByteArray>

// Records every workbook carries unchanged.

inline constexpr int BuiltinXFCount40 = 21;
inline constexpr int BuiltinXFCount = 16; // xls50 and xls97

// Body of built-in XF record index (0 to 20 for xls40, 0 to 15 otherwise); size by version:
// 12, 16 or 20 bytes.
const quint8 *BuiltinXF(TXLSVersion version, int index);
int XFRecordSize(TXLSVersion version);
quint16 XFRecordType(TXLSVersion version);

// The style XFs Comma, Comma [0], Currency, Currency [0] and Percent, which take XF 16 + slot
// when fewer than slot + 1 cell formats exist, so that each STYLE record names an XF.
QByteArray StyleXF(TXLSVersion version, int slot);
inline constexpr int StyleXFSlots = 5;

// Bodies of the six STYLE records, in file order.
inline constexpr int StyleRecordCount = 6;
const quint8 *StyleRecord(int index);

// Body of the PALETTE record: 56 colours, 226 bytes.
QByteArray PaletteBody();
