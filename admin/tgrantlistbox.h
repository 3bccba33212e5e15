#pragma once

#include <QListWidget>

// One of the two lists of the privileges tab: several items may be selected, and an item dragged
// from either list may be dropped on the other. The drop only reports itself; the window moves
// the item, so that both lists and its pending changes stay in step.
class TGrantListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit TGrantListBox(QWidget *parent = nullptr);

    // What a drop of source's dragged item does: the window is told when it may move it (one
    // item selected there, another list than this one).
    void dropFrom(TGrantListBox *source);

signals:
    void itemDropped(TGrantListBox *source);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
