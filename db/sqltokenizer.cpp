/*
 * Cuts SQL text into tokens in one left-to-right pass, choosing each token's kind from its first
 * one or two characters. Literals, quoted identifiers, comments and dollar-quoted bodies are
 * swallowed whole, so words inside them never show as tokens. The tokens cover the text end to end
 * without gaps, each given as a start and length into the string passed in. leadingWords then
 * reads such a token list to take a statement's first keywords.
 */
#include "sqltokenizer.h"

namespace {

// $ and # may appear inside a word but never begin one, so a$b is one word while $b is not.
bool isWordStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

// End (one past) of a literal that starts at i with the quote character q and doubles q to
// escape it; backslash escapes too when backslashes is set. An unterminated literal runs to the
// end of the text.
int quotedEnd(const QString &s, int i, QChar q, bool backslashes)
{
    // Scans from the character after the opening quote. Example: for 'it''s' x with i at 0, the
    // doubled quote at 3 and 4 is skipped and 7 is returned, the index just past the closing
    // quote.
    const int n = s.size();
    int j = i + 1;
    while (j < n) {
        // A backslash skips whatever follows it, so in E'a\'b' the middle quote does not end the
        // literal.
        if (backslashes && s[j] == u'\\') {
            j += 2;
            continue;
        }
        if (s[j] == q) {
            if (j + 1 < n && s[j + 1] == q) {
                j += 2;
                continue;
            }
            return j + 1;
        }
        ++j;
    }
    return n;
}

// The partner that closes a q-quote delimiter: a bracket closes with its mirror, and any other
// character closes itself, as in q'!...!'.
QChar closingOf(QChar c)
{
    switch (c.unicode()) {
    case '[': return u']';
    case '(': return u')';
    case '{': return u'}';
    case '<': return u'>';
    default: return c;
    }
}

} // namespace

QList<SqlToken> tokenizeSql(const QString &s)
{
    QList<SqlToken> out;
    const int n = s.size();
    int i = 0;
    auto push = [&](SqlToken::Kind k, int end) {
        out.append({k, i, end - i});
        i = end;
    };
    while (i < n) {
        const QChar c = s[i];
        const QChar next = i + 1 < n ? s[i + 1] : QChar();
        if (c.isSpace()) {
            int j = i + 1;
            while (j < n && s[j].isSpace())
                ++j;
            push(SqlToken::Space, j);
        } else if (c == u'-' && next == u'-') {
            int j = s.indexOf(u'\n', i);
            push(SqlToken::Comment, j < 0 ? n : j);
        } else if (c == u'/' && next == u'*') {
            // An unterminated block comment takes the rest of the text.
            int j = s.indexOf(QStringLiteral("*/"), i + 2);
            push(SqlToken::Comment, j < 0 ? n : j + 2);
        } else if (c == u'\'') {
            push(SqlToken::String, quotedEnd(s, i, u'\'', false));
        } else if ((c == u'E' || c == u'e') && next == u'\'') {
            const int start = i;
            int end = quotedEnd(s, i + 1, u'\'', true);
            i = start;
            push(SqlToken::String, end);
        } else if ((c == u'Q' || c == u'q') && next == u'\'' && i + 2 < n) {
            // q'X...X' with X's closing partner for brackets.
            const QChar close = closingOf(s[i + 2]);
            int j = i + 3;
            // The body ends only at the closing partner directly followed by a quote, so q'[it's]'
            // holds its inner quote without doubling.
            while (j < n && !(s[j] == close && j + 1 < n && s[j + 1] == u'\''))
                ++j;
            push(SqlToken::String, j < n ? j + 2 : n);
        } else if ((c == u'N' || c == u'n') && next == u'\'') {
            push(SqlToken::String, quotedEnd(s, i + 1, u'\'', false));
        } else if (c == u'"') {
            push(SqlToken::QuotedIdentifier, quotedEnd(s, i, u'"', false));
        } else if (c == u'$' && (next == u'$' || isWordStart(next))) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == u'_'))
                ++j;
            if (j < n && s[j] == u'$') {
                const QString tag = s.mid(i, j - i + 1);
                int close = s.indexOf(tag, j + 1);
                push(SqlToken::String, close < 0 ? n : close + tag.size());
            } else {
                push(SqlToken::Operator, i + 1);
            }
        } else if (isWordStart(c)) {
            int j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            push(SqlToken::Word, j);
        } else if (c.isDigit() || (c == u'.' && next.isDigit())) {
            int j = i;
            while (j < n && (s[j].isDigit() || s[j] == u'.'))
                ++j;
            if (j < n && (s[j] == u'e' || s[j] == u'E')) {
                int k = j + 1;
                if (k < n && (s[k] == u'+' || s[k] == u'-'))
                    ++k;
                if (k < n && s[k].isDigit()) {
                    j = k;
                    while (j < n && s[j].isDigit())
                        ++j;
                }
            }
            push(SqlToken::Number, j);
        } else if (c == u':' && (isWordStart(next) || next.isDigit()) &&
                   !(i > 0 && s[i - 1] == u':')) {
            int j = i + 1;
            while (j < n && isWordChar(s[j]))
                ++j;
            push(SqlToken::Bind, j);
        } else if (c == u':' && next == u'"') {
            push(SqlToken::Bind, quotedEnd(s, i + 1, u'"', false));
        } else {
            // Two-character operators are tried first, so <> and := each stay one token; any other
            // character is an operator on its own.
            static const char *const twoChar[] = {"::", ":=", "||", "<=", ">=", "<>", "!=", "=>"};
            int len = 1;
            for (const char *op : twoChar) {
                // Near the end of the text mid gives fewer than two characters, and nothing
                // matches.
                if (QStringView(s).mid(i, 2) == QLatin1StringView(op)) {
                    len = 2;
                    break;
                }
            }
            push(SqlToken::Operator, i + len);
        }
    }
    return out;
}

QStringList leadingWords(const QString &sql, const QList<SqlToken> &tokens, int maxWords)
{
    QStringList words;
    bool started = false;
    for (const SqlToken &t : tokens) {
        if (words.size() >= maxWords)
            break;
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        if (!started && t.kind == SqlToken::Operator && sql[t.start] == u'(')
            continue;
        started = true;
        if (t.kind != SqlToken::Word)
            break;
        words.append(sql.mid(t.start, t.length).toUpper());
    }
    return words;
}
