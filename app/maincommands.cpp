/*
 * Builds the anonymous PL/SQL blocks of schema recompile and analyze, and writes the user's table
 * comments as a COMMENT ON script. The shared literal() helper quotes each value that goes into
 * SQL. The comments are collected in memory and reach the SafeFile only after the last row has
 * been read.
 */
#include "maincommands.h"

#include "eoracleerror.h"
#include "safefile.h"
#include "tappcontext.h"

#include <stdexcept>

namespace MainCommands {

namespace {
// Doubles each single quote and wraps the text in quotes: O'Brien becomes 'O''Brien'.
QString literal(const QString &text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}
} // namespace

QStringList recompileSchemaSql(const QString &user)
{
    // The logon name is upper-cased so that a name typed in lower case matches the schema name the
    // dictionary keeps for an unquoted user.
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

int exportComments(TAppContext *context, const QString &fileName)
{
    SafeFile file(fileName);
    file.open();
    // The shared temporary query is closed first so that no earlier statement is still open on it.
    TOracleQuery *q = context->TMPQuery();
    q->close();
    q->sql() = QStringList{QStringLiteral("SELECT TABLE_NAME, COMMENTS FROM ALL_TAB_COMMENTS"),
                           QStringLiteral("WHERE OWNER = USER AND COMMENTS IS NOT NULL")};
    q->execute();
    QByteArray text;
    int rows = 0;
    // rows counts the lines already appended; it is incremented only after next() succeeds.
    for (; !q->eof(); ++rows) {
        text += (QStringLiteral("COMMENT ON TABLE ") + q->fieldAsString(0) +
                 QStringLiteral(" IS ") + literal(q->fieldAsString(1)) + QStringLiteral(";\r\n"))
                    .toUtf8();
        try {
            q->next();
        } catch (const EOracleError &e) {
            // rows + 1 counts the line just appended, since the loop has not incremented yet: a
            // failure after the first row reports 1. Nothing has been written to the file at this
            // point, because write and commit come after the loop.
            throw EOracleError(QStringLiteral("%1\nExport Comments stopped after %2 tables, and %3 "
                                              "was not written: the comments could not be "
                                              "read to their end.")
                                   .arg(e.message())
                                   .arg(rows + 1)
                                   .arg(fileName),
                               e.sqlState());
        }
    }
    q->close();
    file.write(text);
    file.commit();
    return rows;
}

} // namespace MainCommands
