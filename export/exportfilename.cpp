#include "exportfilename.h"

QString exportTableFileName(const QString &directory, const QString &table)
{
    // A folder separator, a control character or a run of dots would put the file somewhere
    // else or make it unopenable; such characters are written as %XX, and % itself too, so that
    // two tables never share a file.
    const bool dots = table.contains(QLatin1String("..")) || table == QLatin1String(".");
    QString safe;
    safe.reserve(table.size());
    for (const QChar c : table) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == u'/' || u == u'\\' || u == u'%' || (dots && u == u'.'))
            safe += u'%' + QStringLiteral("%1").arg(int(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            safe += c;
    }
    return directory + u'/' + safe + QStringLiteral(".txt");
}
