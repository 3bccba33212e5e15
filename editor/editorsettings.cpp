/*
 * Keeps the editor's options in the registry through one table: each row gives a subkey, a value
 * name, a default, a caption, and either an index into the options array or a pointer to one of
 * the four flag members, and settingValue picks whichever is set. Reading starts from the table's
 * defaults and overrides one value at a time; saving writes each row. Separately, the editor's
 * highlighter attributes, completion strings, key bindings and auto-correction pairs go to form
 * storage as text, and restoring changes only what was stored.
 */
#include "editorsettings.h"

#include "tautocorrect.h"
#include "teditorcommands.h"
#include "tformstorage.h"
#include "tregistry.h"
#include "tsqleditor.h"
#include "tsqlhighlighter.h"

#include <QStringList>

namespace {
const QString styleBold = QStringLiteral("Bold");
const QString styleItalic = QStringLiteral("Italic");
const QString styleUnderline = QStringLiteral("Underline");
const QString styleStrikeOut = QStringLiteral("StrikeOut");

QString colourText(const QColor &c)
{
    // An invalid colour is stored as empty text; QColor of empty text is invalid again, so "no
    // colour" survives a round trip.
    return c.isValid() ? c.name() : QString();
}

QString styleText(const THighlighterAttribute &a)
{
    QStringList s;
    if (a.bold)
        s << styleBold;
    if (a.italic)
        s << styleItalic;
    if (a.underline)
        s << styleUnderline;
    if (a.strikeOut)
        s << styleStrikeOut;
    // Bold with underline gives "Bold,Underline"; no style gives empty text, which restore still
    // counts as stored.
    return s.join(u',');
}
} // namespace

const QList<TEditorSettingInfo> &editorSettingTable()
{
    // Rows are read and written in this order. In the captions, "&&" shows a single "&" where Qt
    // reads "&" as a mnemonic marker.
    static const QList<TEditorSettingInfo> table = {
        {"Editor", "AutoIndent", true, "Auto Indent", eoAutoIndent, nullptr},
        {"Editor", "DragDropEditing", true, "Drag && Drop Editing", eoDragDropEditing, nullptr},
        {"Editor", "DropFiles", false, "Allow Drop Files", eoDropFiles, nullptr},
        {"Editor", "HalfPageScroll", false, "Half Page Scroll", eoHalfPageScroll, nullptr},
        {"Editor", "NoCaret", false, "No Caret", eoNoCaret, nullptr},
        {"Editor", "NoSelection", false, "No Selection", eoNoSelection, nullptr},
        {"Editor", "ScrollByOneLess", false, "Scroll By One Less", eoScrollByOneLess, nullptr},
        {"Editor", "ScrollPastEof", true, "Scroll Past End Of File", eoScrollPastEof, nullptr},
        {"Editor", "ScrollPastEol", true, "Scroll Past End Of Line", eoScrollPastEol, nullptr},
        {"Editor", "TabsToSpaces", true, "Convert Tabs to Spaces", eoTabsToSpaces, nullptr},
        {"Editor", "SmartTabs", true, "Smart Tabs", eoSmartTabs, nullptr},
        {"Editor", "TrimTrailingSpaces", true, "Trim Trailing Spaces", eoTrimTrailingSpaces,
         nullptr},
        {"Editor", "AutoCorrection", true, "Auto Correction", -1, &TEditorSettings::autoCorrection},
        {"Gutter", "Autosize", false, "Autosize", -1, &TEditorSettings::gutterAutosize},
        {"Gutter", "Visible", false, "Gutter Visible", -1, &TEditorSettings::gutterVisible},
        {"Gutter", "ShowLineNumbers", false, "Show Line Numbers", -1,
         &TEditorSettings::showLineNumbers},
    };
    return table;
}

bool &settingValue(TEditorSettings &settings, const TEditorSettingInfo &info)
{
    // A row with option -1 must carry a non-null flag, which is then dereferenced as a pointer to
    // member.
    return info.option >= 0 ? settings.options[info.option] : settings.*info.flag;
}

bool settingValue(const TEditorSettings &settings, const TEditorSettingInfo &info)
{
    return info.option >= 0 ? settings.options[info.option] : settings.*info.flag;
}

QString editorSettingsKey()
{
    // Each row's subkey is appended after one more backslash, e.g. this key, a backslash, then
    // "Editor".
    return QStringLiteral("\\Software\\QUILLON\\SQL");
}

TEditorSettings defaultEditorSettings()
{
    TEditorSettings s;
    // Defaults come from the table alone; an option index with no row keeps the false of the
    // value-initialised array.
    for (const TEditorSettingInfo &info : editorSettingTable())
        settingValue(s, info) = info.defaultOn;
    return s;
}

TEditorSettings readEditorSettings()
{
    TEditorSettings s = defaultEditorSettings();
    for (const TEditorSettingInfo &info : editorSettingTable()) {
        // A fresh registry object for each row, since rows live under different subkeys; opening
        // read-only means reading never creates a key.
        TRegistry reg;
        if (!reg.openKeyReadOnly(editorSettingsKey() + u'\\' + QLatin1String(info.subkey)))
            continue;
        const QString name = QLatin1String(info.value);
        if (!reg.valueExists(name))
            continue;
        bool ok = false;
        // The text is trimmed and parsed as an integer: " 1 " gives on, "2" gives on, "0" gives
        // off, and "yes" fails to parse and leaves the default.
        const qlonglong v = reg.readString(name).trimmed().toLongLong(&ok);
        if (ok)
            settingValue(s, info) = v != 0;
    }
    return s;
}

void SaveEditorSettings(const TEditorSettings &settings)
{
    for (const TEditorSettingInfo &info : editorSettingTable()) {
        TRegistry reg;
        // A key that fails to open skips only its row; the other rows are still written.
        if (!reg.openKey(editorSettingsKey() + u'\\' + QLatin1String(info.subkey)))
            continue;
        reg.writeBool(QLatin1String(info.value), settingValue(settings, info));
    }
}

TEditorSettings editorSettingsOf(const TSQLEditor *editor)
{
    TEditorSettings s;
    // The snapshot covers every option index, also ones the table does not list.
    for (int o = 0; o < TEditorOptionCount; ++o)
        s.options[o] = editor->option(TEditorOption(o));
    s.autoCorrection = editor->autoCorrect()->isEnabled();
    s.gutterAutosize = editor->gutterAutoSize();
    s.gutterVisible = editor->gutterVisible();
    s.showLineNumbers = editor->showLineNumbers();
    return s;
}

void applyEditorSettings(TSQLEditor *editor, const TEditorSettings &settings)
{
    for (int o = 0; o < TEditorOptionCount; ++o)
        editor->setOption(TEditorOption(o), settings.options[o]);
    editor->autoCorrect()->setEnabled(settings.autoCorrection);
    editor->setGutterAutoSize(settings.gutterAutosize);
    editor->setShowLineNumbers(settings.showLineNumbers);
    editor->setGutterVisible(settings.gutterVisible);
}

void LoadEditorSettings(TSQLEditor *editor)
{
    applyEditorSettings(editor, readEditorSettings());
}

void saveEditorState(const TSQLEditor *editor, TFormStorage &storage)
{
    // Keys are the attribute's name plus a suffix, e.g. an attribute named Comment gives
    // "Comment.Foreground", "Comment.Background" and "Comment.Style".
    for (const THighlighterAttribute &a : editor->highlighter()->attributes()) {
        storage.writeString(a.name + QStringLiteral(".Foreground"), colourText(a.foreground));
        storage.writeString(a.name + QStringLiteral(".Background"), colourText(a.background));
        storage.writeString(a.name + QStringLiteral(".Style"), styleText(a));
    }
    storage.writeStringList(QStringLiteral("CompletionStrings"), editor->completionStrings());
    QStringList keys;
    for (const TKeyBinding &b : editor->keyBindings())
        keys << keyBindingToString(b);
    storage.writeStringList(QStringLiteral("KeyBindings"), keys);
    QStringList pairs;
    for (const TAutoCorrect::Pair &p : editor->autoCorrect()->pairs())
        pairs << TAutoCorrect::pairToString(p);
    storage.writeStringList(QStringLiteral("AutoCorrection"), pairs);
}

void restoreEditorState(TSQLEditor *editor, const TFormStorage &storage)
{
    TSQLHighlighter *h = editor->highlighter();
    for (int i = 0; i < h->attributeCount(); ++i) {
        THighlighterAttribute a = h->attribute(i);
        const QString style =
            storage.readString(a.name + QStringLiteral(".Style"), QStringLiteral("-"));
        if (style == QLatin1String("-"))
            continue; // never stored
        a.foreground = QColor(storage.readString(a.name + QStringLiteral(".Foreground")));
        a.background = QColor(storage.readString(a.name + QStringLiteral(".Background")));
        // SkipEmptyParts makes an empty saved style clear all four flags.
        const QStringList s = style.split(u',', Qt::SkipEmptyParts);
        a.bold = s.contains(styleBold);
        a.italic = s.contains(styleItalic);
        a.underline = s.contains(styleUnderline);
        a.strikeOut = s.contains(styleStrikeOut);
        h->setAttribute(i, a);
    }
    // A marker list as the default: a stored list is compared against it, so an equal result means
    // nothing was stored and the editor keeps its list, while a stored empty list differs and
    // clears it.
    const QStringList none = {QStringLiteral("\x01")};
    if (QStringList c = storage.readStringList(QStringLiteral("CompletionStrings"), none);
        c != none)
        editor->setCompletionStrings(c);
    if (QStringList k = storage.readStringList(QStringLiteral("KeyBindings"), none); k != none) {
        TKeyBindings bindings;
        for (const QString &t : k) {
            // Texts that parse to an empty command are dropped; the rest keep their order.
            if (TKeyBinding b = keyBindingFromString(t); !b.command.isEmpty())
                bindings << b;
        }
        editor->setKeyBindings(bindings);
    }
    if (QStringList p = storage.readStringList(QStringLiteral("AutoCorrection"), none); p != none) {
        TAutoCorrect::Pairs pairs;
        for (const QString &t : p)
            pairs << TAutoCorrect::pairFromString(t);
        editor->autoCorrect()->setPairs(pairs);
    }
}
