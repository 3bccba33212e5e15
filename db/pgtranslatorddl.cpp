// Column types and DDL clauses: Oracle's types and physical attributes in CREATE TABLE, CREATE
// INDEX and ALTER TABLE, the declared types recorded for the dictionary, sequence options, and
// the user's schema for what CREATE names without one.
#include "pgtranslator_p.h"

#include <QRegularExpression>

#include <algorithm>

namespace pgtranslator {
namespace {

bool isConstraintStart(const Stmt &s, int i)
{
    static const QStringList words = {"CONSTRAINT", "PRIMARY", "UNIQUE", "FOREIGN", "CHECK",
                                      "EXCLUDE"};
    return words.contains(s.up(i));
}

// A table constraint [a, b) of ALTER TABLE ADD in PostgreSQL's words: a key on an index made
// before (Oracle's PRIMARY KEY (c) USING INDEX i) names only the index, whose columns it takes;
// Oracle's ENABLE NOVALIDATE (a constraint the rows already there need not meet) is NOT VALID,
// and ENABLE and VALIDATE, which PostgreSQL's constraints always are, go.
QString constraintText(const Stmt &s, int a, int b)
{
    static const QStringList indexClauses = {"TABLESPACE", "PCTFREE", "INITRANS", "MAXTRANS",
                                             "STORAGE",    "COMPUTE", "LOGGING",  "NOLOGGING"};
    const int base = s.sig[a].start;
    // Tokens [from, to) removed with the blanks before them.
    const auto removeTokens = [&](int from, int to) -> Edit {
        const int start =
            from > a ? s.sig[from - 1].start + s.sig[from - 1].length : s.sig[from].start;
        return {start - base, s.sig[to - 1].start + s.sig[to - 1].length - start, QString()};
    };
    QList<Edit> edits;
    int keyColumns = -1;
    // Words inside parentheses (a check's condition, a key's columns) are names, not clauses.
    for (int k = a; k < b; ++k) {
        if (s.op(k, "(")) {
            k = s.closing(k);
        } else if (s.word(k, "CONSTRAINT") || s.word(k, "REFERENCES")) {
            QList<int> parts;
            k = readName(s, k + 1, &parts) - 1;
        } else if ((s.word(k, "PRIMARY") && s.word(k + 1, "KEY") && s.op(k + 2, "(")) ||
                   (s.word(k, "UNIQUE") && s.op(k + 1, "("))) {
            keyColumns = s.word(k, "UNIQUE") ? k + 1 : k + 2;
            k = s.closing(keyColumns);
        } else if (s.word(k, "USING") && s.word(k + 1, "INDEX") && s.isName(k + 2) &&
                   !indexClauses.contains(s.up(k + 2)) && keyColumns >= 0) {
            QList<int> parts;
            const int end = readName(s, k + 2, &parts);
            edits.append(removeTokens(keyColumns, s.closing(keyColumns) + 1));
            // The index lives in its table's schema; PostgreSQL names it without one.
            if (parts.size() > 1)
                edits.append({s.sig[parts.first()].start - base,
                              s.sig[parts.last()].start - s.sig[parts.first()].start, QString()});
            k = end - 1;
        } else if (s.word(k, "ENABLE") && s.word(k + 1, "NOVALIDATE")) {
            edits.append({s.sig[k].start - base,
                          s.sig[k + 1].start + s.sig[k + 1].length - s.sig[k].start,
                          QStringLiteral("NOT VALID")});
            ++k;
        } else if (s.word(k, "NOVALIDATE")) {
            edits.append({s.sig[k].start - base, s.sig[k].length, QStringLiteral("NOT VALID")});
        } else if (s.word(k, "ENABLE") || s.word(k, "VALIDATE")) {
            edits.append(removeTokens(k, k + 1));
        }
    }
    return applyEdits(s.span(a, b), edits);
}

struct ColumnDef
{
    QString text;
    QString pgName;
    QString declared;
};

// The text of a column definition's tokens [from, b), from the end of the token before from.
// Oracle's virtual column (GENERATED ALWAYS AS (expr) [VIRTUAL]) is PostgreSQL's generated
// column, which PostgreSQL stores.
QString columnRest(const Stmt &s, int from, int b)
{
    const int start = s.sig[from - 1].start + s.sig[from - 1].length;
    QList<Edit> edits;
    for (int k = from; k < b; ++k) {
        if (!s.word(k, "GENERATED") || !s.word(k + 1, "ALWAYS") || !s.word(k + 2, "AS") ||
            !s.op(k + 3, "("))
            continue;
        const int close = s.closing(k + 3);
        if (close >= b)
            break;
        if (s.word(close + 1, "VIRTUAL"))
            edits.append({s.sig[close + 1].start - start, s.sig[close + 1].length,
                          QStringLiteral("STORED")});
        else if (!s.word(close + 1, "STORED"))
            edits.append({s.sig[close].start + 1 - start, 0, QStringLiteral(" STORED")});
        break;
    }
    return applyEdits(s.text.mid(start, s.sig[b - 1].start + s.sig[b - 1].length - start), edits);
}

// Whether the column's clauses [from, b) make it an identity column (GENERATED ... AS IDENTITY).
bool isIdentity(const Stmt &s, int from, int b)
{
    for (int k = from; k < b; ++k)
        if (s.word(k, "GENERATED"))
            for (int j = k + 1; j < b && !s.op(j, "("); ++j)
                if (s.word(j, "IDENTITY"))
                    return true;
    return false;
}

// PostgreSQL numbers an identity column only in its integer types: NUMBER(p) takes the one
// that the dictionary shows as NUMBER(p) (smallint as NUMBER(5), integer as NUMBER(10)), and
// a wider or unsized NUMBER bigint. The column's values come from its sequence, which stops at
// the type's bound.
QString identityType(const QString &numeric)
{
    static const QRegularExpression sized(QStringLiteral("^numeric\\(([0-9]+)(,0)?\\)$"));
    const QRegularExpressionMatch m = sized.match(numeric);
    const int precision = m.hasMatch() ? m.captured(1).toInt() : 0;
    if (numeric != QLatin1String("numeric") && !m.hasMatch())
        return numeric; // a fraction, which the server refuses for an identity column
    if (precision > 0 && precision <= 5)
        return QStringLiteral("smallint");
    if (precision > 0 && precision <= 10)
        return QStringLiteral("integer");
    return QStringLiteral("bigint");
}

// A column definition [a, b): its name, the type mapped, the rest as written.
ColumnDef translateColumn(const Stmt &s, int a, int b)
{
    ColumnDef c;
    c.pgName = pgNameOf(s, a);
    c.text = s.span(a, a + 1) + (b > a + 1 ? columnRest(s, a + 1, b) : QString());
    if (auto m = mapType(s, a + 1); m && m->end <= b) {
        if (m->pg.startsWith(QLatin1String("numeric")) && isIdentity(s, m->end, b))
            m->pg = identityType(m->pg);
        c.declared = m->declared;
        c.text = s.span(a, a + 1) + u' ' + m->pg;
        if (m->end < b)
            c.text += columnRest(s, m->end, b);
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
    if (parts.size() == 1 && !ctx.createSchema().isEmpty())
        name = pgQuoteIdent(ctx.createSchema()) + u'.' + name;
    return name;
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

} // namespace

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
        // The national types are PostgreSQL's text types; the record keeps them national.
        if (w == QLatin1String("NVARCHAR2") && !args.isEmpty())
            m.declared = QStringLiteral("NVARCHAR2(%1)").arg(arg(0));
    } else if (w == QLatin1String("CHAR") || w == QLatin1String("NCHAR")) {
        m.pg = args.isEmpty() ? QStringLiteral("char") : QStringLiteral("char(%1)").arg(arg(0));
        if (w == QLatin1String("NCHAR"))
            m.declared =
                QStringLiteral("NCHAR(%1)").arg(args.isEmpty() ? QStringLiteral("1") : arg(0));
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
        // FLOAT(p) is a decimal type of p binary digits, which a double holds; the record keeps
        // the precision and tells the two apart.
        m.pg = QStringLiteral("double precision");
        m.declared = args.isEmpty() ? w : QStringLiteral("FLOAT(%1)").arg(arg(0));
    } else if (w == QLatin1String("BINARY_FLOAT")) {
        m.pg = QStringLiteral("real");
    } else if (w == QLatin1String("INTERVAL") &&
               (s.word(i + 1, "DAY") || s.word(i + 1, "YEAR"))) {
        // INTERVAL DAY[(p)] TO SECOND[(s)], INTERVAL YEAR[(p)] TO MONTH: PostgreSQL keeps no day
        // or year precision.
        const bool days = s.word(i + 1, "DAY");
        int j = i + 2;
        if (s.op(j, "("))
            j = s.closing(j) + 1;
        if (!s.word(j, "TO") || !s.word(j + 1, days ? "SECOND" : "MONTH"))
            return std::nullopt;
        j += 2;
        QString fraction;
        if (days && s.op(j, "(")) {
            fraction = u'(' + s.tok(j + 1) + u')';
            j = s.closing(j) + 1;
        }
        m.pg = days ? QStringLiteral("interval day to second") + fraction
                    : QStringLiteral("interval year to month");
        m.end = j;
        // The day or year precision is the record's, Oracle's defaults written out.
        const QString leading = s.op(i + 2, "(") ? s.tok(i + 3) : QStringLiteral("2");
        m.declared = days ? QStringLiteral("INTERVAL DAY(%1) TO SECOND(%2)")
                                .arg(leading, fraction.isEmpty() ? QStringLiteral("6")
                                                                 : fraction.mid(1).chopped(1))
                          : QStringLiteral("INTERVAL YEAR(%1) TO MONTH").arg(leading);
    } else {
        return std::nullopt;
    }
    return m;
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
                elems << constraintText(s, a, b);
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

// The key columns [a, b) of CREATE INDEX: Oracle takes any expression there, PostgreSQL only a
// name, a function call or an expression in parentheses, so a key with an operator outside
// parentheses (a || b, a + 1, -a, x::text) gets them; its ASC or DESC and NULLS FIRST or LAST
// stay outside, and the text between the keys is kept.
QList<Edit> indexColumns(const Stmt &s, int a, int b, int base)
{
    QList<Edit> edits;
    for (auto [x, y] : s.splitCommas(a, b)) {
        int end = y;
        if (end - 2 > x && s.word(end - 2, "NULLS") &&
            (s.word(end - 1, "FIRST") || s.word(end - 1, "LAST")))
            end -= 2;
        if (end - 1 > x && (s.word(end - 1, "ASC") || s.word(end - 1, "DESC")))
            --end;
        bool expression = false;
        for (int k = x; k < end && !expression; ++k) {
            if (s.op(k, "("))
                k = s.closing(k);
            else if (s.sig[k].kind == SqlToken::Operator && !s.op(k, "."))
                expression = true;
        }
        if (!expression)
            continue;
        edits.append({s.sig[x].start - base, 0, QStringLiteral("(")});
        edits.append({s.sig[end - 1].start + s.sig[end - 1].length - base, 0, QStringLiteral(")")});
    }
    return edits;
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
    QString out = head + s.tok(parts.last()) + QStringLiteral(" ON ") +
                  applyEdits(s.span(table.first(), close + 1),
                             indexColumns(s, j + 1, close, s.sig[table.first()].start));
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
    // PostgreSQL's own ADD COLUMN c type.
    if (action == QLatin1String("ADD") && s.word(a, "COLUMN"))
        ++a;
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
                actions << QStringLiteral("ADD ") + constraintText(s, x, y);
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

// COMMENT ON TABLE t IS 'text': Oracle's words for a table, a view or a materialized view;
// PostgreSQL names the kind of relation, which only the server knows.
std::optional<QList<PgTranslated>> commentOnTable(const Stmt &s)
{
    QList<int> parts;
    const int is = readName(s, 3, &parts);
    if (parts.isEmpty() || !s.word(is, "IS") || is + 1 >= s.size())
        return std::nullopt;
    int end = s.size();
    if (s.op(end - 1, ";"))
        --end;
    // The comment is one literal, or NULL, which removes it.
    if (end != is + 2 || (s.sig[is + 1].kind != SqlToken::String && !s.word(is + 1, "NULL")))
        return std::nullopt;
    const QString name = pgQuoteLiteral(s.span(parts.first(), is));
    const QString body =
        QStringLiteral("BEGIN EXECUTE format('COMMENT ON %s %s IS %L', CASE (SELECT relkind FROM "
                       "pg_class WHERE oid = %1::regclass) WHEN 'v' THEN 'VIEW' WHEN 'm' THEN "
                       "'MATERIALIZED VIEW' WHEN 'f' THEN 'FOREIGN TABLE' ELSE 'TABLE' END, "
                       "%1::regclass, %2); END")
            .arg(name, s.span(is + 1, end));
    return QList<PgTranslated>{{QStringLiteral("DO ") + pgQuoteLiteral(body), true}};
}

// CREATE [OR REPLACE] VIEW/SEQUENCE/FUNCTION/PROCEDURE/TYPE with an unqualified name.
std::optional<QList<PgTranslated>> qualifyCreate(const Stmt &s, const PgTranslationContext &ctx)
{
    static const QStringList kinds = {"VIEW", "SEQUENCE", "FUNCTION", "PROCEDURE", "TYPE", "DOMAIN"};
    int i = 1;
    const bool orReplace = s.word(i, "OR") && s.word(i + 1, "REPLACE");
    if (orReplace)
        i += 2;
    // Oracle's FORCE makes a view whose tables may not exist yet; PostgreSQL has no such view.
    int force = -1;
    if (s.word(i, "FORCE") || s.word(i, "NOFORCE"))
        force = i++;
    if (s.word(i, "MATERIALIZED") && s.word(i + 1, "VIEW"))
        ++i;
    if (!kinds.contains(s.up(i)) || s.word(i + 1, "IF") || s.word(i + 1, "BODY") ||
        ctx.createSchema().isEmpty())
        return std::nullopt;
    QList<int> parts;
    const int after = readName(s, i + 1, &parts);
    QList<Edit> edits;
    if (s.word(i, "SEQUENCE"))
        edits = sequenceOptions(s, after);
    // PostgreSQL replaces no type or domain: OR REPLACE goes, and a type that exists says so.
    // Oracle's object type is PostgreSQL's composite type.
    if (s.word(i, "TYPE") || s.word(i, "DOMAIN")) {
        if (orReplace)
            edits.append({s.sig[1].start, s.sig[3].start - s.sig[1].start, QString()});
        if (s.word(after, "AS") && s.word(after + 1, "OBJECT") && s.op(after + 2, "("))
            edits.append({s.sig[after + 1].start, s.sig[after + 2].start - s.sig[after + 1].start,
                          QString()});
    }
    if (parts.size() != 1)
        return edits.isEmpty() ? std::nullopt
                               : std::optional(QList<PgTranslated>{{applyEdits(s.text, edits), false}});
    edits.append({s.sig[parts.first()].start, 0, pgQuoteIdent(ctx.createSchema()) + u'.'});
    if (force >= 0)
        edits.append({s.sig[force].start, s.sig[force + 1].start - s.sig[force].start, QString()});
    return QList<PgTranslated>{{applyEdits(s.text, edits), false}};
}

} // namespace pgtranslator
