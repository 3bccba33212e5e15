#pragma once

// The fixture of the translator's tests against the real test server: SCOTT's session, a DBA's
// on demand, and the clean-up that leaves the sample schemas as they were.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

class Translated : public ::testing::Test
{
protected:
    std::unique_ptr<TOracleSession> s = logOnTestSession();

    std::unique_ptr<TOracleSession> dbaSession()
    {
        // A DBA user creates users and grants roles; on PostgreSQL that takes CREATEROLE, which
        // is a role attribute and does not come with the dba role.
        if (psqlAdmin(
                QStringLiteral("select rolcreaterole from pg_roles where rolname = 'system'")) ==
            QLatin1String("f")) {
            psqlAdmin(QStringLiteral("alter role system createrole"));
            m_gaveCreateRole = true;
        }
        return logOnTestSession(QStringLiteral("SYSTEM"));
    }
    // Runs a statement; returns the first column of its first row, or "<no row>".
    static QString value(TOracleSession *session, const QString &sql,
                         const QList<std::pair<QString, QVariant>> &vars = {})
    {
        TOracleQuery q(session);
        q.sql() << sql;
        for (const auto &[n, v] : vars)
            q.setVariable(n, v);
        q.execute();
        return q.eof() ? QStringLiteral("<no row>") : q.field(0);
    }
    QString value(const QString &sql, const QList<std::pair<QString, QVariant>> &vars = {})
    {
        return value(s.get(), sql, vars);
    }
    static QStringList column(TOracleSession *session, const QString &sql)
    {
        TOracleQuery q(session);
        q.sql() << sql;
        q.execute();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0);
        return out;
    }
    // The message of the error a statement raises; empty when it succeeds.
    static QString errorOf(TOracleSession *session, const QString &sql)
    {
        try {
            value(session, sql);
        } catch (const EOracleError &e) {
            return e.message();
        }
        return QString();
    }
    static QString uniquePassword()
    {
        return QStringLiteral("Pw%1x").arg(QRandomGenerator::global()->generate64(), 0, 36);
    }
    // Every test leaves the sample schemas as it found them: other tests count their objects.
    void TearDown() override
    {
        if (s->connected())
            s->rollback();
        s.reset();
        psqlAdmin(QStringLiteral(
            "drop table if exists scott.tr_rows, scott.tr_empty, scott.tr_emp, scott.tr_ix, "
            "scott.plan_table, scott.tr_e, scott.tr_d, scott.tr_tree, scott.tr_an, scott.tr_trg, "
            "scott.tr_obj, scott.tr_aud cascade; "
            "drop view if exists scott.tr_v, scott.tr_tree_v; "
            "drop function if exists scott.tr_good(), scott.tr_broken(), scott.tr_missing(), "
            "scott.tr_fn(); "
            "drop schema if exists tr_fred cascade; "
            "drop role if exists tr_fred, tr_r1, tr_r2, tr_ext, tr_u, tr_g1, tr_g2; "
            "delete from sys.torvane_synonyms where synonym_name like 'TR\\_%'; "
            "delete from sys.torvane_audit_trail where obj_name like 'TR\\_%'"));
        if (m_gaveCreateRole)
            psqlAdmin(QStringLiteral("alter role system nocreaterole"));
    }

private:
    bool m_gaveCreateRole = false;
};

// Whether a text reached the server's log or the statement statistics.
inline bool serverSaw(const QString &text)
{
    QFile log(testDbDir() + QStringLiteral("/server.log"));
    if (log.open(QIODevice::ReadOnly) && log.readAll().contains(text.toUtf8()))
        return true;
    return psqlAdmin(QStringLiteral("select count(*) from pg_stat_statements where query like '%") +
                     text + QStringLiteral("%'")) != QLatin1String("0");
}

// Runs SQL as SCOTT through psql, so that what it creates is SCOTT's.
inline QString asScott(const QString &sql)
{
    return psqlAdmin(QStringLiteral("set role scott; ") + sql);
}
