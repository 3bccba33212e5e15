#pragma once

#include "dbdriver.h"
#include "fieldvalue.h"

#include <QByteArrayView>
#include <deque>
#include <vector>

// The rows a data set has read, in order. A data set keeps every row it reads, a million of them
// in a big transfer, so fetched rows are packed: a chunk of rows is one buffer holding the text of
// all their cells (UTF-8) and one end offset per cell. A row that is edited, inserted or read back
// after a write is kept apart as an owned row, cell by cell, from then on; removing a packed row
// leaves its text in the chunk.
class DataSetRows
{
public:
    struct Cell
    {
        QByteArray text; // UTF-8
        bool null = true;
    };
    struct Row
    {
        QList<Cell> cells;
        QString rowId;
    };

    int size() const { return int(m_refs.size()); }
    bool isEmpty() const { return m_refs.empty(); }
    void clear();

    // Appends the rows of a fetched block, each value as valueText gives it; a block column past
    // the fields is the row id when rowIds is on.
    void append(const DbRowBlock &block, const QList<DbColumn> &fields, bool rowIds,
                const ValueOptions &options);
    // The rows are not checked.
    bool isNull(int row, int column) const;
    // Valid until rows are added or changed.
    QByteArrayView text(int row, int column) const;
    QString rowId(int row) const;

    // A copy of the row.
    Row row(int at) const;
    // The row to change in place; a packed row becomes an owned one.
    Row &ownedRow(int at);
    void insert(int at, Row row);
    void remove(int at);

private:
    struct Chunk
    {
        int stride = 0;      // cells per row
        bool rowIds = false; // the last cell of a row is its row id
        int rows = 0;
        QByteArray text; // its size is the room; the first used bytes hold text
        qsizetype used = 0;
        std::vector<quint32> ends; // per cell, row by row; the top bit marks NULL
    };
    // chunk is ownedChunk for an owned row, whose index is then into m_owned.
    struct Ref
    {
        quint32 chunk;
        quint32 index;
    };
    static constexpr quint32 ownedChunk = 0xffffffffu;
    static constexpr quint32 nullBit = 0x80000000u;

    // The chunk to append a row of stride cells to, with room bytes free for its text.
    Chunk &roomFor(int stride, bool rowIds, qsizetype room);
    quint32 own(Row row);

    std::vector<Chunk> m_chunks;
    std::vector<Ref> m_refs;
    std::deque<Row> m_owned;          // a deque: an owned row stays put while others are added
    std::vector<quint32> m_freeOwned; // slots of removed owned rows
};
