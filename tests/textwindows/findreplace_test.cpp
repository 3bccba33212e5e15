// The buffer scan of find and replace, the searches on plain text controls and on the worksheet's
// editor, and the main window's dialogs routing them to the active child window.
#include "findreplace.h"
#include "mainwindowfixture.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tbrowsedbform.h"
#include "teditform.h"
#include "tfinddialog.h"
#include "tmainform.h"
#include "tregistry.h"
#include "treplacedialog.h"
#include "tsqleditor.h"
#include "tsqlform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Sets the three flags the tables vary; every other field, replaceAll included, keeps
// TFindOptions' default and is set by hand where a test needs it.
TFindOptions opts(bool down, bool matchCase = false, bool wholeWord = false)
{
    TFindOptions o;
    o.down = down;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    return o;
}

// One row for ScanBuffer: the buffer, the current selection as start and length, the search text
// and options, and the expected start of the match, or -1 when nothing is found.
struct ScanCase
{
    const char *what;
    QString buffer;
    qsizetype selStart;
    qsizetype selLength;
    QString text;
    TFindOptions options;
    qsizetype expected;
};

// Named flags, so that each opts() call in the tables reads as direction, case rule and word rule.
const bool Down = true, Up = false, Case = true, AnyCase = false, Whole = true, Part = false;

} // namespace

TEST(ScanBuffer, Cases)
{
    // For example, "start on a word's first character skips it" gives 4 because a whole-word
    // search from 0 first passes over the word that begins there, and "up from a selected match"
    // gives 0 because an upward match must end at or before the selection start, 4.
    const QList<ScanCase> cases = {
        {"one character, down from its start", "x", 0, 0, "x", opts(Down), 0},
        {"word ending at the last character", "a abc", 0, 0, "abc", opts(Down, AnyCase, Whole), 2},
        {"underscore delimits", " ABC_D", 0, 0, "ABC", opts(Down, Case, Whole), 1},
        {"dollar delimits, any case", " abc$D", 0, 0, "ABC", opts(Down, AnyCase, Whole), 1},
        {"hash and high characters delimit", "#abc\u00e9", 0, 0, "abc", opts(Down, AnyCase, Whole),
         1},
        {"digits join the word", " 1abc", 0, 0, "abc", opts(Down, AnyCase, Whole), -1},
        {"start on a word's first character skips it", "ABC ABC", 0, 0, "ABC",
         opts(Down, Case, Whole), 4},
        {"without whole word the same start finds it", "ABC ABC", 0, 0, "ABC",
         opts(Down, Case, Part), 0},
        {"whole word rejects a longer word", " abcd abc", 0, 0, "abc", opts(Down, AnyCase, Whole),
         6},
        {"whole word never matches mid-word", "xabc", 0, 0, "abc", opts(Down, AnyCase, Whole), -1},
        {"find next continues after the selection", "abc abc", 0, 3, "abc", opts(Down), 4},
        {"match case skips other case", "ABC abc", 0, 0, "abc", opts(Down, Case), 4},
        {"any case takes other case", "ABC abc", 0, 0, "abc", opts(Down, AnyCase), 0},
        {"up from the start finds nothing", "abc", 0, 0, "abc", opts(Up), -1},
        {"up from the end", "abc abc", 7, 0, "abc", opts(Up), 4},
        {"up from a selected match", "abc abc", 4, 3, "abc", opts(Up), 0},
        {"up ends the match at the selection start", "abcabc", 3, 0, "abc", opts(Up), 0},
        {"up, whole word moves to the word's first character", "abc abcd", 8, 0, "abc",
         opts(Up, AnyCase, Whole), 0},
        {"up, whole word with underscore", "x_abc_y", 7, 0, "ABC", opts(Up, AnyCase, Whole), 2},
        {"down past the end", "abc", 3, 0, "abc", opts(Down), -1},
        {"text longer than the buffer", "ab", 0, 0, "abc", opts(Down), -1},
        {"match ends the text", "xxabc", 0, 0, "abc", opts(Down), 2},
        {"Latin-1 letters by the table", "stra\u00dfe \u00c9COLE", 0, 0, "\u00e9cole", opts(Down),
         7},
        {"y with diaeresis upper-cases out of Latin-1", "\u0178", 0, 0, "\u00ff", opts(Down), 0},
        {"Cyrillic compares by its own upper case", "\u0414\u041e\u041c", 0, 0,
         "\u0434\u043e\u043c", opts(Down), 0},
        {"Cyrillic with match case", "\u0414\u041e\u041c \u0434\u043e\u043c", 0, 0,
         "\u0434\u043e\u043c", opts(Down, Case), 4},
        {"surrogate pairs compare by their upper case", "a\U00010428b", 0, 0, "\U00010400B",
         opts(Down), 1},
        {"selection past the end is clamped", "abc", 10, 5, "abc", opts(Up), 0},
    };
    // Each row is checked on its own, and its description is printed on failure.
    for (const ScanCase &c : cases)
        EXPECT_EQ(ScanBuffer(c.buffer, c.selStart, c.selLength, c.text, c.options), c.expected)
            << c.what;
}

TEST(ScanBuffer, SearchesTextsOfAnyLength)
{
    // A fixed seed keeps the 100000 lowercase letters the same on every run.
    QRandomGenerator random(3);
    QString buffer;
    for (int i = 0; i < 100000; ++i)
        buffer += QChar(u'a' + random.bounded(26));
    // The only capital letter and the only spaces are in " Word ", so its word starts at 70001 and
    // no other place can match as a whole word or with match case.
    buffer.replace(70000, 6, QStringLiteral(" Word "));
    EXPECT_EQ(ScanBuffer(buffer, 0, 0, u"word", opts(Down, AnyCase, Whole)), 70001);
    // Upward from the end with match case, only the capitalised "Word" qualifies.
    EXPECT_EQ(ScanBuffer(buffer, buffer.size(), 0, u"Word", opts(Up, Case, Part)), 70001);
    // A 20000-character search text copied from 60000 and upper-cased, spanning the inserted word;
    // searching from 1 with any case must find it at its source.
    const QString longText = buffer.mid(60000, 20000).toUpper();
    EXPECT_EQ(ScanBuffer(buffer, 1, 0, longText, opts(Down)), 60000);
}

TEST(ScanBuffer, UpperTable)
{
    // The upper-casing maps y with diaeresis to its capital outside Latin-1, the micro sign to
    // Greek capital Mu and Cyrillic small de to capital De, and leaves the underscore as it is.
    EXPECT_EQ(searchUpper(u"abc\u00e0\u00ff\u00b5_\u0434"),
              QStringLiteral("ABC\u00c0\u0178\u039c_\u0414"));
    EXPECT_TRUE(isWordCharacter(u'z'));
    EXPECT_TRUE(isWordCharacter(u'0'));
    // Underscore, dollar, hash, space, e acute and Cyrillic de all count as non-word characters,
    // while an ASCII letter and a digit count as word characters.
    for (QChar c : QStringLiteral("_$# \u00e9\u0434"))
        EXPECT_FALSE(isWordCharacter(c)) << int(c.unicode());
}

namespace {

// A bare QPlainTextEdit with a scripted user interface that records every message the searches
// show.
class PlainControl : public ::testing::Test
{
protected:
    TScriptedUserInterface ui;
    QPlainTextEdit edit;

    // The cursor is placed at selStart and moved with KeepAnchor to the end, so a selLength of 0
    // leaves a caret and no selection.
    void setText(const QString &text, int selStart = 0, int selLength = 0)
    {
        edit.setPlainText(text);
        QTextCursor c = edit.textCursor();
        c.setPosition(selStart);
        c.setPosition(selStart + selLength, QTextCursor::KeepAnchor);
        edit.setTextCursor(c);
    }
    QString selected() const { return edit.textCursor().selectedText(); }
    int selStart() const { return edit.textCursor().selectionStart(); }
    // Only the message texts are kept, so tests can compare whole lists of them.
    QStringList messages() const
    {
        QStringList m;
        for (const auto &message : ui.messages)
            m << message.text;
        return m;
    }
};

// What replacing one match at a time and searching again gives, straight from the scan.
QString replacedOneByOne(QString buffer, qsizetype selStart, qsizetype selLength,
                         const QString &text, const QString &with, const TFindOptions &o)
{
    qsizetype at = ScanBuffer(buffer, selStart, selLength, text, o);
    while (at >= 0) {
        buffer.replace(at, text.size(), with);
        // Searching down resumes just after the inserted text, so a replacement is never searched
        // again; searching up resumes at the match's start, so only text before it is searched.
        // For "aaaa" with "aa" to "a" down from 0: the match at 0 gives "aaa", the search from 1
        // matches at 1 and gives "aa", and the search from 2 finds nothing.
        at = o.down ? ScanBuffer(buffer, at + with.size(), 0, text, o)
                    : ScanBuffer(buffer, at, 0, text, o);
    }
    return buffer;
}

} // namespace

TEST_F(PlainControl, FindSelectsTheMatchOrLeavesTheSelection)
{
    // The search starts after the selection at 2+1 and, with any case, finds "emp" at 18, after
    // the 13 characters of the first line and "from ".
    setText(QStringLiteral("select ename\nfrom emp"), 2, 1);
    FindInTextControl(&edit, QStringLiteral("EMP"), opts(Down));
    EXPECT_EQ(selStart(), 18);
    EXPECT_EQ(selected(), QStringLiteral("emp"));
    EXPECT_TRUE(ui.messages.isEmpty());

    setText(QStringLiteral("abc"), 1, 1);
    // When nothing is found there is one message, and the earlier selection of "b" stays.
    FindInTextControl(&edit, QStringLiteral("zz"), opts(Down));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Cannot find \"zz\".")});
    EXPECT_EQ(selStart(), 1);
    EXPECT_EQ(selected(), QStringLiteral("b"));

    // No text, no search text: nothing found and nothing moved.
    setText(QString());
    // For an empty control and then for an empty search text, FindInEditControl returns false and
    // the caret at 1 does not move.
    EXPECT_FALSE(FindInEditControl(&edit, QStringLiteral("a"), opts(Down)));
    setText(QStringLiteral("abc"), 1);
    EXPECT_FALSE(FindInEditControl(&edit, QString(), opts(Down)));
    EXPECT_EQ(selStart(), 1);
}

TEST_F(PlainControl, RichTextControlsAreSearchedToo)
{
    QTextEdit rich;
    rich.setPlainText(QStringLiteral("CREATE TABLE EMP\n(EMPNO NUMBER)"));
    // A QTextEdit is accepted as well; EMPNO starts at 18, after "CREATE TABLE EMP", the line
    // break and the parenthesis.
    EXPECT_TRUE(FindInEditControl(&rich, QStringLiteral("empno"), opts(Down, AnyCase, Whole)));
    EXPECT_EQ(rich.textCursor().selectionStart(), 18);
}

TEST_F(PlainControl, ReplaceTakesTheSelectionWhateverItsCaseAndSelectsTheNext)
{
    setText(QStringLiteral("Emp emp EMP"), 0, 3);
    // The selected "Emp" is replaced even though match case is on and its case differs from "emp";
    // the search then selects the next exact "emp" at 5.
    ReplaceInEditControl(&edit, QStringLiteral("emp"), QStringLiteral("dept"), opts(Down, Case));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("dept emp EMP"));
    EXPECT_EQ(selStart(), 5);
    EXPECT_EQ(selected(), QStringLiteral("emp"));
    // The second replace takes that selection, and with only "EMP" left, which match case rejects,
    // the not-found message follows.
    ReplaceInEditControl(&edit, QStringLiteral("emp"), QStringLiteral("dept"), opts(Down, Case));
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("dept dept EMP"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Cannot find \"emp\".")});
}

TEST_F(PlainControl, ReplaceAllFromTheSelectionOnwardWithoutMessage)
{
    // The caret at 2 leaves the first "a", which lies before it, untouched.
    setText(QStringLiteral("a a a a"), 2);
    TFindOptions o = opts(Down);
    o.replaceAll = true;
    ReplaceInEditControl(&edit, QStringLiteral("a"), QStringLiteral("bb"), o);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a bb bb bb"));
    EXPECT_TRUE(ui.messages.isEmpty());
    // With replaceAll the caret ends at the end of the text, position 10, and no message is shown.
    EXPECT_EQ(edit.textCursor().position(), 10);
    // One edit: one undo takes it all back.
    edit.undo();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a a a a"));
}

TEST_F(PlainControl, ReplaceAllGivesWhatOneByOneGives)
{
    struct ReplaceCase
    {
        QString text;
        int selStart;
        QString find, with;
        TFindOptions options;
    };
    // The rows shrink, grow, overlap and run upward, and each is compared with replacedOneByOne
    // from the same caret.
    const QList<ReplaceCase> cases = {
        {"emp EMP emp_x empno emp", 0, "emp", "dept", opts(Down, AnyCase, Whole)},
        {"emp EMP emp_x empno emp", 23, "emp", "dept", opts(Up, AnyCase, Whole)},
        {"aaaa", 0, "aa", "a", opts(Down)},
        {"abab", 4, "ab", "", opts(Up, Case)},
        {"x.x.", 4, "x.", "y", opts(Up, Case, Whole)}, // the first x. is then followed by y
        {"x.x.x.", 6, "x.", "", opts(Up, Case, Whole)},
        {"a a a", 5, "a", "aa", opts(Up)}, // the replacement is not searched again
    };
    for (const ReplaceCase &c : cases) {
        setText(c.text, c.selStart);
        TFindOptions o = c.options;
        o.replaceAll = true;
        ReplaceInEditControl(&edit, c.find, c.with, o);
        EXPECT_EQ(edit.toPlainText(),
                  replacedOneByOne(c.text, c.selStart, 0, c.find, c.with, c.options))
            << c.text.toStdString() << " / " << c.find.toStdString();
    }
}

TEST_F(PlainControl, SynEditorMessages)
{
    // The worksheet's editor type, searched through the SynEditor functions, whose messages are
    // worded differently.
    TSQLEditor editor;
    editor.setText(QStringLiteral("select * from emp"));
    FindInSynEditor(&editor, QString(), opts(Down));
    FindInSynEditor(&editor, QStringLiteral("dept"), opts(Down));
    ReplaceInSynEditor(&editor, QString(), QStringLiteral("x"), opts(Down));
    ReplaceInSynEditor(&editor, QStringLiteral("dept"), QStringLiteral("x"), opts(Down));
    // Both empty texts and both misses give one message each and leave the text unchanged.
    EXPECT_EQ(
        messages(),
        (QStringList{"Can't search for empty text!", "Search Text 'dept' not found!",
                     "Can't replace an empty text!", "Search Text 'dept' could not be replaced!"}));
    EXPECT_EQ(editor.text(), QStringLiteral("select * from emp"));

    // With any case, "FROM" selects the lower-case "from".
    FindInSynEditor(&editor, QStringLiteral("FROM"), opts(Down));
    EXPECT_EQ(editor.selectedText(), QStringLiteral("from"));
    TFindOptions all = opts(Down);
    all.replaceAll = true;
    editor.setCursorPosition(0, 0);
    // Replace all from the start turns every e into E without adding a message, so the count stays
    // at four.
    ReplaceInSynEditor(&editor, QStringLiteral("e"), QStringLiteral("E"), all);
    EXPECT_EQ(editor.text(), QStringLiteral("sElEct * from Emp"));
    EXPECT_EQ(ui.messages.size(), 4);
}

namespace {

// Drives the main window's shared dialogs; textEditor opens a text editor window holding the given
// text, marked unmodified.
class Routing : public MainWindowTest
{
protected:
    TEditForm *textEditor(const QString &text)
    {
        TEditForm *e = main->openTextEditor();
        e->Editor()->setPlainText(text);
        e->Editor()->document()->setModified(false);
        return e;
    }
};

} // namespace

TEST_F(Routing, FindGoesToTheActiveChildByItsClass)
{
    TFindDialog *find = main->FindDialog1();
    find->setFindText(QStringLiteral("emp"));

    // No child window: nothing is searched and nothing is said.
    find->FindClick();
    EXPECT_TRUE(ui.messages.isEmpty());
    // Find Next stays disabled as well.
    EXPECT_FALSE(main->action(QStringLiteral("FindNext"))->isEnabled());

    TSQLForm *sheet = main->openWorksheet();
    sheet->RichEdit()->setText(QStringLiteral("select * from emp"));
    sheet->RichEdit()->setCursorPosition(0, 0);
    main->action(QStringLiteral("Find"))->trigger();
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());
    find->FindClick();
    EXPECT_EQ(sheet->RichEdit()->selectedText(), QStringLiteral("emp"));

    TEditForm *editor = textEditor(QStringLiteral("emp, emp_no, emp"));
    // The editor, opened last, is now the active child that the dialog searches.
    ASSERT_EQ(main->activeChild(), editor);
    find->WholeWordBox()->setChecked(true);
    find->FindClick();
    // "emp_no" at 5 qualifies because the underscore ends the word.
    EXPECT_EQ(editor->Editor()->textCursor().selectionStart(), 5) << "the first word is skipped";
    // Find Next (F3) goes on after the match with the dialog's text and options.
    main->action(QStringLiteral("FindNext"))->trigger();
    EXPECT_EQ(editor->Editor()->textCursor().selectionStart(), 13);
    // After 13 there is no further whole-word "emp", so a message appears and the selection stays.
    main->action(QStringLiteral("FindNext"))->trigger();
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Cannot find \"emp\"."));
    EXPECT_EQ(editor->Editor()->textCursor().selectionStart(), 13);

    find->UpButton()->setChecked(true);
    find->WholeWordBox()->setChecked(false);
    find->MatchCaseBox()->setChecked(true);
    find->setFindText(QStringLiteral("EMP"));
    find->FindClick();
    // Upward with match case, nothing before the selection is "EMP", so a second message is shown.
    EXPECT_EQ(ui.messages.size(), 2) << "match case, upward: no EMP before the selection";
}

TEST_F(Routing, ReplaceDialogOnTextEditorAndWorksheet)
{
    TReplaceDialog *replace = main->ReplaceDialog1();
    replace->setFindText(QStringLiteral("emp"));
    replace->setReplaceText(QStringLiteral("dept"));

    TSQLForm *sheet = main->openWorksheet();
    sheet->RichEdit()->setText(QStringLiteral("emp emp"));
    sheet->RichEdit()->setCursorPosition(0, 0);
    // Replace All on the worksheet, starting from its beginning, replaces both words.
    replace->ReplaceAllClick();
    EXPECT_EQ(sheet->RichEdit()->text(), QStringLiteral("dept dept"));

    TEditForm *editor = textEditor(QStringLiteral("EMP x emp"));
    main->action(QStringLiteral("Replace"))->trigger();
    EXPECT_TRUE(replace->isVisible());
    // With any case, Find selects "EMP" at 0; Replace then swaps it for "dept" and selects the
    // next match, which is at 7.
    replace->FindClick();
    EXPECT_EQ(editor->Editor()->textCursor().selectedText(), QStringLiteral("EMP"));
    replace->ReplaceClick();
    EXPECT_EQ(editor->Editor()->toPlainText(), QStringLiteral("dept x emp"));
    EXPECT_EQ(editor->Editor()->textCursor().selectionStart(), 7);
    replace->ReplaceClick();
    EXPECT_EQ(editor->Editor()->toPlainText(), QStringLiteral("dept x dept"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Cannot find \"emp\"."));
}

TEST_F(Routing, TheEditorsFindButtonShowsTheSharedDialog)
{
    TEditForm *editor = textEditor(QStringLiteral("abc"));
    // The editor's own Find button shows the main window's dialog and enables Find Next.
    editor->action(QStringLiteral("FindButton"))->trigger();
    EXPECT_TRUE(main->FindDialog1()->isVisible());
    EXPECT_TRUE(main->action(QStringLiteral("FindNext"))->isEnabled());
    TEditForm *second = textEditor(QStringLiteral("xyz abc"));
    main->FindDialog1()->setFindText(QStringLiteral("abc"));
    // The dialog acts on whichever child is active, here the second editor, and leaves the first
    // editor's selection alone.
    main->FindDialog1()->FindClick();
    EXPECT_EQ(second->Editor()->textCursor().selectionStart(), 4);
    EXPECT_FALSE(editor->Editor()->textCursor().hasSelection());
}

namespace {

// The scan as the rules state it, one candidate at a time, for comparing the fast one with.
qsizetype plainScan(const QString &b, qsizetype selStart, qsizetype selLength, const QString &text,
                    const TFindOptions &o)
{
    const qsizetype n = text.size();
    const auto word = [&](qsizetype i) { return isWordCharacter(b[i]); };
    const auto same = [&](qsizetype p) {
        // With match case the compare is exact; otherwise both sides are upper-cased by
        // searchUpper.
        return o.matchCase ? QStringView(b).mid(p, n) == text
                           : searchUpper(QStringView(b).mid(p, n)) == searchUpper(text);
    };
    const auto ends = [&](qsizetype p) { return p + n == b.size() || !word(p + n); };
    // Searching down, candidates start at the selection's end. With whole word, each candidate
    // first runs past the rest of the word it lands in and then past non-word characters, so no
    // match starts mid-word and a word that starts exactly at the start position is skipped.
    if (o.down) {
        for (qsizetype p = selStart + selLength; p <= b.size() - n; ++p) {
            if (o.wholeWord) {
                while (p < b.size() && word(p))
                    ++p;
                while (p < b.size() && !word(p))
                    ++p;
                // After skipping, there may be no room left for the text.
                if (p > b.size() - n)
                    return -1;
            }
            // ends requires the match to stop at the buffer's end or before a non-word character.
            if (same(p) && (!o.wholeWord || ends(p)))
                return p;
        }
        return -1;
    }
    // Searching up, the first candidate is selStart - n, so a match ends at or before the
    // selection start; with whole word, the candidate moves left to a word character and then to
    // that word's first character.
    for (qsizetype p = selStart - n; p >= 0; --p) {
        if (o.wholeWord) {
            while (p >= 0 && !word(p))
                --p;
            if (p < 0)
                return -1;
            while (p > 0 && word(p - 1))
                --p;
        }
        if (same(p) && (!o.wholeWord || ends(p)))
            return p;
    }
    return -1;
}

} // namespace

TEST(ScanBuffer, AgreesWithTheRulesOnRandomTexts)
{
    // A small alphabet of both cases, delimiters, a digit and two non-ASCII letters makes matches,
    // near misses and word edges frequent.
    const QString letters = QStringLiteral("aAbB _$1\u00e9\u0131");
    QRandomGenerator random(7);
    const auto randomText = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += letters[random.bounded(int(letters.size()))];
        return s;
    };
    // Seed 7 makes the 3000 rounds repeatable: buffers of up to 39 characters, texts of 1 to 3, a
    // start anywhere up to the end, a selection within what remains, and random flags.
    for (int round = 0; round < 3000; ++round) {
        const QString buffer = randomText(random.bounded(40));
        const QString text = randomText(1 + random.bounded(3));
        const qsizetype start = random.bounded(int(buffer.size()) + 1);
        const qsizetype length = random.bounded(int(buffer.size() - start) + 1);
        const TFindOptions o = opts(random.bounded(2), random.bounded(2), random.bounded(2));
        // ASSERT stops at the first disagreement and prints the whole case.
        ASSERT_EQ(ScanBuffer(buffer, start, length, text, o),
                  plainScan(buffer, start, length, text, o))
            << buffer.toStdString() << " / " << text.toStdString() << " from " << start << "+"
            << length << (o.down ? " down" : " up") << (o.matchCase ? " case" : "")
            << (o.wholeWord ? " whole" : "");
    }
}

TEST_F(Routing, WindowsThatJoinLaterNameTheirTextControl)
{
    // As the schema browser names its DDL text: a child of a class not known here.
    auto *window = new QGroupBox;
    auto *ddl = new QTextEdit(window);
    ddl->setPlainText(QStringLiteral("CREATE TABLE EMP"));
    // The lookup registered for the class name "QGroupBox" returns the window's QTextEdit, which
    // the dialogs then search.
    addSearchedControl("QGroupBox",
                       [](QWidget *w) -> QWidget * { return w->findChild<QTextEdit *>(); });
    main->openChild(window);
    ASSERT_EQ(main->activeChild(), window);
    main->FindDialog1()->setFindText(QStringLiteral("emp"));
    main->FindDialog1()->FindClick();
    EXPECT_EQ(ddl->textCursor().selectedText(), QStringLiteral("EMP"));
}

TEST_F(Routing, TheBrowsersStructureTextIsSearched)
{
    // The schema browser's structure text is searched like any text control, with no registration
    // in this test.
    auto *browser = new TBrowseDBForm(main->context());
    main->openChild(browser);
    ASSERT_EQ(main->activeChild(), browser);
    browser->structureText()->setPlainText(QStringLiteral("CREATE TABLE EMP (\n  EMPNO NUMBER(4)"));
    TFindDialog *find = main->FindDialog1();
    find->setFindText(QStringLiteral("empno"));
    find->FindClick();
    EXPECT_EQ(browser->structureText()->textCursor().selectedText(), QStringLiteral("EMPNO"));
    EXPECT_TRUE(ui.messages.isEmpty());
}
