#pragma once

#include <QByteArrayView>
#include <QStringList>
#include <stdexcept>

// Script files as the worksheet and batch mode read them: the whole text, whatever the file is
// (a regular file, a pipe, a FIFO, standard input), split into lines at LF with a CR before it
// dropped. Scripts are UTF-8 (a byte order mark is skipped); bytes that are not are refused with
// the line they are on rather than replaced, so that no statement runs with text the user did
// not write. Another encoding may be named.
namespace ScriptFile {

// A script that is not valid UTF-8 (or not valid in the encoding named).
class EEncodingError : public std::runtime_error
{
public:
    explicit EEncodingError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Where the first byte lies that does not belong to a well-formed UTF-8 sequence: its offset
// (-1 when every byte does), its line (from 1) and its column in bytes (from 1).
struct Utf8Fault
{
    qsizetype offset = -1;
    int line = 0;
    qsizetype column = 0;
};
Utf8Fault firstInvalidUtf8(QByteArrayView bytes);

// The lines of a script's bytes. encoding empty: UTF-8, a fault raising EEncodingError that
// names path, the line and the byte; otherwise an encoding name that Qt knows (UTF-16,
// ISO-8859-1, windows-1252, ...), an unknown one raising EEncodingError.
QStringList decode(QByteArrayView bytes, const QString &path, const QString &encoding = {});

// Reads and decodes a script. Raises std::runtime_error with the path and the system's reason
// when it cannot be read, EEncodingError as decode() does.
QStringList read(const QString &path, const QString &encoding = {});
// The same for standard input, named "-" in messages.
QStringList readStandardInput(const QString &encoding = {});

} // namespace ScriptFile
