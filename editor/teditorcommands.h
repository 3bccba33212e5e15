#pragma once

#include "tkeybinding.h"

#include <QStringList>
#include <functional>

class TSQLEditor;

// The commands a key of the SQL editor can be bound to, by name.
struct TEditorCommand
{
    QString name;
    std::function<void(TSQLEditor &)> run;
};

const QList<TEditorCommand> &editorCommands();
QStringList editorCommandNames();
const TEditorCommand *findEditorCommand(const QString &name);

// The bindings the editor starts with, until stored ones replace them.
TKeyBindings defaultKeyBindings();

// "command=keys", keys in portable text ("Shift+Ctrl+Z" is stored as "Ctrl+Shift+Z").
QString keyBindingToString(const TKeyBinding &binding);
// An empty command when the text is not a binding of a known command.
TKeyBinding keyBindingFromString(const QString &text);
