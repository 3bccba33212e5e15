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
