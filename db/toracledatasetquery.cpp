// The query as the data set sends it: whether it reads one table (so that its rows can be
// written back), the row id added to its select list, and the conditions of query-by-example.
#include "toracledataset_p.h"

#include "eoracleerror.h"
#include "fieldvalue.h"
#include "sqltokenizer.h"

#include <QRegularExpression>
#include <QScopedValueRollback>
#include <optional>

using namespace oracledataset;

namespace {

using Shape = TOracleDataSet::QueryShape;

// A significant token with its upper-cased text and parenthesis depth. Depth zero tells the outer
// query's keywords from those inside subqueries or calls.
struct Sig
{
    SqlToken token;
    QString upper; // words upper-cased; operators as they are
    // For ")" the depth is lowered before it is recorded, so both parentheses of a pair carry the
    // outer depth.
    int depth;
};

QString identifierName(const QString &sql, const SqlToken &t)
{
    // A quoted name keeps its case and has doubled quotes undoubled: "My""Col" gives My"Col. A
    // bare word is upper-cased, as in emp → EMP.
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
    // Fewer than four tokens cannot make "select x from t".
    if (sig.size() < 4 || sig[0].upper != QLatin1String("SELECT"))
        return std::nullopt;
    static const QStringList refused = {"DISTINCT",  "UNIQUE", "GROUP",  "HAVING",  "UNION",
                                        "INTERSECT", "MINUS",  "EXCEPT", "CONNECT", "START",
                                        "FOR",       "JOIN",   "MODEL",  "INTO",    "PIVOT",
                                        "UNPIVOT",   "WINDOW"};
    // Only top-level keywords refuse the query; a DISTINCT inside a subquery of the WHERE clause
    // does not.
    for (const Sig &s : sig) {
        if (s.depth == 0 && s.token.kind == SqlToken::Word && refused.contains(s.upper))
            return std::nullopt;
    }
    // An aggregate makes one row of many; a row id cannot go beside it.
    static const QStringList aggregates = {
        "COUNT",   "SUM",        "AVG",       "MIN",    "MAX",      "STDDEV",  "VARIANCE",
        "LISTAGG", "STRING_AGG", "ARRAY_AGG", "MEDIAN", "BOOL_AND", "BOOL_OR", "EVERY"};
    // Only the select list before FROM is scanned, and only a name followed by "(" counts as an
    // aggregate call.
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
            // An empty item, as in "select , a from t" or "select from t", refuses the query.
            if (i == itemStart)
                return std::nullopt;
            QList<Sig> it = sig.mid(itemStart, i - itemStart);
            Shape::Item item;
            item.start = it.first().token.start;
            item.end = it.last().token.start + it.last().token.length;
            // Checks that the first n tokens alternate name, ".", name and end on a name. "t .
            // col" (3 tokens) passes; "t ." fails.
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
                // A trailing name not after "." is an alias. In "sal * 12 annual" the label is
                // ANNUAL, but "sal * 12" is no name chain, so the item stays an Expression. In
                // "e.ename as name" the column is ENAME and the label NAME.
                if (n >= 2 && isName(it[n - 1]) && !isOp(it[n - 2], ".")) {
                    label = identifierName(sql, it[n - 1].token);
                    n -= (n >= 3 && it[n - 2].upper == QLatin1String("AS")) ? 2 : 1;
                }
                // A selected ROWID stays an Expression, so it is never taken as a column to write.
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
    // Without a top-level FROM there is no table to name.
    if (from < 0)
        return std::nullopt;
    // The row id column is inserted at this offset.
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
    // Without an alias the qualifier is the table as written, such as "hr.emp".
    shape.qualifier = sql.mid(tableStart, tableEnd - tableStart);
    shape.whereEnd = tableEnd;
    ++i;
    static const QStringList tail = {"WHERE", "ORDER", "LIMIT", "OFFSET", "FETCH"};
    if (i < sig.size() && sig[i].upper == QLatin1String("AS"))
        ++i;
    // A name that does not start a tail clause is the alias: "from emp e where …" gives qualifier
    // e, and a new WHERE goes after e.
    if (i < sig.size() && isName(sig[i]) && !tail.contains(sig[i].upper)) {
        shape.qualifier = sql.mid(sig[i].token.start, sig[i].token.length);
        shape.whereEnd = sig[i].token.start + sig[i].token.length;
        ++i;
    }
    if (i < sig.size() && sig[i].upper == QLatin1String("WHERE")) {
        ++i;
        if (i >= sig.size())
            return std::nullopt;
        // The WHERE body runs to the last token before the first top-level tail keyword.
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
        // A later top-level WHERE refuses the query as well.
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
        // A star expands to every table column in dictionary order, each labelled by its name.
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
            // A Column item missing from the table keeps its label but gets no column, so it is
            // not written. An Expression gets neither.
            shape.fieldColumns << (known ? item.column : QString());
            shape.fieldLabels << (item.kind == Shape::Item::Column ? item.label : QString());
        }
    }
}

} // namespace

// The query as sent: with the row id of a table's rows added, and the example conditions.
QString TOracleDataSet::sqlToSend(const QString &sql, bool writable)
{
    // Everything derived from the previous query is cleared first, so a query that cannot be
    // shaped leaves no stale mapping.
    m_shape.reset();
    m_fieldColumns.clear();
    m_fieldRequired.clear();
    // A read-only or unwritable set skips the analysis; its query runs as written, with any
    // example conditions wrapped outside.
    std::optional<QueryShape> shape = m_readOnly || !writable ? std::nullopt : analyseQuery(sql);
    DbConnection &conn = connection();
    QList<DbTableColumn> columns;
    if (shape) {
        try {
            columns = conn.tableColumns(shape->table);
        } catch (const EOracleError &) {
            // What cannot be looked up is not written to; the query itself still runs.
        }
        // A table with no columns found is treated like a failed lookup.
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
    // Example conditions belong to the query text executeQuery recorded. A different query text
    // gets none of them.
    const bool any = m_querySql == sql && !m_queryConditions.isEmpty();
    auto columnOf = [&](const QString &field) {
        for (int f = 0; shape && f < shape->fieldLabels.size(); ++f) {
            if (!shape->fieldColumns[f].isEmpty() &&
                shape->fieldLabels[f].compare(field, Qt::CaseInsensitive) == 0)
                return shape->fieldColumns[f];
        }
        return QString();
    };
    // Conditions go inside only if the query was shaped and every condition's field matches,
    // case-insensitively, a label mapped to a column. One unmatched field sends all of them
    // outside.
    bool inside = shape.has_value();
    for (const auto &[field, cond] : m_queryConditions)
        inside = inside && any && !columnOf(field).isEmpty();
    for (const auto &[field, cond] : m_queryConditions) {
        if (!any)
            break;
        const QString target = inside ? shape->qualifier + u'.' + conn.quoteName(columnOf(field))
                                      : QStringLiteral("torvane_qbe.") + conn.quoteName(field);
        // Binds are named TORVANE_QBE1, TORVANE_QBE2 and so on, in condition order.
        const QString bind = QStringLiteral("TORVANE_QBE%1").arg(binds.size() + 1);
        binds.append({bind, cond.value});
        conditions << (cond.op == QLatin1String("like")
                           ? conn.likeCondition(target, bind)
                           : target + u' ' + cond.op + QStringLiteral(" :") + bind);
    }
    QString out = sql;
    const QString joined = conditions.join(QStringLiteral(" and "));
    if (!conditions.isEmpty() && inside) {
        // The existing condition is parenthesised so an OR in it cannot absorb the added ones:
        // "where a=1 or b=2" becomes "where (a=1 or b=2) and …".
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
        // Bare stars are replaced from the last item back. Each replacement shifts only the text
        // after it, so the offsets of earlier items stay valid.
        for (qsizetype k = shape->items.size() - 1; k >= 0; --k) {
            if (shape->items[k].bareStar)
                out.replace(shape->items[k].start, 1, shape->qualifier + QStringLiteral(".*"));
        }
        m_shape = std::make_unique<QueryShape>(std::move(*shape));
    }
    // The outer wrapper is added last, so its select * also returns the row id column.
    if (!conditions.isEmpty() && !inside)
        out = QStringLiteral("select * from (\n") + out + QStringLiteral("\n) torvane_qbe where ") +
              joined;
    m_queryBinds = binds;
    return out;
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
    // The fetched rows and current row are kept aside for cancel() to restore. The set then shows
    // a single example row.
    m_queryStash = std::move(m_rows);
    m_queryStashCurrent = m_current;
    m_rows = DataSetRows();
    Row row;
    row.cells.resize(m_columns.size());
    for (int f = 0; f < m_columns.size(); ++f) {
        const QString v = m_queryValues.value(m_columns[f].name);
        row.cells[f].text = v.toUtf8();
        // Example values are kept by column name; an empty one is NULL.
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
    // From Query state the example row is saved into m_queryValues, and a NULL field removes its
    // value. Otherwise pending edits are settled first.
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
    // Recorded in the same form sqlToSend compares against, so this query receives the conditions.
    m_querySql = textForServer(m_sql.join(u'\n'));
    m_queryConditions.clear();
    static const QRegularExpression leadingOp(QStringLiteral("^(<=|>=|<>|!=|<|>|=)\\s*"));
    for (const DbColumn &c : std::as_const(m_columns)) {
        QString value = m_queryValues.value(c.name).trimmed();
        if (value.isEmpty())
            continue;
        // A leading comparison is taken as it is; a wildcard makes a LIKE.
        Condition cond{QStringLiteral("="), QVariant()};
        // For example, ">= 100" gives op ">=" with value "100", and "SM%" gives LIKE. Anything
        // else is "=".
        if (auto m = leadingOp.match(value); m.hasMatch()) {
            cond.op = m.captured(1);
            value = value.mid(m.capturedLength());
        } else if (value.contains(u'%') || value.contains(u'_')) {
            cond.op = QStringLiteral("like");
        }
        cond.value = textForServer(value);
        if (c.type == TFieldType::Date && cond.op != QLatin1String("like")) {
            // A date that does not parse is compared as text.
            if (QDateTime d = parseDateText(value); d.isValid())
                cond.value = d;
        }
        m_queryConditions.append({c.name, cond});
    }
    m_state = TDataSetState::Browse;
    m_queryStash.clear();
    // The set reopens with m_reopening held true; the flag is restored when this scope ends.
    const QScopedValueRollback reopening(m_reopening, true);
    close();
    open();
}
