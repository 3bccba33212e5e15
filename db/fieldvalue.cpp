#include "fieldvalue.h"

#include "eoracleerror.h"

#include <QLocale>
#include <charconv>
#include <cmath>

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
    case TFieldType::Float: {
        // numeric prints plain digits already; float4/float8 may use an exponent.
        bool exponent = false;
        for (int i = 0; i < length; ++i) {
            if (data[i] == 'e' || data[i] == 'E') {
                exponent = true;
                break;
            }
        }
        if (!exponent)
            return QString::fromLatin1(data, length);
        return plainNumber(QByteArray(data, length).toDouble());
    }
    case TFieldType::Date: {
        // The server's ISO text read straight into numbers: no calendar work per value.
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
            return QString();
        const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
        if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31)
            return QString();
        int hour = 0, minute = 0, second = 0;
        if (length >= 19) {
            hour = qMax(0, num(11, 2));
            minute = qMax(0, num(14, 2));
            second = qMax(0, num(17, 2));
        }
        return dateText(year, month, day, hour, minute, second);
    }
    case TFieldType::Binary:
        throw EOracleError(QStringLiteral("Binary data (BLOB) cannot be read as text"));
    case TFieldType::Text:
        break;
    }
    if (options.trimStrings) {
        while (length > 0 && data[length - 1] == ' ')
            --length;
    }
    return withCrLf(QString::fromUtf8(data, length));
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
