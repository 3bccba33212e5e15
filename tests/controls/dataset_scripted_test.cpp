// The data set's editing against the scripted driver, where the exact statements matter: how a
// query is made writable, the write-back statements and their binds, what stays read-only, and
// query-by-example.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "toracledataset.h"
#include "toraclesession.h"

#include <gtest/gtest.h>

namespace {

// The EMP column names in table order. The returning and lock statements read ROWID followed by
// these.
const QStringList kEmp = {"EMPNO", "ENAME", "SAL", "DEPTNO"};

// The members are declared in this order because the session is built from db's factory and the
// data set on the session. db records every statement sent and answers it from what addQuery or
// addCommand registered.
class ScriptedEditing : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TOracleSession session{db.factory()};
    TOracleDataSet ds{&session};

    void SetUp() override
    {
        // Both spellings are registered so that queries naming scott.emp or plain emp can be
        // written back. The true flag marks EMPNO, the column the insert test finds must have a
        // value.
        db.addTable(QStringLiteral("SCOTT.EMP"),
                    {{"EMPNO", true}, {"ENAME", false}, {"SAL", false}, {"DEPTNO", false}});
        db.addTable(QStringLiteral("EMP"),
                    {{"EMPNO", true}, {"ENAME", false}, {"SAL", false}, {"DEPTNO", false}});
        session.logOn();
    }
    // The statement the data set sent last, with its binds as "NAME=value".
    QStringList lastCall()
    {
        // Returns an empty list when nothing was sent. A delete followed by its commit gives just
        // commit, which has no binds.
        const auto calls = db.calls();
        if (calls.isEmpty())
            return {};
        QStringList out{calls.last().sql};
        for (const DbBind &b : calls.last().binds)
            out << b.name + u'=' + (b.value.isNull() ? QStringLiteral("NULL") : b.value.toString());
        return out;
    }
    void openEmp()
    {
        // The reply is registered under the text the data set actually sends: its two sql lines
        // joined by a newline, with e.ROWID appended to the select list through the alias e.
        db.addQuery(QStringLiteral("select e.*, sal * 2 as dbl, e.ROWID from scott.emp e\nwhere "
                                   "deptno = :d order by ename"),
                    QStringList{"EMPNO", "ENAME", "SAL", "DEPTNO", "DBL", "ROWID"},
                    {{"7782", "CLARK", "2450", "10", "4900", "R1"},
                     {"7839", "KING", "5000", "10", "10000", "R2"}});
        ds.sql() << QStringLiteral("select e.*, sal * 2 as dbl from scott.emp e")
                 << QStringLiteral("where deptno = :d order by ename");
        // The :d bind gets 10. Clearing calls right before open makes the select the first
        // recorded call.
        ds.setVariable(QStringLiteral("d"), 10);
        ds.setCommitOnPost(true);
        db.clearCalls();
        ds.open();
    }
};

} // namespace

TEST_F(ScriptedEditing, TheRowIdIsReadButNotShown)
{
    openEmp();
    EXPECT_EQ(db.sqlTexts().value(0),
              QStringLiteral("select e.*, sal * 2 as dbl, e.ROWID from scott.emp e\nwhere deptno "
                             "= :d order by ename"));
}

TEST_F(ScriptedEditing, PostUpdatesChangedFieldsByRowIdAndCommits)
{
    // Given the query alone, the data set appends e.ROWID. DBL is computed, so it is shown but
    // cannot be written.
    ds.sql() << QStringLiteral("select e.*, sal * 2 as dbl from scott.emp e order by ename");
    db.addQuery(QStringLiteral("select e.*, sal * 2 as dbl, e.ROWID from scott.emp e order by "
                               "ename"),
                QStringList{"EMPNO", "ENAME", "SAL", "DEPTNO", "DBL", "ROWID"},
                {{"7782", "CLARK", "2450", "10", "4900", "R1"},
                 {"7839", "KING", "5000", "10", "10000", "R2"}});
    const QString update = QStringLiteral(
        "update SCOTT.EMP set ENAME = :V1, SAL = :V2 where SCOTT.EMP.ROWID = :ROW_ID returning "
        "SCOTT.EMP.ROWID, EMPNO, ENAME, SAL, DEPTNO");
    // The server's own form of what was stored comes back and is shown.
    db.addQuery(update, QStringList{"ROWID"} + kEmp, {{"R2b", "7839", "KONG", "5100.00", "10"}});
    ds.setCommitOnPost(true);
    ds.open();
    ASSERT_TRUE(ds.canModify());
    // Five fields: the four columns and DBL. The row id read with them is hidden.
    EXPECT_EQ(ds.fieldCount(), 5);
    EXPECT_EQ(ds.updatingTable(), QStringLiteral("SCOTT.EMP"));
    EXPECT_FALSE(ds.fieldCanModify(ds.fieldIndex(QStringLiteral("DBL"))));
    // The second row, KING, has row id R2.
    ds.next();
    ds.edit();
    ds.setFieldValue(QStringLiteral("ENAME"), QStringLiteral("KONG"));
    ds.setFieldValue(QStringLiteral("SAL"), QStringLiteral("5100"));
    // DBL is not a table column, so setting it throws and leaves the edit as it was.
    EXPECT_THROW(ds.setFieldValue(QStringLiteral("DBL"), 1), EOracleError);
    db.clearCalls();
    ds.post();
    // Only the two changed columns are set, bound as V1 and V2, followed by ROW_ID holding the
    // row's current id. The commit follows because commit on post is on.
    EXPECT_EQ(db.sqlTexts(), (QStringList{update, QStringLiteral("commit")}));
    EXPECT_EQ(db.calls().first().binds.size(), 3);
    EXPECT_EQ(db.calls().first().binds[0].value.toString(), QStringLiteral("KONG"));
    EXPECT_EQ(db.calls().first().binds[1].value.toString(), QStringLiteral("5100"));
    EXPECT_EQ(db.calls().first().binds[2].name, QStringLiteral("ROW_ID"));
    EXPECT_EQ(db.calls().first().binds[2].value.toString(), QStringLiteral("R2"));
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    // The shown SAL is the server's 5100.00 from the returning clause, not the 5100 that was
    // typed.
    EXPECT_EQ(ds.fieldAsString(QStringLiteral("SAL")), QStringLiteral("5100.00"));

    // The row id read back is the one the next write uses.
    const QString second =
        QStringLiteral("update SCOTT.EMP set ENAME = :V1 where SCOTT.EMP.ROWID = :ROW_ID returning "
                       "SCOTT.EMP.ROWID, EMPNO, ENAME, SAL, DEPTNO");
    // Only ENAME changes this time, so V1 is the only value bound before ROW_ID, which must be R2b
    // from the previous returning clause.
    db.addQuery(second, QStringList{"ROWID"} + kEmp, {{"R2c", "7839", "KING", "5100.00", "10"}});
    ds.edit();
    ds.setFieldValue(QStringLiteral("ENAME"), QStringLiteral("KING"));
    db.clearCalls();
    ds.post();
    EXPECT_EQ(db.calls().first().binds.last().value.toString(), QStringLiteral("R2b"));
}

TEST_F(ScriptedEditing, AnUnchangedPostWritesNothingAndCancelRestores)
{
    openEmp();
    // Nothing is sent at all, neither an update nor a commit: the first post has no changed field,
    // and the second edit is cancelled.
    db.clearCalls();
    ds.edit();
    ds.post();
    ds.edit();
    ds.setFieldValue(QStringLiteral("ENAME"), QString()); // empty text is NULL, as on Oracle
    EXPECT_TRUE(ds.fieldIsNull(1));
    // Cancel restores the value the row had when edit began.
    ds.cancel();
    EXPECT_EQ(ds.fieldAsString(1), QStringLiteral("CLARK"));
    EXPECT_EQ(db.sqlTexts(), QStringList());
}

TEST_F(ScriptedEditing, ARowGoneFromUnderTheUpdateIsRefusedAndStaysInEdit)
{
    openEmp();
    ds.edit();
    ds.setFieldValue(QStringLiteral("ENAME"), QStringLiteral("X"));
    try {
        ds.post(); // the scripted update returns no row
        FAIL() << "a lost row was posted";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("changed or deleted by another session")))
            << e.what();
    }
    // The edit stays open with the typed value, so it can be retried or cancelled, and no commit
    // follows the failed update.
    EXPECT_EQ(ds.state(), TDataSetState::Edit);
    EXPECT_FALSE(db.sqlTexts().contains(QStringLiteral("commit")));
}

TEST_F(ScriptedEditing, InsertChecksRequiredFieldsThenInsertsTheGivenValues)
{
    openEmp();
    // Inserting at record 1 puts the new row before KING. The count includes the new row even
    // before it is posted.
    ds.next();
    ds.insert();
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.setFieldValue(QStringLiteral("ENAME"), QStringLiteral("MILLER"));
    db.clearCalls();
    // EMPNO is required and still empty, so the post throws before anything is sent.
    try {
        ds.post();
        FAIL() << "a row without its NOT NULL column was posted";
    } catch (const EOracleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Field 'EMPNO' must have a value"));
    }
    EXPECT_EQ(db.sqlTexts(), QStringList());
    // Only the columns given a value, EMPNO and ENAME, are listed, so the server fills SAL and
    // DEPTNO. Their values come back through the returning clause.
    const QString insert = QStringLiteral(
        "insert into SCOTT.EMP (EMPNO, ENAME) values (:V1, :V2) returning SCOTT.EMP.ROWID, "
        "EMPNO, ENAME, SAL, DEPTNO");
    db.addQuery(insert, QStringList{"ROWID"} + kEmp, {{"R3", "7934", "MILLER", "1300", "10"}});
    ds.setFieldValue(QStringLiteral("EMPNO"), QStringLiteral("7934"));
    ds.post();
    // The commit is the last call, after the insert.
    EXPECT_EQ(lastCall().mid(0, 1), QStringList{QStringLiteral("commit")});
    EXPECT_EQ(db.calls().first().sql, insert);
    EXPECT_EQ(db.calls().first().binds.size(), 2);
    // Defaults the server filled in are shown.
    EXPECT_EQ(ds.fieldAsString(QStringLiteral("SAL")), QStringLiteral("1300"));
    // Still three rows: the posted row took the place of the pending one rather than adding
    // another.
    EXPECT_EQ(ds.recordCount(), 3);

    // A cancelled insert leaves no row behind.
    ds.insert();
    // The cancelled row is removed, so the count goes back to three.
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 3);
}

TEST_F(ScriptedEditing, DeleteByRowIdRemovesTheRowOnlyWhenTheServerDid)
{
    openEmp();
    const QString del = QStringLiteral("delete from SCOTT.EMP where SCOTT.EMP.ROWID = :ROW_ID");
    EXPECT_THROW(ds.deleteRecord(), EOracleError); // no row deleted at the server
    EXPECT_EQ(ds.recordCount(), 2);
    // From here on, the scripted delete reports one row affected.
    db.addCommand(del, 1);
    db.clearCalls();
    ds.deleteRecord();
    EXPECT_EQ(lastCall(), QStringList{QStringLiteral("commit")});
    EXPECT_EQ(db.calls().first().sql, del);
    // The bound row id is R1, the current CLARK row. Once the server has removed it, KING becomes
    // current.
    EXPECT_EQ(db.calls().first().binds.value(0).value.toString(), QStringLiteral("R1"));
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldAsString(1), QStringLiteral("KING"));
}

TEST_F(ScriptedEditing, OnlyQueriesOnOneTableAreWritten)
{
    // What is sent for a query the data set can write back, and for one it cannot.
    const struct
    {
        const char *query;
        const char *sent; // null: sent unchanged and read-only
        QStringList fields;
    } cases[] = {
        {"select * from emp", "select emp.*, emp.ROWID from emp", kEmp},
        {"select ename, sal from scott.emp where sal > 0 order by 1;",
         "select ename, sal, scott.emp.ROWID from scott.emp where sal > 0 order by 1;",
         {"ENAME", "SAL"}},
        {"SELECT A.* FROM SCOTT.EMP A", "SELECT A.*, A.ROWID FROM SCOTT.EMP A", kEmp},
        {"select ename from emp e where exists (select 1 from dept d where d.deptno = e.deptno)",
         "select ename, e.ROWID from emp e where exists (select 1 from dept d where d.deptno = "
         "e.deptno)",
         {"ENAME"}},
        {"select count(*) from emp", nullptr, {}},
        {"select distinct ename from emp", nullptr, {}},
        {"select e.ename, d.dname from emp e, dept d where e.deptno = d.deptno", nullptr, {}},
        {"select e.ename from emp e join dept d on d.deptno = e.deptno", nullptr, {}},
        {"select deptno, count(*) from emp group by deptno", nullptr, {}},
        {"select ename from emp union select dname from dept", nullptr, {}},
        {"select * from (select * from emp) x", nullptr, {}},
        {"select * from emp_view", nullptr, {}}, // the dictionary knows no such table
        {"select * from emp for update", nullptr, {}},
        {"select * from emp@remote", nullptr, {}},
    };
    // A writable query gets its ROWID qualified by its alias when it has one (e, A) and otherwise
    // by the table as written (emp, scott.emp). A trailing semicolon or a subquery in the where
    // clause does not prevent writing. Aggregates, distinct, joins of either form, group by,
    // union, inline views, unknown tables, for update and a database link all leave the text
    // unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        // Each writable case gets an empty reply under its rewritten text, with the query's fields
        // plus ROWID as its columns.
        if (c.sent)
            db.addQuery(QString::fromLatin1(c.sent), c.fields + QStringList{"ROWID"}, {});
        // A new data set is used for each case, so nothing from an earlier case carries over.
        TOracleDataSet q(&session);
        q.sql() << QString::fromLatin1(c.query);
        db.clearCalls();
        q.open();
        EXPECT_EQ(db.sqlTexts().value(0), QString::fromLatin1(c.sent ? c.sent : c.query));
        EXPECT_EQ(q.canModify(), c.sent != nullptr);
        if (!c.sent) {
            try {
                q.edit();
                ADD_FAILURE() << "a read-only query went into edit mode";
            } catch (const EOracleError &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("cannot be changed"))) << e.what();
            }
            // Insert and delete are refused just as edit is.
            EXPECT_THROW(q.insert(), EOracleError);
            EXPECT_THROW(q.deleteRecord(), EOracleError);
        }
    }
}

TEST_F(ScriptedEditing, ReadOnlyDataSetsSendTheQueryAsWritten)
{
    // Read-only is set before open, so no ROWID is added even though EMP is a known table.
    ds.setReadOnly(true);
    ds.sql() << QStringLiteral("select * from emp");
    ds.open();
    EXPECT_EQ(db.sqlTexts().value(0), QStringLiteral("select * from emp"));
    EXPECT_THROW(ds.edit(), EOracleError);
}

TEST_F(ScriptedEditing, QueryByExampleAddsBoundConditionsAndKeepsItsValues)
{
    const QString base = QStringLiteral("select * from emp where deptno = 10 order by ename");
    // The plain open gets emp.ROWID. The conditioned query wraps the original where clause in
    // parentheses and adds one bound condition for each filled field.
    db.addQuery(QStringLiteral("select emp.*, emp.ROWID from emp where deptno = 10 order by ename"),
                kEmp + QStringList{"ROWID"}, {{"7782", "CLARK", "2450", "10", "R1"}});
    // Conditions follow the field order EMPNO, ENAME, SAL, not the order the values were typed in.
    // K% becomes a like, and >= 3000 keeps its operator and binds just 3000.
    const QString conditioned = QStringLiteral(
        "select emp.*, emp.ROWID from emp where (deptno = 10) and emp.EMPNO = :TORVANE_QBE1 and "
        "emp.ENAME like :TORVANE_QBE2 and emp.SAL >= :TORVANE_QBE3 order by ename");
    db.addQuery(conditioned, kEmp + QStringList{"ROWID"}, {{"7839", "KING", "5000", "10", "R2"}});
    ds.sql() << base;
    ds.open();
    // Query state shows one empty record, which takes the conditions.
    ds.enterQuery();
    EXPECT_EQ(ds.state(), TDataSetState::Query);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_TRUE(ds.fieldIsNull(0));
    ds.setFieldValue(QStringLiteral("ENAME"), QStringLiteral("K%"));
    ds.setFieldValue(QStringLiteral("SAL"), QStringLiteral(">= 3000"));
    ds.setFieldValue(QStringLiteral("EMPNO"), QStringLiteral("7839"));
    db.clearCalls();
    ds.executeQuery();
    EXPECT_EQ(db.sqlTexts().value(0), conditioned);
    const auto binds = db.calls().value(0).binds;
    ASSERT_EQ(binds.size(), 3);
    EXPECT_EQ(binds[0].value.toString(), QStringLiteral("7839"));
    EXPECT_EQ(binds[1].value.toString(), QStringLiteral("K%"));
    EXPECT_EQ(binds[2].value.toString(), QStringLiteral("3000"));
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 1);
    // The filtered rows can still be written back by row id.
    EXPECT_TRUE(ds.canModify());

    // The values come back the next time; cancelling shows the rows as they were.
    ds.enterQuery();
    // The typed values return on the next enterQuery, and cancel leaves the conditioned rows in
    // place.
    EXPECT_EQ(ds.fieldAsString(QStringLiteral("ENAME")), QStringLiteral("K%"));
    ds.cancel();
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    // A refresh keeps the conditions; closing and opening runs the query as written.
    db.clearCalls();
    ds.refresh();
    EXPECT_EQ(db.sqlTexts().value(0), conditioned);
    ds.close();
    db.clearCalls();
    ds.open();
    EXPECT_EQ(db.sqlTexts().value(0),
              QStringLiteral("select emp.*, emp.ROWID from emp where deptno = 10 order by ename"));
    // Another query does not inherit the conditions.
    TOracleDataSet other(&session);
    // The conditions belong to ds alone; a fresh data set on the same session sends its own query.
    other.sql() << QStringLiteral("select * from emp");
    db.clearCalls();
    other.open();
    EXPECT_EQ(db.sqlTexts().value(0), QStringLiteral("select emp.*, emp.ROWID from emp"));
}

TEST_F(ScriptedEditing, QueryByExampleFiltersOtherQueriesFromOutside)
{
    // The join cannot be written back, so the conditions go on the outside: the query becomes a
    // subquery named torvane_qbe and DNAME is compared by name. A plain value uses =.
    const QString join = QStringLiteral("select e.ename, d.dname from emp e, dept d where "
                                        "e.deptno = d.deptno");
    db.addQuery(join, QStringList{"ENAME", "DNAME"}, {{"CLARK", "ACCOUNTING"}});
    ds.sql() << join;
    ds.open();
    ds.enterQuery();
    ds.setFieldValue(QStringLiteral("DNAME"), QStringLiteral("SALES"));
    db.clearCalls();
    ds.executeQuery();
    EXPECT_EQ(db.sqlTexts().value(0), QStringLiteral("select * from (\n") + join +
                                          QStringLiteral("\n) torvane_qbe where "
                                                         "torvane_qbe.DNAME = :TORVANE_QBE1"));
}

TEST_F(ScriptedEditing, EditLocksTheRowAndComparesItWithWhatIsShown)
{
    openEmp();
    ds.setLockOnEdit(true);
    // The lock reads the row by its id with nowait, and each column is compared with what is
    // shown.
    const QString lock =
        QStringLiteral("select SCOTT.EMP.ROWID, EMPNO, ENAME, SAL, DEPTNO from SCOTT.EMP where "
                       "SCOTT.EMP.ROWID = :ROW_ID for update nowait");
    db.addQuery(lock, QStringList{"ROWID"} + kEmp, {{"R1", "7782", "CLARK", "2600", "10"}});
    // The first reply has SAL 2600 against the shown 2450, so edit names SAL and stays in Browse.
    // The second reply matches, and the second edit succeeds.
    db.addQuery(lock, QStringList{"ROWID"} + kEmp, {{"R1", "7782", "CLARK", "2450", "10"}});
    db.clearCalls();
    try {
        ds.edit();
        ADD_FAILURE() << "a row changed by another session went into edit mode";
    } catch (const EOracleError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("changed by another session (field SAL)")))
            << e.what();
    }
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    // The last call is the lock select bound to R1; no update followed the refusal.
    EXPECT_EQ(lastCall(), (QStringList{lock, QStringLiteral("ROW_ID=R1")}));
    ds.edit();
    EXPECT_EQ(ds.state(), TDataSetState::Edit);
}

// Rows are kept packed a few megabytes at a time: rows spread over several such chunks and
// several fetches, and a row too big for a chunk, keep their own values and row ids while rows
// around them are edited, deleted, inserted and stashed, and after a refresh.
TEST_F(ScriptedEditing, RowsOfManyFetchesKeepTheirValuesThroughEditsAndRefresh)
{
    // Sixty rows, each with a name of about 150,000 characters; row 47 has three million
    // characters and is the row too big for a chunk. Every fifth SAL is null, and the é and
    // newline check that text survives packing.
    const int rows = 60;
    auto name = [](int i) {
        return QStringLiteral("row %1 é\n").arg(i) +
               QString(i == 47 ? 3000000 : 150000, QChar(u'a' + i % 26));
    };
    QList<QVariantList> data;
    for (int i = 0; i < rows; ++i)
        data.append({QString::number(i), name(i),
                     i % 5 == 0 ? QVariant() : QVariant(QString::number(i * 10)),
                     QString::number(i % 3), QStringLiteral("R%1").arg(i)});
    db.addQuery(QStringLiteral("select scott.emp.*, scott.emp.ROWID from scott.emp"),
                QStringList{"EMPNO", "ENAME", "SAL", "DEPTNO", "ROWID"}, data);
    ds.sql() << QStringLiteral("select * from scott.emp");
    // Not all rows are read at open, and the read buffer of 7 makes the rows arrive over several
    // fetches.
    ds.setQueryAllRecords(false);
    ds.setReadBuffer(7);
    ds.setCommitOnPost(true);
    ds.open();
    // Row at shows the server's row i.
    auto expectRow = [&](int at, int i) {
        // A stored newline is shown as CR LF.
        QString shown = name(i);
        shown.replace(u'\n', QStringLiteral("\r\n"));
        EXPECT_EQ(ds.value(at, 0), QString::number(i)) << at;
        EXPECT_EQ(ds.value(at, 1), shown) << at;
        EXPECT_EQ(ds.isNull(at, 2), i % 5 == 0) << at;
        EXPECT_EQ(ds.value(at, 2), i % 5 == 0 ? QString() : QString::number(i * 10)) << at;
        EXPECT_EQ(ds.value(at, 3), QString::number(i % 3)) << at;
    };
    int n = 0;
    // Walking to eof fetches the remaining rows, and the count proves all 60 arrived, in order.
    for (ds.first(); !ds.eof(); ds.next()) {
        EXPECT_EQ(ds.fieldAsString(0), QString::number(n));
        EXPECT_EQ(ds.fieldIsNull(2), n % 5 == 0);
        ++n;
    }
    ASSERT_EQ(n, rows);
    for (int i = 0; i < rows; ++i)
        expectRow(i, i);

    // An edit of a row in a later chunk is written by that row's id.
    const QString update =
        QStringLiteral("update SCOTT.EMP set ENAME = :V1 where SCOTT.EMP.ROWID = :ROW_ID returning "
                       "SCOTT.EMP.ROWID, EMPNO, ENAME, SAL, DEPTNO");
    db.addQuery(update, QStringList{"ROWID"} + kEmp, {{"R45b", "45", "KONG", "450", "10"}});
    // Record 45 is in a later chunk. V1 carries the new name, and bind 1 carries that row's id,
    // R45.
    ds.moveTo(45);
    ds.edit();
    ds.setFieldValue(1, QStringLiteral("KONG"));
    db.clearCalls();
    ds.post();
    EXPECT_EQ(db.calls().value(0).binds.value(1).value.toString(), QStringLiteral("R45"));
    EXPECT_EQ(ds.value(45, 1), QStringLiteral("KONG"));
    expectRow(44, 44);
    expectRow(46, 46);
    ds.moveTo(10);
    ds.edit();
    ds.setFieldValue(1, QStringLiteral("X"));
    ds.cancel();
    // Cancel restores row 10 from what was stored.
    expectRow(10, 10);

    // The edited row and a packed one deleted, a new row inserted in their place.
    const QString del = QStringLiteral("delete from SCOTT.EMP where SCOTT.EMP.ROWID = :ROW_ID");
    // This one registered delete serves both deletes below.
    db.addCommand(del, 1);
    const QString insert = QStringLiteral(
        "insert into SCOTT.EMP (EMPNO) values (:V1) returning SCOTT.EMP.ROWID, EMPNO, ENAME, "
        "SAL, DEPTNO");
    db.addQuery(insert, QStringList{"ROWID"} + kEmp, {{"R99", "99", "NEW", QVariant(), "10"}});
    ds.moveTo(45);
    db.clearCalls();
    // The first delete binds R45b, the id row 45 got from its update. The current row then becomes
    // server row 46, which the second delete removes by R46, with a commit between the two
    // deletes.
    ds.deleteRecord();
    ds.deleteRecord();
    // The insert lands at record 45, where server row 47 had become current. That leaves 60 - 2 +
    // 1 = 59 records, with row 47 shifted to record 46.
    ds.insert();
    ds.setFieldValue(0, QStringLiteral("99"));
    ds.post();
    EXPECT_EQ(db.calls().value(0).binds.value(0).value.toString(), QStringLiteral("R45b"));
    EXPECT_EQ(db.calls().value(2).binds.value(0).value.toString(), QStringLiteral("R46"));
    ASSERT_EQ(ds.recordCount(), rows - 1);
    expectRow(44, 44);
    EXPECT_EQ(ds.value(45, 1), QStringLiteral("NEW"));
    EXPECT_TRUE(ds.isNull(45, 2));
    expectRow(46, 47);
    // Entering and cancelling query mode sets the rows aside and brings them back unchanged, down
    // to the last one, server row 59 at record 58.
    ds.enterQuery();
    ds.cancel();
    ASSERT_EQ(ds.recordCount(), rows - 1);
    EXPECT_EQ(ds.value(45, 1), QStringLiteral("NEW"));
    expectRow(rows - 2, rows - 1);

    // The server's rows again, as far as the current row.
    ds.refresh();
    // The scripted reply is still the original 60 rows, so the refresh drops the edits. The
    // current position stays at 45, and last fetches the remaining rows.
    EXPECT_EQ(ds.recNo(), 45);
    ds.last();
    ASSERT_EQ(ds.recordCount(), rows);
    for (int i = 0; i < rows; ++i)
        expectRow(i, i);
}
