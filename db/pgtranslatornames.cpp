// Names and values: how Oracle's names and literals read as PostgreSQL's, the quoting of
// literals and names, and the rewrites every statement gets (pseudo-columns, quoted upper-case
// names, '' as a value, DECODE, sequence NEXTVAL, MINUS).
#include "pgtranslator_p.h"

#include "eoracleerror.h"

#include <QRegularExpression>
#include <algorithm>

namespace pgtranslator {
namespace {

const QStringList kSelectItemStart = {QStringLiteral("SELECT"), QStringLiteral("DISTINCT"),
                                      QStringLiteral("ALL"), QStringLiteral(",")};

// Whether the token before i opens a select item.
bool startsSelectItem(const Stmt &s, int i)
{
    return kSelectItemStart.contains(s.up(i - 1).isEmpty() ? s.tok(i - 1) : s.up(i - 1));
}

bool endsSelectItem(const Stmt &s, int i)
{
    return i >= s.size() || s.op(i, ",") || s.op(i, ")") || s.word(i, "FROM") || s.op(i, ";");
}

// orafce's DECODE takes three search and result pairs and a default at most.
constexpr int kOrafceDecodeArgs = 8;

// A DECODE(e, s1, r1, ..., [default]) longer than orafce's as a CASE. Two NULLs match, as in
// Oracle's DECODE, and a search of '' is NULL. Oracle gives the result the first result's type:
// after a text or NULL first result the others are made text too.
QString decodeAsCase(const Stmt &s, const QList<std::pair<int, int>> &args)
{
    const auto text = [&](const std::pair<int, int> &a) {
        return rewriteGeneric(s.span(a.first, a.second)).trimmed();
    };
    const auto isNull = [&](const std::pair<int, int> &a) {
        return a.second - a.first == 1 && (isStringToken(s, a.first, "''") || s.word(a.first, "NULL"));
    };
    const auto isText = [&](const std::pair<int, int> &a) {
        return a.second - a.first == 1 && s.sig[a.first].kind == SqlToken::String;
    };
    const bool textResult = isText(args[2]) || isNull(args[2]);
    const auto result = [&](const std::pair<int, int> &a) {
        if (!textResult || isText(a) || isNull(a))
            return text(a);
        return u'(' + text(a) + QStringLiteral(")::text");
    };
    const auto isLiteral = [&](const std::pair<int, int> &a) {
        const int n = a.second - a.first;
        return (n == 1 && (s.sig[a.first].kind == SqlToken::String ||
                           s.sig[a.first].kind == SqlToken::Number)) ||
               (n == 2 && (s.op(a.first, "-") || s.op(a.first, "+")) &&
                s.sig[a.first + 1].kind == SqlToken::Number);
    };
    // With searches that are all literals and none NULL, a simple CASE matches as DECODE does
    // and writes the expression once: a DECODE nested in another's expression then keeps the
    // length it was written with, where repeating it for every search would multiply it.
    bool simple = true;
    for (int k = 1; k + 1 < args.size(); k += 2)
        simple = simple && isLiteral(args[k]) && !isNull(args[k]);
    const QString e = u'(' + text(args[0]) + u')';
    QString out = simple ? QStringLiteral("CASE ") + e : QStringLiteral("CASE");
    int k = 1;
    for (; k + 1 < args.size(); k += 2) {
        if (simple)
            out += QStringLiteral(" WHEN ") + text(args[k]);
        else
            out += QStringLiteral(" WHEN ") + e +
                   (isNull(args[k])
                        ? QStringLiteral(" IS NULL")
                        : QStringLiteral(" IS NOT DISTINCT FROM (") + text(args[k]) + u')');
        out += QStringLiteral(" THEN ") + result(args[k + 1]);
    }
    if (k < args.size())
        out += QStringLiteral(" ELSE ") + result(args[k]);
    out += QStringLiteral(" END");
    // The other form repeats the expression for each search; nested in one another such
    // DECODEs would grow without bound.
    if (out.size() > 16 * s.span(args.first().first, args.last().second).size() + 256)
        throw EOracleError(QStringLiteral(
            "A DECODE whose searches are NULL or not literals holds another such DECODE as its "
            "expression, too deeply to be translated: each level would repeat the one inside it "
            "for every search. Write the inner ones as CASE expressions."));
    return out;
}

// Whether the '' at i stands where Oracle reads it as NULL and PostgreSQL would not: compared
// (x = '', x LIKE '', x IN ('', ...), '' IS NULL, CASE x WHEN ''), as a CASE result, or as a
// whole select item. A '' that PostgreSQL's own text types ('' ::text, as PostgreSQL writes its
// views, defaults and checks) is PostgreSQL's empty text and stays one.
bool emptyTextIsNull(const Stmt &s, int i, bool inSelectList, const QString &opener)
{
    if (s.op(i + 1, "::"))
        return false;
    static const QStringList compare = {"=", "<>", "!=", "<", ">", "<=", ">="};
    const auto at = [&](int k) {
        return k >= 0 && k < s.size() && s.sig[k].kind == SqlToken::Operator ? s.tok(k) : s.up(k);
    };
    const QString prev = at(i - 1), next = at(i + 1);
    if (compare.contains(prev) || compare.contains(next) || next == QLatin1String("IS"))
        return true;
    if (prev == QLatin1String("LIKE") || prev == QLatin1String("WHEN") ||
        prev == QLatin1String("THEN") || prev == QLatin1String("ELSE"))
        return true;
    if ((prev == QLatin1String("(") || prev == QLatin1String(",")) && opener == QLatin1String("IN"))
        return true;
    return inSelectList && startsSelectItem(s, i) &&
           (endsSelectItem(s, i + 1) || s.word(i + 1, "AS") ||
            (s.sig.value(i + 1).kind == SqlToken::Word && endsSelectItem(s, i + 2)));
}

} // namespace

QString unquoteIdent(const QString &quoted)
{
    return quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// The PostgreSQL name a name token stands for: a quoted Oracle name by the dictionary's name
// rule ("EMP" is emp, "loud" is "LOUD"), an unquoted one as PostgreSQL folds it. After
// rewriteGeneric a quoted name is PostgreSQL's already.
QString pgNameOf(const Stmt &s, int i)
{
    if (s.sig[i].kind == SqlToken::QuotedIdentifier)
        return s.pgNames ? unquoteIdent(s.tok(i)) : pgNameForOracle(unquoteIdent(s.tok(i)));
    return pgFoldedName(s.tok(i));
}

// The name as the dictionary shows it.
QString dictNameOf(const Stmt &s, int i)
{
    return oracleNameForPg(pgNameOf(s, i));
}

// A dotted name starting at i: the index after it, its parts' token indexes.
int readName(const Stmt &s, int i, QList<int> *parts)
{
    parts->clear();
    if (!s.isName(i))
        return i;
    parts->append(i);
    int j = i + 1;
    while (s.op(j, ".") && s.isName(j + 1)) {
        parts->append(j + 1);
        j += 2;
    }
    return j;
}

// The content of a plain '...' literal at i.
std::optional<QString> stringContent(const Stmt &s, int i)
{
    if (i < 0 || i >= s.size() || s.sig[i].kind != SqlToken::String || !s.tok(i).startsWith(u'\'') ||
        !s.tok(i).endsWith(u'\'') || s.tok(i).size() < 2)
        return std::nullopt;
    return s.tok(i).mid(1, s.tok(i).size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

bool isStringToken(const Stmt &s, int i, const char *content)
{
    return i >= 0 && i < s.size() && s.sig[i].kind == SqlToken::String &&
           s.tok(i) == QLatin1String(content);
}

QString nameLiteral(const Stmt &s, const QList<int> &parts)
{
    QStringList names;
    for (int p : parts)
        names << pgQuoteIdent(pgNameOf(s, p));
    return pgQuoteLiteral(names.join(u'.'));
}

QString rewriteGeneric(const QString &sql)
{
    Stmt s(sql);
    QList<Edit> edits;
    auto replaceTok = [&](int i, const QString &t) {
        edits.append({s.sig[i].start, s.sig[i].length, t});
    };
    // Oracle's '' is NULL; several rules may find the same one.
    QList<int> nulled;
    auto nullTok = [&](int i) {
        if (!nulled.contains(i)) {
            nulled.append(i);
            replaceTok(i, QStringLiteral("NULL"));
        }
    };
    // Select lists by parenthesis depth: ROWID and USER as whole items get their names back as
    // column labels. openers: the word before each open parenthesis (IN, a function's name).
    QList<bool> inSelect{false};
    QList<QString> openers{QString()};
    int depth = 0;
    const QString first = s.up(0);
    for (int i = 0; i < s.size(); ++i) {
        if (s.op(i, "(")) {
            ++depth;
            inSelect.append(false);
            openers.append(s.up(i - 1));
            continue;
        }
        if (s.op(i, ")")) {
            if (depth > 0) {
                --depth;
                inSelect.removeLast();
                openers.removeLast();
            }
            continue;
        }
        if (isStringToken(s, i, "''") && emptyTextIsNull(s, i, inSelect[depth], openers.last())) {
            nullTok(i);
            continue;
        }
        const QString u = s.up(i);
        if (u == QLatin1String("SELECT"))
            inSelect[depth] = true;
        else if (u == QLatin1String("FROM") || u == QLatin1String("INTO"))
            inSelect[depth] = false;

        if (s.sig[i].kind == SqlToken::QuotedIdentifier) {
            const QString name = unquoteIdent(s.tok(i));
            if (const QString pg = pgNameForOracle(name); pg != name)
                replaceTok(i, pgQuoteIdent(pg));
            continue;
        }
        if (u.isEmpty())
            continue;
        // Oracle's names may hold #, PostgreSQL's only when quoted (V$SESSION.SERIAL#).
        if (u.contains(u'#')) {
            replaceTok(i, pgQuoteIdent(pgFoldedName(s.tok(i))));
            continue;
        }
        const bool qualified = s.op(i - 1, ".");
        const bool qualifier = s.op(i + 1, ".");
        const bool call = s.op(i + 1, "(");
        if (u == QLatin1String("USER") && !qualified && !qualifier) {
            const QString prev = s.up(i - 1);
            if (prev == QLatin1String("CREATE") || prev == QLatin1String("ALTER") ||
                prev == QLatin1String("DROP") || s.word(i + 1, "MAPPING"))
                continue;
            const bool item = inSelect[depth] && startsSelectItem(s, i) && endsSelectItem(s, i + 1);
            replaceTok(i, item ? QStringLiteral("sys.oracle_user() AS \"user\"")
                               : QStringLiteral("sys.oracle_user()"));
        } else if (u == QLatin1String("ROWID") && !qualifier && !call) {
            const int itemStart = qualified ? i - 2 : i;
            const bool whole = inSelect[depth] && startsSelectItem(s, itemStart);
            const bool item = whole && endsSelectItem(s, i + 1);
            const bool aliased = whole && !endsSelectItem(s, i + 1);
            replaceTok(i, item ? QStringLiteral("ctid::text AS rowid")
                               : aliased ? QStringLiteral("ctid::text") : QStringLiteral("ctid"));
        } else if ((u == QLatin1String("NEXTVAL") || u == QLatin1String("CURRVAL")) && qualified &&
                   !qualifier && !call && s.isName(i - 2)) {
            // sequence.NEXTVAL, schema.sequence.NEXTVAL: PostgreSQL's functions on the name.
            int from = i - 2;
            if (s.op(from - 1, ".") && s.isName(from - 2))
                from -= 2;
            QStringList parts;
            for (int k = from; k < i; k += 2) {
                if (s.sig[k].kind != SqlToken::QuotedIdentifier) {
                    parts << s.tok(k);
                    continue;
                }
                parts << pgQuoteIdent(pgNameForOracle(unquoteIdent(s.tok(k))));
            }
            // The name's own rewrites give way to the whole.
            const int start = s.sig[from].start, end = s.sig[i].start + s.sig[i].length;
            edits.erase(std::remove_if(edits.begin(), edits.end(),
                                       [&](const Edit &e) { return e.start >= start && e.start < end; }),
                        edits.end());
            edits.append({start, end - start,
                          u.toLower() + u'(' + pgQuoteLiteral(parts.join(u'.')) + u')'});
        } else if (u == QLatin1String("MINUS") && !qualified && !qualifier && !call) {
            // A reserved word in Oracle, so always the set operator there.
            replaceTok(i, QStringLiteral("EXCEPT"));
        } else if (u == QLatin1String("SYSDATE") && !qualified && !qualifier && !call) {
            replaceTok(i, QStringLiteral("localtimestamp(0)"));
        } else if (u == QLatin1String("DECODE") && call && !qualified) {
            const int close = s.closing(i + 1);
            if (close >= s.size())
                continue;
            const auto args = s.splitCommas(i + 2, close);
            if (args.size() > kOrafceDecodeArgs) {
                const bool item = inSelect[depth] && startsSelectItem(s, i) &&
                                  endsSelectItem(s, close + 1);
                edits.append({s.sig[i].start, s.sig[close].start + 1 - s.sig[i].start,
                              decodeAsCase(s, args) +
                                  (item ? QStringLiteral(" AS decode") : QString())});
                // The arguments were rewritten with the whole.
                i = close;
                continue;
            }
            // orafce's DECODE takes the searches as the expression's own type: a search of ''
            // is NULL, and a number is written as an untyped literal, so that 10 matches a
            // NUMBER column as Oracle compares them.
            for (int k = 1; k + 1 < args.size(); k += 2) {
                const int a = args[k].first, b = args[k].second;
                if (b - a == 1 && isStringToken(s, a, "''")) {
                    nullTok(a);
                } else if (s.sig[b - 1].kind == SqlToken::Number &&
                           (b - a == 1 || (b - a == 2 && (s.op(a, "-") || s.op(a, "+"))))) {
                    edits.append({s.sig[a].start, s.sig[b - 1].start + s.sig[b - 1].length - s.sig[a].start,
                                  u'\'' + s.span(a, b).remove(u' ') + u'\''});
                }
            }
        }
    }
    // INSERT ... VALUES (..., '', ...) and UPDATE ... SET c = '': Oracle stores NULL.
    if (first == QLatin1String("INSERT")) {
        int v = s.findWord(0, s.size(), "VALUES");
        for (int j = v + 1; v >= 0 && s.op(j, "("); ) {
            const int close = s.closing(j);
            for (const auto &a : s.splitCommas(j + 1, close))
                if (a.second - a.first == 1 && isStringToken(s, a.first, "''"))
                    nullTok(a.first);
            j = close + 1;
            if (!s.op(j, ","))
                break;
            ++j;
        }
    } else if (first == QLatin1String("UPDATE")) {
        const int set = s.findWord(0, s.size(), "SET");
        int end = s.findWord(set + 1, s.size(), "WHERE");
        if (end < 0)
            end = s.findWord(set + 1, s.size(), "RETURNING");
        if (end < 0)
            end = s.size();
        for (const auto &a : set < 0 ? QList<std::pair<int, int>>() : s.splitCommas(set + 1, end))
            if (a.second - a.first >= 3 && s.op(a.second - 2, "=") &&
                isStringToken(s, a.second - 1, "''"))
                nullTok(a.second - 1);
    }
    return applyEdits(sql, edits);
}

} // namespace pgtranslator

QString pgQuoteLiteral(const QString &text)
{
    QString body = text;
    body.replace(u'\'', QStringLiteral("''"));
    if (body.contains(u'\\'))
        return QStringLiteral("E'") + body.replace(u'\\', QStringLiteral("\\\\")) + u'\'';
    return u'\'' + body + u'\'';
}

QString pgQuoteIdent(const QString &name)
{
    // \A and \z: "$" also matches before a last line break, and "emp\n" is not emp.
    static const QRegularExpression plain(QStringLiteral("\\A[a-z_][a-z0-9_]*\\z"));
    // PostgreSQL's reserved key words (those no column may be named unquoted), so that Oracle's
    // own column names among them, such as ALL_CONSTRAINTS.DEFERRABLE, reach the server.
    // clang-format off
    static const QStringList reserved = {
        "all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "both",
        "case", "cast", "check", "collate", "column", "constraint", "create", "current_catalog",
        "current_date", "current_role", "current_time", "current_timestamp", "current_user",
        "default", "deferrable", "desc", "distinct", "do", "else", "end", "except", "false",
        "fetch", "for", "foreign", "from", "grant", "group", "having", "in", "initially",
        "intersect", "into", "lateral", "leading", "limit", "localtime", "localtimestamp", "not",
        "null", "offset", "on", "only", "or", "order", "placing", "primary", "references",
        "returning", "select", "session_user", "some", "symmetric", "table", "then", "to",
        "trailing", "true", "union", "unique", "user", "using", "variadic", "when", "where",
        "window", "with"};
    // clang-format on
    if (plain.match(name).hasMatch() && !reserved.contains(name))
        return name;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}
