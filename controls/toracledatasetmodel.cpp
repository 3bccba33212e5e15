/*
 * Exposes a data set to Qt views as a flat table and turns the data set's signals into the model's
 * reset, insert, remove and change notifications. m_rows, m_columns and m_names hold what the
 * views have been told, and they change only inside the matching begin/end pair, so for a moment
 * they can differ from the data set. Resets nest through the m_resetting counter in beginReset and
 * endReset, and while that counter is nonzero the per-row handlers ignore the data set's signals.
 * m_changing counts insert and remove notifications in progress, and canFetchMore refuses while
 * either counter is nonzero. Edits, inserts and deletes are passed to the data set, and its
 * exceptions are reported here instead of leaving the model.
 */
#include "toracledatasetmodel.h"

#include "eoracleerror.h"
#include "tgridoptions.h"
#include "toracledataset.h"
#include "tuserinterface.h"

#include <QBrush>

TOracleDataSetModel::TOracleDataSetModel(TOracleDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
    // The null text comes from the grid options, so the display role of every cell is reported as
    // changed. This is skipped while the model is empty or resetting, because views re-read
    // everything after a reset anyway.
    connect(&TGridOptions::instance(), &TGridOptions::changed, this, [this] {
        if (m_rows > 0 && m_columns > 0 && !m_resetting)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1), {Qt::DisplayRole});
    });
}

void TOracleDataSetModel::setDataSet(TOracleDataSet *dataSet)
{
    // The reset brackets the whole switch, so old connections go and new ones come while the views
    // show nothing. With a null data set, endReset leaves zero rows and zero columns.
    beginReset();
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    connectDataSet();
    endReset();
}

void TOracleDataSetModel::connectDataSet()
{
    TOracleDataSet *ds = m_dataSet;
    if (!ds)
        return;
    m_connections << connect(ds, &TOracleDataSet::rowsAboutToBeReset, this,
                             &TOracleDataSetModel::beginReset);
    m_connections << connect(ds, &TOracleDataSet::rowsReset, this, &TOracleDataSetModel::endReset);
    // The state is cleared directly rather than through endReset, and m_resetting is forced to 0.
    // This keeps a reset that the data set began and will never end from leaving the model
    // counting and ignoring signals.
    m_connections << connect(ds, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = m_columns = 0;
        m_names.clear();
        m_resetting = 0;
        endResetModel();
    });
    // Fetched rows go at the end; whatever the views have not been told of yet is told now.
    m_connections << connect(ds, &TOracleDataSet::rowsFetched, this, [this] {
        // For example, if the views know 100 rows and the data set now holds 150, last is 149 and
        // rows 100..149 are inserted. If the count did not grow, last < m_rows and nothing is
        // announced.
        const int last = m_dataSet->recordCount() - 1;
        if (m_resetting || last < m_rows)
            return;
        // Raising m_changing keeps canFetchMore false while the views react to the insertion.
        ++m_changing;
        beginInsertRows(QModelIndex(), m_rows, last);
        m_rows = last + 1;
        endInsertRows();
        --m_changing;
    });
    // The insert is opened here and closed in rowInserted, so m_changing stays raised between the
    // two and m_rows grows only at the close. Both halves skip during a reset, so they stay
    // paired.
    m_connections << connect(ds, &TOracleDataSet::rowAboutToBeInserted, this, [this](int row) {
        if (m_resetting)
            return;
        ++m_changing;
        beginInsertRows(QModelIndex(), row, row);
    });
    m_connections << connect(ds, &TOracleDataSet::rowInserted, this, [this] {
        if (m_resetting)
            return;
        ++m_rows;
        endInsertRows();
        --m_changing;
    });
    // The removal pairs with rowRemoved the same way the insertion pairs with rowInserted.
    m_connections << connect(ds, &TOracleDataSet::rowAboutToBeRemoved, this, [this](int row) {
        if (m_resetting)
            return;
        ++m_changing;
        beginRemoveRows(QModelIndex(), row, row);
    });
    m_connections << connect(ds, &TOracleDataSet::rowRemoved, this, [this] {
        if (m_resetting)
            return;
        --m_rows;
        endRemoveRows();
        --m_changing;
    });
    m_connections << connect(ds, &TOracleDataSet::rowChanged, this, [this](int row) {
        // Rows the views have not been told of, for example one past m_rows, are ignored.
        if (!m_resetting && row >= 0 && row < m_rows && m_columns > 0)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    m_connections << connect(ds, &TOracleDataSet::currentRowChanged, this,
                             &TOracleDataSetModel::currentRowChanged);
    // While another thread works on the data set its rows change under the views: they show
    // none until it is done, then all it holds. The columns stay (their titles are kept here):
    // when the work ends with the same columns (a refresh), the views keep their widths, hidden
    // columns and header sizes, and only the rows come anew.
    m_connections << connect(ds, &TOracleDataSet::workElsewhereStarted, this, [this] {
        if (m_resetting || m_rows == 0)
            return;
        ++m_changing;
        // Only the rows go; m_columns and m_names stay, so the header keeps its sections.
        beginRemoveRows(QModelIndex(), 0, m_rows - 1);
        m_rows = 0;
        endRemoveRows();
        --m_changing;
    });
    m_connections << connect(ds, &TOracleDataSet::workElsewhereEnded, this, [this] {
        // columnNames again returns names now that the work has ended. A closed data set, a reset
        // in progress or a different column list takes the full-reset path; the same list only
        // brings the rows back.
        const bool active = m_dataSet && m_dataSet->active();
        if (m_resetting || !active || columnNames() != m_names) {
            // Through no columns at all: a header keeps its sections' hidden states and widths
            // across a reset, and other columns must not inherit those of the last ones.
            if (!m_resetting && m_columns > 0) {
                beginResetModel();
                m_rows = m_columns = 0;
                m_names.clear();
                endResetModel();
            }
            // If a reset is already running, this pair just raises and lowers the nesting count.
            // Otherwise it is a complete reset that reads rows and columns afresh.
            beginReset();
            endReset();
            return;
        }
        // Rows 0..rows-1 are inserted under the columns that were kept.
        const int rows = m_dataSet->recordCount();
        if (rows == 0)
            return;
        ++m_changing;
        beginInsertRows(QModelIndex(), 0, rows - 1);
        m_rows = rows;
        endInsertRows();
        --m_changing;
    });
}

QStringList TOracleDataSetModel::columnNames() const
{
    QStringList names;
    // The list is empty while the data set is closed or worked on elsewhere. Because of that, a
    // data set that ends its work closed also compares as having different columns.
    if (m_dataSet && m_dataSet->active() && !m_dataSet->workingElsewhere())
        for (const DbColumn &c : m_dataSet->columns())
            names << c.name;
    return names;
}

// Resets nest: refresh closes and opens inside one reset.
void TOracleDataSetModel::beginReset()
{
    // Only the outermost call tells the views. For example, the counter going 0→1 starts the model
    // reset, while a nested 1→2 only counts.
    if (m_resetting++ == 0)
        beginResetModel();
}

void TOracleDataSetModel::endReset()
{
    // An end with no matching begin is ignored, for instance after the destroyed handler zeroed
    // the counter.
    if (m_resetting == 0)
        return;
    // An inner end only lowers the count, so 2→1 returns here and the final 1 finishes the reset.
    if (m_resetting > 1) {
        --m_resetting;
        return;
    }
    // The shape is read once, at the outermost end, so the views see only the data set's final
    // state.
    const bool active = m_dataSet && m_dataSet->active() && !m_dataSet->workingElsewhere();
    m_rows = active ? m_dataSet->recordCount() : 0;
    m_names = columnNames();
    m_columns = int(m_names.size());
    // Views that ask for more rows while they hear of the reset get them after it.
    endResetModel();
    // The counter is zeroed only after endResetModel returns, so the per-row handlers still ignore
    // signals while the views take in the reset.
    m_resetting = 0;
}

int TOracleDataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TOracleDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TOracleDataSetModel::data(const QModelIndex &index, int role) const
{
    // Indexes outside the told rows and columns, or belonging to another model, give no data.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_dataSet)
        return QVariant();
    const TOracleDataSet &ds = *m_dataSet;
    switch (role) {
    case Qt::DisplayRole:
        // NULL is never shown as an empty text would be.
        if (ds.isNull(index.row(), index.column()))
            return TGridOptions::instance().nullText();
        return ds.value(index.row(), index.column());
    case Qt::EditRole:
        return ds.value(index.row(), index.column());
    case Qt::ForegroundRole:
        // NULL cells are drawn in grey, on top of the null text shown for them.
        if (ds.isNull(index.row(), index.column()))
            return QBrush(QColor(Qt::gray));
        return QVariant();
    case Qt::TextAlignmentRole: {
        // Integer and Float columns are right-aligned; every other type is left-aligned.
        const TFieldType t = ds.columns().at(index.column()).type;
        if (t == TFieldType::Integer || t == TFieldType::Float)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return QVariant();
    }
}

QVariant TOracleDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && m_dataSet && section >= 0 &&
        section < m_columns) {
        // Titles come from m_names, not from the data set, so headers stay readable while the data
        // set is worked on elsewhere.
        const QString &name = m_names.at(section);
        // The field name is shown when no title has been set for it.
        return m_titles.value(name, name);
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void TOracleDataSetModel::setColumnTitle(const QString &field, const QString &title)
{
    // Titles are keyed by field name and kept across data sets. The whole header is repainted
    // because the field may sit in any section.
    m_titles.insert(field, title);
    if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

Qt::ItemFlags TOracleDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || !m_dataSet)
        return f;
    f |= Qt::ItemNeverHasChildren;
    // In Query state every cell is editable, for entering criteria; otherwise only the fields the
    // data set lets be modified are.
    if (m_dataSet->state() == TDataSetState::Query || m_dataSet->fieldCanModify(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TOracleDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid) || !m_dataSet)
        return false;
    TOracleDataSet &ds = *m_dataSet;
    try {
        // The move comes first so that edit and setFieldValue act on the index's row. A Browse row
        // is put into Edit; a row already in Edit or Insert is written as it is.
        ds.moveTo(index.row());
        if (ds.state() == TDataSetState::Browse)
            ds.edit();
        ds.setFieldValue(index.column(), value);
        return true;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
}

bool TOracleDataSetModel::insertRows(int row, int count, const QModelIndex &parent)
{
    // Only single-row inserts are accepted. row == m_rows means an append at the end.
    if (parent.isValid() || count != 1 || row < 0 || row > m_rows || !m_dataSet)
        return false;
    TOracleDataSet &ds = *m_dataSet;
    try {
        if (row < m_rows) {
            ds.moveTo(row);
            ds.insert();
        } else {
            ds.append();
        }
        // Success is judged by the state the data set ended in, not by the call returning.
        return ds.state() == TDataSetState::Insert;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
}

bool TOracleDataSetModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count != 1 || row < 0 || row >= m_rows || !m_dataSet)
        return false;
    TOracleDataSet &ds = *m_dataSet;
    try {
        // The check comes before the move, so a refused delete leaves the current row where it
        // was.
        if (!ds.canModify())
            throw EOracleError(QStringLiteral("The rows of this data set cannot be deleted"));
        ds.moveTo(row);
        // A row that is still being inserted is deleted without asking.
        if (m_confirmDelete && ds.state() != TDataSetState::Insert &&
            !confirm(QStringLiteral("Delete record?")))
            return false;
        ds.deleteRecord();
        return true;
    } catch (const std::exception &e) {
        reportError(e);
        return false;
    }
}

bool TOracleDataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Not while the views hear of a change: a fetch then would be a change inside a change.
    return !parent.isValid() && m_resetting == 0 && m_changing == 0 && m_dataSet &&
           m_dataSet->active() && !m_dataSet->allFetched() &&
           m_dataSet->state() != TDataSetState::Query && !m_dataSet->workingElsewhere() &&
           !(m_dataSet->session() && m_dataSet->session()->lent());
}

void TOracleDataSetModel::fetchMore(const QModelIndex &parent)
{
    // The check is repeated because a view may call fetchMore without asking canFetchMore first.
    if (!canFetchMore(parent))
        return;
    try {
        m_dataSet->fetchMore();
    } catch (const std::exception &e) {
        // The rows read so far stay; the data set reads no further.
        reportError(e);
    }
}
