// Editing: a row edited, inserted or deleted in the data set and posted to its table by row
// id, with the lock, the check for another session's change and the required fields.
#include "toracledataset_p.h"

#include "eoracleerror.h"
#include "fieldvalue.h"

#include <QLocale>
#include <QRegularExpression>
#include <climits>

using namespace oracledataset;

namespace {

const QString kNotEditable =
    QStringLiteral("The rows of this query cannot be changed: only a query on one table (no join, "
                   "group, union or distinct) can be edited");

} // namespace

// Forwards to parseRegionalDate; executeQuery uses it to turn the text of a date condition into a
// date for the server.
QDateTime oracledataset::parseDateText(const QString &text)
{
    return parseRegionalDate(text);
}

// Editing.

bool TOracleDataSet::fieldCanModify(int i) const
{
    // A field can be written only when it maps to a table column and is not binary. Expressions
    // and columns absent from the dictionary have an empty entry in m_fieldColumns.
    return canModify() && !m_fieldColumns.value(i).isEmpty() &&
           m_columns.value(i).type != TFieldType::Binary;
}

// Required only while the data set can be modified; post() checks m_fieldRequired only when
// m_requiredFields is set.
bool TOracleDataSet::fieldRequired(int i) const
{
    return canModify() && m_fieldRequired.value(i);
}

QString TOracleDataSet::updatingTable() const
{
    // Empty when the rows cannot be written back. Otherwise it is schema-qualified when a schema
    // is known: schema HR and name EMP give "HR.EMP".
    if (!canModify())
        return QString();
    return m_table.schema.isEmpty() ? m_table.name : m_table.schema + u'.' + m_table.name;
}

// The checks run in this order and the first one that fails throws, so a closed read-only set
// reports "not open".
void TOracleDataSet::checkWritable() const
{
    if (!m_active)
        throw EOracleError(QStringLiteral("The data set is not open"));
    if (m_readOnly)
        throw EOracleError(QStringLiteral("The data set is read-only"));
    if (!m_writable)
        throw EOracleError(kNotEditable);
}

void TOracleDataSet::setState(TDataSetState state)
{
    // Emits only on a real change; the signal carries state() rather than m_state.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(this->state());
}

void TOracleDataSet::edit()
{
    // Already editing, inserting or querying: nothing to do. On an empty set, edit becomes an
    // insert below.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert ||
        m_state == TDataSetState::Query)
        return;
    checkWritable();
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    // Locks the current row by its row id and reads back each field that maps to a non-binary
    // column. The k-th stored value belongs to fields[k].
    if (m_lockOnEdit) {
        QStringList columns;
        QList<int> fields;
        for (int f = 0; f < m_fieldColumns.size(); ++f) {
            if (!m_fieldColumns[f].isEmpty() && m_columns[f].type != TFieldType::Binary) {
                columns << m_fieldColumns[f];
                fields << f;
            }
        }
        const DbStoredRow stored = connection().lockRow(m_table, m_rows.rowId(m_current), columns);
        if (!stored.found)
            throw EOracleError(QStringLiteral("The record has been changed or deleted by another "
                                              "session; refresh to see it as it is now"));
        const ValueOptions &opt = m_session->valueOptions();
        for (int k = 0; k < fields.size(); ++k) {
            const int f = fields[k];
            const QByteArray &v = stored.values.value(k);
            // The locked values, rendered with the session's value options, must match what the
            // data set shows. Any difference in nullness or text means the row changed since it
            // was fetched.
            const QString now =
                v.isNull() ? QString() : valueText(m_columns[f], v.constData(), int(v.size()), opt);
            if (v.isNull() != m_rows.isNull(m_current, f) || now != value(m_current, f))
                throw EOracleError(QStringLiteral("The record has been changed by another "
                                                  "session (field %1); refresh to see it as it "
                                                  "is now")
                                       .arg(m_columns[f].name));
        }
    }
    // cancel() restores this copy, and post() compares against it so that only the changed columns
    // are sent.
    m_saved = m_rows.row(m_current);
    m_modified = false;
    setState(TDataSetState::Edit);
}

void TOracleDataSet::insert()
{
    insertAt(-1);
}

void TOracleDataSet::append()
{
    // INT_MAX is clamped to recordCount() in insertAt, so the new row goes after the last one.
    insertAt(INT_MAX);
}

// -1: at the current row.
void TOracleDataSet::insertAt(int at)
{
    if (m_state == TDataSetState::Query)
        return;
    checkWritable();
    // Settles any pending edit first by posting or cancelling it, so there is only ever one new or
    // edited row.
    checkBrowseMode();
    // With 5 rows and current row 2: insertAt(-1) inserts at 2, insertAt(INT_MAX) at 5, and an
    // empty set inserts at 0.
    at = at < 0 ? (m_rows.isEmpty() ? 0 : m_current) : qMin(at, recordCount());
    emit rowAboutToBeInserted(at);
    Row row;
    row.cells.resize(m_columns.size());
    m_rows.insert(at, row);
    m_current = at;
    m_eof = m_bof = false;
    m_modified = false;
    emit rowInserted(at);
    setState(TDataSetState::Insert);
    if (!controlsDisabled())
        emit currentRowChanged(at);
}

void TOracleDataSet::setFieldValue(int i, const QVariant &value)
{
    if (i < 0 || i >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(i));
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert &&
        m_state != TDataSetState::Query)
        throw EOracleError(QStringLiteral("The data set is not in edit or insert mode"));
    // In Query state any field may be set, because the row only holds example values.
    if (m_state != TDataSetState::Query && !fieldCanModify(i))
        throw EOracleError(QStringLiteral("Field %1 cannot be modified").arg(m_columns[i].name));
    QString text;
    if (value.typeId() == QMetaType::QDateTime)
        text = dateText(value.toDateTime());
    else if (value.typeId() == QMetaType::QDate)
        text = dateText(value.toDate(), QTime(0, 0));
    else if (!value.isNull())
        text = value.toString();
    // As on Oracle, an empty text is NULL.
    const bool null = text.isEmpty();
    const QByteArray utf8 = text.toUtf8();
    // Writing the value the cell already holds neither marks the row modified nor emits
    // rowChanged.
    if (m_rows.isNull(m_current, i) == null && m_rows.text(m_current, i) == utf8)
        return;
    Cell &c = m_rows.ownedRow(m_current).cells[i];
    c.null = null;
    c.text = utf8;
    m_modified = true;
    emit rowChanged(m_current);
}

void TOracleDataSet::setFieldValue(const QString &name, const QVariant &value)
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw EOracleError(QStringLiteral("Field %1 does not exist").arg(name));
    setFieldValue(i, value);
}

QVariant TOracleDataSet::valueForServer(int field, const Cell &cell) const
{
    // NULL is sent as a null variant. A date goes in the server's form when serverDateFromText
    // recognises the text; otherwise the text goes through textForServer.
    if (cell.null)
        return QVariant();
    if (m_columns[field].type == TFieldType::Date) {
        // Dates are shown in the regional format, which the server need not read; its own
        // form keeps the fraction of a second, the zone and the era.
        if (const QString d = serverDateFromText(QString::fromUtf8(cell.text)); !d.isEmpty())
            return d;
    }
    return textForServer(QString::fromUtf8(cell.text));
}

void TOracleDataSet::takeStored(Row &row, const DbStoredRow &stored)
{
    row.rowId = stored.rowId;
    const ValueOptions &opt = m_session->valueOptions();
    int k = 0;
    // stored.values holds one value for each field that has a table column, in field order,
    // matching the readBack list post() builds. For this reason k advances only on those fields.
    for (int f = 0; f < m_fieldColumns.size() && k < stored.values.size(); ++f) {
        if (m_fieldColumns[f].isEmpty())
            continue;
        const QByteArray &v = stored.values[k++];
        Cell &c = row.cells[f];
        c.null = v.isNull();
        c.text = c.null ? QByteArray()
                        : valueText(m_columns[f], v.constData(), int(v.size()), opt).toUtf8();
    }
}

void TOracleDataSet::post()
{
    // In Query state posting runs the example query. An edit that changed nothing returns to
    // Browse without a server call.
    if (m_state == TDataSetState::Query) {
        executeQuery();
        return;
    }
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    checkWritable();
    if (m_state == TDataSetState::Edit && !m_modified) {
        setState(TDataSetState::Browse);
        return;
    }
    Row &row = m_rows.ownedRow(m_current);
    if (m_requiredFields) {
        for (int f = 0; f < m_columns.size(); ++f) {
            // The first required field that is NULL throws, and the row stays in Edit or Insert
            // state.
            if (m_fieldRequired.value(f) && row.cells[f].null)
                throw EOracleError(
                    QStringLiteral("Field '%1' must have a value").arg(m_columns[f].name));
        }
    }
    QList<DbBind> values;
    QStringList readBack;
    for (int f = 0; f < m_fieldColumns.size(); ++f) {
        if (m_fieldColumns[f].isEmpty())
            continue;
        // Every mapped column is read back, changed or not, so the row shows what the server
        // stored.
        readBack << m_fieldColumns[f];
        const Cell &c = row.cells[f];
        // An insert sends each non-null field; an edit sends each field that differs from m_saved.
        // Binary fields are never sent. A column selected twice, as in "select a, a x from t", is
        // bound once, from the first changed field.
        const bool changed = m_state == TDataSetState::Insert ? !c.null
                                                              : (c.null != m_saved.cells[f].null ||
                                                                 c.text != m_saved.cells[f].text);
        if (changed && m_columns[f].type != TFieldType::Binary &&
            std::none_of(values.begin(), values.end(),
                         [&](const DbBind &b) { return b.name == m_fieldColumns[f]; }))
            values.append({m_fieldColumns[f], valueForServer(f, c)});
    }
    DbConnection &conn = connection();
    if (m_state == TDataSetState::Insert) {
        takeStored(row, conn.insertRow(m_table, values, readBack));
    } else if (!values.isEmpty()) {
        const DbStoredRow stored = conn.updateRow(m_table, row.rowId, values, readBack);
        if (!stored.found)
            throw EOracleError(QStringLiteral("The record has been changed or deleted by another "
                                              "session; refresh to see it as it is now"));
        takeStored(row, stored);
    }
    if (m_commitOnPost)
        m_session->commit();
    m_modified = false;
    emit rowChanged(m_current);
    setState(TDataSetState::Browse);
}

void TOracleDataSet::removeRow(int at)
{
    emit rowAboutToBeRemoved(at);
    m_rows.remove(at);
    emit rowRemoved(at);
    if (m_rows.isEmpty()) {
        m_current = 0;
        m_eof = m_bof = true;
    } else {
        // The current row keeps its index, or moves to the new last row when the last one was
        // removed. An empty set goes to row 0 with both eof and bof set.
        m_current = qMin(at, recordCount() - 1);
    }
    if (!controlsDisabled())
        emit currentRowChanged(recNo());
}

void TOracleDataSet::cancel()
{
    switch (m_state) {
    case TDataSetState::Edit:
        // Edit: the row is restored from the copy taken in edit().
        m_rows.ownedRow(m_current) = m_saved;
        m_modified = false;
        emit rowChanged(m_current);
        setState(TDataSetState::Browse);
        break;
    case TDataSetState::Insert:
        m_modified = false;
        // m_state is already Browse while removeRow emits its signals. stateChanged is emitted by
        // hand because setState is bypassed.
        m_state = TDataSetState::Browse;
        removeRow(m_current);
        emit stateChanged(state());
        break;
    case TDataSetState::Query:
        emit rowsAboutToBeReset();
        m_rows = std::move(m_queryStash);
        m_queryStash = DataSetRows();
        // The rows stashed by enterQuery come back with their current row, clamped to the last
        // row.
        m_current = m_rows.isEmpty() ? 0 : qMin(m_queryStashCurrent, recordCount() - 1);
        m_eof = m_rows.isEmpty();
        m_state = TDataSetState::Browse;
        emit rowsReset();
        if (!controlsDisabled())
            emit currentRowChanged(recNo());
        emit stateChanged(state());
        break;
    default:
        break;
    }
}

void TOracleDataSet::checkBrowseMode()
{
    // Leaves any pending state: a query is cancelled, a modified row is posted (which may throw),
    // and an unmodified edit or insert is cancelled, removing an unposted new row.
    if (m_state == TDataSetState::Query)
        cancel();
    else if (m_modified)
        post();
    else if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        cancel();
}

void TOracleDataSet::deleteRecord()
{
    if (m_state == TDataSetState::Insert) {
        // An unposted new row only needs to be dropped.
        cancel();
        return;
    }
    if (m_state == TDataSetState::Query)
        return;
    checkWritable();
    if (m_rows.isEmpty())
        throw EOracleError(QStringLiteral("There is no record to delete"));
    // An edit in progress is undone first, so the row shown after a failed delete is the stored
    // one.
    if (m_state == TDataSetState::Edit)
        cancel();
    // When deleteRow reports failure, the row stays in the set.
    if (!connection().deleteRow(m_table, m_rows.rowId(m_current)))
        throw EOracleError(QStringLiteral("The record has been changed or deleted by another "
                                          "session; refresh to see it as it is now"));
    if (m_commitOnPost)
        m_session->commit();
    removeRow(m_current);
}
