/*
 * Stores fetched rows packed in chunks and keeps edited or inserted rows apart as owned rows.
 * append measures each block row, sends one too big for any chunk to the owned rows, and packs the
 * rest through roomFor into the last chunk. m_refs gives each visible row its place, either a
 * chunk and the row's index in it or ownedChunk and a slot in m_owned, and every reader dispatches
 * on it. ownedRow copies a packed row out on its first change. remove frees an owned slot into
 * m_freeOwned, and own reuses that slot before growing m_owned.
 */
#include "datasetrows.h"

#include <QVarLengthArray>
#include <cstring>

namespace {

// A chunk's buffer doubles up to this size and then takes no more rows: growing never copies
// much, and a row that does not fit starts the next chunk. A row that needs more room than a
// whole chunk is kept as an owned one.
constexpr qsizetype chunkText = qsizetype(4) << 20;
// The least size a growing buffer takes: an empty chunk asked for 100 bytes gets min(max(100,
// max(4096, 0)), 4 MiB) = 4096.
constexpr qsizetype firstRoom = 4096;

} // namespace

void DataSetRows::clear()
{
    // Gives the memory back, which clearing the vectors would keep.
    *this = DataSetRows();
}

DataSetRows::Chunk &DataSetRows::roomFor(int stride, bool rowIds, qsizetype room)
{
    // Rows of one chunk must share stride and rowIds, because a cell's end is found at index *
    // stride + column; a row that would overflow the chunk also starts a new one.
    if (m_chunks.empty() || m_chunks.back().stride != stride || m_chunks.back().rowIds != rowIds ||
        m_chunks.back().used + room > chunkText) {
        Chunk next;
        next.stride = stride;
        next.rowIds = rowIds;
        if (!m_chunks.empty()) {
            // The chunk is done and gives back its spare room. After a full one more rows are
            // likely: the next starts at full size.
            Chunk &done = m_chunks.back();
            if (done.text.size() >= chunkText) {
                next.text.resize(chunkText);
                // Reserves as many end offsets as the finished chunk held, so the vector of the
                // new one does not regrow either.
                next.ends.reserve(done.ends.size());
            }
            done.text.resize(done.used);
            done.text.squeeze();
            done.ends.shrink_to_fit();
        }
        m_chunks.push_back(std::move(next));
    }
    Chunk &c = m_chunks.back();
    if (c.used + room > c.text.size())
        c.text.resize(qMin(qMax(c.used + room, qMax(firstRoom, 2 * c.text.size())), chunkText));
    return c;
}

void DataSetRows::append(const DbRowBlock &block, const QList<DbColumn> &fields, bool rowIds,
                         const ValueOptions &options)
{
    const int n = block.rowCount();
    const int columns = int(fields.size());
    // The row id, when asked for, is stored as one extra cell after the fields.
    const int stride = columns + (rowIds ? 1 : 0);
    struct Value
    {
        const char *data; // null for NULL
        int length;
    };
    QVarLengthArray<Value, 32> values(stride);
    for (int r = 0; r < n; ++r) {
        // The row's values first, to make room for all of them at once.
        qsizetype room = 0;
        for (int col = 0; col < stride; ++col) {
            Value &v = values[col];
            const bool field = col < columns;
            if (field && block.isNull(r, col)) {
                v = {nullptr, 0};
            } else {
                v.data = block.data(r, col, &v.length);
                // A field reserves its converted text's upper bound, since conversion may lengthen
                // it; the row id is copied raw, so its raw length is enough.
                room += field ? valueTextUtf8Room(v.length) : v.length;
            }
        }
        // A row bigger than a whole chunk could fit in none, so it is converted cell by cell into
        // an owned row.
        if (room > chunkText) {
            Row row;
            row.cells.resize(columns);
            for (int col = 0; col < columns; ++col) {
                const Value &v = values[col];
                Cell &cell = row.cells[col];
                cell.null = !v.data;
                if (v.data) {
                    // Sized to the upper bound for the conversion, then cut to the length
                    // valueTextUtf8 reports.
                    cell.text.resize(valueTextUtf8Room(v.length));
                    cell.text.resize(
                        valueTextUtf8(fields[col], v.data, v.length, options, cell.text.data()));
                }
            }
            if (rowIds)
                row.rowId = QString::fromUtf8(values[columns].data, values[columns].length);
            m_refs.push_back({ownedChunk, own(std::move(row))});
            continue;
        }
        Chunk &c = roomFor(stride, rowIds, room);
        // Taken after roomFor, whose resize can move the buffer; the row writes only within the
        // room reserved, so it does not move again here.
        char *text = c.text.data();
        for (int col = 0; col < stride; ++col) {
            const Value &v = values[col];
            if (!v.data) {
                // A NULL cell adds no text: its end repeats the previous one with nullBit set, so
                // text() reads it as empty.
                c.ends.push_back(quint32(c.used) | nullBit);
                continue;
            }
            if (col >= columns) {
                std::memcpy(text + c.used, v.data, v.length);
                c.used += v.length;
            } else {
                c.used += valueTextUtf8(fields[col], v.data, v.length, options, text + c.used);
            }
            c.ends.push_back(quint32(c.used));
        }
        // c.rows is the row's index within its chunk; its cells start at ends[rows * stride].
        m_refs.push_back({quint32(m_chunks.size() - 1), quint32(c.rows++)});
    }
}

bool DataSetRows::isNull(int row, int column) const
{
    const Ref ref = m_refs[row];
    if (ref.chunk == ownedChunk)
        return m_owned[ref.index].cells[column].null;
    const Chunk &c = m_chunks[ref.chunk];
    return c.ends[size_t(ref.index) * c.stride + column] & nullBit;
}

QByteArrayView DataSetRows::text(int row, int column) const
{
    const Ref ref = m_refs[row];
    if (ref.chunk == ownedChunk)
        return m_owned[ref.index].cells[column].text;
    const Chunk &c = m_chunks[ref.chunk];
    const size_t k = size_t(ref.index) * c.stride + column;
    // A cell starts where the previous end in the chunk stops, across rows too; with ends [5,
    // 5|nullBit, 9], cell 2 is text bytes 5 to 9.
    const quint32 start = k == 0 ? 0 : c.ends[k - 1] & ~nullBit;
    const quint32 end = c.ends[k] & ~nullBit;
    return QByteArrayView(c.text.constData() + start, end - start);
}

QString DataSetRows::rowId(int row) const
{
    const Ref ref = m_refs[row];
    if (ref.chunk == ownedChunk)
        return m_owned[ref.index].rowId;
    const Chunk &c = m_chunks[ref.chunk];
    // With rowIds the id is the row's last cell.
    return c.rowIds ? QString::fromUtf8(text(row, c.stride - 1)) : QString();
}

DataSetRows::Row DataSetRows::row(int at) const
{
    const Ref ref = m_refs[at];
    if (ref.chunk == ownedChunk)
        return m_owned[ref.index];
    const Chunk &c = m_chunks[ref.chunk];
    Row out;
    // The row id cell is not one of the returned cells.
    out.cells.resize(c.stride - (c.rowIds ? 1 : 0));
    for (int col = 0; col < out.cells.size(); ++col) {
        Cell &cell = out.cells[col];
        cell.null = isNull(at, col);
        if (!cell.null)
            cell.text = text(at, col).toByteArray();
    }
    out.rowId = rowId(at);
    return out;
}

quint32 DataSetRows::own(Row row)
{
    // A slot freed by remove is reused first, so m_owned grows only when none is free.
    if (!m_freeOwned.empty()) {
        const quint32 slot = m_freeOwned.back();
        m_freeOwned.pop_back();
        m_owned[slot] = std::move(row);
        return slot;
    }
    m_owned.push_back(std::move(row));
    return quint32(m_owned.size() - 1);
}

DataSetRows::Row &DataSetRows::ownedRow(int at)
{
    Ref &ref = m_refs[at];
    if (ref.chunk != ownedChunk)
        ref = {ownedChunk, own(row(at))};
    return m_owned[ref.index];
}

void DataSetRows::insert(int at, Row row)
{
    const quint32 slot = own(std::move(row));
    // Only refs shift; packed rows keep their chunk and index, so no chunk changes.
    m_refs.insert(m_refs.begin() + at, {ownedChunk, slot});
}

void DataSetRows::remove(int at)
{
    const Ref ref = m_refs[at];
    if (ref.chunk == ownedChunk) {
        // Emptying the slot releases the row's cells now rather than when the slot is reused.
        m_owned[ref.index] = Row();
        m_freeOwned.push_back(ref.index);
    }
    m_refs.erase(m_refs.begin() + at);
}
