/*
 * Reads and writes named string values in one registry section per instance, opening a fresh
 * TRegistry for each call so that every read sees the file as it is now. Integers are stored as
 * decimal text, and lists as a ".Count" value plus one value per index.
 */
#include "tformstorage.h"

#include "tregistry.h"

#include <QCoreApplication>
#include <QFileInfo>

TFormStorage::TFormStorage(const QString &section) : m_key(rootKey() + u'\\' + section) {}

QString TFormStorage::rootKey()
{
    // For example "/opt/app/torvane.bin" gives "Software\torvane"; an empty base name falls back
    // to "torvane".
    QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (exe.isEmpty())
        exe = QStringLiteral("torvane");
    return QStringLiteral("Software\\") + exe;
}

bool TFormStorage::exists() const
{
    return TRegistry().keyExists(m_key);
}

QString TFormStorage::readString(const QString &name, const QString &defaultValue) const
{
    TRegistry reg;
    if (!reg.openKeyReadOnly(m_key) || !reg.valueExists(name))
        return defaultValue;
    return reg.readString(name);
}

int TFormStorage::readInt(const QString &name, int defaultValue) const
{
    bool ok = false;
    // A missing value reads as empty text, which toInt rejects, so missing and non-numeric values
    // both give the default.
    int v = readString(name).toInt(&ok);
    return ok ? v : defaultValue;
}

QStringList TFormStorage::readStringList(const QString &name, const QStringList &defaultValue) const
{
    TRegistry reg;
    if (!reg.openKeyReadOnly(m_key) || !reg.valueExists(name + QStringLiteral(".Count")))
        return defaultValue;
    // A count that is not a number reads as 0 and gives an empty list, not the default.
    const int n = reg.readString(name + QStringLiteral(".Count")).toInt();
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << reg.readString(name + u'.' + QString::number(i));
    return out;
}

void TFormStorage::writeString(const QString &name, const QString &value)
{
    TRegistry reg;
    if (reg.openKey(m_key))
        reg.writeString(name, value);
}

void TFormStorage::writeInt(const QString &name, int value)
{
    writeString(name, QString::number(value));
}

void TFormStorage::writeStringList(const QString &name, const QStringList &values)
{
    TRegistry reg;
    if (!reg.openKey(m_key))
        return;
    // Items past the new length are deleted first: an old count of 5 with 3 new values removes
    // ".3" and ".4", so a shorter list leaves no stale items behind.
    const int old = reg.readString(name + QStringLiteral(".Count")).toInt();
    for (int i = int(values.size()); i < old; ++i)
        reg.deleteValue(name + u'.' + QString::number(i));
    reg.writeString(name + QStringLiteral(".Count"), QString::number(values.size()));
    for (int i = 0; i < values.size(); ++i)
        reg.writeString(name + u'.' + QString::number(i), values[i]);
}
