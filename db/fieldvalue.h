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
double valueFloat(TFieldType type, const char *data, int length);
QDateTime valueDateTime(const char *data, int length);

// A double as plain decimal digits, the shortest text that reads back as the same number.
QString plainNumber(double value);
// A date in the regional short date format (with a four-digit year), and the time when it is
// not midnight.
QString dateText(const QDateTime &value);
QString dateText(QDate date, QTime time);
QString dateText(int year, int month, int day, int hour, int minute, int second);
void parseServerDate(const char *data, int length, QDate *date, QTime *time);
// Text on its way to the server: CR LF back to LF.
QString textForServer(const QString &text);
