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
        QDate d;
        QTime t;
        parseServerDate(data, length, &d, &t);
        return dateText(d, t);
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
