#include "tdbgrideasy.h"

#include "readtolast.h"
#include "toracledataset.h"
#include "toracledatasetmodel.h"
#include "tuserinterface.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

// Runs the marking rule for every data cell before it is drawn.
class EasyReadDelegate : public QStyledItemDelegate
{
public:
    explicit EasyReadDelegate(TDBGridEasy *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QColor background = m_grid->cellBackground(index);
        if (background.isValid()) {
            // The background is ours, highlight included, so that it is exactly the rule's.
            const bool highlighted =
                opt.state & QStyle::State_Selected || index == m_grid->currentIndex();
            opt.state &=
                ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
            opt.backgroundBrush = background;
            if (highlighted)
                opt.palette.setColor(QPalette::Text,
                                     m_grid->palette().color(QPalette::HighlightedText));
        }
        if (!m_grid->defaultDrawing() && m_grid->drawColumnCell()) {
            if (background.isValid())
                painter->fillRect(opt.rect, background);
            m_grid->drawColumnCell()(painter, opt.rect, index.column(), opt);
        } else {
            QStyle *style = opt.widget ? opt.widget->style() : m_grid->style();
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        }
        // Lines between columns, none between rows.
        painter->save();
        painter->setPen(m_grid->palette().color(QPalette::Mid));
        painter->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
        painter->restore();
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tip = m_grid->cellToolTip(index);
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
            return true;
        }
        // Shown as the value's own text: nothing in it is taken for markup.
        QToolTip::showText(
            event->globalPos(),
            QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(tip.toHtmlEscaped()), view,
            option.rect);
        return true;
    }

private:
    TDBGridEasy *m_grid;
};

} // namespace

TDBGridEasy::TDBGridEasy(QWidget *parent) : QTableView(parent), m_altColor(defaultAltColor())
{
    setShowGrid(false);
    setItemDelegate(new EasyReadDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

QColor TDBGridEasy::defaultAltColor()
{
    const int delphi = 13434828; // $00CCFFCC: blue, green, red from the high byte down
    return QColor(delphi & 0xff, (delphi >> 8) & 0xff, (delphi >> 16) & 0xff);
}

void TDBGridEasy::setAltColor(const QColor &color)
{
    m_altColor = color;
    viewport()->update();
}

void TDBGridEasy::setEasyRead(bool on)
{
    m_easyRead = on;
    viewport()->update();
}

void TDBGridEasy::setFixedBackground(bool on)
{
    m_fixedBackground = on;
    viewport()->update();
}

void TDBGridEasy::setDataSet(TOracleDataSet *dataSet)
{
    if (!m_model) {
        m_model = new TOracleDataSetModel(dataSet, this);
        setModel(m_model);
        connect(m_model, &TOracleDataSetModel::currentRowChanged, this,
                [this](int row) { followDataSet(row); });
        connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
            sizeColumnsToFirstScreen();
            if (TOracleDataSet *ds = this->dataSet(); ds && ds->recNo() >= 0)
                followDataSet(ds->recNo());
        });
    } else {
        m_model->setDataSet(dataSet);
    }
    sizeColumnsToFirstScreen();
}

QString TDBGridEasy::cellToolTip(const QModelIndex &index) const
{
    if (!index.isValid() || !model())
        return QString();
    const QString text = model()->data(index, Qt::DisplayRole).toString();
    if (text.isEmpty())
        return QString();
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.index = index;
    option.text = text;
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QRect room = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const bool fits = !text.contains(u'\n') && !text.contains(u'\r') &&
                      option.fontMetrics.horizontalAdvance(text) <= room.width() - 4;
    if (fits)
        return QString();
    // A tool tip of a very long value would take longer to lay out than anyone reads.
    constexpr int longest = 10000;
    return text.size() > longest ? text.left(longest) + QChar(0x2026) : text;
}

void TDBGridEasy::sizeColumnsToFirstScreen()
{
    if (!m_model || m_model->columnCount() == 0)
        return;
    QStringList names;
    for (int c = 0; c < m_model->columnCount(); ++c)
        names << m_model->headerData(c, Qt::Horizontal).toString();
    // The same columns again (a refresh, a query by example) keep the widths the user gave them.
    if (names == m_sizedFor)
        return;
    m_sizedFor = names;
    QHeaderView *header = horizontalHeader();
    const int rowHeight = qMax(1, verticalHeader()->defaultSectionSize());
    header->setResizeContentsPrecision(qMax(1, viewport()->height() / rowHeight + 1));
    resizeColumnsToContents();
    // A long value does not make its column wider than a screenful: it shows "..." and its
    // whole text as a tool tip.
    const int widest = qMax(120, viewport()->width() * 2 / 3);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const int least = header->sectionSizeHint(c);
        if (columnWidth(c) > widest)
            setColumnWidth(c, qMax(least, widest));
    }
}

TOracleDataSet *TDBGridEasy::dataSet() const
{
    return m_model ? m_model->dataSet() : nullptr;
}

void TDBGridEasy::setStandardTitles()
{
    const QString sheet = QStringLiteral(
        "QHeaderView::section { background-color: #0000ff; color: #ffff00; font-weight: bold; "
        "border: 1px solid #000080; padding: 1px 3px; }");
    horizontalHeader()->setStyleSheet(sheet);
    verticalHeader()->setStyleSheet(sheet);
}

bool TDBGridEasy::isRowMarked(int row) const
{
    if (!m_easyRead || row < 0)
        return false;
    if (m_fixedBackground) {
        // Position among the rows shown, from 0 at the top row.
        const int top = verticalHeader()->visualIndexAt(0);
        const int position = verticalHeader()->visualIndex(row) - qMax(0, top);
        return position % 2 == 0;
    }
    // Record number, from 1.
    return (row + 1) % 2 == 1;
}

QColor TDBGridEasy::cellBackground(const QModelIndex &index) const
{
    if (!index.isValid() || !isRowMarked(index.row()))
        return QColor();
    const bool highlighted =
        index == currentIndex() || (selectionModel() && selectionModel()->isSelected(index));
    return highlighted ? palette().color(QPalette::Highlight) : m_altColor;
}

void TDBGridEasy::updateGeometries()
{
    QTableView::updateGeometries();
    // Qt reads further rows only while the last row's cell of the model's first column is on
    // screen; with that column hidden (a grid that shows chosen fields only) it would stop after
    // the first read buffer. The first column shown decides instead.
    QAbstractItemModel *m = model();
    if (!m || !isColumnHidden(0) || !m->canFetchMore(rootIndex()))
        return;
    const int last = m->rowCount(rootIndex()) - 1;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int column = horizontalHeader()->logicalIndex(visual);
        if (isColumnHidden(column))
            continue;
        if (last < 0 || viewport()->rect().intersects(visualRect(m->index(last, column))))
            m->fetchMore(rootIndex());
        return;
    }
}

void TDBGridEasy::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // The bands stay where they are on screen: the records move through them, so everything
    // is painted again rather than moved.
    if (dy != 0 && m_easyRead && m_fixedBackground)
        viewport()->update();
}

void TDBGridEasy::keyPressEvent(QKeyEvent *event)
{
    TOracleDataSet *ds = dataSet();
    if (ds && m_model && state() != EditingState) {
        const int row = currentIndex().isValid() ? currentIndex().row() : 0;
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            m_model->insertRows(qMin(row, m_model->rowCount()), 1);
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            if (m_model->rowCount() > 0)
                m_model->removeRows(row, 1);
            return;
        }
        // The last row of the result, not of the rows read so far.
        if (event->key() == Qt::Key_End && event->modifiers() == Qt::ControlModifier &&
            !ds->allFetched() && ds->state() == TDataSetState::Browse) {
            const int column = qMax(0, currentIndex().column());
            guarded([this, ds] { readToLastRow(ds, this); }, this)();
            if (m_model->rowCount() > 0)
                setCurrentIndex(m_model->index(ds->recNo(), column));
            return;
        }
        if (event->key() == Qt::Key_Escape && ds->state() != TDataSetState::Browse) {
            guarded([ds] { ds->cancel(); }, this)();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void TDBGridEasy::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Highlighting moves with the current cell, and the bands of a moved row with it.
    viewport()->update();
    TOracleDataSet *ds = dataSet();
    if (m_following || !ds || !current.isValid() || current.row() == ds->recNo())
        return;
    // Leaving a row posts its change; when the server refuses it, the row stays in edit mode
    // with what the user typed, and the cursor goes back to the cell the user left, so that
    // nothing looks saved that is not.
    try {
        ds->moveTo(current.row());
    } catch (const std::exception &e) {
        reportError(e, this);
        const bool editing =
            ds->state() == TDataSetState::Edit || ds->state() == TDataSetState::Insert;
        if (editing && previous.isValid() && previous.row() == ds->recNo()) {
            m_following = true;
            setCurrentIndex(previous);
            m_following = false;
        } else {
            followDataSet(ds->recNo());
        }
    }
}

void TDBGridEasy::followDataSet(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount() || m_following)
        return;
    if (currentIndex().row() == row)
        return;
    m_following = true;
    const int column = qMax(0, currentIndex().column());
    setCurrentIndex(m_model->index(row, qMin(column, qMax(0, m_model->columnCount() - 1))));
    m_following = false;
}
