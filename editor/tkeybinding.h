#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// One key of the editor bound to one of its commands (names as in editorCommandNames()).
struct TKeyBinding
{
    QString command;
    QKeySequence keys;

    bool operator==(const TKeyBinding &) const = default;
};

using TKeyBindings = QList<TKeyBinding>;
