#include "toracledataset.h"

#include "eoracleerror.h"
#include "fieldvalue.h"
#include "toraclesession.h"

TOracleDataSet::TOracleDataSet(TOracleSession *session, QObject *parent)
    : QObject(parent), m_session(session)
{
}

TOracleDataSet::~TOracleDataSet()
{
    try {
        m_cursor.reset();
    } catch (...) {
    }
}

void TOracleDataSet::setSession(TOracleSession *session)
{
    close();
    m_session = session;
}

void TOracleDataSet::setVariable(const QString &name, const QVariant &value)
{
    QString key = name.startsWith(u':') ? name.mid(1) : name;
    QVariant v = value.typeId() == QMetaType::QString ? QVariant(textForServer(value.toString()))
                                                       : value;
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

void TOracleDataSet::open()
{
    if (m_active)
        return;
    if (!m_session)
        throw EOracleError(QStringLiteral("The data set has no session"));
    m_rows.clear();
    m_columns.clear();
    DbExecResult r = m_session->connection().execute(textForServer(m_sql.join(u'\n')), m_binds,
                                                      m_readBuffer);
    if (r.cursor) {
        m_cursor = std::move(r.cursor);
        m_columns = m_cursor->columns();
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
    if (m_allFetched && m_cursor) {
        m_cursor->close();
        m_cursor.reset();
    }
    emit afterOpen();
    if (!controlsDisabled())
        emit currentRowChanged(recNo());
}

void TOracleDataSet::close()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_cursor) {
        auto cursor = std::move(m_cursor);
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
    m_allFetched = true;
    m_eof = m_bof = true;
    m_current = 0;
    emit afterClose();
}

void TOracleDataSet::refresh()
{
    const int row = m_current;
    QSignalBlocker block(this);
    close();
    open();
    block.unblock();
    while (row >= recordCount() && !m_allFetched && fetchMore()) {
    }
    emit afterOpen();
    if (!m_rows.isEmpty())
        setCurrent(qMin(row, recordCount() - 1));
}

void TOracleDataSet::appendBlock(const DbRowBlock &block)
{
    const int n = block.rowCount();
    if (n == 0)
        return;
    const int firstNew = int(m_rows.size());
    const ValueOptions &opt = m_session->valueOptions();
    m_rows.reserve(firstNew + n);
    for (int r = 0; r < n; ++r) {
        Row row(m_columns.size());
        for (int c = 0; c < m_columns.size(); ++c) {
            if (block.isNull(r, c))
                continue;
            Cell &cell = row[c];
            cell.null = false;
            // Binary values have no text; reading them raises, showing them shows nothing.
            if (m_columns[c].type != TFieldType::Binary) {
                int len = 0;
                const char *d = block.data(r, c, &len);
                cell.text = valueText(m_columns[c].type, d, len, opt);
            }
        }
        m_rows.append(std::move(row));
    }
    if (m_active)
        emit rowsFetched(firstNew, int(m_rows.size()) - 1);
}

bool TOracleDataSet::fetchMore()
{
    if (!m_active && !m_cursor)
        return false;
    if (m_allFetched || !m_cursor)
        return false;
    if (!m_session || m_session->generation() != m_generation) {
        m_allFetched = true;
        m_cursor.reset();
        throw EOracleError(QStringLiteral("Not logged on: the session was closed"));
    }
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
        auto cursor = std::move(m_cursor);
        cursor->close();
        return false;
    }
    appendBlock(*block);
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
    if (controlsDisabled())
        m_movedWhileDisabled = true;
    else
        emit currentRowChanged(row);
}

void TOracleDataSet::first()
{
    m_bof = true;
    m_eof = m_rows.isEmpty();
    if (!m_rows.isEmpty())
        setCurrent(0);
}

void TOracleDataSet::next()
{
    if (m_rows.isEmpty()) {
        m_eof = true;
        return;
    }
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
    if (m_current > 0) {
        m_eof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void TOracleDataSet::last()
{
    fetchAll();
    m_eof = true;
    if (!m_rows.isEmpty()) {
        m_bof = recordCount() == 1;
        setCurrent(recordCount() - 1);
    }
}

void TOracleDataSet::moveTo(int row)
{
    while (row >= recordCount() && fetchMore()) {
    }
    if (m_rows.isEmpty())
        return;
    row = qBound(0, row, recordCount() - 1);
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
}

void TOracleDataSet::enableControls()
{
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

const TOracleDataSet::Cell &TOracleDataSet::cell(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        throw EOracleError(QStringLiteral("You cannot access field data beyond Eof"));
    if (column < 0 || column >= m_columns.size())
        throw EOracleError(QStringLiteral("Field index %1 out of range").arg(column));
    return m_rows[row][column];
}

QString TOracleDataSet::fieldAsString(int i) const
{
    const Cell &c = cell(m_current, i);
    if (!c.null && m_columns[i].type == TFieldType::Binary)
        throw EOracleError(QStringLiteral("Field %1: binary data (BLOB) cannot be read as text")
                               .arg(m_columns[i].name));
    return c.text;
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
    const Cell &c = cell(m_current, i);
    if (c.null)
        return 0;
    QByteArray raw = c.text.toLatin1();
    return valueFloat(m_columns[i].type, raw.constData(), int(raw.size()));
}

bool TOracleDataSet::fieldIsNull(int i) const
{
    return cell(m_current, i).null;
}

QString TOracleDataSet::value(int row, int column) const
{
    return cell(row, column).text;
}

bool TOracleDataSet::isNull(int row, int column) const
{
    return cell(row, column).null;
}

void TOracleDataSet::setMaster(TOracleDataSet *master, const QStringList &masterFields,
                               const QStringList &detailFields)
{
    disconnect(m_masterMoved);
    disconnect(m_masterOpened);
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    if (!master)
        return;
    m_masterMoved = connect(master, &TOracleDataSet::currentRowChanged, this,
                            [this] { masterMoved(); });
    m_masterOpened = connect(master, &TOracleDataSet::afterClose, this, [this] { close(); });
}

void TOracleDataSet::masterMoved()
{
    if (!m_master)
        return;
    close();
    if (m_master->recordCount() == 0)
        return;
    for (int i = 0; i < m_masterFields.size() && i < m_detailFields.size(); ++i)
        setVariable(m_detailFields[i], m_master->fieldIsNull(m_master->fieldIndex(m_masterFields[i]))
                                           ? QVariant()
                                           : QVariant(m_master->fieldAsString(m_masterFields[i])));
    open();
}
