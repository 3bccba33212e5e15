// The compound file container, read back by olefile and by the tests' own reader.
#include "compoundfile.h"
#include "xlstestutil.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <gtest/gtest.h>

using namespace xlstest;

namespace {
QByteArray pattern(qsizetype size)
{
    QByteArray data(size, Qt::Uninitialized);
    quint32 x = 12345;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        data[i] = static_cast<char>(x >> 16);
    }
    return data;
}
} // namespace

TEST(CompoundFile, StreamsOfEverySizeReadBack)
{
    // Mini stream below 4096 bytes, regular sectors from 4096 on, DIFAT sectors once the FAT
    // needs more than the header's 109 entries (about 7 MB).
    const qsizetype sizes[] = {0, 1, 64, 65, 4095, 4096, 4097, 70000, 7'500'000};
    QTemporaryDir dir;
    for (qsizetype size : sizes) {
        const QByteArray data = pattern(size);
        const QString path = dir.filePath(QStringLiteral("cf%1.bin").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(CompoundFileWriter::write(file, QStringLiteral("Workbook"), data));
        file.close();
        EXPECT_EQ(file.size() % 512, 0);
        EXPECT_EQ(readStream(path, QStringLiteral("Workbook")), data) << size;
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
        QString output;
        EXPECT_EQ(runPython("check_cfb.py", {path, "Workbook", digest}, &output), 0)
            << size << ": " << output.toStdString();
    }
}

TEST(CompoundFile, FailingDeviceIsReported)
{
    QBuffer closed;
    EXPECT_FALSE(CompoundFileWriter::write(closed, QStringLiteral("Book"), QByteArray(100, 'x')));
}
