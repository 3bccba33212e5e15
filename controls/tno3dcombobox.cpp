#include "tno3dcombobox.h"

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

TNo3dComboBox::TNo3dComboBox(QWidget *parent) : QComboBox(parent) {}

void TNo3dComboBox::paintEvent(QPaintEvent *)
{
    const QRect r(0, 0, width(), height());
    const QColor face = palette().color(QPalette::Button);
    const QColor window = palette().color(QPalette::Base);
    QStylePainter p(this);

    // The normal content, the text area only.
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.save();
    p.setClipRect(r.adjusted(2, 2, -2 - 21, -2));
    p.fillRect(r, window);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
    p.restore();

    // Flat frame: two rings of button face, one of the window colour, and a black line.
    auto frame = [&p](QRect rect, const QColor &color) {
        p.setPen(color);
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect.adjusted(0, 0, -1, -1));
    };
    QRect f = r;
    frame(f, face);
    f.adjust(1, 1, -1, -1);
    frame(f, face);
    f.adjust(1, 1, -1, -1);
    frame(f, window);
    f.translate(-1, 0);
    f.adjust(-1, -1, 1, 1);
    frame(f, Qt::black);

    // Flat button: a strip of the background colour on its left edge, the rest button face.
    QRect button = r;
    button.setLeft(width() - 24);
    button.adjust(3, 3, -3, -3);
    p.fillRect(QRect(button.left() - 2, button.top(), 4, button.height()), window);
    p.fillRect(
        QRect(button.left() + 1, button.top(), button.right() - button.left(), button.height()),
        face);

    // The drop-down arrow, flat, inside the button.
    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = QRect(width() - 22, 0, 22, height()).intersected(button);
    arrow.rect.adjust(4, 2, -3, -2);
    arrow.state &= ~(QStyle::State_Sunken | QStyle::State_Raised);
    p.save();
    p.setClipRect(button);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
    p.restore();
}
