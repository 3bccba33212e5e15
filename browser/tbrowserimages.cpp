#include "tbrowserimages.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap draw(int index, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    const QColor outline(90, 70, 20);
    switch (index) {
    case 0: { // closed folder
        p.setPen(outline);
        p.setBrush(QColor(240, 200, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 9));
        p.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    }
    case 1: { // open folder: the back, and the front tilted open
        p.setPen(outline);
        p.setBrush(QColor(220, 175, 60));
        p.drawRect(QRectF(1.5, 3.5, 12, 10));
        QPainterPath front;
        front.moveTo(1.5, 13.5);
        front.lineTo(4.5, 7.5);
        front.lineTo(15.5, 7.5);
        front.lineTo(12.5, 13.5);
        front.closeSubpath();
        p.setBrush(QColor(250, 220, 120));
        p.drawPath(front);
        break;
    }
    case 2: { // valid: a green ball with a tick
        p.setPen(QColor(20, 100, 20));
        p.setBrush(QColor(80, 180, 80));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2));
        p.drawPolyline(QPolygonF{QPointF(4.5, 8), QPointF(7, 10.5), QPointF(11.5, 5.5)});
        break;
    }
    default: { // invalid or disabled: a red ball with a cross
        p.setPen(QColor(120, 20, 20));
        p.setBrush(QColor(210, 60, 60));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
        break;
    }
    }
    return pixmap;
}

} // namespace

QIcon BrowserImage(int index)
{
    // Drawn once: a schema of ten thousand tables asks for the same four pictures every time.
    // Kept to the end of the process, since pixmaps may not outlive the application object.
    static const QList<QIcon> *icons = [] {
        auto *list = new QList<QIcon>;
        for (int image = 0; image < 4; ++image) {
            QIcon icon;
            icon.addPixmap(draw(image, 16));
            icon.addPixmap(draw(image, 32));
            *list << icon;
        }
        return list;
    }();
    return icons->at(qBound(0, index, 3));
}
