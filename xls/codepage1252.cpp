/*
 * Converts UTF-16 text to single bytes of code page 1252, and tests whether a text fits Latin-1.
 * Characters below 0x80 and from 0xA0 to 0xFF keep their value as the byte. Any other character is
 * looked up in the table for 0x80 to 0x9F, and one that is not found becomes '?' with the lossy
 * flag set. The QByteArray overload allocates one byte per UTF-16 unit and truncates to what was
 * written.
 */
#include "codepage1252.h"

#include <array>

namespace {
// Unicode of the bytes 0x80 to 0x9F; 0 where the code page leaves the byte undefined, so that
// no reader decodes a byte it would reject.
constexpr std::array<char16_t, 32> upperControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Called only for characters outside 0..0x7F and 0xA0..0xFF, so a zero entry never matches;
// returns -1 when no byte fits.
int encodeUpper(char16_t c)
{
    for (std::size_t i = 0; i < upperControls.size(); ++i) {
        if (upperControls[i] == c)
            return 0x80 + static_cast<int>(i);
    }
    return -1;
}
} // namespace

namespace Codepage1252 {

Encoded encode(QStringView text, char *out)
{
    Encoded result;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int code;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            code = c;
        } else {
            code = encodeUpper(c);
            if (code < 0) {
                // A pair is one character, so its low half is skipped and a single '?' is written;
                // the output never exceeds the input's unit count.
                if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate())
                    ++i;
                code = '?';
                result.lossy = true;
            }
        }
        out[result.size++] = static_cast<char>(code);
    }
    return result;
}

QByteArray encode(QStringView text, bool *lossy)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    const Encoded e = encode(text, bytes.data());
    bytes.truncate(e.size);
    if (lossy)
        *lossy = e.lossy;
    return bytes;
}

} // namespace Codepage1252

bool fitsLatin1(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}
