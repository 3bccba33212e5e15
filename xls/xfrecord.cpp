/*
 * Builds the fixed-size XF record body for a cell format, in the xls50 layout (16 bytes) or the
 * xls97 layout (20 bytes). BuildFormatXF zeroes the caller's buffer, works out the number format,
 * and passes a Body view of the buffer to build50 or build97. Each builder writes its base words,
 * then ORs in only the attributes the format sets, marking each one in that version's
 * attribute-used word. Alignment and protection sit at the same offsets in both layouts, so one
 * shared helper writes them, given the offset of the used word.
 */
#include "xfrecord.h"

#include "biffbytes.h"

namespace {
// Attribute-used flags; in xls50 they live in word 6, in xls97 in word 8.
constexpr quint16 usedFormat = 0x0400;
constexpr quint16 usedFont = 0x0800;
constexpr quint16 usedAlignment = 0x1000;
constexpr quint16 usedBorder = 0x2000;
constexpr quint16 usedPattern = 0x4000;
constexpr quint16 usedProtection = 0x8000;

constexpr int automaticColor = 64;

// A view of the record buffer that owns nothing; copies of it, such as the by-value parameters of
// the builders, still write into the same bytes.
struct Body
{
    quint8 *b;
    quint16 word(int offset) const { return getWord(b, offset); }
    void set(int offset, quint16 value) { putWord(b, offset, value); }
    void orWord(int offset, quint16 bits) { set(offset, word(offset) | bits); }
    void orLong(int offset, quint32 bits) { putLong(b, offset, getLong(b, offset) | bits); }
    // Replaces only the bits under mask: word 0x0035 with mask 0x0007 and value 2 becomes 0x0032.
    // Bits of value outside the mask are ORed in as well.
    void setBits(int offset, quint16 mask, quint16 value)
    {
        set(offset, static_cast<quint16>((word(offset) & ~mask) | value));
    }
};

// An attribute left at its default (general, top, no wrap, no protection) keeps its bits zero and
// its used flag clear.
void setAlignmentAndProtection(Body &x, const TCellFormat &f, int usedWord)
{
    if (f.HorizAlignment != chaGeneral) {
        x.setBits(6, 0x0007, static_cast<quint16>(f.HorizAlignment));
        x.orWord(usedWord, usedAlignment);
    }
    if (f.VertAlignment != cvaTop) {
        // Vertical alignment takes bits 4 to 6, so value 2 is stored as 0x0020.
        x.setBits(6, 0x0070, static_cast<quint16>(f.VertAlignment << 4));
        x.orWord(usedWord, usedAlignment);
    }
    if (f.WrapText) {
        x.orWord(6, 0x0008);
        x.orWord(usedWord, usedAlignment);
    }
    if (f.Protection) {
        x.setBits(4, 0x0003, static_cast<quint16>(f.Protection.toInt()));
        x.orWord(usedWord, usedProtection);
    }
}

int build50(const TCellFormat &f, int fontListIndex, int number, Body x)
{
    // Base words come first because later steps OR into them.
    x.set(4, 0x0001);
    x.set(6, 0x0020);
    x.set(8, 0x20C0);
    x.set(0, static_cast<quint16>(fontListIndex + 7));
    x.orWord(6, usedFont);
    if (number != 0) {
        x.set(2, static_cast<quint16>(number));
        x.orWord(6, usedFormat);
    }
    const int c = ColorIndex(f.CellColor);
    if (c != automaticColor) {
        // Overwrites the whole base word: the colour goes in the low bits and automaticColor goes
        // above bit 7, so c = 10 gives 0x200A.
        x.set(8, static_cast<quint16>(c | automaticColor << 7));
        x.setBits(10, 0x003F, 1); // solid
        x.orWord(6, usedPattern);
    }
    setAlignmentAndProtection(x, f, 6);
    if (f.Border) {
        x.orWord(6, usedBorder);
        // Words 12 and 14 are cleared before the side bits are ORed in; the bottom border is
        // written into word 10 instead.
        x.set(12, 0);
        x.set(14, 0);
        if (f.Border.testFlag(cbBottom))
            x.setBits(10, 0x01C0, 0x0040);
        if (f.Border.testFlag(cbTop))
            x.orWord(12, 0x0001);
        if (f.Border.testFlag(cbLeft))
            x.orWord(12, 0x0008);
        if (f.Border.testFlag(cbRight))
            x.orWord(12, 0x0040);
        // All four border colours automatic; xls50 has no diagonal.
        x.orWord(10, 0x8000);
        x.orWord(12, 0x8000);
        x.orWord(14, 0x2040);
    }
    return 16;
}

int build97(const TCellFormat &f, int fontListIndex, int number, Body x)
{
    x.set(4, 0x0001);
    x.set(6, 0x0020);
    x.set(18, 0x20C0);
    x.set(0, static_cast<quint16>(fontListIndex + 5));
    x.orWord(8, usedFont);
    if (number != 0) {
        x.set(2, static_cast<quint16>(number));
        x.orWord(8, usedFormat);
    }
    const int c = ColorIndex(f.CellColor);
    if (c != automaticColor) {
        // Only the low 7 bits of word 18 change, so the rest of its base value stays.
        x.setBits(18, 0x007F, static_cast<quint16>(c));
        x.orWord(8, usedPattern);
        x.orLong(14, 0x04000000); // solid
    }
    setAlignmentAndProtection(x, f, 8);
    if (f.Border) {
        x.orWord(8, usedBorder);
        x.set(10, 0);
        // Thin lines in colour 8 (black).
        if (f.Border.testFlag(cbLeft)) {
            x.orWord(10, 0x0001);
            x.orWord(12, 0x0008);
        }
        if (f.Border.testFlag(cbRight)) {
            x.orWord(10, 0x0010);
            x.orWord(12, 0x0400);
        }
        if (f.Border.testFlag(cbTop)) {
            x.orWord(10, 0x0100);
            x.orLong(14, 0x00000008);
        }
        if (f.Border.testFlag(cbBottom)) {
            x.orWord(10, 0x1000);
            x.orLong(14, 0x00000400);
        }
        if (f.Border.testFlag(cbDiag)) {
            x.orWord(12, 0xC000);
            x.orLong(14, 0x00220000);
        }
    }
    return 20;
}
} // namespace

int BuildFormatXF(const TCellFormat &format, TXLSVersion version, int fontListIndex,
                  int formatIndex, quint8 *buffer)
{
    // A result of 0 leaves the format word zero and its used flag clear in both builders.
    const int number = FormatNumber(format, formatIndex);
    if (version == xls50) {
        // The zeroing is required because the builders OR most bits onto words they never reset.
        std::memset(buffer, 0, 16);
        return build50(format, fontListIndex, number, Body{buffer});
    }
    std::memset(buffer, 0, 20);
    return build97(format, fontListIndex, number, Body{buffer});
}
