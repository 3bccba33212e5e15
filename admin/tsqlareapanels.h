#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class TOracleDataSet;

// The statement list of the top-SQL window as a control grid: five panels a page, each showing
// one statement's disk reads, buffer gets and executions and its text. The panel of the data
// set's current row is marked; a click on a panel makes its row current. Rows are read from the
// data set as the list scrolls down to them.
class TSQLAreaPanels : public QWidget
{
    Q_OBJECT
public:
    static constexpr int PanelsPerPage = 5;

    explicit TSQLAreaPanels(TOracleDataSet *dataSet, QWidget *parent = nullptr);

    // The row shown in the first panel.
    int topRow() const { return m_top; }
    void scrollTo(int row);
    QScrollBar *scrollBar() const { return m_scrollBar; }

    struct Panel
    {
        QFrame *frame;
        QLineEdit *diskReads;
        QLineEdit *bufferGets;
        QLineEdit *executions;
        QPlainTextEdit *text;
    };
    const Panel &panel(int k) const { return m_panels.at(k); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void reset();
    void currentMoved(int row);
    void fill();
    void updateScrollRange();

    QPointer<TOracleDataSet> m_dataSet;
    QList<Panel> m_panels;
    QScrollBar *m_scrollBar;
    int m_top = 0;
    bool m_filling = false;
};
