/*
 * Sorts a statement into a kind by its leading words and rewrites its named binds as numbered
 * parameters with their values as text. preparePgStatement tokenizes once, classifies, and returns
 * DDL untouched; for any other kind it replaces each bind token and gathers the values in the
 * order the names first appear, using bindText. pgStatementKind gives the classification alone.
 */
#include "pgstatement.h"

#include "eoracleerror.h"
#include "sqltokenizer.h"

#include <QDateTime>

namespace {

// The checks run in order and anything unmatched is Dml. For example "SET search_path" is Session,
// "SET TRANSACTION" is Unwrapped, and "SET CONSTRAINTS" matches no check, so it falls through to
// Dml.
PgStatementKind classify(const QString &sql, const QList<SqlToken> &tokens)
{
    const QStringList w = leadingWords(sql, tokens, 2);
    const QString first = w.value(0), second = w.value(1);
    static const QStringList ddl = {
        "CREATE", "ALTER", "DROP", "TRUNCATE", "GRANT", "REVOKE", "COMMENT", "RENAME",
        "ANALYZE", "AUDIT", "NOAUDIT", "VACUUM", "CLUSTER", "REINDEX", "PURGE"};
    if (first == QLatin1String("SELECT") || first == QLatin1String("VALUES") ||
        first == QLatin1String("TABLE") || first == QLatin1String("WITH")) {
        // A WITH that changes data cannot be a cursor; a query that locks its rows (FOR UPDATE,
        // FOR SHARE ...) takes its locks in a transaction, as Oracle's does.
        QString previous;
        for (const SqlToken &t : tokens) {
            if (t.kind != SqlToken::Word)
                continue;
            const QString u = sql.mid(t.start, t.length).toUpper();
            if (first == QLatin1String("WITH") &&
                (u == QLatin1String("INSERT") || u == QLatin1String("UPDATE") ||
                 u == QLatin1String("DELETE") || u == QLatin1String("MERGE")))
                return PgStatementKind::Dml;
            // The word after FOR decides, so "FOR NO KEY UPDATE" is caught at NO. The scan covers
            // every word in the text, so a FOR UPDATE inside a subquery counts too.
            if (previous == QLatin1String("FOR") &&
                (u == QLatin1String("UPDATE") || u == QLatin1String("SHARE") ||
                 u == QLatin1String("NO") || u == QLatin1String("KEY")))
                return PgStatementKind::LockingQuery;
            previous = u;
        }
        return PgStatementKind::Query;
    }
    // An EXPLAIN with ANALYZE anywhere in its text is not Session; it falls through to Dml.
    if (first == QLatin1String("SHOW") || first == QLatin1String("RESET") ||
        (first == QLatin1String("SET") && second != QLatin1String("TRANSACTION") &&
         second != QLatin1String("CONSTRAINTS")) ||
        (first == QLatin1String("EXPLAIN") && second != QLatin1String("ANALYZE") &&
         !sql.contains(QLatin1String("ANALYZE"), Qt::CaseInsensitive)))
        return PgStatementKind::Session;
    if (ddl.contains(first))
        return PgStatementKind::Ddl;
    if (first == QLatin1String("COMMIT") || first == QLatin1String("END"))
        return PgStatementKind::Commit;
    // "ROLLBACK TO" undoes to a savepoint and is sent as written, while a plain ROLLBACK ends the
    // transaction.
    if (first == QLatin1String("ROLLBACK") || first == QLatin1String("ABORT"))
        return second == QLatin1String("TO") ? PgStatementKind::Unwrapped
                                             : PgStatementKind::Rollback;
    if (first == QLatin1String("SAVEPOINT") || first == QLatin1String("RELEASE") ||
        (first == QLatin1String("SET") && second == QLatin1String("TRANSACTION")))
        return PgStatementKind::Unwrapped;
    return PgStatementKind::Dml;
}

// A null variant gives a null QString, which stays apart from the empty text the default branch
// returns. Doubles use 17 significant digits, enough for the text to read back as the same double.
QString bindText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default: {
        QString s = v.toString();
        if (s.isNull())
            s = QLatin1String(""); // an empty text is a value, not NULL
        return s;
    }
    }
}

} // namespace

PgStatement preparePgStatement(const QString &sql, const QList<DbBind> &binds)
{
    if (sql.contains(QChar(0)))
        throw EOracleError(QStringLiteral("The statement contains a NUL character"));
    const QList<SqlToken> tokens = tokenizeSql(sql);
    PgStatement st;
    st.kind = classify(sql, tokens);
    // DDL has no binds: a trigger body's :NEW and :OLD are not variables.
    if (st.kind == PgStatementKind::Ddl) {
        st.sql = sql;
        return st;
    }
    QStringList names;
    QString out;
    out.reserve(sql.size());
    int pos = 0;
    for (const SqlToken &t : tokens) {
        if (t.kind != SqlToken::Bind)
            continue;
        // The token includes its leading colon. A quoted name keeps its case and loses its quotes,
        // and a plain one is upper-cased. The lookup in binds ignores case either way.
        QString name = sql.mid(t.start + 1, t.length - 1);
        if (name.startsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        else
            name = name.toUpper();
        // A repeated name reuses its number: ":a + :b + :a" becomes "$1 + $2 + $1" with params [a,
        // b].
        qsizetype index = names.indexOf(name);
        if (index < 0) {
            auto it = std::find_if(binds.begin(), binds.end(), [&](const DbBind &b) {
                return b.name.compare(name, Qt::CaseInsensitive) == 0;
            });
            if (it == binds.end())
                throw EOracleError(QStringLiteral("Not all variables bound: :%1").arg(name));
            QString value = bindText(it->value);
            if (value.contains(QChar(0)))
                throw EOracleError(
                    QStringLiteral("The value of :%1 contains a NUL character, which the "
                                   "database cannot store")
                        .arg(name));
            names.append(name);
            st.params.append(value);
            index = names.size() - 1;
        }
        out += QStringView(sql).mid(pos, t.start - pos);
        out += u'$' + QString::number(index + 1);
        pos = t.start + t.length;
    }
    // The text after the last bind, or the whole statement when it has none.
    out += QStringView(sql).mid(pos);
    st.sql = out;
    return st;
}

PgStatementKind pgStatementKind(const QString &sql)
{
    return classify(sql, tokenizeSql(sql));
}
