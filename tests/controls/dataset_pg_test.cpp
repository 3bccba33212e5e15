// The data set's editing against the real server: rows written back by their ctid, committed at
// once, refused when another session changed them, and query-by-example.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "testdb.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh scott.grid_t holding ids 1 to 3 (alpha, beta, gamma), committed so that
// both sessions start from the same rows.
class PgEditing : public ::testing::Test
{
protected:
    // The data sets under test run on s. other is a separate connection that only reads rows back
    // or changes them behind s's back, so what it sees is exactly what s has committed.
    std::unique_ptr<TOracleSession> s = logOnTestSession();
    std::unique_ptr<TOracleSession> other = logOnTestSession();

    void SetUp() override
    {
        // Values are written and shown in the US English form, so a date reads as 2/29/2024 and a
        // numeric(8,2) value as 12.50. TearDown puts the C locale back for later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Cascade also removes the view or the inheriting child table another test creates, should
        // either be left over from an earlier run.
        run(*s, QStringLiteral("drop table if exists scott.grid_t cascade"));
        run(*s, QStringLiteral("create table scott.grid_t (id int primary key, name varchar(20) "
                               "not null, amount numeric(8,2), born date, note text)"));
        run(*s, QStringLiteral("insert into scott.grid_t values (1, 'alpha', 1.5, date "
                               "'2000-01-31', null), (2, 'beta', null, null, 'b'), (3, 'gamma', "
                               "3, null, null)"));
        // Without this commit, other would see no rows and every seen() comparison would start
        // from an empty table.
        s->commit();
    }
    void TearDown() override
    {
        // Both sessions roll back first. This discards uncommitted edits in s, and it ends other's
        // transaction, whose earlier reads keep a hold on the table that would stall the drop.
        s->rollback();
        other->rollback();
        run(*s, QStringLiteral("drop table if exists scott.grid_t"));
        QLocale::setDefault(QLocale::c());
    }
    static void run(TOracleSession &session, const QString &sql)
    {
        TOracleQuery q(&session);
        q.sql() << sql;
        q.execute();
    }
    // What another session sees: only committed data.
    QString seen(const QString &sql)
    {
        TOracleQuery q(other.get());
        q.sql() << sql;
        q.execute();
        QStringList rows;
        // Nulls are written as null, columns are joined by commas and rows by semicolons; for
        // example, a null amount next to a true comparison reads as "null,t".
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row << (q.fieldIsNull(i) ? QStringLiteral("null") : q.field(i));
            rows << row.join(u',');
        }
        return rows.join(u';');
    }
    // Ordering by id makes record 0 id 1, record 1 id 2 and so on. Commit on post makes each post
    // and delete visible to other straight away.
    std::unique_ptr<TOracleDataSet>
    openTable(const QString &sql = QStringLiteral("select * from scott.grid_t order by id"))
    {
        auto ds = std::make_unique<TOracleDataSet>(s.get());
        ds->sql() << sql;
        ds->setCommitOnPost(true);
        ds->open();
        return ds;
    }
    // Returns the message of the EOracleError that f throws, or "<no error>" when it throws none,
    // so a missing error fails a contains() check instead of ending the test. Any other exception
    // passes through.
    static QString message(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const EOracleError &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }
};

} // namespace

TEST_F(PgEditing, EditsInsertsAndDeletesAreCommittedAtOnce)
{
    auto ds = openTable();
    ASSERT_TRUE(ds->canModify());
    EXPECT_EQ(ds->fieldCount(), 5); // the ctid is not a field
    // Record 1 is id 2 (beta), whose amount and born start out null.
    ds->moveTo(1);
    ds->edit();
    ds->setFieldValue(QStringLiteral("AMOUNT"), QStringLiteral("12.5"));
    ds->setFieldValue(QStringLiteral("BORN"), QStringLiteral("2/29/2024"));
    // The server stores 12.5 as numeric(8,2), and the data set then shows the stored form, 12.50,
    // rather than the text typed in.
    ds->post();
    EXPECT_EQ(seen(QStringLiteral("select amount, born from scott.grid_t where id = 2")),
              QStringLiteral("12.50,2/29/2024"));
    EXPECT_EQ(ds->fieldAsString(QStringLiteral("AMOUNT")), QStringLiteral("12.50"));

    // The update gave the row a new ctid: a second edit of it must still find it.
    ds->edit();
    // A CR LF pair is stored as a single LF, and an empty QVariant writes NULL.
    ds->setFieldValue(QStringLiteral("NOTE"), QStringLiteral("line 1\r\nline 2"));
    ds->setFieldValue(QStringLiteral("AMOUNT"), QVariant());
    ds->post();
    EXPECT_EQ(seen(QStringLiteral("select amount, note = E'line 1\\nline 2' from scott.grid_t "
                                  "where id = 2")),
              QStringLiteral("null,t"));

    ds->last();
    // The new row goes in at the current record, before id 3, which is why it is record 2 after
    // the post.
    ds->insert();
    ds->setFieldValue(QStringLiteral("ID"), 4);
    ds->setFieldValue(QStringLiteral("NAME"), QStringLiteral("it's delta"));
    ds->post();
    EXPECT_EQ(seen(QStringLiteral("select id, name from scott.grid_t where id = 4")),
              QStringLiteral("4,it's delta"));
    EXPECT_EQ(ds->recNo(), 2);

    ds->first();
    // Deleting record 0 (id 1) leaves id 2 as the current row, now at position 0.
    ds->deleteRecord();
    EXPECT_EQ(seen(QStringLiteral("select string_agg(id::text, ' ' order by id) from "
                                  "scott.grid_t")),
              QStringLiteral("2 3 4"));
    EXPECT_EQ(ds->fieldAsString(0), QStringLiteral("2"));
}

TEST_F(PgEditing, WithoutCommitOnPostChangesWaitForTheSession)
{
    auto ds = openTable();
    // This is switched off after open, so the post sends the update but leaves the commit to the
    // session.
    ds->setCommitOnPost(false);
    ds->edit();
    ds->setFieldValue(QStringLiteral("NAME"), QStringLiteral("changed"));
    ds->post();
    EXPECT_EQ(seen(QStringLiteral("select name from scott.grid_t where id = 1")),
              QStringLiteral("alpha"));
    s->commit();
    EXPECT_EQ(seen(QStringLiteral("select name from scott.grid_t where id = 1")),
              QStringLiteral("changed"));
}

TEST_F(PgEditing, ARowChangedByAnotherSessionIsRefused)
{
    auto ds = openTable();
    // With locking on, edit rereads the shown row at the server. other's committed change to id 1
    // makes it refuse the edit and stay in Browse.
    ds->setLockOnEdit(true);
    run(*other, QStringLiteral("update scott.grid_t set amount = 99 where id = 1"));
    other->commit();
    EXPECT_TRUE(message([&] { ds->edit(); })
                    .contains(QStringLiteral("changed or deleted by "
                                             "another session")));
    EXPECT_EQ(ds->state(), TDataSetState::Browse);

    // Without locking the post finds the row gone from its row id.
    auto ds3 = openTable();
    // Record 1 is id 2. other's update gives that row a new ctid, so the post by the old one
    // matches nothing, and the server row keeps the name beta.
    ds3->moveTo(1);
    run(*other, QStringLiteral("update scott.grid_t set note = 'x' where id = 2"));
    other->commit();
    ds3->edit();
    ds3->setFieldValue(QStringLiteral("NAME"), QStringLiteral("lost"));
    EXPECT_TRUE(message([&] { ds3->post(); }).contains(QStringLiteral("changed or deleted")));
    EXPECT_EQ(seen(QStringLiteral("select name, note from scott.grid_t where id = 2")),
              QStringLiteral("beta,x"));
}

TEST_F(PgEditing, ALockedRowIsRefusedWithoutWaiting)
{
    auto ds = openTable();
    ds->setLockOnEdit(true);
    ds->edit(); // holds the lock on row 1 until the post commits

    // A second data set on other tries to lock the same row. It fails with an error mentioning the
    // lock instead of waiting for ds to finish.
    auto theirs = std::make_unique<TOracleDataSet>(other.get());
    theirs->sql() << QStringLiteral("select * from scott.grid_t order by id");
    theirs->setLockOnEdit(true);
    theirs->open();
    EXPECT_TRUE(message([&] { theirs->edit(); }).contains(QStringLiteral("lock")));
    EXPECT_EQ(theirs->state(), TDataSetState::Browse);

    ds->setFieldValue(QStringLiteral("NAME"), QStringLiteral("mine"));
    // The post commits and so ends ds's lock. After a refresh, theirs can lock row 1 and sees the
    // new name.
    ds->post();
    theirs->refresh();
    theirs->edit();
    EXPECT_EQ(theirs->fieldAsString(QStringLiteral("NAME")), QStringLiteral("mine"));
    theirs->cancel();
}

TEST_F(PgEditing, RequiredColumnsAreCheckedBeforePost)
{
    auto ds = openTable();
    // Only ID is given. NAME is NOT NULL, so the post is refused before any statement is sent,
    // cancel drops the new row, and the table still holds three rows.
    ds->insert();
    ds->setFieldValue(QStringLiteral("ID"), 9);
    EXPECT_TRUE(ds->fieldRequired(ds->fieldIndex(QStringLiteral("NAME"))));
    EXPECT_FALSE(ds->fieldRequired(ds->fieldIndex(QStringLiteral("NOTE"))));
    EXPECT_EQ(message([&] { ds->post(); }), QStringLiteral("Field 'NAME' must have a value"));
    ds->cancel();
    EXPECT_EQ(seen(QStringLiteral("select count(*) from scott.grid_t")), QStringLiteral("3"));
}

TEST_F(PgEditing, QueriesThatCannotBeWrittenBackAreReadOnly)
{
    run(*s, QStringLiteral("create or replace view scott.grid_v as select * from scott.grid_t"));
    // A parent shows its children's rows too, whose ctids repeat its own.
    run(*s, QStringLiteral("create table scott.grid_child () inherits (scott.grid_t)"));
    // None of these queries can be written back: the view is not a table, the parent's rows now
    // include the child's id 11, and the rest are a self-join, aggregates and distinct rows. Each
    // still returns rows but refuses edit.
    run(*s, QStringLiteral("insert into scott.grid_child values (11, 'child', null, null, null)"));
    for (const char *sql :
         {"select * from scott.grid_v", "select * from scott.grid_t",
          "select t.name, u.name from scott.grid_t t, scott.grid_t u "
          "where t.id = u.id",
          "select count(*) from scott.grid_t", "select coalesce(max(id), 0) from scott.grid_t",
          "select distinct name from scott.grid_t"}) {
        SCOPED_TRACE(sql);
        auto ds = openTable(QString::fromLatin1(sql));
        EXPECT_GT(ds->recordCount(), 0);
        EXPECT_FALSE(ds->canModify());
        EXPECT_TRUE(message([&] { ds->edit(); }).contains(QStringLiteral("cannot be changed")));
    }
    run(*s, QStringLiteral("drop view scott.grid_v"));
    run(*s, QStringLiteral("drop table scott.grid_child"));
}

TEST_F(PgEditing, QueryByExampleSelectsTheMatchingRows)
{
    auto ds = openTable();
    // Lists column 0 of every record, separated by spaces.
    auto ids = [&] {
        QStringList out;
        for (int r = 0; r < ds->recordCount(); ++r)
            out << ds->value(r, 0);
        return out.join(u' ');
    };
    // A value may be a like pattern (% for any run, _ for one character), an operator followed by
    // a value, or a plain value compared for equality. For example, %a matches alpha, beta and
    // gamma, while > 2 keeps only amount 3, since 1.5 is smaller and null never matches.
    const struct
    {
        const char *field;
        const char *value;
        const char *ids;
    } cases[] = {
        {"NAME", "%a", "1 2 3"}, {"NAME", "_eta", "2"},      {"AMOUNT", "> 2", "3"},
        {"ID", "2", "2"},        {"BORN", "1/31/2000", "1"}, {"ID", "<> 2", "1 3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        ds->enterQuery();
        // Every field is cleared first, because enterQuery brings back the conditions of the
        // previous round.
        for (int f = 0; f < ds->fieldCount(); ++f)
            ds->setFieldValue(f, QVariant());
        ds->setFieldValue(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
        ds->executeQuery();
        EXPECT_EQ(ids(), QString::fromLatin1(c.ids));
        EXPECT_TRUE(ds->canModify());
    }
    // The rows found are still written back.
    ds->edit();
    // After the last case, ids 1 and 3 are shown with id 1 current, so this renames id 1.
    ds->setFieldValue(QStringLiteral("NAME"), QStringLiteral("a"));
    ds->post();
    EXPECT_EQ(seen(QStringLiteral("select name from scott.grid_t where id = 1")),
              QStringLiteral("a"));

    // A query that cannot be written back is filtered from outside.
    auto join = openTable(QStringLiteral("select t.id, t.name as label from scott.grid_t t, "
                                         "scott.grid_t u where t.id = u.id order by 1"));
    // The join pairs each row with itself, giving one row per id. The LABEL alias is what gets
    // filtered on, and g% matches only gamma, id 3.
    join->enterQuery();
    join->setFieldValue(QStringLiteral("LABEL"), QStringLiteral("g%"));
    join->executeQuery();
    ASSERT_EQ(join->recordCount(), 1);
    EXPECT_EQ(join->value(0, 0), QStringLiteral("3"));
}

TEST_F(PgEditing, NamesAreQuotedDefaultsMayBeLeftOutAndTheServerValuesShown)
{
    run(*s, QStringLiteral("drop table if exists scott.\"Grid Odd\""));
    // The table name has a space and capitals, one column has a reserved word as its name and
    // another a mixed-case name, so each must be quoted in the statements the data set writes.
    run(*s, QStringLiteral("create table scott.\"Grid Odd\" (id serial primary key, \"select\" "
                           "text default 'auto', \"MixedCase\" text not null)"));
    auto ds = openTable(QStringLiteral("select * from scott.\"Grid Odd\" g"));
    ASSERT_TRUE(ds->canModify());
    // "select" is Oracle's lower-case name, PostgreSQL's SELECT.
    EXPECT_EQ(ds->fieldName(1), QStringLiteral("select"));
    EXPECT_EQ(ds->fieldName(2), QStringLiteral("MixedCase"));
    EXPECT_FALSE(ds->fieldRequired(0)); // serial: the server gives it
    EXPECT_TRUE(ds->fieldRequired(2));
    ds->insert();
    // Quote, semicolon and comment marks are stored as plain text, as the final read shows.
    ds->setFieldValue(QStringLiteral("MixedCase"), QStringLiteral("it's; drop table x --"));
    ds->post();
    // After the post, the server's values are shown: serial id 1, and the default auto for the
    // column that was left out.
    EXPECT_EQ(ds->fieldAsString(0), QStringLiteral("1"));
    EXPECT_EQ(ds->fieldAsString(1), QStringLiteral("auto"));
    ds->edit();
    // Column 1 is the one named select.
    ds->setFieldValue(1, QStringLiteral("chosen"));
    ds->post();
    EXPECT_EQ(seen(QStringLiteral("select id, \"select\", \"MixedCase\" from scott.\"Grid Odd\"")),
              QStringLiteral("1,chosen,it's; drop table x --"));
    other->rollback(); // its read holds the table until its transaction ends
    run(*s, QStringLiteral("drop table scott.\"Grid Odd\""));
}
