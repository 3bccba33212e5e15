// Byte-level checks of the records the writer puts into the stream.
#include "sharedstringtable.h"
#include "xlstestutil.h"
#include "xlswrite.h"

#include <QLocale>
#include <functional>
#include <gtest/gtest.h>

using namespace xlstest;

namespace {
class RecordsTest : public ::testing::Test
{
protected:
    // The expected number format texts below depend on this US English default locale.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Writes a workbook (fill runs between OpenFile and CloseFile) and returns its records.
    std::vector<Record> write(TXLSVersion version,
                              const std::function<void(TXLSWrite &)> &fill = {},
                              const std::function<void(TXLSWrite &)> &setup = {})
    {
        // A fresh writer for each call, so every workbook starts from the defaults. Only the
        // version and the file name are set here.
        TXLSWrite writer;
        writer.setXLSVersion(version);
        writer.setFileName(m_dir.filePath(QStringLiteral("book.xls")));
        // setup runs before OpenFile, where sheets, formats, options and the version can still be
        // changed. fill runs while the file is open.
        if (setup)
            setup(writer);
        writer.OpenFile();
        if (fill)
            fill(writer);
        writer.CloseFile();
        // Only xls97 names its stream Workbook; the other versions are read from Book.
        const QString stream =
            version == xls97 ? QStringLiteral("Workbook") : QStringLiteral("Book");
        return parseRecords(readStream(writer.FileName(), stream));
    }

    QTemporaryDir m_dir;
};

// Returns the record types in stream order, so whole layouts can be compared at once.
std::vector<quint16> typesOf(const std::vector<Record> &records)
{
    std::vector<quint16> types;
    for (const Record &r : records)
        types.push_back(r.type);
    return types;
}

std::vector<quint16> repeated(quint16 type, int n)
{
    return std::vector<quint16>(static_cast<std::size_t>(n), type);
}

std::vector<quint16> concat(std::initializer_list<std::vector<quint16>> parts)
{
    std::vector<quint16> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Record types that open each sheet in both xls50 and xls97. The 0x0000 entry is the reserved
// block of ReservedExtnamesSize zero bytes.
const std::vector<quint16> sheetOpening = {
    0x0809, 0x005E, 0x000D, 0x000C, 0x000F, 0x0011, 0x0010, 0x005F, 0x002A, 0x002B, 0x0082, 0x0080,
    0x0225, 0x008C, 0x0081, 0x0014, 0x0015, 0x0083, 0x0084, 0x00A1, 0x0016, 0x0017, 0x0000, 0x0055};
} // namespace

TEST_F(RecordsTest, EmptyWorkbooksHoldTheRecordsInOrder)
{
    // An xls50 workbook with the default single sheet and no cells: the globals, then the sheet
    // opening, then the sheet's closing records.
    const auto expected50 =
        concat({{0x0809, 0x005C, 0x0042, 0x009C, 0x0016, 0x0017, 0x0019, 0x0012, 0x0013, 0x003D,
                 0x0040, 0x008D, 0x0022, 0x000E, 0x01B7, 0x00DA},
                repeated(0x041E, 9),
                repeated(0x00E0, 21),
                repeated(0x0031, 6),
                repeated(0x0293, 6),
                {0x0092, 0x0085, 0x000A},
                sheetOpening,
                {0x003D, 0x023E, 0x001D, 0x000A}});
    EXPECT_EQ(typesOf(write(xls50)), expected50);

    // xls97 differs only in the globals. It has four FONT records instead of six, a few extra
    // records, and a 0x00FC shared string table even though no text was written.
    const auto expected97 =
        concat({{0x0809, 0x005C, 0x0042, 0x0161, 0x013D, 0x009C, 0x0019, 0x0012, 0x0013, 0x01AF,
                 0x01BC, 0x003D, 0x0040, 0x008D, 0x0022, 0x000E, 0x01B7, 0x00DA},
                repeated(0x041E, 9),
                repeated(0x00E0, 21),
                repeated(0x0031, 4),
                repeated(0x0293, 6),
                {0x0092, 0x0160, 0x0085, 0x008C, 0x00FC, 0x000A},
                sheetOpening,
                {0x0200, 0x023E, 0x001D, 0x000A}});
    EXPECT_EQ(typesOf(write(xls97)), expected97);

    // xls40 has one BOF of its own type, 21 XF records of type 0x0443 and no sheet list. The
    // written cell appears as 0x0204 between 0x0200 and the closing records.
    const auto expected40 =
        concat({{0x0409, 0x0042}, repeated(0x0443, 21), {0x0200, 0x0204, 0x003D, 0x023E, 0x000A}});
    EXPECT_EQ(typesOf(write(xls40, [](TXLSWrite &w) { w.WriteTextCell(0, 0, "x", -1); })),
              expected40);
}

TEST_F(RecordsTest, BofBodies)
{
    const struct
    {
        TXLSVersion version;
        const char *globals;
        const char *sheet;
    } cases[] = {
        {xls40, "00 04 10 00 00 00 00 00", nullptr},
        {xls50, "00 05 05 00 BB 0D CE 07", "00 05 10 00 BB 0D CE 07"},
        {xls97, "00 06 05 00 00 00 CE 07 00 00 00 00 06 00 00 00",
         "00 06 10 00 00 00 CE 07 00 00 00 00 06 00 00 00"},
    };
    // The first record of each stream is the globals BOF, and the second 0x0809 record belongs to
    // the sheet. xls40 uses another BOF type, so it has no second one to check.
    for (const auto &c : cases) {
        const auto records = write(c.version);
        EXPECT_EQ(records.front().body, hex(c.globals)) << c.version;
        const auto bofs = recordsOf(records, 0x0809);
        if (c.sheet) {
            ASSERT_EQ(bofs.size(), 2u);
            EXPECT_EQ(bofs[1].body, hex(c.sheet)) << c.version;
        }
    }
}

TEST_F(RecordsTest, WindowAndSelectionBodies)
{
    // Two sheets give three identical WINDOW1 records and one WINDOW2 per sheet.
    const auto records = write(xls50, {}, [](TXLSWrite &w) { w.setSheets({"A", "B"}); });
    const char *window1 = "78 00 78 00 0C 5D 68 3D 38 00 00 00 00 00 01 00 58 02";
    const auto window1s = recordsOf(records, 0x003D);
    ASSERT_EQ(window1s.size(), 3u); // globals and the end of each sheet
    for (const auto &w : window1s)
        EXPECT_EQ(w.body, hex(window1));
    const auto window2s = recordsOf(records, 0x023E);
    ASSERT_EQ(window2s.size(), 2u);
    // The two WINDOW2 bodies differ only in their second byte: the first sheet against the other.
    EXPECT_EQ(window2s[0].body, hex("B6 06 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(window2s[1].body, hex("B6 04 00 00 00 00 00 00 00 00"));
    for (const auto &s : recordsOf(records, 0x001D))
        EXPECT_EQ(s.body, hex("03 00 00 00 00 00 00 01 00 00 00 00 00 00 00"));

    // Clearing all options changes the first WINDOW2 byte from B6 to B0. The xls97 body is 2 + 16
    // = 18 bytes long.
    const auto plain = write(xls97, {}, [](TXLSWrite &w) { w.setOptions({}); });
    const auto window2 = recordsOf(plain, 0x023E);
    ASSERT_EQ(window2.size(), 1u);
    EXPECT_EQ(window2[0].body, hex("B0 06") + QByteArray(16, '\0'));

    // xls40 writes its own, shorter WINDOW1 body of 10 bytes.
    const auto sheet40 = write(xls40);
    EXPECT_EQ(recordsOf(sheet40, 0x003D)[0].body, hex("78 00 2D 00 32 19 BD 15 00 00"));
    EXPECT_EQ(recordsOf(sheet40, 0x023E)[0].body, hex("B6 00 00 00 00 00 00 00 00 00"));
}

TEST_F(RecordsTest, LabelIsTextLengthPlusNine)
{
    // Body layout: row, column and XF as 16-bit words, the byte length as a word, the bytes, then
    // a zero byte. For "abc" that is 3 + 9 = 12 bytes.
    for (TXLSVersion version : {xls40, xls50}) {
        const auto labels = recordsOf(write(version,
                                            [](TXLSWrite &w) {
                                                w.WriteTextCell(2, 1, "abc", -1);
                                                // Column 0x1234 and row 0xFFFF are stored low byte
                                                // first. é takes one byte, so this body is 1 + 9 =
                                                // 10 bytes.
                                                w.WriteTextCell(0x1234, 0xFFFF, "\u00e9", 2);
                                            }),
                                      0x0204);
        ASSERT_EQ(labels.size(), 2u);
        // Both cells share one XF per version. In xls40 the XF is 0. In xls50, format index 2
        // falls back to 15 because no cell formats exist, the same XF that -1 gives.
        const char *xf = version == xls40 ? "00 00" : "0F 00";
        EXPECT_EQ(labels[0].body, hex("01 00 02 00") + hex(xf) + hex("03 00 61 62 63 00"));
        EXPECT_EQ(labels[1].body, hex("FF FF 34 12") + hex(xf) + hex("01 00 E9 00"));
    }
}

TEST_F(RecordsTest, SharedStringsCountCellsAndDistinctTexts)
{
    const auto records = write(xls97, [](TXLSWrite &w) {
        w.WriteTextCell(1, 1, "abc", -1);
        w.WriteTextCell(2, 1, "ABC", -1);
        w.WriteTextCell(1, 2, "abc", -1);
        w.WriteTextCell(2, 2, "\u65e5\u672c", -1);
    });
    const auto sst = recordsOf(records, 0x00FC);
    ASSERT_EQ(sst.size(), 1u);
    // The body opens with the cell count, 4, and the distinct count, 3: "abc" and "ABC" differ,
    // and the second "abc" reuses index 0. Each text is a length word, an option byte (0 for
    // 8-bit, 1 for 16-bit) and its characters.
    EXPECT_EQ(sst[0].body, hex("04 00 00 00 03 00 00 00"
                               "03 00 00 61 62 63"
                               "03 00 00 41 42 43"
                               "02 00 01 E5 65 2C 67"));
    const auto cells = recordsOf(records, 0x00FD);
    ASSERT_EQ(cells.size(), 4u);
    // Each 0x00FD body is row, column, XF 15, then a 32-bit index into the table. The cell at row
    // 2, column 1 names index 0 again.
    EXPECT_EQ(cells[0].body, hex("01 00 01 00 0F 00 00 00 00 00"));
    EXPECT_EQ(cells[1].body, hex("01 00 02 00 0F 00 01 00 00 00"));
    EXPECT_EQ(cells[2].body, hex("02 00 01 00 0F 00 00 00 00 00"));
    EXPECT_EQ(cells[3].body, hex("02 00 02 00 0F 00 02 00 00 00"));
}

// The SST and CONTINUE bodies in order, with the texts read back the way a reader does.
struct SharedStringBodies
{
    // Holds the byte size of each SST and CONTINUE body in stream order, and every distinct text
    // rebuilt across those bodies.
    std::vector<int> sizes;
    QStringList texts;
};

static SharedStringBodies readSharedStrings(const std::vector<Record> &records)
{
    SharedStringBodies result;
    std::vector<QByteArray> bodies;
    bool inside = false;
    for (const Record &r : records) {
        // An SST record starts the run, and only CONTINUE records that directly follow it extend
        // the run. Any other record ends it.
        if (r.type == 0x00FC || (inside && r.type == 0x003C)) {
            inside = true;
            bodies.push_back(r.body);
            result.sizes.push_back(static_cast<int>(r.body.size()));
        } else {
            inside = false;
        }
    }
    if (bodies.empty())
        return result;
    std::size_t b = 0;
    // The first body starts with two 32-bit counts; the one at offset 4 says how many distinct
    // texts follow.
    int pos = 8;
    const quint32 distinct = dword(bodies[0], 4);
    for (quint32 i = 0; i < distinct; ++i) {
        // When a body ends exactly at a text boundary, the next text's header starts at offset 0
        // of the next body. There is no leading option byte in that case.
        if (pos >= bodies[b].size()) {
            ++b;
            pos = 0;
        }
        const int length = word(bodies[b], pos);
        // Offset 2 of the text header is the option byte; a nonzero value means 16-bit characters.
        bool wide = bodies[b][pos + 2] != 0;
        pos += 3;
        QString text;
        while (text.size() < length) {
            if (pos >= bodies[b].size()) { // piece continues in the next body
                ++b;
                // A text that runs on gets a fresh option byte at offset 0 of the next body, so
                // its width is read again for each piece.
                wide = bodies[b][0] != 0;
                pos = 1;
            }
            text += wide ? QChar(word(bodies[b], pos)) : QChar(quint8(bodies[b][pos]));
            pos += wide ? 2 : 1;
        }
        result.texts << text;
    }
    return result;
}

TEST_F(RecordsTest, SharedStringsContinueInBodiesOfAtMostMaxBuffsize)
{
    QStringList texts;
    // Each text is 26 characters, which makes 29 bytes with its 3-byte header.
    for (int i = 0; i < 700; ++i)
        texts << QStringLiteral("distinct text number %1").arg(i, 5, 10, QLatin1Char('0'));
    texts << QString(20000, QLatin1Char('L')) << QString(10000, QChar(0x4E2D)) << "tail";
    const auto records = write(xls97, [&](TXLSWrite &w) {
        for (int i = 0; i < texts.size(); ++i)
            w.WriteTextCell(0, i, texts[i], -1);
    });
    const SharedStringBodies sst = readSharedStrings(records);
    // All 703 texts must survive the splitting, in order.
    EXPECT_EQ(sst.texts, texts);
    ASSERT_GE(sst.sizes.size(), 5u);
    // 8224 is the xls97 MaxBuffsize, the largest body allowed. 8 + 284 * 29 = 8244 would exceed
    // it, which is why only 283 texts fit in the first body.
    for (int size : sst.sizes)
        EXPECT_LE(size, 8224);
    // 700 texts of 29 bytes: 283 fit after the 8 counting bytes, 283 more in the next body.
    EXPECT_EQ(sst.sizes[0], 8 + 283 * 29);
    // The long 8-bit text: a fresh body of header + 8221 characters, then pieces of an option
    // byte and 8223 characters; the 16-bit one splits between characters only.
    const std::vector<int> tail(sst.sizes.end() - 7, sst.sizes.end());
    // The last seven bodies are: the remaining 134 short texts; the 8-bit text as 3 + 8221, 1 +
    // 8223 and 1 + 3556 bytes (20000 characters); the 16-bit text opening a fresh body as 3 + 2 *
    // 4110 (8221 free bytes hold 4110 whole characters); then 1 + 2 * 4111; then 1 + 2 * 1779 plus
    // the 7 bytes of "tail" (4110 + 4111 + 1779 = 10000).
    EXPECT_EQ(tail,
              (std::vector<int>{134 * 29, 8224, 8224, 1 + 3556, 8223, 8223, 1 + 2 * 1779 + 7}));
}

TEST_F(RecordsTest, FontBodiesForArial)
{
    // xls50 writes six FONT records and xls97 four. Both begin with the same 15 bytes, including
    // the weight 400 at offset 6. The name follows as 8-bit bytes in xls50, and in xls97 as 16-bit
    // units after an option byte 01.
    const auto font50 = recordsOf(write(xls50), 0x0031);
    ASSERT_EQ(font50.size(), 6u);
    EXPECT_EQ(font50[0].body, hex("C8 00 00 00 08 00 90 01 00 00 00 00 00 00 05") + "Arial");
    const auto font97 = recordsOf(write(xls97), 0x0031);
    ASSERT_EQ(font97.size(), 4u);
    EXPECT_EQ(font97[0].body, hex("C8 00 00 00 08 00 90 01 00 00 00 00 00 00 05 01"
                                  "41 00 72 00 69 00 61 00 6C 00"));
}

TEST_F(RecordsTest, FixedXFStyleAndPaletteBodies)
{
    // xls40 writes 21 XF records of type 0x0443 with 12-byte bodies. xls50 and xls97 use type
    // 0x00E0 with 16- and 20-byte bodies.
    const auto xf40 = recordsOf(write(xls40), 0x0443);
    ASSERT_EQ(xf40.size(), 21u);
    EXPECT_EQ(xf40[0].body, hex("00 00 F5 FF 20 00 00 CE 00 00 00 00"));
    EXPECT_EQ(xf40[3].body, hex("02 00 F5 FF 20 F4 00 CE 00 00 00 00"));
    EXPECT_EQ(xf40[15].body, hex("00 00 01 00 20 00 00 CE 00 00 00 00"));
    EXPECT_EQ(xf40[20].body, hex("05 0D F5 FF 20 F8 00 CE 00 00 00 00"));

    const auto records50 = write(xls50);
    const auto xf50 = recordsOf(records50, 0x00E0);
    EXPECT_EQ(xf50[0].body, hex("00 00 00 00 F5 FF 20 00 C0 20 00 00 00 00 00 00"));
    EXPECT_EQ(xf50[2].body, hex("01 00 00 00 F5 FF 20 F4 C0 20 00 00 00 00 00 00"));
    // Among the XFs checked here, index 15 has 01 00 where the others have F5 FF. Cells without a
    // format use XF 15.
    EXPECT_EQ(xf50[15].body, hex("00 00 00 00 01 00 20 00 C0 20 00 00 00 00 00 00"));
    // With no cell formats the Comma style's own XF takes index 16.
    EXPECT_EQ(xf50[16].body, hex("01 00 2B 00 F5 FF 20 F8 C0 20 00 00 00 00 00 00"));

    const auto records97 = write(xls97);
    const auto xf97 = recordsOf(records97, 0x00E0);
    EXPECT_EQ(xf97[4].body, hex("02 00 00 00 F5 FF 20 00 00 F4 00 00 00 00 00 00 00 00 C0 20"));
    EXPECT_EQ(xf97[15].body, hex("00 00 00 00 01 00 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"));
    EXPECT_EQ(xf97[20].body, hex("01 00 09 00 F5 FF 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20"));

    // Both versions write the same STYLE and palette records: six 4-byte STYLE bodies, and one
    // 226-byte palette made of a 2-byte count and 56 four-byte entries (2 + 56 * 4 = 226).
    for (const auto *records : {&records50, &records97}) {
        QByteArray styles;
        for (const auto &s : recordsOf(*records, 0x0293))
            styles += s.body;
        EXPECT_EQ(styles, hex("10 80 03 FF 11 80 06 FF 12 80 04 FF 13 80 07 FF 00 80 00 FF"
                              "14 80 05 FF"));
        const auto palette = recordsOf(*records, 0x0092);
        ASSERT_EQ(palette.size(), 1u);
        ASSERT_EQ(palette[0].body.size(), 226);
        EXPECT_EQ(palette[0].body.left(14), hex("38 00 00 00 00 00 FF FF FF 00 FF 00 00 00"));
        // Entry 39 starts at 2 + 4 * 39 = 158, and right(4) is the last entry, number 55.
        EXPECT_EQ(palette[0].body.mid(2 + 4 * 39, 4), hex("E3 E3 E3 00"));
        EXPECT_EQ(palette[0].body.right(4), hex("33 33 33 00"));
    }
}

TEST_F(RecordsTest, NumberFormatsFollowTheLocale)
{
    // These texts follow the US English locale set in SetUp: a dollar currency sign, m/d/yy dates
    // and a 12-hour time.
    const QStringList expected = {
        "0.00",   "#,##0",      "#,##0.00", "0.00%", "$ #,##0;($#,##0)", "$ #,##0.00;($#,##0.00)",
        "m/d/yy", "h:mm AM/PM", "@"};
    const auto formats50 = recordsOf(write(xls50), 0x041E);
    const auto formats97 = recordsOf(write(xls97), 0x041E);
    ASSERT_EQ(formats50.size(), 9u);
    ASSERT_EQ(formats97.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        const QByteArray text = expected[i].toLatin1();
        const auto n = static_cast<char>(text.size());
        // Each FORMAT body holds the format number 50 + i as a word, the text length, then the
        // text. xls97 puts two more zero bytes between the length and the text.
        EXPECT_EQ(formats50[i].body,
                  QByteArray(1, char(50 + i)) + QByteArray(1, '\0') + QByteArray(1, n) + text);
        EXPECT_EQ(formats97[i].body, QByteArray(1, char(50 + i)) + QByteArray(1, '\0') +
                                         QByteArray(1, n) + QByteArray(2, '\0') + text);
    }
}

TEST_F(RecordsTest, BoundSheetsPointAtTheirSheets)
{
    for (TXLSVersion version : {xls50, xls97}) {
        const QString stream = version == xls97 ? "Workbook" : "Book";
        const auto records = write(
            version,
            [](TXLSWrite &w) {
                w.WriteTextCell(1, 1, "first", -1);
                w.WriteTextCell(2, 3, "second", -1);
            },
            [](TXLSWrite &w) {
                // Both cells are written before any NextSheet, so they belong to the first of the
                // three sheets.
                w.setSheets({"One", "Two", "\u0394rei"});
            });
        const auto sheets = recordsOf(records, 0x0085);
        ASSERT_EQ(sheets.size(), 3u);
        std::vector<qint64> bofs;
        for (const auto &r : recordsOf(records, 0x0809))
            bofs.push_back(r.offset);
        ASSERT_EQ(bofs.size(), 4u);
        // Offset 0 of each sheet-list body is a 32-bit stream offset that must equal the offset of
        // that sheet's BOF. bofs[0] is the globals BOF, hence i + 1.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dword(sheets[i].body, 0), bofs[i + 1]) << version << " sheet " << i;
        // Cells went to the first sheet only.
        const quint16 cellType = version == xls97 ? 0x00FD : 0x0204;
        for (const auto &cell : recordsOf(records, cellType)) {
            EXPECT_GT(cell.offset, bofs[1]);
            EXPECT_LT(cell.offset, bofs[2]);
        }
        // Names start at offset 6. In xls97 a length byte and an option byte come first, and the
        // name containing Δ is 16-bit. In xls50 a length byte precedes 8-bit text, and Δ, which is
        // outside the code page, becomes a single replacement byte.
        const auto names = version == xls97
                               ? std::vector<QByteArray>{hex("03 00") + "One", hex("03 00") + "Two",
                                                         hex("04 01 94 03 72 00 65 00 69 00")}
                               : std::vector<QByteArray>{hex("03") + "One", hex("03") + "Two",
                                                         hex("04 3F") + "rei"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(sheets[i].body.mid(6), names[i]);
    }
}

TEST_F(RecordsTest, ReservedRecordSize)
{
    const struct
    {
        TXLSVersion version;
        int requested;
        int kept;
    } cases[] = {{xls50, 100, 256},
                 {xls50, 300, 300},
                 {xls50, 10000, 2080},
                 {xls97, 10000, 8224},
                 {xls40, 2080, 2080}};
    for (const auto &c : cases) {
        TXLSWrite writer;
        writer.setXLSVersion(c.version);
        writer.setReservedExtnamesSize(c.requested);
        EXPECT_EQ(writer.ReservedExtnamesSize(), c.kept) << c.requested;
    }
    TXLSWrite writer;
    writer.setXLSVersion(xls97);
    writer.setReservedExtnamesSize(8000);
    // Changing the version applies the new limit again: 8000 set under xls97 becomes 2080 under
    // xls50.
    writer.setXLSVersion(xls50);
    EXPECT_EQ(writer.ReservedExtnamesSize(), 2080);

    const auto reserved =
        recordsOf(write(xls50, {}, [](TXLSWrite &w) { w.setReservedExtnamesSize(1000); }), 0x0000);
    ASSERT_EQ(reserved.size(), 1u);
    EXPECT_EQ(reserved[0].body, QByteArray(1000, '\0'));
}

TEST_F(RecordsTest, CellsNameExistingCellXFs)
{
    // Adds the given number of cell formats, writes one cell, and returns the XF word at offset 4
    // of that cell's body.
    auto xfOf = [this](TXLSVersion version, int formats, int formatIndex) {
        const auto records = write(
            version, [&](TXLSWrite &w) { w.WriteTextCell(0, 0, "x", formatIndex); },
            [&](TXLSWrite &w) {
                for (int i = 0; i < formats; ++i)
                    w.Formats().add();
            });
        const quint16 type = version == xls97 ? 0x00FD : 0x0204;
        return word(recordsOf(records, type).at(0).body, 4);
    };
    // With formats present, format index i maps to XF 16 + i and -1 maps to XF 15. Index 2 gives
    // 18, index 0 gives 16.
    EXPECT_EQ(xfOf(xls50, 3, -1), 15);
    EXPECT_EQ(xfOf(xls50, 3, 2), 18);
    EXPECT_EQ(xfOf(xls97, 3, 2), 18);
    EXPECT_EQ(xfOf(xls97, 3, 0), 16);
    // No cell format 2: the default cell format rather than a style's XF or none.
    EXPECT_EQ(xfOf(xls50, 0, 2), 15);
    EXPECT_EQ(xfOf(xls97, 2, 2), 15);
    // An xls40 cell names XF 0 even when formats exist.
    EXPECT_EQ(xfOf(xls40, 3, 2), 0);
}

TEST_F(RecordsTest, CellFormatsBringTheirFormatsAndFonts)
{
    // Four cell formats: 1 is a date, 2 is bold, 3 is the user format 0.000, and 0 keeps its
    // defaults.
    const auto records = write(xls50, {}, [](TXLSWrite &w) {
        for (int i = 0; i < 4; ++i)
            w.Formats().add();
        w.Formats()[2].Font.Style = xfsBold;
        w.Formats()[3].TextFormat = tfUser;
        w.Formats()[3].TextFormatUser = "0.000";
        w.Formats()[1].TextFormat = tfDate;
    });
    const auto formats = recordsOf(records, 0x041E);
    // The nine fixed FORMAT records plus one for the user text, numbered 0x3E (62). The date
    // format needs no record of its own and uses 56 = 50 + 6, the m/d/yy entry.
    ASSERT_EQ(formats.size(), 10u);
    EXPECT_EQ(formats[9].body, hex("3E 00 05") + "0.000");
    // Formats 0, 1 and 3 share the default font: one FONT record for them, one for the bold.
    const auto fonts = recordsOf(records, 0x0031);
    // Six fixed FONT records plus two more: fonts[6] of weight 400 for formats 0, 1 and 3, and
    // fonts[7] of weight 700 for the bold one. The XFs name these as fonts 7 and 8.
    ASSERT_EQ(fonts.size(), 8u);
    EXPECT_EQ(word(fonts[6].body, 6), 400);
    EXPECT_EQ(word(fonts[7].body, 6), 700);
    const auto xfs = recordsOf(records, 0x00E0);
    ASSERT_EQ(xfs.size(), 21u); // the fifth XF of 16 to 20 is the Percent style's own
    const int fontOf[] = {7, 7, 8, 7};
    const int formatOf[] = {0, 56, 0, 62};
    for (int i = 0; i < 4; ++i) {
        // XFs 16 to 19 belong to cell formats 0 to 3, with the font number at offset 0 and the
        // format number at offset 2.
        EXPECT_EQ(word(xfs[16 + i].body, 0), fontOf[i]) << i;
        EXPECT_EQ(word(xfs[16 + i].body, 2), formatOf[i]) << i;
    }
    // The Percent style's XF has F5 FF at offset 4, like the fixed style XFs and unlike the 01 00
    // of cell XF 15.
    EXPECT_EQ(word(xfs[20].body, 4), 0xFFF5);
}

TEST(SharedStringTable, IndexOfFirstUseAcrossGrowth)
{
    TSharedStringTable table;
    const int distinct = 50000;
    // The same 50000 texts are added in three rounds. Every add must return the index the text got
    // on first use, even after the table has grown to hold them all.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < distinct; ++i) {
            // Latin-1 and 16-bit forms of the same number are different texts.
            const QString text =
                (i % 2 ? QStringLiteral("t%1") : QStringLiteral("\u0442%1")).arg(i / 2);
            ASSERT_EQ(table.add(text), quint32(i)) << round << " " << i;
        }
    }
    // count is the number of distinct texts, while cellCount counts every add call: 3 * 50000 =
    // 150000.
    EXPECT_EQ(table.count(), quint32(distinct));
    EXPECT_EQ(table.cellCount(), quint64(3 * distinct));
    // A trailing space makes a new text, which gets the next index, 50000.
    EXPECT_EQ(table.add(QStringLiteral("t0 ")), quint32(distinct));
}
