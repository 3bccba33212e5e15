/*
 * Turns QLocale settings into spreadsheet number format texts. The currency layout is found by
 * formatting 1 and -1 with a placeholder symbol, reducing the result to a short shape string, and
 * looking that up in lists ordered like the Windows currency codes. CurrencyFormatText then
 * rebuilds a format from those codes. ExcelDateTimeFormat translates Qt date and time patterns
 * character by character.
 */
#include "regionalformats.h"

#include <QRegularExpression>

namespace {
// Passed as the currency symbol, so the symbol's place can be found whatever the locale's real
// symbol is.
const QString marker = QStringLiteral("\u00A4");

// The locale's currency text of value with the symbol as "$" and the amount as "1", blanks of
// every kind as one space and direction marks dropped.
QString currencyShape(const QLocale &locale, double value)
{
    QString text = locale.toCurrencyString(value, marker);
    QString shape;
    for (QChar c : std::as_const(text)) {
        if (c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C))
            continue;
        if (c.isSpace())
            c = QLatin1Char(' ');
        else if (c == QChar(0x2212))
            c = QLatin1Char('-');
        // Collapses runs of blanks, so "1  ¤" and "1 ¤" give the same shape.
        if (c == QLatin1Char(' ') && shape.endsWith(QLatin1Char(' ')))
            continue;
        shape += c;
    }
    // Reduces the amount to "1": a "1" followed by one non-digit separator and zeros, such as
    // "1,00" or "1.00", becomes "1".
    static const QRegularExpression amount(QStringLiteral("1([^0-9]0+)?"));
    shape.replace(amount, QStringLiteral("1"));
    shape.replace(marker, QStringLiteral("$"));
    return shape;
}

// Returns true when the symbol holds an ASCII character outside the literal set, such as a letter
// or digit; non-ASCII characters never force quotes. For example, "kr" is quoted and "$" is not.
bool needsQuotes(const QString &symbol)
{
    static const QString literal = QStringLiteral("$-+/():!^&'~{}<>= ");
    for (QChar c : symbol) {
        if (c.unicode() < 0x80 && !literal.contains(c))
            return true;
    }
    return false;
}
} // namespace

TCurrencySettings CurrencySettings(const QLocale &locale)
{
    static const QStringList positive = {"$1", "1$", "$ 1", "1 $"};
    static const QStringList negative = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                         "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                         "$ -1", "1- $", "($ 1)", "(1 $)"};
    TCurrencySettings s;
    s.Symbol = locale.currencySymbol(QLocale::CurrencySymbol);
    const QString pos = currencyShape(locale, 1.0);
    // indexOf returns -1 for a shape it does not know, and max turns that into 0.
    s.Format = std::max(0, static_cast<int>(positive.indexOf(pos)));
    s.NegFormat = static_cast<int>(negative.indexOf(currencyShape(locale, -1.0)));
    // An unmatched negative shape falls back on 1 ("-$1") when the symbol leads, else on 5
    // ("-1$").
    if (s.NegFormat < 0)
        s.NegFormat = pos.startsWith(QLatin1Char('$')) ? 1 : 5;
    return s;
}

QString CurrencyFormatText(const QString &decimals, const TCurrencySettings &settings)
{
    // decimals is appended as given, so "0.00" yields "#,##0.00".
    const QString n = QStringLiteral("#,##") + decimals;
    const QString c = needsQuotes(settings.Symbol)
                          ? QLatin1Char('"') + settings.Symbol + QLatin1Char('"')
                          : settings.Symbol;
    QString text;
    // Formats 2 and 3 put two spaces between symbol and amount. Any value other than 1 to 3 takes
    // the symbol-first layout with one space.
    switch (settings.Format) {
    case 1:
        text = n + " " + c;
        break;
    case 2:
        text = c + "  " + n;
        break;
    case 3:
        text = n + "  " + c;
        break;
    default:
        text = c + " " + n;
        break;
    }
    // The cases follow the order of the negative list in CurrencySettings. For example, NegFormat
    // 8 ("-1 $") with symbol kr gives ";-#,##0.00 \"kr\"".
    switch (settings.NegFormat) {
    case 1:
        return text + ";-" + c + n;
    case 2:
        return text + ";" + c + "-" + n;
    case 3:
        return text + ";" + c + n + "-";
    case 4:
        return text + ";(" + n + c + ")";
    case 5:
        return text + ";-" + n + c;
    case 6:
        return text + ";" + n + "-" + c;
    case 7:
        return text + ";" + n + c + "-";
    case 8:
        return text + ";-" + n + " " + c;
    case 9:
        return text + ";-" + c + " " + n;
    case 10:
        return text + ";" + n + " " + c + "-";
    case 11:
        return text + ";" + c + " " + n + "-";
    case 12:
        return text + ";" + c + " -" + n;
    case 13:
        return text + ";" + n + "- " + c;
    case 14:
        return text + ";(" + c + " " + n + ")";
    case 15:
        return text + ";(" + n + " " + c + ")";
    default:
        return text + ";(" + c + n + ")";
    }
}

QString CurrencyFormatText(const QString &decimals)
{
    return CurrencyFormatText(decimals, CurrencySettings(QLocale()));
}

// Walks the Qt pattern once. Quoted text becomes a double-quoted literal and "''" becomes an
// escaped quote. Blanks and the plain separators pass through, other letters that are not codes
// are escaped with a backslash, and t is dropped.
QString ExcelDateTimeFormat(const QString &qtFormat)
{
    static const QString plain = QStringLiteral("-/:,() ");
    QString out;
    const qsizetype n = qtFormat.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = qtFormat[i];
        if (c == QLatin1Char('\'')) {
            // An unterminated quote takes the rest of the pattern as the literal and ends the
            // loop.
            const qsizetype end = qtFormat.indexOf(QLatin1Char('\''), i + 1);
            const QString literal = qtFormat.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += literal.isEmpty() ? QStringLiteral("\\'") : '"' + literal + '"';
            i = end < 0 ? n : end;
        } else if (c.isSpace()) {
            out += QLatin1Char(' ');
        } else if (plain.contains(c)) {
            out += c;
        } else if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            // "AP" or "ap" is consumed as one unit, and a lone A also becomes AM/PM, so "h:mm AP"
            // gives "h:mm AM/PM".
            if (i + 1 < n && qtFormat[i + 1].toLower() == QLatin1Char('p'))
                ++i;
            out += QStringLiteral("AM/PM");
        } else if (QStringLiteral("dMyhHms").contains(c)) {
            // Month and 24-hour codes are written in lower case, and other separators are escaped.
            // For example, "dd.MM.yyyy" gives "dd\.mm\.yyyy".
            out += c == QLatin1Char('M') || c == QLatin1Char('H') ? c.toLower() : c;
        } else if (c == QLatin1Char('t')) {
            // time zone: no such code
        } else {
            out += QLatin1Char('\\');
            out += c;
        }
    }
    return out;
}

QString ShortDateFormatText()
{
    return ExcelDateTimeFormat(QLocale().dateFormat(QLocale::ShortFormat));
}

QString ShortTimeFormatText()
{
    return ExcelDateTimeFormat(QLocale().timeFormat(QLocale::ShortFormat));
}

QString ListSeparator(const QLocale &locale)
{
    // Compares the whole decimal point string, so only a lone comma selects ";".
    return locale.decimalPoint() == QStringLiteral(",") ? QStringLiteral(";") : QStringLiteral(",");
}
