// The item model over a data set: fetching as the view needs rows, following the data set, and
// editing through it; checked by Qt's model tester against the real server.
#include "qtprinters.h"
#include "scriptedui.h"
#include "testdb.h"
#include "toracledataset.h"
#include "toracledatasetmodel.h"
#include "toraclequery.h"
#include "toraclesession.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Each test gets a logged-on session and a fresh table scott.model_t of 100 rows, id 1 to 100 with
// name 'row <id>'; the id column is then made NOT NULL on top of the create-as-select.
class ModelTest : public ::testing::Test
{
protected:
    std::unique_ptr<TOracleSession> s = logOnTestSession();
    TScriptedUserInterface ui;

    void SetUp() override
    {
        run(QStringLiteral("drop table if exists scott.model_t"));
        run(QStringLiteral("create table scott.model_t as select g as id, 'row ' || g as name "
                           "from generate_series(1, 100) g"));
        run(QStringLiteral("alter table scott.model_t alter column id set not null"));
    }
    void TearDown() override
    {
        // A test's uncommitted changes are rolled back before the table is dropped.
        s->rollback();
        run(QStringLiteral("drop table if exists scott.model_t"));
    }
    // Runs one statement on the fixture's session, for setup and cleanup that needs no result.
    void run(const QString &sql)
    {
        TOracleQuery q(s.get());
        q.sql() << sql;
        q.execute();
    }
    // The condition is appended as given and the count comes back as text, so after deleting id 1,
    // count("id = 1") returns "0".
    QString count(const QString &where)
    {
        TOracleQuery q(s.get());
        q.sql() << QStringLiteral("select count(*) from scott.model_t where ") + where;
        q.execute();
        return q.field(0);
    }
};

} // namespace

TEST_F(ModelTest, FetchesAsTheViewScrollsAndFollowsTheDataSet)
{
    TOracleDataSet ds(s.get());
    // With reading on demand and a buffer of 10, opening reads only the first 10 of the 100 rows.
    ds.setQueryAllRecords(false);
    ds.setReadBuffer(10);
    ds.sql() << QStringLiteral("select id, name from scott.model_t order by id");
    TOracleDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.rowCount(), 0);
    ds.open();
    EXPECT_EQ(model.rowCount(), 10);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(model.data(model.index(9, 1)).toString(), QStringLiteral("row 10"));
    // The numeric id column is right-aligned.
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_TRUE(model.canFetchMore(QModelIndex()));

    // A view asks for rows as it scrolls down, a read buffer at a time.
    QTableView view;
    view.resize(400, 200);
    view.setModel(&model);
    view.show();
    QApplication::processEvents();
    const int before = model.rowCount();
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_GT(model.rowCount(), before);
    EXPECT_LT(model.rowCount(), 100);
    // Each fetch reads a whole buffer, so the row count grows in steps of ten, such as 10, 20, 30,
    // and stays below the full 100.
    EXPECT_EQ(model.rowCount() % 10, 0);

    // Moving the data set past the rows read reads more; all of it once at the end.
    ds.last();
    // last() has to read every remaining row, so nothing is left to fetch.
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    ds.refresh();
    EXPECT_EQ(model.rowCount(), 100);
    ds.close();
    // Closing empties the model of both rows and columns.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(ModelTest, EditsInsertsAndDeletesGoThroughTheDataSet)
{
    TOracleDataSet ds(s.get());
    // Each post commits at once.
    ds.setCommitOnPost(true);
    ds.sql() << QStringLiteral("select id, name, id * 2 as twice from scott.model_t "
                               "where id <= 5 order by id");
    TOracleDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    // The computed column twice is read-only, while name can be edited.
    EXPECT_FALSE(model.flags(model.index(0, 2)).testFlag(Qt::ItemIsEditable));

    // Setting a cell moves the data set to that row and starts an edit.
    ASSERT_TRUE(model.setData(model.index(2, 1), QStringLiteral("three")));
    EXPECT_EQ(ds.state(), TDataSetState::Edit);
    EXPECT_EQ(ds.recNo(), 2);
    // Leaving the row posts it.
    ds.moveTo(3);
    EXPECT_EQ(count(QStringLiteral("name = 'three'")), QStringLiteral("1"));

    // A field that is not a column: refused, reported through the seam.
    EXPECT_FALSE(model.setData(model.index(3, 2), 1));
    ASSERT_EQ(ui.messages.size(), 1);
    ds.cancel();

    // Inserting at the end appends a row and moves the data set to it, index 5 of six.
    ASSERT_TRUE(model.insertRows(model.rowCount(), 1));
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(ds.recNo(), 5);
    model.setData(model.index(5, 0), 500);
    model.setData(model.index(5, 1), QStringLiteral("new"));
    ds.post();
    EXPECT_EQ(count(QStringLiteral("id = 500 and name = 'new'")), QStringLiteral("1"));

    // Answers are used in order: the first removeRows gets Cancel and keeps the row, and the
    // second gets Yes and deletes id 1, so row 0 then holds id 2.
    ui.buttonAnswers = {QMessageBox::Cancel, QMessageBox::Yes};
    EXPECT_FALSE(model.removeRows(0, 1));
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_TRUE(model.removeRows(0, 1));
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Delete record?"));
    EXPECT_EQ(count(QStringLiteral("id = 1")), QStringLiteral("0"));
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("2"));
}

TEST_F(ModelTest, QueryByExampleShowsOneRowOfConditions)
{
    TOracleDataSet ds(s.get());
    ds.setReadBuffer(25);
    ds.setQueryAllRecords(false);
    ds.sql() << QStringLiteral("select id, name from scott.model_t order by id");
    TOracleDataSetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ds.open();
    // In query mode the model shows one editable row of conditions and fetches nothing.
    ds.enterQuery();
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(model.canFetchMore(QModelIndex()));
    // The % in the condition matches any ending, so every name that begins with 'row 4' qualifies.
    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("row 4%")));
    ds.executeQuery();
    EXPECT_EQ(model.rowCount(), 11); // row 4, row 40 ... row 49
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("row 40"));
}
