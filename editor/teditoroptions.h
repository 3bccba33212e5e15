#pragma once

// The options of the SQL editor that the user switches in the Environment Options dialog and
// that are kept in the registry.
enum TEditorOption {
    eoAutoIndent,
    eoDragDropEditing,
    eoDropFiles,
    eoHalfPageScroll,
    eoNoCaret,
    eoNoSelection,
    eoScrollByOneLess,
    eoScrollPastEof,
    eoScrollPastEol,
    eoTabsToSpaces,
    eoSmartTabs,
    eoTrimTrailingSpaces,
};
constexpr int TEditorOptionCount = eoTrimTrailingSpaces + 1;
