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
    // Month and day names of the locale, short and long, for MMM/MMMM and ddd/dddd.
    QStringList shortMonths, longMonths, shortDays, longDays;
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
    cached.shortMonths.clear();
    cached.longMonths.clear();
    cached.shortDays.clear();
    cached.longDays.clear();
    for (int m = 1; m <= 12; ++m) {
        cached.shortMonths << locale.monthName(m, QLocale::ShortFormat);
        cached.longMonths << locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 1; d <= 7; ++d) {
        cached.shortDays << locale.dayName(d, QLocale::ShortFormat);
        cached.longDays << locale.dayName(d, QLocale::LongFormat);
    }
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

// Appends value with at least width digits to a buffer of UTF-16 units.
void appendNumber(char16_t *&out, int value, int width)
{
    char buf[16];
    int n = 0;
    do {
        buf[n++] = char('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 15);
    for (int i = n; i < width; ++i)
        *out++ = u'0';
    while (n > 0)
        *out++ = char16_t(buf[--n]);
}

void appendText(char16_t *&out, const char16_t *end, const QString &text)
{
    for (QChar c : text) {
        if (out < end)
            *out++ = c.unicode();
    }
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
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    return dateText(year, month, day, t.isValid() ? t.hour() : 0, t.isValid() ? t.minute() : 0,
                    t.isValid() ? t.second() : 0);
}

QString dateText(int year, int month, int day, int hour, int minute, int second)
{
    // Built in one buffer and made a string once: a million dates stream past in a big read.
    char16_t buffer[dateTextRoom];
    const qsizetype n = dateTextTo(buffer, year, month, day, hour, minute, second);
    return QString(reinterpret_cast<const QChar *>(buffer), n);
}

qsizetype dateTextTo(char16_t *buffer, int year, int month, int day, int hour, int minute,
                     int second)
{
    const DateFormat &format = currentDateFormat();
    char16_t *out = buffer;
    const char16_t *end = buffer + 120;
    for (const DateFormat::Part &p : format.parts) {
        switch (p.field) {
        case 'd':
            if (p.width <= 2) {
                appendNumber(out, day, p.width);
            } else {
                const int weekday = QDate(year, month, day).dayOfWeek();
                appendText(out, end, (p.width == 3 ? format.shortDays : format.longDays)
                                         .value(weekday - 1));
            }
            break;
        case 'M':
            if (p.width <= 2)
                appendNumber(out, month, p.width);
            else
                appendText(out, end, (p.width == 3 ? format.shortMonths : format.longMonths)
                                         .value(month - 1));
            break;
        case 'y':
            appendNumber(out, year, 4);
            break;
        default:
            appendText(out, end, p.text);
        }
    }
    if (hour != 0 || minute != 0 || second != 0) {
        *out++ = u' ';
        appendNumber(out, hour, 2);
        *out++ = u':';
        appendNumber(out, minute, 2);
        *out++ = u':';
        appendNumber(out, second, 2);
    }
    return out - buffer;
}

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

void parseServerDate(const char *data, int length, QDate *date, QTime *time)
{
    *date = QDate();
    *time = QTime(0, 0);
    int p[6];
    if (!serverDateParts(data, length, p))
        return;
    *date = QDate(p[0], p[1], p[2]);
    *time = QTime(p[3], p[4], p[5]);
    if (length > 20 && data[19] == '.') {
        int ms = 0, digits = 0;
        for (int i = 20; i < length && digits < 3 && data[i] >= '0' && data[i] <= '9'; ++i)
            ms = ms * 10 + (data[i] - '0'), ++digits;
        for (; digits < 3; ++digits)
            ms *= 10;
        *time = time->addMSecs(ms);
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
