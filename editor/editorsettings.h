#pragma once

#include "teditoroptions.h"

#include <QList>
#include <QString>
#include <array>

class TFormStorage;
class TSQLEditor;

// The editor and gutter options of the registry key "\Software\QUILLON\SQL".
struct TEditorSettings
{
    std::array<bool, TEditorOptionCount> options{};
    bool autoCorrection = true;
    bool gutterAutosize = false;
    bool gutterVisible = false;
    bool showLineNumbers = false;

    bool operator==(const TEditorSettings &) const = default;
};

// One value of the key: its subkey, name, default and the dialog's check box caption.
struct TEditorSettingInfo
{
    const char *subkey;
    const char *value;
    bool defaultOn;
    const char *caption;
    int option; // TEditorOption, or -1 for the four below
    bool TEditorSettings::*flag;
};

const QList<TEditorSettingInfo> &editorSettingTable();
bool &settingValue(TEditorSettings &settings, const TEditorSettingInfo &info);
bool settingValue(const TEditorSettings &settings, const TEditorSettingInfo &info);

QString editorSettingsKey();
TEditorSettings defaultEditorSettings();
// Any integer text counts (0 off, other on); a missing or non-numeric value, or a key that
// cannot be opened, gives the default.
TEditorSettings readEditorSettings();
// Writes every value as "1" or "0", creating missing subkeys; a key that cannot be created is
// skipped.
void SaveEditorSettings(const TEditorSettings &settings);

TEditorSettings editorSettingsOf(const TSQLEditor *editor);
void applyEditorSettings(TSQLEditor *editor, const TEditorSettings &settings);
void LoadEditorSettings(TSQLEditor *editor);

// The editor's part of the worksheet's window-state storage (section "SQL"): highlighter
// attributes, code-completion strings, key bindings, auto-correction pairs. Missing values
// leave the editor as it is.
void saveEditorState(const TSQLEditor *editor, TFormStorage &storage);
void restoreEditorState(TSQLEditor *editor, const TFormStorage &storage);
