/*
 * Helpers for tests that check a written workbook: they read a named stream out of a compound file
 * with their own small reader, split the stream into records, build bytes from hex text, and run
 * the folder's Python check scripts against an expectation file. readStream walks the header's FAT
 * sector list, then the DIFAT chain, then the directory chain. It takes a large stream from the
 * FAT chain and a small one from the mini stream through the mini FAT. parseRecords and recordsOf
 * then work on the bytes it returns.
 */
#include "xlstestutil.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

namespace xlstest {

// Little-endian read with no bounds check: callers keep offset + 2 within body.
quint16 word(const QByteArray &body, int offset)
{
    return qFromLittleEndian<quint16>(body.constData() + offset);
}

// As word, but four bytes; callers keep offset + 4 within body.
quint32 dword(const QByteArray &body, int offset)
{
    return qFromLittleEndian<quint32>(body.constData() + offset);
}

namespace {
// Chain marker for the last sector.
constexpr quint32 endOfChain = 0xFFFFFFFE;

// Joins the sectors of one chain, taking each next id from table. The walk also stops at any id
// past the table's end, so other marker values end it as well. For example, with 512-byte sectors,
// sector 3 is the 512 bytes at offset 1536 of sectors.
QByteArray followChain(const QByteArray &sectors, const std::vector<quint32> &table, quint32 start,
                       int sectorSize)
{
    QByteArray data;
    for (quint32 s = start; s != endOfChain && s < table.size(); s = table[s])
        data += sectors.mid(static_cast<qsizetype>(s) * sectorSize, sectorSize);
    return data;
}

// Reads bytes as little-endian 32-bit ids; a trailing group shorter than four bytes is dropped.
std::vector<quint32> toIds(const QByteArray &bytes)
{
    std::vector<quint32> ids(static_cast<std::size_t>(bytes.size() / 4));
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = dword(bytes, static_cast<int>(4 * i));
    return ids;
}
} // namespace

QByteArray readStream(const QString &path, const QString &streamName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = file.readAll();
    // A file without the signature is returned whole, so the same tests also read a bare record
    // stream.
    if (!all.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return all;
    const int sectorSize = 1 << word(all, 30);
    // Sector numbers count from the end of the header, which takes one sector, so sector s sits at
    // file offset (s + 1) * sectorSize.
    const QByteArray sectors = all.mid(sectorSize);
    const quint32 fatCount = dword(all, 44);
    std::vector<quint32> fatSectors;
    // The header holds up to 109 FAT sector ids; the DIFAT chain below holds the rest.
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(dword(all, 76 + 4 * i));
    for (quint32 d = dword(all, 68); d != endOfChain && fatSectors.size() < fatCount;) {
        const QByteArray difat = sectors.mid(static_cast<qsizetype>(d) * sectorSize, sectorSize);
        const std::vector<quint32> ids = toIds(difat);
        // The last id of each DIFAT sector links to the next DIFAT sector, so it is not a FAT
        // sector. With 512-byte sectors, that gives 127 FAT ids per DIFAT sector.
        for (std::size_t i = 0; i + 1 < ids.size() && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(ids[i]);
        d = ids.back();
    }
    QByteArray fatBytes;
    for (quint32 s : fatSectors)
        fatBytes += sectors.mid(static_cast<qsizetype>(s) * sectorSize, sectorSize);
    const std::vector<quint32> fat = toIds(fatBytes);
    const QByteArray dir = followChain(sectors, fat, dword(all, 48), sectorSize);
    const quint32 cutoff = dword(all, 56);
    // The first directory entry is the root, whose start sector begins the mini stream.
    const QByteArray root = dir.left(128);
    for (int e = 0; e + 128 <= dir.size(); e += 128) {
        const QByteArray entry = dir.mid(e, 128);
        const int nameBytes = word(entry, 64);
        // The stored name length counts bytes including the terminating null. For example, an
        // 8-character name stores 18, giving 18 / 2 - 1 = 8 units.
        const QString name = QString::fromUtf16(
            reinterpret_cast<const char16_t *>(entry.constData()), std::max(0, nameBytes / 2 - 1));
        // Type 2 marks a stream entry; the root and storages are skipped.
        if (entry[66] != 2 || name != streamName)
            continue;
        const quint32 start = dword(entry, 116);
        const quint32 size = dword(entry, 120);
        // Streams at or above the cutoff use regular sectors; smaller ones are read from 64-byte
        // mini sectors.
        if (size >= cutoff)
            return followChain(sectors, fat, start, sectorSize).left(size);
        const QByteArray miniStream = followChain(sectors, fat, dword(root, 116), sectorSize);
        const std::vector<quint32> miniFat =
            toIds(followChain(sectors, fat, dword(all, 60), sectorSize));
        return followChain(miniStream, miniFat, start, 64).left(size);
    }
    return {};
}

std::vector<Record> parseRecords(const QByteArray &stream)
{
    std::vector<Record> records;
    qint64 pos = 0;
    // Each record is a 2-byte type and a 2-byte length, then the body. If the last body is cut
    // short, mid returns only what remains, and fewer than 4 bytes left ends the walk.
    while (pos + 4 <= stream.size()) {
        const quint16 type = word(stream, static_cast<int>(pos));
        const quint16 size = word(stream, static_cast<int>(pos + 2));
        records.push_back({type, stream.mid(pos + 4, size), pos});
        pos += 4 + size;
    }
    return records;
}

std::vector<Record> recordsOf(const std::vector<Record> &records, quint16 type)
{
    std::vector<Record> found;
    for (const Record &r : records) {
        if (r.type == type)
            found.push_back(r);
    }
    return found;
}

QByteArray hex(const char *text)
{
    // Spaces are removed before decoding, so "00 0A ff" becomes three bytes.
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

int runPython(const QString &script, const QStringList &arguments, QString *output)
{
    QProcess process;
    // Merging stderr into stdout lets *output carry the script's error text too.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(XLS_TEST_SCRIPTS "/") + script} + arguments);
    // Waits up to five minutes. A timeout, or a crash found by the exit status, returns -1.
    if (!process.waitForFinished(300000)) {
        *output = QStringLiteral("python did not finish: ") + process.errorString();
        return -1;
    }
    *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString writeExpectation(const QTemporaryDir &dir, const QString &stream, const QJsonArray &sheets)
{
    const QString path = dir.filePath(QStringLiteral("expected.json"));
    QFile file(path);
    // The path is returned even if the file could not be written.
    if (file.open(QIODevice::WriteOnly)) {
        const QJsonObject expected{{"stream", stream}, {"sheets", sheets}};
        file.write(QJsonDocument(expected).toJson(QJsonDocument::Compact));
    }
    return path;
}

} // namespace xlstest
