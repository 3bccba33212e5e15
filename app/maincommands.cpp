#include "maincommands.h"

#include "tappcontext.h"

#include <QFile>
#include <stdexcept>

namespace MainCommands {

namespace {
QString literal(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}
} // namespace

QStringList recompileSchemaSql(const QString &user)
{
    return {QStringLiteral("begin"),
            QStringLiteral("dbms_utility.compile_schema(") + literal(user.toUpper()) +
                QStringLiteral(");"),
            QStringLiteral("end;")};
}

QStringList analyzeSchemaSql(const QString &user)
{
    return {QStringLiteral("begin"),
            QStringLiteral("dbms_utility.analyze_schema(") + literal(user.toUpper()) +
                QStringLiteral(", 'COMPUTE');"),
            QStringLiteral("end;")};
}

void exportComments(TAppContext *context, const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2")
                                     .arg(fileName, f.errorString())
                                     .toStdString());
    TOracleQuery *q = context->TMPQuery();
    q->close();
    q->sql() = QStringList{QStringLiteral("SELECT TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS"),
                           QStringLiteral("WHERE OWNER = USER AND COMMENTS IS NOT NULL")};
    q->execute();
    while (!q->eof()) {
        const QString line = QStringLiteral("COMMENT ON TABLE ") + q->fieldAsString(0) +
                             QStringLiteral(" IS ") + literal(q->fieldAsString(1)) +
                             QStringLiteral(";\r\n");
        f.write(line.toUtf8());
        q->next();
    }
    q->close();
}

} // namespace MainCommands
