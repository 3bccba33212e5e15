#pragma once

#include "dbdriver.h"

#include <QDateTime>
#include <QString>

// How values arrive at Torvane's windows: as text. Numbers as plain decimal digits (no
// grouping), NULL as empty text, every LF inside a text as CR LF (textForServer undoes exactly
// that, so a text read and sent back is the database's again, a CR LF it held included), the
// padding of fixed-length CHAR values trimmed when the session asks for it (other text keeps its
// trailing blanks), dates in the regional short date format with the time when it is not
// midnight, binary values as hexadecimal digits.
struct ValueOptions
{
    bool trimStrings = true;
};

QString valueText(const DbColumn &column, const char *data, int length,
                  const ValueOptions &options);
// The same text in UTF-8, written to out, which has room for valueTextUtf8Room(length) bytes;
// returns the bytes written. For stores that keep many values in one buffer.
qsizetype valueTextUtf8(const DbColumn &column, const char *data, int length,
                        const ValueOptions &options, char *out);
constexpr qsizetype valueTextUtf8Room(int length)
{
    // Every LF may become CR LF, every binary byte two digits; a date or a plain number is
    // short but may come from a short value.
    return 2 * qsizetype(length) > 512 ? 2 * qsizetype(length) : 512;
}
double valueFloat(TFieldType type, const char *data, int length);
QDateTime valueDateTime(const char *data, int length);

// A double in the shortest digits that read back as the same number: plain decimal digits from
// 1E-7 to 1E21, beyond that with an exponent (1E+300, 2.5E-10), never hundreds of zeros.
QString plainNumber(double value);
// A date in the regional short date format (with a four-digit year), and the time when it is
// not midnight.
QString dateText(const QDateTime &value);
QString dateText(QDate date, QTime time);
QString dateText(int year, int month, int day, int hour, int minute, int second);
// dateText written to buffer, which has room for dateTextRoom units; returns the units written.
constexpr int dateTextRoom = 160;
qsizetype dateTextTo(char16_t *buffer, int year, int month, int day, int hour, int minute,
                     int second);

// A date as the server writes it (DateStyle ISO): "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+TZ][ BC]",
// the year with four digits or more. Read without calendar work per value.
struct ServerDate
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    QByteArrayView fraction; // the digits after the point, trailing zeros dropped; may be empty
    QByteArrayView zone;     // "+01", "-05:30", or empty for a value without a zone
    bool bc = false;         // the year counts before year 1
};
// False for text that is not such a date ("infinity", "-infinity").
bool parseServerDate(const char *data, int length, ServerDate *date);
// The display text of a server date: dateText of its parts, then the fraction of a second when
// it is not zero, the zone of a value that has one, and " BC" for a year before 1. Text that is
// not a date (infinity) is shown as the server wrote it.
QString serverDateText(const char *data, int length);
// The same written to buffer, which has room for serverDateRoom units; returns the units written.
constexpr int serverDateRoom = dateTextRoom + 40;
qsizetype serverDateTextTo(char16_t *buffer, const ServerDate &date);
// A date in the regional short date format or as YYYY-MM-DD, with the time (H:mm[:ss]) or
// without; an invalid QDateTime when the text is neither.
QDateTime parseRegionalDate(const QString &text);
// A date's display text back in the server's form, for writing it: empty when the text is not
// a date in the regional or the ISO format.
QString serverDateFromText(const QString &text);

// Text on its way to the server: CR LF back to LF. A lone CR stays.
QString textForServer(const QString &text);
