// Calling order, errors and recovery of the writer.
#include "xlserror.h"
#include "xlstestutil.h"
#include "xlswrite.h"

#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>

using namespace xlstest;

namespace {
class WriterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test uses US English and a book.xls in its own temporary folder.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_writer.setFileName(m_dir.filePath(QStringLiteral("book.xls")));
    }

    // Runs the operation and returns the EXLSError message, or "(no error)" if the operation
    // returns normally. Other exception types pass through to the test.
    template <typename F> static QString errorOf(F &&operation)
    {
        try {
            operation();
        } catch (const EXLSError &e) {
            return e.message();
        }
        return QStringLiteral("(no error)");
    }

    QTemporaryDir m_dir;
    TXLSWrite m_writer;
};
} // namespace

TEST_F(WriterTest, Defaults)
{
    EXPECT_EQ(m_writer.XLSVersion(), xls50);
    // MaxBuffsize follows the version: 2080 for the default xls50 and 8224 after switching to
    // xls97.
    EXPECT_EQ(m_writer.MaxBuffsize(), 2080);
    EXPECT_EQ(m_writer.ReservedExtnamesSize(), 256);
    EXPECT_EQ(m_writer.Sheets(), QStringList{"Sheet1"});
    EXPECT_EQ(m_writer.Options(), soGridlines | soRowColHeadings);
    EXPECT_EQ(m_writer.Font(), TExcelFont());
    EXPECT_EQ(m_writer.Font().Name, "Arial");
    EXPECT_FALSE(m_writer.WriteGlobalData());
    EXPECT_FALSE(m_writer.FileIsOpen());
    EXPECT_EQ(m_writer.FuncArgSeparator, ",");
    m_writer.setXLSVersion(xls97);
    EXPECT_EQ(m_writer.MaxBuffsize(), 8224);
}

TEST_F(WriterTest, CallingOrderErrors)
{
    // Before OpenFile, both NextSheet and writing a non-empty text throw.
    EXPECT_EQ(errorOf([&] { m_writer.NextSheet(); }), "Call to NextSheet without OpenFile");
    EXPECT_EQ(errorOf([&] { m_writer.WriteTextCell(0, 0, "x", -1); }),
              "Can not write cells when file is closed");
    m_writer.WriteTextCell(0, 0, "", -1); // an empty text is no cell, open file or not

    m_writer.OpenFile();
    EXPECT_EQ(m_writer.CurrSheetIndex(), 0);
    // While the file is open, changing the version or opening again throws, but the open file
    // stays usable.
    EXPECT_EQ(errorOf([&] { m_writer.setXLSVersion(xls97); }),
              "Version can not be changed while file is open");
    EXPECT_EQ(errorOf([&] { m_writer.OpenFile(); }), "File is allready open");
    // Neither disturbed the open file.
    ASSERT_TRUE(m_writer.FileIsOpen());
    m_writer.WriteTextCell(0, 0, "kept", -1);
    m_writer.CloseFile();
    EXPECT_FALSE(m_writer.FileIsOpen());
    m_writer.CloseFile(); // nothing open: nothing to do
    m_writer.WriteTextCell(0, 0, "", -1);
    // Only "kept" became a record; the empty texts written before OpenFile and after CloseFile
    // left none.
    const auto labels = recordsOf(parseRecords(readStream(m_writer.FileName(), "Book")), 0x0204);
    ASSERT_EQ(labels.size(), 1u);

    // A name made only of spaces is treated as missing, just like an empty one.
    for (const char *blank : {"", "   "}) {
        m_writer.setFileName(blank);
        EXPECT_EQ(errorOf([&] { m_writer.OpenFile(); }), "Filename is missing");
        EXPECT_FALSE(m_writer.FileIsOpen());
    }
}

TEST_F(WriterTest, TextLengthLimitsCountWrittenBytes)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
    // Limits count the bytes written. 254 'a' plus the emoji are 256 UTF-16 units but only 255
    // bytes in an 8-bit version. In xls97, 16383 copies of U+0416 take 32766 bytes and pass, while
    // 16384 take 32768 and fail. The message names row 7, column 3 as R7,C3.
    const struct
    {
        TXLSVersion version;
        QString text;
        QString error;
    } cases[] = {
        {xls50, QString(255, 'a'), {}},
        {xls50, QString(256, 'a'), "Cell R7,C3: String length more than 255 bytes"},
        {xls40, QString(256, 'a'), "Cell R7,C3: String length more than 255 bytes"},
        {xls50, QString(254, 'a') + emoji, {}}, // written as 255 bytes
        {xls97, QString(32767, 'a'), {}},
        {xls97, QString(32768, 'a'), "Cell R7,C3: String length more than 32767 bytes"},
        {xls97, QString(16383, QChar(0x0416)), {}},
        {xls97, QString(16384, QChar(0x0416)), "Cell R7,C3: String length more than 32767 bytes"},
    };
    for (const auto &c : cases) {
        // Each case opens its own file. A failing cell has already closed it, so the following
        // CloseFile has nothing to do.
        m_writer.setXLSVersion(c.version);
        m_writer.OpenFile();
        const QString error = errorOf([&] { m_writer.WriteTextCell(3, 7, c.text, -1); });
        EXPECT_EQ(error, c.error.isEmpty() ? "(no error)" : c.error) << c.text.size();
        m_writer.CloseFile();
    }
}

TEST_F(WriterTest, FailureAbandonsTheWorkbookAndTheNextOneWorks)
{
    // A workbook already at the path stays as it was until a whole new one takes its place.
    const auto oldWorkbook = [&] {
        QFile f(m_writer.FileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    {
        // The path holds an unrelated file before OpenFile.
        QFile f(m_writer.FileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old workbook");
    }
    m_writer.OpenFile();
    m_writer.WriteTextCell(1, 1, "fine", 2);
    // Writing is under way, yet the old file is still untouched.
    EXPECT_EQ(oldWorkbook(), "the old workbook");
    // 300 characters exceed the 255-byte limit of the default xls50. The writer closes, and the
    // old content stays in place.
    EXPECT_THROW(m_writer.WriteTextCell(1, 2, QString(300, 'x'), 2), EXLSError);
    EXPECT_FALSE(m_writer.FileIsOpen());
    EXPECT_EQ(oldWorkbook(), "the old workbook");

    // The same writer opens again, and this successful run replaces the old file.
    m_writer.OpenFile();
    m_writer.WriteTextCell(1, 1, "again", 2);
    m_writer.CloseFile();
    const auto labels = recordsOf(parseRecords(readStream(m_writer.FileName(), "Book")), 0x0204);
    ASSERT_EQ(labels.size(), 1u);
    // The text starts after row, column, XF and length, 8 bytes into the body.
    EXPECT_EQ(labels[0].body.mid(8, 5), "again");

    m_writer.setSheets({"only"});
    m_writer.OpenFile();
    // A one-sheet list has no sheet after index 0, and the error closes the writer.
    EXPECT_EQ(errorOf([&] { m_writer.NextSheet(); }), "Sheet index out of range");
    EXPECT_FALSE(m_writer.FileIsOpen());
    EXPECT_FALSE(readStream(m_writer.FileName(), "Book").isEmpty())
        << "the workbook of the last good run is still there";

    m_writer.setXLSVersion(xls40);
    m_writer.OpenFile();
    // xls40 rejects NextSheet with its own message.
    EXPECT_EQ(errorOf([&] { m_writer.NextSheet(); }), "A xls40 file holds one sheet only");
    EXPECT_FALSE(m_writer.FileIsOpen());
}

TEST_F(WriterTest, FileThatCannotBeCreated)
{
    m_writer.setFileName(m_dir.filePath("missing/folder/book.xls"));
    // The message joins the file name and the system's error text. The writer stays closed, and a
    // valid name then works.
    EXPECT_EQ(errorOf([&] { m_writer.OpenFile(); }),
              m_writer.FileName() + QStringLiteral(": No such file or directory"));
    EXPECT_FALSE(m_writer.FileIsOpen());
    m_writer.setFileName(m_dir.filePath("book.xls"));
    m_writer.OpenFile();
    m_writer.CloseFile();
    EXPECT_TRUE(QFile::exists(m_writer.FileName()));
}

TEST_F(WriterTest, OnWriteDataSeesRecordsOfTheRecordWriter)
{
    std::vector<quint16> seen;
    m_writer.setXLSVersion(xls97);
    m_writer.Formats().add();
    // The handler receives the header and a reference to the body pointer of each record it is
    // called for.
    m_writer.setOnWriteData([&](TCustomXLSWrite &, TBIFFHeader &header, quint8 *&) {
        seen.push_back(header.RecordType);
    });
    m_writer.OpenFile();
    m_writer.WriteTextCell(0, 0, "x", 0);
    m_writer.CloseFile();
    auto count = [&](quint16 type) { return std::count(seen.begin(), seen.end(), type); };
    // Two BOFs (the globals and the one sheet), the single cell, and one XF, which belongs to the
    // added format.
    EXPECT_EQ(count(0x0809), 2);
    EXPECT_EQ(count(0x00FD), 1);
    EXPECT_EQ(count(0x00E0), 1); // the cell format's XF; the fixed ones bypass the event
    // Five FONT records reach the handler, one more than the four an empty xls97 workbook holds.
    EXPECT_EQ(count(0x0031), 5);
    // STYLE, palette, SST and CONTINUE records never reach the handler.
    for (quint16 fixed : {0x0293, 0x0092, 0x00FC, 0x003C})
        EXPECT_EQ(count(fixed), 0) << fixed;
}

TEST_F(WriterTest, OnWriteDataMayReplaceTheBody)
{
    // Declared static so the replacement body outlives the handler call that hands out its
    // address.
    static quint8 footer[] = {3, 'e', 'n', 'd'};
    m_writer.setOnWriteData([](TCustomXLSWrite &, TBIFFHeader &header, quint8 *&buffer) {
        if (header.RecordType == 0x0015) {
            // Size and pointer are replaced together, and the record is written with the new
            // 4-byte body.
            header.Size = sizeof footer;
            buffer = footer;
        }
    });
    m_writer.OpenFile();
    m_writer.CloseFile();
    const auto records = parseRecords(readStream(m_writer.FileName(), "Book"));
    const auto footers = recordsOf(records, 0x0015);
    ASSERT_EQ(footers.size(), 1u);
    EXPECT_EQ(footers[0].body, QByteArray("\x03"
                                          "end"));
    EXPECT_EQ(records.back().type, 0x000A); // the stream still parses to its end
}

TEST_F(WriterTest, OversizeRecordFromOnWriteDataAbandons)
{
    m_writer.setOnWriteData([](TCustomXLSWrite &, TBIFFHeader &header, quint8 *&) {
        // 2081 is one byte over the xls50 MaxBuffsize of 2080.
        if (header.RecordType == 0x0204)
            header.Size = 2081;
    });
    m_writer.OpenFile();
    EXPECT_EQ(errorOf([&] { m_writer.WriteTextCell(0, 0, "x", -1); }),
              "Data size to large, max 2080 bytes");
    EXPECT_FALSE(m_writer.FileIsOpen());
    EXPECT_FALSE(QFile::exists(m_writer.FileName())) << "nothing was there, nothing is made";
}

TEST_F(WriterTest, CellsThatLoseCharactersAreCounted)
{
    for (TXLSVersion version : {xls40, xls50, xls97}) {
        m_writer.setXLSVersion(version);
        m_writer.OpenFile();
        // In the 8-bit versions the first text fits code page 1252 (ï, € and curly quotes), while
        // the CJK text and the emoji lose characters, giving 2. xls97 loses none.
        m_writer.WriteTextCell(0, 0, QString::fromUtf8("na\u00efve \u20ac \u201cquoted\u201d"), -1);
        m_writer.WriteTextCell(0, 1, QString::fromUtf8("\u65e5\u672c"), -1);
        m_writer.WriteTextCell(0, 2, QString::fromUtf8("a\xF0\x9F\x98\x80"), -1);
        m_writer.CloseFile();
        EXPECT_EQ(m_writer.LostCharCells(), version == xls97 ? 0 : 2) << version;
    }
    m_writer.setXLSVersion(xls50);
    // OpenFile resets the count to 0.
    m_writer.OpenFile();
    EXPECT_EQ(m_writer.LostCharCells(), 0);
    m_writer.CloseFile();
}

TEST_F(WriterTest, GlobalDataLeftOpenUntilNextSheet)
{
    m_writer.setXLSVersion(xls97);
    m_writer.setWriteGlobalData(true);
    m_writer.setSheets({"A", "B"});
    m_writer.OpenFile();
    // With WriteGlobalData set, OpenFile stays in the globals at index -1 until NextSheet is
    // called.
    EXPECT_EQ(m_writer.CurrSheetIndex(), -1);
    EXPECT_EQ(errorOf([&] { m_writer.WriteTextCell(0, 0, "x", -1); }),
              "Call to NextSheet before writing cells");
    // The failed write closed the file, so OpenFile works again.
    m_writer.OpenFile();
    m_writer.NextSheet();
    m_writer.WriteTextCell(0, 0, "x", -1);
    // The first NextSheet enters sheet 0, the second sheet 1.
    m_writer.NextSheet();
    EXPECT_EQ(m_writer.CurrSheetIndex(), 1);
    m_writer.CloseFile();
    const auto records = parseRecords(readStream(m_writer.FileName(), "Workbook"));
    // Three BOFs (the globals and both sheets) and one WINDOW2 per sheet.
    EXPECT_EQ(recordsOf(records, 0x0809).size(), 3u);
    EXPECT_EQ(recordsOf(records, 0x023E).size(), 2u);
}

TEST_F(WriterTest, ProtectedWorkbook)
{
    m_writer.setOptions(soProtected);
    m_writer.OpenFile();
    m_writer.CloseFile();
    const auto protect = recordsOf(parseRecords(readStream(m_writer.FileName(), "Book")), 0x0012);
    ASSERT_EQ(protect.size(), 1u);
    // soProtected yields exactly one 0x0012 record with body 01 00.
    EXPECT_EQ(protect[0].body, hex("01 00"));
}

TEST_F(WriterTest, DestructorFinishesTheWorkbook)
{
    const QString path = m_dir.filePath("scoped.xls");
    {
        TXLSWrite writer;
        writer.setFileName(path);
        // The writer leaves scope with the file still open, without a call to CloseFile.
        writer.OpenFile();
        writer.WriteTextCell(0, 0, "x", -1);
    }
    const auto records = parseRecords(readStream(path, "Book"));
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(recordsOf(records, 0x0204).size(), 1u);
    // The destructor completed the stream: the cell is there and the stream ends with the closing
    // 0x000A record.
    EXPECT_EQ(records.back().type, 0x000A);
}
