// The translator's main pass: the statement's leading words choose the part that rewrites it,
// after the rewrites every statement gets; plus the edits and DO blocks the parts build with,
// and anonymous PL/SQL blocks.
#include "pgstatement.h"
#include "pgtranslator_p.h"

#include <QHash>
#include <algorithm>

namespace pgtranslator {

QString applyEdits(QString s, QList<Edit> edits)
{
    std::sort(edits.begin(), edits.end(),
              [](const Edit &a, const Edit &b) { return a.start > b.start; });
    for (const Edit &e : edits)
        s.replace(e.start, e.length, e.text);
    return s;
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

} // namespace pgtranslator

using namespace pgtranslator;

namespace {

// EXECUTE IMMEDIATE: PL/pgSQL's EXECUTE. A statement given as a literal is translated like any
// other, so that the block runs what the statement would run on its own; one given by an
// expression is known only when it runs and goes as it is. Returns whether a translated
// statement is DDL.
bool executeImmediate(const Stmt &s, const PgTranslationContext &ctx, QList<Edit> &edits)
{
    bool ddl = false;
    for (int k = 0; k + 1 < s.size(); ++k) {
        if (!s.word(k, "EXECUTE") || !s.word(k + 1, "IMMEDIATE"))
            continue;
        const int from = s.sig[k].start;
        const QString literal = s.tok(k + 2);
        if (s.sig.value(k + 2).kind != SqlToken::String || !literal.startsWith(u'\'') ||
            !(s.op(k + 3, ";") || k + 3 == s.size())) {
            edits.append(
                {from, s.sig[k + 1].start + s.sig[k + 1].length - from, QStringLiteral("EXECUTE")});
            continue;
        }
        const QString statement =
            literal.mid(1, literal.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        QStringList runs;
        for (const PgTranslated &t : translateOracleStatement(statement, ctx)) {
            runs << QStringLiteral("EXECUTE ") + pgQuoteLiteral(t.sql);
            ddl = ddl || t.ddl || pgStatementKind(t.sql) == PgStatementKind::Ddl;
        }
        const int end = s.sig[k + 2].start + s.sig[k + 2].length;
        edits.append({from, end - from, runs.join(QStringLiteral(";\n"))});
        k += 2;
    }
    return ddl;
}

// Anonymous blocks: Oracle calls a procedure as a statement; PL/pgSQL needs PERFORM for a
// function whose result is dropped (orafce's DBMS_OUTPUT and the layer's DBMS_UTILITY are
// functions). A block whose EXECUTE IMMEDIATE runs DDL runs as DDL itself: on its own, after the
// work before it is committed, and as one transaction, so that its statements succeed or fail
// together (dropping an index and making it again elsewhere, say).

std::optional<QList<PgTranslated>> block(const Stmt &s, const PgTranslationContext &ctx)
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
    const bool ddl = executeImmediate(s, ctx, edits);
    const int start = s.sig[0].start;
    QString body = applyEdits(s.text, edits).mid(start);
    return QList<PgTranslated>{{QStringLiteral("DO ") + dollarQuote(body), ddl}};
}

} // namespace

QList<PgTranslated> translateOracleStatement(const QString &sql, const PgTranslationContext &ctx)
{
    const Stmt raw(sql);
    if (raw.size() == 0)
        return {{sql, false}};
    const QString w0 = raw.up(0), w1 = raw.up(1), w2 = raw.up(2);

    // Statements that may carry a password are read from the text as written: the generic
    // rewrites below would change a quoted password's case.
    auto has = [&](const char *w) { return raw.findWord(0, raw.size(), w) >= 0; };
    if (w0 == QLatin1String("CREATE") && w1 == QLatin1String("USER") &&
        (has("IDENTIFIED") || has("TABLESPACE") || has("QUOTA") || has("PROFILE")))
        return createUser(raw, ctx);
    if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("USER") &&
        (has("IDENTIFIED") || has("ACCOUNT") || has("QUOTA") || has("TABLESPACE")))
        return alterUser(raw, ctx);
    if ((w0 == QLatin1String("CREATE") || w0 == QLatin1String("ALTER")) &&
        w1 == QLatin1String("ROLE") && has("IDENTIFIED"))
        return roleIdentified(raw, ctx);
    if ((w0 == QLatin1String("CREATE") || w0 == QLatin1String("ALTER")) &&
        (w1 == QLatin1String("USER") || w1 == QLatin1String("ROLE") ||
         w1 == QLatin1String("GROUP")))
        return pgRoleStatement(raw, ctx);
    if (w0 == QLatin1String("GRANT") && has("IDENTIFIED"))
        return grantIdentified(raw, ctx);
    refuseStrayPassword(raw);

    const QString text = rewriteGeneric(sql);
    const Stmt s(text, true);
    std::optional<QList<PgTranslated>> t;
    if (w0 == QLatin1String("DECLARE") ||
        (w0 == QLatin1String("BEGIN") && !w1.isEmpty() && w1 != QLatin1String("TRANSACTION") &&
         w1 != QLatin1String("WORK") && w1 != QLatin1String("ISOLATION") &&
         w1 != QLatin1String("READ") && w1 != QLatin1String("NOT") &&
         w1 != QLatin1String("DEFERRABLE")))
        t = block(s, ctx);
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
             s.findWord(2, s.size(), "ON") < 0)
        t = dropTrigger(s);
    else if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("TABLE"))
        t = alterTable(s);
    else if (w0 == QLatin1String("COMMENT") && w1 == QLatin1String("ON") && s.word(2, "TABLE"))
        t = commentOnTable(s);
    else if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("TRIGGER") && s.isName(2))
        t = alterTrigger(s);
    else if (w0 == QLatin1String("ALTER") && w1 == QLatin1String("SYSTEM") &&
               (s.word(2, "KILL") || s.word(2, "DISCONNECT")) && s.word(3, "SESSION") &&
               stringContent(s, 4))
        t = killSession(s);
    else if (w0 == QLatin1String("ALTER"))
        t = compile(s);
    else if (w0 == QLatin1String("ANALYZE") && w1 == QLatin1String("TABLE"))
        t = analyzeTable(s);
    else if (w0 == QLatin1String("EXPLAIN") && w1 == QLatin1String("PLAN"))
        // From the statement as written: the statement explained is translated on its own.
        t = explainPlan(raw, ctx);
    else if (w0 == QLatin1String("GRANT") || w0 == QLatin1String("REVOKE"))
        t = grantRevoke(s);
    else if (w0 == QLatin1String("AUDIT") || w0 == QLatin1String("NOAUDIT"))
        t = audit(s);
    else if (w0 == QLatin1String("SELECT") && s.findWord(0, s.size(), "CONNECT") >= 0)
        t = connectBy(s);
    else if (w0 == QLatin1String("SELECT"))
        t = dictionaryLookup(s);
    if (t)
        return *t;
    return {{text, false}};
}
