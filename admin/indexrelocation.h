#pragma once

#include "toraclequery.h"

#include <QString>
#include <QStringList>

class TOracleSession;

// Moves an index of the logged-on user to another tablespace: it is dropped and made again, with
// the same uniqueness, table and columns, in the destination. The drop and the create go to the
// server as one unit, so that a create the server refuses (no right on the tablespace, say)
// leaves the index where it was. An index that such a create would not make again whole is
// refused before anything is sent.
class TIndexRelocation
{
public:
    explicit TIndexRelocation(TOracleSession *session);

    // The dictionary reads: uniqueness and kind of one index, and its key columns in order.
    TOracleQuery &UniqueQuery() { return m_uniqueQuery; }
    TOracleQuery &IDXQuery() { return m_idxQuery; }

    struct CreateIndex
    {
        // CREATE [UNIQUE] INDEX name / " ON table (columns)" / TABLESPACE destination; empty when
        // the dictionary has no columns for the index.
        QStringList lines;
        // Why the statement would make another index than the one there is; empty when none.
        QString refusal;
    };
    CreateIndex BuildCreateIndex(const QString &index, const QString &destination);

    // The one unit that drops the index and runs its create statement.
    static QStringList relocationBlock(const QString &index, const QStringList &create);

    // Relocates the index on the scratch statement query. Raises std::runtime_error with the
    // reason when the index cannot be carried whole, EOracleError when the server refuses;
    // either way the index stays where it was.
    void RelocateIndex(TOracleQuery *query, const QString &index, const QString &destination);

private:
    TOracleQuery m_uniqueQuery;
    TOracleQuery m_idxQuery;
};
