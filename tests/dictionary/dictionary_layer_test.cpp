// The dictionary layer's own promises: who sees what, the catalogue shapes that such layers
// get wrong, source that makes its object again, live sessions and statements, and the
// installer.
#include "dictionaryinstall.h"
#include "dictionarytestutil.h"
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toraclequery.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Gives the first column of each row. value(0) yields empty text for a row with no columns.
QStringList column0(const QueryResult &r)
{
    QStringList out;
    for (const QStringList &row : r.rows)
        out << row.value(0);
    return out;
}

// Runs a one-line statement as the named user and returns its result. No exception is thrown on
// failure: callers check the result's error text.
QueryResult q(const char *user, const QString &sql)
{
    return runQuery(QString::fromUtf8(user), {sql});
}

// Objects in a schema of their own, FAULTS (owned by scott), each made to trip a known fault
// of dictionary layers.
class DictionaryFaults : public ::testing::Test
{
protected:
    // Runs once for all DictionaryFaults tests. The admin script rebuilds schema faults from
    // scratch and creates its objects under role scott, so scott owns them. It then records
    // declared Oracle types by column number of faults.typed: 3 is r, 4 is l, and 12 to 17 are nv
    // through iym. One declared type is left behind for a table the script drops, and dup_k is
    // marked as an invalid index.
    static void SetUpTestSuite()
    {
        ensureBrokenProcedure();
        psqlAdmin(QStringLiteral(R"(
drop schema if exists faults cascade;
create schema faults authorization scott;
set role scott;
set search_path = faults, oracle, public, pg_catalog;
create table parent (a numeric(5), b varchar2(10));
create table child (c date) inherits (parent);
create table two_idx (a numeric primary key, b numeric constraint two_idx_b_uk unique, c numeric);
create index two_idx_c on two_idx (c);
create index two_idx_bc on two_idx (b, c);
alter table two_idx add constraint two_idx_c_ck check (c > 0) not valid;
create table neg (x numeric(5,-2), y numeric(3,5));
create domain amount as numeric(9,2);
create domain short_name as varchar2(30);
create table typed (m amount, n short_name, r bytea, l text, big bigint, f float8,
                    ts timestamp, tz timestamptz(3), c char(3), u uuid, sf real, nv varchar(10),
                    nc char(4), fp float8, bd float8, ids interval day to second(2),
                    iym interval year to month);
create function f(x numeric) returns numeric language sql as 'select x';
create function f(x text) returns text language sql as $$
select x
$$;
create table dup (k numeric);
create unique index dup_k on dup (k);
create table gone (g bytea);
create table defaults (a numeric default 5, b numeric generated always as (a * 2) stored,
                       c varchar2(10) default 'CLERK', d varchar2(20));
create index defaults_ix on defaults (c, lower(c) desc, a);
reset role;
insert into sys.torvane_declared_types
  values ('faults.typed'::regclass, 3, 'RAW(16)'), ('faults.typed'::regclass, 4, 'LONG'),
         ('faults.typed'::regclass, 12, 'NVARCHAR2(10)'), ('faults.typed'::regclass, 13, 'NCHAR(4)'),
         ('faults.typed'::regclass, 14, 'FLOAT(10)'), ('faults.typed'::regclass, 15, 'BINARY_DOUBLE'),
         ('faults.typed'::regclass, 16, 'INTERVAL DAY(3) TO SECOND(2)'),
         ('faults.typed'::regclass, 17, 'INTERVAL YEAR(4) TO MONTH'),
         ('faults.gone'::regclass, 1, 'LONG RAW');
drop table faults.gone;
-- The state a failed CREATE UNIQUE INDEX CONCURRENTLY leaves behind.
update pg_index set indisvalid = false where indexrelid = 'faults.dup_k'::regclass;
)"));
    }
};

} // namespace

// HR may read SCOTT.EMP and nothing else of SCOTT's. all_tab_columns shows EMP's 8 columns and
// none of DEPT's. A grant on SALGRADE shows up in all_tables and all_objects at once, and the
// revoke takes it out again. The revoke also leaves HR as the other tests expect.
TEST(DictionaryVisibility, AllViewsShowWhatTheUserMayUseAndFollowGrants)
{
    // HR holds SELECT on SCOTT.EMP only.
    const QString scottTables =
        QStringLiteral("select table_name from all_tables where owner = 'SCOTT' order by 1");
    EXPECT_EQ(column0(q("HR", scottTables)), QStringList{QStringLiteral("EMP")});
    EXPECT_EQ(q("HR", QStringLiteral("select count(*) from all_tab_columns where owner = 'SCOTT' "
                                     "and table_name = 'DEPT'")).row(0),
              QStringLiteral("0"));
    EXPECT_EQ(q("HR", QStringLiteral("select count(*) from all_tab_columns where owner = 'SCOTT' "
                                     "and table_name = 'EMP'")).row(0),
              QStringLiteral("8"));
    // Grants made on SCOTT's objects are SCOTT's to list, not HR's.
    EXPECT_EQ(q("HR", QStringLiteral("select * from all_tab_privs_made where owner = 'SCOTT'")).rows.size(), 0);

    psqlAdmin(QStringLiteral("grant select on scott.salgrade to hr"));
    EXPECT_EQ(column0(q("HR", scottTables)), (QStringList{"EMP", "SALGRADE"}));
    EXPECT_EQ(column0(q("HR", QStringLiteral("select object_name from all_objects where owner = "
                                             "'SCOTT' and object_type = 'TABLE' order by 1"))),
              (QStringList{"EMP", "SALGRADE"}));
    psqlAdmin(QStringLiteral("revoke select on scott.salgrade from hr"));
    EXPECT_EQ(column0(q("HR", scottTables)), QStringList{QStringLiteral("EMP")});
}

// Each DBA, V$, X$ and SYS view refuses HR with "permission denied" and opens to SYSTEM. Granting
// the dba role opens dba_users to HR. The revoke at the end restores the refusal.
TEST(DictionaryVisibility, DbaAndPerformanceViewsNeedTheDbaRole)
{
    for (const char *view : {"dba_users", "dba_tables", "dba_audit_trail", "v$session", "v$sqlarea",
                             "x$bh", "sys.sysfiles"}) {
        const QString sql = QStringLiteral("select count(*) from %1").arg(QLatin1String(view));
        EXPECT_TRUE(q("HR", sql).error.contains(QLatin1String("permission denied"))) << view;
        EXPECT_EQ(q("SYSTEM", sql).error, QString()) << view;
    }
    psqlAdmin(QStringLiteral("grant dba to hr"));
    EXPECT_EQ(q("HR", QStringLiteral("select count(*) from dba_users where username = 'HR'")).row(0),
              QStringLiteral("1"));
    psqlAdmin(QStringLiteral("revoke dba from hr"));
    EXPECT_FALSE(q("HR", QStringLiteral("select count(*) from dba_users")).error.isEmpty());
}

// The dictionary viewer shows "SELECT * FROM " and any name of SYS.DICTIONARY.
TEST(DictionaryVisibility, EveryViewInTheDictionaryCanBeRead)
{
    // SYSTEM's dictionary lists at least 43 views and SCOTT's at least 19. Each listed view must
    // be readable by the user who listed it. The comparison with QByteArrayView matches the C
    // string against "SYSTEM".
    for (const char *user : {"SCOTT", "SYSTEM"}) {
        const QueryResult dict = q(user, QStringLiteral("SELECT * FROM SYS.DICTIONARY"));
        ASSERT_EQ(dict.error, QString());
        ASSERT_GE(dict.rows.size(), user == QByteArrayView("SYSTEM") ? 43 : 19) << user;
        for (const QString &view : column0(dict)) {
            const QueryResult r = q(user, QStringLiteral("SELECT * FROM ") + view);
            EXPECT_EQ(r.error, QString()) << user << " reading " << view.toStdString();
        }
    }
}

// CHILD lists its inherited A and B once each beside its own C. Two indexes over TWO_IDX's columns
// do not repeat those columns. An index lists its columns in position order.
TEST_F(DictionaryFaults, InheritanceIndexesAndNamesInTwoSchemasDoNotDuplicateRows)
{
    EXPECT_EQ(column0(q("SCOTT", QStringLiteral("select column_name from all_tab_columns where "
                                                "owner = 'FAULTS' and table_name = 'PARENT'"))),
              (QStringList{"A", "B"}));
    EXPECT_EQ(column0(q("SCOTT", QStringLiteral("select column_name from all_tab_columns where "
                                                "owner = 'FAULTS' and table_name = 'CHILD'"))),
              (QStringList{"A", "B", "C"}));
    EXPECT_EQ(column0(q("SCOTT", QStringLiteral("select column_name from all_tab_columns where "
                                                "owner = 'FAULTS' and table_name = 'TWO_IDX'"))),
              (QStringList{"A", "B", "C"}));
    EXPECT_EQ(column0(q("SCOTT", QStringLiteral("select column_name from all_ind_columns where "
                                                "index_owner = 'FAULTS' and index_name = 'TWO_IDX_BC' "
                                                "order by column_position"))),
              (QStringList{"B", "C"}));
    // Every listing view: no row twice, whatever the joins behind it.
    const struct
    {
        const char *view;
        const char *key;
    } keys[] = {
        {"all_objects", "owner, object_name, object_type, object_id"},
        {"all_tables", "owner, table_name"},
        {"all_tab_columns", "owner, table_name, column_name"},
        {"all_tab_comments", "owner, table_name"},
        {"all_constraints", "owner, table_name, constraint_name"},
        {"all_cons_columns", "owner, table_name, constraint_name, column_name"},
        {"all_indexes", "owner, index_name"},
        {"all_ind_columns", "index_owner, index_name, column_position"},
        {"all_triggers", "owner, table_name, trigger_name"},
        {"all_source", "owner, type, name, line"},
        {"all_sequences", "sequence_owner, sequence_name"},
        {"all_views", "owner, view_name"},
        {"all_dependencies", "owner, name, type, referenced_owner, referenced_name, referenced_type"},
    };
    for (const auto &k : keys) {
        // Picks the owner column of the view: sequence_owner for all_sequences, index_owner for
        // all_ind_columns, owner for the rest.
        const QString owner = QLatin1String(k.view) == QLatin1String("all_sequences")
                                  ? QStringLiteral("sequence_owner")
                                  : QLatin1String(k.view) == QLatin1String("all_ind_columns")
                                        ? QStringLiteral("index_owner")
                                        : QStringLiteral("owner");
        // For all_tables this reads "select owner, table_name, count(*) from all_tables where
        // owner in (...) group by owner, table_name having count(*) > 1". Any row returned is a
        // key listed twice.
        const QueryResult r = q("SCOTT", QStringLiteral("select %1, count(*) from %2 where %3 in "
                                                        "('SCOTT', 'HR', 'FAULTS') group by %1 "
                                                        "having count(*) > 1")
                                             .arg(QLatin1String(k.key), QLatin1String(k.view), owner));
        EXPECT_EQ(r.error, QString()) << k.view;
        EXPECT_EQ(r.joinedRows(), QStringList()) << k.view;
    }
    // The unnamed primary key shows as TWO_IDX_PKEY. The check added NOT VALID shows NOT
    // VALIDATED, the other two VALIDATED.
    const QueryResult cons = q("SCOTT", QStringLiteral("select constraint_name, constraint_type, "
                                                       "validated from all_constraints where owner "
                                                       "= 'FAULTS' and table_name = 'TWO_IDX' order by 1"));
    EXPECT_EQ(cons.joinedRows(), (QStringList{"TWO_IDX_B_UK|U|VALIDATED", "TWO_IDX_C_CK|C|NOT VALIDATED",
                                              "TWO_IDX_PKEY|P|VALIDATED"}));
}

// count(*) against count(line) finds NULL lines, and count(distinct line) finds repeated numbers.
// A minimum of 1 with a maximum equal to the count finds gaps. Together they hold the numbering to
// 1..n for each object, the two overloads of F included.
TEST_F(DictionaryFaults, SourceLinesAreNumberedFromOneWithoutGaps)
{
    // F has two overloads; they are numbered on from one another.
    const QueryResult r = q("SCOTT", QStringLiteral(
        "select owner, name, type, count(*), count(line), count(distinct line), min(line), max(line) "
        "from all_source where owner in ('SCOTT', 'FAULTS') group by owner, name, type order by 1, 2, 3"));
    ASSERT_EQ(r.error, QString());
    // At least six source objects are expected across the SCOTT and FAULTS schemas.
    ASSERT_GE(r.rows.size(), 6);
    bool sawOverloads = false;
    for (const QStringList &row : r.rows) {
        EXPECT_EQ(row[3], row[4]) << row.join(u'|').toStdString() << ": a NULL line";
        EXPECT_EQ(row[3], row[5]) << row.join(u'|').toStdString() << ": a line twice";
        EXPECT_EQ(row[6], QStringLiteral("1")) << row.join(u'|').toStdString();
        EXPECT_EQ(row[7], row[3]) << row.join(u'|').toStdString() << ": a gap";
        sawOverloads |= row[1] == u"F";
    }
    EXPECT_TRUE(sawOverloads);
}

// Rows are ordered by table name and then column position, so NEG's two columns come before
// TYPED's. A declared type overrides the stored one: the bytea r shows as RAW(16) and the float8
// fp as FLOAT(10). National types report two bytes per character: NVARCHAR2(10) gives 20 and
// NCHAR(4) gives 8.
TEST_F(DictionaryFaults, TypesMapAsOracleDescribesTheEquivalentColumn)
{
    const QueryResult r = q("SCOTT", QStringLiteral(
        "select column_name, data_type, data_length, data_precision, data_scale, data_type_owner "
        "from all_tab_columns where owner = 'FAULTS' and table_name in ('NEG', 'TYPED') order by table_name, column_id"));
    EXPECT_EQ(r.joinedRows(), (QStringList{
                                  "X|NUMBER|22|5|-2|",  // negative scale
                                  "Y|NUMBER|22|3|5|",
                                  "M|NUMBER|22|9|2|",   // behind a domain
                                  "N|VARCHAR2|30|||",
                                  "R|RAW|16|||",        // declared RAW(16), stored as bytea
                                  "L|LONG|0|||",        // declared LONG, stored as text
                                  "BIG|NUMBER|22|19|0|",
                                  "F|FLOAT|22|126||",
                                  "TS|TIMESTAMP(6)|11||6|",
                                  "TZ|TIMESTAMP(3) WITH TIME ZONE|13||3|",
                                  "C|CHAR|3|||",
                                  "U|UUID|16|||",
                                  "SF|BINARY_FLOAT|4|||", // real, not a FLOAT(63) of 64 bits
                                  "NV|NVARCHAR2|20|||",   // declared national types
                                  "NC|NCHAR|8|||",
                                  "FP|FLOAT|22|10||",
                                  "BD|BINARY_DOUBLE|8|||",
                                  "IDS|INTERVAL DAY(3) TO SECOND(2)|11|3|2|",
                                  "IYM|INTERVAL YEAR(4) TO MONTH|5|4||",
                              }));
}

// Defaults are printed without their table except where they name a column (a generated
// column); index columns carry their column's length, an expression its text.
TEST_F(DictionaryFaults, DefaultsAndIndexColumnsReadAsDeclared)
{
    // A plain default is shown bare: 5 and 'CLERK'. The generated column gives its expression in
    // PostgreSQL's printed form. A column without a default gives an empty value.
    EXPECT_EQ(q("SCOTT", QStringLiteral("select column_name, data_default from all_tab_columns "
                                        "where owner = 'FAULTS' and table_name = 'DEFAULTS' "
                                        "order by column_id"))
                  .joinedRows(),
              (QStringList{"A|5", "B|(a * (2)::numeric)", "C|'CLERK'", "D|"}));
    // The varchar2(10) column C reports length 10 in both length columns. The expression lower(c)
    // is named by its text, with length 22, character length 0 and DESC. The numeric A gives 22.
    EXPECT_EQ(q("SCOTT", QStringLiteral("select column_name, column_position, column_length, "
                                        "char_length, descend from all_ind_columns "
                                        "where index_owner = 'FAULTS' and index_name = 'DEFAULTS_IX' "
                                        "order by column_position"))
                  .joinedRows(),
              (QStringList{"C|1|10|10|ASC", "lower(c::text)|2|22|0|DESC", "A|3|22|0|ASC"}));
}

// dup_k was flagged invalid as a failed concurrent build leaves it. It shows as UNUSABLE among
// indexes and as INVALID among objects, while the sound index TWO_IDX_C stays VALID. HR's
// BROKEN_PROC is INVALID and SCOTT's RAISE_SALARY VALID.
TEST_F(DictionaryFaults, StatusComesFromRealSignals)
{
    const struct
    {
        const char *sql;
        const char *status;
    } cases[] = {
        {"select status from all_indexes where owner = 'FAULTS' and index_name = 'DUP_K'", "UNUSABLE"},
        {"select status from all_objects where owner = 'FAULTS' and object_name = 'DUP_K'", "INVALID"},
        {"select status from all_objects where owner = 'FAULTS' and object_name = 'TWO_IDX_C'", "VALID"},
        {"select status from all_objects where owner = 'HR' and object_name = 'BROKEN_PROC'", "INVALID"},
        {"select status from all_objects where owner = 'SCOTT' and object_name = 'RAISE_SALARY'", "VALID"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(q("SCOTT", QString::fromUtf8(c.sql)).joinedRows(), QStringList{QString::fromUtf8(c.status)})
            << c.sql;
}

// What the browser and the export write from ALL_SOURCE, ALL_TRIGGERS and ALL_VIEWS runs again.
TEST(DictionarySource, CreateOrReplaceAndTheStoredLinesMakeTheObjectAgain)
{
    // Builds "CREATE OR REPLACE " followed by the stored lines in line order. chop(2) takes two
    // characters off each line that ends in a line break, which removes a CR LF ending.
    auto sourceOf = [](const char *name, const char *type) {
        QueryResult r = runQuery(QStringLiteral("SCOTT"),
                                 {QStringLiteral("select text from all_source"), QStringLiteral("where owner = 'SCOTT'"),
                                  QStringLiteral("and name = '%1'").arg(QLatin1String(name)),
                                  QStringLiteral("and type = '%1'").arg(QLatin1String(type)),
                                  QStringLiteral("order by line")});
        QStringList lines{QStringLiteral("CREATE OR REPLACE ")};
        for (QString t : column0(r)) {
            if (t.endsWith(u'\n'))
                t.chop(2);
            lines << t;
        }
        return lines;
    };
    for (const auto &[name, type] : {std::pair{"GET_SALARY", "FUNCTION"}, {"RAISE_SALARY", "PROCEDURE"},
                                     {"EMP_RAISE_TRG", "TRIGGER"}}) {
        // The source is run again and then read again. The second reading must match the first
        // line for line, so running it changed nothing that ALL_SOURCE shows.
        const QStringList statement = sourceOf(name, type);
        ASSERT_GT(statement.size(), 1) << name;
        const QueryResult r = runQuery(QStringLiteral("SCOTT"), statement);
        EXPECT_EQ(r.error, QString()) << statement.join(u'\n').toStdString();
        EXPECT_EQ(sourceOf(name, type), statement) << name;
    }
    // A trigger made again is enabled, on Oracle too; the sample's stays disabled.
    psqlAdmin(QStringLiteral("alter table scott.emp disable trigger emp_raise_trg"));

    // The fourth column of the single ALL_VIEWS row is used as the view's text after "AS".
    const QueryResult view = runQuery(QStringLiteral("SCOTT"),
                                      {QStringLiteral("SELECT * FROM ALL_VIEWS"), QStringLiteral("WHERE OWNER = 'SCOTT'"),
                                       QStringLiteral("AND VIEW_NAME = 'EMP_DEPT'")});
    ASSERT_EQ(view.rows.size(), 1);
    const QueryResult again = runQuery(QStringLiteral("SCOTT"),
                                       {QStringLiteral("CREATE OR REPLACE VIEW EMP_DEPT"), QStringLiteral("AS"),
                                        view.rows[0][3]});
    EXPECT_EQ(again.error, QString());
}

TEST(DictionarySessions, VSessionShowsEverySessionWithSidAndSerial)
{
    // SID is the backend pid. SCOTT's pid is taken through q, so the session q uses must stay
    // logged on for its row to show up in the read below.
    const QString scottPid = q("SCOTT", QStringLiteral("select pg_backend_pid()")).row(0);
    const QString ownPid = q("SYSTEM", QStringLiteral("select pg_backend_pid()")).row(0);
    const QueryResult r = runQuery(QStringLiteral("SYSTEM"),
                                   {QStringLiteral("SELECT * FROM V$SESSION"), QStringLiteral("WHERE USERNAME IS NOT NULL")});
    ASSERT_EQ(r.error, QString());
    // rowOf gives the row whose SID equals the pid, or an empty list. at looks a column up by
    // name; an unknown name gives index -1, for which value() returns empty text.
    auto rowOf = [&](const QString &sid) {
        const qsizetype c = r.columns.indexOf(QStringLiteral("SID"));
        for (const QStringList &row : r.rows)
            if (row.value(c) == sid)
                return row;
        return QStringList();
    };
    auto at = [&](const QStringList &row, const char *column) {
        return row.value(r.columns.indexOf(QLatin1String(column)));
    };
    const QStringList scott = rowOf(scottPid), own = rowOf(ownPid);
    ASSERT_FALSE(scott.isEmpty()) << "no row for SCOTT's session " << scottPid.toStdString();
    ASSERT_FALSE(own.isEmpty());
    // SCOTT's session sits idle and shows INACTIVE. SYSTEM's is the one running this read, so it
    // shows ACTIVE with command 3. SERIAL# must match sys.session_serial of the session's backend
    // start.
    EXPECT_EQ(at(scott, "USERNAME"), QStringLiteral("SCOTT"));
    EXPECT_EQ(at(scott, "STATUS"), QStringLiteral("INACTIVE"));
    EXPECT_EQ(at(scott, "TYPE"), QStringLiteral("USER"));
    EXPECT_EQ(at(scott, "SERIAL#"),
              psqlAdmin(QStringLiteral("select sys.session_serial(backend_start) from "
                                       "pg_stat_activity where pid = %1").arg(scottPid)));
    EXPECT_EQ(at(own, "USERNAME"), QStringLiteral("SYSTEM"));
    EXPECT_EQ(at(own, "STATUS"), QStringLiteral("ACTIVE"));
    EXPECT_EQ(at(own, "COMMAND"), QStringLiteral("3"));
    // Background processes have no user, as on Oracle.
    EXPECT_EQ(q("SYSTEM", QStringLiteral("select count(*) from v$session where type = 'BACKGROUND' "
                                         "and username is not null")).row(0),
              QStringLiteral("0"));
}

TEST(DictionarySessions, AStatementAppearsInTheSqlAreaOfItsUser)
{
    // Run three times in one session, with another statement's cursor open meanwhile: one
    // statement of three executions, as Oracle counts them.
    {
        // The query "open" is executed on the second pass, so with its read buffer of 5 it holds a
        // cursor while passes two and three run the probe. The block ends, destroying the session,
        // before SYSTEM reads V$SQLAREA.
        auto scott = logOnTestSession(QStringLiteral("SCOTT"));
        TOracleQuery open(scott.get());
        open.setReadBuffer(5);
        open.sql() << QStringLiteral("select empno from emp");
        for (int run = 0; run < 3; ++run) {
            if (run == 1)
                open.execute();
            TOracleQuery probe(scott.get());
            probe.sql() << QStringLiteral("select count(*) torvane_sqlarea_probe from emp");
            probe.execute();
            ASSERT_FALSE(probe.eof());
        }
    }
    const QueryResult r = runQuery(
        QStringLiteral("SYSTEM"),
        {QStringLiteral("select v.* from v$sqlarea v"),
         QStringLiteral(", dba_users u where v.parsing_user_id = u.user_id and u.username = 'SCOTT'"),
         QStringLiteral("order by v.EXECUTIONS desc")});
    ASSERT_EQ(r.error, QString());
    const qsizetype text = r.columns.indexOf(QStringLiteral("SQL_TEXT"));
    const qsizetype executions = r.columns.indexOf(QStringLiteral("EXECUTIONS"));
    const qsizetype gets = r.columns.indexOf(QStringLiteral("BUFFER_GETS"));
    bool found = false;
    // Rows without the probe's alias are skipped. found makes a second probe row fail the test,
    // and requires at least one.
    for (const QStringList &row : r.rows) {
        if (!row.value(text).contains(QLatin1String("torvane_sqlarea_probe")))
            continue;
        // The query as the user wrote it, without the cursor Torvane read it through.
        EXPECT_TRUE(row.value(text).startsWith(QLatin1String("select count(*) torvane_sqlarea_probe")))
            << row.value(text).toStdString();
        EXPECT_FALSE(found) << "the probe is in V$SQLAREA more than once";
        found = true;
        EXPECT_GE(row.value(executions).toLongLong(), 3);
        EXPECT_GE(row.value(gets).toLongLong(), 1);
    }
    EXPECT_TRUE(found) << "the probe is not in SCOTT's part of V$SQLAREA";
}

// A monitor refreshes inside the transaction its session keeps open: each read must show the
// sessions and the idle times as they are then, not as the transaction's first read saw them.
TEST(DictionarySessions, ReadsInsideOneTransactionFollowTheClockAndNewSessions)
{
    // The monitor's first statement is an insert left uncommitted, so every read after it runs in
    // one open transaction. SCOTT's idle time must grow between two reads, and a session logged on
    // in the meantime must be visible.
    const QString scottPid = q("SCOTT", QStringLiteral("select pg_backend_pid()")).row(0);
    auto monitor = logOnTestSession(QStringLiteral("SYSTEM"));
    auto read = [&](const QString &sql) {
        TOracleQuery query(monitor.get());
        query.sql() << sql;
        query.execute();
        // Gives empty text when the statement returns no row, as the insert does.
        return query.eof() ? QString() : query.field(0);
    };
    const QString idle = QStringLiteral("SELECT LAST_CALL_ET FROM V$SESSION WHERE SID = ") + scottPid;
    psqlAdmin(QStringLiteral("create table system.txn_probe (n numeric); "
                             "alter table system.txn_probe owner to system"));
    read(QStringLiteral("insert into txn_probe values (1)")); // a pending change
    const qint64 first = read(idle).toLongLong();
    // A little over two seconds, so that an idle time counted in whole seconds has risen by at
    // least 2.
    QThread::msleep(2100);
    const qint64 second = read(idle).toLongLong();
    EXPECT_GE(first, 0);
    EXPECT_GE(second, first + 2) << "LAST_CALL_ET stood still inside the transaction";

    auto late = logOnTestSession(QStringLiteral("ADAMS"));
    const QString latePid = [&] {
        TOracleQuery query(late.get());
        query.sql() << QStringLiteral("select pg_backend_pid()");
        query.execute();
        return query.field(0);
    }();
    EXPECT_EQ(read(QStringLiteral("SELECT USERNAME FROM V$SESSION WHERE SID = ") + latePid),
              QStringLiteral("ADAMS"));
    // Rollback ends the pending insert before the admin drops the table.
    monitor->rollback();
    psqlAdmin(QStringLiteral("drop table system.txn_probe"));
}

// EXPLAIN PLAN runs its text through EXECUTE, which runs every statement it holds: only a text
// of one statement may pass, whatever quotes, names and comments hide a ";".
TEST(DictionaryExplain, OnlyATextOfOneStatementIsExplained)
{
    struct Case
    {
        const char *text;
        bool single;
    };
    // Each text is judged as a whole. In '\'; delete ...' the backslash does not escape in a plain
    // literal, so the literal ends there and a second statement follows. In e'\';' it does escape,
    // and the ";" stays inside the text. "v$x" is a name, not the start of a dollar quote. "$1" is
    // a parameter. Block comments nest.
    const Case cases[] = {
        {"select 1", true},
        {"select 1;", true},
        {"select 1 ; -- done\n /* really */", true},
        {"select 1; select 2", false},
        {"select 1;delete from emp", false},
        {"select ';' from dual", true},
        {"select 'it''s; fine' from dual", true},
        {R"(select e'\';' from dual)", true},
        {R"(select '\'; delete from emp)", false},
        {R"(select "a;""b" from dual)", true},
        {"select $a$ ; $b$ $a$ from dual", true},
        {"select $a$ ; $a$; delete from emp", false},
        {"select v$x; delete from emp", false},
        {"select $$;$$, $1 from dual", true},
        {"/* /* ; */ ; */ select 1", true},
        {"select 1 -- ;\n; delete from emp", false},
        // An em space is no blank to PostgreSQL but part of the word before the quote, which
        // therefore starts a plain text, not an E'' text.
        {"select x\u2003e'\\'; delete from emp; --'", false},
    };
    // The text is wrapped in $tvx$ dollar quotes so that its own quotes reach the function as
    // written. None of the cases contains that tag. The function answers "t" or "f".
    for (const Case &c : cases)
        EXPECT_EQ(psqlAdmin(QStringLiteral("select sys.torvane_single_statement($tvx$%1$tvx$)")
                                .arg(QString::fromUtf8(c.text))),
                  c.single ? QStringLiteral("t") : QStringLiteral("f"))
            << c.text;
}

// Every audited statement carries its own time, also when several share one transaction.
TEST(DictionaryAudit, EachStatementIsStampedWithItsOwnTime)
{
    // Recreates the probe table owned by scott, so that the AUDIT and the inserts run as its
    // owner.
    psqlAdmin(QStringLiteral("drop table if exists scott.audit_probe; "
                             "create table scott.audit_probe (n numeric); "
                             "alter table scott.audit_probe owner to scott"));
    TOracleSession &scott = dictSession(QStringLiteral("SCOTT"));
    auto run = [&](const QString &sql) {
        TOracleQuery query(&scott);
        query.sql() << sql;
        query.execute();
    };
    // Both inserts run in one transaction committed once. The 1100 ms pause puts them in different
    // seconds, so two equal HH24:MI:SS stamps would mean the transaction's time was used for both.
    run(QStringLiteral("AUDIT INSERT ON AUDIT_PROBE BY ACCESS"));
    run(QStringLiteral("insert into audit_probe values (1)"));
    QThread::msleep(1100);
    run(QStringLiteral("insert into audit_probe values (2)"));
    scott.commit();
    const QueryResult r = q("SYSTEM", QStringLiteral("SELECT TO_CHAR(TIMESTAMP, 'HH24:MI:SS') FROM "
                                                     "DBA_AUDIT_TRAIL WHERE OBJ_NAME = 'AUDIT_PROBE' "
                                                     "ORDER BY TIMESTAMP"));
    ASSERT_EQ(r.error, QString());
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_NE(r.row(0), r.row(1));
    // Removes the table and its audit rows, so a later run again finds exactly two.
    psqlAdmin(QStringLiteral("drop table scott.audit_probe; delete from sys.torvane_audit_trail "
                             "where obj_name = 'AUDIT_PROBE'"));
}

namespace {

QString testPort()
{
    // Reads the port the test server listens on from the "port" file. It gives empty text if the
    // file cannot be opened.
    QFile f(testDbDir() + QStringLiteral("/port"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString();
}

std::unique_ptr<TOracleSession> logOnTo(const QString &database, const QString &user)
{
    auto s = std::make_unique<TOracleSession>();
    s->setLogonUsername(user);
    s->setLogonPassword(testPassword(user));
    s->setLogonDatabase(QStringLiteral("postgresql://127.0.0.1:%1/%2").arg(testPort(), database));
    s->logOn();
    return s;
}

QString value(TOracleSession &s, const QString &sql)
{
    TOracleQuery query(&s);
    query.sql() << sql;
    query.execute();
    // "<no row>" keeps an empty result apart from an empty value.
    return query.eof() ? QStringLiteral("<no row>") : query.field(0);
}

} // namespace

TEST(DictionaryInstall, InstallsIntoADatabaseWithoutTheLayerAndAgainInPlace)
{
    // Starts from a fresh database that has no dictionary layer.
    psqlAdmin(QStringLiteral("drop database if exists torvane_dict_install"));
    psqlAdmin(QStringLiteral("create database torvane_dict_install"));

    // Without the layer a logon works; the dictionary is simply not there.
    auto scott = logOnTo(QStringLiteral("torvane_dict_install"), QStringLiteral("SCOTT"));
    // Without the layer, a read of ALL_USERS fails with a message naming all_users.
    try {
        value(*scott, QStringLiteral("select count(*) from all_users"));
        FAIL() << "ALL_USERS without the layer";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("all_users"))) << e.message().toStdString();
    }
    // Only a superuser installs.
    try {
        installDictionary(*scott);
        FAIL() << "SCOTT installed the layer";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("superuser"))) << e.message().toStdString();
    }

    auto admin = logOnTo(QStringLiteral("torvane_dict_install"), QStringLiteral("postgres"));
    ASSERT_NO_THROW(installDictionary(*admin));
    // The second install runs over the first; the version table must still hold exactly one row.
    ASSERT_NO_THROW(installDictionary(*admin)); // again: an upgrade in place changes nothing
    EXPECT_EQ(value(*admin, QStringLiteral("select count(*) from sys.torvane_layer_version")),
              QStringLiteral("1"));
    EXPECT_EQ(value(*admin, QStringLiteral("select count(*) from sys.dictionary where table_name "
                                           "in ('ALL_OBJECTS', 'DBA_USERS', 'V$SESSION')")),
              QStringLiteral("3"));

    // A new logon finds the layer through its search path.
    auto again = logOnTo(QStringLiteral("torvane_dict_install"), QStringLiteral("SCOTT"));
    // The name is used without a schema, so the new logon must find the layer through its search
    // path.
    EXPECT_EQ(value(*again, QStringLiteral("select count(*) from dictionary where table_name = 'ALL_USERS'")),
              QStringLiteral("1"));
    // Every session is closed first, because PostgreSQL refuses to drop a database that still has
    // connections.
    scott.reset();
    again.reset();
    admin.reset();
    psqlAdmin(QStringLiteral("drop database torvane_dict_install"));
}

// The performance monitor's block estimate, with the sizes V$TYPE_SIZE gives, describes a
// PostgreSQL heap page: the block less its page header, and per row the columns plus the tuple
// header and the line pointer.
TEST(DictionaryTypeSizes, TheBlockEstimateDescribesAPostgresqlPage)
{
    auto size = [](const char *type) {
        return q("SYSTEM", QStringLiteral("SELECT TYPE_SIZE FROM V$TYPE_SIZE WHERE TYPE = '%1'")
                               .arg(QLatin1String(type))).row(0).toLongLong();
    };
    // The estimate takes the block size and subtracts the sizes of KCBH, UB4, KTBBH and KDBH,
    // which together must come to 24. With a block of 8192 that leaves 8168. Per row, three UB1
    // and one SB2 must add up to 24 + 4 = 28.
    const qint64 block = q("SYSTEM", QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE UPPER(NAME) = "
                                                    "'DB_BLOCK_SIZE'")).row(0).toLongLong();
    // INITRANS is 1, so KTBIT does not count.
    const qint64 header = block - size("KCBH") - size("UB4") - size("KTBBH") - size("KDBH");
    EXPECT_EQ(block, 8192);
    EXPECT_EQ(header, block - 24); // SizeOfPageHeaderData
    EXPECT_EQ(3 * size("UB1") + size("SB2"), 24 + 4); // MAXALIGNed tuple header, line pointer
    EXPECT_EQ(q("SYSTEM", QStringLiteral("SELECT INI_TRANS FROM DBA_TABLES WHERE OWNER = 'SCOTT' AND "
                                         "TABLE_NAME = 'EMP'")).row(0),
              QStringLiteral("1"));
}

// orafce's DBMS_OUTPUT as the DBMS Output window relies on it, through the access layer.
TEST(DictionaryDbmsOutput, TheBufferBelongsToTheSession)
{
    // dbmsOutputGetLine returns 0 with a line and 1 when there is none. A put made before enable
    // is dropped, and a rollback keeps the buffer. Putting "c" after reading "a" discards the
    // unread "b". Once enabled with 2000 bytes, the buffer takes a line of 1500 but throws on a
    // second 1500, since 3000 > 2000.
    auto s = logOnTestSession(QStringLiteral("SCOTT"));
    auto put = [&](const char *text) {
        TOracleQuery q(s.get());
        q.sql() << QStringLiteral("select dbms_output.put_line('%1')").arg(QLatin1String(text));
        q.execute();
    };
    QString line;
    put("before enable");
    s->dbmsOutputEnable(2000);
    EXPECT_EQ(s->dbmsOutputGetLine(line), 1) << "a line put before enable is dropped";

    put("one");
    s->rollback();
    ASSERT_EQ(s->dbmsOutputGetLine(line), 0) << "the buffer survives ROLLBACK";
    EXPECT_EQ(line, QStringLiteral("one"));

    put("a");
    put("b");
    ASSERT_EQ(s->dbmsOutputGetLine(line), 0);
    EXPECT_EQ(line, QStringLiteral("a"));
    put("c"); // a put after a get discards what was not read
    ASSERT_EQ(s->dbmsOutputGetLine(line), 0);
    EXPECT_EQ(line, QStringLiteral("c"));
    EXPECT_EQ(s->dbmsOutputGetLine(line), 1);

    // The texts of 1500 x's and 1500 y's are written into the literal of the put_line call.
    put(QByteArray(1500, 'x').constData());
    try {
        put(QByteArray(1500, 'y').constData());
        FAIL() << "no overflow of a 2000-byte buffer";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("buffer overflow"))) << e.message().toStdString();
    }
}

// Every PostgreSQL name has an Oracle name of its own, and the name leads back to it.
TEST(DictionaryNames, NamesThatDifferOnlyInCaseStayApart)
{
    // Creates, as scott, a table loud with column quiet, a table "LOUD" with columns "SHOUT" and
    // b, and a table "Mixed" with column "Col". The names differ only in case. "LOUD" gets one row
    // (1, 2) and a comment on "SHOUT".
    psqlAdmin(QStringLiteral(
        "drop schema if exists names cascade; create schema names authorization scott; "
        "set role scott; create table names.loud (quiet int); create table names.\"LOUD\" "
        "(\"SHOUT\" int, b int); "
        "create table names.\"Mixed\" (\"Col\" int); "
        "insert into names.\"LOUD\" values (1, 2); "
        "comment on column names.\"LOUD\".\"SHOUT\" is 'upper'"));
    EXPECT_EQ(q("SCOTT", QStringLiteral("select object_name from all_objects where owner = 'NAMES' "
                                        "order by 1"))
                  .joinedRows(),
              (QStringList{"LOUD", "Mixed", "loud"}));
    // quiet becomes QUIET, "SHOUT" becomes shout and b becomes B, while "Col" keeps its mixed
    // case.
    EXPECT_EQ(q("SCOTT", QStringLiteral("select table_name, column_name from all_tab_columns "
                                        "where owner = 'NAMES' order by 1, column_id"))
                  .joinedRows(),
              (QStringList{"LOUD|QUIET", "Mixed|Col", "loud|shout", "loud|B"}));
    // A statement names either table as the dictionary shows it.
    EXPECT_EQ(q("SCOTT", QStringLiteral("select \"shout\" + b from names.\"loud\"")).row(0),
              QStringLiteral("3"));
    EXPECT_EQ(q("SCOTT", QStringLiteral("select count(*) from names.loud")).row(0),
              QStringLiteral("0"));
    EXPECT_EQ(
        q("SCOTT", QStringLiteral("select comments from all_col_comments where owner = 'NAMES' "
                                  "and table_name = 'loud' and column_name = 'shout'"))
            .row(0),
        QStringLiteral("upper"));
    // The rule leads back to every name of the database.
    EXPECT_EQ(psqlAdmin(QStringLiteral(
                  "select count(*) from pg_class c where sys.pg_name(sys.oracle_name(c.relname)) "
                  "<> c.relname or sys.oracle_name(sys.pg_name(c.relname)) <> c.relname")),
              QStringLiteral("0"));
    psqlAdmin(QStringLiteral("drop schema names cascade"));
}

// The USER_ views: readable by every user, each the user's own rows of its ALL_ view.
TEST(DictionaryUserViews, EveryUserViewIsReadableAndShowsTheUsersOwnObjects)
{
    // The pattern reaches the server as USER\_%, where the backslash makes the underscore a
    // literal underscore rather than any single character.
    const QStringList views =
        column0(q("SYSTEM", QStringLiteral("select table_name from dictionary "
                                           "where table_name like 'USER\\_%' order by 1")));
    EXPECT_GE(views.size(), 20);
    for (const char *user : {"SCOTT", "HR"})
        for (const QString &view : views)
            EXPECT_EQ(q(user, QStringLiteral("select * from ") + view).error, QString())
                << user << " " << view.toStdString();
    // USER_TABLES must list exactly what ALL_TABLES lists for owner SCOTT. HR finds no SALGRADE
    // among its own tables, and SCOTT finds EMP's 8 columns and its primary key PK_EMP.
    const QStringList scottTables =
        column0(q("SCOTT", QStringLiteral("select table_name from user_tables order by 1")));
    EXPECT_TRUE(scottTables.contains(QStringLiteral("EMP")));
    EXPECT_EQ(
        scottTables,
        column0(q("SCOTT", QStringLiteral("select table_name from all_tables where owner = 'SCOTT' "
                                          "order by 1"))));
    EXPECT_EQ(
        q("HR", QStringLiteral("select count(*) from user_tables where table_name = 'SALGRADE'"))
            .row(0),
        QStringLiteral("0"));
    EXPECT_EQ(
        q("SCOTT", QStringLiteral("select count(*) from user_tab_columns where table_name = 'EMP'"))
            .row(0),
        QStringLiteral("8"));
    EXPECT_EQ(
        q("SCOTT",
          QStringLiteral("select constraint_name from user_constraints where table_name = 'EMP' "
                         "and constraint_type = 'P'"))
            .row(0),
        QStringLiteral("PK_EMP"));
}
