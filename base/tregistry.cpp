/*
 * Emulates a registry in one JSON file whose top-level object maps each normalized key path to an
 * object of string values. Each instance loads the whole file when constructed and again on every
 * open, and each write or delete saves the whole file through writeFileSafely, so an instance sees
 * another instance's writes only after it reopens a key. Key and value names match without regard
 * to case and keep the spelling stored first.
 */
#include "tregistry.h"

#include "safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

TRegistry::TRegistry()
{
    load();
}

QString TRegistry::filePath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    if (QByteArray env = qgetenv("TORVANE_REGISTRY"); !env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/torvane/registry.json");
}

namespace {
int &registryFileGeneration()
{
    static int generation = 0;
    return generation;
}
} // namespace

void TRegistry::setFilePath(const QString &path)
{
    overridePath() = path;
    // Bumping the generation tells caches such as the grid's NULL text that their values came from
    // another file.
    ++registryFileGeneration();
}

int TRegistry::fileGeneration()
{
    return registryFileGeneration();
}

// For example "/Software/QUILLON/DB/" becomes "Software\QUILLON\DB"; doubled separators inside the
// path are kept.
QString TRegistry::normalized(const QString &key)
{
    QString k = key;
    k.replace(u'/', u'\\');
    while (k.startsWith(u'\\'))
        k.remove(0, 1);
    while (k.endsWith(u'\\'))
        k.chop(1);
    return k;
}

void TRegistry::load()
{
    QFile f(filePath());
    // A missing file leaves m_root as it was, which is empty for a new instance; text that is not
    // valid JSON gives an empty object.
    if (!f.open(QIODevice::ReadOnly))
        return;
    m_root = QJsonDocument::fromJson(f.readAll()).object();
}

bool TRegistry::save()
{
    const QString path = filePath();
    // The folder is made first, so the first save on a fresh account can create the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        writeFileSafely(path, QJsonDocument(m_root).toJson());
    } catch (const EFileError &) {
        return false;
    }
    return true;
}

QString TRegistry::storedKey(const QString &key) const
{
    const QString k = normalized(key);
    // The search is linear and ignores case; empty text means no key matched.
    for (auto it = m_root.begin(); it != m_root.end(); ++it) {
        if (it.key().compare(k, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return QString();
}

bool TRegistry::keyExists(const QString &key) const
{
    return !storedKey(key).isEmpty();
}

bool TRegistry::openKeyReadOnly(const QString &key)
{
    load();
    m_key = storedKey(key);
    m_writable = false;
    // When the key is missing, m_key stays empty, so value reads return nothing and writes do
    // nothing.
    return !m_key.isEmpty();
}

bool TRegistry::openKey(const QString &key)
{
    load();
    m_key = storedKey(key);
    if (m_key.isEmpty()) {
        m_key = normalized(key);
        // A missing key is inserted as an empty object and saved at once; when the save fails, the
        // key is left unopened and false is returned.
        m_root.insert(m_key, QJsonObject());
        if (!save()) {
            m_key.clear();
            return false;
        }
    }
    m_writable = true;
    return true;
}

void TRegistry::closeKey()
{
    m_key.clear();
    m_writable = false;
}

bool TRegistry::valueExists(const QString &name) const
{
    if (m_key.isEmpty())
        return false;
    const QJsonObject values = m_root.value(m_key).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString TRegistry::readString(const QString &name) const
{
    if (m_key.isEmpty())
        return QString();
    const QJsonObject values = m_root.value(m_key).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return QString();
}

void TRegistry::writeString(const QString &name, const QString &value)
{
    if (m_key.isEmpty() || !m_writable)
        return;
    QJsonObject values = m_root.value(m_key).toObject();
    QString stored = name;
    for (auto it = values.begin(); it != values.end(); ++it) {
        // The existing spelling is kept, so writing "nulltext" over "NullText" updates "NullText"
        // instead of adding a second value.
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            stored = it.key();
    }
    values.insert(stored, value);
    m_root.insert(m_key, values);
    save();
}

bool TRegistry::readBool(const QString &name, bool defaultValue) const
{
    // Any integer text counts (0 off, other on); anything else gives the default.
    bool ok = false;
    // For example " 1 " gives true, "0" gives false, and "yes" gives the default.
    const int v = readString(name).trimmed().toInt(&ok);
    return ok ? v != 0 : defaultValue;
}

void TRegistry::writeBool(const QString &name, bool value)
{
    writeString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TRegistry::valueNames() const
{
    return m_key.isEmpty() ? QStringList() : m_root.value(m_key).toObject().keys();
}

void TRegistry::deleteValue(const QString &name)
{
    if (m_key.isEmpty() || !m_writable)
        return;
    QJsonObject values = m_root.value(m_key).toObject();
    // keys() returns a separate list, so removing inside the loop does not disturb it, and every
    // case variant of the name is removed.
    for (const QString &k : values.keys()) {
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            values.remove(k);
    }
    m_root.insert(m_key, values);
    save();
}
