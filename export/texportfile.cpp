/*
 * Gathers UTF-8 lines ended with CR LF in a buffer, passes the buffer to SafeFile once it reaches
 * 256 KiB, and commits the file in close().
 */
#include "texportfile.h"

namespace {
constexpr qsizetype kFlushSize = 1 << 18;
} // namespace

TExportFile::TExportFile(const QString &path) : m_file(path)
{
    m_file.open();
    m_buffer.reserve(kFlushSize + 4096);
}

void TExportFile::writeLine(const QString &line)
{
    // Encoded straight into the buffer: a million lines, not a million temporary arrays.
    const qsizetype used = m_buffer.size();
    // Each UTF-16 unit takes at most three UTF-8 bytes (a surrogate pair takes four for two
    // units), plus two bytes for CR LF; the truncate below cuts the buffer back to the bytes
    // actually written.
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
    m_file.write(m_buffer);
    m_buffer.clear();
}

void TExportFile::close()
{
    if (!m_file.isOpen())
        return;
    flush();
    m_file.commit();
}
