#include "eoracleerror.h"
#include "qtprinters.h"
#include "fieldvalue.h"

#include <QLocale>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {
// The value's text; every case also checks that the UTF-8 form data sets store is the same text.
QString text(const DbColumn &column, const QByteArray &raw, bool trim = true)
{
    ValueOptions o;
    o.trimStrings = trim;
    const QString t = valueText(column, raw.constData(), int(raw.size()), o);
    QByteArray utf8(valueTextUtf8Room(int(raw.size())), '#');
    utf8.resize(valueTextUtf8(column, raw.constData(), int(raw.size()), o, utf8.data()));
    EXPECT_EQ(utf8, t.toUtf8()) << raw.constData();
    return t;
}
QString text(TFieldType type, const QByteArray &raw)
{
    return text(DbColumn{QString(), type}, raw);
}
const DbColumn kFixedChar{QString(), TFieldType::Text, 5, 0, 0, true};
} // namespace

TEST(FieldValue, NumbersAreTheShortestDigitsThatReadBackAsTheSameNumber)
{
    struct Case
    {
        TFieldType type;
        const char *raw;
        const char *expected;
    } cases[] = {
        {TFieldType::Integer, "-42", "-42"},
        {TFieldType::Float, "1234.5600", "1234.5600"}, // numeric keeps its scale
        {TFieldType::Float, "1e+20", "100000000000000000000"},
        {TFieldType::Float, "1.5e-07", "0.00000015"},
        {TFieldType::Float, "-2.5E3", "-2500"},
        {TFieldType::Float, "0.1", "0.1"},
        // Past 1E21 and below 1E-7 an exponent, not hundreds of digits.
        {TFieldType::Float, "1e+21", "1E+21"},
        {TFieldType::Float, "1.7976931348623157e+308", "1.7976931348623157E+308"},
        {TFieldType::Float, "-2.2250738585072014e-308", "-2.2250738585072014E-308"},
        {TFieldType::Float, "5e-324", "5E-324"},
        {TFieldType::Float, "1.25e-08", "1.25E-8"},
        {TFieldType::Float, "Infinity", "Infinity"},
        {TFieldType::Float, "NaN", "NaN"},
    };
    for (const Case &c : cases) {
        const QString t = text(c.type, c.raw);
        EXPECT_EQ(t, QString::fromLatin1(c.expected)) << c.raw;
        if (c.type == TFieldType::Float && t != QLatin1String("NaN")) {
            EXPECT_EQ(std::strtod(t.toLatin1().constData(), nullptr), std::strtod(c.raw, nullptr))
                << c.raw;
        }
    }
}

TEST(FieldValue, TextGetsCrLfAndOnlyFixedLengthValuesLoseTheirPadding)
{
    // Every LF becomes CR LF, also one after a CR: textForServer gives back exactly the value.
    const QByteArray values[] = {"a\nb\r\nc  ", "\n\nx\n", "lone\rcr", "a\r\r\nb", "  "};
    for (const QByteArray &v : values)
        EXPECT_EQ(textForServer(text(TFieldType::Text, v)), QString::fromUtf8(v)) << v.constData();
    EXPECT_EQ(text(TFieldType::Text, "a\nb\r\nc  "), QStringLiteral("a\r\nb\r\r\nc  "));
    EXPECT_EQ(text(kFixedChar, "ab   "), QStringLiteral("ab"));
    EXPECT_EQ(text(kFixedChar, "ab   ", false), QStringLiteral("ab   "));
    EXPECT_EQ(text(kFixedChar, "     "), QString());
    EXPECT_EQ(text(TFieldType::Text, "\xc3\xa9t\xc3\xa9"), QStringLiteral("été"));
    EXPECT_EQ(textForServer(QStringLiteral("a\r\nb\nc\rd")), QStringLiteral("a\nb\nc\rd"));
}

TEST(FieldValue, DatesUseTheRegionalFormatAndKeepFractionZoneAndEra)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        const char *raw;
        const char *expected;
        bool readsBack = true; // from the display text to the server's form
    } cases[] = {
        {"2024-03-05 00:00:00", "3/5/2024"},
        {"2024-03-05 13:04:59", "3/5/2024 13:04:59"},
        {"2024-03-05", "3/5/2024"},
        {"2024-03-05 13:04:59.250000", "3/5/2024 13:04:59.25"},
        {"2024-03-05 00:00:00.000001", "3/5/2024 00:00:00.000001"},
        {"2024-03-05 13:04:59+01", "3/5/2024 13:04:59+01"},
        {"2024-03-05 13:04:59.5-05:30", "3/5/2024 13:04:59.5-05:30"},
        {"0044-03-15 BC", "3/15/0044 BC"},
        {"0001-01-01 12:00:00+00 BC", "1/1/0001 12:00:00+00 BC"},
        // The regional reader stops at year 9999; such a date is shown whole all the same.
        {"12024-01-02 00:00:00", "1/2/12024", false},
        // Not a date the server writes in digits: as it is.
        {"infinity", "infinity", false},
        {"-infinity", "-infinity", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text(TFieldType::Date, c.raw), QString::fromLatin1(c.expected)) << c.raw;
        // What a grid writes back reads as the same value; what it cannot read goes back as the
        // text it is.
        const QString shown = text(TFieldType::Date, c.raw);
        const QString back = serverDateFromText(shown);
        if (c.readsBack)
            EXPECT_EQ(text(TFieldType::Date, back.toLatin1()), shown) << c.raw;
        else
            EXPECT_TRUE(back.isEmpty()) << c.raw;
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(text(TFieldType::Date, "1999-12-31 23:59:00"), QStringLiteral("31.12.1999 23:59:00"));
    EXPECT_EQ(serverDateFromText(QStringLiteral("31.12.1999 23:59:00.125+02 BC")),
              QStringLiteral("1999-12-31 23:59:00.125+02 BC"));
    EXPECT_EQ(serverDateFromText(QStringLiteral("nonsense")), QString());
    // A format with letters beyond ASCII.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    EXPECT_EQ(text(TFieldType::Date, "1999-12-31"), QStringLiteral("31.12.1999 г."));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(valueDateTime("2024-03-05 13:04:59.25", 22).time().msec(), 250);
    EXPECT_EQ(valueDateTime("0044-03-15 BC", 13).date(), QDate(-44, 3, 15));
}

TEST(FieldValue, BinaryValuesShowAsHexadecimalDigits)
{
    EXPECT_EQ(text(TFieldType::Binary, "\\x00ff1a"), QStringLiteral("00FF1A"));
    EXPECT_EQ(text(TFieldType::Binary, "\\x"), QString());
    EXPECT_DOUBLE_EQ(valueFloat(TFieldType::Float, "2.5", 3), 2.5);
    EXPECT_THROW(valueFloat(TFieldType::Text, "abc", 3), EOracleError);
}
