/*
 * Supplies the fixed bodies of the built-in XF, STYLE and PALETTE records. The xls40 XFs are
 * spelled out one by one through xf40. The xls50 and xls97 XFs are generated by makeBuiltin from
 * the shape of each index, so both versions share one description and differ only in record size
 * and in where the attribute and pattern bytes lie. Table lookups go through std::array::at, so an
 * index out of range throws std::out_of_range instead of reading past a table.
 */
#include "fixedtables.h"

#include "biffbytes.h"

#include <array>

namespace {
using XF40 = std::array<quint8, 12>;
using XF50 = std::array<quint8, 16>;
using XF97 = std::array<quint8, 20>;

// Builds a 12-byte xls40 XF from its five varying bytes; bytes 4, 6 and 7 are fixed and the last
// four stay zero.
constexpr XF40 xf40(quint8 b0, quint8 b1, quint8 b2, quint8 b3, quint8 b5)
{
    return {b0, b1, b2, b3, 0x20, b5, 0x00, 0xCE, 0, 0, 0, 0};
}

// Holds 21 entries, matching BuiltinXFCount40.
constexpr std::array<XF40, 21> builtin40 = {
    xf40(0, 0, 0xF5, 0xFF, 0x00),    xf40(1, 0, 0xF5, 0xFF, 0xF4),
    xf40(1, 0, 0xF5, 0xFF, 0xF4),    xf40(2, 0, 0xF5, 0xFF, 0xF4),
    xf40(2, 0, 0xF5, 0xFF, 0xF4),    xf40(0, 0, 0xF5, 0xFF, 0xF4),
    xf40(0, 0, 0xF5, 0xFF, 0xF4),    xf40(0, 0, 0xF5, 0xFF, 0xF4),
    xf40(0, 0, 0xF5, 0xFF, 0xF4),    xf40(0, 0, 0xF5, 0xFF, 0xF4),
    xf40(0, 0, 0xF5, 0xFF, 0xF4),    xf40(0, 0, 0xF5, 0xFF, 0xF4),
    xf40(0, 0, 0xF5, 0xFF, 0xF4),    xf40(0, 0, 0xF5, 0xFF, 0xF4),
    xf40(0, 0, 0xF5, 0xFF, 0xF4),    xf40(0, 0, 0x01, 0x00, 0x00),
    xf40(5, 0x08, 0xF5, 0xFF, 0xF8), xf40(5, 0x06, 0xF5, 0xFF, 0xF8),
    xf40(5, 0x0C, 0xF5, 0xFF, 0xF8), xf40(5, 0x0A, 0xF5, 0xFF, 0xF8),
    xf40(5, 0x0D, 0xF5, 0xFF, 0xF8)};

// Built-in XF 0 to 15 of xls50 and xls97 differ only in the font, the type word and one
// attribute byte: XF 0 is the Normal style, 1 to 14 further styles, 15 the default cell.
struct XFShape
{
    quint8 font;
    bool cell;
    quint8 attributes;
};
// Indexes 1 and 2 take font 1, indexes 3 and 4 take font 2, and the rest take font 0. For example,
// shape(3) gives font 2, a style XF, with attribute byte 0xF4.
constexpr XFShape shape(int index)
{
    if (index == 0)
        return {0, false, 0x00};
    if (index == 15)
        return {0, true, 0x00};
    return {static_cast<quint8>(index <= 2 ? 1 : index <= 4 ? 2 : 0), false, 0xF4};
}

// attributeByte: where the attribute-used flags lie; patternOffset: the pattern colour word.
template <std::size_t N>
constexpr std::array<std::array<quint8, N>, 16> makeBuiltin(int attributeByte, int patternOffset)
{
    // t{} zero-fills every byte that the loop does not set.
    std::array<std::array<quint8, N>, 16> t{};
    for (int i = 0; i < 16; ++i) {
        const XFShape s = shape(i);
        t[i][0] = s.font;
        // Bytes 4 and 5, read as a little-endian word, form the type word: 0xFFF5 for a style XF
        // and 0x0001 for cell XF 15.
        t[i][4] = s.cell ? 0x01 : 0xF5;
        t[i][5] = s.cell ? 0x00 : 0xFF;
        t[i][6] = 0x20;
        t[i][attributeByte] = s.attributes;
        t[i][patternOffset] = 0xC0;
        t[i][patternOffset + 1] = 0x20;
    }
    return t;
}

// xls50 records are 16 bytes, with the attribute flags at byte 7 and the pattern word at 8. xls97
// records are 20 bytes, with them at 9 and 18.
constexpr std::array<XF50, 16> builtin50 = makeBuiltin<16>(7, 8);
constexpr std::array<XF97, 16> builtin97 = makeBuiltin<20>(9, 18);

// XF index | 0x8000 (built-in), style number, level 0xFF.
constexpr std::array<std::array<quint8, 4>, 6> styles = {{{16, 0x80, 3, 0xFF},
                                                          {17, 0x80, 6, 0xFF},
                                                          {18, 0x80, 4, 0xFF},
                                                          {19, 0x80, 7, 0xFF},
                                                          {0, 0x80, 0, 0xFF},
                                                          {20, 0x80, 5, 0xFF}}};

constexpr std::array<quint32, 56> palette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xE3E3E3,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};
} // namespace

const quint8 *BuiltinXF(TXLSVersion version, int index)
{
    switch (version) {
    case xls40:
        // Each case returns a pointer into a static table, so the pointer stays valid for the life
        // of the program.
        return builtin40.at(index).data();
    case xls50:
        return builtin50.at(index).data();
    case xls97:
        // xls97 falls through to the last return, which also serves any other version value.
        break;
    }
    return builtin97.at(index).data();
}

int XFRecordSize(TXLSVersion version)
{
    // Any version other than xls40 or xls50 gets the 20-byte size.
    return version == xls40 ? 12 : version == xls50 ? 16 : 20;
}

quint16 XFRecordType(TXLSVersion version)
{
    // xls50 and xls97 share one XF record type; xls40 has its own.
    return version == xls40 ? 0x0443 : 0x00E0;
}

// Builds the body at run time: font 1, the slot's built-in number format and a style type word.
// slot must lie in 0 to StyleXFSlots - 1, because numberFormats is indexed without a check.
QByteArray StyleXF(TXLSVersion version, int slot)
{
    // Built-in number formats of the styles, as Excel numbers them: 43 #,##0.00, 41 #,##0,
    // 44 and 42 their currency forms, 9 0%.
    static constexpr quint16 numberFormats[StyleXFSlots] = {43, 41, 44, 42, 9};
    QByteArray body(XFRecordSize(version), '\0');
    auto *b = reinterpret_cast<quint8 *>(body.data());
    putWord(b, 0, 1);
    putWord(b, 2, numberFormats[slot]);
    putWord(b, 4, 0xFFF5); // style XF, locked, no parent
    // xls50 keeps the attribute word at 6 and the pattern word at 8. The else branch sets the
    // attribute flags at 8 and the pattern at 18, as builtin97 does.
    if (version == xls50) {
        putWord(b, 6, 0xF820); // only the number format belongs to the style
        putWord(b, 8, 0x20C0);
    } else {
        putWord(b, 6, 0x0020);
        putWord(b, 8, 0xF800);
        putWord(b, 18, 0x20C0);
    }
    return body;
}

const quint8 *StyleRecord(int index)
{
    return styles.at(index).data();
}

QByteArray PaletteBody()
{
    // The body is a two-byte count plus four bytes per colour: 2 + 4 × 56 = 226.
    QByteArray body(2 + 4 * static_cast<int>(palette.size()), '\0');
    auto *b = reinterpret_cast<quint8 *>(body.data());
    putWord(b, 0, static_cast<quint16>(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // Each 0xRRGGBB value goes out as red, green and blue bytes, and the fourth byte stays
        // zero.
        b[2 + 4 * i] = static_cast<quint8>(palette[i] >> 16);
        b[3 + 4 * i] = static_cast<quint8>(palette[i] >> 8);
        b[4 + 4 * i] = static_cast<quint8>(palette[i]);
    }
    return body;
}
