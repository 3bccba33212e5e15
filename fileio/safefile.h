#pragma once

#include <QByteArrayView>
#include <QString>
#include <memory>
#include <stdexcept>

class QIODevice;
class QSaveFile;

// A file that could not be written. Its text names the path and the system's reason, for
// example "/home/u/out.txt: No space left on device".
class EFileError : public std::runtime_error
{
public:
    EFileError(const QString &path, const QString &reason);

    QString path() const { return m_path; }
    QString reason() const { return m_reason; }
    // "path: reason"
    QString message() const { return m_path + QStringLiteral(": ") + m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// An output file that appears only when it is whole. The bytes go to a temporary file in the
// target's folder; commit() puts it in place of the target in one step. Until then the target
// keeps its old content, and a failure, cancel() or the destructor leaves it exactly as it was.
//
// Only regular files are written. A path naming a FIFO, a device, a socket or a folder is
// refused before anything is written, so that no such thing is ever truncated, replaced or
// removed. A symbolic link is followed to the file it names and that file is replaced, the link
// staying as it is: that is what a user who keeps a script behind a link expects, and the check
// above then applies to what the link names (a link to a device is refused like the device).
// An existing file that the user may not write is refused too, although the folder would let
// the temporary file replace it.
class SafeFile
{
public:
    explicit SafeFile(const QString &path);
    ~SafeFile();
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    // Creates the temporary file. Raises EFileError.
    void open();
    // Appends all of bytes or raises EFileError; after a failure the file is dropped and every
    // further call raises.
    void write(QByteArrayView bytes);
    // Puts the file in place of the target. Raises EFileError, and the target stays as it was.
    void commit();
    // Drops what was written; the target stays as it was.
    void cancel();

    // The file as a device, for writers that take one: its writes go through write(), so a
    // failed write returns -1 and errorString() gives the system's reason.
    QIODevice &device();

    bool isOpen() const;
    // The path as the caller gave it.
    QString path() const { return m_path; }
    qint64 bytesWritten() const { return m_written; }
    // "path: reason" of the last failure, or empty text.
    QString errorString() const { return m_error; }

private:
    class Device;
    [[noreturn]] void fail(const QString &reason);

    QString m_path;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<Device> m_device;
    qint64 m_written = 0;
    QString m_error;
};

// Writes bytes to path through a SafeFile. Raises EFileError.
void writeFileSafely(const QString &path, QByteArrayView bytes);
