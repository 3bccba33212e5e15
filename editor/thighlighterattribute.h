#pragma once

#include <QColor>
#include <QString>

// One class of highlighted text (comments, keywords, ...). An invalid colour means the editor's
// own text or paper colour.
struct THighlighterAttribute
{
    QString name;
    QColor foreground;
    QColor background;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    bool operator==(const THighlighterAttribute &) const = default;
};
