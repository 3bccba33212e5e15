// Names and values without a server: pseudo-columns, quoted names, '' as a value, DECODE, and
// the quoting of literals and names.
#include "translatorcases.h"

TEST(PgTranslator, PseudoColumnsAndNames)
{
    check({
        {"SELECT A.*, A.ROWID FROM SCOTT.EMP A", {"SELECT A.*, A.ctid::text AS rowid FROM SCOTT.EMP A"}},
        {"select rowid r, ename from emp", {"select ctid::text r, ename from emp"}},
        {"update emp set sal = 1 where ROWID = :R", {"update emp set sal = 1 where ctid = :R"}},
        {"delete from emp e where e.rowid = :x", {"delete from emp e where e.ctid = :x"}},
        {"select user from dual", {"select sys.oracle_user() AS \"user\" from dual"}},
        {"select * from all_tab_comments where owner = USER and x = 'USER'",
         {"select * from all_tab_comments where owner = sys.oracle_user() and x = 'USER'"}},
        {"select u.user_id from all_users u", {"select u.user_id from all_users u"}},
        {"select \"EMP\".\"ENAME\", \"Mixed\", \"a\"\"B\" from \"SCOTT\".\"EMP\"",
         {"select emp.ename, \"Mixed\", \"a\"\"B\" from scott.emp"}},
        {"select 1 \"BLOCK STATUS\" from dual", {"select 1 \"block status\" from dual"}},
        // Oracle's dictionary columns that are PostgreSQL's reserved words stay quoted.
        {"select c.\"DEFERRABLE\", \"INITIALLY\", \"DESC\" from all_constraints c",
         {"select c.\"deferrable\", \"initially\", \"desc\" from all_constraints c"}},
        // One name each: a quoted name without upper-case letters is PostgreSQL's upper-case one.
        {"select \"loud\", \"LOUD\", \"my col\" from \"Mixed\".\"loud\"",
         {"select \"LOUD\", loud, \"MY COL\" from \"Mixed\".\"LOUD\""}},
        {"select SYSDATE, sysdate() from dual", {"select localtimestamp(0), sysdate() from dual"}},
        {"select empno from emp MINUS select empno from bonus", {"select empno from emp EXCEPT select empno from bonus"}},
        {"select t.minus, \"MINUS\" from t", {"select t.minus, minus from t"}},
        {"select SID, SERIAL#, \"USER#\" from v$session", {"select SID, \"serial#\", \"user#\" from v$session"}},
        {"select emp_seq.NEXTVAL, Emp_Seq.currval from dual",
         {"select nextval('emp_seq'), currval('Emp_Seq') from dual"}},
        {"insert into t values (SCOTT.\"EMP_SEQ\".nextval, \"Odd Seq\".NextVal, x.nextval_at)",
         {"insert into t values (nextval('SCOTT.emp_seq'), nextval('\"Odd Seq\"'), x.nextval_at)"}},
        {"select nextval('s'), t.nextval() from t", {"select nextval('s'), t.nextval() from t"}},
        {"select decode(\"S\".nextval, 10, 'a') from dual", {"select decode(nextval('s'), '10', 'a') from dual"}},
        // PostgreSQL's own SQL is left alone.
        {"select x::text, $$ user rowid $$ from t -- user", {"select x::text, $$ user rowid $$ from t -- user"}},
        {"begin", {"begin"}},
        {"begin transaction isolation level serializable", {"begin transaction isolation level serializable"}},
    });
}

// Oracle's '' is NULL where it is a value, compared or selected; where PostgreSQL would see the
// same result either way (an operand of ||, an argument) or where PostgreSQL's own text types
// it, it stays as written.
TEST(PgTranslator, EmptyTextIsNullWhereOracleReadsItSo)
{
    check({
        {"INSERT INTO EMP(EMPNO,ENAME,COMM) VALUES ('7369','','')",
         {"INSERT INTO EMP(EMPNO,ENAME,COMM) VALUES ('7369',NULL,NULL)"}},
        {"insert into t values ('', 'a'), ('b', '')", {"insert into t values (NULL, 'a'), ('b', NULL)"}},
        {"insert into t select '' from dual", {"insert into t select NULL from dual"}},
        {"update t set a = '', b = 'x' || '' where c = ''",
         {"update t set a = NULL, b = 'x' || '' where c = NULL"}},
        {"select '' a, '' as b, nvl(x, ''), replace(y, 'z', '') from t where '' is null or x <> '' "
         "and y in ('', 'q') and z like '' and x > ''",
         {"select NULL a, NULL as b, nvl(x, ''), replace(y, 'z', '') from t where NULL is null or "
          "x <> NULL and y in (NULL, 'q') and z like NULL and x > NULL"}},
        {"select case x when '' then 'e' when 'a' then '' else '' end from t",
         {"select case x when NULL then 'e' when 'a' then NULL else NULL end from t"}},
        // PostgreSQL's own texts of checks and views type their empty texts.
        {"select * from v where name <> ''::text and x = 1", {"select * from v where name <> ''::text and x = 1"}},
        {"select DECODE(DATA_SCALE,'','',','||DATA_SCALE), decode(a, 1, '', '', 2, '') from t",
         {"select DECODE(DATA_SCALE,NULL,'',','||DATA_SCALE), decode(a, '1', '', NULL, 2, '') from t"}},
        {"select decode(decode(a, '', 1), '', 'n') from t",
         {"select decode(decode(a, NULL, 1), NULL, 'n') from t"}},
    });
}

// DECODE as Oracle has it: numbers as searches of a NUMBER of any scale, more pairs than
// orafce's three (then a CASE, where two NULLs still match and the first result's type wins),
// and the usual rewrites inside.
TEST(PgTranslator, DecodeSearchesAndLongDecodes)
{
    check({
        {"select decode(deptno, 10, 'A', - 1, 'B', x, 'C') from emp",
         {"select decode(deptno, '10', 'A', '-1', 'B', x, 'C') from emp"}},
        {"update t set c = decode(a.rowid, :r, user, \"X\") where b = decode(x, 1.5, 2)",
         {"update t set c = decode(a.ctid, :r, sys.oracle_user(), x) where b = decode(x, '1.5', "
          "2)"}},
        {"select ename, decode(deptno, 10, 'A', 20, 'B', 30, 'C', '', 'D', 'E') d from emp",
         {"select ename, CASE WHEN (deptno) IS NOT DISTINCT FROM (10) THEN 'A' WHEN (deptno) IS "
          "NOT "
          "DISTINCT FROM (20) THEN 'B' WHEN (deptno) IS NOT DISTINCT FROM (30) THEN 'C' WHEN "
          "(deptno) "
          "IS NULL THEN 'D' ELSE 'E' END d from emp"}},
        // Searches that are all literals and none NULL: a simple CASE, the expression once.
        {"select decode(s, 0, 'FREE', 1, decode(l, 0, 'A', 'B'), 2, user, 3, 'X', s) from x$bh",
         {"select CASE (s) WHEN 0 THEN 'FREE' WHEN 1 THEN (decode(l, '0', 'A', 'B'))::text WHEN 2 "
          "THEN (sys.oracle_user())::text WHEN 3 THEN 'X' ELSE (s)::text END AS decode from x$bh"}},
        // Too few arguments, or PostgreSQL's own decode(text, text): left to the server.
        {"select decode(a, 1) from t", {"select decode(a, 1) from t"}},
        {"select decode('aGk=', 'base64')", {"select decode('aGk=', 'base64')"}},
    });
}

TEST(PgTranslator, NestedLongDecodesStayAsLongAsTheyAreWritten)
{
    // Each level used to repeat the one inside it for every search.
    const auto nested = [](const char *searches) {
        QString d = QStringLiteral("x");
        for (int level = 0; level < 8; ++level)
            d = QStringLiteral("decode(%1, %2, 'e')").arg(d, QLatin1String(searches));
        return QStringLiteral("select ") + d + QStringLiteral(" from t");
    };
    const QString literal = nested("1, 'a', 2, 'b', 3, 'c', 4, 'd'");
    const QStringList out = translated(literal);
    ASSERT_EQ(out.size(), 1);
    EXPECT_LT(out[0].size(), 4 * literal.size()) << out[0].toStdString();
    EXPECT_EQ(out[0].count(QStringLiteral("CASE")), 8);
    // With a NULL search the expression is compared once per search; such DECODEs nested in
    // one another are refused before they grow without bound.
    EXPECT_THROW(translated(nested("1, 'a', '', 'b', 3, 'c', 4, 'd'")), EOracleError);
    EXPECT_EQ(translated(QStringLiteral("select decode(decode(x, 1, 'a', '', 'b', 3, 'c', 4, 'd', "
                                        "'e'), y, 1, '', 2, 3, 4, 5, 6, 7) from t"))
                  .size(),
              1);
}

TEST(PgTranslator, QuotesLiteralsAndNamesSafely)
{
    EXPECT_EQ(pgQuoteLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    EXPECT_EQ(pgQuoteLiteral(QStringLiteral("a\\'; x")), QStringLiteral("E'a\\\\''; x'"));
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("emp")), QStringLiteral("emp"));
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("user")), QStringLiteral("\"user\""));
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("Emp")), QStringLiteral("\"Emp\""));
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("emp\n")), QStringLiteral("\"emp\n\""));
}
