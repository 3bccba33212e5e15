/*
 * Splits a script's lines into statements under two rules and answers questions about the result.
 * Under the worksheet's rule, any line whose first character is "/" ends a statement. Under
 * SQL*Plus's rule, a character scan keeps one SqlPlusScan state from line to line, so that
 * literals, quoted names, block comments, q'…' literals and $tag$ bodies may span lines; a ";" or
 * a lone "/" found in code ends a statement. isPlsqlBlock and isBlank judge a candidate statement
 * through the tokenizer's tokens. FindCreatedObjectName and UnrunLines read the lines directly.
 */
#include "scriptsplit.h"

#include "sqltokenizer.h"

namespace {
bool isSeparator(const QString &line)
{
    return line.startsWith(u'/');
}
} // namespace

// Counts separator lines, with a floor of one. For example, ["a","/","b","/"] gives 2, while ["a"]
// and an empty script both give 1.
int CountStatements(const QStringList &script)
{
    int n = 0;
    for (const QString &line : script)
        n += isSeparator(line) ? 1 : 0;
    return n == 0 ? 1 : n;
}

// Lines are filed under the index of the separators seen so far. Lines after the last separator
// get index out.size() and are dropped, unless there is no separator at all. For example,
// ["a","/","b","/","c"] gives [["a"],["b"]] with firstLines [0,2], and "c" is not run.
QList<QStringList> SplitStatements(const QStringList &script, QList<int> *firstLines)
{
    QList<QStringList> out(CountStatements(script));
    // Every entry starts at 0, which is right for the first statement; each later one is set at
    // its separator.
    if (firstLines)
        *firstLines = QList<int>(out.size(), 0);
    int index = 0;
    for (int i = 0; i < script.size(); ++i) {
        if (isSeparator(script[i])) {
            ++index;
            // The separator that closes the last statement opens nothing, so it sets no entry.
            if (firstLines && index < out.size())
                (*firstLines)[index] = i + 1;
            continue;
        }
        if (index < out.size())
            out[index] << script[i];
    }
    return out;
}

// k counts from 1. Lines are kept while exactly k-1 separators have passed, and the k-th separator
// ends the scan. For example, k = 2 on ["a","/","b","/"] gives ["b"].
QStringList ExtractStatement(const QStringList &script, int k)
{
    int separatorsSeen = 0;
    QStringList out;
    for (const QString &line : script) {
        if (isSeparator(line)) {
            if (++separatorsSeen == k)
                break;
            continue;
        }
        if (separatorsSeen == k - 1)
            out << line;
    }
    return out;
}

// Keywords are tried in the listed order on each upper-cased line, and the first hit on the first
// matching line decides. Because "PACKAGE BODY" precedes "PACKAGE", a body's name is taken after
// "BODY". The name is cut from the original line, so its case is kept. For example, "create or
// replace view v_emp as" gives "v_emp".
QString FindCreatedObjectName(const QStringList &statement)
{
    static const char *const keywords[] = {"PROCEDURE",    "FUNCTION", "VIEW",   "TABLE",
                                           "PACKAGE BODY", "PACKAGE",  "TRIGGER"};
    for (const QString &line : statement) {
        const QString upper = line.toUpper();
        for (const char *kw : keywords) {
            const qsizetype p = upper.indexOf(QLatin1String(kw));
            if (p < 0)
                continue;
            // The name starts one character after the keyword.
            const qsizetype start = p + qstrlen(kw) + 1;
            // When the keyword ends its line, the result is empty; later lines are not searched.
            if (start >= line.size())
                return QString();
            qsizetype end = start;
            while (end < line.size() && line[end] != u' ' && line[end] != u'(')
                ++end;
            return line.mid(start, end - start).left(255);
        }
    }
    return QString();
}

// Scans backwards for the last separator, then takes the first and last non-blank lines after it.
// For example, ["a","/","","b","c "] gives {4,5}.
QPair<int, int> UnrunLines(const QStringList &script)
{
    qsizetype lastSeparator = -1;
    for (qsizetype i = script.size() - 1; i >= 0 && lastSeparator < 0; --i) {
        if (isSeparator(script[i]))
            lastSeparator = i;
    }
    if (lastSeparator < 0)
        return {0, 0};
    int first = 0, last = 0;
    for (qsizetype i = lastSeparator + 1; i < script.size(); ++i) {
        if (script[i].trimmed().isEmpty())
            continue;
        if (first == 0)
            first = int(i + 1);
        last = int(i + 1);
    }
    return {first, last};
}

namespace {

// Where a scan of SQL text stands at the end of a line: in code, or inside something that goes
// on to the next line.
struct SqlPlusScan
{
    // Each state other than Code names a construct that can continue onto the next line.
    enum State { Code, Literal, QuotedName, BlockComment, QLiteral, DollarBody };
    State state = Code;
    QChar qClose;   // the closing character of q'X...X'
    QString dollar; // the tag of a $tag$ body
};

// These are the characters that can continue a word. They let "q'" or "$" directly after a word be
// read as part of that word rather than as a literal's start.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Looks at up to six leading words. value() gives empty text past the end, so a short statement
// simply fails every comparison instead of indexing out of range.
bool isPlsqlBlock(const QStringList &lines)
{
    const QString text = lines.join(u'\n');
    QStringList words = leadingWords(text, tokenizeSql(text), 6);
    if (words.value(0) == QLatin1String("DECLARE") || words.value(0) == QLatin1String("BEGIN"))
        return true;
    if (words.value(0) != QLatin1String("CREATE"))
        return false;
    words.removeFirst();
    if (words.value(0) == QLatin1String("OR") && words.value(1) == QLatin1String("REPLACE"))
        words = words.mid(2);
    if (words.value(0) == QLatin1String("EDITIONABLE") ||
        words.value(0) == QLatin1String("NONEDITIONABLE"))
        words.removeFirst();
    static const QStringList kinds{"FUNCTION", "PROCEDURE", "PACKAGE", "TRIGGER", "TYPE"};
    return kinds.contains(words.value(0));
}

// Nothing but blanks and comments: nothing to run.
bool isBlank(const QStringList &lines)
{
    // Only whitespace and comment tokens are allowed; any other token makes the text a statement.
    const QString text = lines.join(u'\n');
    for (const SqlToken &t : tokenizeSql(text))
        if (t.kind != SqlToken::Space && t.kind != SqlToken::Comment)
            return false;
    return true;
}

} // namespace

QList<QStringList> SplitSqlPlusStatements(const QStringList &script, QList<int> *firstLines,
                                          QList<int> *firstColumns)
{
    QList<QStringList> out;
    QStringList current;
    SqlPlusScan scan;
    int startLine = 0, startColumn = 0;
    // Blank candidates are dropped but still cleared. So a "/" after a statement that a ";"
    // already ended adds nothing.
    auto finish = [&] {
        if (!isBlank(current)) {
            out << current;
            if (firstLines)
                *firstLines << startLine;
            if (firstColumns)
                *firstColumns << startColumn;
        }
        current.clear();
    };
    if (firstLines)
        firstLines->clear();
    if (firstColumns)
        firstColumns->clear();
    for (int lineIndex = 0; lineIndex < script.size(); ++lineIndex) {
        const QString &line = script[lineIndex];
        // Where current begins, when this line's part is its first.
        const auto beginsHere = [&](qsizetype from) {
            if (current.isEmpty()) {
                startLine = lineIndex;
                startColumn = int(from);
            }
        };
        // A "/" line ends a statement only in code. Inside a literal or a comment it stays text.
        if (scan.state == SqlPlusScan::Code && line.trimmed() == QLatin1String("/")) {
            finish();
            continue;
        }
        // A new statement does not begin with blank lines.
        if (scan.state == SqlPlusScan::Code && isBlank(current) && line.trimmed().isEmpty()) {
            current.clear();
            continue;
        }
        qsizetype from = 0; // the start of the line's part that belongs to current
        const qsizetype n = line.size();
        for (qsizetype i = 0; i < n; ++i) {
            const QChar c = line[i];
            const QChar next = i + 1 < n ? line[i + 1] : QChar();
            switch (scan.state) {
            case SqlPlusScan::Literal:
                if (c == u'\'') {
                    // A doubled quote is an escaped quote inside the literal and does not close
                    // it.
                    if (next == u'\'')
                        ++i;
                    else
                        scan.state = SqlPlusScan::Code;
                }
                continue;
            case SqlPlusScan::QuotedName:
                if (c == u'"')
                    scan.state = SqlPlusScan::Code;
                continue;
            case SqlPlusScan::BlockComment:
                if (c == u'*' && next == u'/') {
                    ++i;
                    scan.state = SqlPlusScan::Code;
                }
                continue;
            case SqlPlusScan::QLiteral:
                if (c == scan.qClose && next == u'\'') {
                    ++i;
                    scan.state = SqlPlusScan::Code;
                }
                continue;
            case SqlPlusScan::DollarBody:
                // The body closes at the same tag, and i jumps to the tag's last "$".
                if (QStringView(line).mid(i).startsWith(scan.dollar)) {
                    i += scan.dollar.size() - 1;
                    scan.state = SqlPlusScan::Code;
                }
                continue;
            case SqlPlusScan::Code:
                break;
            }
            const bool wordBefore = i > 0 && isWordChar(line[i - 1]);
            if (c == u'-' && next == u'-') {
                // The comment's text is not cut away: from is unchanged, so it is still added to
                // current with the rest of the line.
                break; // the rest of the line is a comment
            } else if (c == u'/' && next == u'*') {
                ++i;
                scan.state = SqlPlusScan::BlockComment;
            } else if ((c == u'q' || c == u'Q') && next == u'\'' && !wordBefore && i + 2 < n) {
                const QChar open = line[i + 2];
                scan.qClose = open == u'['   ? u']'
                              : open == u'(' ? u')'
                              : open == u'{' ? u'}'
                              : open == u'<' ? u'>'
                                             : open;
                i += 2;
                scan.state = SqlPlusScan::QLiteral;
            } else if (c == u'\'') {
                scan.state = SqlPlusScan::Literal;
            } else if (c == u'"') {
                scan.state = SqlPlusScan::QuotedName;
            } else if (c == u'$' && !wordBefore) {
                qsizetype j = i + 1;
                while (j < n && (line[j].isLetterOrNumber() || line[j] == u'_'))
                    ++j;
                if (j < n && line[j] == u'$') {
                    scan.dollar = line.mid(i, j - i + 1);
                    scan.state = SqlPlusScan::DollarBody;
                    i = j;
                }
            } else if (c == u';') {
                beginsHere(from);
                QStringList upTo = current;
                upTo << line.mid(from, i - from);
                // In a block, the ";" stays in the text and the scan goes on; current and from are
                // left as they were, so the whole line is added below.
                if (isPlsqlBlock(upTo))
                    continue;
                current = upTo;
                finish();
                from = i + 1;
            }
        }
        const QString rest = line.mid(from);
        // The remainder is skipped only when a ";" ended a statement on this line and nothing but
        // blanks follows it outside any open construct.
        if (from == 0 || !rest.trimmed().isEmpty() || scan.state != SqlPlusScan::Code) {
            beginsHere(from);
            current << rest;
        }
    }
    // A last statement with no terminator is still returned.
    finish();
    return out;
}
