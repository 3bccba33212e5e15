#include "tgrantlistbox.h"

#include <QDropEvent>

TGrantListBox::TGrantListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // A copy as far as Qt knows: the source list must not delete the item on its own.
    setDefaultDropAction(Qt::CopyAction);
}

void TGrantListBox::dropFrom(TGrantListBox *source)
{
    if (source && source != this && source->selectedItems().size() == 1 && source->currentItem())
        emit itemDropped(source);
}

namespace {
// Drops come from either list only.
void acceptGrantList(QDragMoveEvent *event)
{
    if (qobject_cast<TGrantListBox *>(event->source())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
} // namespace

void TGrantListBox::dragEnterEvent(QDragEnterEvent *event)
{
    acceptGrantList(event);
}

void TGrantListBox::dragMoveEvent(QDragMoveEvent *event)
{
    acceptGrantList(event);
}

void TGrantListBox::dropEvent(QDropEvent *event)
{
    event->setDropAction(Qt::CopyAction);
    event->accept();
    dropFrom(qobject_cast<TGrantListBox *>(event->source()));
}
