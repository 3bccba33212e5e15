/*
 * Builds the SQL text of the users and roles window and checks its input before any statement is
 * built. The problem functions return an empty string when the input is acceptable and otherwise
 * the message to show, the first failing check winning. Role and user names go through
 * oracleIdentifier, while privilege names must be plain upper-case words and otherwise throw
 * std::runtime_error. The list queries put the grantee, passed through sqlText, inside quotes.
 * script turns groups of lines into a clipboard script.
 */
#include "userstatements.h"

#include "sqltext.h"

#include <QRegularExpression>
#include <stdexcept>

namespace UserStatements {

namespace {

// Each name is passed through oracleIdentifier, keeping the order of the list.
QStringList identifiers(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << oracleIdentifier(n);
    return out;
}

// A system privilege is named by its words, never quoted: CREATE SESSION.
QStringList privileges(const QStringList &names)
{
    // "CREATE SESSION" matches; "create session" or two blanks between words does not, and the
    // whole build stops with the thrown error.
    static const QRegularExpression words(QStringLiteral("^[A-Z]+( [A-Z]+)*$"));
    for (const QString &n : names)
        if (!words.match(n).hasMatch())
            throw std::runtime_error(QStringLiteral("\"%1\" is not the name of a system privilege")
                                         .arg(n)
                                         .toStdString());
    return names;
}

// Example: roles {CONNECT, RESOURCE} give the two identifiers joined by ", ".
QString namesOf(const QStringList &names, bool roles)
{
    return (roles ? identifiers(names) : privileges(names)).join(QStringLiteral(", "));
}

} // namespace

QString passwordProblem(const QString &password)
{
    // An empty password is reported before its form is checked.
    if (password.isEmpty())
        return QStringLiteral("The password is empty.");
    // createUserLines and createRoleLines put the password after IDENTIFIED BY without quotes, so
    // only a password that needs no quotes is accepted.
    if (oracleNameNeedsQuotes(password))
        return QStringLiteral(
            "The password cannot be set as it is typed: a password must begin with a letter and "
            "hold only letters A to Z, digits, \"_\", \"$\" and \"#\" (no blank, quote or \"--\"), "
            "and must not be a reserved word of SQL. Nothing was sent.");
    return QString();
}

QString newUserProblem(const NewUser &u)
{
    if (u.name.isEmpty())
        return QStringLiteral("Enter the name of the new user.");
    // The confirmation is compared before the password's form, so a mismatch is reported first.
    if (u.password != u.confirmation)
        return QStringLiteral("The password and its confirmation differ.");
    if (const QString p = passwordProblem(u.password); !p.isEmpty())
        return p;
    if (u.defaultTablespace.isEmpty() || u.temporaryTablespace.isEmpty())
        return QStringLiteral("Choose the default and the temporary tablespace.");
    if (u.roles.isEmpty())
        return QStringLiteral("Select at least one role for the new user.");
    return QString();
}

QStringList createUserLines(const NewUser &u)
{
    // The password is appended exactly as typed, which newUserProblem checks beforehand.
    return {QStringLiteral("CREATE USER ") + oracleIdentifier(u.name),
            QStringLiteral("IDENTIFIED BY ") + u.password,
            QStringLiteral("DEFAULT TABLESPACE ") + oracleIdentifier(u.defaultTablespace),
            QStringLiteral("TEMPORARY TABLESPACE ") + oracleIdentifier(u.temporaryTablespace)};
}

QString grantStatement(const QStringList &names, const QString &grantee, bool roles)
{
    return QStringLiteral("GRANT ") + namesOf(names, roles) + QStringLiteral(" TO ") +
           oracleIdentifier(grantee);
}

QString revokeStatement(const QStringList &names, const QString &grantee, bool roles)
{
    return QStringLiteral("REVOKE ") + namesOf(names, roles) + QStringLiteral(" FROM ") +
           oracleIdentifier(grantee);
}

// Example: {{A, B}, {C}} gives "A", "B", "/", "", "C", "/", "" as lines, each ended by CR LF.
QString script(const QList<QStringList> &statements)
{
    QString text;
    for (const QStringList &lines : statements)
        for (const QString &line : lines + QStringList{QStringLiteral("/"), QString()})
            text += line + QStringLiteral("\r\n");
    return text;
}

QString grantedSql(bool roles, const QString &grantee)
{
    const QString w = sqlText(grantee);
    // The grantee is passed through sqlText and placed inside quotes. DISTINCT keeps a name that
    // appears in more than one row from being listed twice.
    return roles ? QStringLiteral("SELECT DISTINCT GRANTED_ROLE FROM DBA_ROLE_PRIVS WHERE GRANTEE "
                                  "= '%1'")
                       .arg(w)
                 : QStringLiteral("SELECT DISTINCT PRIVILEGE FROM DBA_SYS_PRIVS WHERE GRANTEE = "
                                  "'%1'")
                       .arg(w);
}

QString availableSql(bool roles, const QString &grantee)
{
    const QString w = sqlText(grantee);
    // The available names are those not held by the grantee. For privileges they are drawn from
    // DBA_SYS_PRIVS, so the list holds only privileges already granted to someone.
    return roles ? QStringLiteral("SELECT DISTINCT D.ROLE FROM DBA_ROLES D WHERE NOT EXISTS "
                                  "(SELECT * FROM DBA_ROLE_PRIVS P WHERE GRANTEE = '%1' AND "
                                  "D.ROLE = P.GRANTED_ROLE)")
                       .arg(w)
                 : QStringLiteral("SELECT DISTINCT D.PRIVILEGE FROM DBA_SYS_PRIVS D WHERE NOT "
                                  "EXISTS (SELECT * FROM DBA_SYS_PRIVS P WHERE GRANTEE = '%1' AND "
                                  "D.PRIVILEGE = P.PRIVILEGE)")
                       .arg(w);
}

QString newRoleProblem(const NewRole &r)
{
    if (r.name.isEmpty())
        return QStringLiteral("Enter the name of the new role.");
    // A role without a password needs only a name.
    if (!r.passwordProtected)
        return QString();
    if (r.password != r.confirmation)
        return QStringLiteral("The password and its confirmation differ.");
    return passwordProblem(r.password);
}

QStringList createRoleLines(const NewRole &r)
{
    // IDENTIFIED EXTERNALLY comes before IDENTIFIED BY when both options are set.
    QStringList lines{QStringLiteral("CREATE ROLE ") + oracleIdentifier(r.name)};
    if (r.identifiedExternally)
        lines << QStringLiteral("IDENTIFIED EXTERNALLY");
    if (r.passwordProtected)
        lines << QStringLiteral("IDENTIFIED BY ") + r.password;
    return lines;
}

} // namespace UserStatements
