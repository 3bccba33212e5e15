#include "fieldvalue.h"

#include <QLocale>

namespace {

// The regional short date format, taken apart once per locale: formatting a date is then a few
// appends, which matters when a million of them stream past.
struct DateFormat
{
    struct Part
    {
        char field; // 'd', 'M', 'y', or 0 for literal text
        int width;
        QString text;
    };
    QList<Part> parts;
};

const DateFormat &currentDateFormat()
{
    thread_local DateFormat cached;
    thread_local QLocale cachedLocale;
    thread_local bool valid = false;
    const QLocale locale;
    if (valid && locale == cachedLocale)
        return cached;
    valid = true;
    cachedLocale = locale;
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    cached.parts.clear();
    for (int i = 0; i < f.size();) {
        const QChar c = f[i];
        if (c == u'd' || c == u'M' || c == u'y') {
            int j = i;
            while (j < f.size() && f[j] == c)
                ++j;
            // A two-digit year loses the century; dates are written with all four digits.
            cached.parts.append({char(c.unicode()), c == u'y' ? 4 : j - i, QString()});
            i = j;
        } else if (c == u'\'') {
            int j = f.indexOf(u'\'', i + 1);
            if (j < 0)
                j = int(f.size());
            cached.parts.append({0, 0, f.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else {
            cached.parts.append({0, 0, QString(c)});
            ++i;
        }
    }
    return cached;
}

void appendNumber(QString &out, int value, int width)
{
    char buf[16];
    int n = 0;
    do {
        buf[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 15);
    for (int i = n; i < width; ++i)
        out += u'0';
    while (n > 0)
        out += QLatin1Char(buf[--n]);
}

} // namespace

QString dateText(const QDateTime &value)
{
    return value.isValid() ? dateText(value.date(), value.time()) : QString();
}

QString dateText(QDate d, QTime t)
{
    if (!d.isValid())
        return QString();
    const DateFormat &format = currentDateFormat();
    QString text;
    text.reserve(20);
    for (const DateFormat::Part &p : format.parts) {
        switch (p.field) {
        case 'd':
            if (p.width <= 2)
                appendNumber(text, d.day(), p.width);
            else
                text += QLocale().dayName(d.dayOfWeek(), p.width == 3 ? QLocale::ShortFormat
                                                                       : QLocale::LongFormat);
            break;
        case 'M':
            if (p.width <= 2)
                appendNumber(text, d.month(), p.width);
            else
                text += QLocale().monthName(d.month(), p.width == 3 ? QLocale::ShortFormat
                                                                     : QLocale::LongFormat);
            break;
        case 'y':
            appendNumber(text, d.year(), 4);
            break;
        default:
            text += p.text;
        }
    }
    if (t.isValid() && t != QTime(0, 0)) {
        text += u' ';
        appendNumber(text, t.hour(), 2);
        text += u':';
        appendNumber(text, t.minute(), 2);
        text += u':';
        appendNumber(text, t.second(), 2);
    }
    return text;
}

// The server's ISO text: "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+TZ]" (DateStyle ISO).
void parseServerDate(const char *data, int length, QDate *date, QTime *time)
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
    *date = QDate();
    *time = QTime(0, 0);
    if (length < 10 || data[4] != '-' || data[7] != '-')
        return;
    *date = QDate(num(0, 4), num(5, 2), num(8, 2));
    QTime &t = *time;
    if (length >= 19) {
        t = QTime(num(11, 2), num(14, 2), num(17, 2));
        if (length > 20 && data[19] == '.') {
            int ms = 0, digits = 0;
            for (int i = 20; i < length && digits < 3 && data[i] >= '0' && data[i] <= '9'; ++i)
                ms = ms * 10 + (data[i] - '0'), ++digits;
            for (; digits < 3; ++digits)
                ms *= 10;
            t = t.addMSecs(ms);
        }
    }
}

QDateTime valueDateTime(const char *data, int length)
{
    QDate d;
    QTime t;
    parseServerDate(data, length, &d, &t);
    // A wall-clock value: no time zone may shift it or find it in a daylight-saving gap.
    return d.isValid() ? QDateTime(d, t, Qt::UTC) : QDateTime();
}
