// The Oracle statement forms the driver translates, each run against the real test server with
// the dictionary layer installed, and checked by what PostgreSQL then holds.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

class Translated : public ::testing::Test
{
protected:
    std::unique_ptr<TOracleSession> s = logOnTestSession();

    std::unique_ptr<TOracleSession> dbaSession()
    {
        // A DBA user creates users and grants roles; on PostgreSQL that takes CREATEROLE, which
        // is a role attribute and does not come with the dba role.
        if (psqlAdmin(QStringLiteral("select rolcreaterole from pg_roles where rolname = 'system'")) ==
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
bool serverSaw(const QString &text)
{
    QFile log(testDbDir() + QStringLiteral("/server.log"));
    if (log.open(QIODevice::ReadOnly) && log.readAll().contains(text.toUtf8()))
        return true;
    return psqlAdmin(QStringLiteral("select count(*) from pg_stat_statements where query like '%") +
                     text + QStringLiteral("%'")) != QLatin1String("0");
}

// Runs SQL as SCOTT through psql, so that what it creates is SCOTT's.
QString asScott(const QString &sql)
{
    return psqlAdmin(QStringLiteral("set role scott; ") + sql);
}

} // namespace

TEST_F(Translated, UserDualAndRowid)
{
    asScott(QStringLiteral("drop table if exists scott.tr_rows; "
                             "create table scott.tr_rows (n int, t text); "
                             "insert into scott.tr_rows values (1, 'a'), (2, 'b'), (3, 'c')"));
    EXPECT_EQ(value(QStringLiteral("select user from dual")), QStringLiteral("SCOTT"));
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select USER, A.*, A.ROWID from SCOTT.TR_ROWS A where A.N = 2");
    q.execute();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldName(0), QStringLiteral("USER"));
    EXPECT_EQ(q.fieldName(3), QStringLiteral("ROWID"));
    const QString rowid = q.field(3);
    EXPECT_FALSE(rowid.isEmpty());
    q.close();

    // The row id read from the grid finds that row and no other.
    TOracleQuery u(s.get());
    u.sql() << QStringLiteral("update tr_rows set t = 'x' where rowid = :r");
    u.setVariable(QStringLiteral("R"), rowid);
    u.execute();
    EXPECT_EQ(u.rowsProcessed(), 1);
    EXPECT_EQ(column(s.get(), QStringLiteral("select t from tr_rows order by n")),
              (QStringList{"a", "x", "c"}));
    // USER as a column of a table stays that column.
    EXPECT_EQ(value(QStringLiteral("select count(*) from all_users u where u.username = USER")),
              QStringLiteral("1"));
}

TEST_F(Translated, EmptyTextIsNullWhereItStandsAloneAsAValue)
{
    asScott(QStringLiteral("drop table if exists scott.tr_empty; "
                             "create table scott.tr_empty (n numeric, t varchar(10), s numeric)"));
    // An exported INSERT script writes NULL as '', numbers included.
    value(QStringLiteral("INSERT INTO TR_EMPTY(N,T,S) VALUES ('1','','')"));
    value(QStringLiteral("INSERT INTO TR_EMPTY(N,T,S) VALUES ('2','b','3')"));
    value(QStringLiteral("update tr_empty set t = '' where n = 2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from tr_empty where t is null")),
              QStringLiteral("2"));
    // The comparison window's column text: DECODE matches a NULL scale with '', and the
    // concatenation survives the empty result.
    EXPECT_EQ(column(s.get(), QStringLiteral("SELECT DECODE(N,'2','NOT NULL ','')||'NUMBER'"
                                             "||'('||N||DECODE(S,'','',','||S)||')' "
                                             "FROM TR_EMPTY ORDER BY N")),
              (QStringList{"NUMBER(1)", "NOT NULL NUMBER(2,3)"}));
}

TEST_F(Translated, DecodeAndMinusWorkAsOracles)
{
    EXPECT_EQ(column(s.get(), QStringLiteral(
                  "select decode(deptno, 10, 'A', 20, 'B', 30, 'C', 40, 'D', 'E') || "
                  "decode(comm, null, '-', 0, 'z', 'c') || decode(empno, 7369, 1.5, 2) "
                  "from scott.emp where empno in (7369, 7499, 7844) order by empno")),
              (QStringList{"B-1.5", "Cc2", "Cz2"}));
    EXPECT_EQ(column(s.get(), QStringLiteral("select deptno from scott.dept minus "
                                             "select deptno from scott.emp")),
              QStringList{"40"});
}

TEST_F(Translated, CreateTableFromTheBrowsersDdlRunsAgain)
{
    asScott(QStringLiteral("drop table if exists scott.tr_emp"));
    value(QStringLiteral(
        "CREATE TABLE TR_EMP\n(\nEMPNO NUMBER(4, 0) NOT NULL,\nENAME VARCHAR2(10),\n"
        "HIREDATE DATE,\nNOTES LONG,\nPHOTO BLOB,\nTAG RAW(16),\nPAY NUMBER,\nCODE CHAR(2),\n"
        "DEPTNO NUMBER(2, 0) DEFAULT 10 NOT NULL\n)\n"
        "PCTFREE 20 PCTUSED  INITRANS 1 MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT 65536 "
        "MINEXTENTS 1 MAXEXTENTS 505 PCTINCREASE  FREELISTS 1 FREELIST GROUPS 1) CACHE\n"
        "TABLESPACE PG_DEFAULT"));
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(attname || ' ' || format_type(atttypid, atttypmod) || "
                  "case when attnotnull then ' NN' else '' end, ', ' order by attnum) "
                  "from pg_attribute where attrelid = 'scott.tr_emp'::regclass and attnum > 0")),
              QStringLiteral("empno numeric(4,0) NN, ename character varying(10), "
                             "hiredate timestamp(0) without time zone, notes text, photo bytea, "
                             "tag bytea, pay numeric, code character(2), deptno numeric(2,0) NN"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select reloptions from pg_class where oid = 'scott.tr_emp'::regclass")),
              QStringLiteral("{fillfactor=80}"));
    // The types PostgreSQL stores alike are recorded, so that the dictionary shows them again.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(a.attname || '=' || d.oracle_type, ' ' order by d.attnum) "
                  "from sys.torvane_declared_types d join pg_attribute a "
                  "on a.attrelid = d.table_oid and a.attnum = d.attnum "
                  "where d.table_oid = 'scott.tr_emp'::regclass")),
              QStringLiteral("hiredate=DATE notes=LONG photo=BLOB tag=RAW(16)"));
    EXPECT_EQ(column(s.get(), QStringLiteral("select column_name || ' ' || data_type || ' ' || data_length "
                                             "from all_tab_columns where table_name = 'TR_EMP' "
                                             "and owner = 'SCOTT' and column_name in "
                                             "('HIREDATE', 'TAG', 'ENAME') order by column_name")),
              (QStringList{"ENAME VARCHAR2 10", "HIREDATE DATE 7", "TAG RAW 16"}));
    // DATE keeps the time of day; the default applies.
    value(QStringLiteral("insert into tr_emp (empno, hiredate) values (1, :d)"),
          {{QStringLiteral("D"), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15))}});
    EXPECT_EQ(value(QStringLiteral("select to_char(hiredate, 'YYYY-MM-DD HH24:MI:SS') || ' ' || deptno "
                                   "from tr_emp")),
              QStringLiteral("2024-02-29 13:14:15 10"));
    s->commit();

    // ALTER TABLE's ADD and MODIFY take Oracle's types too; a dropped table forgets its record.
    value(QStringLiteral("ALTER TABLE TR_EMP ADD (ENDED DATE, BODY CLOB)"));
    value(QStringLiteral("ALTER TABLE TR_EMP MODIFY (ENAME VARCHAR2(20) DEFAULT 'n', "
                         "HIREDATE NOT NULL)"));
    value(QStringLiteral("ALTER TABLE TR_EMP MODIFY TAG VARCHAR2(32)"));
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(a.attname || '=' || d.oracle_type, ' ' order by d.attnum) "
                  "from sys.torvane_declared_types d join pg_attribute a "
                  "on a.attrelid = d.table_oid and a.attnum = d.attnum "
                  "where d.table_oid = 'scott.tr_emp'::regclass")),
              QStringLiteral("hiredate=DATE notes=LONG photo=BLOB ended=DATE body=CLOB"));
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select format_type(atttypid, atttypmod) || ' ' || attnotnull || ' ' || "
                  "pg_get_expr(d.adbin, d.adrelid) from pg_attribute a join pg_attrdef d "
                  "on d.adrelid = a.attrelid and d.adnum = a.attnum "
                  "where attrelid = 'scott.tr_emp'::regclass and attname = 'ename'")),
              QStringLiteral("character varying(20) false 'n'::character varying"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select attnotnull from pg_attribute where "
                                       "attrelid = 'scott.tr_emp'::regclass and attname = 'hiredate'")),
              QStringLiteral("t"));
    const QString oid = psqlAdmin(QStringLiteral("select 'scott.tr_emp'::regclass::oid"));
    value(QStringLiteral("DROP TABLE TR_EMP"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select count(*) from sys.torvane_declared_types where table_oid = ") + oid),
              QStringLiteral("0"));
}

TEST_F(Translated, SequenceDdlFromTheBrowserRunsAgain)
{
    asScott(QStringLiteral("drop sequence if exists scott.tr_seq"));
    value(QStringLiteral("CREATE SEQUENCE TR_SEQ\nINCREMENT BY 5\nSTART WITH 20\n"
                         "MAXVALUE 1E27\nMINVALUE 1\nNOCYCLE\nCACHE 20\nNOORDER"));
    EXPECT_EQ(column(s.get(), QStringLiteral("select increment_by || ' ' || max_value || ' ' || "
                                             "cycle_flag || ' ' || cache_size from all_sequences "
                                             "where sequence_name = 'TR_SEQ'")),
              QStringList{"5 9223372036854775807 N 20"});
    EXPECT_EQ(value(QStringLiteral("select tr_seq.nextval from dual")), QStringLiteral("20"));
    value(QStringLiteral("DROP SEQUENCE TR_SEQ"));
}

TEST_F(Translated, CreateIndexKeepsFillFactorAndTablespace)
{
    asScott(QStringLiteral("drop table if exists scott.tr_ix; create table scott.tr_ix (a int, b int)"));
    value(QStringLiteral("CREATE UNIQUE INDEX TR_IX_PK\n ON TR_IX (A, B)\nPCTFREE 30 INITRANS 2 "
                         "MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT  MINEXTENTS 1 MAXEXTENTS 505 "
                         "PCTINCREASE 50 FREELISTS 1 FREELIST GROUPS 1)\nTABLESPACE PG_DEFAULT"));
    value(QStringLiteral("CREATE  INDEX SCOTT.TR_IX_B\n ON SCOTT.TR_IX (B)\nPCTFREE 10\nTABLESPACE "));
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select string_agg(c.relname || ' ' || i.indisunique || ' ' || "
                  "coalesce(array_to_string(c.reloptions, ','), '-'), '; ' order by c.relname) "
                  "from pg_index i join pg_class c on c.oid = i.indexrelid "
                  "where i.indrelid = 'scott.tr_ix'::regclass")),
              QStringLiteral("tr_ix_b false fillfactor=90; tr_ix_pk true fillfactor=70"));
}

TEST_F(Translated, PlanTableExplainPlanAndTheTreeQuery)
{
    asScott(QStringLiteral("drop table if exists scott.plan_table; "
                             "drop table if exists scott.tr_d, scott.tr_e; "
                             "create table scott.tr_d (deptno int primary key, dname text); "
                             "create table scott.tr_e (empno int, deptno int references scott.tr_d); "
                             "create index tr_e_dept on scott.tr_e (deptno)"));
    // The explain window's statement, TAB characters and all.
    value(QStringLiteral(
        "create table PLAN_TABLE (\tstatement_id varchar2(30), timestamp date, remarks varchar2(80),"
        "\toperation varchar2(30),\toptions varchar2(30),\tobject_node varchar2(128), "
        "object_owner varchar2(30), object_name varchar2(30),\tobject_instance numeric, "
        "object_type varchar2(30), optimizer varchar2(255),\tsearch_columns number, id numeric, "
        "parent_id numeric, position numeric,\tcost numeric, cardinality numeric, bytes numeric, "
        "other_tag varchar2(255),\tpartition_start varchar2(255), partition_stop varchar2(255), "
        "partition_id numeric,\tother long)"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select relnamespace::regnamespace from pg_class "
                                       "where oid = 'scott.plan_table'::regclass")),
              QStringLiteral("scott"));

    const QString id = QStringLiteral("13.12.2026 01:02:03");
    value(QStringLiteral("delete from PLAN_TABLE"));
    s->commit();
    value(QStringLiteral("explain plan set statement_id = '") + id +
          QStringLiteral("' for select e.empno, d.dname from tr_e e, tr_d d\n"
                         "where e.deptno = d.deptno and e.empno = :id order by d.dname"));
    // Row 0 is the statement; every other row hangs below a row with a smaller id.
    EXPECT_EQ(value(QStringLiteral("select operation || ' ' || cost from plan_table where id = 0")),
              value(QStringLiteral("select 'SELECT STATEMENT ' || cost from plan_table where id = 1")));
    EXPECT_EQ(value(QStringLiteral("select count(*) from plan_table where id > 0 and "
                                   "(parent_id >= id or parent_id is null)")),
              QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from plan_table where object_name in ('TR_E', 'TR_D')"
                                   " and operation = 'TABLE ACCESS' and options = 'FULL'"
                                   " and object_owner = 'SCOTT'")),
              QStringLiteral("2"));

    // A statement of the SQL area, its constants already PostgreSQL's $n, explains as well.
    value(QStringLiteral("delete from plan_table"));
    value(QStringLiteral("explain plan set statement_id = 'sqlarea' for "
                         "select count(*) from tr_e where deptno = $1 and empno > $2"));
    EXPECT_EQ(value(QStringLiteral("select case when count(*) > 0 then 'read' end from plan_table "
                                   "where statement_id = 'sqlarea' and object_name in ('TR_E', 'TR_E_DEPT')")),
              QStringLiteral("read"));
    s->rollback();
    value(QStringLiteral("explain plan set statement_id = '") + id +
          QStringLiteral("' for select e.empno, d.dname from tr_e e, tr_d d\n"
                         "where e.deptno = d.deptno and e.empno = :id order by d.dname"));

    // The tree query: depth first from id 1, each row indented two blanks a level, NULL options
    // not swallowing the line.
    TOracleQuery q(s.get());
    q.sql() << QStringLiteral("select lpad(' ',2*Level)||Operation||' '||Options||' '||Object_Name||' '||COST Q_PLAN")
            << QStringLiteral("from PLAN_TABLE WHERE STATEMENT_ID = '") + id +
                   QStringLiteral("' CONNECT BY PRIOR ID = PARENT_ID")
            << QStringLiteral("AND STATEMENT_ID = '") + id + QStringLiteral("' START WITH ID = 1");
    q.execute();
    EXPECT_EQ(q.fieldName(0), QStringLiteral("Q_PLAN"));
    QStringList lines;
    for (; !q.eof(); q.next())
        lines << q.field(0);
    // The plan's ids are numbered depth first, so the tree query gives them in id order, each
    // indented by its depth below row 0.
    TOracleQuery rows(s.get());
    rows.sql() << QStringLiteral("select id, parent_id, operation || ' ' || coalesce(options, '') || ' ' || "
                                 "coalesce(object_name, '') || ' ' || cost from plan_table "
                                 "where id > 0 order by id");
    rows.execute();
    QHash<QString, int> depth{{QStringLiteral("0"), 0}};
    QStringList expected;
    for (; !rows.eof(); rows.next()) {
        depth[rows.field(0)] = depth.value(rows.field(1), -100) + 1;
        expected << QString(2 * depth[rows.field(0)], u' ') + rows.field(2);
    }
    EXPECT_GE(expected.size(), 4);
    EXPECT_EQ(lines, expected);
}

TEST_F(Translated, ConnectByComesOutDepthFirstWithLevel)
{
    // Level by level would give 1 2 5 3 4; Oracle's tree order is depth first.
    asScott(QStringLiteral("drop table if exists scott.tr_tree cascade; "
                             "create table scott.tr_tree (id int, parent int, name text); "
                             "insert into scott.tr_tree values (1, null, 'root'), (2, 1, 'a'), "
                             "(5, 1, 'b'), (3, 2, 'a1'), (4, 2, 'a2'), (6, 9, 'orphan')"));
    EXPECT_EQ(column(s.get(), QStringLiteral("select LEVEL || ' ' || t.name from tr_tree t "
                                             "start with t.parent is null "
                                             "connect by prior t.id = t.parent")),
              (QStringList{"1 root", "2 a", "3 a1", "3 a2", "2 b"}));
    EXPECT_EQ(column(s.get(), QStringLiteral("select name from tr_tree where name like 'a%' "
                                             "connect by prior id = parent start with id = 1")),
              (QStringList{"a", "a1", "a2"}));
    // Over a view as over a table.
    asScott(QStringLiteral("create view scott.tr_tree_v as select * from scott.tr_tree"));
    EXPECT_EQ(column(s.get(), QStringLiteral("select lpad(' ', level) || name from tr_tree_v "
                                             "start with parent is null connect by prior id = parent")),
              (QStringList{" root", "  a", "   a1", "   a2", "  b"}));
    // LEVEL in CONNECT BY stops the walk below the given depth.
    EXPECT_EQ(column(s.get(), QStringLiteral("select name from tr_tree connect by prior id = parent "
                                             "and level <= 2 start with id = 1")),
              (QStringList{"root", "a", "b"}));
}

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

TEST_F(Translated, CompileAnalyzeAndTriggerSwitches)
{
    asScott(QStringLiteral(
        "drop table if exists scott.tr_trg; create table scott.tr_trg (a int); "
        "create or replace function scott.tr_good() returns trigger language plpgsql as "
        "$$begin return new; end$$; "
        "create trigger tr_trg_t before insert on scott.tr_trg for each row execute function scott.tr_good(); "
        "set check_function_bodies = off; "
        "create or replace function scott.tr_broken() returns int language plpgsql as "
        "$$begin retrun 1; end$$; "
        "create or replace function scott.tr_missing() returns bigint language plpgsql as "
        "$$begin return (select count(*) from scott.tr_no_such_table); end$$; "
        "create or replace view scott.tr_v as select 1 as x; "
        "insert into scott.tr_trg select generate_series(1, 40)"));
    struct Case
    {
        const char *sql;
        bool warning;
    } cases[] = {
        {"ALTER FUNCTION TR_GOOD COMPILE", false},
        {"ALTER FUNCTION TR_BROKEN COMPILE", true},
        {"ALTER FUNCTION TR_MISSING COMPILE", true},
        {"ALTER VIEW TR_V COMPILE", false},
        {"ALTER TRIGGER TR_TRG_T COMPILE", false},
    };
    for (const Case &c : cases) {
        TOracleQuery q(s.get());
        q.sql() << QString::fromUtf8(c.sql);
        q.execute();
        EXPECT_EQ(q.warningFlags() != 0, c.warning) << c.sql;
    }
    TOracleQuery schema(s.get());
    schema.sql() << QStringLiteral("begin\ndbms_utility.compile_schema('SCOTT');\nend;");
    schema.execute();
    EXPECT_NE(schema.warningFlags(), 0);
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("ALTER PACKAGE TR_NONE COMPILE BODY")).isEmpty());
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("ALTER VIEW TR_NONE COMPILE")).isEmpty());

    value(QStringLiteral("ANALYZE TABLE TR_TRG COMPUTE STATISTICS"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select reltuples from pg_class where oid = 'scott.tr_trg'::regclass")),
              QStringLiteral("40"));

    auto enabled = [] {
        return psqlAdmin(QStringLiteral("select tgenabled from pg_trigger where tgname = 'tr_trg_t'"));
    };
    value(QStringLiteral("ALTER TRIGGER TR_TRG_T DISABLE"));
    EXPECT_EQ(enabled(), QStringLiteral("D"));
    value(QStringLiteral("ALTER TRIGGER TR_TRG_T ENABLE"));
    EXPECT_EQ(enabled(), QStringLiteral("O"));
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("ALTER TRIGGER TR_NONE ENABLE")).isEmpty());
    // The browser's drop: owner, then the name quoted.
    value(QStringLiteral("DROP TRIGGER SCOTT.\"TR_TRG_T\""));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select count(*) from pg_trigger where tgname = 'tr_trg_t'")),
              QStringLiteral("0"));
}

TEST_F(Translated, KillSessionChecksSidAndSerial)
{
    auto dba = logOnTestSession(QStringLiteral("SYSTEM"));
    auto victim = logOnTestSession(QStringLiteral("HR"));
    const QString pid = value(victim.get(), QStringLiteral("select pg_backend_pid()"));
    const QString serial = value(dba.get(), QStringLiteral("select SERIAL# from v$session where sid = ") + pid);
    ASSERT_NE(serial, QStringLiteral("<no row>"));

    // A wrong serial names another session: nothing happens.
    EXPECT_TRUE(errorOf(dba.get(), QStringLiteral("ALTER SYSTEM KILL SESSION '") + pid + QStringLiteral(", ") +
                                       QString::number(serial.toLongLong() + 1) + u'\'')
                    .contains(QStringLiteral("does not exist")));
    EXPECT_EQ(value(victim.get(), QStringLiteral("select 1")), QStringLiteral("1"));
    // An ordinary user may not kill.
    EXPECT_TRUE(errorOf(s.get(), QStringLiteral("ALTER SYSTEM KILL SESSION '") + pid + QStringLiteral(", ") +
                                     serial + u'\'')
                    .contains(QStringLiteral("permission denied")));

    value(dba.get(), QStringLiteral("ALTER SYSTEM KILL SESSION '") + pid + QStringLiteral(", ") + serial + u'\'');
    EXPECT_THROW(value(victim.get(), QStringLiteral("select 1")), EOracleError);
}

TEST_F(Translated, UsersAndRolesWithoutClearPasswords)
{
    auto dba = dbaSession();
    psqlAdmin(QStringLiteral("drop schema if exists tr_fred cascade; drop role if exists tr_fred; "
                             "drop role if exists tr_r1; drop role if exists tr_r2; "
                             "drop role if exists tr_ext"));
    const QString pw = uniquePassword().toUpper();
    value(dba.get(), QStringLiteral("CREATE USER TR_FRED\nIDENTIFIED BY ") + pw +
                         QStringLiteral("\nDEFAULT TABLESPACE PG_DEFAULT\nTEMPORARY TABLESPACE PG_DEFAULT"));
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select r.rolcanlogin || ' ' || left(r.rolpassword, 14) || ' ' || "
                  "n.nspowner::regrole || ' ' || array_to_string(s.setconfig, ',') "
                  "from pg_authid r join pg_namespace n on n.nspname = r.rolname "
                  "join pg_db_role_setting s on s.setrole = r.oid where r.rolname = 'tr_fred'")),
              QStringLiteral("true SCRAM-SHA-256$ tr_fred default_tablespace=pg_default,"
                             "temp_tablespaces=pg_default"));
    // The verifier is the password's: the new user logs on with it.
    {
        TOracleSession fred;
        fred.setLogonUsername(QStringLiteral("TR_FRED"));
        fred.setLogonPassword(pw);
        fred.setLogonDatabase(testService());
        EXPECT_NO_THROW(fred.logOn());
    }
    const QString pw2 = uniquePassword();
    value(dba.get(), QStringLiteral("ALTER USER TR_FRED IDENTIFIED BY \"") + pw2 + u'"');
    value(dba.get(), QStringLiteral("CREATE ROLE TR_R1\nIDENTIFIED BY ") + pw2);
    value(dba.get(), QStringLiteral("CREATE ROLE TR_EXT\nIDENTIFIED EXTERNALLY"));
    value(dba.get(), QStringLiteral("CREATE ROLE TR_R2"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select string_agg(rolname || ' ' || rolcanlogin || ' ' || "
                                       "coalesce(left(rolpassword, 6), '-'), ', ' order by rolname) "
                                       "from pg_authid where rolname in ('tr_r1', 'tr_r2', 'tr_ext')")),
              QStringLiteral("tr_ext false -, tr_r1 false SCRAM-, tr_r2 false -"));
    // A failing statement is written to the server's log with its text.
    const QString pw4 = uniquePassword();
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("CREATE USER TR_FRED IDENTIFIED BY ") + pw4 +
                                        QStringLiteral(" DEFAULT TABLESPACE PG_DEFAULT"))
                     .isEmpty());
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("ALTER USER TR_NOBODY IDENTIFIED BY ") + pw4).isEmpty());
    EXPECT_FALSE(serverSaw(pw));
    EXPECT_FALSE(serverSaw(pw2));
    EXPECT_FALSE(serverSaw(pw4));
    // A form the translator cannot read is refused, not sent with its password.
    const QString pw3 = uniquePassword();
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("ALTER USER TR_FRED IDENTIFIED BY ") + pw3 +
                                        QStringLiteral(" REPLACE OLDONE"))
                     .isEmpty());
    EXPECT_FALSE(serverSaw(pw3));
}

TEST_F(Translated, GrantAndRevokeRolesAndSystemPrivileges)
{
    auto dba = dbaSession();
    psqlAdmin(QStringLiteral("drop role if exists tr_u; drop role if exists tr_g1; drop role if exists tr_g2; "
                             "create role tr_u nologin; create role tr_g1; create role tr_g2"));
    auto state = [] {
        return psqlAdmin(QStringLiteral(
            "select r.rolcanlogin || ' ' || r.rolcreaterole || ' ' || coalesce((select string_agg("
            "m.roleid::regrole::text, ',' order by m.roleid::regrole::text) from pg_auth_members m "
            "where m.member = r.oid), '-') from pg_roles r where r.rolname = 'tr_u'"));
    };
    // The users window's role list ends with a blank before TO.
    value(dba.get(), QStringLiteral("GRANT TR_G1, TR_G2 TO TR_U"));
    value(dba.get(), QStringLiteral("GRANT CREATE SESSION, CREATE ROLE, SELECT ANY TABLE TO TR_U"));
    EXPECT_EQ(state(), QStringLiteral("true true pg_read_all_data,tr_g1,tr_g2"));
    value(dba.get(), QStringLiteral("REVOKE TR_G2, CREATE SESSION, SELECT ANY TABLE FROM TR_U"));
    EXPECT_EQ(state(), QStringLiteral("false true tr_g1"));
    // A privilege PostgreSQL has no counterpart for fails as a whole, before anything is sent.
    const QString error = errorOf(dba.get(), QStringLiteral("GRANT TR_G2, CREATE ANY TABLE TO TR_U"));
    EXPECT_TRUE(error.contains(QStringLiteral("CREATE ANY TABLE"))) << error.toStdString();
    EXPECT_EQ(state(), QStringLiteral("false true tr_g1"));
    // Object privileges are PostgreSQL's own syntax and pass through.
    asScott(QStringLiteral("drop table if exists scott.tr_obj; create table scott.tr_obj (a int)"));
    asScott(QStringLiteral("create or replace function scott.tr_fn() returns int language sql as 'select 1'; "
                           "revoke execute on function scott.tr_fn() from public"));
    value(QStringLiteral("GRANT SELECT, UPDATE ON TR_OBJ TO TR_U"));
    value(QStringLiteral("GRANT EXECUTE ON TR_FN TO TR_U"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select has_table_privilege('tr_u', 'scott.tr_obj', 'UPDATE') "
                                       "and has_function_privilege('tr_u', 'scott.tr_fn()', 'EXECUTE')")),
              QStringLiteral("t"));
}

TEST_F(Translated, PublicSynonymsAreRecorded)
{
    auto dba = dbaSession();
    psqlAdmin(QStringLiteral("delete from sys.torvane_synonyms where synonym_name like 'TR\\_%'"));
    value(dba.get(), QStringLiteral("CREATE PUBLIC SYNONYM TR_EMP FOR SCOTT.EMP"));
    value(QStringLiteral("CREATE SYNONYM TR_MINE FOR \"Mixed\""));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select string_agg(concat_ws(' ', owner, synonym_name, table_owner, "
                                       "table_name, db_link), ', ' order by owner) from sys.torvane_synonyms "
                                       "where synonym_name like 'TR\\_%'")),
              QStringLiteral("PUBLIC TR_EMP SCOTT EMP, SCOTT TR_MINE SCOTT Mixed"));
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("CREATE PUBLIC SYNONYM TR_EMP FOR SCOTT.DEPT")).isEmpty());
    value(dba.get(), QStringLiteral("CREATE OR REPLACE PUBLIC SYNONYM TR_EMP FOR SCOTT.DEPT"));
    // Only a DBA manages public synonyms.
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("DROP PUBLIC SYNONYM TR_EMP")).isEmpty());
    value(dba.get(), QStringLiteral("DROP PUBLIC SYNONYM TR_EMP"));
    value(QStringLiteral("DROP SYNONYM TR_MINE"));
    EXPECT_EQ(psqlAdmin(QStringLiteral("select count(*) from sys.torvane_synonyms where synonym_name like 'TR\\_%'")),
              QStringLiteral("0"));
    EXPECT_FALSE(errorOf(dba.get(), QStringLiteral("DROP PUBLIC SYNONYM TR_EMP")).isEmpty());
}

TEST_F(Translated, AuditWritesTheTrail)
{
    psqlAdmin(QStringLiteral("delete from sys.torvane_audit_trail where obj_name = 'TR_AUD'"));
    asScott(QStringLiteral("drop table if exists scott.tr_aud; create table scott.tr_aud (a int)"));
    value(QStringLiteral("AUDIT INSERT, UPDATE, DELETE ON SCOTT.TR_AUD BY ACCESS"));
    value(QStringLiteral("insert into tr_aud values (1), (2)"));
    value(QStringLiteral("update tr_aud set a = 3"));
    value(QStringLiteral("delete from tr_aud"));
    s->commit();
    value(QStringLiteral("NOAUDIT DELETE ON SCOTT.TR_AUD"));
    value(QStringLiteral("insert into tr_aud values (4)"));
    value(QStringLiteral("delete from tr_aud"));
    s->commit();
    EXPECT_EQ(psqlAdmin(QStringLiteral("select string_agg(concat_ws(' ', username, owner, obj_name, "
                                       "action_name, returncode), ', ' order by action_name) "
                                       "from sys.torvane_audit_trail where obj_name = 'TR_AUD'")),
              QStringLiteral("SCOTT SCOTT TR_AUD DELETE 0, SCOTT SCOTT TR_AUD INSERT 0, "
                             "SCOTT SCOTT TR_AUD INSERT 0, SCOTT SCOTT TR_AUD UPDATE 0"));
    EXPECT_FALSE(errorOf(s.get(), QStringLiteral("AUDIT SELECT ON SCOTT.TR_AUD BY ACCESS")).isEmpty());
}

TEST_F(Translated, PostgresqlsOwnSqlPassesThrough)
{
    EXPECT_EQ(value(QStringLiteral("select string_agg(x::text, ',') from generate_series(1, 3) x")),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(value(QStringLiteral("select 'a' || 'b' as \"Mixed\", current_user")), QStringLiteral("ab"));
    // What the translator cannot read goes as it is, and the server says what is wrong.
    EXPECT_TRUE(errorOf(s.get(), QStringLiteral("EXPLAIN PLAN FOR")).contains(QStringLiteral("syntax")));
}
