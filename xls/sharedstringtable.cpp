/*
 * Builds the BIFF8 shared string table. add encodes each text as an SST entry in one byte pool and
 * removes duplicates through an open-addressing hash table. records serializes the pool into an
 * SST record followed by CONTINUE records. Each entry runs from its offset to the next entry's
 * offset, so entries must stay contiguous and in order. A slot packs the hash into its high 32
 * bits and index + 1 into its low 32, with 0 meaning empty.
 */
#include "sharedstringtable.h"

#include "biffbytes.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr quint16 rtSST = 0x00FC;
constexpr quint16 rtContinue = 0x003C;

// Mixes the length into the seed, then each 8-byte word, then the zero-padded tail. Words are read
// in native byte order, which is enough because hashes are only compared with each other in
// memory.
quint32 hashBytes(const char *p, qsizetype n)
{
    quint64 h = 0x9E3779B97F4A7C15ull ^ static_cast<quint64>(n);
    for (; n >= 8; p += 8, n -= 8) {
        quint64 k;
        std::memcpy(&k, p, 8);
        h = (h ^ k) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    quint64 k = 0;
    // Copies the fewer than 8 remaining bytes into a zeroed word; when n is 0, k stays 0.
    std::memcpy(&k, p, static_cast<std::size_t>(n));
    h = (h ^ k) * 0xC4CEB9FE1A85EC53ull;
    return static_cast<quint32>(h ^ (h >> 29));
}

// Appends the SST entry of text to pool: 8-bit characters when all fit, else UTF-16.
void appendEntry(TByteStream &pool, QStringView text)
{
    const qsizetype n = text.size();
    const auto *chars = reinterpret_cast<const char16_t *>(text.data());
    // ORs all the code units together: a result above 0xFF means some character needs 16 bits.
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
        any |= chars[i];
    const bool wide = any > 0xFF;
    // Each entry has a 3-byte header, the character count and a flag byte that is 1 for UTF-16.
    // For example, "abc" takes 6 bytes and "a€" takes 3 + 4 = 7.
    auto *p = reinterpret_cast<quint8 *>(pool.extend(3 + (wide ? 2 * n : n)));
    putWord(p, 0, static_cast<quint16>(n));
    p[2] = wide ? 1 : 0;
    if (wide) {
        for (qsizetype i = 0; i < n; ++i)
            putWord(p, static_cast<int>(3 + 2 * i), chars[i]);
    } else {
        for (qsizetype i = 0; i < n; ++i)
            p[3 + i] = static_cast<quint8>(chars[i]);
    }
}
} // namespace

quint32 TSharedStringTable::add(QStringView text)
{
    // Counts every call, duplicate or not, as the total of cells; the return value is the entry
    // index.
    ++m_cellCount;
    // Equal texts have equal entries, so the text's own bytes can be hashed; the slot is
    // fetched while the entry is being encoded.
    const quint32 hash = hashBytes(reinterpret_cast<const char *>(text.data()), 2 * text.size());
    if (!m_slots.empty())
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    // Encodes the text at the end of the pool first and searches afterwards. A duplicate is cut
    // off again, so the pool holds each distinct entry once.
    const qsizetype start = m_pool.size();
    appendEntry(m_pool, text);
    const qsizetype size = m_pool.size() - start;
    const quint32 found = find(m_pool.constData() + start, size, hash);
    if (found != 0) {
        m_pool.truncate(start);
        // Slots store index + 1, so find's 0 means not found.
        return found - 1;
    }
    // Keeps the table at most half full. Slots start empty, so grow also runs before the first
    // insert.
    if (2 * (m_offsets.size() + 1) > m_slots.size())
        grow();
    m_offsets.push_back(static_cast<quint32>(start));
    const std::size_t mask = m_slots.size() - 1;
    std::size_t slot = hash & mask;
    while (m_slots[slot] != 0)
        slot = (slot + 1) & mask;
    // After push_back, count() is the new entry's index + 1.
    m_slots[slot] = quint64(hash) << 32 | count();
    return count() - 1;
}

qsizetype TSharedStringTable::entrySize(quint32 index) const
{
    // The last entry ends where the pool ends, or where a text being looked up begins.
    const qsizetype end = index + 1 < count() ? m_offsets[index + 1] : m_pool.size();
    return end - m_offsets[index];
}

quint32 TSharedStringTable::find(const char *entry, qsizetype size, quint32 hash) const
{
    if (m_slots.empty())
        return 0;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask; m_slots[slot] != 0; slot = (slot + 1) & mask) {
        if (m_slots[slot] >> 32 != hash)
            continue;
        const auto index = static_cast<quint32>(m_slots[slot]) - 1;
        const qsizetype offset = m_offsets[index];
        // For the newest stored entry, the end is where the pending text begins, since that text
        // has already been appended to the pool.
        const qsizetype candidate = index + 1 < count() ? m_offsets[index + 1] - offset
                                                        : entry - m_pool.constData() - offset;
        if (candidate == size && std::memcmp(m_pool.constData() + offset, entry, size) == 0)
            return index + 1;
    }
    return 0;
}

void TSharedStringTable::grow()
{
    std::vector<quint64> old = std::move(m_slots);
    // The table starts at 16384 slots and doubles, staying a power of two so that hash & mask
    // picks a slot. Entries are reinserted by their stored hash.
    m_slots.assign(std::max<std::size_t>(1 << 14, 2 * old.size()), 0);
    const std::size_t mask = m_slots.size() - 1;
    for (quint64 entry : old) {
        if (entry == 0)
            continue;
        std::size_t slot = (entry >> 32) & mask;
        while (m_slots[slot] != 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = entry;
    }
}

void TSharedStringTable::clear()
{
    m_pool.clear();
    m_offsets = {};
    m_slots = {};
    m_cellCount = 0;
}

QByteArray TSharedStringTable::records(int maxBody) const
{
    // Written through a cursor into room made ahead: a table holds hundreds of thousands of
    // short entries, and appending them one by one to the array costs more than copying them.
    QByteArray out;
    // Reserves the pool plus 8 bytes for each expected record break and 64 spare; room enlarges
    // the array if this falls short.
    out.resize(m_pool.size() + m_pool.size() / maxBody * 8 + 64);
    qsizetype used = 0;
    auto room = [&](qsizetype n) {
        if (used + n > out.size())
            out.resize(std::max(out.size() * 2, used + n));
        // The returned pointer is only used before the next call, since a resize can move the
        // data.
        return out.data() + used;
    };
    qsizetype bodyStart = 0;
    int bodySize = 0;
    // Writes the header with size 0; closeBody patches in the real size once the body is complete.
    auto openBody = [&](quint16 type) {
        bodyStart = used;
        auto *h = reinterpret_cast<quint8 *>(room(4));
        putWord(h, 0, type);
        putWord(h, 2, 0);
        used += 4;
        bodySize = 0;
    };
    auto closeBody = [&] {
        putWord(reinterpret_cast<quint8 *>(out.data()), static_cast<int>(bodyStart + 2),
                static_cast<quint16>(bodySize));
    };
    auto append = [&](const char *p, int n) {
        std::memcpy(room(n), p, size_t(n));
        used += n;
        bodySize += n;
    };

    openBody(rtSST);
    // Total cells first, then the number of distinct entries.
    quint8 counts[8];
    putLong(counts, 0, static_cast<quint32>(m_cellCount));
    putLong(counts, 4, count());
    append(reinterpret_cast<const char *>(counts), 8);
    for (quint32 i = 0; i < count(); ++i) {
        const char *entry = m_pool.constData() + m_offsets[i];
        const int size = static_cast<int>(entrySize(i));
        // An entry that does not fit in the current body starts a CONTINUE record.
        if (bodySize + size > maxBody) {
            closeBody();
            openBody(rtContinue);
        }
        // Checked again after a possible new record, so only an entry larger than a whole body
        // reaches the split below.
        if (bodySize + size <= maxBody) {
            append(entry, size);
            continue;
        }
        // The 3-byte header goes first, then the characters in chunks that are whole multiples of
        // the character width. For example, with maxBody 100 a 200-byte UTF-16 text goes out as 96
        // bytes, then 98, then 6.
        const int unit = entry[2] ? 2 : 1;
        append(entry, 3);
        const char *chars = entry + 3;
        int left = size - 3;
        for (;;) {
            const int take = std::min(left, (maxBody - bodySize) / unit * unit);
            append(chars, take);
            chars += take;
            left -= take;
            if (left == 0)
                break;
            closeBody();
            openBody(rtContinue);
            // Each CONTINUE that carries the rest of a split string starts with the entry's flag
            // byte again.
            append(entry + 2, 1);
        }
    }
    closeBody();
    // Trims the room reserved ahead down to the bytes actually written.
    out.truncate(used);
    return out;
}
