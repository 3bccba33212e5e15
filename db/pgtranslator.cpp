#include "pgtranslator.h"

#include "eoracleerror.h"
#include "sqltokenizer.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace {

// The statement's tokens with blanks and comments set aside: the parsers below walk the
// significant tokens and splice replacements into the original text, so that what they do not
// touch keeps its spacing, comments and line breaks.
struct Stmt
{
    QString text;
    QList<SqlToken> sig;

    explicit Stmt(const QString &sql) : text(sql)
    {
        for (const SqlToken &t : tokenizeSql(sql))
            if (t.kind != SqlToken::Space && t.kind != SqlToken::Comment)
                sig.append(t);
    }
    int size() const { return int(sig.size()); }
    QString tok(int i) const
    {
        return i >= 0 && i < size() ? text.mid(sig[i].start, sig[i].length) : QString();
    }
    QString up(int i) const
    {
        return i >= 0 && i < size() && sig[i].kind == SqlToken::Word ? tok(i).toUpper() : QString();
    }
    bool word(int i, const char *w) const { return up(i) == QLatin1String(w); }
    bool op(int i, const char *o) const
    {
        return i >= 0 && i < size() && sig[i].kind == SqlToken::Operator &&
               tok(i) == QLatin1String(o);
    }
    bool isName(int i) const
    {
        return i >= 0 && i < size() &&
               (sig[i].kind == SqlToken::Word || sig[i].kind == SqlToken::QuotedIdentifier);
    }
    // Text from the start of token a to the end of token b - 1.
    QString span(int a, int b) const
    {
        if (a >= b || a >= size())
            return QString();
        const int s = sig[a].start, e = sig[b - 1].start + sig[b - 1].length;
        return text.mid(s, e - s);
    }
    QString rest(int a) const { return a < size() ? text.mid(sig[a].start) : QString(); }
    // Index of the parenthesis closing the one at i; size() when unbalanced.
    int closing(int i) const
    {
        int depth = 0;
        for (int j = i; j < size(); ++j) {
            if (op(j, "("))
                ++depth;
            else if (op(j, ")") && --depth == 0)
                return j;
        }
        return size();
    }
    // Splits [a, b) at the commas outside parentheses.
    QList<std::pair<int, int>> splitCommas(int a, int b) const
    {
        QList<std::pair<int, int>> parts;
        int depth = 0, from = a;
        for (int j = a; j < b; ++j) {
            if (op(j, "("))
                ++depth;
            else if (op(j, ")"))
                --depth;
            else if (depth == 0 && op(j, ",")) {
                parts.append({from, j});
                from = j + 1;
            }
        }
        if (from < b)
            parts.append({from, b});
        return parts;
    }
    // Index of the first token in [a, b) at parenthesis depth 0 that is the word w.
    int findWord(int a, int b, const char *w) const
    {
        int depth = 0;
        for (int j = a; j < b; ++j) {
            if (op(j, "("))
                ++depth;
            else if (op(j, ")"))
                --depth;
            else if (depth == 0 && word(j, w))
                return j;
        }
        return -1;
    }
};

struct Edit
{
    int start, length;
    QString text;
};

QString applyEdits(QString s, QList<Edit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const Edit &a, const Edit &b) { return a.start > b.start; });
    for (const Edit &e : edits)
        s.replace(e.start, e.length, e.text);
    return s;
}

QString unquoteIdent(const QString &quoted)
{
    return quoted.mid(1, quoted.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
}

// Oracle's case rule for a quoted name: entirely upper case means PostgreSQL's folded lower case.
QString pgNameRule(const QString &name)
{
    return name == name.toUpper() ? name.toLower() : name;
}

// The PostgreSQL name a name token stands for.
QString pgNameOf(const Stmt &s, int i)
{
    if (s.sig[i].kind == SqlToken::QuotedIdentifier)
        return pgNameRule(unquoteIdent(s.tok(i)));
    return s.tok(i).toLower();
}

// The name as the dictionary shows it: all lower case in upper case.
QString dictNameOf(const Stmt &s, int i)
{
    const QString pg = pgNameOf(s, i);
    return pg == pg.toLower() ? pg.toUpper() : pg;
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

QString dollarQuote(const QString &body)
{
    QString tag = QStringLiteral("$torvane$");
    for (int n = 1; body.contains(tag); ++n)
        tag = QStringLiteral("$torvane%1$").arg(n);
    return tag + body + tag;
}

// Several statements as one DO block, so that they succeed or fail together.
QString doBlock(const QStringList &statements)
{
    QString body = QStringLiteral("BEGIN\n");
    for (const QString &st : statements)
        body += QStringLiteral("EXECUTE ") + pgQuoteLiteral(st) + QStringLiteral(";\n");
    body += QStringLiteral("END");
    return QStringLiteral("DO ") + dollarQuote(body);
}

// ---------------------------------------------------------------------------------------------
// Rewrites that apply to any statement: the pseudo-columns USER, ROWID and SYSDATE, quoted
// all-upper-case names, and Oracle's '' where it stands alone as a value.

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

QString rewriteGeneric(const QString &sql);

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
    const QString e = u'(' + text(args[0]) + u')';
    QString out = QStringLiteral("CASE");
    int k = 1;
    for (; k + 1 < args.size(); k += 2) {
        out += QStringLiteral(" WHEN ") + e;
        out += isNull(args[k]) ? QStringLiteral(" IS NULL")
                               : QStringLiteral(" IS NOT DISTINCT FROM (") + text(args[k]) + u')';
        out += QStringLiteral(" THEN ") + result(args[k + 1]);
    }
    if (k < args.size())
        out += QStringLiteral(" ELSE ") + result(args[k]);
    return out + QStringLiteral(" END");
}

QString rewriteGeneric(const QString &sql)
{
    Stmt s(sql);
    QList<Edit> edits;
    auto replaceTok = [&](int i, const QString &t) {
        edits.append({s.sig[i].start, s.sig[i].length, t});
    };
    // Select lists by parenthesis depth: ROWID and USER as whole items get their names back as
    // column labels.
    QList<bool> inSelect{false};
    int depth = 0;
    const QString first = s.up(0);
    for (int i = 0; i < s.size(); ++i) {
        if (s.op(i, "(")) {
            ++depth;
            inSelect.append(false);
            continue;
        }
        if (s.op(i, ")")) {
            if (depth > 0) {
                --depth;
                inSelect.removeLast();
            }
            continue;
        }
        const QString u = s.up(i);
        if (u == QLatin1String("SELECT"))
            inSelect[depth] = true;
        else if (u == QLatin1String("FROM") || u == QLatin1String("INTO"))
            inSelect[depth] = false;

        if (s.sig[i].kind == SqlToken::QuotedIdentifier) {
            const QString name = unquoteIdent(s.tok(i));
            if (name == name.toUpper() && name != name.toLower())
                replaceTok(i, pgQuoteIdent(name.toLower()));
            continue;
        }
        if (u.isEmpty())
            continue;
        // Oracle's names may hold #, PostgreSQL's only when quoted (V$SESSION.SERIAL#).
        if (u.contains(u'#')) {
            replaceTok(i, pgQuoteIdent(pgNameRule(s.tok(i).toUpper())));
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
                const QString name = unquoteIdent(s.tok(k));
                parts << pgQuoteIdent(name == name.toUpper() && name != name.toLower()
                                          ? name.toLower()
                                          : name);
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
                    replaceTok(a, QStringLiteral("NULL"));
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
                    replaceTok(a.first, QStringLiteral("NULL"));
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
                replaceTok(a.second - 1, QStringLiteral("NULL"));
    }
    return applyEdits(sql, edits);
}

// ---------------------------------------------------------------------------------------------
// Column types and physical clauses.

struct MappedType
{
    QString pg;
    QString declared; // the Oracle type to record, when PostgreSQL stores it as another type
    int end = 0;      // index after the type
};

// The Oracle type starting at token i, when it is one PostgreSQL lacks.
std::optional<MappedType> mapType(const Stmt &s, int i)
{
    const QString w = s.up(i);
    if (w.isEmpty() || s.op(i + 1, "."))
        return std::nullopt;
    QStringList args; // the arguments' texts, units (BYTE, CHAR) dropped
    int end = i + 1;
    if (w == QLatin1String("LONG") && s.word(i + 1, "RAW"))
        end = i + 2;
    if (s.op(end, "(")) {
        const int close = s.closing(end);
        for (const auto &a : s.splitCommas(end + 1, close))
            args << s.tok(a.first);
        end = close + 1;
    }
    auto arg = [&](int k) { return args.value(k); };
    MappedType m;
    m.end = end;
    if (w == QLatin1String("NUMBER")) {
        if (args.isEmpty() || (args.size() == 1 && arg(0) == QLatin1String("*")))
            m.pg = QStringLiteral("numeric");
        else if (args.size() == 1)
            m.pg = QStringLiteral("numeric(%1)").arg(arg(0));
        else
            m.pg = QStringLiteral("numeric(%1,%2)")
                       .arg(arg(0) == QLatin1String("*") ? QStringLiteral("38") : arg(0), arg(1));
    } else if (w == QLatin1String("VARCHAR2") || w == QLatin1String("NVARCHAR2")) {
        m.pg = args.isEmpty() ? QStringLiteral("varchar") : QStringLiteral("varchar(%1)").arg(arg(0));
    } else if (w == QLatin1String("CHAR") || w == QLatin1String("NCHAR")) {
        m.pg = args.isEmpty() ? QStringLiteral("char") : QStringLiteral("char(%1)").arg(arg(0));
    } else if (w == QLatin1String("DATE") && args.isEmpty()) {
        m.pg = QStringLiteral("timestamp(0)");
        m.declared = QStringLiteral("DATE");
    } else if (w == QLatin1String("LONG") && end == i + 2) {
        m.pg = QStringLiteral("bytea");
        m.declared = QStringLiteral("LONG RAW");
    } else if (w == QLatin1String("LONG")) {
        m.pg = QStringLiteral("text");
        m.declared = QStringLiteral("LONG");
    } else if (w == QLatin1String("RAW")) {
        m.pg = QStringLiteral("bytea");
        m.declared = args.isEmpty() ? QStringLiteral("RAW") : QStringLiteral("RAW(%1)").arg(arg(0));
    } else if (w == QLatin1String("CLOB") || w == QLatin1String("NCLOB")) {
        m.pg = QStringLiteral("text");
        m.declared = w;
    } else if (w == QLatin1String("BLOB")) {
        m.pg = QStringLiteral("bytea");
        m.declared = w;
    } else if (w == QLatin1String("FLOAT") || w == QLatin1String("BINARY_DOUBLE")) {
        m.pg = QStringLiteral("double precision");
    } else if (w == QLatin1String("BINARY_FLOAT")) {
        m.pg = QStringLiteral("real");
    } else {
        return std::nullopt;
    }
    return m;
}

bool isConstraintStart(const Stmt &s, int i)
{
    static const QStringList words = {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK",
                                      "EXCLUDE"};
    return words.contains(s.up(i));
}

struct ColumnDef
{
    QString text;
    QString pgName;
    QString declared;
};

// A column definition [a, b): its name, the type mapped, the rest as written.
ColumnDef translateColumn(const Stmt &s, int a, int b)
{
    ColumnDef c;
    c.pgName = pgNameOf(s, a);
    c.text = s.span(a, b);
    if (auto m = mapType(s, a + 1); m && m->end <= b) {
        c.declared = m->declared;
        c.text = s.span(a, a + 1) + u' ' + m->pg;
        if (m->end < b)
            c.text += s.text.mid(s.sig[m->end - 1].start + s.sig[m->end - 1].length,
                                 s.sig[b - 1].start + s.sig[b - 1].length -
                                     (s.sig[m->end - 1].start + s.sig[m->end - 1].length));
    }
    return c;
}

struct Physical
{
    std::optional<int> pctFree;
    QString tablespace; // as written
    QString rest;       // what follows that is not a physical clause
    bool restFirst = false; // the rest is AS <query>, which must come last
};

// Oracle's physical attributes from token i on: PCTFREE becomes a fill factor and TABLESPACE
// stays; the rest (PCTUSED, INITRANS, MAXTRANS, STORAGE (...), CACHE, LOGGING ...) has no
// meaning for PostgreSQL's storage and is dropped. A value may be missing, as when the
// dictionary had NULL for it.
Physical readPhysical(const Stmt &s, int i)
{
    static const QStringList numbered = {"PCTUSED", "INITRANS", "MAXTRANS", "FREELISTS",
                                         "PARALLEL", "COMPRESS"};
    static const QStringList flags = {"CACHE", "NOCACHE", "LOGGING", "NOLOGGING", "MONITORING",
                                      "NOMONITORING", "NOCOMPRESS", "NOPARALLEL", "ONLINE",
                                      "NOSORT", "REVERSE"};
    static const QStringList clauseWords = numbered + flags +
                                           QStringList{"PCTFREE", "STORAGE", "TABLESPACE",
                                                       "FREELIST", "COMPUTE"};
    Physical p;
    while (i < s.size()) {
        const QString u = s.up(i);
        if (u == QLatin1String("PCTFREE")) {
            ++i;
            if (i < s.size() && s.sig[i].kind == SqlToken::Number)
                p.pctFree = s.tok(i++).toInt();
        } else if (numbered.contains(u)) {
            ++i;
            if (i < s.size() && s.sig[i].kind == SqlToken::Number)
                ++i;
        } else if (u == QLatin1String("FREELIST") && s.word(i + 1, "GROUPS")) {
            i += 2;
            if (i < s.size() && s.sig[i].kind == SqlToken::Number)
                ++i;
        } else if (u == QLatin1String("COMPUTE") && s.word(i + 1, "STATISTICS")) {
            i += 2;
        } else if (flags.contains(u)) {
            ++i;
        } else if (u == QLatin1String("STORAGE") && s.op(i + 1, "(")) {
            i = s.closing(i + 1) + 1;
        } else if (u == QLatin1String("TABLESPACE")) {
            ++i;
            if (s.isName(i) && !clauseWords.contains(s.up(i)))
                p.tablespace = s.tok(i++);
        } else if (s.op(i, ";")) {
            ++i;
        } else {
            p.rest = s.rest(i);
            p.restFirst = !s.word(i, "AS");
            break;
        }
    }
    return p;
}

QString physicalText(const Physical &p)
{
    QString out;
    auto add = [&](const QString &t) {
        if (!t.isEmpty())
            out += u'\n' + t;
    };
    if (p.pctFree)
        add(QStringLiteral("WITH (fillfactor = %1)").arg(std::clamp(100 - *p.pctFree, 10, 100)));
    if (p.restFirst)
        add(p.rest);
    if (!p.tablespace.isEmpty())
        add(QStringLiteral("TABLESPACE ") + p.tablespace);
    if (!p.restFirst)
        add(p.rest);
    return out;
}

// Runs a table's DDL and records the Oracle types PostgreSQL cannot tell apart, in one
// transaction, so that the dictionary shows DATE, LONG, RAW ... again. A database without the
// layer just runs the DDL.
QString withDeclaredTypes(const QString &ddl, const QString &table,
                          const QList<ColumnDef> &columns)
{
    QStringList names, types;
    for (const ColumnDef &c : columns) {
        names << pgQuoteLiteral(c.pgName);
        types << (c.declared.isEmpty() ? QStringLiteral("NULL") : pgQuoteLiteral(c.declared));
    }
    if (names.isEmpty())
        return ddl;
    QString body = QStringLiteral("BEGIN\nEXECUTE ") + pgQuoteLiteral(ddl) +
                   QStringLiteral(";\nIF to_regprocedure('sys.torvane_record_declared_types"
                                  "(regclass,text[],text[])') IS NOT NULL THEN\n"
                                  "PERFORM sys.torvane_record_declared_types(") +
                   pgQuoteLiteral(table) + QStringLiteral("::regclass, ARRAY[") + names.join(u',') +
                   QStringLiteral("]::text[], ARRAY[") + types.join(u',') +
                   QStringLiteral("]::text[]);\nEND IF;\nEND");
    return QStringLiteral("DO ") + dollarQuote(body);
}

// The name of a created object, qualified with the user's schema when it was not: Oracle
// creates an unqualified name in the user's own schema, while PostgreSQL would pick the first
// schema of the search path (the layer's, where the user may not create).
QString qualified(const Stmt &s, const QList<int> &parts, const PgTranslationContext &ctx)
{
    QString name = s.span(parts.first(), parts.last() + 1);
    if (parts.size() == 1 && !ctx.pgUser.isEmpty())
        name = pgQuoteIdent(ctx.pgUser) + u'.' + name;
    return name;
}

std::optional<QList<PgTranslated>> createTable(const Stmt &s, int tableWord,
                                               const PgTranslationContext &ctx)
{
    QList<int> parts;
    int nameAt = tableWord + 1;
    if (s.word(nameAt, "IF") && s.word(nameAt + 1, "NOT") && s.word(nameAt + 2, "EXISTS"))
        nameAt += 3;
    const int after = readName(s, nameAt, &parts);
    if (parts.isEmpty())
        return std::nullopt;
    const bool temporary = s.findWord(0, tableWord, "TEMPORARY") >= 0 ||
                           s.findWord(0, tableWord, "TEMP") >= 0;
    const QString name = temporary ? s.span(parts.first(), parts.last() + 1) : qualified(s, parts, ctx);
    QString out = s.text.left(s.sig[parts.first()].start);
    // PostgreSQL warns that GLOBAL is deprecated, and a warning reads as a failed compile.
    if (const int global = s.findWord(0, tableWord, "GLOBAL"); global >= 0)
        out.remove(s.sig[global].start, s.sig[global + 1].start - s.sig[global].start);
    out += name;
    QList<ColumnDef> columns;
    int next = after;
    if (s.op(after, "(")) {
        const int close = s.closing(after);
        if (close >= s.size())
            return std::nullopt;
        QStringList elems;
        for (const auto &[a, b] : s.splitCommas(after + 1, close)) {
            if (isConstraintStart(s, a) || !s.isName(a)) {
                elems << s.span(a, b);
                continue;
            }
            ColumnDef c = translateColumn(s, a, b);
            elems << c.text;
            columns << c;
        }
        out += QStringLiteral(" (") + elems.join(QStringLiteral(",\n")) + u')';
        next = close + 1;
    }
    out += physicalText(readPhysical(s, next));
    bool record = std::any_of(columns.begin(), columns.end(),
                              [](const ColumnDef &c) { return !c.declared.isEmpty(); });
    if (!record || temporary)
        return QList<PgTranslated>{{out, true}};
    return QList<PgTranslated>{{withDeclaredTypes(out, name, columns), true}};
}

std::optional<QList<PgTranslated>> createIndex(const Stmt &s, int indexWord)
{
    QList<int> parts;
    int i = indexWord + 1;
    if (s.word(i, "IF") || s.word(i, "CONCURRENTLY"))
        return std::nullopt;
    i = readName(s, i, &parts);
    if (parts.isEmpty() || !s.word(i, "ON"))
        return std::nullopt;
    QList<int> table;
    int j = readName(s, i + 1, &table);
    if (table.isEmpty() || !s.op(j, "("))
        return std::nullopt;
    const int close = s.closing(j);
    if (close >= s.size())
        return std::nullopt;
    // PostgreSQL has bitmap scans over any index but no bitmap index; the index lives in its
    // table's schema, so an owner before its name is dropped.
    QString head = s.word(1, "UNIQUE") ? QStringLiteral("CREATE UNIQUE INDEX ")
                                       : QStringLiteral("CREATE INDEX ");
    QString out = head + s.tok(parts.last()) + QStringLiteral(" ON ") + s.span(table.first(), close + 1);
    out += physicalText(readPhysical(s, close + 1));
    return QList<PgTranslated>{{out, true}};
}

// ALTER TABLE t ADD (...) / MODIFY (...): Oracle's column types and MODIFY's forms.
std::optional<QList<PgTranslated>> alterTable(const Stmt &s)
{
    QList<int> parts;
    const int after = readName(s, 2, &parts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString table = s.span(parts.first(), parts.last() + 1);
    const QString action = s.up(after);
    int a = after + 1, b = s.size();
    if (s.op(b - 1, ";"))
        --b;
    if (action == QLatin1String("MOVE") && s.word(a, "TABLESPACE") && s.isName(a + 1))
        return QList<PgTranslated>{
            {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" SET TABLESPACE ") + s.tok(a + 1),
             true}};
    if (action != QLatin1String("ADD") && action != QLatin1String("MODIFY"))
        return std::nullopt;
    QList<std::pair<int, int>> elems;
    if (s.op(a, "(") && s.closing(a) == b - 1)
        elems = s.splitCommas(a + 1, b - 1);
    else
        elems = {{a, b}};
    QStringList actions;
    QList<ColumnDef> columns;
    for (const auto &[x, y] : elems) {
        if (action == QLatin1String("ADD")) {
            if (isConstraintStart(s, x) || !s.isName(x)) {
                actions << QStringLiteral("ADD ") + s.span(x, y);
                continue;
            }
            ColumnDef c = translateColumn(s, x, y);
            actions << QStringLiteral("ADD COLUMN ") + c.text;
            columns << c;
            continue;
        }
        // MODIFY c [type] [DEFAULT expr] [NOT NULL | NULL]
        if (!s.isName(x))
            return std::nullopt;
        const QString col = s.tok(x);
        const QString alter = QStringLiteral("ALTER COLUMN ") + col;
        int k = x + 1;
        static const QStringList notType = {"DEFAULT", "NOT", "NULL", "CONSTRAINT"};
        if (k < y && !notType.contains(s.up(k))) {
            int end = k + 1;
            QString type;
            ColumnDef c;
            c.pgName = pgNameOf(s, x);
            if (auto m = mapType(s, k); m && m->end <= y) {
                type = m->pg;
                c.declared = m->declared;
                end = m->end;
            } else {
                while (end < y && !notType.contains(s.up(end)))
                    end = s.op(end, "(") ? s.closing(end) + 1 : end + 1;
                type = s.span(k, end);
            }
            actions << alter + QStringLiteral(" TYPE ") + type;
            columns << c;
            k = end;
        }
        while (k < y) {
            if (s.word(k, "DEFAULT")) {
                int end = k + 1;
                while (end < y && !s.word(end, "NOT") && !s.word(end, "NULL"))
                    end = s.op(end, "(") ? s.closing(end) + 1 : end + 1;
                actions << alter + QStringLiteral(" SET DEFAULT ") + s.span(k + 1, end);
                k = end;
            } else if (s.word(k, "NOT") && s.word(k + 1, "NULL")) {
                actions << alter + QStringLiteral(" SET NOT NULL");
                k += 2;
            } else if (s.word(k, "NULL")) {
                actions << alter + QStringLiteral(" DROP NOT NULL");
                ++k;
            } else {
                return std::nullopt;
            }
        }
    }
    if (actions.isEmpty())
        return std::nullopt;
    const QString ddl = QStringLiteral("ALTER TABLE ") + table + u' ' + actions.join(QStringLiteral(", "));
    return QList<PgTranslated>{{withDeclaredTypes(ddl, table, columns), true}};
}

// ---------------------------------------------------------------------------------------------
// Anonymous blocks: Oracle calls a procedure as a statement; PL/pgSQL needs PERFORM for a
// function whose result is dropped (orafce's DBMS_OUTPUT and the layer's DBMS_UTILITY are
// functions).

std::optional<QList<PgTranslated>> block(const Stmt &s)
{
    static const QHash<QString, QString> procedures = {
        {QStringLiteral("DBMS_UTILITY.COMPILE_SCHEMA"), QStringLiteral("sys.compile_schema")},
        {QStringLiteral("DBMS_UTILITY.ANALYZE_SCHEMA"), QStringLiteral("sys.analyze_schema")},
    };
    int begin = s.word(0, "DECLARE") ? s.findWord(0, s.size(), "BEGIN") : 0;
    if (begin < 0)
        return std::nullopt;
    QList<Edit> edits;
    // Declarations take Oracle's types: name [CONSTANT] type [NOT NULL] [:= value];
    for (int d = 1; d < begin;) {
        int t = d + 1;
        if (s.word(t, "CONSTANT"))
            ++t;
        if (auto m = mapType(s, t)) {
            const int from = s.sig[t].start, to = s.sig[m->end - 1].start + s.sig[m->end - 1].length;
            edits.append({from, to - from, m->pg});
        }
        while (d < begin && !s.op(d, ";"))
            ++d;
        ++d;
    }
    // Statements of the block's own level, from BEGIN to its END.
    int from = begin + 1;
    for (int i = from; i < s.size(); ++i) {
        if (!s.op(i, ";"))
            continue;
        QList<int> parts;
        int j = readName(s, from, &parts);
        bool call = !parts.isEmpty() && s.sig[parts.first()].kind == SqlToken::Word;
        const bool args = call && s.op(j, "(");
        if (args)
            j = s.closing(j) + 1;
        static const QStringList keywords = {"NULL", "END", "RETURN", "EXIT", "COMMIT",
                                             "ROLLBACK", "RAISE", "CONTINUE", "NEXT"};
        if (call && j == i && !keywords.contains(s.up(from))) {
            QString name;
            for (int p : parts)
                name += (name.isEmpty() ? QString() : QStringLiteral(".")) + s.tok(p).toUpper();
            const int nameEnd = s.sig[parts.last()].start + s.sig[parts.last()].length;
            edits.append({s.sig[from].start, nameEnd - s.sig[from].start,
                          QStringLiteral("PERFORM ") +
                              procedures.value(name, s.text.mid(s.sig[from].start,
                                                                nameEnd - s.sig[from].start)) +
                              (args ? QString() : QStringLiteral("()"))});
        }
        from = i + 1;
    }
    const int start = s.sig[0].start;
    QString body = applyEdits(s.text, edits).mid(start);
    return QList<PgTranslated>{{QStringLiteral("DO ") + dollarQuote(body), false}};
}

// ---------------------------------------------------------------------------------------------
// Hierarchical queries: CONNECT BY ... START WITH becomes a recursive query that counts LEVEL and
// keeps Oracle's depth-first tree order.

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
            // alias.column: the alias now names one side of the join.
            if (pgNameOf(s, i) == alias) {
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

// ---------------------------------------------------------------------------------------------
// Users, roles, privileges.

QString passwordOf(const Stmt &s, int i)
{
    if (s.sig[i].kind == SqlToken::QuotedIdentifier)
        return unquoteIdent(s.tok(i));
    if (s.sig[i].kind == SqlToken::String)
        return s.tok(i).mid(1, s.tok(i).size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return s.tok(i);
}

QString verifier(const PgTranslationContext &ctx, const QString &password)
{
    if (!ctx.encryptPassword)
        throw EOracleError(QStringLiteral("The password cannot be encrypted on this connection; "
                                          "the statement was not sent"));
    return ctx.encryptPassword(password);
}

[[noreturn]] void refusePassword()
{
    throw EOracleError(QStringLiteral("The statement holds a password in a form that cannot be "
                                      "translated; it was not sent, so that the password does not "
                                      "reach the server's logs"));
}

bool isVerifier(const QString &literal)
{
    return literal.startsWith(QLatin1String("SCRAM-SHA-256$")) ||
           (literal.startsWith(QLatin1String("md5")) && literal.size() == 35);
}

// PostgreSQL's own PASSWORD 'text': the literal becomes its verifier.
std::optional<QList<PgTranslated>> pgPassword(const Stmt &s, const PgTranslationContext &ctx)
{
    QList<Edit> edits;
    for (int i = 0; i + 1 < s.size(); ++i) {
        if (s.word(i, "PASSWORD") && s.sig[i + 1].kind == SqlToken::String) {
            const QString pw = passwordOf(s, i + 1);
            if (!isVerifier(pw))
                edits.append({s.sig[i + 1].start, s.sig[i + 1].length,
                              pgQuoteLiteral(verifier(ctx, pw))});
        }
    }
    if (edits.isEmpty())
        return std::nullopt;
    return QList<PgTranslated>{{applyEdits(s.text, edits), true}};
}

std::optional<QString> tablespaceValue(const Stmt &s, int i)
{
    if (!s.isName(i))
        return std::nullopt;
    return pgQuoteLiteral(pgNameOf(s, i));
}

// CREATE USER u IDENTIFIED BY p DEFAULT TABLESPACE d TEMPORARY TABLESPACE t: a login role with
// a schema of its name, made by the layer (which checks the caller's right to create users).
QList<PgTranslated> createUser(const Stmt &s, const PgTranslationContext &ctx)
{
    if (!s.isName(2))
        refusePassword();
    QString pw = QStringLiteral("NULL"), def = QStringLiteral("NULL"), temp = QStringLiteral("NULL");
    int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    for (int i = 3; i < n;) {
        if (s.word(i, "IDENTIFIED") && s.word(i + 1, "BY") && i + 2 < n) {
            pw = pgQuoteLiteral(verifier(ctx, passwordOf(s, i + 2)));
            i += 3;
        } else if (s.word(i, "IDENTIFIED") && (s.word(i + 1, "EXTERNALLY") || s.word(i + 1, "GLOBALLY"))) {
            i += 2;
        } else if ((s.word(i, "DEFAULT") || s.word(i, "TEMPORARY")) && s.word(i + 1, "TABLESPACE") &&
                   tablespaceValue(s, i + 2)) {
            (s.word(i, "DEFAULT") ? def : temp) = *tablespaceValue(s, i + 2);
            i += 3;
        } else if (s.word(i, "QUOTA")) {
            // PostgreSQL has no tablespace quotas: QUOTA n ON t is accepted and has no effect.
            int on = i + 1;
            while (on < n && !s.word(on, "ON"))
                ++on;
            i = on + 2;
        } else if (s.word(i, "PROFILE") && s.word(i + 1, "DEFAULT")) {
            i += 2;
        } else {
            refusePassword();
        }
    }
    return {{QStringLiteral("CALL sys.torvane_create_user(") + pgQuoteLiteral(pgNameOf(s, 2)) +
                 QStringLiteral(", ") + pw + QStringLiteral(", ") + def + QStringLiteral(", ") +
                 temp + u')',
             true}};
}

// ALTER USER u IDENTIFIED BY p / DEFAULT|TEMPORARY TABLESPACE t / ACCOUNT LOCK|UNLOCK.
QList<PgTranslated> alterUser(const Stmt &s, const PgTranslationContext &ctx)
{
    if (!s.isName(2))
        refusePassword();
    const QString role = QStringLiteral("ALTER ROLE ") + pgQuoteIdent(pgNameOf(s, 2));
    QStringList out;
    int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    for (int i = 3; i < n;) {
        if (s.word(i, "IDENTIFIED") && s.word(i + 1, "BY") && i + 2 < n) {
            out << role + QStringLiteral(" PASSWORD ") + pgQuoteLiteral(verifier(ctx, passwordOf(s, i + 2)));
            i += 3;
        } else if ((s.word(i, "DEFAULT") || s.word(i, "TEMPORARY")) && s.word(i + 1, "TABLESPACE") &&
                   tablespaceValue(s, i + 2)) {
            out << role + (s.word(i, "DEFAULT") ? QStringLiteral(" SET default_tablespace = ")
                                                : QStringLiteral(" SET temp_tablespaces = ")) +
                       *tablespaceValue(s, i + 2);
            i += 3;
        } else if (s.word(i, "ACCOUNT") && (s.word(i + 1, "LOCK") || s.word(i + 1, "UNLOCK"))) {
            out << role + (s.word(i + 1, "LOCK") ? QStringLiteral(" NOLOGIN") : QStringLiteral(" LOGIN"));
            i += 2;
        } else if (s.word(i, "QUOTA")) {
            int on = i + 1;
            while (on < n && !s.word(on, "ON"))
                ++on;
            i = on + 2;
        } else {
            refusePassword();
        }
    }
    if (out.isEmpty())
        refusePassword();
    if (out.size() == 1)
        return {{out.first(), true}};
    return {{doBlock(out), true}};
}

// CREATE ROLE r [NOT IDENTIFIED | IDENTIFIED BY p | IDENTIFIED EXTERNALLY | GLOBALLY]. PostgreSQL
// roles have no password of their own to enable them; the one given is stored as the role's
// login password (a role without LOGIN cannot use it), and EXTERNALLY makes a role without one.
QList<PgTranslated> createRole(const Stmt &s, const PgTranslationContext &ctx)
{
    if (!s.isName(2))
        refusePassword();
    QString out = QStringLiteral("CREATE ROLE ") + pgQuoteIdent(pgNameOf(s, 2));
    int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    for (int i = 3; i < n;) {
        if (s.word(i, "IDENTIFIED") && s.word(i + 1, "BY") && i + 2 < n) {
            out += QStringLiteral(" PASSWORD ") + pgQuoteLiteral(verifier(ctx, passwordOf(s, i + 2)));
            i += 3;
        } else if (s.word(i, "IDENTIFIED") && (s.word(i + 1, "EXTERNALLY") || s.word(i + 1, "GLOBALLY"))) {
            i += 2;
        } else if (s.word(i, "NOT") && s.word(i + 1, "IDENTIFIED")) {
            i += 2;
        } else {
            refusePassword();
        }
    }
    return {{out, true}};
}

struct SysPrivilege
{
    const char *oracle;
    const char *grant; // %1: the grantee
    const char *revoke;
};

// Oracle's system privileges in PostgreSQL's terms: role attributes, predefined roles, and the
// CREATE right on the grantee's own schema.
const SysPrivilege kSysPrivileges[] = {
    {"CREATE SESSION", "ALTER ROLE %1 LOGIN", "ALTER ROLE %1 NOLOGIN"},
    {"CREATE DATABASE", "ALTER ROLE %1 CREATEDB", "ALTER ROLE %1 NOCREATEDB"},
    {"SYSDBA", "ALTER ROLE %1 SUPERUSER", "ALTER ROLE %1 NOSUPERUSER"},
    {"CREATE USER", "ALTER ROLE %1 CREATEROLE", "ALTER ROLE %1 NOCREATEROLE"},
    {"ALTER USER", "ALTER ROLE %1 CREATEROLE", "ALTER ROLE %1 NOCREATEROLE"},
    {"DROP USER", "ALTER ROLE %1 CREATEROLE", "ALTER ROLE %1 NOCREATEROLE"},
    {"CREATE ROLE", "ALTER ROLE %1 CREATEROLE", "ALTER ROLE %1 NOCREATEROLE"},
    {"ALTER ANY ROLE", "ALTER ROLE %1 CREATEROLE", "ALTER ROLE %1 NOCREATEROLE"},
    {"DROP ANY ROLE", "ALTER ROLE %1 CREATEROLE", "ALTER ROLE %1 NOCREATEROLE"},
    {"GRANT ANY ROLE", "ALTER ROLE %1 CREATEROLE", "ALTER ROLE %1 NOCREATEROLE"},
    {"SELECT ANY TABLE", "GRANT pg_read_all_data TO %1", "REVOKE pg_read_all_data FROM %1"},
    {"INSERT ANY TABLE", "GRANT pg_write_all_data TO %1", "REVOKE pg_write_all_data FROM %1"},
    {"UPDATE ANY TABLE", "GRANT pg_write_all_data TO %1", "REVOKE pg_write_all_data FROM %1"},
    {"DELETE ANY TABLE", "GRANT pg_write_all_data TO %1", "REVOKE pg_write_all_data FROM %1"},
    {"SELECT ANY DICTIONARY", "GRANT pg_read_all_stats, pg_read_all_settings TO %1",
     "REVOKE pg_read_all_stats, pg_read_all_settings FROM %1"},
    {"ALTER SYSTEM", "GRANT pg_signal_backend TO %1", "REVOKE pg_signal_backend FROM %1"},
    {"CREATE TABLE", "GRANT CREATE ON SCHEMA %1 TO %1", "REVOKE CREATE ON SCHEMA %1 FROM %1"},
    {"CREATE VIEW", "GRANT CREATE ON SCHEMA %1 TO %1", "REVOKE CREATE ON SCHEMA %1 FROM %1"},
    {"CREATE SEQUENCE", "GRANT CREATE ON SCHEMA %1 TO %1", "REVOKE CREATE ON SCHEMA %1 FROM %1"},
    {"CREATE PROCEDURE", "GRANT CREATE ON SCHEMA %1 TO %1", "REVOKE CREATE ON SCHEMA %1 FROM %1"},
    {"CREATE TRIGGER", "GRANT CREATE ON SCHEMA %1 TO %1", "REVOKE CREATE ON SCHEMA %1 FROM %1"},
    {"CREATE TYPE", "GRANT CREATE ON SCHEMA %1 TO %1", "REVOKE CREATE ON SCHEMA %1 FROM %1"},
    {"CREATE SYNONYM", "GRANT CREATE ON SCHEMA %1 TO %1", "REVOKE CREATE ON SCHEMA %1 FROM %1"},
};

// GRANT a, b TO x / REVOKE a, b FROM x, where a and b are roles or system privileges. Object
// privileges (with ON) are PostgreSQL's own syntax already and pass through.
std::optional<QList<PgTranslated>> grantRevoke(const Stmt &s)
{
    const bool grant = s.word(0, "GRANT");
    int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    const int to = s.findWord(1, n, grant ? "TO" : "FROM");
    if (to < 0)
        return std::nullopt;
    if (const int on = s.findWord(1, to, "ON"); on >= 0) {
        // Object privileges are PostgreSQL's syntax already, but for EXECUTE ON a function or
        // procedure, which PostgreSQL takes for a table unless told it is a routine.
        static const QStringList kinds = {"TABLE", "FUNCTION", "PROCEDURE", "ROUTINE", "SEQUENCE",
                                          "SCHEMA", "ALL", "DATABASE", "LANGUAGE", "TYPE",
                                          "DOMAIN", "TABLESPACE", "FOREIGN", "LARGE", "PARAMETER"};
        if (s.findWord(1, on, "EXECUTE") < 0 || kinds.contains(s.up(on + 1)) || !s.isName(on + 1))
            return std::nullopt;
        return QList<PgTranslated>{{s.text.left(s.sig[on + 1].start) + QStringLiteral("ROUTINE ") +
                                        s.text.mid(s.sig[on + 1].start),
                                    true}};
    }
    int granteesEnd = n;
    QString option;
    if (const int with = s.findWord(to + 1, n, "WITH"); with >= 0) {
        granteesEnd = with;
        option = u' ' + s.span(with, n);
    }
    QStringList grantees, roles, statements;
    for (const auto &[a, b] : s.splitCommas(to + 1, granteesEnd)) {
        if (b - a != 1 || !s.isName(a))
            return std::nullopt;
        grantees << (s.word(a, "PUBLIC") ? QStringLiteral("PUBLIC") : pgQuoteIdent(pgNameOf(s, a)));
    }
    for (const auto &[a, b] : s.splitCommas(1, to)) {
        if (b - a == 1 && s.isName(a) && !s.word(a, "SYSDBA")) {
            roles << pgQuoteIdent(pgNameOf(s, a));
            continue;
        }
        QStringList words;
        for (int k = a; k < b; ++k) {
            if (s.up(k).isEmpty())
                return std::nullopt;
            words << s.up(k);
        }
        const QString name = words.join(u' ');
        const SysPrivilege *p = std::find_if(std::begin(kSysPrivileges), std::end(kSysPrivileges),
                                             [&](const SysPrivilege &x) {
                                                 return name == QLatin1String(x.oracle);
                                             });
        if (p == std::end(kSysPrivileges))
            throw EOracleError(QStringLiteral("The system privilege %1 has no PostgreSQL "
                                              "counterpart").arg(name));
        for (const QString &g : grantees) {
            const QString st = QString::fromLatin1(grant ? p->grant : p->revoke).arg(g);
            if (!statements.contains(st))
                statements << st;
        }
    }
    if (!roles.isEmpty())
        statements.prepend((grant ? QStringLiteral("GRANT ") : QStringLiteral("REVOKE ")) +
                           roles.join(QStringLiteral(", ")) +
                           (grant ? QStringLiteral(" TO ") : QStringLiteral(" FROM ")) +
                           grantees.join(QStringLiteral(", ")) + option);
    if (statements.size() == 1)
        return QList<PgTranslated>{{statements.first(), true}};
    return QList<PgTranslated>{{doBlock(statements), true}};
}

// ---------------------------------------------------------------------------------------------
// Statements the layer carries out: compile, analyze, trigger switches, kill session, explain
// plan, synonyms, auditing.

QString nameLiteral(const Stmt &s, const QList<int> &parts)
{
    QStringList names;
    for (int p : parts)
        names << pgQuoteIdent(pgNameOf(s, p));
    return pgQuoteLiteral(names.join(u'.'));
}

std::optional<QList<PgTranslated>> compile(const Stmt &s)
{
    // ALTER <kind> [owner.]name COMPILE [BODY or the package head keyword] [DEBUG] [REUSE SETTINGS]
    int i = 1;
    QString kind = s.up(i++);
    if ((kind == QLatin1String("PACKAGE") || kind == QLatin1String("TYPE")) && s.word(i, "BODY"))
        kind += QStringLiteral(" BODY"), ++i;
    if (kind == QLatin1String("MATERIALIZED") && s.word(i, "VIEW"))
        kind += QStringLiteral(" VIEW"), ++i;
    QList<int> parts;
    const int after = readName(s, i, &parts);
    if (parts.isEmpty() || !s.word(after, "COMPILE"))
        return std::nullopt;
    const bool body = s.word(after + 1, "BODY");
    return QList<PgTranslated>{{QStringLiteral("CALL sys.torvane_compile(") + pgQuoteLiteral(kind) +
                                    QStringLiteral(", ") + nameLiteral(s, parts) +
                                    (body ? QStringLiteral(", true)") : QStringLiteral(", false)")),
                                true}};
}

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

std::optional<QList<PgTranslated>> synonym(const Stmt &s, const PgTranslationContext &ctx)
{
    const bool create = s.word(0, "CREATE");
    int i = 1;
    bool replace = false;
    if (s.word(i, "OR") && s.word(i + 1, "REPLACE"))
        replace = true, i += 2;
    const bool isPublic = s.word(i, "PUBLIC");
    if (isPublic)
        ++i;
    if (!s.word(i, "SYNONYM"))
        return std::nullopt;
    QList<int> name;
    int j = readName(s, i + 1, &name);
    if (name.isEmpty() || name.size() > 2)
        return std::nullopt;
    const QString user = ctx.pgUser == ctx.pgUser.toLower() ? ctx.pgUser.toUpper() : ctx.pgUser;
    const QString owner = isPublic ? QStringLiteral("PUBLIC")
                                   : name.size() == 2 ? dictNameOf(s, name.first()) : user;
    const QString synonymName = dictNameOf(s, name.last());
    if (!create) {
        return QList<PgTranslated>{{QStringLiteral("CALL sys.torvane_drop_synonym(") +
                                        pgQuoteLiteral(owner) + QStringLiteral(", ") +
                                        pgQuoteLiteral(synonymName) + u')',
                                    true}};
    }
    if (!s.word(j, "FOR"))
        return std::nullopt;
    QList<int> target;
    int k = readName(s, j + 1, &target);
    if (target.isEmpty() || target.size() > 2)
        return std::nullopt;
    QString link = QStringLiteral("NULL");
    if (s.op(k, "@") && s.isName(k + 1)) {
        QList<int> linkParts;
        const int e = readName(s, k + 1, &linkParts);
        link = pgQuoteLiteral(s.span(k + 1, e).toUpper());
        k = e;
    }
    if (k < s.size() && !s.op(k, ";"))
        return std::nullopt;
    const QString targetOwner = target.size() == 2 ? dictNameOf(s, target.first()) : user;
    return QList<PgTranslated>{
        {QStringLiteral("CALL sys.torvane_create_synonym(") + pgQuoteLiteral(owner) +
             QStringLiteral(", ") + pgQuoteLiteral(synonymName) + QStringLiteral(", ") +
             pgQuoteLiteral(targetOwner) + QStringLiteral(", ") +
             pgQuoteLiteral(dictNameOf(s, target.last())) + QStringLiteral(", ") + link +
             (replace ? QStringLiteral(", true)") : QStringLiteral(", false)")),
         true}};
}

// AUDIT INSERT, UPDATE, DELETE ON t [BY ACCESS | BY SESSION] [WHENEVER [NOT] SUCCESSFUL] and
// NOAUDIT ... ON t: a trigger on t writes the audit trail.
std::optional<QList<PgTranslated>> audit(const Stmt &s)
{
    const bool on = s.word(0, "AUDIT");
    const int onWord = s.findWord(1, s.size(), "ON");
    if (onWord < 0)
        return std::nullopt;
    QStringList actions;
    for (const auto &[a, b] : s.splitCommas(1, onWord)) {
        if (b - a != 1 || s.up(a).isEmpty())
            return std::nullopt;
        actions << pgQuoteLiteral(s.up(a));
    }
    QList<int> table;
    int j = readName(s, onWord + 1, &table);
    if (table.isEmpty())
        return std::nullopt;
    static const QStringList tail = {"BY", "ACCESS", "SESSION", "WHENEVER", "NOT", "SUCCESSFUL", ";"};
    for (; j < s.size(); ++j)
        if (!tail.contains(s.up(j).isEmpty() ? s.tok(j) : s.up(j)))
            return std::nullopt;
    return QList<PgTranslated>{{QString::fromLatin1(on ? "CALL sys.torvane_audit(" : "CALL sys.torvane_noaudit(") +
                                    nameLiteral(s, table) + QStringLiteral(", ARRAY[") +
                                    actions.join(QStringLiteral(", ")) + QStringLiteral("]::text[])"),
                                true}};
}

// Oracle's sequence options that PostgreSQL spells otherwise or lacks, from token from on.
// Oracle's bounds (1E27, -1E27, and the 15-digit form of PostgreSQL's own) are beyond a
// bigint sequence's; they become its bounds.
QList<Edit> sequenceOptions(const Stmt &s, int from)
{
    QList<Edit> edits;
    const auto replace = [&](int a, int b, const QString &with) {
        const int start = s.sig[a].start;
        edits.append({start, s.sig[b - 1].start + s.sig[b - 1].length - start, with});
    };
    for (int i = from; i < s.size(); ++i) {
        const QString w = s.up(i);
        if (w == QLatin1String("NOCYCLE")) {
            replace(i, i + 1, QStringLiteral("NO CYCLE"));
        } else if (w == QLatin1String("NOCACHE")) {
            replace(i, i + 1, QStringLiteral("CACHE 1"));
        } else if (w == QLatin1String("NOMAXVALUE") || w == QLatin1String("NOMINVALUE")) {
            replace(i, i + 1, QStringLiteral("NO ") + w.mid(2));
        } else if (w == QLatin1String("ORDER") || w == QLatin1String("NOORDER")) {
            replace(i, i + 1, QString());
        } else if (w == QLatin1String("MAXVALUE") || w == QLatin1String("MINVALUE")) {
            int j = i + 1;
            const bool negative = s.op(j, "-");
            if (negative || s.op(j, "+"))
                ++j;
            if (j >= s.size() || s.sig[j].kind != SqlToken::Number)
                continue;
            bool ok = false;
            const double value = (negative ? -1 : 1) * s.tok(j).toDouble(&ok);
            if (ok && value >= 9223372036854775807.0)
                replace(i + 1, j + 1, QStringLiteral("9223372036854775807"));
            else if (ok && value <= -9223372036854775808.0)
                replace(i + 1, j + 1, QStringLiteral("-9223372036854775808"));
            i = j;
        }
    }
    return edits;
}

// CREATE [OR REPLACE] VIEW/SEQUENCE/FUNCTION/PROCEDURE/TYPE with an unqualified name.
std::optional<QList<PgTranslated>> qualifyCreate(const Stmt &s, const PgTranslationContext &ctx)
{
    static const QStringList kinds = {"VIEW", "SEQUENCE", "FUNCTION", "PROCEDURE", "TYPE"};
    int i = 1;
    if (s.word(i, "OR") && s.word(i + 1, "REPLACE"))
        i += 2;
    // Oracle's FORCE makes a view whose tables may not exist yet; PostgreSQL has no such view.
    int force = -1;
    if (s.word(i, "FORCE") || s.word(i, "NOFORCE"))
        force = i++;
    if (s.word(i, "MATERIALIZED") && s.word(i + 1, "VIEW"))
        ++i;
    if (!kinds.contains(s.up(i)) || s.word(i + 1, "IF") || s.word(i + 1, "BODY") ||
        ctx.pgUser.isEmpty())
        return std::nullopt;
    QList<int> parts;
    const int after = readName(s, i + 1, &parts);
    QList<Edit> edits;
    if (s.word(i, "SEQUENCE"))
        edits = sequenceOptions(s, after);
    if (parts.size() != 1)
        return edits.isEmpty() ? std::nullopt
                               : std::optional(QList<PgTranslated>{{applyEdits(s.text, edits), false}});
    edits.append({s.sig[parts.first()].start, 0, pgQuoteIdent(ctx.pgUser) + u'.'});
    if (force >= 0)
        edits.append({s.sig[force].start, s.sig[force + 1].start - s.sig[force].start, QString()});
    return QList<PgTranslated>{{applyEdits(s.text, edits), false}};
}

} // namespace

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
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    static const QStringList reserved = {"all", "and", "any", "as", "asc", "check", "column",
                                         "constraint", "create", "default", "desc", "distinct",
                                         "do", "else", "end", "for", "from", "grant", "group",
                                         "in", "into", "not", "null", "on", "or", "order",
                                         "select", "table", "then", "to", "union", "unique",
                                         "user", "using", "when", "where", "with"};
    if (plain.match(name).hasMatch() && !reserved.contains(name))
        return name;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QList<PgTranslated> translateOracleStatement(const QString &sql, const PgTranslationContext &ctx)
{
    const Stmt raw(sql);
    if (raw.size() == 0)
        return {{sql, false}};
    const QString w0 = raw.up(0), w1 = raw.up(1), w2 = raw.up(2);

    // Statements that may carry a password are read from the text as written: the generic
    // rewrites below would change a quoted password's case.
    if (w0 == QLatin1String("CREATE") && w1 == QLatin1String("USER") &&
        raw.findWord(0, raw.size(), "IDENTIFIED") >= 0)
        return createUser(raw, ctx);
    auto has = [&](const char *w) { return raw.findWord(0, raw.size(), w) >= 0; };
    if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("USER") &&
        (has("IDENTIFIED") || has("ACCOUNT") || has("QUOTA") || has("TABLESPACE")))
        return alterUser(raw, ctx);
    if (w0 == QLatin1String("CREATE") && w1 == QLatin1String("ROLE") && has("IDENTIFIED"))
        return createRole(raw, ctx);
    if ((w0 == QLatin1String("CREATE") || w0 == QLatin1String("ALTER")) &&
        (w1 == QLatin1String("USER") || w1 == QLatin1String("ROLE"))) {
        if (auto t = pgPassword(raw, ctx))
            return *t;
        return {{sql, true}};
    }

    const QString text = rewriteGeneric(sql);
    const Stmt s(text);
    std::optional<QList<PgTranslated>> t;
    if (w0 == QLatin1String("DECLARE") ||
        (w0 == QLatin1String("BEGIN") && !w1.isEmpty() && w1 != QLatin1String("TRANSACTION") &&
         w1 != QLatin1String("WORK") && w1 != QLatin1String("ISOLATION") &&
         w1 != QLatin1String("READ") && w1 != QLatin1String("NOT") &&
         w1 != QLatin1String("DEFERRABLE")))
        t = block(s);
    else if (w0 == QLatin1String("CREATE")) {
        int i = 1;
        if (s.word(i, "GLOBAL") || s.word(i, "LOCAL"))
            ++i;
        if (s.word(i, "TEMPORARY") || s.word(i, "TEMP") || s.word(i, "UNLOGGED"))
            ++i;
        if (s.word(i, "UNIQUE") || s.word(i, "BITMAP"))
            ++i;
        if (s.word(i, "TABLE"))
            t = createTable(s, i, ctx);
        else if (s.word(i, "INDEX"))
            t = createIndex(s, i);
        else if (s.findWord(0, qMin(s.size(), 5), "SYNONYM") >= 0)
            t = synonym(s, ctx);
        else
            t = qualifyCreate(s, ctx);
    } else if (w0 == QLatin1String("DROP") && (w1 == QLatin1String("SYNONYM") ||
                                               (w1 == QLatin1String("PUBLIC") && w2 == QLatin1String("SYNONYM"))))
        t = synonym(s, ctx);
    else if (w0 == QLatin1String("DROP") && w1 == QLatin1String("TRIGGER") &&
             s.findWord(2, s.size(), "ON") < 0) {
        // Oracle names a trigger alone; PostgreSQL with its table.
        QList<int> parts;
        const int after = readName(s, 2, &parts);
        if (!parts.isEmpty() && (after == s.size() || s.op(after, ";")))
            t = QList<PgTranslated>{{QStringLiteral("CALL sys.torvane_alter_trigger(") +
                                         nameLiteral(s, parts) + QStringLiteral(", 'DROP')"),
                                     true}};
    } else if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("TABLE"))
        t = alterTable(s);
    else if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("TRIGGER") && s.isName(2)) {
        QList<int> parts;
        const int after = readName(s, 2, &parts);
        if (s.word(after, "ENABLE") || s.word(after, "DISABLE"))
            t = QList<PgTranslated>{{QStringLiteral("CALL sys.torvane_alter_trigger(") +
                                         nameLiteral(s, parts) +
                                         (s.word(after, "ENABLE") ? QStringLiteral(", 'ENABLE')")
                                                                  : QStringLiteral(", 'DISABLE')")),
                                     true}};
        else
            t = compile(s);
    } else if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("SYSTEM") &&
               (s.word(2, "KILL") || s.word(2, "DISCONNECT")) && s.word(3, "SESSION") &&
               stringContent(s, 4))
        t = QList<PgTranslated>{{QStringLiteral("CALL sys.torvane_kill_session(") +
                                     pgQuoteLiteral(*stringContent(s, 4)) + u')',
                                 false}};
    else if (w0 == QLatin1String("ALTER"))
        t = compile(s);
    else if (w0 == QLatin1String("ANALYZE") && w1 == QLatin1String("TABLE")) {
        QList<int> parts;
        const int after = readName(s, 2, &parts);
        if (!parts.isEmpty() && (s.word(after, "COMPUTE") || s.word(after, "ESTIMATE")))
            t = QList<PgTranslated>{{QStringLiteral("ANALYZE ") + s.span(parts.first(), parts.last() + 1), true}};
    } else if (w0 == QLatin1String("EXPLAIN") && w1 == QLatin1String("PLAN"))
        t = explainPlan(s, ctx);
    else if (w0 == QLatin1String("GRANT") || w0 == QLatin1String("REVOKE"))
        t = grantRevoke(s);
    else if (w0 == QLatin1String("AUDIT") || w0 == QLatin1String("NOAUDIT"))
        t = audit(s);
    else if (w0 == QLatin1String("SELECT") && s.findWord(0, s.size(), "CONNECT") >= 0)
        t = connectBy(s);
    if (t)
        return *t;
    return {{text, false}};
}
