#include "safefile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

namespace {

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a path names once its symbolic links are followed, or the reason it may not be
// written. A path that names nothing yet is its own target.
QString writableTarget(const QString &path, QString *refusal)
{
    QString target = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; QFileInfo(target).isSymLink(); ++hops) {
        if (hops == 40) {
            *refusal = systemText(ELOOP);
            return QString();
        }
        target = QFileInfo(target).symLinkTarget();
    }
    const QFileInfo info(target);
    if (!info.exists())
        return target;
    if (info.isDir())
        *refusal = systemText(EISDIR);
    else if (!info.isFile())
        *refusal = QStringLiteral("Not a regular file (a FIFO, a device or a socket); it is left "
                                  "as it is");
    else if (!info.isWritable())
        *refusal = systemText(EACCES);
    return refusal->isEmpty() ? target : QString();
}

} // namespace

EFileError::EFileError(const QString &path, const QString &reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()), m_path(path),
      m_reason(reason)
{
}

class SafeFile::Device : public QIODevice
{
public:
    explicit Device(SafeFile &file) : m_file(file)
    {
        QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        try {
            m_file.write(QByteArrayView(data, size));
        } catch (const EFileError &e) {
            setErrorString(e.reason());
            return -1;
        }
        return size;
    }

private:
    SafeFile &m_file;
};

SafeFile::SafeFile(const QString &path) : m_path(path) {}

SafeFile::~SafeFile()
{
    cancel();
}

bool SafeFile::isOpen() const
{
    return m_file != nullptr;
}

void SafeFile::open()
{
    if (m_file)
        return;
    m_error.clear();
    if (m_path.isEmpty())
        fail(QStringLiteral("No file name given"));
    QString refusal;
    const QString target = writableTarget(m_path, &refusal);
    if (!refusal.isEmpty())
        fail(refusal);
    auto file = std::make_unique<QSaveFile>(target);
    // Writing in place would put the target at risk; a folder that cannot take the temporary
    // file is reported instead.
    file->setDirectWriteFallback(false);
    // Unbuffered, so that every failure shows at the write that met it and none is lost in a
    // buffer flushed later.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(file->errorString());
    m_file = std::move(file);
    m_written = 0;
}

void SafeFile::fail(const QString &reason)
{
    cancel();
    const EFileError error(m_path, reason);
    m_error = error.message();
    throw error;
}

QIODevice &SafeFile::device()
{
    if (!m_device)
        m_device = std::make_unique<Device>(*this);
    return *m_device;
}

void SafeFile::write(QByteArrayView bytes)
{
    if (!m_file)
        fail(QStringLiteral("The file is not open"));
    const char *p = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        // A short count means the system took part of the bytes; writing the rest either goes
        // on or fails with the reason (a full disk, a file-size limit).
        errno = 0;
        const qint64 n = m_file->write(p, left);
        if (n <= 0) {
            const int error = errno;
            fail(m_file->error() != QFileDevice::NoError || error == 0 ? m_file->errorString()
                                                                       : systemText(error));
        }
        p += n;
        left -= n;
        m_written += n;
    }
}

void SafeFile::commit()
{
    if (!m_file)
        fail(QStringLiteral("The file is not open"));
    // The temporary file must hold every byte handed to it before it replaces the target.
    if (m_file->size() != m_written)
        fail(QStringLiteral("The file holds %1 of the %2 bytes written")
                 .arg(m_file->size())
                 .arg(m_written));
    const bool ok = m_file->commit();
    const QString reason = m_file->errorString();
    m_file.reset();
    if (!ok)
        fail(reason);
}

void SafeFile::cancel()
{
    if (!m_file)
        return;
    m_file->cancelWriting();
    m_file.reset();
}

void writeFileSafely(const QString &path, QByteArrayView bytes)
{
    SafeFile file(path);
    file.open();
    file.write(bytes);
    file.commit();
}
