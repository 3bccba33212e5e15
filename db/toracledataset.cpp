#include "toracledataset.h"

#include "eoracleerror.h"
#include "fieldvalue.h"
#include "sqltokenizer.h"
#include "toraclesession.h"

#include <QLocale>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <climits>
#include <optional>

// How a query on one table is built: enough to add the row id to its select list and example
// conditions to its WHERE clause. Positions are offsets into the SQL text.
struct TOracleDataSet::QueryShape
{
    struct Item
    {
        enum Kind { Star, Column, Expression } kind = Expression;
        QString column; // Column: the table column
        QString label;  // Column: the name the result gives it
        int start = 0;
        int end = 0;
        bool bareStar = false; // "*" without a qualifier
    };
    DbTableName table;
    QString qualifier; // the alias, or the table as the query names it
    QList<Item> items;
    int itemsEnd = 0;   // end of the select list
    int whereBody = -1; // start of the WHERE condition; -1 without a WHERE
    int whereEnd = 0;   // end of the WHERE condition, or of the FROM clause without one
    // Filled from the dictionary: the table's columns, and per result field its table column
    // (empty for an expression) and its label.
    QStringList fieldColumns;
    QStringList fieldLabels;
};

namespace {

using Shape = TOracleDataSet::QueryShape;

struct Sig
{
    SqlToken token;
    QString upper; // words upper-cased; operators as they are
    int depth;
};

QString identifierName(const QString &sql, const SqlToken &t)
{
    const QString text = sql.mid(t.start, t.length);
    if (t.kind == SqlToken::QuotedIdentifier)
        return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return text.toUpper();
}

bool isName(const Sig &s)
{
    return s.token.kind == SqlToken::Word || s.token.kind == SqlToken::QuotedIdentifier;
}

bool isOp(const Sig &s, const char *op)
{
    return s.token.kind == SqlToken::Operator && s.upper == QLatin1String(op);
}

// The shape of "select ... from [schema.]table [alias] [where ...] [order by ...]", or nothing
// for any other query.
std::optional<Shape> analyseQuery(const QString &sql)
{
    QList<Sig> sig;
    int depth = 0;
    for (const SqlToken &t : tokenizeSql(sql)) {
        if (t.kind == SqlToken::Space || t.kind == SqlToken::Comment)
            continue;
        const QString text = sql.mid(t.start, t.length);
        if (t.kind == SqlToken::Operator && text == QLatin1String(")"))
            --depth;
        sig.append({t, t.kind == SqlToken::Word ? text.toUpper() : text, depth});
        if (t.kind == SqlToken::Operator && text == QLatin1String("("))
            ++depth;
    }
    // A trailing semicolon is not part of the query.
    while (!sig.isEmpty() && isOp(sig.last(), ";"))
        sig.removeLast();
    if (sig.size() < 4 || sig[0].upper != QLatin1String("SELECT"))
        return std::nullopt;
    static const QStringList refused = {"DISTINCT",  "UNIQUE", "GROUP",  "HAVING",  "UNION",
                                        "INTERSECT", "MINUS",  "EXCEPT", "CONNECT", "START",
                                        "FOR",       "JOIN",   "MODEL",  "INTO",    "PIVOT",
                                        "UNPIVOT",   "WINDOW"};
    for (const Sig &s : sig) {
        if (s.depth == 0 && s.token.kind == SqlToken::Word && refused.contains(s.upper))
            return std::nullopt;
    }
    // An aggregate makes one row of many; a row id cannot go beside it.
    static const QStringList aggregates = {
        "COUNT",   "SUM",        "AVG",       "MIN",    "MAX",      "STDDEV",  "VARIANCE",
        "LISTAGG", "STRING_AGG", "ARRAY_AGG", "MEDIAN", "BOOL_AND", "BOOL_OR", "EVERY"};
    for (qsizetype k = 1; k + 1 < sig.size() && sig[k].upper != QLatin1String("FROM"); ++k) {
        if (sig[k].depth == 0 && aggregates.contains(sig[k].upper) && isOp(sig[k + 1], "("))
            return std::nullopt;
    }
    qsizetype i = 1;
    if (sig[i].upper == QLatin1String("ALL"))
        ++i;
    Shape shape;
    // Select items, split at top-level commas.
    qsizetype itemStart = i;
    qsizetype from = -1;
    for (; i < sig.size(); ++i) {
        const Sig &s = sig[i];
        const bool end = s.depth == 0 && s.upper == QLatin1String("FROM");
        if (s.depth == 0 && (end || isOp(s, ","))) {
            if (i == itemStart)
                return std::nullopt;
            QList<Sig> it = sig.mid(itemStart, i - itemStart);
            Shape::Item item;
            item.start = it.first().token.start;
            item.end = it.last().token.start + it.last().token.length;
            auto nameChain = [&](qsizetype n) {
                // name(.name)* of n tokens
                for (qsizetype k = 0; k < n; ++k) {
                    if (k % 2 == 0 ? !isName(it[k]) : !isOp(it[k], "."))
                        return false;
                }
                return n % 2 == 1;
            };
            if (it.size() == 1 && isOp(it[0], "*")) {
                item.kind = Shape::Item::Star;
                item.bareStar = true;
            } else if (it.size() >= 3 && isOp(it.last(), "*") && isOp(it[it.size() - 2], ".") &&
                       nameChain(it.size() - 2)) {
                item.kind = Shape::Item::Star;
            } else {
                // [qualifier.]column [[as] alias]
                qsizetype n = it.size();
                QString label;
                if (n >= 2 && isName(it[n - 1]) && !isOp(it[n - 2], ".")) {
                    label = identifierName(sql, it[n - 1].token);
                    n -= (n >= 3 && it[n - 2].upper == QLatin1String("AS")) ? 2 : 1;
                }
                if (nameChain(n) && it[n - 1].upper != QLatin1String("ROWID")) {
                    item.kind = Shape::Item::Column;
                    item.column = identifierName(sql, it[n - 1].token);
                    item.label = label.isEmpty() ? item.column : label;
                }
            }
            shape.items.append(item);
            itemStart = i + 1;
        }
        if (end) {
            from = i;
            break;
        }
    }
    if (from < 0)
        return std::nullopt;
    shape.itemsEnd = shape.items.last().end;
    // [schema.]table [[as] alias]
    i = from + 1;
    if (i >= sig.size() || !isName(sig[i]))
        return std::nullopt;
    const int tableStart = sig[i].token.start;
    shape.table.name = identifierName(sql, sig[i].token);
    if (i + 2 < sig.size() && isOp(sig[i + 1], ".") && isName(sig[i + 2])) {
        shape.table.schema = shape.table.name;
        shape.table.name = identifierName(sql, sig[i + 2].token);
        i += 2;
    }
    const int tableEnd = sig[i].token.start + sig[i].token.length;
    shape.qualifier = sql.mid(tableStart, tableEnd - tableStart);
    shape.whereEnd = tableEnd;
    ++i;
    static const QStringList tail = {"WHERE", "ORDER", "LIMIT", "OFFSET", "FETCH"};
    if (i < sig.size() && sig[i].upper == QLatin1String("AS"))
        ++i;
    if (i < sig.size() && isName(sig[i]) && !tail.contains(sig[i].upper)) {
        shape.qualifier = sql.mid(sig[i].token.start, sig[i].token.length);
        shape.whereEnd = sig[i].token.start + sig[i].token.length;
        ++i;
    }
    if (i < sig.size() && sig[i].upper == QLatin1String("WHERE")) {
        ++i;
        if (i >= sig.size())
            return std::nullopt;
        shape.whereBody = sig[i].token.start;
        for (; i < sig.size(); ++i) {
            if (sig[i].depth == 0 && tail.contains(sig[i].upper))
                break;
            shape.whereEnd = sig[i].token.start + sig[i].token.length;
        }
    }
    // Only an ordering and a row limit may follow.
    if (i < sig.size() && !(sig[i].depth == 0 && tail.mid(1).contains(sig[i].upper)))
        return std::nullopt;
    for (; i < sig.size(); ++i) {
        if (sig[i].depth == 0 && sig[i].upper == QLatin1String("WHERE"))
            return std::nullopt;
    }
    return shape;
}

// The result fields' table columns and labels, from the select items.
void mapFields(Shape &shape, const QList<DbTableColumn> &columns)
{
    shape.fieldColumns.clear();
    shape.fieldLabels.clear();
    for (const Shape::Item &item : shape.items) {
        if (item.kind == Shape::Item::Star) {
            for (const DbTableColumn &c : columns) {
                shape.fieldColumns << c.name;
                shape.fieldLabels << c.name;
            }
        } else {
            const bool known =
                item.kind == Shape::Item::Column &&
                std::any_of(columns.begin(), columns.end(),
                            [&](const DbTableColumn &c) { return c.name == item.column; });
            shape.fieldColumns << (known ? item.column : QString());
            shape.fieldLabels << (item.kind == Shape::Item::Column ? item.label : QString());
        }
    }
}

// A date typed in the regional short format (or ISO), for the server; invalid when it is not one.
QDateTime parseDateText(const QString &text)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression years(QStringLiteral("y+"));
    format.replace(years, QStringLiteral("yyyy"));
    const QString t = text.trimmed();
    for (const QString &f :
         {format + QStringLiteral(" H:mm:ss"), format + QStringLiteral(" H:mm"),
          QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm")}) {
        QDateTime d = locale.toDateTime(t, f);
        if (d.isValid())
            return QDateTime(d.date(), d.time(), Qt::UTC);
    }
    for (const QString &f : {format, QStringLiteral("yyyy-MM-dd")}) {
        QDate d = locale.toDate(t, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0), Qt::UTC);
    }
    return QDateTime();
}

const QString kNotEditable =
    QStringLiteral("The rows of this query cannot be changed: only a query on one table (no join, "
                   "group, union or distinct) can be edited");

} // namespace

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

// The query as sent: with the row id of a table's rows added, and the example conditions.
QString TOracleDataSet::sqlToSend(const QString &sql, bool writable)
{
    m_shape.reset();
    m_fieldColumns.clear();
    m_fieldRequired.clear();
    std::optional<QueryShape> shape = m_readOnly || !writable ? std::nullopt : analyseQuery(sql);
    DbConnection &conn = connection();
    QList<DbTableColumn> columns;
    if (shape) {
        try {
            columns = conn.tableColumns(shape->table);
        } catch (const EOracleError &) {
            // What cannot be looked up is not written to; the query itself still runs.
        }
        if (columns.isEmpty())
            shape.reset();
    }
    if (shape) {
        mapFields(*shape, columns);
        m_table = shape->table;
        m_fieldRequired.clear();
        for (const QString &c : shape->fieldColumns) {
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&](const DbTableColumn &tc) { return tc.name == c; });
            m_fieldRequired << (it != columns.end() && it->required);
        }
    }

    // Example conditions go into the table's WHERE clause when every field they name is a
    // column there; otherwise the whole query is filtered from outside, by result labels.
    QList<DbBind> binds;
    QStringList conditions;
    const bool any = m_querySql == sql && !m_queryConditions.isEmpty();
    auto columnOf = [&](const QString &field) {
        for (int f = 0; shape && f < shape->fieldLabels.size(); ++f) {
            if (!shape->fieldColumns[f].isEmpty() &&
                shape->fieldLabels[f].compare(field, Qt::CaseInsensitive) == 0)
                return shape->fieldColumns[f];
        }
        return QString();
    };
    bool inside = shape.has_value();
    for (const auto &[field, cond] : m_queryConditions)
        inside = inside && any && !columnOf(field).isEmpty();
    for (const auto &[field, cond] : m_queryConditions) {
        if (!any)
            break;
        const QString target = inside ? shape->qualifier + u'.' + conn.quoteName(columnOf(field))
                                      : QStringLiteral("torvane_qbe.") + conn.quoteName(field);
        const QString bind = QStringLiteral("TORVANE_QBE%1").arg(binds.size() + 1);
        binds.append({bind, cond.value});
        conditions << (cond.op == QLatin1String("like")
                           ? conn.likeCondition(target, bind)
                           : target + u' ' + cond.op + QStringLiteral(" :") + bind);
    }
    QString out = sql;
    const QString joined = conditions.join(QStringLiteral(" and "));
    if (!conditions.isEmpty() && inside) {
        if (shape->whereBody >= 0)
            out = sql.left(shape->whereBody) + u'(' +
                  sql.mid(shape->whereBody, shape->whereEnd - shape->whereBody) +
                  QStringLiteral(") and ") + joined + sql.mid(shape->whereEnd);
        else
            out = sql.left(shape->whereEnd) + QStringLiteral(" where ") + joined +
                  sql.mid(shape->whereEnd);
    }
    if (shape) {
        // The row id goes last; a bare * would not take another item beside it everywhere.
        out.insert(shape->itemsEnd, QStringLiteral(", ") + conn.rowIdColumn(shape->qualifier));
        for (qsizetype k = shape->items.size() - 1; k >= 0; --k) {
            if (shape->items[k].bareStar)
                out.replace(shape->items[k].start, 1, shape->qualifier + QStringLiteral(".*"));
        }
        m_shape = std::make_unique<QueryShape>(std::move(*shape));
    }
    if (!conditions.isEmpty() && !inside)
        out = QStringLiteral("select * from (\n") + out + QStringLiteral("\n) torvane_qbe where ") +
              joined;
    m_queryBinds = binds;
    return out;
}

void TOracleDataSet::open()
{
    if (m_active)
        return;
    if (!m_session)
        throw EOracleError(QStringLiteral("The data set has no session"));
    emit rowsAboutToBeReset();
    m_opening = true;
    try {
        m_rows.clear();
        m_writable = false;
        m_state = TDataSetState::Browse;
        m_modified = false;
        const QString written = textForServer(m_sql.join(u'\n'));
        const QString sql = sqlToSend(written);
        DbExecResult r;
        try {
            r = connection().execute(sql, m_binds + m_queryBinds, m_readBuffer);
        } catch (const EOracleError &) {
            // A form the analysis let through but the server will not take with the row id
            // (an aggregate without GROUP BY, say): the query as written, read-only.
            if (!m_shape || !connection().connected())
                throw;
            m_shape.reset();
            r = connection().execute(sqlToSend(written, false), m_binds + m_queryBinds,
                                     m_readBuffer);
        }
        m_columns.clear();
        if (r.cursor) {
            m_cursor = std::move(r.cursor);
            m_columns = m_cursor->columns();
            if (m_shape) {
                // The row id is ours, not a field.
                m_columns.removeLast();
                m_writable = m_shape->fieldColumns.size() == m_columns.size();
                m_fieldColumns = m_writable ? m_shape->fieldColumns : QStringList();
            }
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
    } catch (...) {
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
    m_queryStash.clear();
    m_state = TDataSetState::Browse;
    m_modified = false;
    m_writable = false;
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
        QSignalBlocker block(this);
        const QScopedValueRollback reopening(m_reopening, true);
        close();
        open();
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

void TOracleDataSet::appendBlock(const DbRowBlock &block)
{
    const int n = block.rowCount();
    if (n == 0)
        return;
    const int firstNew = int(m_rows.size());
    m_rows.append(block, m_columns, m_shape != nullptr, m_session->valueOptions());
    if (m_active && !m_opening)
        emit rowsFetched(firstNew, int(m_rows.size()) - 1);
}

bool TOracleDataSet::fetchMore()
{
    if (!m_active && !m_cursor)
        return false;
    if (m_allFetched || !m_cursor || m_state == TDataSetState::Query)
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
        m_bof = true;
    }
}

void TOracleDataSet::last()
{
    checkBrowseMode();
    fetchAll();
    m_eof = true;
    if (!m_rows.isEmpty()) {
        m_bof = recordCount() == 1;
        setCurrent(recordCount() - 1);
    }
}

void TOracleDataSet::moveTo(int row)
{
    if (row == m_current && !m_rows.isEmpty())
        return;
    checkBrowseMode();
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
    if (m_rows.isNull(m_current, i))
        return QByteArrayView();
    if (m_columns[i].type == TFieldType::Binary)
        throw EOracleError(QStringLiteral("Field %1: binary data (BLOB) cannot be read as text")
                               .arg(m_columns[i].name));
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

// Editing.

bool TOracleDataSet::fieldCanModify(int i) const
{
    return canModify() && !m_fieldColumns.value(i).isEmpty() &&
           m_columns.value(i).type != TFieldType::Binary;
}

bool TOracleDataSet::fieldRequired(int i) const
{
    return canModify() && m_fieldRequired.value(i);
}

QString TOracleDataSet::updatingTable() const
{
    if (!canModify())
        return QString();
    return m_table.schema.isEmpty() ? m_table.name : m_table.schema + u'.' + m_table.name;
}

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
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(this->state());
}

void TOracleDataSet::edit()
{
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert ||
        m_state == TDataSetState::Query)
        return;
    checkWritable();
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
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
            const QString now =
                v.isNull() ? QString()
                           : valueText(m_columns[f].type, v.constData(), int(v.size()), opt);
            if (v.isNull() != m_rows.isNull(m_current, f) || now != value(m_current, f))
                throw EOracleError(QStringLiteral("The record has been changed by another "
                                                  "session (field %1); refresh to see it as it "
                                                  "is now")
                                       .arg(m_columns[f].name));
        }
    }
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
    insertAt(INT_MAX);
}

// -1: at the current row.
void TOracleDataSet::insertAt(int at)
{
    if (m_state == TDataSetState::Query)
        return;
    checkWritable();
    checkBrowseMode();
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
    if (cell.null)
        return QVariant();
    if (m_columns[field].type == TFieldType::Date) {
        // Dates are shown in the regional format, which the server need not read.
        if (QDateTime d = parseDateText(QString::fromUtf8(cell.text)); d.isValid())
            return d;
    }
    return textForServer(QString::fromUtf8(cell.text));
}

void TOracleDataSet::takeStored(Row &row, const DbStoredRow &stored)
{
    row.rowId = stored.rowId;
    const ValueOptions &opt = m_session->valueOptions();
    int k = 0;
    for (int f = 0; f < m_fieldColumns.size() && k < stored.values.size(); ++f) {
        if (m_fieldColumns[f].isEmpty())
            continue;
        const QByteArray &v = stored.values[k++];
        Cell &c = row.cells[f];
        c.null = v.isNull();
        c.text = c.null || m_columns[f].type == TFieldType::Binary
                     ? QByteArray()
                     : valueText(m_columns[f].type, v.constData(), int(v.size()), opt).toUtf8();
    }
}

void TOracleDataSet::post()
{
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
        readBack << m_fieldColumns[f];
        const Cell &c = row.cells[f];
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
        m_current = qMin(at, recordCount() - 1);
    }
    if (!controlsDisabled())
        emit currentRowChanged(recNo());
}

void TOracleDataSet::cancel()
{
    switch (m_state) {
    case TDataSetState::Edit:
        m_rows.ownedRow(m_current) = m_saved;
        m_modified = false;
        emit rowChanged(m_current);
        setState(TDataSetState::Browse);
        break;
    case TDataSetState::Insert:
        m_modified = false;
        m_state = TDataSetState::Browse;
        removeRow(m_current);
        emit stateChanged(state());
        break;
    case TDataSetState::Query:
        emit rowsAboutToBeReset();
        m_rows = std::move(m_queryStash);
        m_queryStash = DataSetRows();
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
        cancel();
        return;
    }
    if (m_state == TDataSetState::Query)
        return;
    checkWritable();
    if (m_rows.isEmpty())
        throw EOracleError(QStringLiteral("There is no record to delete"));
    if (m_state == TDataSetState::Edit)
        cancel();
    if (!connection().deleteRow(m_table, m_rows.rowId(m_current)))
        throw EOracleError(QStringLiteral("The record has been changed or deleted by another "
                                          "session; refresh to see it as it is now"));
    if (m_commitOnPost)
        m_session->commit();
    removeRow(m_current);
}

// Query-by-example.

void TOracleDataSet::enterQuery()
{
    if (!m_active)
        throw EOracleError(QStringLiteral("The data set is not open"));
    if (m_state == TDataSetState::Query)
        return;
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        cancel();
    emit rowsAboutToBeReset();
    m_queryStash = std::move(m_rows);
    m_queryStashCurrent = m_current;
    m_rows = DataSetRows();
    Row row;
    row.cells.resize(m_columns.size());
    for (int f = 0; f < m_columns.size(); ++f) {
        const QString v = m_queryValues.value(m_columns[f].name);
        row.cells[f].text = v.toUtf8();
        row.cells[f].null = v.isEmpty();
    }
    m_rows.insert(0, row);
    m_current = 0;
    m_eof = m_bof = false;
    m_state = TDataSetState::Query;
    emit rowsReset();
    if (!controlsDisabled())
        emit currentRowChanged(0);
    emit stateChanged(state());
}

void TOracleDataSet::executeQuery()
{
    if (m_state == TDataSetState::Query) {
        for (int f = 0; f < m_columns.size(); ++f) {
            if (m_rows.isNull(0, f))
                m_queryValues.remove(m_columns[f].name);
            else
                m_queryValues.insert(m_columns[f].name, value(0, f));
        }
    } else {
        checkBrowseMode();
    }
    m_querySql = textForServer(m_sql.join(u'\n'));
    m_queryConditions.clear();
    static const QRegularExpression leadingOp(QStringLiteral("^(<=|>=|<>|!=|<|>|=)\\s*"));
    for (const DbColumn &c : std::as_const(m_columns)) {
        QString value = m_queryValues.value(c.name).trimmed();
        if (value.isEmpty())
            continue;
        // A leading comparison is taken as it is; a wildcard makes a LIKE.
        Condition cond{QStringLiteral("="), QVariant()};
        if (auto m = leadingOp.match(value); m.hasMatch()) {
            cond.op = m.captured(1);
            value = value.mid(m.capturedLength());
        } else if (value.contains(u'%') || value.contains(u'_')) {
            cond.op = QStringLiteral("like");
        }
        cond.value = textForServer(value);
        if (c.type == TFieldType::Date && cond.op != QLatin1String("like")) {
            if (QDateTime d = parseDateText(value); d.isValid())
                cond.value = d;
        }
        m_queryConditions.append({c.name, cond});
    }
    m_state = TDataSetState::Browse;
    m_queryStash.clear();
    const QScopedValueRollback reopening(m_reopening, true);
    close();
    open();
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
    m_masterMoved =
        connect(master, &TOracleDataSet::currentRowChanged, this, [this] { masterMoved(); });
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
        setVariable(m_detailFields[i],
                    m_master->fieldIsNull(m_master->fieldIndex(m_masterFields[i]))
                        ? QVariant()
                        : QVariant(m_master->fieldAsString(m_masterFields[i])));
    open();
}
