#include "eoracleerror.h"
#include "qtprinters.h"
#include "fieldvalue.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {
// The value's text; every case also checks that the UTF-8 form data sets store is the same text.
QString text(TFieldType type, const QByteArray &raw, bool trim = true)
{
    ValueOptions o;
    o.trimStrings = trim;
    const QString t = valueText(type, raw.constData(), int(raw.size()), o);
    QByteArray utf8(valueTextUtf8Room(int(raw.size())), '#');
    utf8.resize(valueTextUtf8(type, raw.constData(), int(raw.size()), o, utf8.data()));
    EXPECT_EQ(utf8, t.toUtf8()) << raw.constData();
    return t;
}
} // namespace

TEST(FieldValue, NumbersArePlainDecimalDigits)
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
    };
    for (const Case &c : cases)
        EXPECT_EQ(text(c.type, c.raw), QString::fromLatin1(c.expected)) << c.raw;
}

TEST(FieldValue, TextGetsCrLfAndLosesTrailingBlanksWhenAsked)
{
    EXPECT_EQ(text(TFieldType::Text, "a\nb\r\nc  "), QStringLiteral("a\r\nb\r\r\nc"));
    EXPECT_EQ(text(TFieldType::Text, "ab  ", false), QStringLiteral("ab  "));
    EXPECT_EQ(text(TFieldType::Text, "\n\nx\n"), QStringLiteral("\r\n\r\nx\r\n"));
    EXPECT_EQ(text(TFieldType::Text, "  "), QString());
    EXPECT_EQ(text(TFieldType::Text, "\xc3\xa9t\xc3\xa9"), QStringLiteral("été"));
    EXPECT_EQ(textForServer(QStringLiteral("a\r\nb\nc")), QStringLiteral("a\nb\nc"));
}

TEST(FieldValue, DatesUseTheRegionalShortFormatWithFourDigitYears)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(text(TFieldType::Date, "2024-03-05 00:00:00"), QStringLiteral("3/5/2024"));
    EXPECT_EQ(text(TFieldType::Date, "2024-03-05 13:04:59"), QStringLiteral("3/5/2024 13:04:59"));
    EXPECT_EQ(text(TFieldType::Date, "2024-03-05"), QStringLiteral("3/5/2024"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(text(TFieldType::Date, "1999-12-31 23:59:00"), QStringLiteral("31.12.1999 23:59:00"));
    // A format with letters beyond ASCII.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    EXPECT_EQ(text(TFieldType::Date, "1999-12-31"), QStringLiteral("31.12.1999 г."));
    EXPECT_EQ(text(TFieldType::Date, "not a date"), QString());
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(valueDateTime("2024-03-05 13:04:59.25", 22).time().msec(), 250);
}

TEST(FieldValue, FloatsOfNonNumbersAndBinaryTextRaise)
{
    EXPECT_DOUBLE_EQ(valueFloat(TFieldType::Float, "2.5", 3), 2.5);
    EXPECT_THROW(valueFloat(TFieldType::Text, "abc", 3), EOracleError);
    EXPECT_THROW(text(TFieldType::Binary, "\\x00"), EOracleError);
    char out[valueTextUtf8Room(4)];
    EXPECT_THROW(valueTextUtf8(TFieldType::Binary, "\\x00", 4, ValueOptions(), out), EOracleError);
}
