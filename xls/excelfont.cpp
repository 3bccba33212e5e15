/*
 * Fills the body of a FONT record from one TExcelFont. The fields are laid out the same for every
 * version except the name: older versions store it as code page 1252 bytes, and xls97 stores it as
 * UTF-16 with an option byte.
 */
#include "excelfont.h"

#include "biffbytes.h"
#include "codepage1252.h"

int BuildFontRecord(const TExcelFont &font, bool isXLS97, quint8 *buffer)
{
    std::memset(buffer, 0, 16);
    // The height is in twentieths of a point, so a 10-point font writes 200.
    putWord(buffer, 0, static_cast<quint16>(font.Size * 20));
    quint16 flags = 0;
    if (font.Style.testFlag(xfsItalic))
        flags |= 0x0002;
    if (font.Style.testFlag(xfsStrikeOut))
        flags |= 0x0008;
    putWord(buffer, 2, flags);
    putWord(buffer, 4, static_cast<quint16>(ColorIndex(font.Color)));
    putWord(buffer, 6, font.Style.testFlag(xfsBold) ? 700 : 400);
    static constexpr quint8 underlineCodes[] = {0x00, 0x01, 0x02, 0x21, 0x22};
    // Indexed by the TExcelUnderline value, which runs from 0 to 4.
    buffer[10] = underlineCodes[font.Underline];
    buffer[12] = font.Charset;
    // Cutting the name to 255 characters keeps its length within the single byte at offset 14.
    const QString name = font.Name.left(255);
    if (!isXLS97) {
        const auto e = Codepage1252::encode(name, reinterpret_cast<char *>(buffer + 15));
        buffer[14] = static_cast<quint8>(e.size);
        return 15 + e.size;
    }
    // The length counts characters, and the byte after it, 1, marks the name as 16-bit. A
    // 5-character name ends the body at 16 + 10 = 26.
    buffer[14] = static_cast<quint8>(name.size());
    buffer[15] = 1;
    quint8 *p = buffer + 16;
    for (QChar c : name) {
        putWord(p, 0, c.unicode());
        p += 2;
    }
    return 16 + 2 * static_cast<int>(name.size());
}
