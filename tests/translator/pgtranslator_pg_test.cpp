// The Oracle statement forms the driver translates, each run against the real test server with
// the dictionary layer installed, and checked by what PostgreSQL then holds: anonymous blocks, and
// PostgreSQL's own SQL passing through. The other parts' server tests are beside this file.
#include "translatedtest.h"

TEST_F(Translated, BlocksCallProcedures)
{
    s->dbmsOutputEnable(100000);
    value(QStringLiteral("begin\ndbms_output.put_line('it''s ' || user);\ndbms_output.new_line;\nend;"));
    QString line;
    ASSERT_EQ(s->dbmsOutputGetLine(line), 0);
    EXPECT_EQ(line, QStringLiteral("it's SCOTT"));
    value(QStringLiteral("declare\n  n number(3) := 2;\n  d date := sysdate;\nbegin\n"
                         "  dbms_output.put_line('n=' || n * 21);\nend;"));
    ASSERT_EQ(s->dbmsOutputGetLine(line), 0);
    EXPECT_EQ(line, QStringLiteral("n=42"));

    asScott(QStringLiteral("drop table if exists scott.tr_an; create table scott.tr_an (a int); "
                             "insert into scott.tr_an select generate_series(1, 500)"));
    value(QStringLiteral("begin\ndbms_utility.analyze_schema('SCOTT', 'COMPUTE');\nend;"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select reltuples from pg_class where oid = 'scott.tr_an'::regclass")),
              QStringLiteral("500"));
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("begin") << QStringLiteral("dbms_utility.compile_schema('SCOTT');")
            << QStringLiteral("end;");
    q.execute();
    EXPECT_EQ(q.warningFlags(), 0);
}

TEST_F(Translated, PostgresqlsOwnSqlPassesThrough)
{
    EXPECT_EQ(value(QStringLiteral("select string_agg(x::text, ',') from generate_series(1, 3) x")),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(value(QStringLiteral("select 'a' || 'b' as \"Mixed\", current_user")), QStringLiteral("ab"));
    // What the translator cannot read goes as it is, and the server says what is wrong.
    EXPECT_TRUE(errorOf(s.get(), QStringLiteral("EXPLAIN PLAN FOR")).contains(QStringLiteral("syntax")));
}
