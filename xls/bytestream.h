#pragma once

#include <QByteArray>
#include <QByteArrayView>

// An append-only byte buffer that grows by doubling and hands out room to write into, cheaper
// than appending to a QByteArray piece by piece.
class TByteStream
{
public:
    qsizetype size() const { return m_size; }
    char *data() { return m_bytes.data(); }
    const char *constData() const { return m_bytes.constData(); }
    QByteArrayView view() const { return QByteArrayView(m_bytes.constData(), m_size); }

    // Room for n more bytes at the end; the pointer is valid until the next call.
    char *extend(qsizetype n)
    {
        if (m_size + n > m_bytes.size())
            m_bytes.resize(std::max<qsizetype>({m_size + n, 2 * m_bytes.size(), 4096}));
        char *p = m_bytes.data() + m_size;
        m_size += n;
        return p;
    }
    void truncate(qsizetype size) { m_size = size; }
    void clear()
    {
        m_bytes = QByteArray();
        m_size = 0;
    }

private:
    QByteArray m_bytes;
    qsizetype m_size = 0;
};
