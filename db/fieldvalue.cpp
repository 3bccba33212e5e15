#include "fieldvalue.h"

#include "eoracleerror.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

QString withCrLf(QString s)
{
    if (!s.contains(u'\n'))
        return s;
    QString out;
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

// The server's ISO date text read straight into numbers: no calendar work per value. False for
// text that is not a date.
bool serverDateParts(const char *data, int length, int parts[6])
{
    auto num = [&](int from, int count) {
        int v = 0;
        for (int i = from; i < from + count; ++i) {
            if (i >= length || data[i] < '0' || data[i] > '9')
                return -1;
            v = v * 10 + (data[i] - '0');
        }
        return v;
    };
    if (length < 10 || data[4] != '-' || data[7] != '-')
        return false;
    parts[0] = num(0, 4);
    parts[1] = num(5, 2);
    parts[2] = num(8, 2);
    if (parts[0] < 1 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31)
        return false;
    parts[3] = parts[4] = parts[5] = 0;
    if (length >= 19) {
        parts[3] = qMax(0, num(11, 2));
        parts[4] = qMax(0, num(14, 2));
        parts[5] = qMax(0, num(17, 2));
    }
    return true;
}

int trimmedLength(const char *data, int length, const ValueOptions &options)
{
    if (options.trimStrings) {
        while (length > 0 && data[length - 1] == ' ')
            --length;
    }
    return length;
}

} // namespace

QString plainNumber(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString valueText(TFieldType type, const char *data, int length, const ValueOptions &options)
{
    switch (type) {
    case TFieldType::Integer:
        return QString::fromLatin1(data, length);
    case TFieldType::Float:
        // numeric prints plain digits already; float4/float8 may use an exponent.
        if (!hasExponent(data, length))
            return QString::fromLatin1(data, length);
        return plainNumber(QByteArray(data, length).toDouble());
    case TFieldType::Date: {
        int p[6];
        if (!serverDateParts(data, length, p))
            return QString();
        return dateText(p[0], p[1], p[2], p[3], p[4], p[5]);
    }
    case TFieldType::Binary:
        throw EOracleError(QStringLiteral("Binary data (BLOB) cannot be read as text"));
    case TFieldType::Text:
        break;
    }
    length = trimmedLength(data, length, options);
    return withCrLf(QString::fromUtf8(data, length));
}

qsizetype valueTextUtf8(TFieldType type, const char *data, int length, const ValueOptions &options,
                        char *out)
{
    switch (type) {
    case TFieldType::Integer:
        std::memcpy(out, data, length);
        return length;
    case TFieldType::Float:
        if (!hasExponent(data, length)) {
            std::memcpy(out, data, length);
            return length;
        } else {
            const QByteArray plain = plainNumber(QByteArray(data, length).toDouble()).toLatin1();
            std::memcpy(out, plain.constData(), plain.size());
            return plain.size();
        }
    case TFieldType::Date: {
        int p[6];
        if (!serverDateParts(data, length, p))
            return 0;
        char16_t buffer[dateTextRoom];
        const qsizetype n = dateTextTo(buffer, p[0], p[1], p[2], p[3], p[4], p[5]);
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
        throw EOracleError(QStringLiteral("Binary data (BLOB) cannot be read as text"));
    case TFieldType::Text:
        break;
    }
    length = trimmedLength(data, length, options);
    char *o = out;
    const char *end = data + length;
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
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}
