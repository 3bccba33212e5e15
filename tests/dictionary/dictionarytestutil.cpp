/*
 * Keeps one session per user name in a static map for the whole program, and logs it on again when
 * it has dropped. runQuery runs the lines through that session and copies the column names and
 * every row into a QueryResult as text. An EOracleError becomes the result's error text instead of
 * propagating. ensureBrokenProcedure creates its procedure at most once per program.
 */
#include "dictionarytestutil.h"

#include "eoracleerror.h"
#include "testdb.h"
#include "toraclequery.h"

#include <map>

TOracleSession &dictSession(const QString &user)
{
    static std::map<QString, std::unique_ptr<TOracleSession>> sessions;
    // operator[] inserts an empty pointer for a user not seen yet, so the check below handles both
    // the first use and a lost connection.
    auto &s = sessions[user];
    if (!s || !s->connected())
        s = logOnTestSession(user);
    return *s;
}

QueryResult runQuery(const QString &user, const QStringList &sql,
                     const QList<QPair<QString, QString>> &binds)
{
    QueryResult r;
    TOracleSession &s = dictSession(user);
    try {
        TOracleQuery q(&s);
        q.setReadBuffer(25);
        q.sql() = sql;
        for (const auto &b : binds)
            q.setVariable(b.first, b.second);
        q.execute();
        for (int i = 0; i < q.fieldCount(); ++i)
            r.columns << q.fieldName(i);
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.field(i);
            r.rows << row;
        }
    } catch (const EOracleError &e) {
        r.error = e.message();
    }
    // The rollback has a try of its own, so a failing rollback cannot replace the query's rows or
    // error in the result.
    try {
        s.rollback();
    } catch (const EOracleError &) {
    }
    return r;
}

void ensureBrokenProcedure()
{
    static bool made = false;
    if (made)
        return;
    psqlAdmin(QStringLiteral("set role hr; create or replace procedure hr.broken_proc() "
                             "language plpgsql as $$\nbegin\n  insert into torvane_missing_table "
                             "values (1);\nend $$"));
    // made is set only after psqlAdmin returns, so later calls in the same program skip the server
    // entirely.
    made = true;
}
