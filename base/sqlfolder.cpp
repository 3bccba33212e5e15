/*
 * Picks the scripts folder: a non-empty TORVANE_SQL_FOLDER wins, then "SQL" beside the executable
 * when it can be made and written, else "SQL" under the per-user data location.
 */
#include "sqlfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString sqlFolder()
{
    if (QByteArray env = qgetenv("TORVANE_SQL_FOLDER"); !env.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(env));
        return QString::fromLocal8Bit(env);
    }
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/SQL");
    // The writability test keeps an installed program's read-only folder from being chosen.
    if (QDir().mkpath(beside) && QFileInfo(beside).isWritable())
        return beside;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                         QStringLiteral("/SQL");
    QDir().mkpath(data);
    return data;
}
