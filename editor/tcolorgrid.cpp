/*
 * A fixed-size widget that paints the sixteen colours of basicColours as Columns by Cell-pixel
 * cells. It tracks two indexes into that table, one for the foreground and one for the background.
 * A mouse press maps its point to a cell through cellRect, sets one index and emits changed, while
 * setSelection sets both indexes without emitting. The static colour and indexOf translate between
 * indexes and colours, with -1 and an invalid QColor standing for no pick.
 */
#include "tcolorgrid.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int Columns = 4;
constexpr int Cell = 24;

const QColor basicColours[TColorGrid::ColourCount] = {
    Qt::black,    Qt::darkRed, Qt::darkGreen, Qt::darkYellow, Qt::darkBlue, Qt::darkMagenta,
    Qt::darkCyan, Qt::gray,    Qt::lightGray, Qt::red,        Qt::green,    Qt::yellow,
    Qt::blue,     Qt::magenta, Qt::cyan,      Qt::white,
};
} // namespace

TColorGrid::TColorGrid(QWidget *parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Left Click = Foreground   Right Click = Background"));
    setFixedSize(sizeHint());
}

QColor TColorGrid::colour(int index)
{
    // Any index out of range, including -1, gives an invalid QColor.
    return index >= 0 && index < ColourCount ? basicColours[index] : QColor();
}

int TColorGrid::indexOf(const QColor &colour)
{
    if (!colour.isValid())
        return -1;
    for (int i = 0; i < ColourCount; ++i) {
        // rgb() ignores alpha, so a translucent black still maps to index 0; colours not in the
        // table give -1.
        if (basicColours[i].rgb() == colour.rgb())
            return i;
    }
    return -1;
}

void TColorGrid::setSelection(int foreground, int background)
{
    m_foreground = foreground;
    m_background = background;
    update();
}

QRect TColorGrid::cellRect(int index) const
{
    // e.g. index 6 lies in column 6 % 4 = 2 and row 6 / 4 = 1, giving a 24 by 24 rectangle at (48,
    // 24).
    return QRect((index % Columns) * Cell, (index / Columns) * Cell, Cell, Cell);
}

QSize TColorGrid::sizeHint() const
{
    // Four columns of 24 pixels plus one pixel give 97 by 97; the constructor fixes the widget to
    // this size.
    return QSize(Columns * Cell + 1, (ColourCount / Columns) * Cell + 1);
}

int TColorGrid::cellAt(const QPoint &p) const
{
    for (int i = 0; i < ColourCount; ++i) {
        if (cellRect(i).contains(p))
            return i;
    }
    return -1;
}

void TColorGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    for (int i = 0; i < ColourCount; ++i) {
        const QRect r = cellRect(i).adjusted(1, 1, -1, -1);
        p.fillRect(r, basicColours[i]);
        p.setPen(Qt::gray);
        p.drawRect(r);
        // The label ink follows the cell's grey level, so dark cells such as dark blue get white
        // text and light cells get black text.
        const QColor ink = qGray(basicColours[i].rgb()) < 128 ? Qt::white : Qt::black;
        p.setPen(ink);
        if (i == m_foreground)
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("FG"));
        if (i == m_background)
            p.drawText(r, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("BG"));
    }
}

void TColorGrid::mousePressEvent(QMouseEvent *e)
{
    // A press outside every cell, e.g. on the one-pixel strip past the last column, picks nothing.
    const int cell = cellAt(e->position().toPoint());
    if (cell < 0)
        return;
    if (e->button() == Qt::LeftButton)
        m_foreground = cell;
    else if (e->button() == Qt::RightButton)
        m_background = cell;
    else
        return;
    update();
    emit changed();
}
