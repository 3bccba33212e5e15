// The access layer's contract, checked against the scripted driver: what callers of queries,
// data sets and the shared query helpers rely on, whatever the server.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "tappcontext.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"
#include "tformstorage.h"
#include "tregistry.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own scripted database and an app context built on that database's factory.
// Members are initialised in declaration order, so db must come before ctx and ctx before session.
// SetUp logs session 1 on as SCOTT and only then clears the recorded calls. The calls() and
// sqlTexts() checks in the tests therefore see only what the test itself sent.
class Scripted : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TAppContext ctx{db.factory()};
    TOracleSession *session = ctx.OracleSession1();

    void SetUp() override
    {
        session->setLogonUsername(QStringLiteral("SCOTT"));
        session->setLogonPassword(QStringLiteral("tiger"));
        session->setLogonDatabase(QStringLiteral("orcl"));
        session->logOn();
        // Without this the logon's own statements would sit at the front of calls() and
        // sqlTexts(), and checks such as calls.size() == 1 would fail.
        db.clearCalls();
    }
};

} // namespace

// The two lines added to sql() reach the driver joined by a single LF, as the sqlTexts check
// shows. Fields read back as text. A NULL reads as empty text, as null and as 0.0. An LF inside a
// value is handed to the caller as CR LF.
TEST_F(Scripted, QueryReadsRowsAsTextAndRaisesBeyondEof)
{
    // Two rows: the first gives 1 and "x", the second a NULL in A and a text with an LF in B.
    db.addQuery(QStringLiteral("select a, b\nfrom t"), QStringList{"A", "B"},
                {{1, QStringLiteral("x")}, {QVariant(), QStringLiteral("y\nz")}});
    TOracleQuery q(session);
    q.sql() << QStringLiteral("select a, b") << QStringLiteral("from t");
    q.execute();
    EXPECT_EQ(db.sqlTexts(), QStringList{QStringLiteral("select a, b\nfrom t")});
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.field(0), QStringLiteral("1"));
    // The lower-case name "b" finds column B, so lookup by name ignores case.
    EXPECT_EQ(q.field(QStringLiteral("b")), QStringLiteral("x"));
    q.next();
    EXPECT_EQ(q.field(0), QString());
    EXPECT_TRUE(q.fieldIsNull(0));
    EXPECT_EQ(q.fieldAsFloat(0), 0.0);
    EXPECT_EQ(q.field(1), QStringLiteral("y\r\nz"));
    // The second row was the last, so this next() moves to Eof rather than onto a row.
    q.next();
    EXPECT_TRUE(q.eof());
    // Any field read past the last row throws EOracleError with this exact message.
    try {
        q.field(0);
        FAIL() << "read beyond Eof";
    } catch (const EOracleError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("You cannot access field data beyond Eof"));
    }
}

// A query whose script has no rows is at Eof straight after execute, and a field read throws.
TEST_F(Scripted, QueryWithoutRowsIsAtEofAtOnce)
{
    db.addQuery(QStringLiteral("select 1 from dual where 0 = 1"), QStringList{"1"}, {});
    TOracleQuery q(session);
    q.sql() << QStringLiteral("select 1 from dual where 0 = 1");
    q.execute();
    EXPECT_TRUE(q.eof());
    EXPECT_THROW(q.field(0), EOracleError);
}

// The second argument of addCommand is the row count reported by rowsProcessed, here 3. The third
// argument, 1 for the procedure, is followed by nonzero warningFlags. addError makes the statement
// fail with the given text.
TEST_F(Scripted, CommandsReportRowsAndWarningsAndErrorsCarryTheServerText)
{
    db.addCommand(QStringLiteral("update emp set sal = sal"), 3);
    db.addCommand(QStringLiteral("create procedure p"), 0, 1);
    db.addError(QStringLiteral("drop table nothing"), QStringLiteral("ERROR:  table \"nothing\" does not exist"));
    TOracleQuery q(session);
    q.sql() << QStringLiteral("update emp set sal = sal");
    q.execute();
    EXPECT_EQ(q.rowsProcessed(), 3);
    EXPECT_EQ(q.warningFlags(), 0);
    // Assigning a whole list replaces the statement text, so the same query object runs three
    // different statements in turn.
    q.sql() = QStringList{QStringLiteral("create procedure p")};
    q.execute();
    EXPECT_NE(q.warningFlags(), 0);
    q.sql() = QStringList{QStringLiteral("drop table nothing")};
    try {
        q.execute();
        FAIL();
    } catch (const EOracleError &e) {
        // The server's text reaches the caller unchanged, with its double space and quotes.
        EXPECT_EQ(e.message(), QStringLiteral("ERROR:  table \"nothing\" does not exist"));
    }
}

// setVariable takes a name with or without its colon and in any case, and one name holds one
// value. Text values go out with CR LF turned back into LF. clearVariables leaves nothing bound
// for the next execute.
TEST_F(Scripted, VariablesAreSentByNameAndCanBeCleared)
{
    TOracleQuery q(session);
    q.sql() << QStringLiteral("update t set a = :A where b = :b");
    q.setVariable(QStringLiteral("a"), QStringLiteral("line1\r\nline2"));
    // ":B" names the same variable as ":b" in the statement.
    q.setVariable(QStringLiteral(":B"), 7);
    q.setVariable(QStringLiteral("A"), QStringLiteral("x\r\ny")); // replaces, case-insensitively
    q.execute();
    auto calls = db.calls();
    ASSERT_EQ(calls.size(), 1);
    // Only two binds go out, because the third setVariable replaced the value set first under "a".
    ASSERT_EQ(calls[0].binds.size(), 2);
    EXPECT_EQ(calls[0].binds[0].value.toString(), QStringLiteral("x\ny")); // CR LF back to LF
    EXPECT_EQ(calls[0].binds[1].value.toInt(), 7);
    q.clearVariables();
    q.execute();
    EXPECT_TRUE(db.calls().last().binds.isEmpty());
}

// QueryValue gives the first column of the first row. For q1 that is "first", not 2 or "second".
// When there is no row or the value is NULL it gives empty text, so the two cases can't be told
// apart. The work goes through the shared TMPQuery.
TEST_F(Scripted, QueryValueGivesFirstValueOrEmptyText)
{
    db.addQuery(QStringLiteral("q1"), QStringList{"V", "W"}, {{QStringLiteral("first"), 2}, {QStringLiteral("second"), 3}});
    db.addQuery(QStringLiteral("q2"), QStringList{"V"}, {});
    db.addQuery(QStringLiteral("q3"), QStringList{"V"}, {{QVariant()}});
    EXPECT_EQ(ctx.QueryValue(QStringLiteral("q1")), QStringLiteral("first"));
    EXPECT_EQ(ctx.QueryValue(QStringLiteral("q2")), QString());
    EXPECT_EQ(ctx.QueryValue(QStringLiteral("q3")), QString());
    // After each call the shared query is closed, but it keeps the text of the statement last run.
    EXPECT_FALSE(ctx.TMPQuery()->active());
    EXPECT_EQ(ctx.TMPQuery()->sql(), QStringList{QStringLiteral("q3")});
}

// QueryList replaces the whole list with the first column of each row, with a NULL giving an empty
// entry. It sends at most the first 255 characters of the statement.
TEST_F(Scripted, QueryListReplacesTheListAndCutsLongSql)
{
    db.addQuery(QStringLiteral("select name from t"), QStringList{"NAME"},
                {{QStringLiteral("A")}, {QVariant()}, {QStringLiteral("C")}});
    QStringList list{QStringLiteral("old")};
    ctx.QueryList(list, QStringLiteral("select name from t"));
    EXPECT_EQ(list, (QStringList{"A", "", "C"}));
    db.addQuery(QStringLiteral("select none"), QStringList{"X"}, {});
    // A query without rows empties the list; the previous three entries do not survive.
    ctx.QueryList(list, QStringLiteral("select none"));
    EXPECT_TRUE(list.isEmpty());

    // "select " is 7 characters, and 7 + 293 = 300, so 45 characters fall beyond the 255 that are
    // sent.
    const QString longSql = QStringLiteral("select ") + QString(293, u'x');
    ASSERT_EQ(longSql.size(), 300);
    ctx.QueryList(list, longSql);
    EXPECT_EQ(db.sqlTexts().last(), longSql.left(255));
}

// The list is replaced only after the query succeeds, so a failing statement leaves the caller's
// list as it was.
TEST_F(Scripted, QueryListErrorLeavesTheListUntouched)
{
    db.addError(QStringLiteral("bad"), QStringLiteral("ERROR:  syntax error"));
    QStringList list{QStringLiteral("keep")};
    EXPECT_THROW(ctx.QueryList(list, QStringLiteral("bad")), EOracleError);
    EXPECT_EQ(list, QStringList{QStringLiteral("keep")});
}

// IsOracle8 is true only for the Oracle8i banner, and serverVersion returns the banner text
// unchanged. The three scripted answers share one statement text.
TEST_F(Scripted, IsOracle8FollowsTheVersionText)
{
    struct Case
    {
        const char *version;
        bool oracle8;
    } cases[] = {{"Oracle8i Enterprise Edition Release 8.1.7.0.0", true},
                 {"Oracle9i Enterprise Edition Release 9.2.0.1.0", false},
                 {"PostgreSQL 15.18", false}};
    // Answers for one text are handed out in order.
    for (const Case &c : cases)
        db.addQuery(QStringLiteral("select * from v$version"), QStringList{"BANNER"},
                    {{QString::fromLatin1(c.version)}});
    // Each pass logs on again, so the version text is asked for afresh and takes the next queued
    // answer. The cases must therefore stay in the same order as the addQuery calls above.
    for (const Case &c : cases) {
        session->logOn();
        EXPECT_EQ(ctx.IsOracle8(), c.oracle8) << c.version;
        EXPECT_EQ(ctx.serverVersion(), QString::fromLatin1(c.version));
    }
}

// With a read buffer of 5 and queryAllRecords off, open fetches only the first 5 of the 12 rows. A
// move past the fetched rows fetches the next 5. last() fetches the rest.
TEST_F(Scripted, DataSetFetchesABufferAtATimeWhenAsked)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 12; ++i)
        rows.append(QVariantList{i});
    db.addQuery(QStringLiteral("select n from t"), QStringList{"N"}, rows);
    TOracleDataSet ds(session);
    ds.sql() << QStringLiteral("select n from t");
    ds.setReadBuffer(5);
    ds.setQueryAllRecords(false);
    QSignalSpy opened(&ds, &TOracleDataSet::afterOpen);
    QSignalSpy fetched(&ds, &TOracleDataSet::rowsFetched);
    ds.open();
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_FALSE(ds.allFetched());
    // From row 0, five next() calls land on the sixth row, value 5. That row lies beyond the first
    // buffer, so exactly one more fetch brings the count to 10 and rowsFetched fires once.
    for (int i = 0; i < 5; ++i)
        ds.next();
    EXPECT_EQ(ds.fieldAsString(0), QStringLiteral("5"));
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(fetched.count(), 1);
    // last() fetches the remaining 2 rows, 10 + 2 = 12. Eof is reported while the data set stands
    // on the last row.
    ds.last();
    EXPECT_EQ(ds.recordCount(), 12);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.fieldAsString(0), QStringLiteral("11"));
    ds.first();
    EXPECT_EQ(ds.fieldAsString(QStringLiteral("n")), QStringLiteral("0"));
    // The spy is made just before close, so it counts only this close.
    QSignalSpy closed(&ds, &TOracleDataSet::afterClose);
    ds.close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(ds.active());
}

// "select from t" is a valid query: its rows have no fields, but they are rows all the same.
TEST_F(Scripted, RowsWithoutFieldsAreCounted)
{
    // Three rows of zero fields are read with a buffer of 2, so two fetches are needed. recNo
    // counts from zero: the third row reports 2. With no fields, any field index is out of range
    // and throws.
    db.addQuery(QStringLiteral("select from t"), QStringList(), {{}, {}, {}});
    TOracleDataSet ds(session);
    ds.sql() << QStringLiteral("select from t");
    ds.setReadBuffer(2);
    ds.open();
    EXPECT_EQ(ds.fieldCount(), 0);
    EXPECT_EQ(ds.recordCount(), 3);
    ds.last();
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_THROW(ds.fieldAsString(0), EOracleError);
}

// setMaster binds the detail's DEPTNO variable from the master's DEPTNO field. Each master row
// re-runs the detail, the value going out as text. The detail statement has no script, yet the
// detail still ends up active. Closing the master closes the detail too.
TEST_F(Scripted, DetailFollowsItsMasterRow)
{
    db.addQuery(QStringLiteral("select deptno from dept"), QStringList{"DEPTNO"}, {{10}, {20}});
    TOracleDataSet master(session), detail(session);
    master.sql() << QStringLiteral("select deptno from dept");
    detail.sql() << QStringLiteral("select ename from emp where deptno = :deptno");
    detail.setMaster(&master, {QStringLiteral("DEPTNO")}, {QStringLiteral("DEPTNO")});
    master.open();
    master.next();
    QList<QVariant> sent;
    // Collects the first bind of every detail execution, in the order the driver received them.
    for (const auto &c : db.calls())
        if (c.sql.startsWith(QLatin1String("select ename")))
            sent << c.binds.value(0).value;
    // One execution per master row, in row order. The numbers 10 and 20 arrive as the texts "10"
    // and "20".
    EXPECT_EQ(sent, (QList<QVariant>{QStringLiteral("10"), QStringLiteral("20")}));
    EXPECT_TRUE(detail.active());
    master.close();
    EXPECT_FALSE(detail.active());
}

// logOff ends a query that is still open. Moving on through its rows fails, and so does running it
// again on the logged-off session.
TEST_F(Scripted, LoggingOffEndsOpenQueries)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 20; ++i)
        rows.append(QVariantList{i});
    db.addQuery(QStringLiteral("select n from t"), QStringList{"N"}, rows);
    TOracleQuery q(session);
    q.sql() << QStringLiteral("select n from t");
    q.execute();
    session->logOff();
    // Several next() calls are made because rows fetched before logOff may still be served. The
    // check only asks that the error comes within ten rows of the twenty scripted.
    EXPECT_THROW({ for (int i = 0; i < 10; ++i) q.next(); }, EOracleError);
    EXPECT_THROW(q.execute(), EOracleError);
}

// The registry is kept in the JSON file set by setFilePath. A read-only open of a missing key
// fails, and neither it nor the reads that follow create the key. openKey does create it.
TEST(Registry, ReadDoesNotCreateWriteDoes)
{
    QTemporaryDir dir;
    TRegistry::setFilePath(dir.filePath(QStringLiteral("reg.json")));
    {
        TRegistry reg;
        EXPECT_FALSE(reg.openKeyReadOnly(QStringLiteral("Software\\QUILLON\\DB")));
        EXPECT_EQ(reg.readString(QStringLiteral("Database")), QString());
        EXPECT_FALSE(reg.keyExists(QStringLiteral("Software\\QUILLON\\DB")));
        ASSERT_TRUE(reg.openKey(QStringLiteral("Software\\QUILLON\\DB")));
        reg.writeString(QStringLiteral("Database"), QStringLiteral("orcl"));
        reg.writeBool(QStringLiteral("AutoIndent"), true);
        reg.writeString(QStringLiteral("Two"), QStringLiteral("2"));
        reg.writeString(QStringLiteral("Junk"), QStringLiteral("x"));
    }
    TRegistry reg;
    // A leading backslash and the case of the path make no difference.
    ASSERT_TRUE(reg.openKeyReadOnly(QStringLiteral("\\software\\quillon\\db")));
    EXPECT_EQ(reg.readString(QStringLiteral("DATABASE")), QStringLiteral("orcl"));
    // writeBool stored true, and it reads back as the text "1".
    EXPECT_EQ(reg.readString(QStringLiteral("AutoIndent")), QStringLiteral("1"));
    EXPECT_TRUE(reg.readBool(QStringLiteral("AutoIndent"), false));
    // The text "2" reads as true. "x" is no boolean, so readBool returns whichever default it is
    // given, as for a missing value.
    EXPECT_TRUE(reg.readBool(QStringLiteral("Two"), false));
    EXPECT_FALSE(reg.readBool(QStringLiteral("Junk"), false));
    EXPECT_TRUE(reg.readBool(QStringLiteral("Junk"), true));
    EXPECT_FALSE(reg.readBool(QStringLiteral("Missing"), false));
    EXPECT_TRUE(reg.readBool(QStringLiteral("Missing"), true));
    reg.writeString(QStringLiteral("Database"), QStringLiteral("ignored")); // read-only key
    // A fresh instance still reads "orcl", so the write through the read-only key was dropped.
    TRegistry again;
    again.openKeyReadOnly(QStringLiteral("Software\\QUILLON\\DB"));
    EXPECT_EQ(again.readString(QStringLiteral("Database")), QStringLiteral("orcl"));
    // An empty path undoes the setting, so later tests don't write to the temporary directory,
    // which is removed when dir goes out of scope.
    TRegistry::setFilePath(QString());
}

// Form storage keys sit under "Software\" and end in the form's name. A missing list reads as the
// given default. A written list replaces the stored one whole: writing {"x"} after three items
// leaves no "b" or "c". An empty list is stored as empty.
TEST(Registry, WindowStateListsShrinkAndGrow)
{
    QTemporaryDir dir;
    TRegistry::setFilePath(dir.filePath(QStringLiteral("reg.json")));
    TFormStorage sql(QStringLiteral("SQL"));
    EXPECT_TRUE(sql.key().startsWith(QStringLiteral("Software\\")));
    EXPECT_TRUE(sql.key().endsWith(QStringLiteral("\\SQL")));
    EXPECT_FALSE(sql.exists());
    EXPECT_EQ(sql.readStringList(QStringLiteral("Items"), {QStringLiteral("default")}),
              QStringList{QStringLiteral("default")});
    sql.writeStringList(QStringLiteral("Items"), {"a", "b", "c"});
    sql.writeStringList(QStringLiteral("Items"), {"x"});
    EXPECT_EQ(sql.readStringList(QStringLiteral("Items")), QStringList{QStringLiteral("x")});
    sql.writeStringList(QStringLiteral("Items"), {});
    // An empty list written reads back empty; the default "d" is not used in its place.
    EXPECT_TRUE(sql.readStringList(QStringLiteral("Items"), {QStringLiteral("d")}).isEmpty());
    sql.writeInt(QStringLiteral("Height"), 120);
    // A second storage of the same name reads what the first wrote. A different name, "DBMS", has
    // its own key and gets the default 5.
    EXPECT_EQ(TFormStorage(QStringLiteral("SQL")).readInt(QStringLiteral("Height"), 5), 120);
    EXPECT_EQ(TFormStorage(QStringLiteral("DBMS")).readInt(QStringLiteral("Height"), 5), 5);
    TRegistry::setFilePath(QString());
}
