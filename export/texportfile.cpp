#include "texportfile.h"

#include <stdexcept>

namespace {
constexpr qsizetype kFlushSize = 1 << 18;

[[noreturn]] void raise(const QString &what, const QFile &file)
{
    throw std::runtime_error(
        QStringLiteral("%1 %2: %3").arg(what, file.fileName(), file.errorString()).toStdString());
}
} // namespace

TExportFile::TExportFile(const QString &path) : m_file(path)
{
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        raise(QStringLiteral("Cannot create the file"), m_file);
    m_buffer.reserve(kFlushSize + 4096);
}

TExportFile::~TExportFile()
{
    if (!m_file.isOpen())
        return;
    // The lines written before a failure stay in the file; a second failure here has nobody
    // left to report to.
    m_file.write(m_buffer);
    m_file.close();
}

void TExportFile::writeLine(const QString &line)
{
    // Encoded straight into the buffer: a million lines, not a million temporary arrays.
    const qsizetype used = m_buffer.size();
    m_buffer.resize(used + line.size() * 3 + 2);
    char *end = m_encoder.appendToBuffer(m_buffer.data() + used, line);
    *end++ = '\r';
    *end++ = '\n';
    m_buffer.truncate(end - m_buffer.constData());
    if (m_buffer.size() >= kFlushSize)
        flush();
}

void TExportFile::flush()
{
    if (m_buffer.isEmpty())
        return;
    if (m_file.write(m_buffer) != m_buffer.size())
        raise(QStringLiteral("Cannot write the file"), m_file);
    m_buffer.clear();
}

void TExportFile::close()
{
    if (!m_file.isOpen())
        return;
    flush();
    if (!m_file.flush())
        raise(QStringLiteral("Cannot write the file"), m_file);
    m_file.close();
}
