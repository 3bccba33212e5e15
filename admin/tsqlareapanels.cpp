/*
 * Shows a data set's rows as a column of PanelsPerPage frames beside a vertical scroll bar. m_top
 * is the row in the first panel. scrollTo reads enough rows for a page, clamps m_top, then updates
 * the scroll range and refills the panels. The data set's signals call reset, scrollTo,
 * currentMoved and updateScrollRange. Clicks, which reach eventFilter, and keys only move the data
 * set's current row, and the panels follow through currentRowChanged.
 */
#include "tsqlareapanels.h"

#include "toracledataset.h"
#include "tuserinterface.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

TSQLAreaPanels::TSQLAreaPanels(TOracleDataSet *dataSet, QWidget *parent)
    : QWidget(parent), m_dataSet(dataSet)
{
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    for (int k = 0; k < PanelsPerPage; ++k) {
        Panel p;
        p.frame = new QFrame(this);
        p.frame->setObjectName(QStringLiteral("Panel%1").arg(k + 1));
        p.frame->setFrameShape(QFrame::StyledPanel);
        p.frame->setAutoFillBackground(true);
        // Adds a caption and a read-only line edit on the given grid row, in columns 0 and 1, and
        // returns the edit.
        auto figure = [&p](const QString &caption, int row, QGridLayout *grid) {
            auto *e = new QLineEdit(p.frame);
            e->setReadOnly(true);
            grid->addWidget(new QLabel(caption, p.frame), row, 0);
            grid->addWidget(e, row, 1);
            return e;
        };
        auto *grid = new QGridLayout(p.frame);
        p.diskReads = figure(QStringLiteral("Disk Reads"), 0, grid);
        p.bufferGets = figure(QStringLiteral("Buffer Gets"), 1, grid);
        p.executions = figure(QStringLiteral("Executions"), 2, grid);
        p.text = new QPlainTextEdit(p.frame);
        p.text->setReadOnly(true);
        p.text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The statement's text spans all three figure rows in column 2, which takes the spare
        // width.
        grid->addWidget(p.text, 0, 2, 3, 1);
        grid->setColumnStretch(2, 1);
        // Filtered on every child, so a press anywhere inside a panel reaches eventFilter; a plain
        // text edit gets its mouse presses on its viewport.
        for (QWidget *w : p.frame->findChildren<QWidget *>())
            w->installEventFilter(this);
        p.text->viewport()->installEventFilter(this);
        p.frame->installEventFilter(this);
        column->addWidget(p.frame);
        m_panels.append(p);
    }
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(column, 1);
    layout->addWidget(m_scrollBar);

    connect(m_scrollBar, &QScrollBar::valueChanged, this,
            guarded([this](int row) { scrollTo(row); }, this));
    // After a reset or a close the list starts again at row 0.
    connect(dataSet, &TOracleDataSet::rowsReset, this, guarded([this] { reset(); }, this));
    // Once the data set is open, as many rows are read as the panels show.
    connect(dataSet, &TOracleDataSet::afterOpen, this, guarded([this] { scrollTo(0); }, this));
    connect(dataSet, &TOracleDataSet::afterClose, this, guarded([this] { reset(); }, this));
    connect(dataSet, &TOracleDataSet::currentRowChanged, this,
            guarded([this](int row) { currentMoved(row); }, this));
    connect(dataSet, &TOracleDataSet::rowsFetched, this,
            guarded([this] { updateScrollRange(); }, this));
    reset();
}

void TSQLAreaPanels::reset()
{
    m_top = 0;
    updateScrollRange();
    fill();
}

void TSQLAreaPanels::updateScrollRange()
{
    // For example, with 12 rows read and more unread, the range is 0 to 12 + 1 - 5 = 8; moving to
    // 8 calls scrollTo(8), which reads until 13 rows are there or none remain.
    const int rows = m_dataSet && m_dataSet->active() ? m_dataSet->recordCount() : 0;
    // While rows remain unread the list can scroll one further, which reads them.
    const int more = m_dataSet && m_dataSet->active() && !m_dataSet->allFetched() ? 1 : 0;
    // Blocked, since setValue would otherwise emit valueChanged and call scrollTo again.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setRange(0, qMax(0, rows + more - PanelsPerPage));
    m_scrollBar->setPageStep(PanelsPerPage);
    m_scrollBar->setValue(m_top);
}

void TSQLAreaPanels::scrollTo(int row)
{
    if (!m_dataSet || !m_dataSet->active())
        return;
    // Reads until a full page from row is there or fetchMore reports nothing more.
    while (m_dataSet->recordCount() < row + PanelsPerPage && m_dataSet->fetchMore()) {
    }
    // With 7 rows, all of them read, scrollTo(4) gives qBound(0, 4, 2) = 2: the last page shows
    // rows 2 to 6, with no empty panels.
    m_top = qBound(0, row, qMax(0, m_dataSet->recordCount() - PanelsPerPage));
    updateScrollRange();
    fill();
}

void TSQLAreaPanels::currentMoved(int row)
{
    // Changes of the current row while fill runs are ignored.
    if (m_filling)
        return;
    // A current row above the page becomes the first panel's; one below becomes the last panel's.
    // With m_top 0, row 7 gives scrollTo(3), which shows rows 3 to 7.
    if (row < m_top)
        scrollTo(row);
    else if (row >= m_top + PanelsPerPage)
        scrollTo(row - PanelsPerPage + 1);
    else
        fill();
}

void TSQLAreaPanels::fill()
{
    m_filling = true;
    const bool open = m_dataSet && m_dataSet->active();
    const int current = open ? m_dataSet->recNo() : -1;
    const int diskReads = open ? m_dataSet->fieldIndex(QStringLiteral("DISK_READS")) : -1;
    const int bufferGets = open ? m_dataSet->fieldIndex(QStringLiteral("BUFFER_GETS")) : -1;
    const int executions = open ? m_dataSet->fieldIndex(QStringLiteral("EXECUTIONS")) : -1;
    const int text = open ? m_dataSet->fieldIndex(QStringLiteral("SQL_TEXT")) : -1;
    // A column the data set lacks shows as empty.
    auto value = [this](int row, int column) {
        return column >= 0 ? m_dataSet->value(row, column) : QString();
    };
    for (int k = 0; k < PanelsPerPage; ++k) {
        const Panel &p = m_panels[k];
        const int row = m_top + k;
        // Panels past the last row read are hidden.
        const bool shown = open && row < m_dataSet->recordCount();
        p.frame->setVisible(shown);
        if (!shown)
            continue;
        p.diskReads->setText(value(row, diskReads));
        p.bufferGets->setText(value(row, bufferGets));
        p.executions->setText(value(row, executions));
        p.text->setPlainText(value(row, text));
        p.frame->setBackgroundRole(row == current ? QPalette::Highlight : QPalette::Window);
    }
    m_filling = false;
}

bool TSQLAreaPanels::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_dataSet && m_dataSet->active()) {
        for (int k = 0; k < PanelsPerPage; ++k) {
            const QFrame *frame = m_panels[k].frame;
            auto *w = qobject_cast<QWidget *>(watched);
            // The panel is found by walking its descendants, so a press on a label or line edit
            // counts as a press on the panel; the event is still passed on.
            if (w && (w == frame || frame->isAncestorOf(w))) {
                if (m_top + k < m_dataSet->recordCount()) {
                    try {
                        m_dataSet->moveTo(m_top + k);
                    } catch (const std::exception &e) {
                        reportError(e, this);
                    }
                }
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TSQLAreaPanels::wheelEvent(QWheelEvent *event)
{
    // One wheel notch is 120; turning it away from the user scrolls up. A delta below one notch
    // gives 0 and leaves the list where it is.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        scrollTo(m_top - steps);
    event->accept();
}

void TSQLAreaPanels::keyPressEvent(QKeyEvent *event)
{
    // Without an open data set, keys go on to the base class.
    if (!m_dataSet || !m_dataSet->active())
        return QWidget::keyPressEvent(event);
    try {
        switch (event->key()) {
        case Qt::Key_Down:
            m_dataSet->next();
            break;
        case Qt::Key_Up:
            m_dataSet->prior();
            break;
        case Qt::Key_PageDown:
            // Page keys step the current row PanelsPerPage times, one row at a time.
            for (int i = 0; i < PanelsPerPage; ++i)
                m_dataSet->next();
            break;
        case Qt::Key_PageUp:
            for (int i = 0; i < PanelsPerPage; ++i)
                m_dataSet->prior();
            break;
        default:
            return QWidget::keyPressEvent(event);
        }
    } catch (const std::exception &e) {
        reportError(e, this);
    }
}
