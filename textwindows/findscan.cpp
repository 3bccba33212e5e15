#include "findscan.h"

#include <QtAlgorithms>
#include <array>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

struct Tables
{
    std::array<char16_t, 256> upper;
    std::array<bool, 128> word;
    Tables()
    {
        for (int c = 0; c < 256; ++c)
            upper[c] = char16_t(QChar::toUpper(char32_t(c)));
        for (int c = 0; c < 128; ++c)
            word[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    }
};
const Tables kTables;

inline bool isWord(char16_t c)
{
    return c < 128 && kTables.word[c];
}

inline char16_t upperUnit(char16_t c)
{
    return c < 256 ? kTables.upper[c] : char16_t(QChar::toUpper(char32_t(c)));
}

// The upper-case form of the surrogate pair at b, or 0 when it has none of the same length.
inline char32_t upperPair(const char16_t *b)
{
    const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(b[0], b[1]));
    return QChar::requiresSurrogates(u) ? u : 0;
}

// The first position from p up to last that holds c1 or c2, or -1.
qsizetype nextOf(const char16_t *b, qsizetype p, qsizetype last, char16_t c1, char16_t c2)
{
#ifdef __SSE2__
    const __m128i v1 = _mm_set1_epi16(short(c1));
    const __m128i v2 = _mm_set1_epi16(short(c2));
    for (; p + 8 <= last + 1; p += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + p));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, v1), _mm_cmpeq_epi16(x, v2)));
        if (mask)
            return p + qCountTrailingZeroBits(uint(mask)) / 2;
    }
#endif
    for (; p <= last; ++p) {
        if (b[p] == c1 || b[p] == c2)
            return p;
    }
    return -1;
}

// The buffer at b against the upper-cased search text s.
bool sameUpper(const char16_t *b, const char16_t *s, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = b[i];
        if (c < 256) {
            if (kTables.upper[c] != s[i])
                return false;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(b[i + 1])) {
            const char32_t u = upperPair(b + i);
            if (u ? QChar::highSurrogate(u) != s[i] || QChar::lowSurrogate(u) != s[i + 1]
                  : c != s[i] || b[i + 1] != s[i + 1])
                return false;
            ++i;
        } else if (upperUnit(c) != s[i]) {
            return false;
        }
    }
    return true;
}

// One scan. A buffer may stand for the front of a longer text: after is then the character that
// follows it (for the whole-word test at its end), or -1 at the text's real end.
struct Scan
{
    const char16_t *b;
    qsizetype len;
    const char16_t *s; // upper-cased unless matchCase
    qsizetype n;
    TFindOptions o;
    int after = -1;

    bool delimitedAt(qsizetype e) const
    {
        if (e < len)
            return !isWord(b[e]);
        return after < 0 || !isWord(char16_t(after));
    }
    bool matchesAt(qsizetype p) const
    {
        if (o.matchCase)
            return std::memcmp(b + p, s, size_t(n) * sizeof(char16_t)) == 0;
        if (QChar::isSurrogate(b[p]))
            return sameUpper(b + p, s, n);
        return upperUnit(b[p]) == s[0] && sameUpper(b + p, s, n);
    }
    qsizetype forward(qsizetype p) const
    {
        const qsizetype last = len - n;
        if (p > last)
            return -1;
        if (!o.wholeWord) {
            if (o.matchCase)
                return QStringView(b, len).indexOf(QStringView(s, n), p);
            for (; p <= last; ++p) {
                if (matchesAt(p))
                    return p;
            }
            return -1;
        }
        // To the first word start: the rest of the word the search starts in, then the
        // delimiters after it.
        while (p < len && isWord(b[p]))
            ++p;
        while (p < len && !isWord(b[p]))
            ++p;
        const qsizetype first = p;
        // Only a word start holding the text's first character can match, and a word start is a
        // letter or a digit: the scan goes from one such character to the next.
        if (!isWord(s[0]))
            return -1;
        const char16_t c = s[0];
        const char16_t other = o.matchCase || c < u'A' || c > u'Z' ? c : char16_t(c + 32);
        for (; (p = nextOf(b, p, last, c, other)) >= 0; ++p) {
            if ((p == first || !isWord(b[p - 1])) && matchesAt(p) && delimitedAt(p + n))
                return p;
        }
        return -1;
    }
    qsizetype backward(qsizetype p) const
    {
        if (p < 0)
            return -1;
        if (!o.wholeWord && o.matchCase)
            return QStringView(b, len).lastIndexOf(QStringView(s, n), p);
        for (;;) {
            if (o.wholeWord) {
                // Back to the first character of the word at or before p.
                while (p >= 0 && !isWord(b[p]))
                    --p;
                if (p < 0)
                    return -1;
                while (p > 0 && isWord(b[p - 1]))
                    --p;
            }
            if (matchesAt(p) && (!o.wholeWord || delimitedAt(p + n)))
                return p;
            if (--p < 0)
                return -1;
        }
    }
};

qsizetype scan(QStringView buffer, qsizetype selStart, qsizetype selLength, QStringView text,
               const TFindOptions &options, int after)
{
    if (text.isEmpty() || text.size() > buffer.size())
        return -1;
    const QString upper = options.matchCase ? QString() : searchUpper(text);
    const QStringView s = options.matchCase ? text : QStringView(upper);
    Scan scan{buffer.utf16(), buffer.size(), s.utf16(), s.size(), options, after};
    selStart = qBound<qsizetype>(0, selStart, buffer.size());
    selLength = qBound<qsizetype>(0, selLength, buffer.size() - selStart);
    return options.down ? scan.forward(selStart + selLength) : scan.backward(selStart - s.size());
}

} // namespace

bool isWordCharacter(QChar c)
{
    return isWord(c.unicode());
}

QString searchUpper(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t *o = reinterpret_cast<char16_t *>(out.data());
    const char16_t *t = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (QChar::isHighSurrogate(t[i]) && i + 1 < text.size() &&
            QChar::isLowSurrogate(t[i + 1])) {
            if (const char32_t u = upperPair(t + i)) {
                o[i] = QChar::highSurrogate(u);
                o[i + 1] = QChar::lowSurrogate(u);
            } else {
                o[i] = t[i];
                o[i + 1] = t[i + 1];
            }
            ++i;
        } else {
            o[i] = upperUnit(t[i]);
        }
    }
    return out;
}

qsizetype ScanBuffer(QStringView buffer, qsizetype selStart, qsizetype selLength, QStringView text,
                     const TFindOptions &options)
{
    return scan(buffer, selStart, selLength, text, options, -1);
}

qsizetype ScanBufferFront(QStringView buffer, qsizetype selStart, qsizetype selLength,
                          QStringView text, const TFindOptions &options, int after)
{
    return scan(buffer, selStart, selLength, text, options, after);
}
