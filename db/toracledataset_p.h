#pragma once

// What the data set's files share: how a query on one table is built, and the reader of a date
// typed by the user. Only the data set's own files (toracledataset*.cpp) include it.

#include "toracledataset.h"

#include <QDateTime>

// How a query on one table is built: enough to add the row id to its select list and example
// conditions to its WHERE clause. Positions are offsets into the SQL text.
struct TOracleDataSet::QueryShape
{
    struct Item
    {
        enum Kind { Star, Column, Expression } kind = Expression;
        QString column; // Column: the table column
        QString label;  // Column: the name the result gives it
        int start = 0;
        int end = 0;
        bool bareStar = false; // "*" without a qualifier
    };
    DbTableName table;
    QString qualifier; // the alias, or the table as the query names it
    QList<Item> items;
    int itemsEnd = 0;   // end of the select list
    int whereBody = -1; // start of the WHERE condition; -1 without a WHERE
    int whereEnd = 0;   // end of the WHERE condition, or of the FROM clause without one
    // Filled from the dictionary: the table's columns, and per result field its table column
    // (empty for an expression) and its label.
    QStringList fieldColumns;
    QStringList fieldLabels;
};

namespace oracledataset {

// A date typed in the regional short format (or ISO), for the server; invalid when it is not one.
QDateTime parseDateText(const QString &text);

} // namespace oracledataset
