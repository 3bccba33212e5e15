#pragma once

#include "dbdriver.h"

#include <QDateTime>
#include <QString>

// How values arrive at Torvane's windows: as text. Numbers as plain decimal digits (no
// exponent, no grouping), NULL as empty text, every LF inside a text as CR LF, trailing blanks
// of text trimmed when the session asks for it, dates in the regional short date format with
// the time when it is not midnight.
struct ValueOptions
{
    bool trimStrings = true;
};

QString valueText(TFieldType type, const char *data, int length, const ValueOptions &options);
// The same text in UTF-8, written to out, which has room for valueTextUtf8Room(length) bytes;
// returns the bytes written. For stores that keep many values in one buffer.
qsizetype valueTextUtf8(TFieldType type, const char *data, int length, const ValueOptions &options,
                        char *out);
constexpr qsizetype valueTextUtf8Room(int length)
{
    // Every LF may become CR LF; a date or a plain number is short but may come from a short
    // value.
    return 2 * qsizetype(length) > 512 ? 2 * qsizetype(length) : 512;
}
double valueFloat(TFieldType type, const char *data, int length);
QDateTime valueDateTime(const char *data, int length);

// A double as plain decimal digits, the shortest text that reads back as the same number.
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
// The server's ISO date text, "YYYY-MM-DD[ HH:MM:SS[.ffffff]][+TZ]" (DateStyle ISO), read
// straight into year, month, day, hour, minute and second: no calendar work per value. False
// for text that is not a date.
bool serverDateParts(const char *data, int length, int parts[6]);
void parseServerDate(const char *data, int length, QDate *date, QTime *time);
// Text on its way to the server: CR LF back to LF.
QString textForServer(const QString &text);
