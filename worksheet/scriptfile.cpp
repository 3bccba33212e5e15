/*
 * Reads a script's bytes from a file or from standard input and splits them into lines. With a
 * named encoding, the bytes go through a Qt decoder and any decoding error throws EEncodingError.
 * Without one, a leading UTF-8 byte order mark is dropped, the bytes must be well-formed UTF-8,
 * and the first bad byte is reported with its line and column. Lines may end with LF or CR LF, and
 * a final line end adds no empty line.
 */
#include "scriptfile.h"

#include <QFile>
#include <QStringDecoder>
#include <cstdio>

namespace ScriptFile {

namespace {

// The length of the well-formed UTF-8 sequence at p (Unicode's table of well-formed byte
// sequences: no overlong forms, no surrogates, nothing above U+10FFFF), or 0.
int sequenceLength(const uchar *p, const uchar *end)
{
    // Overlong forms are rejected through the second byte's range; for example, E0 must be
    // followed by A0 to BF, so E0 80 80 gives 0. Bytes C0, C1, F5 to FF and bare continuation
    // bytes fall to the last branch.
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    int length;
    uchar low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the data also gives 0.
    if (end - p < length || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < length; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return length;
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    // A last line end ends the last line; it does not start another.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

Utf8Fault firstInvalidUtf8(QByteArrayView bytes)
{
    const auto *begin = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *end = begin + bytes.size();
    const uchar *lineStart = begin;
    int line = 1;
    for (const uchar *p = begin; p < end;) {
        if (*p == '\n') {
            ++line;
            lineStart = ++p;
            continue;
        }
        const int n = sequenceLength(p, end);
        if (n == 0)
            return {p - begin, line, p - lineStart + 1};
        p += n;
    }
    // A default Utf8Fault stands for no fault; decode treats an offset below 0 that way.
    return {};
}

QStringList decode(QByteArrayView bytes, const QString &path, const QString &encoding)
{
    if (!encoding.isEmpty()) {
        // With Stateless, bytes left unfinished at the end of the data count as an error instead
        // of waiting for more input.
        QStringDecoder decoder(encoding.toUtf8().constData(), QStringConverter::Flag::Stateless);
        // An encoding name that Qt does not know gives a decoder that is not valid.
        if (!decoder.isValid())
            throw EEncodingError(
                QStringLiteral("%1: the encoding \"%2\" is not known").arg(path, encoding));
        const QString text = decoder(bytes);
        if (decoder.hasError())
            throw EEncodingError(
                QStringLiteral("%1: the script is not valid %2").arg(path, encoding));
        return splitLines(text);
    }
    // The offset, line and column of any fault count from after the mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const Utf8Fault fault = firstInvalidUtf8(bytes);
    if (fault.offset >= 0)
        throw EEncodingError(QStringLiteral("%1: line %2 is not valid UTF-8 (the byte 0x%3 at "
                                            "column %4)")
                                 .arg(path)
                                 .arg(fault.line)
                                 .arg(uchar(bytes[fault.offset]), 2, 16, QLatin1Char('0'))
                                 .arg(fault.column));
    // The bytes have already been checked, so fromUtf8 meets no invalid sequence here.
    return splitLines(QString::fromUtf8(bytes));
}

namespace {
QStringList readAndDecode(QFile &file, bool opened, const QString &path, const QString &encoding)
{
    // The caller opens the file and passes the result, so a file and standard input share the same
    // checks and messages.
    if (!opened)
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    // Read to the end of the data, not to a size known beforehand: a pipe or a FIFO has none,
    // and its data may not have arrived yet.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
    return decode(bytes, path, encoding);
}
} // namespace

QStringList read(const QString &path, const QString &encoding)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    return readAndDecode(file, opened, path, encoding);
}

QStringList readStandardInput(const QString &encoding)
{
    QFile file;
    // In messages, standard input is named "-".
    const bool opened = file.open(stdin, QIODevice::ReadOnly);
    return readAndDecode(file, opened, QStringLiteral("-"), encoding);
}

} // namespace ScriptFile
