#pragma once

// What the translator's tests without a server share: a logged-on user's context, and a table of
// cases, each Oracle text with the exact PostgreSQL statements it becomes ("[ddl] " marks one
// that runs as DDL).
#include "eoracleerror.h"
#include "pgtranslator.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

inline PgTranslationContext context()
{
    PgTranslationContext ctx;
    ctx.pgUser = QStringLiteral("scott");
    // Stands for the server's SCRAM verifier; it must never carry the password itself.
    ctx.encryptPassword = [](const QString &password) {
        return QStringLiteral("SCRAM-SHA-256$4096:salt$len%1").arg(password.size());
    };
    return ctx;
}

inline QStringList translated(const QString &sql)
{
    QStringList out;
    for (const PgTranslated &t : translateOracleStatement(sql, context()))
        out << (t.ddl ? QStringLiteral("[ddl] ") : QString()) + t.sql;
    return out;
}

struct Case
{
    const char *oracle;
    QStringList pg;
};

inline void check(const std::initializer_list<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(translated(QString::fromUtf8(c.oracle)), c.pg) << c.oracle;
}
