/*
 * Lays out a version-3 compound file for a single stream and writes it sector by sector. After the
 * header come the FAT, the DIFAT, one directory sector, the mini FAT and the data. The FAT must
 * describe its own sectors, so its size is iterated to a fixed point before any sector number is
 * fixed. A small stream becomes the root's mini stream, chained in 64-byte mini sectors through
 * the mini FAT; a larger one is an ordinary sector chain. SectorWriter reports false at the first
 * short write.
 */
#include "compoundfile.h"

#include "biffbytes.h"

#include <QIODevice>
#include <vector>

namespace {
constexpr quint32 freeSect = 0xFFFFFFFF;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 fatSect = 0xFFFFFFFD;
constexpr quint32 difSect = 0xFFFFFFFC;
constexpr quint32 noStream = 0xFFFFFFFF;

constexpr qint64 sectorSize = 512;
constexpr qint64 miniSectorSize = 64;
constexpr qint64 miniStreamCutoff = 4096;
constexpr int idsPerSector = sectorSize / 4;
constexpr int headerDifatEntries = 109;

// Rounds up: sectorsFor(513, 512) is 2 and sectorsFor(0, 512) is 0.
qint64 sectorsFor(qint64 bytes, qint64 unit)
{
    return (bytes + unit - 1) / unit;
}

class SectorWriter
{
public:
    explicit SectorWriter(QIODevice &device) : m_device(device) {}

    bool write(const void *data, qint64 size)
    {
        return m_device.write(static_cast<const char *>(data), size) == size;
    }

    // Writes the parts and pads them with zeros to whole sectors.
    bool writePadded(const QList<QByteArrayView> &parts, qint64 size)
    {
        static const char zeros[sectorSize] = {};
        for (QByteArrayView part : parts) {
            if (!write(part.data(), part.size()))
                return false;
        }
        // The tail is always under one sector, so one sector of zeros is enough: 1000 bytes leave
        // 488 bytes of padding, and a multiple of 512 needs none.
        const qint64 tail = size % sectorSize;
        return tail == 0 || write(zeros, sectorSize - tail);
    }

    bool writeIds(const std::vector<quint32> &ids)
    {
        std::vector<quint8> bytes(ids.size() * 4);
        for (std::size_t i = 0; i < ids.size(); ++i)
            putLong(bytes.data(), static_cast<int>(4 * i), ids[i]);
        return write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    QIODevice &m_device;
};

void putDirectoryEntry(quint8 *entry, const QString &name, quint8 type, quint32 child,
                       quint32 start, quint32 size)
{
    // The name is cut to 31 UTF-16 units, so with the zero terminator it fits the 64-byte field.
    // The length field counts bytes including that terminator: "Workbook" gives 18.
    std::memset(entry, 0, 128);
    const QString n = name.left(31);
    for (int i = 0; i < n.size(); ++i)
        putWord(entry, 2 * i, n[i].unicode());
    putWord(entry, 64, static_cast<quint16>(2 * (n.size() + 1)));
    entry[66] = type;
    entry[67] = 1; // black
    putLong(entry, 68, noStream);
    putLong(entry, 72, noStream);
    putLong(entry, 76, child);
    putLong(entry, 116, start);
    putLong(entry, 120, size);
}

// Each id points to the next sector, and the last ends the chain: first 5 with count 3 gives 6, 7,
// endOfChain. A count of zero appends nothing.
void appendChain(std::vector<quint32> &table, quint32 first, qint64 count)
{
    for (qint64 i = 0; i < count; ++i)
        table.push_back(i + 1 < count ? first + static_cast<quint32>(i) + 1 : endOfChain);
}
} // namespace

bool CompoundFileWriter::write(QIODevice &device, const QString &streamName, QByteArrayView stream)
{
    return write(device, streamName, QList<QByteArrayView>{stream});
}

bool CompoundFileWriter::write(QIODevice &device, const QString &streamName,
                               const QList<QByteArrayView> &parts)
{
    qint64 size = 0;
    for (QByteArrayView part : parts)
        size += part.size();
    // E.g. 1000 bytes take 16 mini sectors (1024 bytes), one mini FAT sector and two data sectors
    // for the mini stream. An empty stream gets no mini or data sectors.
    const bool mini = size < miniStreamCutoff;
    const qint64 miniSectors = mini ? sectorsFor(size, miniSectorSize) : 0;
    const qint64 miniFatSectors = sectorsFor(miniSectors * 4, sectorSize);
    const qint64 miniStreamSize = miniSectors * miniSectorSize;
    const qint64 dataSectors = sectorsFor(mini ? miniStreamSize : size, sectorSize);
    const qint64 dirSectors = 1;

    // The FAT covers every sector, its own and the DIFAT's included.
    qint64 fatSectors = 1;
    qint64 difatSectors = 0;
    // Growing the FAT or DIFAT adds sectors that need FAT entries themselves. E.g. 127 other
    // sectors plus one FAT sector make 128, which one FAT sector covers; 128 others need two FAT
    // sectors.
    for (;;) {
        const qint64 total = fatSectors + difatSectors + dirSectors + miniFatSectors + dataSectors;
        const qint64 needFat = sectorsFor(total, idsPerSector);
        const qint64 needDifat = needFat > headerDifatEntries
                                     ? sectorsFor(needFat - headerDifatEntries, idsPerSector - 1)
                                     : 0;
        if (needFat == fatSectors && needDifat == difatSectors)
            break;
        fatSectors = needFat;
        difatSectors = needDifat;
    }
    // Sector numbers start after the header, so the FAT takes sectors 0 to fatSectors - 1.
    const auto difatStart = static_cast<quint32>(fatSectors);
    const auto dirStart = static_cast<quint32>(difatStart + difatSectors);
    const auto miniFatStart = static_cast<quint32>(dirStart + dirSectors);
    const auto dataStart = static_cast<quint32>(miniFatStart + miniFatSectors);

    std::vector<quint32> fat;
    fat.reserve(static_cast<std::size_t>(fatSectors * idsPerSector));
    // The FAT entries follow file order, and whatever is left of the last FAT sector is marked
    // free.
    fat.insert(fat.end(), static_cast<std::size_t>(fatSectors), fatSect);
    fat.insert(fat.end(), static_cast<std::size_t>(difatSectors), difSect);
    appendChain(fat, dirStart, dirSectors);
    appendChain(fat, miniFatStart, miniFatSectors);
    appendChain(fat, dataStart, dataSectors);
    fat.resize(static_cast<std::size_t>(fatSectors * idsPerSector), freeSect);

    std::vector<quint8> header(sectorSize, 0);
    quint8 *h = header.data();
    static const quint8 signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, signature, 8);
    putWord(h, 24, 0x003E); // minor version
    putWord(h, 26, 0x0003); // major version: 512-byte sectors
    putWord(h, 28, 0xFFFE); // little-endian
    putWord(h, 30, 9);      // sector shift
    putWord(h, 32, 6);      // mini sector shift
    putLong(h, 44, static_cast<quint32>(fatSectors));
    putLong(h, 48, dirStart);
    putLong(h, 56, static_cast<quint32>(miniStreamCutoff));
    putLong(h, 60, miniFatSectors ? miniFatStart : endOfChain);
    putLong(h, 64, static_cast<quint32>(miniFatSectors));
    putLong(h, 68, difatSectors ? difatStart : endOfChain);
    putLong(h, 72, static_cast<quint32>(difatSectors));
    // Because the FAT starts at sector 0, header entry i is simply i.
    for (int i = 0; i < headerDifatEntries; ++i)
        putLong(h, 76 + 4 * i, i < fatSectors ? static_cast<quint32>(i) : freeSect);

    // FAT sectors beyond the header's 109 are listed in DIFAT sectors of 127 entries and a link.
    std::vector<quint32> difat;
    for (qint64 d = 0; d < difatSectors; ++d) {
        for (qint64 i = 0; i < idsPerSector - 1; ++i) {
            const qint64 fatIndex = headerDifatEntries + d * (idsPerSector - 1) + i;
            difat.push_back(fatIndex < fatSectors ? static_cast<quint32>(fatIndex) : freeSect);
        }
        difat.push_back(d + 1 < difatSectors ? difatStart + static_cast<quint32>(d) + 1
                                             : endOfChain);
    }

    std::vector<quint8> directory(sectorSize, 0);
    // Only a mini stream gives the root a start and a size. The stream entry starts at mini sector
    // 0 when it is small, and at its first regular sector otherwise; an empty stream gets
    // endOfChain.
    const quint32 dataFirst = dataSectors ? dataStart : endOfChain;
    putDirectoryEntry(directory.data(), QStringLiteral("Root Entry"), 5, 1,
                      mini ? dataFirst : endOfChain,
                      static_cast<quint32>(mini ? miniStreamSize : 0));
    putDirectoryEntry(directory.data() + 128, streamName, 2, noStream,
                      mini ? (miniSectors ? 0 : endOfChain) : dataFirst,
                      static_cast<quint32>(size));
    // The unused entries 2 and 3 get no-stream links, since an id of zero would refer to the root
    // entry.
    for (int e = 2; e < 4; ++e) {
        quint8 *entry = directory.data() + 128 * e;
        putLong(entry, 68, noStream);
        putLong(entry, 72, noStream);
        putLong(entry, 76, noStream);
    }

    std::vector<quint32> miniFat;
    appendChain(miniFat, 0, miniSectors);
    miniFat.resize(static_cast<std::size_t>(miniFatSectors * idsPerSector), freeSect);

    SectorWriter out(device);
    // The write order must match the sector numbering above, and && stops at the first failure.
    return out.write(header.data(), sectorSize) && out.writeIds(fat) && out.writeIds(difat) &&
           out.write(directory.data(), sectorSize) && out.writeIds(miniFat) &&
           out.writePadded(parts, size);
}
