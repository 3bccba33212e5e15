#pragma once

class QWidget;
class TSQLEditor;

// What the worksheet's buttons call. Each shows its dialog modally; Cancel changes nothing.

// "Configure Editor": the Environment Options; on OK the editor takes them and the registry
// keeps them.
void configureEditor(TSQLEditor *editor, QWidget *parent);
// "Set Keyboard Commands": on OK the edited copy replaces the editor's key bindings.
void editKeyboardCommands(TSQLEditor *editor, QWidget *parent);
// "Add selected text to Keyboard Commands" (Ctrl+K): the selection, also when empty, becomes
// the last completion string.
void addSelectedTextToCompletion(TSQLEditor *editor);
// "Code Completion - Use Ctrl - Space to Invoke": on OK the memo's lines replace the list.
void editCompletionStrings(TSQLEditor *editor, QWidget *parent);
// "Auto Correction": on OK the edited pairs replace the editor's.
void editAutoCorrection(TSQLEditor *editor, QWidget *parent);
