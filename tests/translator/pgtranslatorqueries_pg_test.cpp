// EXPLAIN PLAN and CONNECT BY on the real server.
#include "translatedtest.h"

#include <QHash>

// Builds the plan table from the explain window's own statement, explains one join twice, and
// checks the plan rows' shape and that the window's CONNECT BY query lists them with the expected
// indentation.
TEST_F(Translated, PlanTableExplainPlanAndTheTreeQuery)
{
    // Runs through psql as SCOTT so that the tables and the index belong to SCOTT, the schema the
    // unqualified names of the later statements resolve to.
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
    // The unqualified PLAN_TABLE has to land in SCOTT's schema; the admin connection reads that
    // from pg_class.
    EXPECT_EQ(psqlAdmin(QStringLiteral("select relnamespace::regnamespace from pg_class "
                                       "where oid = 'scott.plan_table'::regclass")),
              QStringLiteral("scott"));

    // The same text is spliced into both explains and into the tree query, so the tree query finds
    // rows only if the statement id is stored unchanged.
    const QString id = QStringLiteral("13.12.2026 01:02:03");
    value(QStringLiteral("delete from PLAN_TABLE"));
    // The commit makes the emptied table the state that the rollback further down returns to.
    s->commit();
    // The :id placeholder stays in the explained text with no variable bound to it.
    value(QStringLiteral("explain plan set statement_id = '") + id +
          QStringLiteral("' for select e.empno, d.dname from tr_e e, tr_d d\n"
                         "where e.deptno = d.deptno and e.empno = :id order by d.dname"));
    // Row 0 is the statement; every other row hangs below a row with a smaller id.
    EXPECT_EQ(value(QStringLiteral("select operation || ' ' || cost from plan_table where id = 0")),
              value(QStringLiteral("select 'SELECT STATEMENT ' || cost from plan_table where id = 1")));
    // The count comes back as text, so "0" is compared as a string.
    EXPECT_EQ(value(QStringLiteral("select count(*) from plan_table where id > 0 and "
                                   "(parent_id >= id or parent_id is null)")),
              QStringLiteral("0"));
    // Both tables were created lower case, yet the plan must name them and their owner upper case,
    // one full scan for each.
    EXPECT_EQ(value(QStringLiteral("select count(*) from plan_table where object_name in ('TR_E', 'TR_D')"
                                   " and operation = 'TABLE ACCESS' and options = 'FULL'"
                                   " and object_owner = 'SCOTT'")),
              QStringLiteral("2"));

    // A statement of the SQL area, its constants already PostgreSQL's $n, explains as well.
    value(QStringLiteral("delete from plan_table"));
    value(QStringLiteral("explain plan set statement_id = 'sqlarea' for "
                         "select count(*) from tr_e where deptno = $1 and empno > $2"));
    // The plan may read either the table or its index, so any row naming one of them passes; with
    // no such row the CASE yields NULL, not 'read'.
    EXPECT_EQ(value(QStringLiteral("select case when count(*) > 0 then 'read' end from plan_table "
                                   "where statement_id = 'sqlarea' and object_name in ('TR_E', 'TR_E_DEPT')")),
              QStringLiteral("read"));
    // Undoes the first explain, the second delete and the second explain, leaving the committed
    // empty table, so the next explain leaves exactly one plan under this statement id.
    s->rollback();
    value(QStringLiteral("explain plan set statement_id = '") + id +
          QStringLiteral("' for select e.empno, d.dname from tr_e e, tr_d d\n"
                         "where e.deptno = d.deptno and e.empno = :id order by d.dname"));

    // The tree query: depth first from id 1, each row indented two blanks a level, NULL options
    // not swallowing the line.
    TOracleQuery q(s.get());
    // The id appears both in WHERE and in the CONNECT BY condition, the form the window sends.
    q.sql() << QStringLiteral("select lpad(' ',2*Level)||Operation||' '||Options||' '||Object_Name||' '||COST Q_PLAN")
            << QStringLiteral("from PLAN_TABLE WHERE STATEMENT_ID = '") + id +
                   QStringLiteral("' CONNECT BY PRIOR ID = PARENT_ID")
            << QStringLiteral("AND STATEMENT_ID = '") + id + QStringLiteral("' START WITH ID = 1");
    q.execute();
    // The alias Q_PLAN must come back upper case as written, although PostgreSQL folds unquoted
    // names to lower case.
    EXPECT_EQ(q.fieldName(0), QStringLiteral("Q_PLAN"));
    QStringList lines;
    for (; !q.eof(); q.next())
        lines << q.field(0);
    // The plan's ids are numbered depth first, so the tree query gives them in id order, each
    // indented by its depth below row 0.
    TOracleQuery rows(s.get());
    // Builds the expected lines separately; coalesce keeps a NULL options or object_name from
    // making the whole PostgreSQL concatenation NULL, which is the line the tree query must not
    // lose.
    rows.sql() << QStringLiteral("select id, parent_id, operation || ' ' || coalesce(options, '') || ' ' || "
                                 "coalesce(object_name, '') || ' ' || cost from plan_table "
                                 "where id > 0 order by id");
    rows.execute();
    // Maps an id, as text, to its depth; row 0 is depth 0, so rows under it get 1, the LEVEL that
    // START WITH ID = 1 gives.
    QHash<QString, int> depth{{QStringLiteral("0"), 0}};
    QStringList expected;
    for (; !rows.eof(); rows.next()) {
        // Needs ascending ids so that a parent's depth is stored before its children are read; for
        // example, id 1 under 0 gets depth 1 and two blanks, and id 2 under 1 gets depth 2 and
        // four blanks.
        depth[rows.field(0)] = depth.value(rows.field(1), -100) + 1;
        expected << QString(2 * depth[rows.field(0)], u' ') + rows.field(2);
    }
    // Needs at least four plan rows so that the comparison covers real nesting.
    EXPECT_GE(expected.size(), 4);
    // Order and text must both match, so a breadth-first order or a line lost to a NULL fails
    // here.
    EXPECT_EQ(lines, expected);
}

TEST_F(Translated, ConnectByComesOutDepthFirstWithLevel)
{
    // Level by level would give 1 2 5 3 4; Oracle's tree order is depth first.
    asScott(QStringLiteral("drop table if exists scott.tr_tree cascade; "
                             "create table scott.tr_tree (id int, parent int, name text); "
                             "insert into scott.tr_tree values (1, null, 'root'), (2, 1, 'a'), "
                             "(5, 1, 'b'), (3, 2, 'a1'), (4, 2, 'a2'), (6, 9, 'orphan')"));
    // a's children a1 and a2 come before its sibling b; the orphan's parent 9 is never reached
    // from the NULL-parent start, so it does not appear.
    EXPECT_EQ(column(s.get(), QStringLiteral("select LEVEL || ' ' || t.name from tr_tree t "
                                             "start with t.parent is null "
                                             "connect by prior t.id = t.parent")),
              (QStringList{"1 root", "2 a", "3 a1", "3 a2", "2 b"}));
    // WHERE filters after the walk: root fails 'a%' and is dropped, yet a, a1 and a2, reached
    // through it, still appear; START WITH may also follow CONNECT BY.
    EXPECT_EQ(column(s.get(), QStringLiteral("select name from tr_tree where name like 'a%' "
                                             "connect by prior id = parent start with id = 1")),
              (QStringList{"a", "a1", "a2"}));
    // Over a view as over a table.
    asScott(QStringLiteral("create view scott.tr_tree_v as select * from scott.tr_tree"));
    // lpad(' ', level) pads to level characters, one blank per level: root gets 1, a gets 2, a1
    // gets 3.
    EXPECT_EQ(column(s.get(), QStringLiteral("select lpad(' ', level) || name from tr_tree_v "
                                             "start with parent is null connect by prior id = parent")),
              (QStringList{" root", "  a", "   a1", "   a2", "  b"}));
    // LEVEL in CONNECT BY stops the walk below the given depth.
    EXPECT_EQ(column(s.get(), QStringLiteral("select name from tr_tree connect by prior id = parent "
                                             "and level <= 2 start with id = 1")),
              (QStringList{"root", "a", "b"}));
}

// The look-up gives the view's own rows, whatever names and rights.
TEST_F(Translated, TheColumnLookUpGivesTheViewsRows)
{
    // PostgreSQL stores LOUD and B upper case and folds a to lower; the expected results below
    // show the view reporting them the other way round: table 'loud', columns A and b.
    asScott(QStringLiteral("drop table if exists scott.\"LOUD\"; create table scott.\"LOUD\" (a int, \"B\" text)"));
    // Runs sql on the given session, binds :T only for a non-null bind, and joins each row's
    // fields with '|' so that whole rows compare as strings.
    const auto rows = [](TOracleSession *session, const QString &sql, const QString &bind) {
        TOracleQuery q(session);
        q.sql() << sql;
        if (!bind.isNull())
            q.setVariable(QStringLiteral("T"), bind);
        q.execute();
        QStringList out;
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << q.field(i);
            out << row.join(u'|');
        }
        return out;
    };
    // Each comparison runs once as SCOTT and once as HR, so the look-up must give each session the
    // same rows as the view does.
    auto hr = logOnTestSession(QStringLiteral("HR"));
    // "or 1 = 0" keeps the view's own plan, for comparison.
    const char *conditions[] = {"owner = 'SCOTT' and table_name = :t", "table_name = :t",
                                "owner = 'SCOTT' and :t is not null"};
    // 2 sessions × 3 tables × 3 conditions gives 18 comparisons; the third condition names only
    // the owner, with :t bound but not compared to a column.
    for (TOracleSession *session : {s.get(), hr.get()}) {
        for (const char *table : {"EMP", "DEPT", "loud"}) {
            for (const char *condition : conditions) {
                const QString sql =
                    QStringLiteral("select * from all_tab_columns where ") + QLatin1String(condition);
                // Bracketing the condition and adding OR 1 = 0 turns it into an OR, which the
                // translator leaves to the view, so this side gives the view's rows.
                const QString plain = QStringLiteral("select * from all_tab_columns where (") +
                                      QLatin1String(condition) + QStringLiteral(") or 1 = 0");
                EXPECT_EQ(rows(session, sql, QString::fromUtf8(table)),
                          rows(session, plain, QString::fromUtf8(table)))
                    << table << " " << condition;
            }
        }
    }
    // A null bind string skips setVariable, because this text has no :T.
    EXPECT_EQ(rows(s.get(), QStringLiteral("select column_name from user_tab_columns where "
                                           "table_name = 'loud'"),
                   QString()),
              (QStringList{"A", "b"}));
    // HR gets no rows for SCOTT's DEPT, even with owner and table named as plain equalities.
    EXPECT_TRUE(rows(hr.get(), QStringLiteral("select * from all_tab_columns where owner = 'SCOTT' "
                                              "and table_name = 'DEPT'"),
                     QString())
                    .isEmpty());
}
