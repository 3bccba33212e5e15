#pragma once

#include "bytestream.h"

#include <QByteArray>
#include <QStringView>
#include <vector>

// The distinct texts of a BIFF8 workbook in order of first use, kept as their encoded SST
// entries (length word, option byte, characters) in one pool: a workbook of a million cells
// must not cost a million allocations.
class TSharedStringTable
{
public:
    // Index of text, appended when new; every call counts one cell.
    quint32 add(QStringView text);
    quint32 count() const { return static_cast<quint32>(m_offsets.size()); }
    quint64 cellCount() const { return m_cellCount; }
    void clear();

    // The SST record and its CONTINUE records, bodies at most maxBody bytes. A text starts a new
    // body unless it fits whole in the current one; a text longer than a body goes on in further
    // bodies, each piece beginning with its option byte and split between characters.
    QByteArray records(int maxBody) const;

private:
    quint32 find(const char *entry, qsizetype size, quint32 hash) const;
    qsizetype entrySize(quint32 index) const;
    void grow();

    TByteStream m_pool;
    std::vector<quint32> m_offsets; // entry starts in the pool
    // Open addressing: hash << 32 | index + 1, 0 when free. The hash in the slot spares a
    // look into the pool for all but true matches.
    std::vector<quint64> m_slots;
    quint64 m_cellCount = 0;
};
