// The statement translation without a server: Oracle text in, the exact PostgreSQL text out.
#include "eoracleerror.h"
#include "pgtranslator.h"
#include "qtprinters.h"

#include <gtest/gtest.h>

namespace {

// Each call builds a new context, so every translation in these tests sees the same user "scott"
// and the same password encoder.
PgTranslationContext context()
{
    PgTranslationContext ctx;
    // The expected outputs show this user at work: an unqualified permanent table, view or
    // sequence comes out under scott (CREATE TABLE T becomes scott.T). A private synonym gets the
    // owner 'SCOTT'.
    ctx.pgUser = QStringLiteral("scott");
    // Stands for the server's SCRAM verifier; it must never carry the password itself.
    ctx.encryptPassword = [](const QString &password) {
        // The result depends only on the password's length, so expected texts are predictable.
        // "SECRET" gives len6, "n3w'pw" also gives len6, "PW" gives len2 and "plain" gives len5.
        // The password itself never appears in any output.
        return QStringLiteral("SCRAM-SHA-256$4096:salt$len%1").arg(password.size());
    };
    return ctx;
}

// Flattens the translator's list of PgTranslated into strings and prefixes "[ddl] " where the flag
// is set. One QStringList comparison then checks both the text and the flag of every statement, in
// order. For example, "ANALYZE TABLE EMP COMPUTE STATISTICS" yields ["[ddl] ANALYZE EMP"], while
// "alter table t drop column a" stays unflagged.
QStringList translated(const QString &sql)
{
    QStringList out;
    // The whole returned list is kept, so a case that splits into extra statements or drops one
    // fails the comparison. Each case below expects exactly one entry.
    for (const PgTranslated &t : translateOracleStatement(sql, context()))
        out << (t.ddl ? QStringLiteral("[ddl] ") : QString()) + t.sql;
    return out;
}

// One Oracle input paired with the complete expected output list. The input is a UTF-8 C string,
// converted in check, so the tables read as plain literals.
struct Case
{
    const char *oracle;
    QStringList pg;
};

// Each case is checked with EXPECT_EQ, so one wrong translation does not stop the rest. The Oracle
// text is streamed into the failure message because many cases share similar expected shapes.
void check(const std::initializer_list<Case> &cases)
{
    for (const Case &c : cases)
        EXPECT_EQ(translated(QString::fromUtf8(c.oracle)), c.pg) << c.oracle;
}

} // namespace

// ROWID becomes ctid, cast to text only where it is a result column and left raw where it is
// compared with a bind. USER becomes sys.oracle_user(), except inside a string or as part of
// user_id. MINUS becomes EXCEPT only as a set operator.
TEST(PgTranslator, PseudoColumnsAndNames)
{
    // A bare ROWID in a select list gains AS rowid so the column keeps its Oracle name, while an
    // explicit alias such as r wins. All-uppercase quoted names fold to lowercase and lose their
    // quotes. Names that need quotes, such as "Mixed" or "serial#", stay quoted.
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

// '' turns into NULL only as a whole VALUES item, a SET value or a DECODE search. It stays '' in a
// select list, in 'x' || '', in the WHERE comparison c = '' and as a DECODE result.
TEST(PgTranslator, EmptyTextBecomesNullOnlyAsAValueOrADecodeSearch)
{
    // In decode(a, 1, '', '', 2, '') only the fourth argument is a search holding '', so only it
    // becomes NULL. The numeric search 1 is quoted as '1'.
    check({
        {"INSERT INTO EMP(EMPNO,ENAME,COMM) VALUES ('7369','','')",
         {"INSERT INTO EMP(EMPNO,ENAME,COMM) VALUES ('7369',NULL,NULL)"}},
        {"insert into t values ('', 'a'), ('b', '')", {"insert into t values (NULL, 'a'), ('b', NULL)"}},
        {"insert into t select '' from dual", {"insert into t select '' from dual"}},
        {"update t set a = '', b = 'x' || '' where c = ''",
         {"update t set a = NULL, b = 'x' || '' where c = ''"}},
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
    // Three pairs, as in (deptno, 10, 'A', - 1, 'B', x, 'C'), keep decode with numeric searches
    // quoted, and "- 1" closes up to '-1'. Four or more pairs become a CASE, where a '' search
    // turns into IS NULL and numbers stay unquoted. When the first result is a string literal,
    // non-literal results such as a nested decode, user or the default s get ::text. An unaliased
    // long DECODE gets AS decode.
    check({
        {"select decode(deptno, 10, 'A', - 1, 'B', x, 'C') from emp",
         {"select decode(deptno, '10', 'A', '-1', 'B', x, 'C') from emp"}},
        {"update t set c = decode(a.rowid, :r, user, \"X\") where b = decode(x, 1.5, 2)",
         {"update t set c = decode(a.ctid, :r, sys.oracle_user(), x) where b = decode(x, '1.5', 2)"}},
        {"select ename, decode(deptno, 10, 'A', 20, 'B', 30, 'C', '', 'D', 'E') d from emp",
         {"select ename, CASE WHEN (deptno) IS NOT DISTINCT FROM (10) THEN 'A' WHEN (deptno) IS NOT "
          "DISTINCT FROM (20) THEN 'B' WHEN (deptno) IS NOT DISTINCT FROM (30) THEN 'C' WHEN (deptno) "
          "IS NULL THEN 'D' ELSE 'E' END d from emp"}},
        {"select decode(s, 0, 'FREE', 1, decode(l, 0, 'A', 'B'), 2, user, 3, 'X', s) from x$bh",
         {"select CASE WHEN (s) IS NOT DISTINCT FROM (0) THEN 'FREE' WHEN (s) IS NOT DISTINCT FROM (1) "
          "THEN (decode(l, '0', 'A', 'B'))::text WHEN (s) IS NOT DISTINCT FROM (2) THEN "
          "(sys.oracle_user())::text WHEN (s) IS NOT DISTINCT FROM (3) THEN 'X' ELSE (s)::text END "
          "AS decode from x$bh"}},
        // Too few arguments, or PostgreSQL's own decode(text, text): left to the server.
        {"select decode(a, 1) from t", {"select decode(a, 1) from t"}},
        {"select decode('aGk=', 'base64')", {"select decode('aGk=', 'base64')"}},
    });
}

// PostgreSQL's fillfactor is 100 minus PCTFREE: 10 gives 90. 95 would give 5, below PostgreSQL's
// minimum of 10, so it comes out as 10. STORAGE, INITRANS, CACHE and the other physical clauses
// are dropped.
TEST(PgTranslator, TablesAndIndexesTakeOracleTypesAndPhysicalClauses)
{
    // NUMBER(*, 2) becomes numeric(38,2), VARCHAR2(10 CHAR) becomes varchar(10) and FLOAT becomes
    // double precision. Temporary tables get no schema, and index names lose theirs (SCOTT.I
    // becomes I) along with BITMAP. The DATE case is wrapped in a DO block that records the
    // declared type only if the recording function exists, so it also runs without the dictionary
    // layer.
    check({
        {"CREATE TABLE T\n(\nA NUMBER(4, 0) NOT NULL,\nB VARCHAR2(10 CHAR),\nC NUMBER,\n"
         "D NUMBER(*, 2) DEFAULT 0,\nE CHAR,\nF FLOAT,\nCONSTRAINT T_PK PRIMARY KEY (A)\n)\n"
         "PCTFREE 10 PCTUSED  INITRANS 1 MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT  MINEXTENTS 1 "
         "MAXEXTENTS 505 PCTINCREASE 50 FREELISTS 1 FREELIST GROUPS 1) CACHE\nTABLESPACE USERS",
         {"[ddl] CREATE TABLE scott.T (A numeric(4,0) NOT NULL,\nB varchar(10),\nC numeric,\n"
          "D numeric(38,2) DEFAULT 0,\nE char,\nF double precision,\nCONSTRAINT T_PK PRIMARY KEY (A))\n"
          "WITH (fillfactor = 90)\nTABLESPACE USERS"}},
        // An empty tablespace (the dictionary had none) and a PCTFREE past PostgreSQL's range.
        {"create table s.t (a varchar2(5)) pctfree 95 tablespace ",
         {"[ddl] create table s.t (a varchar(5))\nWITH (fillfactor = 10)"}},
        {"create table t tablespace users as select * from s",
         {"[ddl] create table scott.t\nTABLESPACE users\nas select * from s"}},
        {"create global temporary table t (a number) on commit preserve rows",
         {"[ddl] create temporary table t (a numeric)\non commit preserve rows"}},
        {"create temp table t (a varchar2(3))", {"[ddl] create temp table t (a varchar(3))"}},
        {"create unlogged table t (a int)", {"[ddl] create unlogged table scott.t (a int)"}},
        {"CREATE UNIQUE INDEX PK_EMP\n ON EMP (EMPNO)\nPCTFREE 10 INITRANS 2 MAXTRANS 255 STORAGE "
         "( INITIAL 65536 NEXT 65536 MINEXTENTS 1 MAXEXTENTS 505 PCTINCREASE 50 FREELISTS 1 "
         "FREELIST GROUPS 1)\nTABLESPACE USERS",
         {"[ddl] CREATE UNIQUE INDEX PK_EMP ON EMP (EMPNO)\nWITH (fillfactor = 90)\nTABLESPACE USERS"}},
        {"CREATE BITMAP INDEX SCOTT.I ON SCOTT.T (A, B DESC) COMPUTE STATISTICS NOLOGGING",
         {"[ddl] CREATE INDEX I ON SCOTT.T (A, B DESC)"}},
        {"create index i on t using gin (a)", {"create index i on t using gin (a)"}},
        {"ALTER TABLE T MOVE TABLESPACE USERS", {"[ddl] ALTER TABLE T SET TABLESPACE USERS"}},
        {"alter table t drop column a", {"alter table t drop column a"}},
        {"CREATE OR REPLACE VIEW V AS SELECT 1 A FROM DUAL",
         {"CREATE OR REPLACE VIEW scott.V AS SELECT 1 A FROM DUAL"}},
        {"create sequence hr.s", {"create sequence hr.s"}},
        {"CREATE OR REPLACE FORCE VIEW V AS SELECT 1 A FROM DUAL",
         {"CREATE OR REPLACE VIEW scott.V AS SELECT 1 A FROM DUAL"}},
        {"create table if not exists t (a date)",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'create table if not exists scott.t (a timestamp(0))';\n"
          "IF to_regprocedure('sys.torvane_record_declared_types(regclass,text[],text[])') IS NOT NULL THEN\n"
          "PERFORM sys.torvane_record_declared_types('scott.t'::regclass, ARRAY['a']::text[], ARRAY['DATE']::text[]);\n"
          "END IF;\nEND$torvane$"}},
    });
}

// The browser writes a sequence with Oracle's options and bounds; PostgreSQL's bigint sequence
// takes them as its own.
TEST(PgTranslator, SequencesTakeOraclesOptionsAndBounds)
{
    // MAXVALUE 9.22337203685478E18, Oracle's float rendering, becomes bigint's maximum
    // 9223372036854775807. -1E27, below bigint's range, becomes its minimum. NOCYCLE becomes NO
    // CYCLE and NOCACHE becomes CACHE 1. ORDER and NOORDER are dropped, leaving their trailing
    // separator behind.
    check({
        {"CREATE SEQUENCE EMP_SEQ\nINCREMENT BY 1\nSTART WITH 8000\nMAXVALUE 9.22337203685478E18\n"
         "MINVALUE 1\nNOCYCLE\nCACHE 20\nNOORDER",
         {"CREATE SEQUENCE scott.EMP_SEQ\nINCREMENT BY 1\nSTART WITH 8000\n"
          "MAXVALUE 9223372036854775807\nMINVALUE 1\nNO CYCLE\nCACHE 20\n"}},
        {"create sequence s increment by -1 maxvalue -1 minvalue -1E27 nocache order",
         {"create sequence scott.s increment by -1 maxvalue -1 minvalue -9223372036854775808 "
          "CACHE 1 "}},
        {"create sequence hr.s nomaxvalue nominvalue cycle maxvalue 100",
         {"create sequence hr.s NO MAXVALUE NO MINVALUE cycle maxvalue 100"}},
    });
}

// PostgreSQL stores DATE as timestamp(0), LONG and CLOB as text, and RAW, LONG RAW and BLOB as
// bytea. The declared Oracle type is recorded per lowercased column name so it can be reported
// back. NUMBER maps to numeric without loss, so its entry is NULL.
TEST(PgTranslator, TypesPostgresqlStoresAlikeAreRecordedWithTheDdl)
{
    // The statement runs through EXECUTE inside the DO body, so its quotes double ('x' becomes
    // ''x''). MODIFY splits into separate ALTER COLUMN clauses, and B NULL becomes DROP NOT NULL.
    // When the body already contains $torvane$, the tag is numbered ($torvane1$) so the dollar
    // quote cannot end early.
    check({
        {"CREATE TABLE T (D DATE, L LONG, R RAW(16), LR LONG RAW, C CLOB, B BLOB, N NUMBER)",
         {"[ddl] DO $torvane$BEGIN\n"
          "EXECUTE 'CREATE TABLE scott.T (D timestamp(0),\nL text,\nR bytea,\nLR bytea,\nC text,\nB bytea,\n"
          "N numeric)';\n"
          "IF to_regprocedure('sys.torvane_record_declared_types(regclass,text[],text[])') IS NOT NULL THEN\n"
          "PERFORM sys.torvane_record_declared_types('scott.T'::regclass, "
          "ARRAY['d','l','r','lr','c','b','n']::text[], "
          "ARRAY['DATE','LONG','RAW(16)','LONG RAW','CLOB','BLOB',NULL]::text[]);\n"
          "END IF;\nEND$torvane$"}},
        // MODIFY to an ordinary type forgets the column's record (NULL).
        {"ALTER TABLE T MODIFY (A VARCHAR2(20) DEFAULT 'x' NOT NULL, B NULL)",
         {"[ddl] DO $torvane$BEGIN\n"
          "EXECUTE 'ALTER TABLE T ALTER COLUMN A TYPE varchar(20), ALTER COLUMN A SET DEFAULT ''x'', "
          "ALTER COLUMN A SET NOT NULL, ALTER COLUMN B DROP NOT NULL';\n"
          "IF to_regprocedure('sys.torvane_record_declared_types(regclass,text[],text[])') IS NOT NULL THEN\n"
          "PERFORM sys.torvane_record_declared_types('T'::regclass, ARRAY['a']::text[], ARRAY[NULL]::text[]);\n"
          "END IF;\nEND$torvane$"}},
        // A body that holds the usual tag gets another one.
        {"alter table t add (\"$torvane$\" date)",
         {"[ddl] DO $torvane1$BEGIN\n"
          "EXECUTE 'ALTER TABLE t ADD COLUMN \"$torvane$\" timestamp(0)';\n"
          "IF to_regprocedure('sys.torvane_record_declared_types(regclass,text[],text[])') IS NOT NULL THEN\n"
          "PERFORM sys.torvane_record_declared_types('t'::regclass, ARRAY['$torvane$']::text[], ARRAY['DATE']::text[]);\n"
          "END IF;\nEND$torvane1$"}},
    });
}

// Calls to the dictionary layer's routines, statements PostgreSQL lacks, and statements it already
// reads unchanged. Only the unchanged ones pass through without the ddl flag, such as ALTER
// FUNCTION ... RENAME and drop trigger ... on emp.
TEST(PgTranslator, StatementsTheLayerCarriesOut)
{
    // Blocks become DO bodies. Bare procedure calls gain PERFORM and empty parentheses (new_line
    // becomes new_line()), and dbms_utility calls map to sys routines. COMPILE passes the kind,
    // the lowercased name and whether BODY was given. KILL SESSION keeps the quoted text as one
    // literal with its quotes doubled. EXPLAIN PLAN numbers named binds by first appearance,
    // ignoring case (:id and :ID are both $1), and passes the count, or the highest existing $n
    // (3), skipping '$9' inside a string.
    check({
        {"begin\ndbms_utility.compile_schema('SCOTT');\nend;",
         {"DO $torvane$begin\nPERFORM sys.compile_schema('SCOTT');\nend;$torvane$"}},
        {"begin\ndbms_utility.analyze_schema('SCOTT', 'COMPUTE');\ndbms_output.new_line;\n"
         "x := 1;\nnull;\nend;",
         {"DO $torvane$begin\nPERFORM sys.analyze_schema('SCOTT', 'COMPUTE');\n"
          "PERFORM dbms_output.new_line();\nx := 1;\nnull;\nend;$torvane$"}},
        {"declare\n n number(5) := 0;\n d constant date := sysdate;\n s varchar2(20);\nbegin\n"
         "dbms_output.put_line(n || d || s);\nend;",
         {"DO $torvane$declare\n n numeric(5) := 0;\n d constant timestamp(0) := localtimestamp(0);\n"
          " s varchar(20);\nbegin\nPERFORM dbms_output.put_line(n || d || s);\nend;$torvane$"}},
        {"ALTER PACKAGE PKG COMPILE BODY", {"[ddl] CALL sys.torvane_compile('PACKAGE', 'pkg', true)"}},
        {"ALTER TYPE BODY T COMPILE", {"[ddl] CALL sys.torvane_compile('TYPE BODY', 't', false)"}},
        {"ALTER VIEW \"Mixed\".V COMPILE", {"[ddl] CALL sys.torvane_compile('VIEW', '\"Mixed\".v', false)"}},
        {"ALTER FUNCTION F RENAME TO G", {"ALTER FUNCTION F RENAME TO G"}},
        {"ANALYZE TABLE EMP COMPUTE STATISTICS", {"[ddl] ANALYZE EMP"}},
        {"ALTER TRIGGER SCOTT.EMP_T ENABLE", {"[ddl] CALL sys.torvane_alter_trigger('scott.emp_t', 'ENABLE')"}},
        {"ALTER TRIGGER EMP_T DISABLE", {"[ddl] CALL sys.torvane_alter_trigger('emp_t', 'DISABLE')"}},
        {"DROP TRIGGER SCOTT.\"EMP_T\"", {"[ddl] CALL sys.torvane_alter_trigger('scott.emp_t', 'DROP')"}},
        {"drop trigger t on emp", {"drop trigger t on emp"}},
        {"ALTER SYSTEM KILL SESSION '123, 456'", {"CALL sys.torvane_kill_session('123, 456')"}},
        {"alter system kill session '1, 2''); drop table x; --'",
         {"CALL sys.torvane_kill_session('1, 2''); drop table x; --')"}},
        {"explain plan set statement_id = '13.12.2026 01:02:03' for select * from emp "
         "where a = :id and b = user and c = :x and d = :ID",
         {"CALL sys.explain_plan('13.12.2026 01:02:03', "
          "'select * from emp where a = $1 and b = sys.oracle_user() and c = $2 and d = $1', NULL, 2)"}},
        {"explain plan set statement_id = 'x' for select * from emp where a = $1 and b in ($3, '$9')",
         {"CALL sys.explain_plan('x', 'select * from emp where a = $1 and b in ($3, ''$9'')', NULL, 3)"}},
        {"EXPLAIN PLAN INTO SCOTT.MY_PLANS FOR DELETE FROM T WHERE X = 'it''s :y'",
         {"CALL sys.explain_plan(NULL, 'DELETE FROM T WHERE X = ''it''''s :y''', 'scott.my_plans', 0)"}},
        {"CREATE PUBLIC SYNONYM EMP FOR SCOTT.EMP",
         {"[ddl] CALL sys.torvane_create_synonym('PUBLIC', 'EMP', 'SCOTT', 'EMP', NULL, false)"}},
        {"create or replace synonym \"Mine\" for hr.jobs@remote.db",
         {"[ddl] CALL sys.torvane_create_synonym('SCOTT', 'Mine', 'HR', 'JOBS', 'REMOTE.DB', true)"}},
        {"DROP PUBLIC SYNONYM EMP", {"[ddl] CALL sys.torvane_drop_synonym('PUBLIC', 'EMP')"}},
        {"AUDIT INSERT, UPDATE, DELETE ON SCOTT.EMP BY ACCESS",
         {"[ddl] CALL sys.torvane_audit('scott.emp', ARRAY['INSERT', 'UPDATE', 'DELETE']::text[])"}},
        {"NOAUDIT ALL ON EMP", {"[ddl] CALL sys.torvane_noaudit('emp', ARRAY['ALL']::text[])"}},
    });
}

// Base rows get a row_number used for cycle detection and default sibling order. START WITH
// becomes the anchor's WHERE, or every row is a root. The PRIOR side refers to the parent
// (torvane_p), and further AND terms apply to the child. The outer WHERE filters after the tree is
// built and drops cycle rows.
TEST(PgTranslator, ConnectByBecomesADepthFirstRecursiveQuery)
{
    // || becomes concat, which treats NULL as empty as Oracle does. ORDER SIBLINGS BY name becomes
    // the SEARCH column in place of the row number.
    check({
        {"select lpad(' ',2*Level)||Operation||' '||Options||' '||Object_Name||' '||COST Q_PLAN\n"
         "from PLAN_TABLE WHERE STATEMENT_ID = 'X' CONNECT BY PRIOR ID = PARENT_ID\n"
         "AND STATEMENT_ID = 'X' START WITH ID = 1",
         {"WITH RECURSIVE torvane_base AS (\n"
          "SELECT *, row_number() OVER () AS torvane_rowid FROM PLAN_TABLE\n), torvane_tree AS (\n"
          "SELECT PLAN_TABLE.*, 1 AS level FROM torvane_base PLAN_TABLE WHERE ID = 1\nUNION ALL\n"
          "SELECT torvane_c.*, torvane_p.level + 1 FROM torvane_base torvane_c "
          "JOIN torvane_tree torvane_p ON  torvane_p.ID = torvane_c.PARENT_ID\n"
          "AND torvane_c.STATEMENT_ID = 'X'\n"
          ") SEARCH DEPTH FIRST BY torvane_rowid SET torvane_order CYCLE torvane_rowid SET "
          "torvane_cycle USING torvane_path\n"
          "SELECT concat(lpad(' ',2*Level), Operation, ' ', Options, ' ', Object_Name, ' ', COST) Q_PLAN\n"
          "FROM torvane_tree PLAN_TABLE\nWHERE NOT torvane_cycle AND (STATEMENT_ID = 'X')\n"
          "ORDER BY torvane_order"}},
        {"select e.name from s.emp e connect by e.mgr = prior e.id order siblings by name",
         {"WITH RECURSIVE torvane_base AS (\n"
          "SELECT *, row_number() OVER () AS torvane_rowid FROM s.emp\n), torvane_tree AS (\n"
          "SELECT e.*, 1 AS level FROM torvane_base e\nUNION ALL\n"
          "SELECT torvane_c.*, torvane_p.level + 1 FROM torvane_base torvane_c "
          "JOIN torvane_tree torvane_p ON torvane_c.mgr =  torvane_p.id\n"
          ") SEARCH DEPTH FIRST BY name SET torvane_order CYCLE torvane_rowid SET torvane_cycle "
          "USING torvane_path\nSELECT e.name\nFROM torvane_tree e\nWHERE NOT torvane_cycle\n"
          "ORDER BY torvane_order"}},
        // Joins are beyond the translation: the server reports CONNECT BY as it is.
        {"select 1 from a, b connect by prior a.x = b.y", {"select 1 from a, b connect by prior a.x = b.y"}},
    });
}

// Oracle user and role commands become PostgreSQL roles or layer calls, with names lowercased
// unless quoted. Every password is replaced by the encoder's result before leaving.
TEST(PgTranslator, UsersRolesAndPrivileges)
{
    // IDENTIFIED EXTERNALLY gives a NULL password, and QUOTA is dropped. For a role IDENTIFIED
    // EXTERNALLY then BY PW, the BY clause decides. ACCOUNT UNLOCK and CREATE SESSION both become
    // LOGIN, and CREATE TABLE becomes CREATE on the user's schema. SELECT ANY TABLE becomes
    // pg_read_all_data, revoked from each grantee in turn. EXECUTE ON gains ROUTINE, while a
    // password already in SCRAM form is kept.
    check({
        {"CREATE USER FRED\nIDENTIFIED BY SECRET\nDEFAULT TABLESPACE PG_DEFAULT\nTEMPORARY TABLESPACE TEMP",
         {"[ddl] CALL sys.torvane_create_user('fred', 'SCRAM-SHA-256$4096:salt$len6', 'pg_default', 'temp')"}},
        {"create user \"Ann\" identified externally quota 10M on users",
         {"[ddl] CALL sys.torvane_create_user('Ann', NULL, NULL, NULL)"}},
        {"ALTER USER FRED IDENTIFIED BY \"n3w'pw\" ACCOUNT UNLOCK",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'ALTER ROLE fred PASSWORD ''SCRAM-SHA-256$4096:salt$len6''';\n"
          "EXECUTE 'ALTER ROLE fred LOGIN';\nEND$torvane$"}},
        {"CREATE ROLE R\nIDENTIFIED EXTERNALLY\nIDENTIFIED BY PW",
         {"[ddl] CREATE ROLE r PASSWORD 'SCRAM-SHA-256$4096:salt$len2'"}},
        {"CREATE ROLE R\nIDENTIFIED EXTERNALLY", {"[ddl] CREATE ROLE r"}},
        {"CREATE ROLE R", {"[ddl] CREATE ROLE R"}},
        {"create role x login password 'plain'", {"[ddl] create role x login password 'SCRAM-SHA-256$4096:salt$len5'"}},
        {"alter role x password 'SCRAM-SHA-256$4096:kept'", {"[ddl] alter role x password 'SCRAM-SHA-256$4096:kept'"}},
        {"GRANT R1, R2 TO FRED", {"[ddl] GRANT r1, r2 TO fred"}},
        {"GRANT DBA TO FRED WITH ADMIN OPTION", {"[ddl] GRANT dba TO fred WITH ADMIN OPTION"}},
        {"GRANT CREATE SESSION, CREATE TABLE TO FRED",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'ALTER ROLE fred LOGIN';\n"
          "EXECUTE 'GRANT CREATE ON SCHEMA fred TO fred';\nEND$torvane$"}},
        {"REVOKE SELECT ANY TABLE, CONNECT FROM FRED, \"Ann\"",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'REVOKE connect FROM fred, \"Ann\"';\n"
          "EXECUTE 'REVOKE pg_read_all_data FROM fred';\nEXECUTE 'REVOKE pg_read_all_data FROM \"Ann\"';\n"
          "END$torvane$"}},
        {"GRANT SYSDBA TO FRED", {"[ddl] ALTER ROLE fred SUPERUSER"}},
        {"GRANT SELECT, UPDATE ON EMP TO HR", {"GRANT SELECT, UPDATE ON EMP TO HR"}},
        {"GRANT EXECUTE ON SCOTT.F TO YuOrRoLe", {"[ddl] GRANT EXECUTE ON ROUTINE SCOTT.F TO YuOrRoLe"}},
        {"revoke execute on f from r", {"[ddl] revoke execute on ROUTINE f from r"}},
        {"grant execute on function f(int) to r", {"grant execute on function f(int) to r"}},
    });
}

// Each input must throw EOracleError, and its message must not contain the password. A clause that
// cannot be carried over, such as PASSWORD EXPIRE, REPLACE or USING, or a privilege without a
// mapping, is refused rather than dropped.
TEST(PgTranslator, RefusesWhatWouldSendAPasswordInClearOrMeanSomethingElse)
{
    const char *refused[] = {
        "CREATE USER FRED IDENTIFIED BY TOPSECRET PASSWORD EXPIRE",
        "ALTER USER FRED IDENTIFIED BY TOPSECRET REPLACE OLDSECRET",
        "CREATE ROLE R IDENTIFIED BY TOPSECRET USING PKG",
        "GRANT CREATE ANY TABLE TO FRED",
    };
    for (const char *sql : refused) {
        try {
            const auto out = translateOracleStatement(QString::fromUtf8(sql), context());
            // Reached only if nothing was thrown; the text is printed to show what would have been
            // sent.
            ADD_FAILURE() << "translated: " << out.last().sql.toStdString();
        } catch (const EOracleError &e) {
            EXPECT_FALSE(e.message().contains(QStringLiteral("TOPSECRET"))) << sql;
        }
    }
    // Without a way to encrypt, a password never leaves in clear.
    PgTranslationContext bare;
    // bare has no encryptPassword, so both Oracle's IDENTIFIED BY and PostgreSQL's own PASSWORD
    // form must throw rather than pass the password on in clear.
    EXPECT_THROW(translateOracleStatement(QStringLiteral("CREATE USER A IDENTIFIED BY B"), bare),
                 EOracleError);
    EXPECT_THROW(translateOracleStatement(QStringLiteral("ALTER ROLE A PASSWORD 'b'"), bare),
                 EOracleError);
}

TEST(PgTranslator, QuotesLiteralsAndNamesSafely)
{
    // An embedded quote is doubled: it's gives 'it''s'.
    EXPECT_EQ(pgQuoteLiteral(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    // A backslash switches to the E'' form with the backslash doubled. The literal then reads the
    // same whatever standard_conforming_strings is set to.
    EXPECT_EQ(pgQuoteLiteral(QStringLiteral("a\\'; x")), QStringLiteral("E'a\\\\''; x'"));
    // An all-lowercase, non-reserved name needs no quotes.
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("emp")), QStringLiteral("emp"));
    // user is a reserved word, so it is quoted even though it is lowercase.
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("user")), QStringLiteral("\"user\""));
    // An embedded double quote is doubled inside the quotes.
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // An uppercase letter forces quotes, since an unquoted name would fold to emp and name a
    // different object.
    EXPECT_EQ(pgQuoteIdent(QStringLiteral("Emp")), QStringLiteral("\"Emp\""));
}
