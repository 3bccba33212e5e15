// The editor's initial key bindings do what their commands say.
#include "editorfixture.h"
#include "qtprinters.h"
#include "teditorcommands.h"

#include <QShortcut>
#include <QTest>

namespace {
// One key press to try: the text and caret to start from, the key and its modifiers, and the text
// expected afterwards; name labels any failure.
struct KeyCase
{
    const char *name;
    const char *text;
    int line, index;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char *expected;
    int caretLine = -1, caretIndex = -1; // -1: not checked
};
} // namespace

TEST_F(EditorTest, EditingKeysChangeTheTextAsTheirCommandsSay)
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shiftCtrl = ctrl | Qt::ShiftModifier;
    // Worked cases: ecMatchBracket from 0, before "(", lands at 9, just after the last ")"; from
    // 6, just after "(b)", it lands at 3, on that "(". ecLineStart goes from 4 to column 0, not to
    // the indent at 2. ecInsertLine leaves the caret at 0,2, while ecLineBreak moves it to 1,0.
    const KeyCase cases[] = {
        {"ecDeleteLastWord", "select foo", 0, 10, Qt::Key_Backspace, ctrl, "select "},
        {"ecDeleteWord", "select foo bar", 0, 7, Qt::Key_T, ctrl, "select bar"},
        {"ecDeleteLine", "a\r\nb\r\nc", 1, 0, Qt::Key_Y, ctrl, "a\r\nc"},
        {"ecDeleteEOL", "select foo", 0, 3, Qt::Key_Y, shiftCtrl, "sel"},
        {"ecLineBreak by Ctrl+M", "abcd", 0, 2, Qt::Key_M, ctrl, "ab\r\ncd", 1, 0},
        {"ecInsertLine keeps the caret", "abcd", 0, 2, Qt::Key_N, ctrl, "ab\r\ncd", 0, 2},
        {"ecBlockIndent", "x", 0, 0, Qt::Key_I, shiftCtrl, "  x"},
        {"ecBlockUnindent", "    x", 0, 4, Qt::Key_U, shiftCtrl, "  x"},
        {"ecDeleteChar", "abc", 0, 1, Qt::Key_Delete, {}, "ac"},
        {"ecDeleteLastChar", "abc", 0, 1, Qt::Key_Backspace, {}, "bc"},
        {"Enter trims the line it leaves", "abc   ", 0, 6, Qt::Key_Return, {}, "abc\r\n", 1, 0},
        {"Enter keeps the indent", "  abc", 0, 5, Qt::Key_Return, {}, "  abc\r\n  ", 1, 2},
        {"ecMatchBracket", "(a (b) c)", 0, 0, Qt::Key_B, shiftCtrl, "(a (b) c)", 0, 9},
        {"ecMatchBracket back", "(a (b) c)", 0, 6, Qt::Key_B, shiftCtrl, "(a (b) c)", 0, 3},
        {"ecEditorBottom", "a\r\nbc", 0, 0, Qt::Key_End, ctrl, "a\r\nbc", 1, 2},
        {"ecLineStart", "  abc", 0, 4, Qt::Key_Home, {}, "  abc", 0, 0},
    };
    for (const KeyCase &c : cases) {
        // Each case resets the text and the caret, so an earlier case cannot change the start of a
        // later one.
        editor->setText(QString::fromUtf8(c.text));
        caretAt(c.line, c.index);
        key(c.key, c.mods);
        EXPECT_EQ(editor->text(), QString::fromUtf8(c.expected)) << c.name;
        if (c.caretLine >= 0) {
            int line = -1, index = -1;
            editor->getCursorPosition(&line, &index);
            EXPECT_EQ(line, c.caretLine) << c.name;
            EXPECT_EQ(index, c.caretIndex) << c.name;
        }
    }
}

TEST_F(EditorTest, ClipboardAndUndoKeysWorkByBothTheirBindings)
{
    editor->setText(QStringLiteral("one two"));
    caretAt(0, 0);
    key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier); // "one "
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("two"));
    key(Qt::Key_End);
    // Shift+Insert pastes, Ctrl+Shift+Z redoes and Alt+Backspace undoes: these are the second
    // bindings of paste, redo and undo.
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("twoone "));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("two"));
    key(Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("twoone "));
    key(Qt::Key_Backspace, Qt::AltModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("two"));
    // Ctrl+A selects everything, so the typed x replaces the whole text.
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("x"));
    EXPECT_EQ(editor->text(), QStringLiteral("x"));
}

TEST_F(EditorTest, SmartTabGoesToTheNextWordOfTheLineAbove)
{
    editor->setText(QStringLiteral("select   name\r\n"));
    caretAt(1, 0);
    key(Qt::Key_Tab);
    // On the line above, the next word starts at column 9 (six letters of select plus three
    // spaces), so Tab fills nine spaces.
    EXPECT_EQ(editor->text(1), QString(9, u' '));

    editor->setOption(eoSmartTabs, false);
    editor->setText(QStringLiteral("select   name\r\n"));
    caretAt(1, 0);
    key(Qt::Key_Tab);
    EXPECT_EQ(editor->text(1), QStringLiteral("  ")) << "a plain tab is tab width 2, as spaces";
}

TEST_F(EditorTest, SelectionModesShapeWhatShiftArrowsSelect)
{
    editor->setText(QStringLiteral("abc\r\ndef"));
    caretAt(0, 1);
    key(Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier); // column
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Delete);
    // Column mode spans columns 1 to 2 of both lines, so Delete removes b and e and leaves ac and
    // df.
    EXPECT_EQ(editor->text(), QStringLiteral("ac\r\ndf"));

    editor->setText(QStringLiteral("abc\r\ndef\r\nghi"));
    caretAt(0, 1);
    key(Qt::Key_L, Qt::ShiftModifier | Qt::ControlModifier); // lines
    key(Qt::Key_Down, Qt::ShiftModifier);
    // Lines mode selects whole lines from column 0, whatever the caret's column, and leaves out
    // the last line's break.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("abc\r\ndef"));

    caretAt(0, 1);
    key(Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier); // normal again
    key(Qt::Key_Down, Qt::ShiftModifier);
    // Normal mode selects from 0,1 to 1,1, giving "bc\r\nd".
    EXPECT_EQ(editor->selectedText(), QStringLiteral("bc\r\nd"));
}

TEST_F(EditorTest, MarkersAreSetAndFoundByTheirDigitKeys)
{
    editor->setText(QStringLiteral("l0\r\nl1\r\nline2\r\nl3"));
    caretAt(2, 3);
    key(Qt::Key_3, Qt::ShiftModifier | Qt::ControlModifier);
    // Ctrl+Shift+3 sets marker 3 at the caret, and Ctrl+3 returns there with the column kept.
    EXPECT_EQ(editor->bookmarkLine(3), 2);
    caretAt(0, 0);
    key(Qt::Key_3, Qt::ControlModifier);
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 2);
    EXPECT_EQ(index, 3);

    // A keyboard reports the shifted symbol of the digit.
    caretAt(3, 0);
    QTest::keyClick(editor.get(), Qt::Key_ParenLeft, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(editor->bookmarkLine(9), 3);
    // Setting it again on its own line takes it away.
    key(Qt::Key_9, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_FALSE(editor->isBookmarkSet(9));
    // Taking marker 9 away leaves marker 3 untouched.
    EXPECT_TRUE(editor->isBookmarkSet(3));
}

TEST_F(EditorTest, PageKeysMoveByTheLinesTheOptionsGive)
{
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QString::number(i);
    editor->setTextLines(many);
    // The number of visible lines depends on the window size and the font, so each expected step
    // is computed from it.
    const int onScreen = int(editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    // More than 4 visible lines keeps every expected step, onScreen / 2 - 1 included, above zero.
    ASSERT_GT(onScreen, 4);
    struct
    {
        bool half, oneLess;
        int lines;
    } cases[] = {
        {false, false, onScreen},
        {true, false, onScreen / 2},
        {false, true, onScreen - 1},
        {true, true, onScreen / 2 - 1},
    };
    for (const auto &c : cases) {
        editor->setOption(eoHalfPageScroll, c.half);
        editor->setOption(eoScrollByOneLess, c.oneLess);
        caretAt(0, 0);
        key(Qt::Key_PageDown);
        int line = -1, index = -1;
        editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, c.lines) << "half " << c.half << " one less " << c.oneLess;
        key(Qt::Key_PageUp, Qt::ShiftModifier);
        editor->getCursorPosition(&line, &index);
        EXPECT_EQ(line, 0);
        EXPECT_EQ(editor->selectedText().count(u'\n'), c.lines);
    }
}

TEST_F(EditorTest, BindingsAreReplaceable)
{
    editor->setKeyBindings(
        {{QStringLiteral("ecDeleteLine"), QKeySequence(QStringLiteral("Ctrl+D"))}});
    editor->setText(QStringLiteral("a\r\nb"));
    caretAt(0, 0);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("a\r\nb")) << "Ctrl+Y is no longer bound";
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("b"));
}

TEST_F(EditorTest, StoredBindingTextsRoundTripAndRejectUnknownCommands)
{
    for (const TKeyBinding &b : defaultKeyBindings())
        EXPECT_EQ(keyBindingFromString(keyBindingToString(b)), b) << b.command.toStdString();
    // An unknown command, or a command with an empty key, gives a binding whose command is empty.
    EXPECT_TRUE(keyBindingFromString(QStringLiteral("ecNoSuchThing=Ctrl+Q")).command.isEmpty());
    EXPECT_TRUE(keyBindingFromString(QStringLiteral("ecCopy=")).command.isEmpty());
}

TEST_F(EditorTest, WindowShortcutsWinOverTheEditorsBindings)
{
    QWidget window;
    auto *inner = new TSQLEditor(&window);
    int commits = 0;
    auto *commit = new QShortcut(QKeySequence(QStringLiteral("Ctrl+M")), &window);
    QObject::connect(commit, &QShortcut::activated, [&] { ++commits; });
    // Ctrl+M is listed as a window shortcut, so the editor lets it go to the window's QShortcut
    // and does not break the line.
    inner->setWindowShortcuts({QKeySequence(QStringLiteral("Ctrl+M"))});
    window.show();
    QApplication::setActiveWindow(&window);
    // Shortcuts are dispatched only to an active window, so the test waits for activation before
    // pressing any key.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    inner->setFocus();
    inner->setText(QStringLiteral("abcd"));
    inner->setCursorPosition(0, 2);
    QTest::keyClick(inner, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(inner->text(), QStringLiteral("abcd"));
    // A key the window does not claim stays the editor's even with a window shortcut on it.
    auto *other = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Y")), &window);
    int others = 0;
    QObject::connect(other, &QShortcut::activated, [&] { ++others; });
    QTest::keyClick(inner, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(others, 0);
    // Ctrl+Y was not listed, so the editor deleted its only line and the window's Ctrl+Y shortcut
    // never fired.
    EXPECT_EQ(inner->text(), QString());
}
