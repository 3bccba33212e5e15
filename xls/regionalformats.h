#pragma once

#include <QLocale>
#include <QString>

// Number format texts taken from the regional settings, written in the syntax of spreadsheet
// number formats.

// Currency layout as Windows numbers it: Format 0 to 3 places the symbol (before/after, with or
// without a blank), NegFormat 0 to 15 the sign or parentheses of negative amounts.
struct TCurrencySettings
{
    QString Symbol;
    int Format = 0;
    int NegFormat = 0;
};

// Reads the layout off the locale's own formatting of 1 and -1.
TCurrencySettings CurrencySettings(const QLocale &locale);

// "#,##" + decimals with the symbol placed as the settings say; a symbol that a number format
// would read as codes (letters, digits, '.') is quoted.
QString CurrencyFormatText(const QString &decimals, const TCurrencySettings &settings);
QString CurrencyFormatText(const QString &decimals); // the default locale's settings

// A Qt date or time format in number format syntax: M becomes m, AP becomes AM/PM, literal text
// is quoted.
QString ExcelDateTimeFormat(const QString &qtFormat);
QString ShortDateFormatText(); // the default locale's short date format
QString ShortTimeFormatText();

// The list separator of the locale: ";" where the decimal separator is a comma, else ",".
QString ListSeparator(const QLocale &locale);
