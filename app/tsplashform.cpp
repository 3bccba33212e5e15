/*
 * Shows a fixed-size borderless dialog centred on the primary screen and paints a bundled SVG
 * scaled to fill it; any key press, click or double-click rejects the dialog and so closes it.
 */
#include "tsplashform.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QSvgRenderer>

TSplashForm::TSplashForm(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("SplashForm"));
    setFixedSize(420, 240);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplashForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The renderer is built anew on each paint, so the picture is read from the resources on every
    // repaint.
    QSvgRenderer(QStringLiteral(":/app/splash.svg")).render(&p, rect());
}

void TSplashForm::keyPressEvent(QKeyEvent *)
{
    reject();
}

void TSplashForm::mousePressEvent(QMouseEvent *)
{
    reject();
}

void TSplashForm::mouseDoubleClickEvent(QMouseEvent *)
{
    reject();
}
