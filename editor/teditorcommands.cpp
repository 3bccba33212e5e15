/*
 * Holds the table of named editor commands, each a function run on a TSQLEditor, and the default
 * key bindings that refer to them by name. buildCommands fills the table on the first call of
 * editorCommands, and every lookup goes through that one static list, which is never changed, so
 * pointers from findEditorCommand stay valid. A command either sends one Scintilla message,
 * extends the selection through extendSelection, or calls an editor method. Bindings are turned to
 * and from "command=keys" text, and keyBindingFromString accepts only names found in the command
 * table.
 */
#include "teditorcommands.h"

#include "tsqleditor.h"

namespace {
using B = QsciScintillaBase;

// Each such command is a single SendScintilla(msg) with no arguments.
std::function<void(TSQLEditor &)> message(int msg)
{
    return [msg](TSQLEditor &e) { e.SendScintilla(msg); };
}

// Passes the normal extend message together with its rectangular form; rect stays 0 for the
// commands given no rectangular message, such as word and document moves.
std::function<void(TSQLEditor &)> extend(int stream, int rect = 0)
{
    return [stream, rect](TSQLEditor &e) { e.extendSelection(stream, rect); };
}

QList<TEditorCommand> buildCommands()
{
    // These names are the keys that bindings and stored binding text refer to, so renaming one
    // leaves bindings that use the old name unmatched.
    QList<TEditorCommand> c = {
        {"ecLeft", message(B::SCI_CHARLEFT)},
        {"ecSelLeft", extend(B::SCI_CHARLEFTEXTEND, B::SCI_CHARLEFTRECTEXTEND)},
        {"ecRight", message(B::SCI_CHARRIGHT)},
        {"ecSelRight", extend(B::SCI_CHARRIGHTEXTEND, B::SCI_CHARRIGHTRECTEXTEND)},
        {"ecWordLeft", message(B::SCI_WORDLEFT)},
        {"ecSelWordLeft", extend(B::SCI_WORDLEFTEXTEND)},
        {"ecWordRight", message(B::SCI_WORDRIGHT)},
        {"ecSelWordRight", extend(B::SCI_WORDRIGHTEXTEND)},
        {"ecUp", message(B::SCI_LINEUP)},
        {"ecSelUp", extend(B::SCI_LINEUPEXTEND, B::SCI_LINEUPRECTEXTEND)},
        {"ecDown", message(B::SCI_LINEDOWN)},
        {"ecSelDown", extend(B::SCI_LINEDOWNEXTEND, B::SCI_LINEDOWNRECTEXTEND)},
        {"ecScrollUp", message(B::SCI_LINESCROLLUP)},
        {"ecScrollDown", message(B::SCI_LINESCROLLDOWN)},
        {"ecLineStart", message(B::SCI_HOME)},
        {"ecSelLineStart", extend(B::SCI_HOMEEXTEND, B::SCI_HOMERECTEXTEND)},
        {"ecLineEnd", message(B::SCI_LINEEND)},
        {"ecSelLineEnd", extend(B::SCI_LINEENDEXTEND, B::SCI_LINEENDRECTEXTEND)},
        {"ecEditorTop", message(B::SCI_DOCUMENTSTART)},
        {"ecSelEditorTop", extend(B::SCI_DOCUMENTSTARTEXTEND)},
        {"ecEditorBottom", message(B::SCI_DOCUMENTEND)},
        {"ecSelEditorBottom", extend(B::SCI_DOCUMENTENDEXTEND)},
        {"ecPageUp", [](TSQLEditor &e) { e.pageMove(false, false); }},
        {"ecSelPageUp", [](TSQLEditor &e) { e.pageMove(false, true); }},
        {"ecPageDown", [](TSQLEditor &e) { e.pageMove(true, false); }},
        {"ecSelPageDown", [](TSQLEditor &e) { e.pageMove(true, true); }},
        {"ecPageTop", [](TSQLEditor &e) { e.pageEdge(false, false); }},
        {"ecSelPageTop", [](TSQLEditor &e) { e.pageEdge(false, true); }},
        {"ecPageBottom", [](TSQLEditor &e) { e.pageEdge(true, false); }},
        {"ecSelPageBottom", [](TSQLEditor &e) { e.pageEdge(true, true); }},
        {"ecToggleMode", message(B::SCI_EDITTOGGLEOVERTYPE)},
        {"ecDeleteChar", message(B::SCI_CLEAR)},
        {"ecDeleteLastChar", message(B::SCI_DELETEBACK)},
        {"ecTab", [](TSQLEditor &e) { e.tabKey(); }},
        {"ecShiftTab", message(B::SCI_BACKTAB)},
        {"ecSelectAll", message(B::SCI_SELECTALL)},
        {"ecCopy", message(B::SCI_COPY)},
        {"ecCut", message(B::SCI_CUT)},
        {"ecPaste", message(B::SCI_PASTE)},
        {"ecUndo", message(B::SCI_UNDO)},
        {"ecRedo", message(B::SCI_REDO)},
        {"ecDeleteLastWord", message(B::SCI_DELWORDLEFT)},
        {"ecDeleteWord", message(B::SCI_DELWORDRIGHT)},
        {"ecDeleteLine", message(B::SCI_LINEDELETE)},
        {"ecDeleteEOL", message(B::SCI_DELLINERIGHT)},
        {"ecLineBreak", [](TSQLEditor &e) { e.lineBreak(); }},
        {"ecInsertLine", [](TSQLEditor &e) { e.insertLine(); }},
        {"ecBlockIndent", [](TSQLEditor &e) { e.blockIndent(); }},
        {"ecBlockUnindent", [](TSQLEditor &e) { e.blockUnindent(); }},
        {"ecNormalSelect", [](TSQLEditor &e) { e.setSelectionMode(TSQLEditor::NormalSelect); }},
        {"ecColumnSelect", [](TSQLEditor &e) { e.setSelectionMode(TSQLEditor::ColumnSelect); }},
        {"ecLineSelect", [](TSQLEditor &e) { e.setSelectionMode(TSQLEditor::LineSelect); }},
        {"ecMatchBracket", [](TSQLEditor &e) { e.matchBracket(); }},
    };
    // Adds twenty bookmark commands after the fixed ones; e.g. n = 3 gives ecGotoMarker3, which
    // calls gotoBookmark(3), and ecSetMarker3, which calls setBookmark(3).
    for (int n = 0; n < 10; ++n) {
        c.append(
            {QStringLiteral("ecGotoMarker%1").arg(n), [n](TSQLEditor &e) { e.gotoBookmark(n); }});
        c.append(
            {QStringLiteral("ecSetMarker%1").arg(n), [n](TSQLEditor &e) { e.setBookmark(n); }});
    }
    return c;
}
} // namespace

const QList<TEditorCommand> &editorCommands()
{
    // A function-local static is built once, on first use, and its construction is thread-safe
    // under C++11 rules.
    static const QList<TEditorCommand> commands = buildCommands();
    return commands;
}

QStringList editorCommandNames()
{
    // Names come in table order, fixed commands first and bookmark commands last; the keystroke
    // dialog's combo box lists them in this order.
    QStringList names;
    for (const TEditorCommand &c : editorCommands())
        names << c.name;
    return names;
}

const TEditorCommand *findEditorCommand(const QString &name)
{
    // An exact, case-sensitive linear search that returns a pointer into the static list, or null
    // for an unknown name.
    for (const TEditorCommand &c : editorCommands()) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

TKeyBindings defaultKeyBindings()
{
    const Qt::KeyboardModifier ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                               alt = Qt::AltModifier;
    const Qt::KeyboardModifiers none, shiftCtrl = ctrl | shift;
    struct Row
    {
        const char *command;
        Qt::KeyboardModifiers mods;
        Qt::Key key;
    };
    // A command may have several keys; ecLineBreak has four (Return, Shift+Return, Enter and
    // Ctrl+M).
    const Row rows[] = {
        {"ecLeft", none, Qt::Key_Left},
        {"ecSelLeft", shift, Qt::Key_Left},
        {"ecWordLeft", ctrl, Qt::Key_Left},
        {"ecSelWordLeft", shiftCtrl, Qt::Key_Left},
        {"ecRight", none, Qt::Key_Right},
        {"ecSelRight", shift, Qt::Key_Right},
        {"ecWordRight", ctrl, Qt::Key_Right},
        {"ecSelWordRight", shiftCtrl, Qt::Key_Right},
        {"ecUp", none, Qt::Key_Up},
        {"ecSelUp", shift, Qt::Key_Up},
        {"ecScrollUp", ctrl, Qt::Key_Up},
        {"ecDown", none, Qt::Key_Down},
        {"ecSelDown", shift, Qt::Key_Down},
        {"ecScrollDown", ctrl, Qt::Key_Down},
        {"ecLineStart", none, Qt::Key_Home},
        {"ecSelLineStart", shift, Qt::Key_Home},
        {"ecEditorTop", ctrl, Qt::Key_Home},
        {"ecSelEditorTop", shiftCtrl, Qt::Key_Home},
        {"ecLineEnd", none, Qt::Key_End},
        {"ecSelLineEnd", shift, Qt::Key_End},
        {"ecEditorBottom", ctrl, Qt::Key_End},
        {"ecSelEditorBottom", shiftCtrl, Qt::Key_End},
        {"ecPageUp", none, Qt::Key_PageUp},
        {"ecSelPageUp", shift, Qt::Key_PageUp},
        {"ecPageTop", ctrl, Qt::Key_PageUp},
        {"ecSelPageTop", shiftCtrl, Qt::Key_PageUp},
        {"ecPageDown", none, Qt::Key_PageDown},
        {"ecSelPageDown", shift, Qt::Key_PageDown},
        {"ecPageBottom", ctrl, Qt::Key_PageDown},
        {"ecSelPageBottom", shiftCtrl, Qt::Key_PageDown},
        {"ecToggleMode", none, Qt::Key_Insert},
        {"ecDeleteChar", none, Qt::Key_Delete},
        {"ecDeleteLastChar", none, Qt::Key_Backspace},
        {"ecDeleteLastChar", shift, Qt::Key_Backspace},
        {"ecLineBreak", none, Qt::Key_Return},
        {"ecLineBreak", shift, Qt::Key_Return},
        {"ecLineBreak", none, Qt::Key_Enter},
        {"ecTab", none, Qt::Key_Tab},
        {"ecShiftTab", shift, Qt::Key_Backtab},
        {"ecShiftTab", shift, Qt::Key_Tab},
        {"ecSelectAll", ctrl, Qt::Key_A},
        {"ecCopy", ctrl, Qt::Key_C},
        {"ecCopy", ctrl, Qt::Key_Insert},
        {"ecCut", ctrl, Qt::Key_X},
        {"ecCut", shift, Qt::Key_Delete},
        {"ecPaste", ctrl, Qt::Key_V},
        {"ecPaste", shift, Qt::Key_Insert},
        {"ecUndo", ctrl, Qt::Key_Z},
        {"ecUndo", alt, Qt::Key_Backspace},
        {"ecRedo", shiftCtrl, Qt::Key_Z},
        {"ecRedo", shift | alt, Qt::Key_Backspace},
        {"ecDeleteLastWord", ctrl, Qt::Key_Backspace},
        {"ecDeleteWord", ctrl, Qt::Key_T},
        {"ecDeleteLine", ctrl, Qt::Key_Y},
        {"ecDeleteEOL", shiftCtrl, Qt::Key_Y},
        {"ecLineBreak", ctrl, Qt::Key_M},
        {"ecInsertLine", ctrl, Qt::Key_N},
        {"ecBlockIndent", shiftCtrl, Qt::Key_I},
        {"ecBlockUnindent", shiftCtrl, Qt::Key_U},
        {"ecNormalSelect", shiftCtrl, Qt::Key_N},
        {"ecColumnSelect", shiftCtrl, Qt::Key_C},
        {"ecLineSelect", shiftCtrl, Qt::Key_L},
        {"ecMatchBracket", shiftCtrl, Qt::Key_B},
    };
    TKeyBindings out;
    for (const Row &r : rows)
        out.append({QString::fromLatin1(r.command), QKeySequence(QKeyCombination(r.mods, r.key))});
    for (int n = 0; n < 10; ++n) {
        const auto digit = Qt::Key(Qt::Key_0 + n);
        // Qt's digit key codes are consecutive, so Key_0 + n is the key of digit n; Ctrl+digit
        // goes to bookmark n and Shift+Ctrl+digit sets it.
        out.append({QStringLiteral("ecGotoMarker%1").arg(n), QKeySequence(ctrl | digit)});
        out.append({QStringLiteral("ecSetMarker%1").arg(n), QKeySequence(shiftCtrl | digit)});
    }
    return out;
}

QString keyBindingToString(const TKeyBinding &binding)
{
    // PortableText keeps the stored text the same on every platform, e.g. "ecUndo=Ctrl+Z".
    return binding.command + u'=' + binding.keys.toString(QKeySequence::PortableText);
}

TKeyBinding keyBindingFromString(const QString &text)
{
    const qsizetype eq = text.indexOf(u'=');
    // eq is -1 when the text has no '=' and 0 when it starts with one, so both are refused because
    // there is no command name.
    if (eq <= 0)
        return {};
    const QString command = text.left(eq);
    // The split is at the first '=', so the key text may itself contain one, as in
    // "ecCopy=Ctrl+=".
    const QKeySequence keys =
        QKeySequence::fromString(text.mid(eq + 1), QKeySequence::PortableText);
    // An unknown command or key text that does not parse gives an empty binding, which callers
    // recognise by its empty command.
    if (!findEditorCommand(command) || keys.isEmpty())
        return {};
    return {command, keys};
}
