#pragma once

#include <QObject>
#include <QString>

// How the result grids show values: the text that stands for NULL, shown greyed so that it is
// never taken for a value. Kept in the registry beside the editor's options, and changed in the
// editor's options dialog; grids repaint when it changes.
class TGridOptions : public QObject
{
    Q_OBJECT
public:
    static TGridOptions &instance();

    static QString defaultNullText() { return QStringLiteral("(null)"); }
    QString nullText() const;
    // Stored at once; an empty text shows NULL as an empty cell, still greyed.
    void setNullText(const QString &text);
    // The registry key and value that hold it.
    static QString key();
    static QString valueName() { return QStringLiteral("NullText"); }

signals:
    void changed();

private:
    TGridOptions() = default;
    mutable QString m_nullText;
    mutable int m_readFrom = -1; // the registry file generation it was read from
};
