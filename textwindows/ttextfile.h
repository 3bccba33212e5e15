#pragma once

#include <QString>

// A text file as the text editor reads and writes it: the text keeps every character, and the
// encoding it was read in is the one it is written back in.
class TTextFile
{
public:
    enum Encoding {
        Utf8,
        Utf8Bom,
        Utf16LE, // with its byte order mark, as are the two below
        Utf16BE,
        // Bytes that are not UTF-8: one character per byte, so that they are written back as
        // they were whatever code page they came from.
        Latin1,
    };

    // The decoded text, its line ends (CR LF, LF or CR) all made "\n". Throws std::runtime_error
    // with the system's message when the file cannot be read.
    static TTextFile read(const QString &path);

    // Writes the lines of text (separated by "\n" or by paragraph separators), each ended by
    // CR LF. A text that the encoding cannot hold is written in UTF-8; the encoding written is
    // returned. The file is replaced only when everything was written; throws EFileError
    // ("path: reason") otherwise, and the file stays as it was.
    static Encoding write(const QString &path, QStringView text, Encoding encoding);

    QString text;
    Encoding encoding = Utf8;
};
