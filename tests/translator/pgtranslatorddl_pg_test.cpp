// Column types and DDL clauses on the real server: the browser's table, sequence and index DDL
// runs again.
#include "translatedtest.h"

#include <QDateTime>

TEST_F(Translated, CreateTableFromTheBrowsersDdlRunsAgain)
{
    // A table left over from an earlier run would make the CREATE below fail, so it is dropped
    // first.
    asScott(QStringLiteral("drop table if exists scott.tr_emp"));
    // The empty PCTUSED and PCTINCREASE values are what the browser writes when the dictionary has
    // no value, and the translation must still accept them.
    value(QStringLiteral(
        "CREATE TABLE TR_EMP\n(\nEMPNO NUMBER(4, 0) NOT NULL,\nENAME VARCHAR2(10),\n"
        "HIREDATE DATE,\nNOTES LONG,\nPHOTO BLOB,\nTAG RAW(16),\nPAY NUMBER,\nCODE CHAR(2),\n"
        "DEPTNO NUMBER(2, 0) DEFAULT 10 NOT NULL\n)\n"
        "PCTFREE 20 PCTUSED  INITRANS 1 MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT 65536 "
        "MINEXTENTS 1 MAXEXTENTS 505 PCTINCREASE  FREELISTS 1 FREELIST GROUPS 1) CACHE\n"
        "TABLESPACE PG_DEFAULT"));
    // attnum > 0 skips the system columns. Each Oracle type appears as PostgreSQL stores it: DATE
    // becomes timestamp(0), LONG becomes text, and both BLOB and RAW(16) become bytea.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(attname || ' ' || format_type(atttypid, atttypmod) || "
                  "case when attnotnull then ' NN' else '' end, ', ' order by attnum) "
                  "from pg_attribute where attrelid = 'scott.tr_emp'::regclass and attnum > 0")),
              QStringLiteral("empno numeric(4,0) NN, ename character varying(10), "
                             "hiredate timestamp(0) without time zone, notes text, photo bytea, "
                             "tag bytea, pay numeric, code character(2), deptno numeric(2,0) NN"));
    // The fillfactor is 100 minus PCTFREE, so PCTFREE 20 gives 80.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select reloptions from pg_class where oid = 'scott.tr_emp'::regclass")),
              QStringLiteral("{fillfactor=80}"));
    // The types PostgreSQL stores alike are recorded, so that the dictionary shows them again.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(a.attname || '=' || d.oracle_type, ' ' order by d.attnum) "
                  "from sys.torvane_declared_types d join pg_attribute a "
                  "on a.attrelid = d.table_oid and a.attnum = d.attnum "
                  "where d.table_oid = 'scott.tr_emp'::regclass")),
              QStringLiteral("hiredate=DATE notes=LONG photo=BLOB tag=RAW(16)"));
    // The dictionary view reads the recorded Oracle types back, so HIREDATE reports DATE with
    // Oracle's length of 7, and TAG reports RAW with its declared 16.
    EXPECT_EQ(column(s.get(), QStringLiteral("select column_name || ' ' || data_type || ' ' || data_length "
                                             "from all_tab_columns where table_name = 'TR_EMP' "
                                             "and owner = 'SCOTT' and column_name in "
                                             "('HIREDATE', 'TAG', 'ENAME') order by column_name")),
              (QStringList{"ENAME VARCHAR2 10", "HIREDATE DATE 7", "TAG RAW 16"}));
    // DATE keeps the time of day; the default applies.
    value(QStringLiteral("insert into tr_emp (empno, hiredate) values (1, :d)"),
          {{QStringLiteral("D"), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15))}});
    // DEPTNO was not inserted, so its DEFAULT 10 fills it. The seconds survive because the column
    // is a timestamp(0) rather than PostgreSQL's date.
    EXPECT_EQ(value(QStringLiteral("select to_char(hiredate, 'YYYY-MM-DD HH24:MI:SS') || ' ' || deptno "
                                   "from tr_emp")),
              QStringLiteral("2024-02-29 13:14:15 10"));
    s->commit();

    // ALTER TABLE's ADD and MODIFY take Oracle's types too; a dropped table forgets its record.
    value(QStringLiteral("ALTER TABLE TR_EMP ADD (ENDED DATE, BODY CLOB)"));
    // ADD records ENDED as DATE and BODY as CLOB, so they join the list checked below.
    value(QStringLiteral("ALTER TABLE TR_EMP MODIFY (ENAME VARCHAR2(20) DEFAULT 'n', "
                         "HIREDATE NOT NULL)"));
    // Moving TAG to VARCHAR2, a type that needs no record, removes TAG's entry, so it is missing
    // from the next list.
    value(QStringLiteral("ALTER TABLE TR_EMP MODIFY TAG VARCHAR2(32)"));
    // The list is ordered by attnum, so the columns added later come after the original ones.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(a.attname || '=' || d.oracle_type, ' ' order by d.attnum) "
                  "from sys.torvane_declared_types d join pg_attribute a "
                  "on a.attrelid = d.table_oid and a.attnum = d.attnum "
                  "where d.table_oid = 'scott.tr_emp'::regclass")),
              QStringLiteral("hiredate=DATE notes=LONG photo=BLOB ended=DATE body=CLOB"));
    // The join with pg_attrdef finds the default set by MODIFY. ENAME also stays nullable, because
    // that MODIFY named no NOT NULL.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select format_type(atttypid, atttypmod) || ' ' || attnotnull || ' ' || "
                  "pg_get_expr(d.adbin, d.adrelid) from pg_attribute a join pg_attrdef d "
                  "on d.adrelid = a.attrelid and d.adnum = a.attnum "
                  "where attrelid = 'scott.tr_emp'::regclass and attname = 'ename'")),
              QStringLiteral("character varying(20) false 'n'::character varying"));
    // psql prints a boolean as t or f.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select attnotnull from pg_attribute where "
                                       "attrelid = 'scott.tr_emp'::regclass and attname = 'hiredate'")),
              QStringLiteral("t"));
    // The oid is read before the drop, because the regclass cast can no longer find the table once
    // it is gone.
    const QString oid = psqlAdmin(QStringLiteral("select 'scott.tr_emp'::regclass::oid"));
    value(QStringLiteral("DROP TABLE TR_EMP"));
    // A count of 0 shows that the recorded types went away with the table.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select count(*) from sys.torvane_declared_types where table_oid = ") + oid),
              QStringLiteral("0"));
}

TEST_F(Translated, SequenceDdlFromTheBrowserRunsAgain)
{
    asScott(QStringLiteral("drop sequence if exists scott.tr_seq"));
    // MAXVALUE 1E27 is larger than a bigint sequence can hold.
    value(QStringLiteral("CREATE SEQUENCE TR_SEQ\nINCREMENT BY 5\nSTART WITH 20\n"
                         "MAXVALUE 1E27\nMINVALUE 1\nNOCYCLE\nCACHE 20\nNOORDER"));
    // max_value is clamped to bigint's maximum, 9223372036854775807, and NOCYCLE reads back as N.
    EXPECT_EQ(column(s.get(), QStringLiteral("select increment_by || ' ' || max_value || ' ' || "
                                             "cycle_flag || ' ' || cache_size from all_sequences "
                                             "where sequence_name = 'TR_SEQ'")),
              QStringList{"5 9223372036854775807 N 20"});
    // The first nextval returns START WITH itself, 20, and not 20 plus the increment of 5.
    EXPECT_EQ(value(QStringLiteral("select tr_seq.nextval from dual")), QStringLiteral("20"));
    value(QStringLiteral("DROP SEQUENCE TR_SEQ"));
}

TEST_F(Translated, CreateIndexKeepsFillFactorAndTablespace)
{
    // The table is made without translation, so only the index DDL goes through the translator.
    asScott(QStringLiteral("drop table if exists scott.tr_ix; create table scott.tr_ix (a int, b int)"));
    // PCTFREE 30 gives fillfactor 70. The empty NEXT value must not stop the statement.
    value(QStringLiteral("CREATE UNIQUE INDEX TR_IX_PK\n ON TR_IX (A, B)\nPCTFREE 30 INITRANS 2 "
                         "MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT  MINEXTENTS 1 MAXEXTENTS 505 "
                         "PCTINCREASE 50 FREELISTS 1 FREELIST GROUPS 1)\nTABLESPACE PG_DEFAULT"));
    // The TABLESPACE clause here has no name, as the dictionary writes when there is none.
    value(QStringLiteral("CREATE  INDEX SCOTT.TR_IX_B\n ON SCOTT.TR_IX (B)\nPCTFREE 10\nTABLESPACE "));
    // Rows are ordered by relname, so tr_ix_b comes before tr_ix_pk. An index with no options
    // would show '-'.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(c.relname || ' ' || i.indisunique || ' ' || "
                  "coalesce(array_to_string(c.reloptions, ','), '-'), '; ' order by c.relname) "
                  "from pg_index i join pg_class c on c.oid = i.indexrelid "
                  "where i.indrelid = 'scott.tr_ix'::regclass")),
              QStringLiteral("tr_ix_b false fillfactor=90; tr_ix_pk true fillfactor=70"));
}
