/*
 * Turns a column value, as the server sends it in text form, into the display text that
 * fieldvalue.h describes. valueText returns it as a QString, and valueTextUtf8 writes the same
 * text as UTF-8 bytes into a caller's buffer. Both switch on the column type and share the helpers
 * above them, except that valueTextUtf8 parses dates itself. So a change to one path needs the
 * same change in the other. valueFloat parses a value as a double, and textForServer undoes the LF
 * to CR LF step for text going back to the server.
 */
#include "fieldvalue.h"

#include "eoracleerror.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

QString withCrLf(QString s)
{
    // Most values hold no line feed, so they are returned without a copy.
    if (!s.contains(u'\n'))
        return s;
    QString out;
    // One extra unit per LF: "a\nb" (3 units) becomes "a\r\nb" (4), so the string never regrows.
    out.reserve(s.size() + s.count(u'\n'));
    for (QChar c : s) {
        if (c == u'\n')
            out += u'\r';
        out += c;
    }
    return out;
}

bool hasExponent(const char *data, int length)
{
    for (int i = 0; i < length; ++i) {
        if (data[i] == 'e' || data[i] == 'E')
            return true;
    }
    return false;
}

int trimmedLength(const DbColumn &column, const char *data, int length, const ValueOptions &options)
{
    // Only a fixed-length value is padded by the server; any other text's trailing blanks are
    // its own.
    if (options.trimStrings && column.fixedLength) {
        // Stops at length 0, so an all-blank CHAR value becomes empty text.
        while (length > 0 && data[length - 1] == ' ')
            --length;
    }
    return length;
}

// The server's bytea text ("\x0102ff") as upper-case hexadecimal digits, Oracle's form of RAW.
qsizetype hexTo(const char *data, int length, char *out)
{
    // The "\x" prefix is skipped when present, so "\x0a" writes the two digits "0A". The return is
    // that digit count, which callers use as the output size.
    if (length >= 2 && data[0] == '\\' && data[1] == 'x') {
        data += 2;
        length -= 2;
    }
    for (int i = 0; i < length; ++i) {
        const char c = data[i];
        // Only a to f change case; digits pass through as they are.
        out[i] = c >= 'a' && c <= 'f' ? char(c - 'a' + 'A') : c;
    }
    return length;
}

// A float the server wrote with an exponent, as plainNumber writes it.
QByteArray floatText(const char *data, int length)
{
    return plainNumber(QByteArray(data, length).toDouble()).toLatin1();
}

} // namespace

QString plainNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    // The shortest digits that read back as the same double, and their exponent.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const std::string_view sci(buf, r.ptr - buf);
    const size_t e = sci.find('e');
    int exponent = 0;
    // A '+' after the 'e' is skipped before reading the exponent, so "1e+21" gives 21.
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    // Exponents -7 through 20 print in fixed form: 1e-07 gives "0.0000001", while 1e+21 goes on to
    // the scientific form below.
    if (exponent >= -7 && exponent < 21) {
        char fixed[64];
        auto f = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed);
        return QString::fromLatin1(fixed, f.ptr - fixed);
    }
    // The mantissa before the 'e', then an upper-case E, an explicit sign and the exponent without
    // leading zeros: "2.5e-10" gives "2.5E-10".
    QString text = QString::fromLatin1(sci.data(), qsizetype(e));
    text += exponent < 0 ? QLatin1String("E-") : QLatin1String("E+");
    text += QString::number(std::abs(exponent));
    return text;
}

QString valueText(const DbColumn &column, const char *data, int length, const ValueOptions &options)
{
    switch (column.type) {
    case TFieldType::Integer:
        return QString::fromLatin1(data, length);
    case TFieldType::Float:
        // numeric prints plain digits already; float4/float8 may use an exponent.
        if (!hasExponent(data, length))
            return QString::fromLatin1(data, length);
        return QString::fromLatin1(floatText(data, length));
    case TFieldType::Date:
        return serverDateText(data, length);
    case TFieldType::Binary: {
        // Sized by the input length, which the digit count never exceeds, then cut to the count
        // hexTo returns.
        QByteArray hex(length, Qt::Uninitialized);
        hex.truncate(hexTo(data, length, hex.data()));
        return QString::fromLatin1(hex);
    }
    case TFieldType::Text:
        break;
    }
    // Only Text reaches this point; every other type has returned in the switch.
    length = trimmedLength(column, data, length, options);
    return withCrLf(QString::fromUtf8(data, length));
}

qsizetype valueTextUtf8(const DbColumn &column, const char *data, int length,
                        const ValueOptions &options, char *out)
{
    switch (column.type) {
    case TFieldType::Integer:
        std::memcpy(out, data, length);
        return length;
    case TFieldType::Float:
        if (!hasExponent(data, length)) {
            std::memcpy(out, data, length);
            return length;
        } else {
            const QByteArray plain = floatText(data, length);
            std::memcpy(out, plain.constData(), plain.size());
            return plain.size();
        }
    case TFieldType::Date: {
        ServerDate d;
        // Text that is not a server date, such as infinity, is copied as the server wrote it.
        if (!parseServerDate(data, length, &d)) {
            std::memcpy(out, data, length);
            return length;
        }
        char16_t buffer[serverDateRoom];
        const qsizetype n = serverDateTextTo(buffer, d);
        // Each unit is narrowed into out while checking it is ASCII. Only a non-ASCII month or day
        // name makes the text re-encode as UTF-8, overwriting those bytes.
        bool ascii = true;
        for (qsizetype i = 0; i < n; ++i) {
            ascii = ascii && buffer[i] < 0x80;
            out[i] = char(buffer[i]);
        }
        if (ascii)
            return n;
        // Month and day names of many languages.
        const QByteArray utf8 = QStringView(buffer, n).toUtf8();
        std::memcpy(out, utf8.constData(), utf8.size());
        return utf8.size();
    }
    case TFieldType::Binary:
        return hexTo(data, length, out);
    case TFieldType::Text:
        break;
    }
    length = trimmedLength(column, data, length, options);
    char *o = out;
    const char *end = data + length;
    // Each run up to an LF is copied, then CR LF replaces the LF. Output grows by one byte per LF,
    // which valueTextUtf8Room allows for.
    for (const char *p = data; p < end;) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', end - p));
        const char *stop = lf ? lf : end;
        std::memcpy(o, p, stop - p);
        o += stop - p;
        if (!lf)
            break;
        *o++ = '\r';
        *o++ = '\n';
        p = lf + 1;
    }
    return o - out;
}

double valueFloat(TFieldType type, const char *data, int length)
{
    if (type == TFieldType::Date)
        throw EOracleError(QStringLiteral("A date cannot be read as a number"));
    bool ok = false;
    // Surrounding whitespace is trimmed first. On failure the message quotes at most the first 100
    // bytes.
    double v = QByteArray(data, length).trimmed().toDouble(&ok);
    if (!ok)
        throw EOracleError(QStringLiteral("'%1' is not a valid number")
                               .arg(QString::fromUtf8(data, qMin(length, 100))));
    return v;
}

QString textForServer(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out = text;
    // Only CR LF pairs collapse; a CR without a following LF is kept.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}
