/*
 * Each action builds its form on the stack, preloads it from the editor, runs it with exec(), and
 * writes back only when exec() returns Accepted.
 */
#include "editoractions.h"

#include "editorsettings.h"
#include "tautocorrect.h"
#include "tautocorrectform.h"
#include "tcodecompleteform.h"
#include "teditconfigform.h"
#include "tkeystrokeeditorform.h"
#include "tsqleditor.h"

void configureEditor(TSQLEditor *editor, QWidget *parent)
{
    TEditConfigForm form(parent);
    FillOptionsDialog(&form, editor);
    if (form.exec() != QDialog::Accepted)
        return;
    // The editor takes the dialog's values first; what is then saved is the form's own settings,
    // not a copy read back from the editor.
    ApplyOptionsDialog(&form, editor);
    SaveEditorSettings(form.settings());
}

void editKeyboardCommands(TSQLEditor *editor, QWidget *parent)
{
    TKeystrokeEditorForm form(parent);
    form.setBindings(editor->keyBindings());
    if (form.exec() == QDialog::Accepted)
        editor->setKeyBindings(form.bindings());
}

void addSelectedTextToCompletion(TSQLEditor *editor)
{
    // The list with the selection appended goes back whole through setCompletionStrings; nothing
    // is checked for duplicates, so the same text can be added twice.
    editor->setCompletionStrings(editor->completionStrings() << editor->selectedText());
}

void editCompletionStrings(TSQLEditor *editor, QWidget *parent)
{
    TCodeCompleteForm form(parent);
    form.setLines(editor->completionStrings());
    if (form.exec() == QDialog::Accepted)
        editor->setCompletionStrings(form.lines());
}

void editAutoCorrection(TSQLEditor *editor, QWidget *parent)
{
    TAutoCorrectForm form(parent);
    form.setPairs(editor->autoCorrect()->pairs());
    if (form.exec() == QDialog::Accepted)
        editor->autoCorrect()->setPairs(form.pairs());
}
