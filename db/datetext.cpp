/*
 * Formats dates in the locale's short date format and reads them back, and translates between the
 * server's date text and that display form. currentDateFormat splits the locale pattern into parts
 * once per thread and locale, and dateTextTo walks those parts into a caller's UTF-16 buffer,
 * adding the time only when it is not midnight. parseServerDate splits server text such as
 * "2024-03-05 14:07:09.12+02 BC" into a ServerDate whose fraction and zone are views into the
 * input, which serverDateTextTo appends after the regional date. parseRegionalDate and
 * serverDateFromText go the other way, back to server text, and valueDateTime makes a UTC
 * QDateTime from server text.
 */
#include "fieldvalue.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// The regional short date format, taken apart once per locale: formatting a date is then a few
// appends, which matters when a million of them stream past.
struct DateFormat
{
    // One run of a pattern letter with its width, or a piece of literal text.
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
    // Each thread keeps its own cache, rebuilt whenever the default QLocale differs from the one
    // it was built for.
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
        // Runs of one letter become fields: "dd.MM.yy" gives d width 2, ".", M width 2, ".", y
        // width 4.
        if (c == u'd' || c == u'M' || c == u'y') {
            int j = i;
            while (j < f.size() && f[j] == c)
                ++j;
            // A two-digit year loses the century; dates are written with all four digits.
            cached.parts.append({char(c.unicode()), c == u'y' ? 4 : j - i, QString()});
            i = j;
        } else if (c == u'\'') {
            // Quoted text is literal up to the closing quote, or to the end of the pattern when
            // there is none.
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
    // Digits are collected lowest first and written reversed, after zero padding: 7 with width 2
    // gives "07", while 2024 with width 2 stays "2024", since width is a minimum.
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

// Characters past end are dropped.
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
    // An invalid time counts as midnight, which then shows no time part.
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
                // dayOfWeek counts Monday as 1, hence the minus one; value() gives an empty name
                // for an index out of range.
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
    // Midnight shows the date alone; 9:05 gives " 09:05:00".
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

// Accepts a year of 4 to 9 digits, two-digit month and day, an optional time with fraction and
// zone, and a trailing " BC"; true only when every byte was consumed.
bool parseServerDate(const char *data, int length, ServerDate *d)
{
    *d = ServerDate();
    int i = 0;
    auto number = [&](int digits, int *value) {
        int v = 0, n = 0;
        while (i < length && data[i] >= '0' && data[i] <= '9' && (digits == 0 || n < digits)) {
            v = v * 10 + (data[i++] - '0');
            ++n;
        }
        *value = v;
        // With digits 0 any run is read and 4 to 9 digits are accepted; otherwise exactly digits
        // digits.
        return digits == 0 ? n >= 4 && n <= 9 : n == digits;
    };
    auto expect = [&](char c) { return i < length && data[i++] == c; };
    if (!number(0, &d->year) || !expect('-') || !number(2, &d->month) || !expect('-') ||
        !number(2, &d->day) || d->year < 1 || d->month < 1 || d->month > 12 || d->day < 1 ||
        d->day > 31)
        return false;
    // A time is read only when the space is followed by a digit, so "2024-01-01 BC" reaches the
    // era check.
    if (i < length && data[i] == ' ' && i + 1 < length && data[i + 1] >= '0' &&
        data[i + 1] <= '9') {
        ++i;
        if (!number(2, &d->hour) || !expect(':') || !number(2, &d->minute) || !expect(':') ||
            !number(2, &d->second))
            return false;
        if (i < length && data[i] == '.') {
            const int start = ++i;
            while (i < length && data[i] >= '0' && data[i] <= '9')
                ++i;
            int end = i;
            // Trailing zeros of the fraction are dropped: ".120" keeps "12".
            while (end > start && data[end - 1] == '0')
                --end;
            d->fraction = QByteArrayView(data + start, end - start);
        }
        if (i < length && (data[i] == '+' || data[i] == '-')) {
            const int start = i++;
            while (i < length && ((data[i] >= '0' && data[i] <= '9') || data[i] == ':'))
                ++i;
            d->zone = QByteArrayView(data + start, i - start);
        }
    }
    if (i + 3 == length && data[i] == ' ' && data[i + 1] == 'B' && data[i + 2] == 'C') {
        d->bc = true;
        i += 3;
    }
    return i == length;
}

qsizetype serverDateTextTo(char16_t *buffer, const ServerDate &d)
{
    char16_t *out = buffer;
    const bool midnight = d.hour == 0 && d.minute == 0 && d.second == 0;
    out += dateTextTo(out, d.year, d.month, d.day, d.hour, d.minute, d.second);
    if (!d.fraction.isEmpty()) {
        // dateTextTo wrote no time at midnight, so " 00:00:00" is put before the fraction, lest
        // ".5" follow the date directly.
        if (midnight)
            for (const char c : {' ', '0', '0', ':', '0', '0', ':', '0', '0'})
                *out++ = char16_t(c);
        *out++ = u'.';
        // At most 9 fraction digits and 12 zone characters are written.
        for (const char c : d.fraction.first(qMin<qsizetype>(d.fraction.size(), 9)))
            *out++ = char16_t(c);
    }
    for (const char c : d.zone.first(qMin<qsizetype>(d.zone.size(), 12)))
        *out++ = char16_t(c);
    if (d.bc)
        for (const char c : {' ', 'B', 'C'})
            *out++ = char16_t(c);
    return out - buffer;
}

QString serverDateText(const char *data, int length)
{
    ServerDate d;
    if (!parseServerDate(data, length, &d))
        return QString::fromUtf8(data, length);
    char16_t buffer[serverDateRoom];
    const qsizetype n = serverDateTextTo(buffer, d);
    return QString(reinterpret_cast<const QChar *>(buffer), n);
}

QDateTime parseRegionalDate(const QString &text)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    // Every run of y becomes yyyy, matching the four-digit years dateTextTo writes.
    format.replace(years, QStringLiteral("yyyy"));
    const QString t = text.trimmed();
    // The regional forms with a time are tried first, then ISO ones; the first valid result is
    // kept as a UTC wall-clock value.
    for (const QString &f :
         {format + QStringLiteral(" H:mm:ss"), format + QStringLiteral(" H:mm"),
          QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        QDateTime d = locale.toDateTime(t, f);
        if (d.isValid())
            return QDateTime(d.date(), d.time(), Qt::UTC);
    }
    // A date alone means midnight.
    for (const QString &f : {format, QStringLiteral("yyyy-MM-dd")}) {
        QDate d = locale.toDate(t, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    return QDateTime();
}

QString serverDateFromText(const QString &text)
{
    QString t = text.trimmed();
    const bool bc = t.endsWith(QLatin1String(" BC"));
    if (bc)
        t.chop(3);
    // The time, when there is one, is the last word: H:mm[:ss], a fraction, a zone.
    static const QRegularExpression time(QStringLiteral(
        "^(\\d{1,2}:\\d{2}(?::\\d{2})?)(?:\\.(\\d{1,9}))?([+-]\\d{2}(?::?\\d{2}){0,2})?$"));
    QString head = t, fraction, zone;
    const qsizetype blank = t.lastIndexOf(u' ');
    // Only a last word that is a time is split: "05.03.2024 14:07:09.12+02" gives head "05.03.2024
    // 14:07:09", fraction "12" and zone "+02"; otherwise the whole text is read as a date.
    if (blank > 0) {
        const QRegularExpressionMatch m = time.match(t.mid(blank + 1));
        if (m.hasMatch()) {
            head = t.left(blank + 1) + m.captured(1);
            fraction = m.captured(2);
            zone = m.captured(3);
        }
    }
    const QDateTime d = parseRegionalDate(head);
    if (!d.isValid())
        return QString();
    // The year is zero-padded to four digits, giving "2024-03-05 14:07:09" before the fraction,
    // zone and era.
    QString out = QStringLiteral("%1-%2 %3")
                      .arg(d.date().year(), 4, 10, QLatin1Char('0'))
                      .arg(d.date().toString(QStringLiteral("MM-dd")),
                           d.time().toString(QStringLiteral("HH:mm:ss")));
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    out += zone;
    if (bc)
        out += QStringLiteral(" BC");
    return out;
}

QDateTime valueDateTime(const char *data, int length)
{
    ServerDate d;
    if (!parseServerDate(data, length, &d))
        return QDateTime();
    // QDate counts 1 BC as year -1, as the server does.
    const QDate date(d.bc ? -d.year : d.year, d.month, d.day);
    int ms = 0;
    // Milliseconds come from the first three fraction digits, missing ones as zeros: "12" gives
    // 120, "5" gives 500.
    for (int k = 0; k < 3; ++k)
        ms = ms * 10 + (k < d.fraction.size() ? d.fraction[k] - '0' : 0);
    // A wall-clock value: no time zone may shift it or find it in a daylight-saving gap.
    return date.isValid() ? QDateTime(date, QTime(d.hour, d.minute, d.second, ms), Qt::UTC)
                          : QDateTime();
}
