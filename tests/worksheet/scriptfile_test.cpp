// Script files: read whole from whatever the path names, UTF-8 checked byte by byte, and text
// that a run leaves out found.
#include "fifowriter.h"
#include "qtprinters.h"
#include "scriptfile.h"
#include "tscriptrunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// Lines and columns count from 1 and columns in bytes; all-valid input, including a NUL byte,
// gives offset -1 with line and column 0.
TEST(ScriptFile, TheFirstByteThatIsNotUtf8IsFoundWithItsLine)
{
    const struct
    {
        QByteArray bytes;
        qsizetype offset;
        int line;
        qsizetype column;
    } cases[] = {
        {"select 'Zo\xC3\xAB', '\xE2\x82\xAC', '\xF0\x9F\x98\x80'\nfrom dual", -1, 0, 0},
        {QByteArray("a\0b", 3), -1, 0, 0},
        {"select 1\nselect 'caf\xE9'\n", 20, 2, 12}, // Latin-1
        {"\xC0\x80", 0, 1, 1},                       // an overlong NUL
        {"x\n\n\xED\xA0\x80", 3, 3, 1},              // a UTF-16 surrogate
        {"ok\xF4\x90\x80\x80", 2, 1, 3},             // above U+10FFFF
        {"ok\xF5\x80\x80\x80", 2, 1, 3},             // no such lead byte
        {"ok\xE2\x82", 2, 1, 3},                     // cut off at the end
        {"ok\xE2\x82x", 2, 1, 3},                    // cut off by an ASCII byte
        {"\x80", 0, 1, 1},                           // a continuation on its own
    };
    for (const auto &c : cases) {
        const ScriptFile::Utf8Fault f = ScriptFile::firstInvalidUtf8(c.bytes);
        EXPECT_EQ(f.offset, c.offset) << c.bytes.toHex().constData();
        EXPECT_EQ(f.line, c.line) << c.bytes.toHex().constData();
        EXPECT_EQ(f.column, c.column) << c.bytes.toHex().constData();
    }
}

TEST(ScriptFile, DecodingSplitsLinesAndRefusesWhatItCannotRead)
{
    // The byte-order mark is dropped and CRLF splits like LF; the blank line is kept, and so is a
    // last line with no newline.
    EXPECT_EQ(ScriptFile::decode("\xEF\xBB\xBFselect 1\r\n/\r\n\r\nlast", "s.sql"),
              (QStringList{"select 1", "/", "", "last"}));
    EXPECT_EQ(ScriptFile::decode("select 'caf\xE9'\n/\n", "s.sql", "windows-1252"),
              (QStringList{QStringLiteral("select 'café'"), "/"}));
    // Empty input gives no lines rather than one empty line.
    EXPECT_EQ(ScriptFile::decode("", "s.sql"), QStringList());

    const struct
    {
        QByteArray bytes;
        QString encoding, message;
    } refused[] = {
        {"select 1\nselect 'caf\xE9'\n",
         {},
         "s.sql: line 2 is not valid UTF-8 (the byte 0xe9 at column 12)"},
        {"select 1", "no-such-encoding", "s.sql: the encoding \"no-such-encoding\" is not known"},
    };
    // Each refused input must throw EEncodingError, whose message names the file, the line, the
    // byte in hex and the column.
    for (const auto &c : refused) {
        try {
            ScriptFile::decode(c.bytes, "s.sql", c.encoding);
            ADD_FAILURE() << "accepted " << c.bytes.constData();
        } catch (const ScriptFile::EEncodingError &e) {
            EXPECT_EQ(e.message(), c.message);
        }
    }
}

TEST(ScriptFile, AFifoIsReadToItsEnd)
{
    // The script is whatever arrives until the writer closes it, pauses included.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("script.fifo");
    // Reading the fifo gets everything written until the writer closes it; the writer's block
    // ends, destroying it, once read has returned.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QStringList lines;
    {
        FifoWriter writer(fifo, "select 1\n/\nselect 2\n/\n");
        lines = ScriptFile::read(fifo);
    }
    EXPECT_EQ(lines, (QStringList{"select 1", "/", "select 2", "/"}));
    // A path that does not exist throws std::runtime_error.
    EXPECT_THROW(ScriptFile::read(dir.filePath("missing.sql")), std::runtime_error);
}

// UnrunLines gives 1-based first and last lines of text after the last "/" line, with blank lines
// trimmed at both ends; a blank tail, or a script with no "/" line, gives 0 and 0.
TEST(ScriptSplitting, TextAfterTheLastSeparatorIsFound)
{
    const struct
    {
        QStringList script;
        int first, last;
    } cases[] = {
        {{"select 1", "/"}, 0, 0},
        {{"select 1", "/", "", "  "}, 0, 0},
        {{"select 1"}, 0, 0},
        {{"select 1", "/", "select 2"}, 3, 3},
        {{"a", "/", "", "b", "c", "", "d", ""}, 4, 7},
        {{"/", "x", "/", "y"}, 4, 4},
    };
    for (const auto &c : cases) {
        const auto [first, last] = UnrunLines(c.script);
        EXPECT_EQ(first, c.first) << c.script.join(u'|').toStdString();
        EXPECT_EQ(last, c.last) << c.script.join(u'|').toStdString();
    }
}
