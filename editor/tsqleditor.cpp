/*
 * The SQL editor widget is built on QsciScintilla and replaces Scintilla's key map with a hash
 * from key combination to command name. setKeyBindings fills that hash; event() consults it first,
 * and keyPressEvent runs the command by name through findEditorCommand. Options live in an array
 * set through setOption: applyOption pushes some of them into Scintilla at once, and the rest are
 * read where they act. Completion keeps m_completing across key presses: showCompletion sets it,
 * refreshCompletion narrows the user list to the word at the caret, and keys that end the word or
 * leave the list clear it. Bookmarks are Scintilla markers whose handles and columns sit in two
 * parallel arrays, and strike-out is redrawn as indicators over the visible lines.
 */
#include "tsqleditor.h"

#include "tautocorrect.h"
#include "teditorcommands.h"
#include "tsqlhighlighter.h"
#include "tuserinterface.h"

#include <Qsci/qscicommandset.h>

#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>
#include <stdexcept>

namespace {
constexpr int LineNumberMargin = 0;
constexpr int BookmarkMargin = 1;
constexpr int BookmarkMarginWidth = 15;
// Id passed to showUserList; completionChosen ignores selections from lists with any other id.
constexpr int CompletionListId = 1;
// Scintilla's styles cannot strike text out: one indicator per attribute does it instead.
constexpr int FirstStrikeIndicator = 8;
// Like blanks, these characters bound the completion word and close the completion list when
// typed.
const QString wordEnders = QStringLiteral("()[].");

// Only space and tab count, so trimming and smart tab leave CR and other whitespace in place.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
} // namespace

TSQLEditor::TSQLEditor(QWidget *parent)
    : QsciScintilla(parent), m_highlighter(new TSQLHighlighter(this)),
      m_autoCorrect(new TAutoCorrect(this))
{
    // A handle of -1 marks a bookmark number as unset; bookmarkLine and placeBookmark test for it.
    m_bookmarkHandle.fill(-1);
    setUtf8(true);
    setFont(m_highlighter->baseFont());
    setLexer(m_highlighter);
    setTabWidth(2);
    setBraceMatching(SloppyBraceMatch);
    // New line breaks are CR LF, the same separator setTextLines joins with.
    setEolMode(EolWindows);

    // Our own bindings replace Scintilla's key map, so that every key is storable and editable.
    standardCommands()->clearKeys();
    standardCommands()->clearAlternateKeys();
    // Scintilla's own key assignments are removed too, so a key without a binding reaches
    // keyPressEvent, which ignores it unless it types text.
    SendScintilla(SCI_CLEARALLCMDKEYS);
    // Installed only after the clearing above, so these bindings are the only key map.
    setKeyBindings(defaultKeyBindings());

    setMarginType(LineNumberMargin, NumberMargin);
    // The line number margin shows no markers, so bookmarks appear only in their own margin.
    setMarginMarkerMask(LineNumberMargin, 0);
    setMarginType(BookmarkMargin, SymbolMargin);
    // The low ten bits select markers 0 to 9, one for each bookmark defined below.
    setMarginMarkerMask(BookmarkMargin, 0x3ff);
    setMarginSensitivity(BookmarkMargin, false);
    // Marker n is drawn as the digit n, and its number equals the bookmark number that
    // placeBookmark passes to markerAdd.
    for (int n = 0; n < 10; ++n)
        markerDefine(char('0' + n), n);
    // An autosized gutter widens as the line count gains a digit, for example from 99 to 100
    // lines.
    connect(this, &QsciScintilla::linesChanged, this, [this] {
        if (m_gutterAutoSize)
            updateGutter();
    });

    // The list shows at most six rows. Case is ignored, matching refreshCompletion's
    // case-insensitive prefix filter. With custom order the items need not be sorted and keep the
    // order of m_completionStrings.
    SendScintilla(SCI_AUTOCSETMAXHEIGHT, 6);
    SendScintilla(SCI_AUTOCSETIGNORECASE, 1);
    SendScintilla(SCI_AUTOCSETORDER, SC_ORDER_CUSTOM);
    m_completionStrings = defaultCompletionStrings();
    // Started by keyPressEvent after a typed '.'. On timeout the list opens only if the character
    // before the caret is still that '.'.
    m_completionTimer.setSingleShot(true);
    m_completionTimer.setInterval(1000);
    connect(&m_completionTimer, &QTimer::timeout, this, guarded([this](auto &&...) {
        int line = 0, index = 0;
        getCursorPosition(&line, &index);
        // The index > 0 test keeps at(index - 1) inside the line when the caret is at its start.
        if (index > 0 && text(line).at(index - 1) == u'.')
            showCompletion();
    }));
    connect(this, &QsciScintilla::userListActivated, this,
            guarded([this](int id, const QString &s) { completionChosen(id, s); }));

    // With eoNoSelection, each selection collapses to the caret as soon as it appears.
    connect(this, &QsciScintilla::selectionChanged, this, [this] {
        if (m_options[eoNoSelection] && hasSelectedText())
            SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
    });

    // Attribute i is struck through with indicator FirstStrikeIndicator + i.
    for (int i = 0; i < m_highlighter->attributeCount(); ++i)
        SendScintilla(SCI_INDICSETSTYLE, FirstStrikeIndicator + i, INDIC_STRIKE);
    connect(m_highlighter, &TSQLHighlighter::attributesChanged, this,
            [this] { updateStrikeOut(); });
    // Any UI update, such as a scroll, an edit or a caret move, redraws the strike-out of the
    // visible lines.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { updateStrikeOut(); });

    // Defaults of a first run; LoadEditorSettings replaces them.
    for (TEditorOption o : {eoAutoIndent, eoDragDropEditing, eoScrollPastEof, eoScrollPastEol,
                            eoTabsToSpaces, eoSmartTabs, eoTrimTrailingSpaces})
        m_options[o] = true;
    // Every option is applied, including those left false, so Scintilla's state matches the array.
    for (int o = 0; o < TEditorOptionCount; ++o)
        applyOption(TEditorOption(o));
    // All three gutter flags start false, so both margins get zero width until settings turn them
    // on.
    updateGutter();
}

TSQLEditor::~TSQLEditor() = default;

QStringList TSQLEditor::defaultCompletionStrings()
{
    return {QStringLiteral("select foo from fudge"), QStringLiteral("insert crap into stuff"),
            QStringLiteral("delete lots from something")};
}

// ---- options and gutter

void TSQLEditor::setOption(TEditorOption option, bool on)
{
    // Options that applyOption does not handle take effect anyway, because the code where they act
    // reads m_options.
    m_options[option] = on;
    applyOption(option);
}

void TSQLEditor::applyOption(TEditorOption option)
{
    const bool on = m_options[option];
    switch (option) {
    case eoAutoIndent:
        setAutoIndent(on);
        break;
    case eoNoCaret:
        // When on, the caret becomes invisible; when off, it is restored to the line caret.
        SendScintilla(SCI_SETCARETSTYLE, on ? CARETSTYLE_INVISIBLE : CARETSTYLE_LINE);
        break;
    case eoNoSelection:
        // Turning the option on collapses a selection that already exists; the selectionChanged
        // handler catches later ones.
        if (on && hasSelectedText())
            SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
        break;
    case eoScrollPastEof:
        // End-at-last-line stops scrolling at the last line, so it is set to the inverse of the
        // option.
        SendScintilla(SCI_SETENDATLASTLINE, !on);
        break;
    case eoScrollPastEol:
        // Rectangular selections may always enter virtual space. User-accessible virtual space,
        // added only when the option is on, lets the caret move past the line end.
        SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                      SCVS_RECTANGULARSELECTION | (on ? SCVS_USERACCESSIBLE : 0));
        break;
    case eoTabsToSpaces:
        setIndentationsUseTabs(!on);
        break;
    // Handled where they act: drag and drop, drops of files, page keys, Tab and line breaks.
    case eoDragDropEditing:
    case eoDropFiles:
    case eoHalfPageScroll:
    case eoScrollByOneLess:
    case eoSmartTabs:
    case eoTrimTrailingSpaces:
        break;
    }
}

void TSQLEditor::setGutterVisible(bool on)
{
    m_gutterVisible = on;
    updateGutter();
}

void TSQLEditor::setShowLineNumbers(bool on)
{
    m_showLineNumbers = on;
    updateGutter();
}

void TSQLEditor::setGutterAutoSize(bool on)
{
    m_gutterAutoSize = on;
    updateGutter();
}

// Hiding the gutter zeroes both margins; a visible gutter always has the fixed-width bookmark
// margin.
void TSQLEditor::updateGutter()
{
    if (!m_gutterVisible) {
        setMarginWidth(LineNumberMargin, 0);
        setMarginWidth(BookmarkMargin, 0);
        return;
    }
    setMarginWidth(BookmarkMargin, BookmarkMarginWidth);
    if (!m_showLineNumbers) {
        setMarginWidth(LineNumberMargin, 0);
        return;
    }
    // A fixed gutter holds four digits; an autosized one as many as the last line number has.
    const int digits = m_gutterAutoSize ? int(QString::number(qMax(1, lines())).size()) : 4;
    // The width is that of digits + 1 nines. With 1234 lines autosized, digits is 4 and the margin
    // fits "99999". With 5 lines it fits "99". qMax keeps an empty document at one digit.
    setMarginWidth(LineNumberMargin, QString(digits + 1, u'9'));
}

void TSQLEditor::updateStrikeOut()
{
    QList<int> struck;
    for (int i = 0; i < m_highlighter->attributeCount(); ++i) {
        if (m_highlighter->attribute(i).strikeOut)
            struck << i;
    }
    // Nothing is struck and nothing was drawn, so there is nothing to clear. If strikes were drawn
    // before, one more pass runs to clear them.
    if (struck.isEmpty() && !m_strikeOutShown)
        return;
    // Only the lines on screen: the indicators follow as the view scrolls.
    const long firstLine =
        SendScintilla(SCI_DOCLINEFROMVISIBLE, SendScintilla(SCI_GETFIRSTVISIBLELINE));
    // One line past the lines on screen covers a partly visible last line.
    const long lastLine = firstLine + SendScintilla(SCI_LINESONSCREEN) + 1;
    const long start = SendScintilla(SCI_POSITIONFROMLINE, firstLine);
    const long end = lastLine >= lines() ? SendScintilla(SCI_GETLENGTH)
                                         : SendScintilla(SCI_POSITIONFROMLINE, lastLine);
    // Styling the range first makes SCI_GETSTYLEAT below read current styles.
    SendScintilla(SCI_COLOURISE, start, end);
    // Each attribute's indicator is cleared over the range, so an attribute that is no longer
    // struck loses its old strikes.
    for (int i = 0; i < m_highlighter->attributeCount(); ++i) {
        SendScintilla(SCI_SETINDICATORCURRENT, FirstStrikeIndicator + i);
        SendScintilla(SCI_INDICATORCLEARRANGE, start, end - start);
    }
    m_strikeOutShown = !struck.isEmpty();
    long runStart = start;
    int runAttribute = -1;
    // Positions are grouped into runs of one attribute. At pos == end, a is -1, which flushes the
    // last run. For example, with attributes 2,2,2,5 from position 100, end 104 and attribute 2
    // struck, the run 100 to 103 is filled when 5 appears, and the run of 5 is skipped.
    for (long pos = start; pos <= end; ++pos) {
        const int a =
            pos < end ? TSQLHighlighter::attributeOfStyle(int(SendScintilla(SCI_GETSTYLEAT, pos)))
                      : -1;
        if (a == runAttribute)
            continue;
        // runAttribute starts at -1, which never appears in struck, so the empty first run is
        // skipped.
        if (struck.contains(runAttribute)) {
            const QColor ink = m_highlighter->attribute(runAttribute).foreground;
            // The strike colour is the attribute's foreground, or black when that is invalid. It
            // is set for each run before filling.
            SendScintilla(SCI_INDICSETFORE, (unsigned long)(FirstStrikeIndicator + runAttribute),
                          ink.isValid() ? ink : QColor(Qt::black));
            SendScintilla(SCI_SETINDICATORCURRENT, FirstStrikeIndicator + runAttribute);
            SendScintilla(SCI_INDICATORFILLRANGE, runStart, pos - runStart);
        }
        runStart = pos;
        runAttribute = a;
    }
}

// ---- key bindings

void TSQLEditor::setKeyBindings(const TKeyBindings &bindings)
{
    // The full list is kept for keyBindings(), but only the first key of each sequence is mapped.
    // Bindings with no key or an unknown command are dropped. On a duplicate key, QHash::insert
    // keeps the later binding.
    m_bindings = bindings;
    m_keyMap.clear();
    for (const TKeyBinding &b : bindings) {
        if (!b.keys.isEmpty() && findEditorCommand(b.command))
            m_keyMap.insert(b.keys[0].toCombined(), b.command);
    }
}

void TSQLEditor::setWindowShortcuts(const QList<QKeySequence> &keys)
{
    m_windowShortcuts.clear();
    // Only the first key of each sequence is kept, matching how key presses are looked up; empty
    // sequences are skipped.
    for (const QKeySequence &k : keys) {
        if (!k.isEmpty())
            m_windowShortcuts << k[0];
    }
}

bool TSQLEditor::isWindowShortcut(QKeyCombination key) const
{
    return m_windowShortcuts.contains(key);
}

bool TSQLEditor::executeCommand(const QString &name)
{
    const TEditorCommand *c = findEditorCommand(name);
    if (!c)
        return false;
    c->run(*this);
    return true;
}

QKeyCombination TSQLEditor::combinationOf(const QKeyEvent *e)
{
    // The keypad modifier is dropped, so a keypad key matches a binding made on the main keyboard.
    Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    int key = e->key();
    // With Shift held the digit keys report their shifted symbols; bookmarks want the digit.
    if ((mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier)) {
        static const QString shiftedDigits = QStringLiteral(")!@#$%^&*(");
        // The key < 0x80 test limits the lookup to character codes. Ctrl+Shift+1 reporting '!'
        // gives i = 1 and becomes Ctrl+Shift+Key_1; ')' gives Key_0.
        const qsizetype i = key < 0x80 ? shiftedDigits.indexOf(QChar(key)) : -1;
        if (i >= 0)
            key = Qt::Key_0 + int(i);
    }
    return QKeyCombination(mods, Qt::Key(key));
}

bool TSQLEditor::event(QEvent *e)
{
    // ShortcutOverride comes before the key press. Ignoring window shortcuts lets the window's
    // shortcuts fire. Accepting mapped keys keeps a window shortcut on the same key from taking
    // them, so they arrive in keyPressEvent.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *ke = static_cast<QKeyEvent *>(e);
        const QKeyCombination key = combinationOf(ke);
        if (isWindowShortcut(key)) {
            e->ignore();
            return false;
        }
        if (m_keyMap.contains(key.toCombined())) {
            e->accept();
            return true;
        }
    }
    return QsciScintilla::event(e);
}

void TSQLEditor::keyPressEvent(QKeyEvent *e)
{
    const QKeyCombination key = combinationOf(e);
    try {
        // Ctrl+Space opens completion whatever the bindings say.
        if (key == QKeyCombination(Qt::ControlModifier, Qt::Key_Space)) {
            showCompletion();
            return;
        }
        // Escape ends completion as well as cancelling Scintilla's list or mode.
        if (e->key() == Qt::Key_Escape) {
            m_completing = false;
            SendScintilla(SCI_CANCEL);
            return;
        }
        const QString typed = e->text();
        // Printable text typed without Ctrl or Alt; Shift still counts as plain.
        const bool plainText = !typed.isEmpty() && typed[0].isPrint() &&
                               !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // The lookup runs for plain text too, so a bound printable key runs its command instead of
        // inserting its character.
        const QString command = m_keyMap.value(key.toCombined());
        // Punctuation other than '_', a line break or a tab ends a word. Auto-correction runs
        // before the key acts, so it corrects the word just finished. It does not run while a list
        // is open, where these keys act on the list.
        const bool endsWord = (plainText && !typed[0].isLetterOrNumber() && typed[0] != u'_') ||
                              command == QLatin1String("ecLineBreak") ||
                              command == QLatin1String("ecTab");
        if (endsWord && !isListActive())
            m_autoCorrect->correctAtCaret(this);

        // Keys that neither have a binding nor type text are ignored, so they propagate to the
        // parent. A space with modifiers still reaches Scintilla.
        if (!command.isEmpty())
            executeCommand(command);
        else if (plainText || e->key() == Qt::Key_Space)
            QsciScintilla::keyPressEvent(e);
        else
            e->ignore();

        if (plainText && typed == QLatin1String("."))
            m_completionTimer.start();
        if (m_completing) {
            // Scintilla closes its list when a deletion passes where the list was opened; the
            // list follows the word instead, and ends with it.
            const bool ends = plainText && (typed[0].isSpace() || wordEnders.contains(typed[0]));
            // Typing or deleting a character narrows the list to the new word. Any other key ends
            // completion once Scintilla has closed the list.
            const bool edits = plainText || command == QLatin1String("ecDeleteLastChar");
            if (ends) {
                m_completing = false;
                cancelList();
            } else if (edits) {
                refreshCompletion();
            } else if (!isListActive()) {
                m_completing = false;
            }
        }
    } catch (const std::exception &ex) {
        // Errors from commands are reported here and do not escape the event handler.
        reportError(ex, this);
    }
}

// ---- mouse and drops

void TSQLEditor::mousePressEvent(QMouseEvent *e)
{
    // Without drag and drop editing a press inside the selection starts a new selection
    // instead of dragging the selected text.
    if (!m_options[eoDragDropEditing] && e->button() == Qt::LeftButton &&
        !(e->modifiers() & Qt::ShiftModifier) && hasSelectedText())
        SendScintilla(SCI_SETEMPTYSELECTION, SendScintilla(SCI_GETCURRENTPOS));
    QsciScintilla::mousePressEvent(e);
}

void TSQLEditor::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Scintilla handles the click first, then a bookmark is added at the resulting caret.
    QsciScintilla::mouseDoubleClickEvent(e);
    addNextBookmark();
}

bool TSQLEditor::isFileDrag(const QMimeData *mime) const
{
    if (!mime->hasUrls())
        return false;
    // A single local file among the URLs makes the whole drag a file drag.
    for (const QUrl &u : mime->urls()) {
        if (u.isLocalFile())
            return true;
    }
    return false;
}

bool TSQLEditor::refuseDrag(QDropEvent *e)
{
    if (isFileDrag(e->mimeData())) {
        if (m_options[eoDropFiles])
            e->acceptProposedAction();
        else
            e->ignore();
        // File drags are answered either way, so Scintilla never inserts the dropped path as text.
        return true;
    }
    if (!m_options[eoDragDropEditing]) {
        e->ignore();
        return true;
    }
    return false;
}

void TSQLEditor::dragEnterEvent(QDragEnterEvent *e)
{
    if (!refuseDrag(e))
        QsciScintilla::dragEnterEvent(e);
}

void TSQLEditor::dragMoveEvent(QDragMoveEvent *e)
{
    if (!refuseDrag(e))
        QsciScintilla::dragMoveEvent(e);
}

void TSQLEditor::dropEvent(QDropEvent *e)
{
    if (isFileDrag(e->mimeData())) {
        if (!m_options[eoDropFiles]) {
            e->ignore();
            return;
        }
        QStringList paths;
        // The list is not empty, because isFileDrag found a local file. Only the first file is
        // loaded, but every path is emitted.
        for (const QUrl &u : e->mimeData()->urls()) {
            if (u.isLocalFile())
                paths << u.toLocalFile();
        }
        e->acceptProposedAction();
        try {
            loadFromFile(paths.first());
            emit filesDropped(paths);
        } catch (const std::exception &ex) {
            reportError(ex, this);
        }
        return;
    }
    if (!m_options[eoDragDropEditing]) {
        e->ignore();
        return;
    }
    QsciScintilla::dropEvent(e);
}

// ---- code completion

QString TSQLEditor::completionWord() const
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const QString t = text(line);
    int start = index;
    // Walks back from the caret to a blank or a word ender. In "select t.na" with the caret at the
    // end, the scan stops after '.', and the word is "na".
    while (start > 0 && !t[start - 1].isSpace() && !wordEnders.contains(t[start - 1]))
        --start;
    return t.mid(start, index - start);
}

void TSQLEditor::showCompletion()
{
    m_completionTimer.stop();
    m_completing = true;
    refreshCompletion();
}

void TSQLEditor::refreshCompletion()
{
    const QString word = completionWord();
    QStringList items;
    for (const QString &s : std::as_const(m_completionStrings)) {
        // Case-insensitive prefix match; an empty word matches every string.
        if (s.startsWith(word, Qt::CaseInsensitive))
            items << s;
    }
    m_shownCompletion = items;
    // No match ends completion and closes a list that is still open.
    if (items.isEmpty()) {
        m_completing = false;
        if (isListActive())
            cancelList();
        return;
    }
    // Entries hold blanks, so they are separated by a character they cannot hold.
    SendScintilla(SCI_AUTOCSETSEPARATOR, '\n');
    showUserList(CompletionListId, items);
}

bool TSQLEditor::isCompletionShown() const
{
    return m_completing && isListActive();
}

void TSQLEditor::completionChosen(int id, const QString &chosen)
{
    if (id != CompletionListId)
        return;
    m_completing = false;
    // The typed word is replaced by the whole chosen entry as one undo step. For example, "se"
    // before caret index 9 selects 7 to 9 and puts the entry there.
    const QString word = completionWord();
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    beginUndoAction();
    setSelection(line, index - int(word.size()), line, index);
    replaceSelectedText(chosen);
    endUndoAction();
}

// ---- bookmarks

bool TSQLEditor::isBookmarkSet(int number) const
{
    return bookmarkLine(number) >= 0;
}

int TSQLEditor::bookmarkLine(int number) const
{
    // Out-of-range and unset numbers both give -1, so callers need no range check.
    if (number < 0 || number > 9 || m_bookmarkHandle[number] < 0)
        return -1;
    // markerLine is not const, hence the cast.
    return const_cast<TSQLEditor *>(this)->markerLine(m_bookmarkHandle[number]);
}

int TSQLEditor::bookmarkCount() const
{
    int n = 0;
    for (int i = 0; i < 10; ++i)
        n += isBookmarkSet(i) ? 1 : 0;
    return n;
}

void TSQLEditor::placeBookmark(int number)
{
    if (number < 0 || number > 9)
        return;
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // The old marker is deleted so each number has a single marker; the column is kept for
    // gotoBookmark.
    if (m_bookmarkHandle[number] >= 0)
        markerDeleteHandle(m_bookmarkHandle[number]);
    m_bookmarkHandle[number] = markerAdd(line, number);
    m_bookmarkColumn[number] = index;
}

void TSQLEditor::setBookmark(int number)
{
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // A bookmark already on the caret's line is toggled off; otherwise it is placed there or
    // moved.
    if (isBookmarkSet(number) && bookmarkLine(number) == line) {
        markerDeleteHandle(m_bookmarkHandle[number]);
        m_bookmarkHandle[number] = -1;
        return;
    }
    placeBookmark(number);
}

bool TSQLEditor::gotoBookmark(int number)
{
    const int line = bookmarkLine(number);
    if (line < 0)
        return false;
    // The stored column is clamped to the line's length without its break, since the line may have
    // shrunk. Column 20 on "abc\r\n" becomes 3.
    const int length = int(text(line).remove(u'\r').remove(u'\n').size());
    setCursorPosition(line, qMin(m_bookmarkColumn[number], length));
    ensureCursorVisible();
    return true;
}

void TSQLEditor::addNextBookmark()
{
    const int count = bookmarkCount();
    if (count >= 9)
        return;
    // The number comes from the count, not from the first free number: with bookmarks 4 and 7 set,
    // bookmark 3 is placed.
    placeBookmark(count + 1);
}

// ---- commands of our own

void TSQLEditor::trimBeforeCaret()
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const long lineStart =
        SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, pos));
    long start = pos;
    // Walks back over spaces and tabs, stopping at the line start, and removes them by replacing
    // the target with nothing.
    while (start > lineStart) {
        const int c = int(SendScintilla(SCI_GETCHARAT, start - 1));
        if (c != ' ' && c != '\t')
            break;
        --start;
    }
    if (start < pos) {
        SendScintilla(SCI_SETTARGETRANGE, start, pos);
        SendScintilla(SCI_REPLACETARGET, 0UL, "");
    }
}

void TSQLEditor::lineBreak()
{
    // While a list is open, Enter goes to Scintilla unchanged, with no trimming and no undo
    // grouping.
    if (isListActive()) {
        SendScintilla(SCI_NEWLINE);
        return;
    }
    beginUndoAction();
    if (hasSelectedText())
        removeSelectedText();
    // Blanks before the caret are trimmed before the break, so they do not remain at the end of
    // the line being left.
    if (m_options[eoTrimTrailingSpaces])
        trimBeforeCaret();
    SendScintilla(SCI_NEWLINE);
    endUndoAction();
}

void TSQLEditor::insertLine()
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    beginUndoAction();
    lineBreak();
    // The caret returns to its old position, or to where the break left it if that is earlier.
    SendScintilla(SCI_GOTOPOS, qMin(pos, SendScintilla(SCI_GETCURRENTPOS)));
    endUndoAction();
}

void TSQLEditor::indentLines(bool in)
{
    // The selected lines, or the caret's; a selection ending at a line start leaves that line.
    int fromLine = 0, fromIndex = 0, toLine = 0, toIndex = 0;
    if (hasSelectedText()) {
        getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
        if (toIndex == 0 && toLine > fromLine)
            --toLine;
    } else {
        getCursorPosition(&fromLine, &fromIndex);
        toLine = fromLine;
    }
    beginUndoAction();
    for (int l = fromLine; l <= toLine; ++l)
        in ? indent(l) : unindent(l);
    endUndoAction();
}

void TSQLEditor::blockIndent()
{
    indentLines(true);
}

void TSQLEditor::blockUnindent()
{
    indentLines(false);
}

void TSQLEditor::tabKey()
{
    // A plain tab is used in a list, with a selection (where Scintilla indents the block), or when
    // smart tabs are off.
    if (isListActive() || hasSelectedText() || !m_options[eoSmartTabs]) {
        SendScintilla(SCI_TAB);
        return;
    }
    // Smart tab: to the start of the next word of the nearest non-empty line above.
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    // The visual column, with tabs expanded, matches the line above, whose tabs are expanded to
    // tabWidth spaces.
    const int column = int(SendScintilla(SCI_GETCOLUMN, SendScintilla(SCI_GETCURRENTPOS)));
    QString above;
    // Stops at the nearest line with non-blank text. If there is none, above stays blank and the
    // search below falls back to a plain tab.
    for (int l = line - 1; l >= 0 && above.trimmed().isEmpty(); --l) {
        above = text(l);
        above.remove(u'\r').remove(u'\n');
        above.replace(u'\t', QString(tabWidth(), u' '));
    }
    // Finds the first word start right of the caret's column. With "select  a" above and the caret
    // at column 0, 'a' at column 8 gives 8 spaces.
    for (int c = column + 1; c < above.size(); ++c) {
        if (!isBlank(above[c]) && isBlank(above[c - 1])) {
            insert(QString(c - column, u' '));
            // insert does not move the caret, so it is set past the inserted spaces.
            setCursorPosition(line, index + (c - column));
            return;
        }
    }
    SendScintilla(SCI_TAB);
}

void TSQLEditor::matchBracket()
{
    // Braces match by style, so the text up to the caret's match must be styled first.
    SendScintilla(SCI_COLOURISE, 0L, -1L);
    moveToMatchingBrace();
}

int TSQLEditor::pageLines() const
{
    // With 40 lines on screen and both options on, this gives 20, then 19; qMax keeps at least 1
    // for tiny windows.
    int n = int(const_cast<TSQLEditor *>(this)->SendScintilla(SCI_LINESONSCREEN));
    if (m_options[eoHalfPageScroll])
        n /= 2;
    if (m_options[eoScrollByOneLess])
        --n;
    return qMax(1, n);
}

void TSQLEditor::pageMove(bool down, bool extend)
{
    // While a list is open, the page keys move within the list instead.
    if (isListActive()) {
        SendScintilla(down ? SCI_PAGEDOWN : SCI_PAGEUP);
        return;
    }
    const int n = pageLines();
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    // The view scrolls by n lines, clamped at the top. The caret then steps n single lines, so the
    // extend variants grow the selection line by line.
    SendScintilla(SCI_SETFIRSTVISIBLELINE, qMax(0L, down ? first + n : first - n));
    const int step = down ? (extend ? SCI_LINEDOWNEXTEND : SCI_LINEDOWN)
                          : (extend ? SCI_LINEUPEXTEND : SCI_LINEUP);
    for (int i = 0; i < n; ++i)
        SendScintilla(step);
}

void TSQLEditor::pageEdge(bool bottom, bool extend)
{
    const long first = SendScintilla(SCI_GETFIRSTVISIBLELINE);
    const long onScreen = SendScintilla(SCI_LINESONSCREEN);
    // The first or last visible line is converted to a document line, so hidden or wrapped lines
    // are counted correctly, then clamped to the document.
    long target = SendScintilla(SCI_DOCLINEFROMVISIBLE, bottom ? first + onScreen - 1 : first);
    target = qBound(0L, target, long(lines() - 1));
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    const int step = bottom ? (extend ? SCI_LINEDOWNEXTEND : SCI_LINEDOWN)
                            : (extend ? SCI_LINEUPEXTEND : SCI_LINEUP);
    // Steps |target - line| lines in the direction chosen by bottom, so the extend variants extend
    // the selection.
    for (long i = 0, n = qAbs(target - line); i < n; ++i)
        SendScintilla(step);
}

void TSQLEditor::setSelectionMode(SelectionMode mode)
{
    m_selectionMode = mode;
}

void TSQLEditor::extendSelection(int streamMessage, int rectMessage)
{
    // Column mode uses the rectangular message only when the caller supplies one.
    if (m_selectionMode == ColumnSelect && rectMessage) {
        SendScintilla(rectMessage);
        return;
    }
    SendScintilla(streamMessage);
    if (m_selectionMode != LineSelect)
        return;
    // Whole lines: the anchor to the start of its line, the caret to the end of its own.
    const long anchor = SendScintilla(SCI_GETANCHOR);
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long anchorLine = SendScintilla(SCI_LINEFROMPOSITION, anchor);
    const long caretLine = SendScintilla(SCI_LINEFROMPOSITION, caret);
    if (caret >= anchor)
        SendScintilla(SCI_SETSEL, SendScintilla(SCI_POSITIONFROMLINE, anchorLine),
                      SendScintilla(SCI_GETLINEENDPOSITION, caretLine));
    else
        SendScintilla(SCI_SETSEL, SendScintilla(SCI_GETLINEENDPOSITION, anchorLine),
                      SendScintilla(SCI_POSITIONFROMLINE, caretLine));
}

// ---- text for the worksheet

QStringList TSQLEditor::textLines() const
{
    // Lines end at LF, with or without a CR before it; a CR alone is part of the line's text (a
    // value in a literal may hold one), so that saving the text keeps it.
    QStringList out = text().split(QRegularExpression(QStringLiteral("\r?\n")));
    // Only spaces and tabs are trimmed, so a lone CR kept inside a line survives.
    if (m_options[eoTrimTrailingSpaces]) {
        for (QString &l : out) {
            qsizetype n = l.size();
            while (n > 0 && isBlank(l[n - 1]))
                --n;
            l.truncate(n);
        }
    }
    return out;
}

void TSQLEditor::setTextLines(const QStringList &lines)
{
    // CR LF matches the editor's EOL mode.
    setText(lines.join(QStringLiteral("\r\n")));
}

void TSQLEditor::loadFromFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()).toStdString());
    const QByteArray data = f.readAll();
    // A stateless decoder handles the whole file at once. Any invalid UTF-8 makes the text be read
    // again as Latin-1, which maps every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString t = utf8.decode(data);
    if (utf8.hasError())
        t = QString::fromLatin1(data);
    setText(t);
}

QString TSQLEditor::caretText() const
{
    auto *self = const_cast<TSQLEditor *>(this);
    const long pos = self->SendScintilla(SCI_GETCURRENTPOS);
    const long column = self->SendScintilla(SCI_GETCOLUMN, pos) +
                        self->SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, 0L);
    const long line = self->SendScintilla(SCI_LINEFROMPOSITION, pos);
    return QString::number(column + 1) + QStringLiteral(": ") + QString::number(line + 1);
}

void TSQLEditor::changeSelectionCase(bool upper)
{
    if (!hasSelectedText())
        return;
    const QString s = selectedText();
    const long start = SendScintilla(SCI_GETSELECTIONSTART);
    beginUndoAction();
    replaceSelectedText(upper ? s.toUpper() : s.toLower());
    endUndoAction();
    // replaceSelectedText leaves the caret at the end, so the changed text is reselected from its
    // old start.
    SendScintilla(SCI_SETSEL, start, SendScintilla(SCI_GETCURRENTPOS));
}

void TSQLEditor::lowerCaseSelection()
{
    changeSelectionCase(false);
}

void TSQLEditor::upperCaseSelection()
{
    changeSelectionCase(true);
}

// ---- search

int TSQLEditor::findFrom(const QString &text, int from, int to, int flags)
{
    // Scintilla searches UTF-8 bytes, so the length passed is the byte count. A target with from
    // greater than to searches backward; the result is -1 when nothing is found.
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_SETSEARCHFLAGS, flags);
    SendScintilla(SCI_SETTARGETRANGE, from, to);
    return int(SendScintilla(SCI_SEARCHINTARGET, (unsigned long)bytes.size(), bytes.constData()));
}

bool TSQLEditor::findText(const QString &text, bool backward, bool matchCase, bool wholeWord)
{
    if (text.isEmpty())
        return false;
    const int flags = (matchCase ? SCFIND_MATCHCASE : 0) | (wholeWord ? SCFIND_WHOLEWORD : 0);
    // Forward searches start at the selection's end and backward ones at its start, so repeated
    // finds pass the current match.
    const int from = int(SendScintilla(backward ? SCI_GETSELECTIONSTART : SCI_GETSELECTIONEND));
    const int to = backward ? 0 : int(SendScintilla(SCI_GETLENGTH));
    const int found = findFrom(text, from, to, flags);
    if (found < 0)
        return false;
    SendScintilla(SCI_SETSEL, SendScintilla(SCI_GETTARGETSTART), SendScintilla(SCI_GETTARGETEND));
    ensureCursorVisible();
    return true;
}

int TSQLEditor::replaceText(const QString &text, const QString &replacement, bool matchCase,
                            bool wholeWord, bool all)
{
    if (text.isEmpty())
        return 0;
    const int flags = (matchCase ? SCFIND_MATCHCASE : 0) | (wholeWord ? SCFIND_WHOLEWORD : 0);
    const QByteArray with = replacement.toUtf8();
    int from = int(SendScintilla(SCI_GETSELECTIONSTART));
    int count = 0;
    beginUndoAction();
    // Each search starts after the last replacement, so a replacement containing the text is not
    // matched again; the length is read again as the document changes. All replacements form one
    // undo step.
    while (findFrom(text, from, int(SendScintilla(SCI_GETLENGTH)), flags) >= 0) {
        SendScintilla(SCI_REPLACETARGET, (unsigned long)with.size(), with.constData());
        from = int(SendScintilla(SCI_GETTARGETEND));
        ++count;
        if (!all)
            break;
    }
    endUndoAction();
    if (count)
        SendScintilla(SCI_SETSEL, from - with.size(), from);
    return count;
}
