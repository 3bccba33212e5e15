#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

class QIODevice;

// Writes a Compound File (version 3, 512-byte sectors) whose root storage holds one stream.
// A stream under 4096 bytes goes to the mini stream, as the format requires.
class CompoundFileWriter
{
public:
    // streamName: at most 31 characters. Returns false when the device fails; its errorString()
    // tells why.
    static bool write(QIODevice &device, const QString &streamName, QByteArrayView stream);
    // The stream given as consecutive parts, so that a caller need not join them.
    static bool write(QIODevice &device, const QString &streamName,
                      const QList<QByteArrayView> &parts);
};
