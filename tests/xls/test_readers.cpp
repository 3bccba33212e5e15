// Workbooks of every version read back cell by cell by an independent reader (xlrd), with the
// container checked by olefile.
#include "xlstestutil.h"
#include "xlswrite.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <gtest/gtest.h>

using namespace xlstest;

namespace {
// One cell to write and then check. WriteTextCell takes the column first and then the row, so a
// cell at row 1, column 2 is written as WriteTextCell(2, 1, ...).
struct Cell
{
    int row;
    int column;
    QString text;     // as written
    QString readBack; // as a reader must find it
};

struct Sheet
{
    QString name;
    std::vector<Cell> cells;
};

// Builds the expectation for check_workbook.py: for each sheet, its name and one [row, column,
// readBack] triple per cell. Only the expected reading is compared, never the written text.
QJsonArray toJson(const std::vector<Sheet> &sheets)
{
    QJsonArray array;
    for (const Sheet &s : sheets) {
        QJsonArray cells;
        for (const Cell &c : s.cells)
            cells.append(QJsonArray{c.row, c.column, c.readBack});
        array.append(QJsonObject{{"name", s.name}, {"cells", cells}});
    }
    return array;
}

// A null readBack, which is the default, means the reader must find the text unchanged. An
// explicitly empty QString is not null, so it would be kept as the expectation.
Cell cell(int row, int column, const QString &text, const QString &readBack = {})
{
    return {row, column, text, readBack.isNull() ? text : readBack};
}

// Texts every version holds: quotes, line breaks, tabs, code page 1252 letters.
std::vector<Cell> commonCells()
{
    // The 255-character text sits exactly at the 255-byte limit of the 8-bit versions. Row 255,
    // column 255 is the largest position used here.
    return {cell(1, 1, "ID"),
            cell(1, 2, "NAME"),
            cell(2, 1, "1"),
            cell(2, 2, "O'Hara \"quoted\""),
            cell(3, 1, "2"),
            cell(3, 2, "line one\r\nline two\ttab"),
            cell(4, 2, QString::fromUtf8("na\u00efve \u20ac \u00c6\u00f8 \u2018x\u2019")),
            cell(5, 2, QString(255, 'w')),
            cell(255, 255, "far corner")};
}

class ReadersTest : public ::testing::Test
{
protected:
    // Each test here runs with a German default QLocale, while the record and writer tests use US
    // English.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Writes the sheets (NextSheet between them) and lets check_workbook.py compare every cell.
    void writeAndCheck(TXLSVersion version, const std::vector<Sheet> &sheets, int formats = 0,
                       int formatIndex = 2)
    {
        const QString path = m_dir.filePath(QStringLiteral("book%1.xls").arg(version));
        TXLSWrite writer;
        writer.setXLSVersion(version);
        writer.setFileName(path);
        QStringList names;
        for (const Sheet &s : sheets)
            names << s.name;
        // An xls40 file holds one sheet and stores no sheet name, so only the later versions get
        // the list of names.
        if (version != xls40)
            writer.setSheets(names);
        // Each format gets one trait of its own: format 0 a cell colour, format 1 the user format,
        // format 2 bold. All of them get a bottom border.
        for (int i = 0; i < formats; ++i) {
            TCellFormat &f = writer.Formats().add();
            f.TextFormat = i == 1 ? tfUser : tfText;
            f.TextFormatUser = "0.000";
            f.Font.Style = i == 2 ? TExcelFontStyles(xfsBold) : TExcelFontStyles();
            f.CellColor = i == 0 ? xc5 : xcNoColor;
            f.Border = cbBottom;
        }
        writer.OpenFile();
        for (std::size_t s = 0; s < sheets.size(); ++s) {
            if (s > 0)
                writer.NextSheet();
            // With the default formatIndex 2, a cell names the third cell format. When no formats
            // were added, it falls back to the default cell format.
            for (const Cell &c : sheets[s].cells)
                writer.WriteTextCell(c.column, c.row, c.text, formatIndex);
        }
        writer.CloseFile();
        // An xls40 file has no named stream, so the checker gets an empty stream name.
        const QString stream = version == xls40 ? "" : version == xls50 ? "Book" : "Workbook";
        const QString expected = writeExpectation(m_dir, stream, toJson(sheets));
        QString output;
        EXPECT_EQ(runPython("check_workbook.py", {path, expected}, &output), 0)
            << output.toStdString();
    }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(ReadersTest, Biff4Worksheet)
{
    auto cells = commonCells();
    // The two CJK characters lie outside the 8-bit code page, and each reads back as a question
    // mark.
    cells.push_back(cell(6, 2, QString::fromUtf8("\u65e5\u672c"), "??"));
    // A BIFF4 worksheet stores no name; the reader calls it "Sheet 1".
    writeAndCheck(xls40, {{"Sheet 1", cells}});
}

TEST_F(ReadersTest, Biff5WorkbookOfThreeSheets)
{
    auto cells = commonCells();
    cells.push_back(cell(6, 2, QString::fromUtf8("\u65e5\u672c x"), "?? x"));
    writeAndCheck(xls50, {{"Sheet1", cells}, {"Empty", {}}, {"Third", {cell(0, 0, "last")}}});
    // Cell formats present: format index 2 is the third one's XF.
    writeAndCheck(xls50, {{"Sheet1", cells}}, 3);
}

TEST_F(ReadersTest, Biff8WorkbookWithContinuedSharedStrings)
{
    auto cells = commonCells();
    cells.push_back(
        cell(6, 2,
             QString::fromUtf8(
                 "\u65e5\u672c\u8a9e \u0395\u03bb\u03bb\u03ac\u03b4\u03b1 \xF0\x9F\x98\x80")));
    // 20000 8-bit characters exceed one 8224-byte body. 12000 copies of U+0416 plus "end" make a
    // 16-bit text of 24006 bytes. 32767 is the longest text xls97 accepts.
    cells.push_back(cell(7, 2, QString(20000, 'L')));
    cells.push_back(cell(8, 2, QString(12000, QChar(0x0416)) + "end"));
    cells.push_back(cell(9, 2, QString(32767, 'm')));
    // Enough distinct and repeated texts to need several CONTINUE records.
    std::vector<Cell> many;
    // Rows 0 to 1499 give 1500 distinct texts and 7 repeated ones. Every tenth row adds a CJK
    // text, 150 in all.
    for (int row = 0; row < 1500; ++row) {
        many.push_back(cell(row, 0, QStringLiteral("distinct %1 \u00e9").arg(row)));
        many.push_back(cell(row, 1, QStringLiteral("repeated %1").arg(row % 7)));
        if (row % 10 == 0)
            many.push_back(cell(row, 2, QStringLiteral("\u4e2d\u6587 %1").arg(row)));
    }
    // The third sheet is named by a single non-Latin-1 character and stays empty.
    writeAndCheck(xls97, {{"Sheet1", cells}, {"Viele", many}, {QString::fromUtf8("\u0394"), {}}});
    writeAndCheck(xls97, {{"Sheet1", cells}}, 5);
}
