#include "logontext.h"

#include <QByteArray>
#include <QStringList>

namespace {

struct UriParts
{
    qsizetype userStart = -1;                       // where the user part begins, -1 without a URI
    qsizetype passwordStart = -1, passwordEnd = -1; // the password of the user part, if any
    qsizetype queryStart = -1;                      // after the "?", -1 without parameters
};

// The parts as libpq reads them: the user part ends at the first "@" before any "/", and the
// parameters follow the first "?" after the host part.
UriParts partsOf(const QString &db)
{
    UriParts p;
    for (const char *scheme : {"postgresql://", "postgres://"}) {
        if (db.startsWith(QLatin1String(scheme))) {
            p.userStart = qsizetype(qstrlen(scheme));
            break;
        }
    }
    if (p.userStart < 0)
        return p;
    qsizetype hostStart = p.userStart;
    qsizetype i = p.userStart;
    while (i < db.size() && db[i] != u'@' && db[i] != u'/')
        ++i;
    if (i < db.size() && db[i] == u'@') {
        const qsizetype colon = db.indexOf(u':', p.userStart);
        if (colon >= 0 && colon < i) {
            p.passwordStart = colon + 1;
            p.passwordEnd = i;
        }
        hostStart = i + 1;
    }
    const qsizetype q = db.indexOf(u'?', hostStart);
    if (q >= 0)
        p.queryStart = q + 1;
    return p;
}

QString decoded(const QString &s)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toUtf8()));
}

bool isPasswordParameter(const QString &parameter)
{
    return decoded(parameter.section(u'=', 0, 0)) == QLatin1String("password");
}

} // namespace

QString databaseWithoutPassword(const QString &database)
{
    const UriParts p = partsOf(database);
    if (p.userStart < 0)
        return database;
    QString out = database;
    if (p.queryStart >= 0) {
        QStringList kept;
        const QStringList params = out.mid(p.queryStart).split(u'&');
        for (const QString &param : params) {
            if (!isPasswordParameter(param))
                kept << param;
        }
        // The "?" goes with the last parameter.
        out.truncate(kept.isEmpty() ? p.queryStart - 1 : p.queryStart);
        out += kept.join(u'&');
    }
    // The ":" goes with the password.
    if (p.passwordStart >= 0)
        out.remove(p.passwordStart - 1, p.passwordEnd - p.passwordStart + 1);
    return out;
}

QString hideDatabasePassword(const QString &text, const QString &database)
{
    const UriParts p = partsOf(database);
    if (p.userStart < 0)
        return text;
    QStringList secrets;
    if (p.passwordStart >= 0)
        secrets << database.mid(p.passwordStart, p.passwordEnd - p.passwordStart);
    if (p.queryStart >= 0) {
        for (const QString &param : database.mid(p.queryStart).split(u'&')) {
            if (isPasswordParameter(param))
                secrets << param.section(u'=', 1);
        }
    }
    QString out = text;
    for (const QString &secret : std::as_const(secrets)) {
        for (const QString &form : {secret, decoded(secret)}) {
            if (!form.isEmpty())
                out.replace(form, QStringLiteral("********"));
        }
    }
    return out;
}
