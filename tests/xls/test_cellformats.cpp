// Colours, fonts, cell format XFs and the number format texts of the regional settings.
#include "cellformats.h"
#include "fontlist.h"
#include "regionalformats.h"
#include "xfrecord.h"
#include "xlserror.h"
#include "xlstestutil.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace xlstest;

TEST(ExcelColor, PaletteIndexes)
{
    EXPECT_EQ(ColorIndex(xcBlack), 8);
    EXPECT_EQ(ColorIndex(xcWhite), 9);
    EXPECT_EQ(ColorIndex(xcNoColor), 64);
    EXPECT_EQ(ColorIndex(xc1), 60);
    // Every colour sits at exactly one position, so that ColorIndex has one answer.
    std::set<int> colours;
    // ColorIndexTable has 65 entries; each must map back to its own position, and 65 distinct
    // values in the set show that no colour appears twice.
    for (int position = 0; position < 65; ++position) {
        colours.insert(ColorIndexTable[position]);
        EXPECT_EQ(ColorIndex(ColorIndexTable[position]), position);
    }
    EXPECT_EQ(colours.size(), 65u);
}

TEST(ExcelFont, FontRecordFields)
{
    // Larger than any record built here; the return value is the record's length.
    quint8 body[600];
    TExcelFont font;
    font.Style = xfsBold | xfsItalic;
    ASSERT_EQ(BuildFontRecord(font, false, body), 20);
    const QByteArray b(reinterpret_cast<char *>(body), 20);
    // Offsets are in bytes; the bold and italic style shows up as 0x0002 at offset 2 and 700 at
    // offset 6.
    EXPECT_EQ(word(b, 0), 200);
    EXPECT_EQ(word(b, 2), 0x0002);
    EXPECT_EQ(word(b, 6), 700);

    font = TExcelFont();
    font.Name = "Courier New";
    font.Size = 12;
    font.Style = xfsStrikeOut;
    font.Color = xcWhite;
    font.Charset = 238;
    font.Underline = xulDoubleAccount;
    // With true the record carries the name: 38 is 16 plus 22, twice the 11 characters of "Courier
    // New".
    ASSERT_EQ(BuildFontRecord(font, true, body), 16 + 22);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(body), 17),
              hex("F0 00 08 00 09 00 90 01 00 00 22 00 EE 00 0B 01 43"));

    const std::pair<TExcelUnderline, quint8> underlines[] = {
        {xulNone, 0}, {xulSingle, 1}, {xulDouble, 2}, {xulSingleAccount, 0x21}};
    // Only the byte at offset 10 is checked, one code per underline kind.
    for (auto [underline, code] : underlines) {
        font.Underline = underline;
        BuildFontRecord(font, false, body);
        EXPECT_EQ(body[10], code);
    }
}

TEST(FontList, EqualFontsShareOneEntry)
{
    // add returns a reference to the new format, named by its position.
    TCellFormats formats;
    TCellFormat &a = formats.add();
    TCellFormat &b = formats.add();
    TCellFormat &c = formats.add();
    c.Font.SubSuperScript = xssSubscript;
    EXPECT_EQ(a.Name, "Format 0");
    EXPECT_EQ(c.Name, "Format 2");

    TFontList list;
    // add returns the index of an equal font already listed, or else appends it; a and b have
    // equal default fonts, and the subscript makes c differ.
    EXPECT_EQ(list.add(a.Font), 0);
    EXPECT_EQ(list.add(b.Font), 0);
    EXPECT_EQ(list.add(c.Font), 1);
    b.Font.Name = "arial"; // names compare case-sensitively
    EXPECT_EQ(list.add(b.Font), 2);
    // The list holds the font objects it was given, not copies, so the formats must outlive it;
    // here they are declared first.
    EXPECT_EQ(&list.item(1), &c.Font);
    // There are three entries, 0 to 2, so index 3 throws EXLSError with this fixed message.
    try {
        list.item(3);
        FAIL() << "no error";
    } catch (const EXLSError &e) {
        EXPECT_EQ(e.message(), "Font index out of range");
    }
    EXPECT_THROW(list.item(-1), EXLSError);
}

TEST(CellFormat, FormatNumbers)
{
    TCellFormats formats;
    for (int i = 0; i < 4; ++i)
        formats.add();
    // A format with no text format set gives 0; the other results are pinned for the position
    // given as the second argument.
    EXPECT_EQ(FormatNumber(formats[0], 0), 0);
    formats[0].TextFormat = tf2Dec;
    EXPECT_EQ(FormatNumber(formats[0], 0), 50);
    formats[1].TextFormat = tfText;
    EXPECT_EQ(FormatNumber(formats[1], 1), 58);
    formats[3].TextFormat = tfUser;
    EXPECT_EQ(FormatNumber(formats[3], 3), 62);
}

TEST(CellFormat, XFRecordOfEachAttribute)
{
    const struct
    {
        const char *what;
        std::function<void(TCellFormat &)> set;
        // Passed to BuildFormatXF as the font's position in the font list.
        int fontListIndex;
        const char *xls50;
        const char *xls97;
    } cases[] = {
        {"defaults", [](TCellFormat &) {}, 0, "07 00 00 00 01 00 20 08 C0 20 00 00 00 00 00 00",
         "05 00 00 00 01 00 20 00 00 08 00 00 00 00 00 00 00 00 C0 20"},
        {"third font", [](TCellFormat &) {}, 2, "09 00 00 00 01 00 20 08 C0 20 00 00 00 00 00 00",
         "07 00 00 00 01 00 20 00 00 08 00 00 00 00 00 00 00 00 C0 20"},
        {"number format", [](TCellFormat &f) { f.TextFormat = tfCurrency2Dec; }, 0,
         "07 00 37 00 01 00 20 0C C0 20 00 00 00 00 00 00",
         "05 00 37 00 01 00 20 00 00 0C 00 00 00 00 00 00 00 00 C0 20"},
        {"colour", [](TCellFormat &f) { f.CellColor = xcWhite; }, 0,
         "07 00 00 00 01 00 20 48 09 20 01 00 00 00 00 00",
         "05 00 00 00 01 00 20 00 00 48 00 00 00 00 00 00 00 04 89 20"},
        {"no colour", [](TCellFormat &f) { f.CellColor = xcNoColor; }, 0,
         "07 00 00 00 01 00 20 08 C0 20 00 00 00 00 00 00",
         "05 00 00 00 01 00 20 00 00 08 00 00 00 00 00 00 00 00 C0 20"},
        {"alignment and wrap",
         [](TCellFormat &f) {
             f.HorizAlignment = chaCenter;
             f.VertAlignment = cvaCenter;
             f.WrapText = true;
         },
         0, "07 00 00 00 01 00 1A 18 C0 20 00 00 00 00 00 00",
         "05 00 00 00 01 00 1A 00 00 18 00 00 00 00 00 00 00 00 C0 20"},
        {"hidden", [](TCellFormat &f) { f.Protection = cpHidden; }, 0,
         "07 00 00 00 02 00 20 88 C0 20 00 00 00 00 00 00",
         "05 00 00 00 02 00 20 00 00 88 00 00 00 00 00 00 00 00 C0 20"},
        {"borders", [](TCellFormat &f) { f.Border = cbLeft | cbTop | cbRight | cbBottom | cbDiag; },
         0, "07 00 00 00 01 00 20 28 C0 20 40 80 49 80 40 20",
         "05 00 00 00 01 00 20 00 00 28 11 11 08 C4 08 04 22 00 C0 20"},
        {"bottom border", [](TCellFormat &f) { f.Border = cbBottom; }, 0,
         "07 00 00 00 01 00 20 28 C0 20 40 80 00 80 40 20",
         "05 00 00 00 01 00 20 00 00 28 00 10 00 00 00 04 00 00 C0 20"},
    };
    quint8 body[20];
    // Each case starts from a fresh format with one attribute set and checks both layouts, 16
    // bytes for xls50 and 20 for xls97; "no colour" gives the same bytes as the defaults.
    for (const auto &c : cases) {
        TCellFormats formats;
        TCellFormat &f = formats.add();
        c.set(f);
        ASSERT_EQ(BuildFormatXF(f, xls50, c.fontListIndex, 0, body), 16);
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(body), 16), hex(c.xls50)) << c.what;
        ASSERT_EQ(BuildFormatXF(f, xls97, c.fontListIndex, 0, body), 20);
        EXPECT_EQ(QByteArray(reinterpret_cast<char *>(body), 20), hex(c.xls97)) << c.what;
    }
}

TEST(RegionalFormats, CurrencyFormatTextOfEachLayout)
{
    const QStringList positive = {"$ #,##0", "#,##0 $", "$  #,##0", "#,##0  $"};
    for (int format = 0; format < 4; ++format) {
        // With negative layout 0 the part after the semicolon is always the bracketed form; only
        // the positive part changes, e.g. layout 1 gives "#,##0 $;($#,##0)".
        EXPECT_EQ(CurrencyFormatText("0", {"$", format, 0}), positive[format] + ";($#,##0)");
    }
    const QStringList negative = {"($#,##0.00)", "-$#,##0.00",  "$-#,##0.00",   "$#,##0.00-",
                                  "(#,##0.00$)", "-#,##0.00$",  "#,##0.00-$",   "#,##0.00$-",
                                  "-#,##0.00 $", "-$ #,##0.00", "#,##0.00 $-",  "$ #,##0.00-",
                                  "$ -#,##0.00", "#,##0.00- $", "($ #,##0.00)", "(#,##0.00 $)"};
    for (int format = 0; format < 16; ++format) {
        // Here the positive layout stays 0 and the 16 negative layouts are checked in order.
        EXPECT_EQ(CurrencyFormatText("0.00", {"$", 0, format}), "$ #,##0.00;" + negative[format])
            << format;
    }
    // A symbol that number format codes would read is quoted; others go in as they are.
    EXPECT_EQ(CurrencyFormatText("0", {"CHF", 1, 8}), "#,##0 \"CHF\";-#,##0 \"CHF\"");
    EXPECT_EQ(CurrencyFormatText("0", {"kr.", 3, 8}), "#,##0  \"kr.\";-#,##0 \"kr.\"");
    // The euro sign goes in unquoted, and positive layout 3 puts two spaces before it.
    EXPECT_EQ(CurrencyFormatText("0", {"\u20ac", 3, 8}), "#,##0  \u20ac;-#,##0 \u20ac");
}

TEST(RegionalFormats, CurrencySettingsOfLocales)
{
    const struct
    {
        QLocale locale;
        QString symbol;
        int format;
        int negFormat;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "$", 0, 0},
        {QLocale(QLocale::German, QLocale::Germany), "\u20ac", 3, 8},
        {QLocale(QLocale::French, QLocale::France), "\u20ac", 3, 15},
        {QLocale(QLocale::Dutch, QLocale::Netherlands), "\u20ac", 2, 14},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "R$", 2, 12},
    };
    for (const auto &c : cases) {
        // The layouts are the numbers CurrencyFormatText takes, e.g. Germany's 3 and 8 give "#,##0
        // €;-#,##0 €" as tested above.
        const TCurrencySettings s = CurrencySettings(c.locale);
        EXPECT_EQ(s.Symbol, c.symbol) << c.locale.name().toStdString();
        EXPECT_EQ(s.Format, c.format) << c.locale.name().toStdString();
        EXPECT_EQ(s.NegFormat, c.negFormat) << c.locale.name().toStdString();
    }
    // QLocale::setDefault changes the default for the whole process, so later tests in this binary
    // see US English; without settings CurrencyFormatText then gives the US result.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(CurrencyFormatText("0"), "$ #,##0;($#,##0)");
}

TEST(RegionalFormats, DateAndTimeFormatsInNumberFormatSyntax)
{
    // Qt month letters become lowercase m, AP or ap becomes AM/PM (a narrow no-break space before
    // it becomes a plain space), literal dots and CJK characters get a backslash, and
    // single-quoted text goes in double quotes.
    const std::pair<const char *, const char *> cases[] = {
        {"M/d/yy", "m/d/yy"},
        {"dd.MM.yyyy", "dd\\.mm\\.yyyy"},
        {"h:mm AP", "h:mm AM/PM"},
        {"h:mm\u202fap", "h:mm AM/PM"},
        {"HH:mm:ss", "hh:mm:ss"},
        {"HH.mm", "hh\\.mm"},
        {"d 'de' MMMM 'de' yyyy", "d \"de\" mmmm \"de\" yyyy"},
        {"yyyy\u5e74M\u6708d\u65e5", "yyyy\\\u5e74m\\\u6708d\\\u65e5"},
    };
    for (auto [qt, excel] : cases)
        EXPECT_EQ(ExcelDateTimeFormat(QString::fromUtf8(qt)), QString::fromUtf8(excel)) << qt;
}

TEST(RegionalFormats, ListSeparator)
{
    // A locale's list separator: a comma for the United States, a semicolon for Germany.
    EXPECT_EQ(ListSeparator(QLocale(QLocale::English, QLocale::UnitedStates)), ",");
    EXPECT_EQ(ListSeparator(QLocale(QLocale::German, QLocale::Germany)), ";");
}
