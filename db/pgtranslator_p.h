#pragma once

// What the statement translator's parts share: the statement's significant tokens, the edits
// spliced into its text, the readers of names and literals, and each part's entry points. Only
// the translator's own files (pgtranslator*.cpp) include it.

#include "pgtranslator.h"
#include "sqltext.h"
#include "sqltokenizer.h"

#include <QList>
#include <QString>
#include <optional>

namespace pgtranslator {

// The statement's tokens with blanks and comments set aside: the translator's parts walk the
// significant tokens and splice replacements into the original text, so that what they do not
// touch keeps its spacing, comments and line breaks.
struct Stmt
{
    QString text;
    QList<SqlToken> sig;
    // The quoted names are PostgreSQL's already (the text went through rewriteGeneric), not
    // Oracle's as the user wrote them.
    bool pgNames = false;

    explicit Stmt(const QString &sql, bool pgNamesAlready = false)
        : text(sql), pgNames(pgNamesAlready)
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

QString applyEdits(QString s, QList<Edit> edits);
QString dollarQuote(const QString &body);
QString doBlock(const QStringList &statements);

// Names and values (pgtranslatornames.cpp).
QString unquoteIdent(const QString &quoted);
QString pgNameOf(const Stmt &s, int i);
QString dictNameOf(const Stmt &s, int i);
int readName(const Stmt &s, int i, QList<int> *parts);
std::optional<QString> stringContent(const Stmt &s, int i);
bool isStringToken(const Stmt &s, int i, const char *content);
// A dotted name as a text literal of PostgreSQL names ('scott.emp'), for the layer's procedures.
QString nameLiteral(const Stmt &s, const QList<int> &parts);
// The rewrites any statement gets before the statement-specific ones.
QString rewriteGeneric(const QString &sql);

// Column types and DDL clauses (pgtranslatorddl.cpp).
struct MappedType
{
    QString pg;
    QString declared; // the Oracle type to record, when PostgreSQL stores it as another type
    int end = 0;      // index after the type
};

std::optional<MappedType> mapType(const Stmt &s, int i);
std::optional<QList<PgTranslated>> createTable(const Stmt &s, int tableWord,
                                               const PgTranslationContext &ctx);
std::optional<QList<PgTranslated>> createIndex(const Stmt &s, int indexWord);
std::optional<QList<PgTranslated>> alterTable(const Stmt &s);
std::optional<QList<PgTranslated>> commentOnTable(const Stmt &s);
std::optional<QList<PgTranslated>> qualifyCreate(const Stmt &s, const PgTranslationContext &ctx);

// Administration statements (pgtranslatoradmin.cpp).
QList<PgTranslated> createUser(const Stmt &s, const PgTranslationContext &ctx);
QList<PgTranslated> alterUser(const Stmt &s, const PgTranslationContext &ctx);
QList<PgTranslated> roleIdentified(const Stmt &s, const PgTranslationContext &ctx);
QList<PgTranslated> grantIdentified(const Stmt &s, const PgTranslationContext &ctx);
QList<PgTranslated> pgRoleStatement(const Stmt &s, const PgTranslationContext &ctx);
// Raises for the statements that would reach the server only to fail there, with a password in
// their text, and so in the server's log (IDENTIFIED BY where no statement takes it, SQL*Plus's
// CONNECT user/password).
void refuseStrayPassword(const Stmt &s);
std::optional<QList<PgTranslated>> grantRevoke(const Stmt &s);
std::optional<QList<PgTranslated>> compile(const Stmt &s);
std::optional<QList<PgTranslated>> alterTrigger(const Stmt &s);
std::optional<QList<PgTranslated>> dropTrigger(const Stmt &s);
QList<PgTranslated> killSession(const Stmt &s);
std::optional<QList<PgTranslated>> analyzeTable(const Stmt &s);
std::optional<QList<PgTranslated>> synonym(const Stmt &s, const PgTranslationContext &ctx);
std::optional<QList<PgTranslated>> audit(const Stmt &s);

// EXPLAIN PLAN, hierarchical queries and look-ups in the dictionary (pgtranslatorqueries.cpp).
std::optional<QList<PgTranslated>> explainPlan(const Stmt &s, const PgTranslationContext &ctx);
std::optional<QList<PgTranslated>> connectBy(const Stmt &s);
std::optional<QList<PgTranslated>> dictionaryLookup(const Stmt &s);

} // namespace pgtranslator
