#pragma once

#include "teditoroptions.h"
#include "tkeybinding.h"

#include <Qsci/qsciscintilla.h>

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <array>

class TAutoCorrect;
class TSQLHighlighter;

// The worksheet's SQL editor: QScintilla with the Oracle highlighter, a gutter with line numbers
// and bookmarks 0 to 9, our own storable key bindings in place of Scintilla's key map, code
// completion from a user-edited list, and auto-correction.
class TSQLEditor : public QsciScintilla
{
    Q_OBJECT

public:
    enum SelectionMode { NormalSelect, ColumnSelect, LineSelect };

    explicit TSQLEditor(QWidget *parent = nullptr);
    ~TSQLEditor() override;

    TSQLHighlighter *highlighter() const { return m_highlighter; }
    TAutoCorrect *autoCorrect() const { return m_autoCorrect; }

    bool option(TEditorOption option) const { return m_options[option]; }
    void setOption(TEditorOption option, bool on);

    bool gutterVisible() const { return m_gutterVisible; }
    void setGutterVisible(bool on);
    bool showLineNumbers() const { return m_showLineNumbers; }
    void setShowLineNumbers(bool on);
    bool gutterAutoSize() const { return m_gutterAutoSize; }
    void setGutterAutoSize(bool on);

    TKeyBindings keyBindings() const { return m_bindings; }
    void setKeyBindings(const TKeyBindings &bindings);
    // Keys the window handles before the editor sees them, even when the editor binds them.
    void setWindowShortcuts(const QList<QKeySequence> &keys);
    // Runs a command by its name (ecCopy, ecDeleteLine, ...); false for an unknown name.
    bool executeCommand(const QString &name);

    QStringList completionStrings() const { return m_completionStrings; }
    void setCompletionStrings(const QStringList &strings) { m_completionStrings = strings; }
    static QStringList defaultCompletionStrings();
    // Opens the list for the word at the caret; it stays narrowed to the typed word.
    void showCompletion();
    bool isCompletionShown() const;
    QStringList shownCompletion() const { return m_shownCompletion; }
    // The text from the last blank or one of "()[]." up to the caret.
    QString completionWord() const;
    int completionDelay() const { return m_completionTimer.interval(); }
    void setCompletionDelay(int ms) { m_completionTimer.setInterval(ms); }

    // Bookmarks 0 to 9.
    void setBookmark(int number);   // toggles when the bookmark is already on the caret line
    void placeBookmark(int number); // sets or moves it to the caret
    bool gotoBookmark(int number);
    bool isBookmarkSet(int number) const;
    int bookmarkLine(int number) const; // -1 when not set
    int bookmarkCount() const;
    // A double click: the next bookmark (count + 1) at the caret, nothing from 9 on.
    void addNextBookmark();

    // Commands Scintilla lacks.
    void lineBreak();
    void insertLine();
    void blockIndent();
    void blockUnindent();
    void tabKey();
    void matchBracket();
    void pageMove(bool down, bool extend);
    void pageEdge(bool bottom, bool extend);
    void extendSelection(int streamMessage, int rectMessage = 0);
    SelectionMode selectionMode() const { return m_selectionMode; }
    void setSelectionMode(SelectionMode mode);
    // Lines a page command moves: the lines on screen, halved or one less by the options.
    int pageLines() const;

    // The text as lines ending at LF or CR LF (a lone CR stays in its line), trailing blanks
    // removed when the editor trims them.
    QStringList textLines() const;
    void setTextLines(const QStringList &lines);
    // Replaces the text by the file's; throws std::runtime_error when it cannot be read.
    void loadFromFile(const QString &path);
    // Caret position as column + ": " + line, both from 1.
    QString caretText() const;
    void lowerCaseSelection();
    void upperCaseSelection();

    // Searches from the caret (forward from the selection's end, backward from its start) and
    // selects the match.
    bool findText(const QString &text, bool backward, bool matchCase, bool wholeWord);
    // Replaces the next match from the selection's start, or all from there on; the count.
    int replaceText(const QString &text, const QString &replacement, bool matchCase, bool wholeWord,
                    bool all);

signals:
    void filesDropped(const QStringList &paths);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    static QKeyCombination combinationOf(const QKeyEvent *e);
    bool isWindowShortcut(QKeyCombination key) const;
    bool isFileDrag(const QMimeData *mime) const;
    // Answers a drag of files or, without drag and drop editing, of text; false for the rest.
    bool refuseDrag(QDropEvent *e);
    void indentLines(bool in);
    void applyOption(TEditorOption option);
    void updateGutter();
    void updateStrikeOut();
    void trimBeforeCaret();
    void refreshCompletion();
    void completionChosen(int id, const QString &text);
    void changeSelectionCase(bool upper);
    int findFrom(const QString &text, int from, int to, int flags);

    TSQLHighlighter *m_highlighter;
    TAutoCorrect *m_autoCorrect;
    std::array<bool, TEditorOptionCount> m_options{};
    bool m_gutterVisible = false;
    bool m_showLineNumbers = false;
    bool m_gutterAutoSize = false;
    TKeyBindings m_bindings;
    QHash<int, QString> m_keyMap; // key combination -> command
    QList<QKeyCombination> m_windowShortcuts;
    QStringList m_completionStrings;
    QStringList m_shownCompletion;
    bool m_completing = false;
    bool m_strikeOutShown = false;
    QTimer m_completionTimer;
    std::array<int, 10> m_bookmarkHandle;
    std::array<int, 10> m_bookmarkColumn{};
    SelectionMode m_selectionMode = NormalSelect;
};
