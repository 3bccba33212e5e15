// The administration statements: users, roles and privileges (no password ever reaches the
// server in clear), and what the dictionary layer carries out for Oracle's ALTER ... COMPILE,
// trigger switches, KILL SESSION, ANALYZE, synonyms and auditing.
#include "pgtranslator_p.h"

#include "eoracleerror.h"

#include <algorithm>

namespace pgtranslator {
namespace {

// The error names neither the word nor its place: the word may be the password, and a place is
// shown with its line.
[[noreturn]] void refusePassword()
{
    throw EOracleError(QStringLiteral("The statement holds a password in a form that cannot be "
                                      "translated; it was not sent, so that the password does not "
                                      "reach the server's logs"));
}

// A password as Oracle writes it (a name, a quoted name) or PostgreSQL does (a plain text
// literal). Any other token (an E'' or dollar-quoted text, a number, an operator) is refused
// rather than guessed at: a verifier of the wrong text would lock the user out.
QString passwordOf(const Stmt &s, int i)
{
    if (s.sig[i].kind == SqlToken::QuotedIdentifier)
        return unquoteIdent(s.tok(i));
    if (s.sig[i].kind == SqlToken::Word)
        return s.tok(i);
    if (auto text = stringContent(s, i))
        return *text;
    refusePassword();
}

QString verifier(const PgTranslationContext &ctx, const QString &password)
{
    if (!ctx.encryptPassword)
        throw EOracleError(QStringLiteral("The password cannot be encrypted on this connection; "
                                          "the statement was not sent"));
    return ctx.encryptPassword(password);
}

bool isVerifier(const QString &literal)
{
    return literal.startsWith(QLatin1String("SCRAM-SHA-256$")) ||
           (literal.startsWith(QLatin1String("md5")) && literal.size() == 35);
}

std::optional<QString> tablespaceValue(const Stmt &s, int i)
{
    if (!s.isName(i))
        return std::nullopt;
    return pgQuoteLiteral(pgNameOf(s, i));
}

struct SysPrivilege
{
    const char *oracle;
    const char *grant; // %1: the grantee as a name, %2 as a text
    const char *revoke;
};

// Oracle's system privileges in PostgreSQL's terms: role attributes, predefined roles, and the
// CREATE right on the grantee's own schema, which only that schema's owner may give, so the
// layer gives it.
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
    {"CREATE TABLE", "CALL sys.torvane_schema_privilege(%2, true)",
     "CALL sys.torvane_schema_privilege(%2, false)"},
    {"CREATE VIEW", "CALL sys.torvane_schema_privilege(%2, true)",
     "CALL sys.torvane_schema_privilege(%2, false)"},
    {"CREATE SEQUENCE", "CALL sys.torvane_schema_privilege(%2, true)",
     "CALL sys.torvane_schema_privilege(%2, false)"},
    {"CREATE PROCEDURE", "CALL sys.torvane_schema_privilege(%2, true)",
     "CALL sys.torvane_schema_privilege(%2, false)"},
    {"CREATE TRIGGER", "CALL sys.torvane_schema_privilege(%2, true)",
     "CALL sys.torvane_schema_privilege(%2, false)"},
    {"CREATE TYPE", "CALL sys.torvane_schema_privilege(%2, true)",
     "CALL sys.torvane_schema_privilege(%2, false)"},
    {"CREATE SYNONYM", "CALL sys.torvane_schema_privilege(%2, true)",
     "CALL sys.torvane_schema_privilege(%2, false)"},
};

} // namespace

// PostgreSQL's own CREATE | ALTER ROLE | USER | GROUP. A PASSWORD 'text' becomes its verifier.
// A word that is none of the statement's options would have the server reject it and write it,
// password and all, to its log (a misspelt PASSWORD, a password without its quotes, Oracle's
// clauses that PostgreSQL lacks): such a statement is refused before it is sent. Whatever
// follows SET, RESET or RENAME holds no password and is left to the server.
QList<PgTranslated> pgRoleStatement(const Stmt &s, const PgTranslationContext &ctx)
{
    static const QStringList options = {
        "SUPERUSER", "NOSUPERUSER", "CREATEDB",   "NOCREATEDB", "CREATEROLE",  "NOCREATEROLE",
        "INHERIT",   "NOINHERIT",   "LOGIN",      "NOLOGIN",    "REPLICATION", "NOREPLICATION",
        "BYPASSRLS", "NOBYPASSRLS", "CONNECTION", "LIMIT",      "ENCRYPTED",   "PASSWORD",
        "NULL",      "VALID",       "UNTIL",      "SYSID",      "WITH",        "IN",
        "ADD",       "DROP"};
    // Each is followed by a list of role names.
    static const QStringList nameLists = {"ROLE", "GROUP", "USER", "ADMIN"};
    const int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    if (!s.isName(2))
        refusePassword();
    QList<Edit> edits;
    for (int i = 3; i < n; ++i) {
        const QString w = s.up(i);
        if (w == QLatin1String("SET") || w == QLatin1String("RESET") ||
            w == QLatin1String("RENAME") || (w == QLatin1String("IN") && s.word(i + 1, "DATABASE")))
            break;
        if (nameLists.contains(w)) {
            while (s.isName(i + 1) && s.op(i + 2, ","))
                i += 2;
            if (!s.isName(i + 1))
                refusePassword();
            ++i;
        } else if (w == QLatin1String("PASSWORD") && i + 1 < n) {
            if (s.word(i + 1, "NULL"))
                continue;
            if (s.sig[i + 1].kind != SqlToken::String)
                refusePassword();
            const QString pw = passwordOf(s, i + 1);
            if (!isVerifier(pw))
                edits.append({s.sig[i + 1].start, s.sig[i + 1].length,
                              pgQuoteLiteral(verifier(ctx, pw))});
            ++i;
        } else {
            const bool value =
                (s.sig[i].kind == SqlToken::String && s.word(i - 1, "UNTIL")) ||
                (s.sig[i].kind == SqlToken::Number &&
                 (s.word(i - 1, "LIMIT") || s.word(i - 1, "SYSID") || s.op(i - 1, "-"))) ||
                (s.op(i, "-") && s.word(i - 1, "LIMIT"));
            if (!value && !(s.sig[i].kind == SqlToken::Word && options.contains(w)))
                throw EOracleError(QStringLiteral(
                    "The statement holds a word that is none of the options of a role; it was "
                    "not sent, so that a password in it does not reach the server's logs"));
        }
    }
    return {{applyEdits(s.text, edits), true}};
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

// CREATE | ALTER ROLE r [NOT IDENTIFIED | IDENTIFIED BY p | IDENTIFIED EXTERNALLY | GLOBALLY].
// PostgreSQL roles have no password of their own to enable them; the one given is stored as the
// role's login password (a role without LOGIN cannot use it), and EXTERNALLY or NOT IDENTIFIED
// leave a role without one.
QList<PgTranslated> roleIdentified(const Stmt &s, const PgTranslationContext &ctx)
{
    if (!s.isName(2))
        refusePassword();
    const bool create = s.word(0, "CREATE");
    QString out = (create ? QStringLiteral("CREATE ROLE ") : QStringLiteral("ALTER ROLE ")) +
                  pgQuoteIdent(pgNameOf(s, 2));
    QString password;
    int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    for (int i = 3; i < n;) {
        if (s.word(i, "IDENTIFIED") && s.word(i + 1, "BY") && i + 2 < n) {
            password = pgQuoteLiteral(verifier(ctx, passwordOf(s, i + 2)));
            i += 3;
        } else if (s.word(i, "IDENTIFIED") && (s.word(i + 1, "EXTERNALLY") || s.word(i + 1, "GLOBALLY"))) {
            password = QStringLiteral("NULL");
            i += 2;
        } else if (s.word(i, "NOT") && s.word(i + 1, "IDENTIFIED")) {
            password = QStringLiteral("NULL");
            i += 2;
        } else {
            refusePassword();
        }
    }
    if (!password.isEmpty() && !(create && password == QLatin1String("NULL")))
        out += QStringLiteral(" PASSWORD ") + password;
    return {{out, true}};
}

// GRANT privileges TO u1, u2 IDENTIFIED BY p1, p2 [WITH ADMIN OPTION]: each grantee's password
// is set (to its verifier), then the privileges granted, in one step. PostgreSQL's GRANT has no
// such clause, and an existing grantee is required: the statement creates no user.
QList<PgTranslated> grantIdentified(const Stmt &s, const PgTranslationContext &ctx)
{
    const int n = s.op(s.size() - 1, ";") ? s.size() - 1 : s.size();
    const int id = s.findWord(1, n, "IDENTIFIED");
    const int to = s.findWord(1, n, "TO");
    if (to < 0 || id < to || !s.word(id + 1, "BY") || s.findWord(1, to, "ON") >= 0)
        refusePassword();
    int passwordsEnd = s.findWord(id + 2, n, "WITH");
    if (passwordsEnd < 0)
        passwordsEnd = n;
    const auto grantees = s.splitCommas(to + 1, id);
    const auto passwords = s.splitCommas(id + 2, passwordsEnd);
    if (grantees.size() != passwords.size())
        refusePassword();
    QStringList statements;
    for (qsizetype k = 0; k < grantees.size(); ++k) {
        const auto [ga, gb] = grantees[k];
        const auto [pa, pb] = passwords[k];
        if (gb - ga != 1 || !s.isName(ga) || s.word(ga, "PUBLIC"))
            refusePassword();
        if (pb - pa != 1)
            refusePassword();
        statements << QStringLiteral("ALTER ROLE ") + pgQuoteIdent(pgNameOf(s, ga)) +
                          QStringLiteral(" PASSWORD ") +
                          pgQuoteLiteral(verifier(ctx, passwordOf(s, pa)));
    }
    // The GRANT without its passwords goes the way of any other.
    QString grant = s.text.left(s.sig[id].start);
    if (passwordsEnd < n)
        grant += s.span(passwordsEnd, n);
    const Stmt g(rewriteGeneric(grant), true);
    const auto translated = grantRevoke(g);
    statements << (translated ? translated->last().sql : g.text);
    return {{doBlock(statements), true}};
}

void refuseStrayPassword(const Stmt &s)
{
    if (s.word(0, "CONNECT") || s.word(0, "CONN"))
        throw EOracleError(QStringLiteral("CONNECT is a command of SQL*Plus, not a statement: log "
                                          "on from the logon window or the command line. It was "
                                          "not sent, so that a password in it does not reach the "
                                          "server's logs"));
    for (int i = 0; i + 1 < s.size(); ++i)
        if (s.word(i, "IDENTIFIED") && s.word(i + 1, "BY"))
            refusePassword();
}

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
    QStringList grantees, granteeTexts, roles, statements;
    for (const auto &[a, b] : s.splitCommas(to + 1, granteesEnd)) {
        if (b - a != 1 || !s.isName(a))
            return std::nullopt;
        const bool isPublic = s.word(a, "PUBLIC");
        grantees << (isPublic ? QStringLiteral("PUBLIC") : pgQuoteIdent(pgNameOf(s, a)));
        granteeTexts << pgQuoteLiteral(isPublic ? QStringLiteral("public") : pgNameOf(s, a));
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
        for (qsizetype g = 0; g < grantees.size(); ++g) {
            const QString st = QString::fromLatin1(grant ? p->grant : p->revoke)
                                   .replace(QLatin1String("%2"), granteeTexts[g])
                                   .replace(QLatin1String("%1"), grantees[g]);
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


// ALTER TRIGGER t ENABLE | DISABLE switches it; any other ALTER TRIGGER is a compile.
std::optional<QList<PgTranslated>> alterTrigger(const Stmt &s)
{
    QList<int> parts;
    const int after = readName(s, 2, &parts);
    if (s.word(after, "ENABLE") || s.word(after, "DISABLE"))
        return QList<PgTranslated>{{QStringLiteral("CALL sys.torvane_alter_trigger(") +
                                        nameLiteral(s, parts) +
                                        (s.word(after, "ENABLE") ? QStringLiteral(", 'ENABLE')")
                                                                 : QStringLiteral(", 'DISABLE')")),
                                    true}};
    return compile(s);
}

// DROP TRIGGER t: Oracle names a trigger alone; PostgreSQL with its table.
std::optional<QList<PgTranslated>> dropTrigger(const Stmt &s)
{
    QList<int> parts;
    const int after = readName(s, 2, &parts);
    if (parts.isEmpty() || (after != s.size() && !s.op(after, ";")))
        return std::nullopt;
    return QList<PgTranslated>{{QStringLiteral("CALL sys.torvane_alter_trigger(") +
                                    nameLiteral(s, parts) + QStringLiteral(", 'DROP')"),
                                true}};
}

// ALTER SYSTEM KILL | DISCONNECT SESSION 'sid, serial#': the layer checks the text.
QList<PgTranslated> killSession(const Stmt &s)
{
    return {{QStringLiteral("CALL sys.torvane_kill_session(") +
                 pgQuoteLiteral(*stringContent(s, 4)) + u')',
             false}};
}

// ANALYZE TABLE t COMPUTE | ESTIMATE STATISTICS: PostgreSQL's ANALYZE.
std::optional<QList<PgTranslated>> analyzeTable(const Stmt &s)
{
    QList<int> parts;
    const int after = readName(s, 2, &parts);
    if (parts.isEmpty() || (!s.word(after, "COMPUTE") && !s.word(after, "ESTIMATE")))
        return std::nullopt;
    return QList<PgTranslated>{
        {QStringLiteral("ANALYZE ") + s.span(parts.first(), parts.last() + 1), true}};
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
    const QString user = oracleNameForPg(ctx.pgUser);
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

} // namespace pgtranslator
