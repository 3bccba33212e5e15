#include "textposition.h"

#include "sqltokenizer.h"

#include <QList>

namespace {

struct Token
{
    int start;
    int length;
    QString key; // what two tokens must share to be the same: the text, names in one case
};

QList<Token> significant(const QString &text)
{
    QList<Token> out;
    for (const SqlToken &t : tokenizeSql(text)) {
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        QString key = text.mid(t.start, t.length);
        // The translator changes the case of names and quotes them or not; a name is the same
        // name in either spelling.
        if (t.kind == SqlToken::Word)
            key = key.toLower();
        else if (t.kind == SqlToken::QuotedIdentifier)
            key = key.mid(1, key.size() - 2).toLower();
        out.append({t.start, t.length, key});
    }
    return out;
}

bool same(const QList<Token> &a, qsizetype i, const QList<Token> &b, qsizetype j)
{
    return i < a.size() && j < b.size() && a[i].key == b[j].key;
}

// Two tokens that agree, and the ones after them too (or the texts end): a safe place to join
// the texts again after a replaced stretch.
bool anchors(const QList<Token> &a, qsizetype i, const QList<Token> &b, qsizetype j)
{
    return same(a, i, b, j) &&
           (same(a, i + 1, b, j + 1) || (i + 1 == a.size() && j + 1 == b.size()));
}

} // namespace

int originalPosition(const QString &original, const QString &changed, int pos)
{
    if (pos <= 0 || original == changed)
        return pos;
    const QList<Token> o = significant(original), c = significant(changed);
    // Walks both token lists together; where they differ, looks a little ahead in both for the
    // nearest place where they agree again. match[k] is the original token of changed token k.
    constexpr qsizetype lookAhead = 64;
    QList<qsizetype> match(c.size(), -1);
    qsizetype i = 0, j = 0;
    while (i < o.size() && j < c.size()) {
        if (same(o, i, c, j)) {
            match[j++] = i++;
            continue;
        }
        bool found = false;
        for (qsizetype d = 1; d <= lookAhead && !found; ++d) {
            for (qsizetype a = 0; a <= d && !found; ++a) {
                if (anchors(o, i + a, c, j + d - a)) {
                    i += a;
                    j += d - a;
                    found = true;
                }
            }
        }
        if (!found)
            break;
    }
    const int at = pos - 1;
    qsizetype k = 0;
    while (k < c.size() && c[k].start + c[k].length <= at)
        ++k;
    if (k < c.size() && match[k] >= 0) {
        const Token &from = c[k], &to = o[match[k]];
        const int offset = qMax(0, at - from.start);
        return to.start + (from.length == to.length ? offset : 0) + 1;
    }
    // Inside a replaced stretch, or past the end: where the stretch begins in the original.
    qsizetype before = qMin(k, c.size()) - 1;
    while (before >= 0 && match[before] < 0)
        --before;
    if (before < 0)
        return o.isEmpty() ? 1 : o.first().start + 1;
    const qsizetype next = match[before] + 1;
    return (next < o.size() ? o[next].start : o[match[before]].start + o[match[before]].length) + 1;
}

int textIndexOfCharacter(const QString &text, int pos)
{
    if (pos <= 0)
        return pos;
    int index = 0;
    for (int n = 1; n < pos && index < text.size(); ++n)
        index += text.at(index).isHighSurrogate() && index + 1 < text.size() ? 2 : 1;
    return index + 1;
}

int characterOfTextIndex(const QString &text, int index)
{
    if (index <= 0)
        return index;
    int n = 1;
    for (int i = 0; i + 1 < index && i < text.size(); ++i)
        if (!text.at(i).isHighSurrogate())
            ++n;
    return n;
}
