// Column types and DDL clauses without a server: tables, indexes, sequences, and the Oracle
// types recorded with the DDL.
#include "translatorcases.h"

TEST(PgTranslator, TablesAndIndexesTakeOracleTypesAndPhysicalClauses)
{
    check({
        {"CREATE TABLE T\n(\nA NUMBER(4, 0) NOT NULL,\nB VARCHAR2(10 CHAR),\nC NUMBER,\n"
         "D NUMBER(*, 2) DEFAULT 0,\nE CHAR,\nF BINARY_FLOAT,\nCONSTRAINT T_PK PRIMARY KEY (A)\n)\n"
         "PCTFREE 10 PCTUSED  INITRANS 1 MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT  MINEXTENTS 1 "
         "MAXEXTENTS 505 PCTINCREASE 50 FREELISTS 1 FREELIST GROUPS 1) CACHE\nTABLESPACE USERS",
         {"[ddl] CREATE TABLE scott.T (A numeric(4,0) NOT NULL,\nB varchar(10),\nC numeric,\n"
          "D numeric(38,2) DEFAULT 0,\nE char,\nF real,\nCONSTRAINT T_PK PRIMARY KEY (A))\n"
          "WITH (fillfactor = 90)\nTABLESPACE USERS"}},
        // An empty tablespace (the dictionary had none) and a PCTFREE past PostgreSQL's range.
        {"create table s.t (a varchar2(5)) pctfree 95 tablespace ",
         {"[ddl] create table s.t (a varchar(5))\nWITH (fillfactor = 10)"}},
        {"create table t tablespace users as select * from s",
         {"[ddl] create table scott.t\nTABLESPACE users\nas select * from s"}},
        {"create global temporary table t (a number) on commit preserve rows",
         {"[ddl] create temporary table t (a numeric)\non commit preserve rows"}},
        // The types the dictionary shows for a database made without Torvane: a varchar without
        // a length, intervals (their day and year precisions recorded), an identity and a
        // virtual column.
        {"CREATE TABLE T (A VARCHAR2, B INTERVAL DAY(9) TO SECOND(3), C INTERVAL YEAR(9) TO MONTH, "
         "D INTERVAL, E NUMBER GENERATED ALWAYS AS IDENTITY, F NUMBER GENERATED ALWAYS AS ((A + 1)) "
         "VIRTUAL, G NUMBER GENERATED ALWAYS AS (2))",
         {"[ddl] DO $torvane$BEGIN\nEXECUTE 'CREATE TABLE scott.T (A varchar,\nB interval day to "
          "second(3),\nC interval year to month,\nD INTERVAL,\nE numeric GENERATED ALWAYS AS "
          "IDENTITY,\nF numeric GENERATED ALWAYS AS ((A + 1)) STORED,\nG numeric GENERATED ALWAYS "
          "AS (2) STORED)';\n"
          "IF to_regprocedure('sys.torvane_record_declared_types(regclass,text[],text[])') IS NOT NULL THEN\n"
          "PERFORM sys.torvane_record_declared_types('scott.T'::regclass, "
          "ARRAY['a','b','c','d','e','f','g']::text[], ARRAY[NULL,'INTERVAL DAY(9) TO SECOND(3)',"
          "'INTERVAL YEAR(9) TO MONTH',NULL,NULL,NULL,NULL]::text[]);\n"
          "END IF;\nEND$torvane$"}},
        {"create temp table t (a varchar2(3))", {"[ddl] create temp table t (a varchar(3))"}},
        {"create unlogged table t (a int)", {"[ddl] create unlogged table scott.t (a int)"}},
        {"CREATE UNIQUE INDEX PK_EMP\n ON EMP (EMPNO)\nPCTFREE 10 INITRANS 2 MAXTRANS 255 STORAGE "
         "( INITIAL 65536 NEXT 65536 MINEXTENTS 1 MAXEXTENTS 505 PCTINCREASE 50 FREELISTS 1 "
         "FREELIST GROUPS 1)\nTABLESPACE USERS",
         {"[ddl] CREATE UNIQUE INDEX PK_EMP ON EMP (EMPNO)\nWITH (fillfactor = 90)\nTABLESPACE USERS"}},
        {"CREATE BITMAP INDEX SCOTT.I ON SCOTT.T (A, B DESC) COMPUTE STATISTICS NOLOGGING",
         {"[ddl] CREATE INDEX I ON SCOTT.T (A, B DESC)"}},
        // Oracle's expression keys without parentheses get those PostgreSQL needs; names,
        // calls and expressions already in parentheses stay as they are.
        {"CREATE INDEX I ON T (A || 'x' DESC, UPPER(B), -C, D + 1 ASC, (E * 2), t.f, g::text "
         "NULLS FIRST,CASE WHEN h > 0 THEN 1 END)",
         {"[ddl] CREATE INDEX I ON T ((A || 'x') DESC, UPPER(B), (-C), (D + 1) ASC, (E * 2), t.f, "
          "(g::text) NULLS FIRST,(CASE WHEN h > 0 THEN 1 END))"}},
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

TEST(PgTranslator, TypesPostgresqlStoresAlikeAreRecordedWithTheDdl)
{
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
        // National texts, the floating types and the intervals' precisions, Oracle's defaults
        // written out; BINARY_FLOAT is real, which reads back alone.
        {"create table t (a nvarchar2(10), b nchar, c nchar(3), d float, e float(10), "
         "f binary_double, g binary_float, h interval day to second, i interval day(3) to "
         "second(0), j interval year to month)",
         {"[ddl] DO $torvane$BEGIN\n"
          "EXECUTE 'create table scott.t (a varchar(10),\nb char,\nc char(3),\nd double "
          "precision,\ne double precision,\nf double precision,\ng real,\nh interval day to "
          "second,\ni interval day to second(0),\nj interval year to month)';\n"
          "IF to_regprocedure('sys.torvane_record_declared_types(regclass,text[],text[])') IS NOT NULL THEN\n"
          "PERFORM sys.torvane_record_declared_types('scott.t'::regclass, "
          "ARRAY['a','b','c','d','e','f','g','h','i','j']::text[], "
          "ARRAY['NVARCHAR2(10)','NCHAR(1)','NCHAR(3)','FLOAT','FLOAT(10)','BINARY_DOUBLE',NULL,"
          "'INTERVAL DAY(2) TO SECOND(6)','INTERVAL DAY(3) TO SECOND(0)',"
          "'INTERVAL YEAR(2) TO MONTH']::text[]);\n"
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
        {"alter table t add (\"$TORVANE$\" date)",
         {"[ddl] DO $torvane1$BEGIN\n"
          "EXECUTE 'ALTER TABLE t ADD COLUMN \"$torvane$\" timestamp(0)';\n"
          "IF to_regprocedure('sys.torvane_record_declared_types(regclass,text[],text[])') IS NOT NULL THEN\n"
          "PERFORM sys.torvane_record_declared_types('t'::regclass, ARRAY['$torvane$']::text[], ARRAY['DATE']::text[]);\n"
          "END IF;\nEND$torvane1$"}},
    });
}

// The source the dictionary shows for a type runs again: PostgreSQL replaces no type or domain,
// and Oracle's object type is its composite type.
TEST(PgTranslator, TypesAndDomainsAreMadeWithoutOrReplace)
{
    check({
        {"CREATE OR REPLACE TYPE public.mood AS ENUM ('sad', 'ok')",
         {"CREATE TYPE public.mood AS ENUM ('sad', 'ok')"}},
        {"CREATE OR REPLACE DOMAIN posint AS integer\n  CONSTRAINT posint_check CHECK ((VALUE > 0))",
         {"CREATE DOMAIN scott.posint AS integer\n  CONSTRAINT posint_check CHECK ((VALUE > 0))"}},
        {"create or replace type address as object (street varchar2(30))",
         {"create type scott.address as (street varchar2(30))"}},
        {"CREATE OR REPLACE VIEW v AS SELECT 1", {"CREATE OR REPLACE VIEW scott.v AS SELECT 1"}},
    });
}

// The full DDL adds keys on the indexes its text has made, and constraints the rows already
// there need not meet; PostgreSQL says both its own way. Words inside a condition, and names,
// are left alone.
TEST(PgTranslator, ConstraintsOnAnIndexMadeBeforeAndNotValidated)
{
    check({
        {"ALTER TABLE EMP ADD CONSTRAINT PK_EMP PRIMARY KEY (EMPNO, \"Id\") USING INDEX PK_EMP",
         {"[ddl] ALTER TABLE EMP ADD CONSTRAINT PK_EMP PRIMARY KEY USING INDEX PK_EMP"}},
        {"alter table t add constraint u unique (a) using index scott.u_ix deferrable initially "
         "deferred",
         {"[ddl] ALTER TABLE t ADD constraint u unique using index u_ix deferrable initially "
          "deferred"}},
        // USING INDEX with the index's physical attributes makes a new index, columns and all.
        {"alter table t add primary key (a) using index tablespace users",
         {"[ddl] ALTER TABLE t ADD primary key (a) using index tablespace users"}},
        {"ALTER TABLE T ADD CONSTRAINT ENABLE CHECK (VALIDATE > 0 AND ENABLE <> 'NOVALIDATE') "
         "ENABLE NOVALIDATE",
         {"[ddl] ALTER TABLE T ADD CONSTRAINT ENABLE CHECK (VALIDATE > 0 AND ENABLE <> "
          "'NOVALIDATE') NOT VALID"}},
        {"ALTER TABLE EMP ADD CONSTRAINT FK FOREIGN KEY (DEPTNO) REFERENCES VALIDATE (DEPTNO) ON "
         "DELETE SET NULL NOVALIDATE",
         {"[ddl] ALTER TABLE EMP ADD CONSTRAINT FK FOREIGN KEY (DEPTNO) REFERENCES VALIDATE "
          "(DEPTNO) ON DELETE SET NULL NOT VALID"}},
        {"alter table t add constraint c check (a > 0) enable validate",
         {"[ddl] ALTER TABLE t ADD constraint c check (a > 0)"}},
    });
}

// Oracle comments on a view as on a table; PostgreSQL wants the relation's kind, which the server
// looks up. The name and the text stay literals, whatever they hold.
TEST(PgTranslator, CommentOnTableNamesTheKindOfRelation)
{
    const auto body = [](const char *name, const char *text) {
        return QStringLiteral(
                   "[ddl] DO 'BEGIN EXECUTE format(''COMMENT ON %s %s IS %L'', CASE (SELECT "
                   "relkind FROM pg_class WHERE oid = %1::regclass) WHEN ''v'' THEN ''VIEW'' "
                   "WHEN ''m'' THEN ''MATERIALIZED VIEW'' WHEN ''f'' THEN ''FOREIGN TABLE'' ELSE "
                   "''TABLE'' END, %1::regclass, %2); END'")
            .arg(QLatin1String(name), QLatin1String(text));
    };
    check({
        {"COMMENT ON TABLE EMP_V IS 'Dept 10'", {body("''EMP_V''", "''Dept 10''")}},
        {"comment on table scott.\"Audit Log\" is 'it''s'; ",
         {body("''scott.\"Audit Log\"''", "''it''''s''")}},
        {"COMMENT ON TABLE T IS NULL", {body("''T''", "NULL")}},
        {"COMMENT ON COLUMN T.C IS 'x'", {"COMMENT ON COLUMN T.C IS 'x'"}},
        // Only a literal goes into the block; anything else reaches the server as written.
        {"COMMENT ON TABLE T IS 'x'); DROP TABLE U; --'", {"COMMENT ON TABLE T IS 'x'); DROP TABLE U; --'"}},
    });
}
