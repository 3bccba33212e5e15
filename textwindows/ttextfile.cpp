/*
 * Reads and writes text files for the editor. read takes the encoding from a byte order mark,
 * decodes the file in 1 MiB blocks into one growing buffer, falls back to one character per byte
 * when the bytes are not valid UTF-8, and turns every line end into "\n". write ends each line
 * with CR LF, falls back from Latin1 to UTF-8 when a character does not fit, writes a byte order
 * mark for Utf8Bom and the UTF-16 forms, and passes the bytes to writeFileSafely.
 */
#include "ttextfile.h"

#include "safefile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace {

// Messages read as: Cannot open file "C:/a.txt". followed by the system's reason.
[[noreturn]] void fail(const char *what, const QString &path, const QString &reason)
{
    throw std::runtime_error(
        QStringLiteral("%1 \"%2\". %3").arg(QLatin1String(what), path, reason).toStdString());
}

// Utf8 and Utf8Bom both map to Utf8. On reading, the decoder's default flags drop a leading mark;
// on writing, the WriteBom flag adds it.
QStringConverter::Encoding converterOf(TTextFile::Encoding e)
{
    switch (e) {
    case TTextFile::Utf16LE:
        return QStringConverter::Utf16LE;
    case TTextFile::Utf16BE:
        return QStringConverter::Utf16BE;
    case TTextFile::Latin1:
        return QStringConverter::Latin1;
    default:
        return QStringConverter::Utf8;
    }
}

// CR LF and a lone CR become LF.
QString withNewlines(QString text)
{
    if (!text.contains(u'\r'))
        return text;
    // CR LF is replaced first, so "a\r\nb" gives "a\nb" and not two line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// Whether UTF-8 bytes end before the last character's sequence is complete.
bool endsInsideSequence(QByteArrayView bytes)
{
    // At most three trailing continuation bytes are counted, since no sequence has more. For
    // example, bytes ending E2 82 give one continuation and lead E2, so length 3 > 2 and the
    // result is true.
    qsizetype i = bytes.size();
    int continuations = 0;
    while (i > 0 && continuations < 3 && (uchar(bytes[i - 1]) & 0xC0) == 0x80) {
        --i;
        ++continuations;
    }
    // Only continuation bytes, or no bytes at all: there is no lead byte to judge, so the data
    // counts as complete.
    if (i == 0)
        return false;
    const uchar lead = uchar(bytes[i - 1]);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > continuations + 1;
}

bool fitsLatin1(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

} // namespace

TTextFile TTextFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot open file", path, file.errorString());
    // Decoded a block at a time into one buffer: no copy of the whole file's bytes is kept, and
    // the blocks are still in the cache when they are decoded.
    QByteArray block(qsizetype(1) << 20, Qt::Uninitialized);
    const auto readBlock = [&] {
        const qint64 n = file.read(block.data(), block.size());
        if (n < 0)
            fail("Cannot read file", path, file.errorString());
        return QByteArrayView(block.constData(), n);
    };
    QByteArrayView bytes = readBlock();

    TTextFile f;
    const auto bom = QStringConverter::encodingForData(bytes);
    if (bom == QStringConverter::Utf16LE || bom == QStringConverter::Utf16BE)
        f.encoding = *bom == QStringConverter::Utf16LE ? Utf16LE : Utf16BE;
    else
        f.encoding = bytes.startsWith("\xEF\xBB\xBF") ? Utf8Bom : Utf8;
    QStringDecoder decode(converterOf(f.encoding));
    // Sized to the file's byte count plus one, since neither UTF-8 nor UTF-16 yields more code
    // units than bytes. A size below 0 is clamped to 0, and the loop grows the buffer if it needs
    // more.
    QString text(qMax<qint64>(file.size(), 0) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    bool unfinished = false;
    for (; !bytes.isEmpty(); bytes = readBlock()) {
        const qsizetype room = decode.requiredSpace(bytes.size());
        // Growing to at least double keeps reallocations few when the first size was too small.
        if (used + room > text.size())
            text.resize(qMax(used + room, text.size() * 2));
        // appendToBuffer returns the end of what it wrote. The decoder keeps a sequence split
        // across two blocks and completes it on the next call.
        used = decode.appendToBuffer(text.data() + used, bytes) - text.constData();
        // Only the last block's value matters: UTF-8 cut off inside a sequence, or UTF-16 with an
        // odd number of bytes at the end.
        unfinished = f.encoding == Utf8 || f.encoding == Utf8Bom ? endsInsideSequence(bytes)
                                                                 : bytes.size() % 2 != 0;
    }
    text.truncate(used);
    // The unused space is released only when it is more than a quarter of the text; for example,
    // 1000 characters in a capacity of 1300 leave 300 > 250 and are squeezed.
    if (text.capacity() - used > used / 4)
        text.squeeze();
    // A UTF-16 file is never read again as Latin1, even when it had errors.
    if ((decode.hasError() || unfinished) && f.encoding != Utf16LE && f.encoding != Utf16BE) {
        // Not UTF-8: read again, a character for each byte.
        if (!file.seek(0))
            fail("Cannot read file", path, file.errorString());
        const QByteArray all = file.readAll();
        if (file.error() != QFileDevice::NoError)
            fail("Cannot read file", path, file.errorString());
        f.encoding = Latin1;
        text = QString::fromLatin1(all);
    }
    f.text = withNewlines(std::move(text));
    return f;
}

TTextFile::Encoding TTextFile::write(const QString &path, QStringView text, Encoding encoding)
{
    QString out;
    // Room for the text, one added CR per 16 characters, and 2 for a last line end that the text
    // lacks.
    out.reserve(text.size() + text.size() / 16 + 2);
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Paragraph separators come from QTextDocument's raw text and end a line just as "\n"
        // does.
        if (c == u'\n' || c == QChar::ParagraphSeparator) {
            out.append(text.sliced(from, i - from)).append(u"\r\n");
            from = i + 1;
        }
    }
    // The last line is ended too; an empty one after the last line end is no line.
    if (from < text.size())
        out.append(text.sliced(from)).append(u"\r\n");

    // The check is made after the line ends are added; CR and LF fit Latin1 anyway.
    if (encoding == Latin1 && !fitsLatin1(out))
        encoding = Utf8;
    QStringEncoder encode(converterOf(encoding), encoding == Utf8 || encoding == Latin1
                                                     ? QStringConverter::Flag::Default
                                                     : QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encode(out);

    writeFileSafely(path, bytes);
    // The caller stores this result, so a Latin1 text that needed UTF-8 is saved as UTF-8 from
    // then on.
    return encoding;
}
