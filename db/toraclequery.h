#pragma once

#include "dbdriver.h"

#include <QStringList>

class TOracleSession;

// A statement with a forward-only cursor. Rows are read block by block: the first block holds
// readBuffer() rows, later blocks grow so that a long result costs few round trips, and only
// one block is held at a time.
class TOracleQuery
{
public:
    explicit TOracleQuery(TOracleSession *session = nullptr);
    ~TOracleQuery();
    TOracleQuery(const TOracleQuery &) = delete;
    TOracleQuery &operator=(const TOracleQuery &) = delete;

    TOracleSession *session() const { return m_session; }
    void setSession(TOracleSession *session);

    // The statement's lines, sent joined by line breaks.
    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines) { m_sql = lines; }

    int readBuffer() const { return m_readBuffer; }
    void setReadBuffer(int rows) { m_readBuffer = qMax(1, rows); }

    void setVariable(const QString &name, const QVariant &value);
    void clearVariables() { m_binds.clear(); }

    // Runs the statement; a query is then open for reading at its first row.
    void execute();
    void close();
    // Closes, clears the SQL and the variables.
    void clear();
    bool active() const { return m_cursor != nullptr; }

    bool eof() const;
    void next();

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int i) const;
    int fieldIndex(const QString &name) const; // -1 when there is no such field
    TFieldType fieldType(int i) const;
    // Values of the current row. NULL reads as empty text and as 0. Past the last row they raise
    // "You cannot access field data beyond Eof".
    QString field(int i) const { return fieldAsString(i); }
    QString field(const QString &name) const { return fieldAsString(fieldIndexOrRaise(name)); }
    QString fieldAsString(int i) const;
    QString fieldAsString(const QString &name) const { return field(name); }
    double fieldAsFloat(int i) const;
    double fieldAsFloat(const QString &name) const { return fieldAsFloat(fieldIndexOrRaise(name)); }
    qint64 fieldAsInteger(int i) const;
    // The value as the server wrote it (UTF-8; bytea as "\x" and hexadecimal digits, dates in
    // ISO form), valid until the next row; null for NULL. For writers that must carry the
    // database's value whole.
    QByteArrayView fieldServerText(int i) const;
    bool fieldIsNull(int i) const;
    bool fieldIsNull(const QString &name) const { return fieldIsNull(fieldIndexOrRaise(name)); }

    qint64 rowsProcessed() const { return m_rowsProcessed; }
    int warningFlags() const { return m_warningFlags; }

private:
    void checkRow(int i) const;
    int fieldIndexOrRaise(const QString &name) const;
    void fetchBlock();

    TOracleSession *m_session;
    QStringList m_sql;
    QList<DbBind> m_binds;
    int m_readBuffer = 5;
    std::unique_ptr<DbCursor> m_cursor;
    std::unique_ptr<DbRowBlock> m_block;
    QList<DbColumn> m_columns;
    int m_row = 0;
    int m_nextFetch = 0;
    bool m_eof = true;
    int m_generation = 0;
    qint64 m_rowsProcessed = 0;
    int m_warningFlags = 0;
};
