/*
 * Holds word-to-replacement pairs and applies them at the caret: correctAtCaret walks back from
 * the caret over letters, digits and underscores, looks the word up case-insensitively, replaces
 * it and beeps. Pairs are stored as text with a tab between word and replacement.
 */
#include "tautocorrect.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>

namespace {
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}
} // namespace

TAutoCorrect::TAutoCorrect(QObject *parent) : QObject(parent), m_beep([] { QApplication::beep(); })
{
}

QString TAutoCorrect::correction(const QString &word) const
{
    // An empty word never matches, even a pair whose word is empty.
    if (word.isEmpty())
        return QString();
    for (const Pair &p : m_pairs) {
        // The first matching pair in list order wins; a later pair with the same word is never
        // used.
        if (p.first.compare(word, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return QString();
}

bool TAutoCorrect::correctAtCaret(QsciScintilla *editor)
{
    if (!m_enabled || m_pairs.isEmpty() || editor->hasSelectedText())
        return false;
    int line = 0, index = 0;
    editor->getCursorPosition(&line, &index);
    const QString text = editor->text(line);
    int start = index;
    // E.g. "x = sleect" with the caret at the end walks back to the "s" and takes "sleect"; a
    // caret after a space gives an empty word.
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    const QString word = text.mid(start, index - start);
    const QString fix = correction(word);
    // Only an identical replacement is skipped; one differing just in case, e.g. "select" to
    // "SELECT", is still applied.
    if (fix.isEmpty() || fix == word)
        return false;
    editor->setSelection(line, start, line, index);
    editor->replaceSelectedText(fix);
    if (m_beep)
        m_beep();
    return true;
}

QString TAutoCorrect::pairToString(const Pair &pair)
{
    return pair.first + u'\t' + pair.second;
}

TAutoCorrect::Pair TAutoCorrect::pairFromString(const QString &text)
{
    const qsizetype tab = text.indexOf(u'\t');
    // Without a tab the whole text is the word and the replacement is empty, so correction()
    // returns empty and such a pair is never applied.
    if (tab < 0)
        return {text, QString()};
    return {text.left(tab), text.mid(tab + 1)};
}
