#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The current user's registry: keys addressed by paths such as "Software\QUILLON\DB" (a leading
// backslash makes no difference; case does not matter), each holding string values. It lives in
// one JSON file under the user's config folder; tests point it elsewhere with setFilePath or
// the TORVANE_REGISTRY environment variable.
class TRegistry
{
public:
    TRegistry();

    static QString filePath();
    static void setFilePath(const QString &path);
    // Changes whenever setFilePath points elsewhere, so that what was read from the file before
    // is known to be stale.
    static int fileGeneration();

    // Opens an existing key; false (and nothing created) when it does not exist.
    bool openKeyReadOnly(const QString &key);
    // Opens a key, creating it when missing; false when the file cannot be written.
    bool openKey(const QString &key);
    void closeKey();
    bool keyExists(const QString &key) const;

    bool valueExists(const QString &name) const;
    // Missing values read as empty text.
    QString readString(const QString &name) const;
    void writeString(const QString &name, const QString &value);
    bool readBool(const QString &name, bool defaultValue) const;
    void writeBool(const QString &name, bool value);
    QStringList valueNames() const;
    void deleteValue(const QString &name);

private:
    static QString normalized(const QString &key);
    void load();
    bool save();
    QString storedKey(const QString &key) const;

    QJsonObject m_root;
    QString m_key; // the open key, as stored
    bool m_writable = false;
};
