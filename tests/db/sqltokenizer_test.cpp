/*
 * Checks tokenizeSql and preparePgStatement. tokenizeSql splits SQL text into tokens with a kind,
 * start and length. preparePgStatement turns a statement with named :binds into PostgreSQL text
 * with numbered parameters, classifies it by its leading word, and throws EOracleError for unbound
 * names and NUL characters. bindsOf cuts the text of each Bind token out of the statement, so the
 * cases can list binds as they are written.
 */
#include "eoracleerror.h"
#include "qtprinters.h"
#include "pgstatement.h"
#include "sqltokenizer.h"

#include <gtest/gtest.h>

namespace {
// Returns each bind with its colon, in order of appearance.
QStringList bindsOf(const QString &sql)
{
    QStringList out;
    for (const SqlToken &t : tokenizeSql(sql))
        if (t.kind == SqlToken::Bind)
            out << sql.mid(t.start, t.length);
    return out;
}
} // namespace

// ":" starts a bind only outside quotes and comments, and not in "::" casts or ":=" assignments.
// Oracle q'[...]' quotes, $$ and $tag$ dollar quotes, and E'' texts all hide what they enclose. In
// E'\' :x' the backslash keeps the literal open past its second quote. Numbered and quoted names
// such as :1 and :"Mixed" count as binds.
TEST(SqlTokenizer, FindsBindsOnlyOutsideQuotesAndComments)
{
    struct Case
    {
        const char *sql;
        QStringList binds;
    } cases[] = {
        {"select * from emp where empno = :id and ename = :NAME", {":id", ":NAME"}},
        {"select ':x' from dual", {}},
        {"select 'it''s :x' from dual where a = :y", {":y"}},
        {"select \"a:b\" from t", {}},
        {"select 1 -- :x\nfrom dual", {}},
        {"/* :x */ select :y from dual", {":y"}},
        {"select a::text from t", {}},
        {"begin x := 1; end;", {}},
        {"select q'[it's :x]' from dual", {}},
        {"select $$ :x $$, $tag$ :y $tag$ from t where z = :z", {":z"}},
        {"select E'\\' :x' from dual", {}},
        {"insert into t values (:1, :\"Mixed\")", {":1", ":\"Mixed\""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bindsOf(QString::fromUtf8(c.sql)), c.binds) << c.sql;
}

// A literal missing its closing quote runs to the end of the text as one String token, so the ":x"
// inside it is no bind.
TEST(SqlTokenizer, UnterminatedLiteralRunsToTheEnd)
{
    const QString sql = QStringLiteral("select 'abc :x");
    auto t = tokenizeSql(sql);
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t.last().kind, SqlToken::String);
    EXPECT_EQ(t.last().start + t.last().length, sql.size());
}

// Leading comments, blanks and an opening parenthesis are skipped before the word is read. A WITH
// whose CTE deletes counts as Dml. "rollback to savepoint" and "savepoint" are Unwrapped, kept
// apart from a plain rollback.
TEST(PgStatement, ClassifiesByLeadingWord)
{
    struct Case
    {
        const char *sql;
        PgStatementKind kind;
    } cases[] = {
        {"select 1", PgStatementKind::Query},
        {"  -- note\n (SELECT 1)", PgStatementKind::Query},
        {"with a as (select 1) select * from a", PgStatementKind::Query},
        {"with a as (delete from t returning *) select * from a", PgStatementKind::Dml},
        {"insert into t select * from s", PgStatementKind::Dml},
        {"update t set a = 1", PgStatementKind::Dml},
        {"create table t (a int)", PgStatementKind::Ddl},
        {"DROP VIEW v", PgStatementKind::Ddl},
        {"comment on table t is 'x'", PgStatementKind::Ddl},
        {"commit", PgStatementKind::Commit},
        {"rollback", PgStatementKind::Rollback},
        {"rollback to savepoint a", PgStatementKind::Unwrapped},
        {"savepoint a", PgStatementKind::Unwrapped},
    };
    for (const Case &c : cases)
        EXPECT_EQ(int(preparePgStatement(QString::fromUtf8(c.sql), {}).kind), int(c.kind)) << c.sql;
}

// Names match without regard to case and are numbered by first appearance, so :X and :x both
// become $1 and :y becomes $2. Values go out as text: 1 becomes "1". A null QVariant stays a null
// parameter.
TEST(PgStatement, NumbersBindsByNameAndKeepsRepeats)
{
    PgStatement st = preparePgStatement(
        QStringLiteral("select * from t where a = :X and b = :y and c = :x"),
        {{QStringLiteral("x"), 1}, {QStringLiteral("Y"), QVariant()}});
    EXPECT_EQ(st.sql, QStringLiteral("select * from t where a = $1 and b = $2 and c = $1"));
    ASSERT_EQ(st.params.size(), 2);
    EXPECT_EQ(st.params[0], QStringLiteral("1"));
    EXPECT_TRUE(st.params[1].isNull());
}

// An empty QString is sent as an empty value, not turned into SQL NULL.
TEST(PgStatement, EmptyTextBindsAnEmptyValueNotNull)
{
    PgStatement st = preparePgStatement(QStringLiteral("select :a"), {{QStringLiteral("A"), QString()}});
    ASSERT_EQ(st.params.size(), 1);
    EXPECT_FALSE(st.params[0].isNull());
}

// A variable with no value fails, and the message names it in upper case. A NUL character fails
// whether it is in the statement or in a bound value.
TEST(PgStatement, RefusesUnboundVariablesAndNulCharacters)
{
    try {
        preparePgStatement(QStringLiteral("select :missing from dual"), {});
        FAIL() << "no error";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("MISSING"))) << e.what();
    }
    EXPECT_THROW(preparePgStatement(QStringLiteral("select 1") + QChar(0) + QStringLiteral("2"), {}),
                 EOracleError);
    EXPECT_THROW(preparePgStatement(QStringLiteral("select :a"),
                                    {{QStringLiteral("a"), QString(QChar(0))}}),
                 EOracleError);
}

// This DDL comes back with its text unchanged and with no parameters, though ":new.a" appears in
// it after "--".
TEST(PgStatement, DdlKeepsTriggerReferencesAsTheyAre)
{
    const QString sql = QStringLiteral("create trigger t before insert on x for each row "
                                       "execute function f() -- :new.a");
    PgStatement st = preparePgStatement(sql, {});
    EXPECT_EQ(st.sql, sql);
    EXPECT_TRUE(st.params.isEmpty());
}
