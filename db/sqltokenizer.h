#pragma once

#include <QList>
#include <QString>

// Splits SQL text into tokens, respecting string literals (also E'...', Oracle's q'[...]' and
// PostgreSQL's $tag$...$tag$), quoted identifiers and comments, so that callers can find words
// and bind variables without being fooled by text inside quotes.
struct SqlToken
{
    enum Kind { Space, Comment, String, QuotedIdentifier, Word, Number, Bind, Operator };
    Kind kind;
    int start;
    int length;
};

QList<SqlToken> tokenizeSql(const QString &sql);

// The upper-cased words of the statement, skipping blanks, comments and opening parentheses at
// the start; at most maxWords of them.
QStringList leadingWords(const QString &sql, const QList<SqlToken> &tokens, int maxWords);
