#pragma once

#include <QString>
#include <QStringList>

// The window-state storage: chosen properties of a window (splitter positions, colours, key
// bindings, polling interval) kept in the registry under "Software\" + the executable's file
// name without extension, one subkey per section ("SQL", "DBMS", "EDIT"). Values are strings; a
// list is stored as its count and one value per item.
class TFormStorage
{
public:
    explicit TFormStorage(const QString &section);

    static QString rootKey();
    QString key() const { return m_key; }

    bool exists() const;
    QString readString(const QString &name, const QString &defaultValue = QString()) const;
    int readInt(const QString &name, int defaultValue) const;
    QStringList readStringList(const QString &name, const QStringList &defaultValue = {}) const;

    // Writing creates the section when missing; a registry that cannot be written is skipped.
    void writeString(const QString &name, const QString &value);
    void writeInt(const QString &name, int value);
    void writeStringList(const QString &name, const QStringList &values);

private:
    QString m_key;
};
