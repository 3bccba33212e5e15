#pragma once

#include <QColor>
#include <QTableView>
#include <functional>

class TOracleDataSet;
class TOracleDataSetModel;

// A data grid that paints every other row in a second colour to make rows easy to read. With
// FixedBackground the bands belong to the positions on screen and stay put while records scroll
// through them; without it they belong to the records (odd record numbers are marked). There
// are no lines between rows, only between columns.
class TDBGridEasy : public QTableView
{
    Q_OBJECT
    Q_PROPERTY(QColor AltColor READ altColor WRITE setAltColor)
    Q_PROPERTY(bool EasyRead READ easyRead WRITE setEasyRead)
    Q_PROPERTY(bool FixedBackground READ fixedBackground WRITE setFixedBackground)
    Q_PROPERTY(bool DefaultDrawing READ defaultDrawing WRITE setDefaultDrawing)
public:
    // Draws one data cell on the background the marking rule prepared.
    using DrawColumnCell = std::function<void(QPainter *painter, const QRect &rect, int column,
                                              const QStyleOptionViewItem &state)>;

    explicit TDBGridEasy(QWidget *parent = nullptr);

    // The default AltColor, Delphi colour 13434828 (BGR): red 204, green 255, blue 204.
    static QColor defaultAltColor();

    QColor altColor() const { return m_altColor; }
    void setAltColor(const QColor &color);
    bool easyRead() const { return m_easyRead; }
    void setEasyRead(bool on);
    bool fixedBackground() const { return m_fixedBackground; }
    void setFixedBackground(bool on);
    // True: every cell is drawn by the standard drawing; false: by the draw-column-cell
    // function when one is set.
    bool defaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool on) { m_defaultDrawing = on; }
    void setDrawColumnCell(DrawColumnCell draw) { m_drawColumnCell = std::move(draw); }
    const DrawColumnCell &drawColumnCell() const { return m_drawColumnCell; }

    // Shows the data set through a model of the grid's own; the grid's current row and the
    // data set's follow each other.
    void setDataSet(TOracleDataSet *dataSet);
    TOracleDataSet *dataSet() const;
    TOracleDataSetModel *dataModel() const { return m_model; }

    // The title row the windows give their grids: blue, with bold yellow text.
    void setStandardTitles();

    // The marking rule: whether the row is painted in the second colour, and the background a
    // cell gets (invalid where the base grid's own background stays).
    bool isRowMarked(int row) const;
    QColor cellBackground(const QModelIndex &index) const;
    // The tool tip of a cell: its whole text when it does not fit the cell, else empty.
    QString cellToolTip(const QModelIndex &index) const;
    // Columns as wide as their title and the values of the first screen of rows, none wider
    // than two thirds of the grid. Done when new columns come, not when the same come again.
    void sizeColumnsToFirstScreen();

protected:
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followDataSet(int row);

    QColor m_altColor;
    bool m_easyRead = true;
    bool m_fixedBackground = true;
    bool m_defaultDrawing = true;
    DrawColumnCell m_drawColumnCell;
    TOracleDataSetModel *m_model = nullptr;
    bool m_following = false;
    QStringList m_sizedFor; // the columns the widths were last made for
};
