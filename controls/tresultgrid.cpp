/*
 * Configures the result grid with the standard titles, editing on double click, the edit key or
 * any typed key, and a header whose sections neither move nor highlight.
 */
#include "tresultgrid.h"

#include <QHeaderView>

TResultGrid::TResultGrid(QWidget *parent) : TDBGridEasy(parent)
{
    setFixedBackground(false);
    setStandardTitles();
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
}
