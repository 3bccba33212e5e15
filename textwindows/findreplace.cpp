/*
 * Carries out the find and replace dialogs' commands on the active child window. A list of class
 * names tells which text control each window searches, and windows of other libraries add their
 * own entries to it. A TSQLEditor uses its own findText and replaceText. QPlainTextEdit and
 * QTextEdit controls instead scan the document's raw text with ScanBuffer and select the match.
 * Replace all first replaces the current match, then collects every remaining match and replaces
 * them all in one edit block.
 */
#include "findreplace.h"

#include "teditform.h"
#include "tsqleditor.h"
#include "tuserinterface.h"

#include <QApplication>
#include <QList>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// Null for any widget that is neither text control; the callers check this first.
QTextDocument *documentOf(QWidget *control)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->document();
    if (auto *rich = qobject_cast<QTextEdit *>(control))
        return rich->document();
    return nullptr;
}

// Callers have already checked documentOf, so a control that is not a QPlainTextEdit is a
// QTextEdit here.
QTextCursor cursorOf(QWidget *control)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        return plain->textCursor();
    return static_cast<QTextEdit *>(control)->textCursor();
}

void setCursorOf(QWidget *control, const QTextCursor &cursor)
{
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        plain->setTextCursor(cursor);
        plain->ensureCursorVisible();
    } else {
        auto *rich = static_cast<QTextEdit *>(control);
        rich->setTextCursor(cursor);
        rich->ensureCursorVisible();
    }
}

// The anchor is set at the start and the position at the end, so the caret sits behind the match.
void select(QWidget *control, qsizetype start, qsizetype length)
{
    QTextCursor c = cursorOf(control);
    c.setPosition(int(start));
    c.setPosition(int(start + length), QTextCursor::KeepAnchor);
    setCursorOf(control, c);
}

QString cannotFind(const QString &text)
{
    return QStringLiteral("Cannot find \"") + text + QStringLiteral("\".");
}

// Every match after the selected one, as replacing one by one and searching on would find them,
// put in as one edit: replacing one at a time, each search would copy the whole text again.
void replaceRemaining(QWidget *control, const QString &text, const QString &replacement,
                      const TFindOptions &options)
{
    QTextDocument *doc = documentOf(control);
    const QString buffer = doc->toRawText();
    const qsizetype n = text.size();
    // The first entry is the match FindInEditControl has just selected.
    QList<qsizetype> matches{cursorOf(control).selectionStart()};
    if (options.down) {
        // A forward search reads nothing before its start, so the text before it may as well
        // be the original.
        for (qsizetype q; (q = ScanBuffer(buffer, matches.last() + n, 0, text, options)) >= 0;)
            matches << q;
    } else {
        // Backward, the next search starts in front of the replaced text; from behind it, a
        // replacement that contains the search text would be found again and again.
        qsizetype replacedStart = buffer.size();
        int after = -1; // what now stands where the last replacement began
        for (;;) {
            const qsizetype q = matches.last();
            // An empty replacement removes the match, so the original character behind it follows.
            // If that character is where the previous replacement began, the previous value of
            // after still stands there.
            if (!replacement.isEmpty())
                after = replacement.at(0).unicode();
            else if (q + n < replacedStart)
                after = buffer.at(q + n).unicode();
            replacedStart = q;
            const qsizetype next =
                ScanBufferFront(QStringView(buffer).left(q), q, 0, text, options, after);
            if (next < 0)
                break;
            matches << next;
        }
    }
    // The replacements form one edit block, so a single undo reverts them all.
    QTextCursor c(doc);
    c.beginEditBlock();
    const bool descending = !options.down;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        // Edits go from the highest offset down, so each offset found in the original text is
        // still valid when it is used. A forward search collects matches in ascending order and a
        // backward one in descending order.
        const qsizetype q = matches.at(descending ? i : matches.size() - 1 - i);
        c.setPosition(int(q));
        c.setPosition(int(q + n), QTextCursor::KeepAnchor);
        c.insertText(replacement);
    }
    c.endEditBlock();
    // The caret ends behind the last replacement, as after the last single replace.
    const qsizetype shift = (replacement.size() - n) * (matches.size() - 1);
    c.setPosition(int(options.down ? matches.last() + shift + replacement.size()
                                   : matches.last() + replacement.size()));
    setCursorOf(control, c);
}

struct SearchedControl
{
    QByteArray className;
    // Maps a window of that class to the text control it searches.
    std::function<QWidget *(QWidget *)> control;
};

// Created on first use; addSearchedControl extends it.
QList<SearchedControl> &searchedControls()
{
    // The windows of other libraries (the worksheet, the browser, the admin windows) are added
    // by the main window, which knows them all.
    static QList<SearchedControl> list{
        {"TEditForm",
         [](QWidget *w) -> QWidget * { return static_cast<TEditForm *>(w)->Editor(); }},
    };
    return list;
}

} // namespace

bool FindInEditControl(QWidget *control, const QString &text, const TFindOptions &options)
{
    QTextDocument *doc = documentOf(control);
    // Empty text, a non-text control and an empty document all count as not found.
    if (text.isEmpty() || !doc || doc->isEmpty())
        return false;
    const QTextCursor c = cursorOf(control);
    const qsizetype at = ScanBuffer(doc->toRawText(), c.selectionStart(),
                                    c.selectionEnd() - c.selectionStart(), text, options);
    if (at < 0)
        return false;
    select(control, at, text.size());
    return true;
}

void FindInTextControl(QWidget *control, const QString &text, const TFindOptions &options)
{
    // Focus goes to the control first, so its selection shows and the message belongs to it.
    control->setFocus();
    if (!FindInEditControl(control, text, options))
        showMessage(cannotFind(text), control);
}

void ReplaceInEditControl(QWidget *control, const QString &text, const QString &replacement,
                          const TFindOptions &options)
{
    if (!documentOf(control))
        return;
    control->setFocus();
    QTextCursor c = cursorOf(control);
    // The current selection is replaced only if it equals the search text after searchUpper on
    // both sides. Otherwise, the replace only moves on to the next match.
    if (c.hasSelection() && searchUpper(c.selectedText()) == searchUpper(text)) {
        c.insertText(replacement);
        setCursorOf(control, c);
    }
    const bool found = FindInEditControl(control, text, options);
    // With replace all, a failed search shows no message.
    if (found && options.replaceAll)
        replaceRemaining(control, text, replacement, options);
    else if (!found && !options.replaceAll)
        showMessage(cannotFind(text), control);
}

void FindInSynEditor(TSQLEditor *editor, const QString &text, const TFindOptions &options)
{
    if (text.isEmpty()) {
        QApplication::beep();
        showMessage(QStringLiteral("Can't search for empty text!"), editor);
    } else if (!editor->findText(text, !options.down, options.matchCase, options.wholeWord)) {
        QApplication::beep();
        showMessage(QStringLiteral("Search Text '") + text + QStringLiteral("' not found!"),
                    editor);
    }
}

void ReplaceInSynEditor(TSQLEditor *editor, const QString &text, const QString &replacement,
                        const TFindOptions &options)
{
    if (text.isEmpty()) {
        QApplication::beep();
        showMessage(QStringLiteral("Can't replace an empty text!"), editor);
    } else if (editor->replaceText(text, replacement, options.matchCase, options.wholeWord,
                                   options.replaceAll) == 0) {
        QApplication::beep();
        showMessage(QStringLiteral("Search Text '") + text +
                        QStringLiteral("' could not be replaced!"),
                    editor);
    }
}

QWidget *searchedControl(QWidget *window)
{
    if (!window)
        return nullptr;
    // The first entry in list order whose class the window inherits decides which control is
    // searched.
    for (const SearchedControl &s : searchedControls()) {
        if (window->inherits(s.className.constData()))
            return s.control(window);
    }
    return nullptr;
}

void addSearchedControl(const char *className, std::function<QWidget *(QWidget *)> control)
{
    // Each main window adds its windows again; a class keeps one entry, the newest.
    QList<SearchedControl> &list = searchedControls();
    // A class registered again keeps its place in the list; only its function changes.
    for (SearchedControl &s : list) {
        if (s.className == className) {
            s.control = std::move(control);
            return;
        }
    }
    list.append({QByteArray(className), std::move(control)});
}

void routeFind(QWidget *window, const QString &text, const TFindOptions &options)
{
    QWidget *control = searchedControl(window);
    // A TSQLEditor uses its own search. Any other control takes the plain text path, and a window
    // without a control does nothing.
    if (auto *editor = qobject_cast<TSQLEditor *>(control))
        FindInSynEditor(editor, text, options);
    else if (control)
        FindInTextControl(control, text, options);
}

void routeReplace(QWidget *window, const QString &text, const QString &replacement,
                  const TFindOptions &options)
{
    QWidget *control = searchedControl(window);
    if (auto *editor = qobject_cast<TSQLEditor *>(control))
        ReplaceInSynEditor(editor, text, replacement, options);
    else if (control)
        ReplaceInEditControl(control, text, replacement, options);
}
