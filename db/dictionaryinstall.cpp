#include "dictionaryinstall.h"

#include "eoracleerror.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kResourceDir = QStringLiteral(":/dictionary");
// Dollar-quote tags that wrap a file: a file's statements run as one string of a DO block, so
// that the file passes the statement translation untouched and runs as PostgreSQL wrote it.
const QString kBlockTag = QStringLiteral("$torvane_install$");
const QString kFileTag = QStringLiteral("$torvane_file$");

QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EOracleError(QStringLiteral("The dictionary layer file %1 cannot be read").arg(path));
    return QString::fromUtf8(f.readAll());
}

QString scalar(TOracleSession &session, const QString &sql)
{
    TOracleQuery q(&session);
    q.sql() << sql;
    q.execute();
    return q.eof() ? QString() : q.field(0);
}

} // namespace

QStringList dictionaryFiles()
{
    QStringList files;
    const QStringList names =
        QDir(kResourceDir).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    for (const QString &n : names)
        files << kResourceDir + u'/' + n;
    return files;
}

void installDictionary(TOracleSession &session)
{
    if (scalar(session, QStringLiteral("select case when rolsuper then 'Y' else 'N' end "
                                       "from pg_roles where rolname = current_user")) != u'Y')
        throw EOracleError(QStringLiteral("Installing the dictionary layer needs a superuser; %1 "
                                          "is not one")
                               .arg(session.logonUsername()));
    const QStringList files = dictionaryFiles();
    if (files.isEmpty())
        throw EOracleError(QStringLiteral("The program holds no dictionary layer files"));
    // Whatever the session had open is committed first, so that the install is a transaction
    // of its own.
    session.commit();
    try {
        for (const QString &path : files) {
            const QString body = readFile(path);
            if (body.contains(kBlockTag) || body.contains(kFileTag))
                throw EOracleError(
                    QStringLiteral("%1 uses a dollar-quote tag reserved for its installer")
                        .arg(QFileInfo(path).fileName()));
            TOracleQuery q(&session);
            q.sql() << QStringLiteral("DO %1 BEGIN EXECUTE %2").arg(kBlockTag, kFileTag) << body
                    << QStringLiteral("%1; END %2").arg(kFileTag, kBlockTag);
            try {
                q.execute();
            } catch (const EOracleError &e) {
                throw EOracleError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), e.message()),
                                   e.sqlState());
            }
        }
        session.commit();
    } catch (...) {
        try {
            session.rollback();
        } catch (const EOracleError &) {
            // The install's own error is the one to report.
        }
        throw;
    }
}
