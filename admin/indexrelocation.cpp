/*
 * Rebuilds an index's create statement from ALL_IND_COLUMNS rows and ALL_INDEXES attributes, then
 * sends a block that drops the index and executes that create. BuildCreateIndex reads the columns
 * in position order and begins a new CREATE at each row not appended to a previous one. It keeps
 * the first reason the index could not be made again. RelocateIndex checks the refusal and the
 * line count before any SQL is sent. Both dictionary queries are reused members, closed and
 * cleared of variables before each execute.
 */
#include "indexrelocation.h"

#include "sqltext.h"

#include <stdexcept>

TIndexRelocation::TIndexRelocation(TOracleSession *session)
    : m_uniqueQuery(session), m_idxQuery(session)
{
    // INDEX_TYPE, INDEXING and DESCEND tell an index the create statement cannot make again.
    m_uniqueQuery.sql() = QStringList{
        QStringLiteral("SELECT UNIQUENESS, TABLESPACE_NAME, INDEX_TYPE, INDEXING"),
        QStringLiteral("FROM ALL_INDEXES"), QStringLiteral("WHERE INDEX_NAME = :INDEX_NAME"),
        QStringLiteral("AND OWNER = USER")};
    m_idxQuery.sql() = QStringList{QStringLiteral("SELECT INDEX_OWNER, INDEX_NAME,"),
                                   QStringLiteral("TABLE_OWNER, TABLE_NAME, COLUMN_NAME,"),
                                   QStringLiteral("COLUMN_POSITION, DESCEND"),
                                   QStringLiteral("FROM ALL_IND_COLUMNS"),
                                   QStringLiteral("WHERE INDEX_NAME =:INDEX_NAME"),
                                   QStringLiteral("AND INDEX_OWNER = USER"),
                                   QStringLiteral("ORDER BY INDEX_NAME, COLUMN_POSITION")};
}

TIndexRelocation::CreateIndex TIndexRelocation::BuildCreateIndex(const QString &index,
                                                                 const QString &destination)
{
    CreateIndex out;
    QStringList &lines = out.lines;
    const QString tablespaceLine = QStringLiteral("TABLESPACE ") + oracleIdentifier(destination);
    // Only the first reason is kept; later ones are ignored.
    auto refuse = [&](const QString &why) {
        if (out.refusal.isEmpty())
            out.refusal = QStringLiteral("The index %1 has %2, which its create statement would "
                                         "not make again; it was not moved.")
                              .arg(index, why);
    };
    m_idxQuery.close();
    m_idxQuery.clearVariables();
    m_idxQuery.setVariable(QStringLiteral("INDEX_NAME"), index);
    m_idxQuery.execute();
    while (!m_idxQuery.eof()) {
        // Fields are read by position in the select: 1 INDEX_NAME, 3 TABLE_NAME, 4 COLUMN_NAME, 5
        // COLUMN_POSITION, 6 DESCEND.
        if (m_idxQuery.fieldAsString(6) == QLatin1String("DESC"))
            refuse(QStringLiteral("a descending column"));
        // A later column joins the open statement. An index IX on T with columns A and B, at
        // positions 1 and 2, gives "CREATE UNIQUE INDEX IX", " ON T (A, B)", "TABLESPACE
        // <destination>", with each name passed through oracleIdentifier.
        if (m_idxQuery.fieldAsInteger(5) > 1 && !lines.isEmpty()) {
            lines.last() += QStringLiteral(", ") + oracleIdentifier(m_idxQuery.fieldAsString(4));
        } else {
            // A new index begins: the one before it is complete.
            if (!lines.isEmpty()) {
                lines.last() += u')';
                lines << tablespaceLine;
            }
            const QString name = m_idxQuery.fieldAsString(1);
            m_uniqueQuery.close();
            m_uniqueQuery.clearVariables();
            m_uniqueQuery.setVariable(QStringLiteral("INDEX_NAME"), name);
            m_uniqueQuery.execute();
            QString uniqueness = m_uniqueQuery.fieldAsString(0);
            const QString type = m_uniqueQuery.fieldAsString(2);
            const QString indexing = m_uniqueQuery.fieldAsString(3);
            m_uniqueQuery.close();
            // NONUNIQUE becomes empty, which leaves "CREATE  INDEX" with two blanks. That is the
            // form of a plain index.
            if (uniqueness == QLatin1String("NONUNIQUE"))
                uniqueness.clear();
            // An empty type, when ALL_INDEXES has no row for the name, is not refused.
            if (type == QLatin1String("FUNCTION-BASED NORMAL"))
                refuse(QStringLiteral("an expression"));
            else if (!type.isEmpty() && type != QLatin1String("NORMAL"))
                refuse(QStringLiteral("another access method (%1)").arg(type));
            if (indexing == QLatin1String("PARTIAL"))
                refuse(QStringLiteral("a predicate"));
            lines << QStringLiteral("CREATE ") + uniqueness + QStringLiteral(" INDEX ") +
                         oracleIdentifier(name);
            // Only the table's name is written, without its owner, so the create runs against the
            // session's schema.
            lines << QStringLiteral(" ON ") + oracleIdentifier(m_idxQuery.fieldAsString(3)) +
                         QStringLiteral(" (") + oracleIdentifier(m_idxQuery.fieldAsString(4));
        }
        m_idxQuery.next();
    }
    m_idxQuery.close();
    // Closes the last index the loop opened. With no rows, lines stay empty.
    if (!lines.isEmpty()) {
        lines.last() += u')';
        lines << tablespaceLine;
    }
    return out;
}

QStringList TIndexRelocation::relocationBlock(const QString &index, const QStringList &create)
{
    // Each name passes through oracleIdentifier and then sqlText, so it sits inside the EXECUTE
    // IMMEDIATE literal.
    QStringList block{QStringLiteral("BEGIN"), QStringLiteral("EXECUTE IMMEDIATE 'DROP INDEX ") +
                                                   sqlText(oracleIdentifier(index)) +
                                                   QStringLiteral("';")};
    // All create lines form one literal: the first line opens it, the last closes it, and a single
    // line does both. With an empty create, the block would only drop; RelocateIndex never passes
    // one.
    for (int i = 0; i < create.size(); ++i)
        block << (i == 0 ? QStringLiteral("EXECUTE IMMEDIATE '") : QString()) + sqlText(create[i]) +
                     (i + 1 == create.size() ? QStringLiteral("';") : QString());
    block << QStringLiteral("END;");
    return block;
}

void TIndexRelocation::RelocateIndex(TOracleQuery *query, const QString &index,
                                     const QString &destination)
{
    const CreateIndex create = BuildCreateIndex(index, destination);
    if (!create.refusal.isEmpty())
        throw std::runtime_error(create.refusal.toStdString());
    // Dropped without a statement to make it again, the index would be lost.
    if (create.lines.isEmpty())
        throw std::runtime_error(QStringLiteral("The columns of the index %1 could not be read; "
                                                "it was not moved.")
                                     .arg(index)
                                     .toStdString());
    // The scratch query is cleared before taking the block, so no earlier SQL or state carries
    // over.
    query->close();
    query->clear();
    query->sql() = relocationBlock(index, create.lines);
    query->execute();
    query->close();
}
