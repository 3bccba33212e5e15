#pragma once

#include <QColor>
#include <QWidget>

// The sixteen basic colours in a 4 by 4 grid: a left click picks the foreground, a right click
// the background. An index of -1 means no colour of the grid is picked.
class TColorGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ColourCount = 16;

    explicit TColorGrid(QWidget *parent = nullptr);

    static QColor colour(int index);
    static int indexOf(const QColor &colour);

    int foregroundIndex() const { return m_foreground; }
    int backgroundIndex() const { return m_background; }
    // Invalid when no colour is picked.
    QColor foregroundColor() const { return colour(m_foreground); }
    QColor backgroundColor() const { return colour(m_background); }
    // Shows the picks without signalling a change.
    void setSelection(int foreground, int background);

    QRect cellRect(int index) const;
    QSize sizeHint() const override;

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;

private:
    int cellAt(const QPoint &p) const;

    int m_foreground = -1;
    int m_background = -1;
};
