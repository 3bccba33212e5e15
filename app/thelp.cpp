#include "thelp.h"

#include "safefile.h"
#include "tuserinterface.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace THelp {

namespace {
QString helpFolder()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                        QStringLiteral("/help");
    QDir().mkpath(dir);
    for (const QString &name : QDir(QStringLiteral(":/help")).entryList(QDir::Files)) {
        const QString target = dir + u'/' + name;
        QFile source(QStringLiteral(":/help/") + name);
        // Written anew each time, so that an older copy never shows; a copy that cannot be
        // written leaves the last one, and the page shown is at worst an older one.
        if (source.open(QIODevice::ReadOnly)) {
            try {
                writeFileSafely(target, source.readAll());
            } catch (const EFileError &) {
            }
        }
    }
    return dir;
}
} // namespace

QString pagePath(int context)
{
    const QString dir = helpFolder();
    const QString page = dir + QStringLiteral("/context-%1.html").arg(context);
    return QFile::exists(page) ? page : dir + QStringLiteral("/context-100.html");
}

bool show(int context, QWidget *parent)
{
    const QString page = pagePath(context);
    if (TUserInterface::instance().openWithShell(page))
        return true;
    // Without a browser the page is still there to open by hand.
    showMessage(QStringLiteral("No web browser could be started to show the help. The help "
                               "page is:\n%1")
                    .arg(QDir::toNativeSeparators(page)),
                parent);
    return false;
}

} // namespace THelp
