// The data set's life and reading: session and variables, opening, closing and refreshing,
// fetching a read buffer at a time, moving between rows, the field values, and the master a
// detail follows.
#include "toracledataset_p.h"

#include "eoracleerror.h"
#include "fieldvalue.h"
#include "textposition.h"
#include "toraclesession.h"

#include <QScopedValueRollback>

TOracleDataSet::TOracleDataSet(TOracleSession *session, QObject *parent)
    : QObject(parent), m_session(session)
{
}

TOracleDataSet::~TOracleDataSet()
{
    // A destructor must not let an exception escape, so any error while waiting or dropping the
    // cursor is swallowed.
    try {
        // Dropping a cursor closes it on the server: not while a worker holds the session.
        if (m_cursor && m_session)
            m_session->waitUntilFree();
        m_cursor.reset();
    } catch (...) {
    }
}

void TOracleDataSet::setSession(TOracleSession *session)
{
    // The open cursor is closed through the session that opened it, before the session is swapped.
    close();
    m_session = session;
}

void TOracleDataSet::setVariable(const QString &name, const QVariant &value)
{
    // A leading colon is dropped and names match without regard to case, so :ID and id set the
    // same bind; a repeated name replaces the value in place and keeps its position.
    QString key = name.startsWith(u':') ? name.mid(1) : name;
    QVariant v =
        value.typeId() == QMetaType::QString ? QVariant(textForServer(value.toString())) : value;
    for (DbBind &b : m_binds) {
        if (b.name.compare(key, Qt::CaseInsensitive) == 0) {
            b.value = v;
            return;
        }
    }
    m_binds.append({key, v});
}

void TOracleDataSet::clearVariables()
{
    m_binds.clear();
}

DbConnection &TOracleDataSet::connection() const
{
    if (!m_session)
        throw EOracleError(QStringLiteral("The data set has no session"));
    return m_session->connection();
}

void TOracleDataSet::open()
{
    if (m_active)
        return;
    if (!m_session)
        throw EOracleError(QStringLiteral("The data set has no session"));
    emit rowsAboutToBeReset();
    // While opening, appendBlock sends no rowsFetched, even for the blocks fetchAll reads after
    // m_active turns true; the single rowsReset at the end covers them.
    m_opening = true;
    try {
        m_rows.clear();
        m_writable = false;
        m_state = TDataSetState::Browse;
        m_modified = false;
        const QString written = textForServer(m_sql.join(u'\n'));
        QString sql = sqlToSend(written);
        DbExecResult r;
        try {
            try {
                // The user's variables are sent first, then the binds of the query-by-example
                // conditions.
                r = connection().execute(sql, m_binds + m_queryBinds, m_readBuffer);
            } catch (const EOracleError &) {
                // A form the analysis let through but the server will not take with the row id
                // (an aggregate without GROUP BY, say): the query as written, read-only.
                if (!m_shape || !connection().connected())
                    throw;
                // With the shape dropped, the data set stays read-only, and the retry is sent
                // without the row id.
                m_shape.reset();
                sql = sqlToSend(written, false);
                r = connection().execute(sql, m_binds + m_queryBinds, m_readBuffer);
            }
        } catch (const EOracleError &e) {
            // The place of the error in the query as written, not as sent with the row id.
            throw EOracleError(e.message(), e.sqlState(),
                               originalPosition(written, sql, e.position()));
        }
        m_columns.clear();
        // A statement that gives no cursor leaves no columns and counts as fully read.
        if (r.cursor) {
            m_cursor = std::move(r.cursor);
            m_columns = m_cursor->columns();
            if (m_shape) {
                // The row id is ours, not a field.
                m_columns.removeLast();
                // Example: when the shape names 3 field columns and the cursor gives 3 after the
                // row id is removed, the rows can be written back; any mismatch makes them
                // read-only with no field columns.
                m_writable = m_shape->fieldColumns.size() == m_columns.size();
                m_fieldColumns = m_writable ? m_shape->fieldColumns : QStringList();
            }
            // The session's generation is kept so that fetchMore and close can tell whether the
            // session was reopened since.
            m_generation = m_session->generation();
            m_allFetched = false;
            auto block = m_cursor->fetch(m_readBuffer);
            if (block->rowCount() == 0)
                m_allFetched = true;
            appendBlock(*block);
        } else {
            m_allFetched = true;
        }
        m_active = true;
        m_current = 0;
        m_bof = true;
        m_eof = m_rows.isEmpty();
        if (m_queryAllRecords)
            fetchAll();
        // Once every row is read, the cursor is closed at once rather than waiting for close().
        if (m_allFetched && m_cursor) {
            m_cursor->close();
            m_cursor.reset();
        }
    } catch (...) {
        // The data set is left closed, and rowsReset is still sent to pair with the
        // rowsAboutToBeReset above.
        m_opening = false;
        m_active = false;
        m_rows.clear();
        m_columns.clear();
        emit rowsReset();
        throw;
    }
    m_opening = false;
    emit rowsReset();
    emit afterOpen();
    if (!controlsDisabled())
        emit currentRowChanged(recNo());
    emit stateChanged(state());
}

void TOracleDataSet::close()
{
    // Example conditions hold until the data set is closed from outside: the same query run
    // again shows all its rows. The example values stay for the next query.
    if (!m_reopening) {
        m_querySql.clear();
        m_queryConditions.clear();
    }
    if (!m_active)
        return;
    emit rowsAboutToBeReset();
    m_active = false;
    if (m_cursor) {
        // The cursor is moved out first, so m_cursor is already empty whatever the server call
        // below does.
        auto cursor = std::move(m_cursor);
        if (m_session)
            m_session->waitUntilFree();
        // The server close is tried only when the session is still the one that opened the cursor
        // and is connected; otherwise the cursor is only released here.
        if (m_session && m_session->generation() == m_generation && m_session->connected()) {
            try {
                cursor->close();
            } catch (const EOracleError &) {
                // A cursor that cannot be closed is gone already.
            }
        }
    }
    m_rows.clear();
    m_columns.clear();
    m_queryStash.clear();
    m_state = TDataSetState::Browse;
    m_modified = false;
    m_writable = false;
    // These values make fetchMore, next and the other moves do nothing on a closed data set.
    m_allFetched = true;
    m_eof = m_bof = true;
    m_current = 0;
    emit rowsReset();
    emit afterClose();
    emit stateChanged(state());
}

void TOracleDataSet::refresh()
{
    if (m_state == TDataSetState::Query || m_state == TDataSetState::Edit ||
        m_state == TDataSetState::Insert)
        cancel();
    const int row = m_current;
    emit rowsAboutToBeReset();
    try {
        // The inner close and open send no signals; refresh sends one reset pair of its own. If an
        // exception is thrown, the blocker is gone before the handler runs, so the handler's
        // signals do reach the views.
        QSignalBlocker block(this);
        const QScopedValueRollback reopening(m_reopening, true);
        close();
        open();
        // Example: standing on row 60 with a read buffer of 25 and queryAllRecords off, open reads
        // 25 rows, then the loop fetches to 50 and then 75; if the query now has fewer rows, the
        // row is clamped to the last one.
        while (row >= recordCount() && !m_allFetched && fetchMore()) {
        }
        if (!m_rows.isEmpty())
            m_current = qMin(row, recordCount() - 1);
    } catch (...) {
        emit rowsReset();
        emit afterClose();
        emit stateChanged(state());
        throw;
    }
    emit rowsReset();
    emit afterOpen();
    if (!controlsDisabled())
        emit currentRowChanged(recNo());
    emit stateChanged(state());
}

void TOracleDataSet::beginWorkElsewhere()
{
    if (m_workingElsewhere)
        return;
    // Sent before blocking so that views hear it; the earlier blocked state is kept to be restored
    // at the end.
    emit workElsewhereStarted();
    m_workingElsewhere = true;
    m_signalsWereBlocked = blockSignals(true);
}

void TOracleDataSet::endWorkElsewhere()
{
    if (!m_workingElsewhere)
        return;
    m_workingElsewhere = false;
    blockSignals(m_signalsWereBlocked);
    emit workElsewhereEnded();
    emit m_active ? afterOpen() : afterClose();
    if (!controlsDisabled())
        emit currentRowChanged(recNo());
    emit stateChanged(state());
}

void TOracleDataSet::appendBlock(const DbRowBlock &block)
{
    const int n = block.rowCount();
    if (n == 0)
        return;
    const int firstNew = int(m_rows.size());
    // Whether a shape is set is passed along: it is the case in which the cursor's last column is
    // the row id rather than a field.
    m_rows.append(block, m_columns, m_shape != nullptr, m_session->valueOptions());
    // Example: with 25 rows held and a block of 25 read, rowsFetched(25, 49) is sent.
    if (m_active && !m_opening)
        emit rowsFetched(firstNew, int(m_rows.size()) - 1);
}

bool TOracleDataSet::fetchMore()
{
    if (!m_active && !m_cursor)
        return false;
    // While the example row of query-by-example is shown, no rows are fetched.
    if (m_allFetched || !m_cursor || m_state == TDataSetState::Query)
        return false;
    // A session that is gone or reopened since open (a new generation) cannot serve this cursor,
    // so no further reading is attempted.
    if (!m_session || m_session->generation() != m_generation) {
        m_allFetched = true;
        m_cursor.reset();
        throw EOracleError(QStringLiteral("Not logged on: the session was closed"));
    }
    m_session->checkUsable();
    std::unique_ptr<DbRowBlock> block;
    try {
        block = m_cursor->fetch(m_readBuffer);
    } catch (...) {
        // What was read stays; the cursor is done.
        m_allFetched = true;
        m_cursor.reset();
        throw;
    }
    if (block->rowCount() == 0) {
        m_allFetched = true;
        // Moved out before closing, so m_cursor is empty even if the close throws.
        auto cursor = std::move(m_cursor);
        cursor->close();
        return false;
    }
    appendBlock(*block);
    // Eof is cleared once the current row has rows after it again.
    if (m_eof && !m_rows.isEmpty() && m_current < recordCount() - 1)
        m_eof = false;
    return true;
}

void TOracleDataSet::fetchAll()
{
    while (fetchMore()) {
    }
}

void TOracleDataSet::setCurrent(int row)
{
    const bool moved = row != m_current;
    m_current = row;
    if (!moved)
        return;
    // While controls are disabled, the move is only noted, and enableControls reports it once.
    if (controlsDisabled())
        m_movedWhileDisabled = true;
    else
        emit currentRowChanged(row);
}

void TOracleDataSet::first()
{
    checkBrowseMode();
    m_bof = true;
    m_eof = m_rows.isEmpty();
    if (!m_rows.isEmpty())
        setCurrent(0);
}

void TOracleDataSet::next()
{
    checkBrowseMode();
    if (m_rows.isEmpty()) {
        m_eof = true;
        return;
    }
    // Example: with 25 rows read and row 24 current, the next block is fetched first; if it brings
    // no rows, the current row stays and eof is set.
    if (m_current + 1 >= recordCount() && !m_allFetched)
        fetchMore();
    if (m_current + 1 < recordCount()) {
        m_bof = false;
        setCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
}

void TOracleDataSet::prior()
{
    checkBrowseMode();
    if (m_current > 0) {
        m_eof = false;
        setCurrent(m_current - 1);
    } else {
        // At the first row the current row stays where it is and only bof is set.
        m_bof = true;
    }
}

void TOracleDataSet::last()
{
    checkBrowseMode();
    fetchAll();
    m_eof = true;
    if (!m_rows.isEmpty()) {
        // Bof is true only when there is just one row.
        m_bof = recordCount() == 1;
        setCurrent(recordCount() - 1);
    }
}

void TOracleDataSet::moveTo(int row)
{
    // Returns before checkBrowseMode, so a pending change is not posted when the row stays the
    // same.
    if (row == m_current && !m_rows.isEmpty())
        return;
    checkBrowseMode();
    while (row >= recordCount() && fetchMore()) {
    }
    if (m_rows.isEmpty())
        return;
    // Example: moveTo(100) on a query of 40 rows stands on row 39; eof stays false even there.
    row = qBound(0, row, recordCount() - 1);
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
}

void TOracleDataSet::enableControls()
{
    // Disabling nests as a count; only the enable that brings it back to zero reports the current
    // row, and only when it moved meanwhile.
    if (m_disabled > 0 && --m_disabled == 0 && m_movedWhileDisabled) {
        m_movedWhileDisabled = false;
        emit currentRowChanged(recNo());
    }
}

QString TOracleDataSet::fieldName(int i) const
{
    if (i < 0 || i >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(i));
    return m_columns[i].name;
}

int TOracleDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // The first column matching without regard to case wins.
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TFieldType TOracleDataSet::fieldType(int i) const
{
    if (i < 0 || i >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(i));
    return m_columns[i].type;
}

void TOracleDataSet::checkCell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        throw EOracleError(QStringLiteral("You cannot access field data beyond Eof"));
    if (column < 0 || column >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(column));
}

QByteArrayView TOracleDataSet::fieldAsUtf8(int i) const
{
    checkCell(m_current, i);
    // NULL gives a null view, which fieldAsString turns into a null QString.
    if (m_rows.isNull(m_current, i))
        return QByteArrayView();
    return m_rows.text(m_current, i);
}

QString TOracleDataSet::fieldAsString(int i) const
{
    const QByteArrayView text = fieldAsUtf8(i);
    return text.isNull() ? QString() : QString::fromUtf8(text);
}

QString TOracleDataSet::fieldAsString(const QString &name) const
{
    int i = fieldIndex(name);
    if (i < 0)
        throw EOracleError(QStringLiteral("Field %1 does not exist").arg(name));
    return fieldAsString(i);
}

double TOracleDataSet::fieldAsFloat(int i) const
{
    checkCell(m_current, i);
    // NULL reads as 0; any other value is converted by valueFloat from the column's type and its
    // text.
    if (m_rows.isNull(m_current, i))
        return 0;
    const QByteArrayView text = m_rows.text(m_current, i);
    return valueFloat(m_columns[i].type, text.data(), int(text.size()));
}

bool TOracleDataSet::fieldIsNull(int i) const
{
    checkCell(m_current, i);
    return m_rows.isNull(m_current, i);
}

QString TOracleDataSet::value(int row, int column) const
{
    checkCell(row, column);
    return m_rows.isNull(row, column) ? QString() : QString::fromUtf8(m_rows.text(row, column));
}

bool TOracleDataSet::isNull(int row, int column) const
{
    checkCell(row, column);
    return m_rows.isNull(row, column);
}

void TOracleDataSet::setMaster(TOracleDataSet *master, const QStringList &masterFields,
                               const QStringList &detailFields)
{
    // The links to any earlier master are cut first, so calling this again never leaves two
    // masters driving the detail; a null master only unlinks.
    disconnect(m_masterMoved);
    disconnect(m_masterOpened);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    if (!master)
        return;
    m_masterMoved =
        connect(master, &TOracleDataSet::currentRowChanged, this, [this] { masterMoved(); });
    // When the master closes, the detail closes too.
    m_masterOpened = connect(master, &TOracleDataSet::afterClose, this, [this] { close(); });
}

void TOracleDataSet::masterMoved()
{
    if (!m_master)
        return;
    close();
    // With no master rows, the detail stays closed.
    if (m_master->recordCount() == 0)
        return;
    // Fields pair by position up to the shorter list; a NULL master value becomes an empty
    // QVariant bind, which setVariable stores without conversion.
    for (int i = 0; i < m_masterFields.size() && i < m_detailFields.size(); ++i)
        setVariable(m_detailFields[i],
                    m_master->fieldIsNull(m_master->fieldIndex(m_masterFields[i]))
                        ? QVariant()
                        : QVariant(m_master->fieldAsString(m_masterFields[i])));
    open();
}
