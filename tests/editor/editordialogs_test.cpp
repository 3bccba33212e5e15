// The key-binding, completion-string and auto-correction editors.
#include "editoractions.h"
#include "editorfixture.h"
#include "qtprinters.h"
#include "scriptedui.h"
#include "tautocorrect.h"
#include "tautocorrectform.h"
#include "tcodecompleteform.h"
#include "tkeystrokeeditorform.h"

#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
// Returns the table row whose first cell holds the command, or -1 when none does; it reads column
// 0 of every row, so each row needs an item there.
int rowOf(const TKeystrokeEditorForm *form, const QString &command)
{
    for (int r = 0; r < form->table()->rowCount(); ++r) {
        if (form->table()->item(r, 0)->text() == command)
            return r;
    }
    return -1;
}
} // namespace

TEST_F(EditorTest, KeystrokeEditorReplacesTheBindingsOnlyOnOk)
{
    const TKeyBindings before = editor->keyBindings();
    // Removes the ecDeleteLine row, binds ecDeleteLine to Ctrl+D, then closes with OK or Cancel,
    // so the two runs differ only in how the dialog closes.
    auto edit = [](QWidget *w, bool ok) {
        auto *form = qobject_cast<TKeystrokeEditorForm *>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Torvane Keystroke Editor"));
        form->table()->selectRow(rowOf(form, QStringLiteral("ecDeleteLine")));
        form->removeButton()->click();
        form->commandBox()->setCurrentText(QStringLiteral("ecDeleteLine"));
        form->keyEdit()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+D")));
        form->addButton()->click();
        ok ? form->accept() : form->reject();
    };
    // whenModal must be armed before editKeyboardCommands, because that call blocks in the dialog
    // until the lambda closes it.
    whenModal([&](QWidget *w) { edit(w, false); });
    editKeyboardCommands(editor.get(), nullptr);
    // Cancel leaves the bindings exactly as before, even though a row was removed and another
    // added.
    EXPECT_EQ(editor->keyBindings(), before);

    whenModal([&](QWidget *w) { edit(w, true); });
    editKeyboardCommands(editor.get(), nullptr);
    editor->setText(QStringLiteral("a\r\nb"));
    caretAt(0, 0);
    // After OK, Ctrl+Y no longer deletes the line, while Ctrl+D deletes the first line.
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("a\r\nb"));
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("b"));
}

TEST_F(EditorTest, KeystrokeEditorRefusesAKeyBoundTwice)
{
    // The scripted interface collects the form's messages in ui.messages, so the refusal can be
    // counted without a message box.
    TScriptedUserInterface ui;
    TKeystrokeEditorForm form;
    form.setBindings(editor->keyBindings());
    form.commandBox()->setCurrentText(QStringLiteral("ecDeleteLine"));
    // Ctrl+C already belongs to ecCopy, so adding it for ecDeleteLine must leave the bindings
    // unchanged and name ecCopy in the single message.
    form.keyEdit()->setKeySequence(QKeySequence(QStringLiteral("Ctrl+C")));
    form.addButton()->click();
    EXPECT_EQ(form.bindings(), editor->keyBindings());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("ecCopy")));

    // Changing a row to its own key is no clash.
    form.table()->selectRow(rowOf(&form, QStringLiteral("ecCopy")));
    form.commandBox()->setCurrentText(QStringLiteral("ecCut"));
    // Changing ecCopy's row to ecCut keeps Ctrl+C on that row, adds no second message, and stores
    // Ctrl+C on ecCut's row.
    form.changeButton()->click();
    EXPECT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(form.bindings()[rowOf(&form, QStringLiteral("ecCut"))].keys,
              QKeySequence(QStringLiteral("Ctrl+C")));
}

TEST_F(EditorTest, CompletionStringsDialogAndAddingTheSelection)
{
    whenModal([](QWidget *w) {
        auto *form = qobject_cast<TCodeCompleteForm *>(w);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Code Completion Strings"));
        EXPECT_EQ(form->memo()->toPlainText(), TSQLEditor::defaultCompletionStrings().join(u'\n'));
        // "select *\n\nfrom emp\n" gives three strings: the blank middle line is kept as an empty
        // string, and the trailing newline adds nothing.
        form->memo()->setPlainText(QStringLiteral("select *\n\nfrom emp\n"));
        form->accept();
    });
    editCompletionStrings(editor.get(), nullptr);
    EXPECT_EQ(editor->completionStrings(), (QStringList{"select *", "", "from emp"}));

    whenModal([](QWidget *w) {
        // Clearing the memo and then cancelling must keep all three strings.
        static_cast<TCodeCompleteForm *>(w)->memo()->clear();
        static_cast<QDialog *>(w)->reject();
    });
    editCompletionStrings(editor.get(), nullptr);
    EXPECT_EQ(editor->completionStrings().size(), 3);

    editor->setText(QStringLiteral("where x = 1"));
    editor->setSelection(0, 6, 0, 11);
    addSelectedTextToCompletion(editor.get());
    editor->setSelection(0, 0, 0, 0);
    addSelectedTextToCompletion(editor.get());
    EXPECT_EQ(editor->completionStrings(), (QStringList{"select *", "", "from emp", "x = 1", ""}));
}

TEST_F(EditorTest, AutoCorrectionEditorReplacesThePairsOnOk)
{
    editor->autoCorrect()->setPairs({{"teh", "the"}});
    whenModal([](QWidget *w) {
        auto *form = qobject_cast<TAutoCorrectForm *>(w);
        ASSERT_NE(form, nullptr);
        // TEH replaces the existing teh pair instead of adding a second pair, so originals are
        // matched without regard to case.
        form->originalEdit()->setText(QStringLiteral("TEH"));
        form->correctionEdit()->setText(QStringLiteral("THE"));
        form->addButton()->click(); // same word, new correction
        form->originalEdit()->setText(QStringLiteral("slect"));
        form->correctionEdit()->setText(QStringLiteral("select"));
        form->addButton()->click();
        form->accept();
    });
    editAutoCorrection(editor.get(), nullptr);
    EXPECT_EQ(editor->autoCorrect()->pairs(),
              (TAutoCorrect::Pairs{{"TEH", "THE"}, {"slect", "select"}}));

    // A no-op beep keeps the test quiet.
    editor->autoCorrect()->setBeep([] {});
    // The space after slect ends the word, and that triggers the correction.
    type(QStringLiteral("slect "));
    EXPECT_EQ(editor->text(), QStringLiteral("select "));
}
