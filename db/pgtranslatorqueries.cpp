// Queries the translator reshapes: EXPLAIN PLAN, handed to the layer with its binds as
// parameters; CONNECT BY ... START WITH, which becomes a recursive query; and the dictionary's
// column look-ups, which read through the layer's look-up by PostgreSQL's names.
#include "pgtranslator_p.h"

namespace pgtranslator {
namespace {

const QStringList kExprKeywords = {"AND", "OR", "NOT", "NULL", "IS", "IN", "LIKE", "BETWEEN",
                                   "TRUE", "FALSE", "ESCAPE", "CASE", "WHEN", "THEN", "ELSE",
                                   "END", "EXISTS", "ANY", "SOME", "ALL", "LEVEL", "SELECT",
                                   "FROM", "WHERE", "DISTINCT", "AS"};

// An expression's column references moved onto the child row, or onto the parent after PRIOR.
QString qualifyConnect(const Stmt &s, int a, int b, const QString &alias)
{
    QString out;
    bool prior = false;
    int last = s.sig[a].start;
    auto flush = [&](int upto) { out += s.text.mid(last, upto - last); };
    for (int i = a; i < b; ++i) {
        if (s.word(i, "PRIOR")) {
            flush(s.sig[i].start);
            last = s.sig[i].start + s.sig[i].length;
            prior = true;
            continue;
        }
        // LEVEL here is the level of the row being joined: one below its parent.
        if (s.word(i, "LEVEL") && !s.op(i - 1, ".") && !s.op(i + 1, "(")) {
            flush(s.sig[i].start);
            out += QStringLiteral("(torvane_p.level + 1)");
            last = s.sig[i].start + s.sig[i].length;
            continue;
        }
        if (!s.isName(i) || kExprKeywords.contains(s.up(i)) || s.op(i + 1, "(") || s.op(i - 1, "."))
            continue;
        const QString side = prior ? QStringLiteral("torvane_p.") : QStringLiteral("torvane_c.");
        prior = false;
        if (s.op(i + 1, ".")) {
            // alias.column: the alias now names one side of the join. An alias with no name
            // after its dot is left for the server to refuse.
            if (i + 2 < b && s.isName(i + 2) && pgNameOf(s, i) == alias) {
                flush(s.sig[i].start);
                out += side;
                last = s.sig[i + 2].start;
            }
            continue;
        }
        flush(s.sig[i].start);
        out += side;
        last = s.sig[i].start;
    }
    flush(s.sig[b - 1].start + s.sig[b - 1].length);
    return out;
}

// A select list's items that are nothing but || chains become concat(), which, like Oracle's
// ||, skips a NULL instead of making the whole text NULL.
QString concatSelectList(const Stmt &s, int a, int b)
{
    QStringList items;
    for (const auto &[x, y] : s.splitCommas(a, b)) {
        int end = y;
        QString alias;
        if (end - x >= 2 && s.isName(end - 1) && !kExprKeywords.contains(s.up(end - 1)) &&
            !s.op(end - 2, "||") && !s.op(end - 2, ".")) {
            alias = s.tok(end - 1);
            --end;
            if (s.word(end - 1, "AS"))
                --end;
        }
        QList<std::pair<int, int>> operands;
        int depth = 0, from = x;
        bool pure = true;
        for (int j = x; j < end; ++j) {
            if (s.op(j, "("))
                ++depth;
            else if (s.op(j, ")"))
                --depth;
            else if (depth == 0 && s.op(j, "||")) {
                operands.append({from, j});
                from = j + 1;
            } else if (depth == 0 && s.sig[j].kind == SqlToken::Operator && !s.op(j, "."))
                pure = false;
        }
        operands.append({from, end});
        if (!pure || operands.size() < 2) {
            items << s.span(x, y);
            continue;
        }
        QStringList ops;
        for (const auto &[p, q] : operands)
            ops << s.span(p, q);
        items << QStringLiteral("concat(") + ops.join(QStringLiteral(", ")) + u')' +
                     (alias.isEmpty() ? QString() : u' ' + alias);
    }
    return items.join(QStringLiteral(", "));
}

} // namespace

std::optional<QList<PgTranslated>> explainPlan(const Stmt &s, const PgTranslationContext &ctx)
{
    // EXPLAIN PLAN [SET STATEMENT_ID = 'id'] [INTO table] FOR statement
    int i = 2;
    QString id = QStringLiteral("NULL"), into = QStringLiteral("NULL");
    if (s.word(i, "SET") && s.word(i + 1, "STATEMENT_ID") && s.op(i + 2, "=")) {
        const auto value = stringContent(s, i + 3);
        if (!value)
            return std::nullopt;
        id = pgQuoteLiteral(*value);
        i += 4;
    }
    if (s.word(i, "INTO")) {
        QList<int> parts;
        i = readName(s, i + 1, &parts);
        if (parts.isEmpty())
            return std::nullopt;
        into = nameLiteral(s, parts);
    }
    if (!s.word(i, "FOR") || i + 1 >= s.size())
        return std::nullopt;
    QString inner = s.rest(i + 1).trimmed();
    if (inner.endsWith(u';'))
        inner.chop(1);
    // An EXPLAIN PLAN of an EXPLAIN PLAN is no statement Oracle runs, and each level would
    // double the quotes of the one inside it: it goes to the server as written, to be refused.
    if (s.word(i + 1, "EXPLAIN"))
        return std::nullopt;
    inner = translateOracleStatement(inner, ctx).last().sql;
    // Binds become parameters: the layer explains the generic plan, the one for any values.
    Stmt in(inner);
    QList<Edit> edits;
    QStringList binds;
    for (const SqlToken &t : in.sig) {
        if (t.kind != SqlToken::Bind)
            continue;
        const QString name = in.text.mid(t.start + 1, t.length - 1).toUpper();
        if (!binds.contains(name))
            binds << name;
        edits.append({t.start, t.length, u'$' + QString::number(binds.indexOf(name) + 1)});
    }
    inner = applyEdits(inner, edits);
    // A statement from the SQL area comes with PostgreSQL's own $n in place of its constants.
    qsizetype params = binds.size();
    const Stmt out(inner);
    for (int k = 0; k + 1 < out.size(); ++k)
        if (out.op(k, "$") && out.sig[k + 1].kind == SqlToken::Number &&
            out.sig[k + 1].start == out.sig[k].start + 1)
            params = qMax<qsizetype>(params, out.tok(k + 1).toInt());
    return QList<PgTranslated>{{QStringLiteral("CALL sys.explain_plan(") + id + QStringLiteral(", ") +
                                    pgQuoteLiteral(inner) + QStringLiteral(", ") + into +
                                    QStringLiteral(", ") + QString::number(params) + u')',
                                false}};
}

// Hierarchical queries: CONNECT BY ... START WITH becomes a recursive query that counts LEVEL and
// keeps Oracle's depth-first tree order.

std::optional<QList<PgTranslated>> connectBy(const Stmt &s)
{
    const int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    const int from = s.findWord(0, n, "FROM");
    int connect = s.findWord(0, n, "CONNECT");
    if (from < 0 || connect < 0 || !s.word(connect + 1, "BY") ||
        s.findWord(0, n, "GROUP") >= 0)
        return std::nullopt;
    const int where = s.findWord(0, n, "WHERE");
    const int start = s.findWord(0, n, "START");
    const int order = s.findWord(0, n, "ORDER");
    auto clauseEnd = [&](int begin) {
        int e = n;
        for (int k : {from, where, start, connect, order})
            if (k > begin && k < e)
                e = k;
        return e;
    };
    QList<int> table;
    int j = readName(s, from + 1, &table);
    if (table.isEmpty())
        return std::nullopt;
    QString alias = pgNameOf(s, table.last());
    QString aliasText = s.tok(table.last());
    if (j < clauseEnd(from) && s.isName(j)) {
        alias = pgNameOf(s, j);
        aliasText = s.tok(j++);
    }
    if (j != clauseEnd(from))
        return std::nullopt; // joins and subqueries are beyond this translation
    const QString tableText = s.span(table.first(), table.last() + 1);
    int connectFrom = connect + 2;
    if (s.word(connectFrom, "NOCYCLE"))
        ++connectFrom;
    if (connectFrom >= clauseEnd(connect))
        return std::nullopt; // CONNECT BY without its condition: the server says what is wrong
    const QString cond = qualifyConnect(s, connectFrom, clauseEnd(connect), alias);
    QString searchBy = QStringLiteral("torvane_rowid");
    QString orderBy = QStringLiteral("torvane_order");
    if (order >= 0) {
        if (s.word(order + 1, "SIBLINGS"))
            searchBy = s.span(order + 3, n);
        else
            orderBy = s.span(order + 2, n);
    }
    // The rows are numbered once in the order they are read, which is the order Oracle gives
    // siblings without ORDER SIBLINGS BY; tables, views and subqueries alike.
    QString out = QStringLiteral("WITH RECURSIVE torvane_base AS (\nSELECT *, row_number() OVER () "
                                 "AS torvane_rowid FROM ") +
                  tableText + QStringLiteral("\n), torvane_tree AS (\nSELECT ") + aliasText +
                  QStringLiteral(".*, 1 AS level FROM torvane_base ") + aliasText;
    if (start >= 0 && s.word(start + 1, "WITH"))
        out += QStringLiteral(" WHERE ") + s.span(start + 2, clauseEnd(start));
    out += QStringLiteral("\nUNION ALL\nSELECT torvane_c.*, torvane_p.level + 1 FROM torvane_base "
                          "torvane_c JOIN torvane_tree torvane_p ON ") +
           cond + QStringLiteral("\n) SEARCH DEPTH FIRST BY ") + searchBy +
           QStringLiteral(" SET torvane_order CYCLE torvane_rowid SET torvane_cycle USING "
                          "torvane_path\nSELECT ") +
           concatSelectList(s, 1, from) + QStringLiteral("\nFROM torvane_tree ") + aliasText +
           QStringLiteral("\nWHERE NOT torvane_cycle");
    if (where >= 0)
        out += QStringLiteral(" AND (") + s.span(where + 1, clauseEnd(where)) + u')';
    out += QStringLiteral("\nORDER BY ") + orderBy;
    return QList<PgTranslated>{{out, false}};
}

// The dictionary's views show PostgreSQL's names by the name rule, so a condition on an Oracle
// name is one on an expression of the catalogue's name, which no index of the catalogue serves:
// the column query of one table would read every relation. The rule is one to one, so the
// layer can look the relation up by the PostgreSQL names that the Oracle names stand for; a
// query of ALL_TAB_COLUMNS or USER_TAB_COLUMNS whose WHERE requires OWNER or TABLE_NAME to equal
// a text or a bind reads through that look-up (a PL/pgSQL function, which also keeps its plan
// for the session). The query's own conditions stay, so that its rows are the view's.
std::optional<QList<PgTranslated>> dictionaryLookup(const Stmt &s)
{
    const int from = s.findWord(0, s.size(), "FROM");
    QList<int> parts;
    const int after = readName(s, from + 1, &parts);
    if (from < 0 || parts.isEmpty() || parts.size() > 2 ||
        (parts.size() == 2 && pgNameOf(s, parts.first()) != QLatin1String("sys")))
        return std::nullopt;
    const QString view = pgNameOf(s, parts.last());
    const bool user = view == QLatin1String("user_tab_columns");
    if (!user && view != QLatin1String("all_tab_columns"))
        return std::nullopt;
    // An alias, if any, then WHERE: the view is the query's only relation.
    int where = after;
    QString alias = view;
    if (s.word(where, "AS"))
        ++where;
    if (!s.word(where, "WHERE") && s.sig.value(where).kind == SqlToken::Word) {
        alias = pgNameOf(s, where);
        ++where;
    }
    if (!s.word(where, "WHERE"))
        return std::nullopt;
    int end = s.size();
    for (const char *w : {"ORDER", "GROUP", "HAVING", "UNION", "INTERSECT", "EXCEPT", "LIMIT",
                          "FETCH", "OFFSET", "FOR", "WINDOW"})
        if (const int k = s.findWord(where + 1, end, w); k >= 0)
            end = k;
    if (s.op(end - 1, ";"))
        --end;
    if (s.findWord(where + 1, end, "OR") >= 0)
        return std::nullopt;
    // Top-level conjuncts "column = value" (or "value = column"), the column alias-qualified or
    // not, the value a text or a bind.
    QString owner, table;
    int start = where + 1;
    for (int k = start; k <= end; ++k) {
        if (k < end && !s.word(k, "AND")) {
            if (s.op(k, "("))
                k = s.closing(k);
            continue;
        }
        int a = start, b = k;
        start = k + 1;
        const auto value = [&](int i) {
            return i >= 0 && i < s.size() &&
                   (s.sig[i].kind == SqlToken::Bind ||
                    (s.sig[i].kind == SqlToken::String && stringContent(s, i).has_value()));
        };
        const auto column = [&](int x, int y) -> QString {
            if (y - x == 1 && s.isName(x))
                return pgNameOf(s, x);
            if (y - x == 3 && s.isName(x) && s.op(x + 1, ".") && s.isName(x + 2) &&
                pgNameOf(s, x) == alias)
                return pgNameOf(s, x + 2);
            return QString();
        };
        QString name, val;
        for (int eq = a + 1; eq < b; ++eq) {
            if (!s.op(eq, "="))
                continue;
            if (eq + 2 == b && value(eq + 1))
                name = column(a, eq), val = s.tok(eq + 1);
            else if (eq == a + 1 && value(a))
                name = column(eq + 1, b), val = s.tok(a);
            break;
        }
        if (name == QLatin1String("owner") && !user)
            owner = val;
        else if (name == QLatin1String("table_name"))
            table = val;
    }
    if (owner.isEmpty() && table.isEmpty())
        return std::nullopt;
    const QString source =
        user ? QStringLiteral("sys.torvane_user_columns_of(%1)").arg(table)
             : QStringLiteral("sys.torvane_columns_of(%1, %2)")
                   .arg(owner.isEmpty() ? QStringLiteral("NULL") : owner,
                        table.isEmpty() ? QStringLiteral("NULL") : table);
    const int nameStart = s.sig[parts.first()].start;
    const int nameEnd = s.sig[parts.last()].start + s.sig[parts.last()].length;
    const bool aliased = alias != view;
    QString text = s.text;
    text.replace(nameStart, nameEnd - nameStart,
                 source + (aliased ? QString() : u' ' + pgQuoteIdent(view)));
    return QList<PgTranslated>{{text, false}};
}

} // namespace pgtranslator
