// Code completion, auto-correction, highlighting, gutter, options and the worksheet's helpers.
#include "editorfixture.h"
#include "qtprinters.h"
#include "tautocorrect.h"
#include "tsqlhighlighter.h"

#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QUrl>

using B = QsciScintillaBase;

TEST_F(EditorTest, CompletionListNarrowsToTheTypedWord)
{
    const QStringList all = TSQLEditor::defaultCompletionStrings();
    EXPECT_EQ(editor->completionStrings(), all);
    // Ctrl+Space opens the list with every string while no word has been typed.
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(editor->isCompletionShown());
    EXPECT_EQ(editor->shownCompletion(), all);
    // At most 6 rows of the list are visible at once.
    EXPECT_EQ(editor->SendScintilla(B::SCI_AUTOCGETMAXHEIGHT), 6);

    // An upper-case D matches the string that starts with a lower-case d, so narrowing ignores
    // case.
    type(QStringLiteral("D"));
    EXPECT_EQ(editor->shownCompletion(), QStringList{QStringLiteral("delete lots from something")});
    key(Qt::Key_Backspace);
    EXPECT_EQ(editor->shownCompletion(), all) << "widens again";
    // After Backspace the word is empty again; q then matches no string, and the list closes.
    type(QStringLiteral("q"));
    EXPECT_FALSE(editor->isCompletionShown()) << "nothing matches";
}

TEST_F(EditorTest, ChosenCompletionReplacesTheWordAfterAWordEnder)
{
    // The parenthesis ends a word, so only ins is matched and replaced, and nvl( stays in the
    // text.
    type(QStringLiteral("nvl(ins"));
    key(Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(editor->shownCompletion(), QStringList{QStringLiteral("insert crap into stuff")});
    key(Qt::Key_Return);
    EXPECT_EQ(editor->text(), QStringLiteral("nvl(insert crap into stuff"));
    EXPECT_FALSE(editor->isCompletionShown());
}

TEST_F(EditorTest, CompletionOpensByItselfAfterADot)
{
    editor->setCompletionDelay(50);
    type(QStringLiteral("emp"));
    // The 120 ms wait is well past the 50 ms delay, which shows that letters alone never start the
    // timer.
    QTest::qWait(120);
    EXPECT_FALSE(editor->isCompletionShown()) << "only a dot opens it";
    type(QStringLiteral("."));
    EXPECT_FALSE(editor->isCompletionShown()) << "not before the delay";
    // QTRY polls for up to 2000 ms while the delay timer fires.
    QTRY_VERIFY_WITH_TIMEOUT(editor->isCompletionShown(), 2000);
    EXPECT_EQ(editor->shownCompletion().size(), 3);
    // A newly made editor starts with a delay of 1000 ms.
    EXPECT_EQ(TSQLEditor().completionDelay(), 1000);
}

TEST_F(EditorTest, AutoCorrectionReplacesTypedWordsAndBeeps)
{
    int beeps = 0;
    editor->autoCorrect()->setBeep([&] { ++beeps; });
    editor->autoCorrect()->setPairs({{QStringLiteral("teh"), QStringLiteral("the")},
                                     {QStringLiteral("frmo"), QStringLiteral("from")}});
    // FRMO and TEH come out as lower-case "from" and "the", so each correction writes its own
    // case. The newline, typed as Return, both ends TEH and is stored as CRLF; the two corrections
    // give two beeps.
    type(QStringLiteral("select * FRMO TEH\nemp"));
    EXPECT_EQ(editor->text(), QStringLiteral("select * from the\r\nemp"));
    EXPECT_EQ(beeps, 2);

    // A mouse click after the word corrects nothing.
    editor->setText(QString());
    type(QStringLiteral("teh"));
    // The click moves the caret away without ending the word, so teh is left as typed and no beep
    // sounds.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(200, 100));
    EXPECT_EQ(editor->text(), QStringLiteral("teh"));
    EXPECT_EQ(beeps, 2);

    editor->autoCorrect()->setEnabled(false);
    editor->setText(QString());
    // With correction disabled, even a word ended by a space stays unchanged.
    type(QStringLiteral("teh "));
    EXPECT_EQ(editor->text(), QStringLiteral("teh "));
    EXPECT_EQ(beeps, 2);
}

TEST_F(EditorTest, OracleTextIsStyledByItsAttribute)
{
    const QString sql = QStringLiteral(
        "select ename, nvl(x, 1) + sysdate from \"Emp\" -- c\n"
        "declare v varchar2(10); begin null; exception when no_data_found then null; end;\n"
        "select 'str' from dual");
    editor->setText(sql);
    // The text is styled before any style is read back with SCI_GETSTYLEAT.
    editor->recolor();
    auto attributeAt = [&](const QString &word) {
        // Scintilla positions count bytes, so the word is found in the UTF-8 text. indexOf takes
        // the first occurrence, which is why the table uses "1)" to reach the 1 inside nvl, and "
        // from" to land on a space.
        const int pos = int(sql.toUtf8().indexOf(word.toUtf8()));
        return TSQLHighlighter::attributeOfStyle(
            int(editor->SendScintilla(B::SCI_GETSTYLEAT, pos)));
    };
    const struct
    {
        const char *word;
        int attribute;
    } cases[] = {
        {"select", TSQLHighlighter::KeyAttri},
        {"declare", TSQLHighlighter::KeyAttri},
        {"ename", TSQLHighlighter::IdentifierAttri},
        {"\"Emp\"", TSQLHighlighter::IdentifierAttri},
        {"nvl", TSQLHighlighter::FunctionAttri},
        {"1)", TSQLHighlighter::NumberAttri},
        {"+", TSQLHighlighter::SymbolAttri},
        {"sysdate", TSQLHighlighter::VariableAttri},
        {"-- c", TSQLHighlighter::CommentAttri},
        {"varchar2", TSQLHighlighter::DataTypeAttri},
        {"no_data_found", TSQLHighlighter::ExceptionAttri},
        {"'str'", TSQLHighlighter::StringAttri},
        {" from", TSQLHighlighter::SpaceAttri},
    };
    for (const auto &c : cases)
        EXPECT_EQ(attributeAt(QString::fromUtf8(c.word)), c.attribute) << c.word;

    // An attribute's colours and style reach every style it stands for, from the start.
    EXPECT_EQ(editor->SendScintilla(B::SCI_STYLEGETFORE, 16), 0xff0000) << "blue, in BGR";
    // QScintilla stores a QFont weight negated.
    EXPECT_EQ(qAbs(editor->SendScintilla(B::SCI_STYLEGETWEIGHT, 16)), long(QFont::Bold));
    THighlighterAttribute key = editor->highlighter()->attribute(TSQLHighlighter::KeyAttri);
    key.foreground = Qt::red;
    key.background = Qt::yellow;
    key.italic = true;
    key.strikeOut = true;
    editor->highlighter()->setAttribute(TSQLHighlighter::KeyAttri, key);
    // The Keyword style and style 16 must both take the new colours and italic. In BGR, red reads
    // 0x0000ff and yellow reads 0x00ffff.
    for (int style : {int(QsciLexerSQL::Keyword), 16}) {
        EXPECT_EQ(editor->SendScintilla(B::SCI_STYLEGETFORE, style), 0x0000ff) << style; // BGR
        EXPECT_EQ(editor->SendScintilla(B::SCI_STYLEGETBACK, style), 0x00ffff) << style;
        EXPECT_EQ(editor->SendScintilla(B::SCI_STYLEGETITALIC, style), 1) << style;
    }
    auto struck = [&](const QString &word) {
        const int pos = int(sql.toUtf8().indexOf(word.toUtf8()));
        // Strike-out is checked through indicator 8 plus the attribute's index at the word's byte
        // position; it is set over keywords and not over identifiers.
        return editor->SendScintilla(B::SCI_INDICATORVALUEAT, 8 + TSQLHighlighter::KeyAttri, pos);
    };
    EXPECT_EQ(struck(QStringLiteral("select")), 1);
    EXPECT_EQ(struck(QStringLiteral("declare")), 1);
    EXPECT_EQ(struck(QStringLiteral("ename")), 0);
    // Switching strike-out off clears the indicator again.
    key.strikeOut = false;
    editor->highlighter()->setAttribute(TSQLHighlighter::KeyAttri, key);
    EXPECT_EQ(struck(QStringLiteral("select")), 0);
}

TEST_F(EditorTest, GutterShowsWhatItsSettingsSay)
{
    EXPECT_EQ(editor->marginWidth(0) + editor->marginWidth(1), 0) << "hidden at first";
    editor->setShowLineNumbers(true);
    // Switching line numbers on while the gutter is hidden leaves both margins at width 0.
    EXPECT_EQ(editor->marginWidth(0) + editor->marginWidth(1), 0) << "numbers of a hidden gutter";
    editor->setGutterVisible(true);
    EXPECT_EQ(editor->marginWidth(1), 15);
    const int fixed = editor->marginWidth(0);
    EXPECT_GT(fixed, 0);

    // Auto-size fits margin 0 to the digits the line count needs: an empty text makes it narrower
    // than the fixed width, and 100000 lines make it wider.
    editor->setGutterAutoSize(true);
    const int small = editor->marginWidth(0);
    EXPECT_LT(small, fixed);
    editor->setTextLines(QStringList(100000, QStringLiteral("x")));
    EXPECT_GT(editor->marginWidth(0), fixed) << "grows with the line count";

    editor->setShowLineNumbers(false);
    // Switching numbers off empties margin 0, while margin 1 keeps its 15 pixels.
    EXPECT_EQ(editor->marginWidth(0), 0);
    EXPECT_EQ(editor->marginWidth(1), 15);
}

TEST_F(EditorTest, OptionsReachScintilla)
{
    editor->setOption(eoNoCaret, true);
    EXPECT_EQ(editor->SendScintilla(B::SCI_GETCARETSTYLE), B::CARETSTYLE_INVISIBLE);
    editor->setOption(eoNoCaret, false);
    EXPECT_EQ(editor->SendScintilla(B::SCI_GETCARETSTYLE), B::CARETSTYLE_LINE);
    editor->setOption(eoScrollPastEof, false);
    // eoScrollPastEof off sets end-at-last-line to 1, so scrolling stops at the last line.
    EXPECT_EQ(editor->SendScintilla(B::SCI_GETENDATLASTLINE), 1);
    editor->setOption(eoTabsToSpaces, false);
    EXPECT_TRUE(editor->indentationsUseTabs());
    editor->setOption(eoAutoIndent, false);
    EXPECT_FALSE(editor->autoIndent());
    editor->setOption(eoScrollPastEol, true);
    EXPECT_TRUE(editor->SendScintilla(B::SCI_GETVIRTUALSPACEOPTIONS) & B::SCVS_USERACCESSIBLE);
    editor->setOption(eoScrollPastEol, false);
    EXPECT_FALSE(editor->SendScintilla(B::SCI_GETVIRTUALSPACEOPTIONS) & B::SCVS_USERACCESSIBLE);

    editor->setText(QStringLiteral("abc"));
    editor->setOption(eoNoSelection, true);
    caretAt(0, 0);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_A, Qt::ControlModifier);
    // With eoNoSelection on, neither Shift+Right nor Ctrl+A leaves any text selected.
    EXPECT_FALSE(editor->hasSelectedText());
}

TEST_F(EditorTest, DroppedFileReplacesTheTextOnlyWhenFilesAreAccepted)
{
    const QString path = dir.filePath(QStringLiteral("drop.sql"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("select 1 from dual\r\n");
    f.close();
    // Sends the enter event and then the drop event, in the order a real drag delivers them.
    auto drop = [&] {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(editor->viewport(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(editor->viewport(), &drop);
    };
    editor->setText(QStringLiteral("old"));
    drop();
    // eoDropFiles is off by default, so the drop leaves old in place.
    EXPECT_EQ(editor->text(), QStringLiteral("old"));
    editor->setOption(eoDropFiles, true);
    drop();
    // With eoDropFiles on, the file's content, CRLF included, replaces the whole text.
    EXPECT_EQ(editor->text(), QStringLiteral("select 1 from dual\r\n"));
}

TEST_F(EditorTest, DraggedTextIsRefusedWithoutDragAndDropEditing)
{
    auto dropText = [&] {
        QMimeData mime;
        mime.setText(QStringLiteral("x"));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(editor->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(editor->viewport(), &drop);
    };
    editor->setText(QStringLiteral("abc"));
    editor->setOption(eoDragDropEditing, false);
    dropText();
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    editor->setOption(eoDragDropEditing, true);
    dropText();
    // Where x lands depends on the drop point, so only the length and the presence of x are
    // checked.
    EXPECT_EQ(editor->text().size(), 4);
    EXPECT_TRUE(editor->text().contains(u'x'));
}

TEST_F(EditorTest, DoubleClickBookmarksNumberFromOneUpToNine)
{
    editor->setTextLines(QStringList(12, QStringLiteral("x")));
    for (int i = 0; i < 11; ++i) {
        caretAt(i, 0);
        editor->addNextBookmark();
    }
    EXPECT_EQ(editor->bookmarkCount(), 9);
    EXPECT_FALSE(editor->isBookmarkSet(0));
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ(editor->bookmarkLine(n), n - 1) << n;
}

TEST_F(EditorTest, WorksheetHelpersOnTheText)
{
    editor->setText(QStringLiteral("select  \r\n  x\t\r\n"));
    // By default, trailing spaces and tabs are trimmed from each line, and the final CRLF yields
    // an empty last line.
    EXPECT_EQ(editor->textLines(), (QStringList{"select", "  x", ""}));
    editor->setOption(eoTrimTrailingSpaces, false);
    EXPECT_EQ(editor->textLines(), (QStringList{"select  ", "  x\t", ""}));

    caretAt(1, 2);
    // caretAt(1, 2) reads "3: 2": the column comes first, then the line, both counted from 1.
    EXPECT_EQ(editor->caretText(), QStringLiteral("3: 2"));

    editor->setText(QStringLiteral("Élan ßig"));
    editor->setSelection(0, 0, 0, 8);
    editor->lowerCaseSelection();
    EXPECT_EQ(editor->text(), QStringLiteral("élan ßig"));
    editor->upperCaseSelection();
    // ß upper-cases to SS, so the text grows by one character and the selection still covers all
    // of it.
    EXPECT_EQ(editor->text(), QStringLiteral("ÉLAN SSIG"));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("ÉLAN SSIG"));
}

TEST_F(EditorTest, SearchAndReplaceFromTheCaret)
{
    editor->setText(QStringLiteral("abc ABC_D abc"));
    caretAt(0, 1);
    EXPECT_TRUE(editor->findText(QStringLiteral("ABC"), false, true, false));
    EXPECT_EQ(editor->selectedText(), QStringLiteral("ABC"));
    EXPECT_TRUE(editor->findText(QStringLiteral("abc"), false, false, true));
    int line, from, toLine, to;
    editor->getSelection(&line, &from, &toLine, &to);
    EXPECT_EQ(from, 10) << "ABC_D is not the whole word";
    // With every flag off, no further match is found after the one at column 10.
    EXPECT_FALSE(editor->findText(QStringLiteral("abc"), false, false, false));
    // With the first flag set, the search finds ABC at column 4, which lies before the current
    // selection.
    EXPECT_TRUE(editor->findText(QStringLiteral("abc"), true, false, false));
    editor->getSelection(&line, &from, &toLine, &to);
    EXPECT_EQ(from, 4);

    caretAt(0, 0);
    // replaceText returns how many matches it replaced; with the last flag off it replaces only
    // the first match after the caret.
    EXPECT_EQ(editor->replaceText(QStringLiteral("abc"), QStringLiteral("x"), false, false, false),
              1);
    EXPECT_EQ(editor->text(), QStringLiteral("x ABC_D abc"));
    // With the last flag on, every match is replaced, without regard to case: ABC inside ABC_D and
    // the final abc give 2, and the text becomes "x yy_D yy".
    EXPECT_EQ(editor->replaceText(QStringLiteral("abc"), QStringLiteral("yy"), false, false, true),
              2);
    EXPECT_EQ(editor->text(), QStringLiteral("x yy_D yy"));
}
