#pragma once

#include <QString>
#include <QStringList>

// The statements of the users and roles window and the scripts it copies, apart from the
// window. Names go in as Oracle writes them (quoted only where they must be); a password goes in
// only when IDENTIFIED BY carries it whole.
namespace UserStatements {

// Why the password cannot follow IDENTIFIED BY as it is typed, for the user to read; empty when
// it can. Unquoted, a password ends at a blank, a quote or a comment start, and the rest would
// be cut off without a word: "AB--CD" would set AB.
QString passwordProblem(const QString &password);

struct NewUser
{
    QString name;
    QString password;
    QString confirmation;
    QString defaultTablespace;
    QString temporaryTablespace;
    QStringList roles; // in list order
};

// What keeps the user from being created, for the user to read; empty when nothing does.
QString newUserProblem(const NewUser &user);
// CREATE USER, IDENTIFIED BY, DEFAULT TABLESPACE, TEMPORARY TABLESPACE: four lines.
QStringList createUserLines(const NewUser &user);
// GRANT r1, r2 TO grantee, however many roles (roles or system privileges by name).
QString grantStatement(const QStringList &names, const QString &grantee, bool roles = true);
QString revokeStatement(const QStringList &names, const QString &grantee, bool roles = true);

// The script of statements as the clipboard gets it: each statement's lines, "/", an empty line;
// every line ended by CR LF.
QString script(const QList<QStringList> &statements);

// The lists of the privileges tab for a grantee: what it has, and what it has not (of the roles
// there are, or of the system privileges anybody has).
QString grantedSql(bool roles, const QString &grantee);
QString availableSql(bool roles, const QString &grantee);

struct NewRole
{
    QString name;
    bool identifiedExternally = false;
    bool passwordProtected = false;
    QString password;
    QString confirmation;
};

QString newRoleProblem(const NewRole &role);
QStringList createRoleLines(const NewRole &role);

} // namespace UserStatements
