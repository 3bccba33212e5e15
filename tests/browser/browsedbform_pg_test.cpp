// The browser window on the test database: a table is reached through the tree, its rows are
// edited in the Data tab and committed at once, and the actions change the database.
#include "qtprinters.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tbrowsedbform.h"
#include "testdb.h"

#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs against a real test database through a default-built context, so each statement really
// reaches the server and another session can check what was committed.
class LiveBrowser : public ::testing::Test
{
protected:
    TScriptedUserInterface ui;
    TAppContext ctx;
    // Initialised from ctx, which is declared above it and therefore built first.
    TOracleSession *session = ctx.OracleSession1();
    std::unique_ptr<TBrowseDBForm> form;

    void SetUp() override
    {
        session->setTrimStringFields(true);
        logOnTestUser(session);
        // Dropped first, in case an earlier run left the table behind.
        exec(QStringLiteral("drop table if exists bw_probe"));
        exec(
            QStringLiteral("create table bw_probe (id number(10) primary key, name varchar2(20))"));
        exec(QStringLiteral("insert into bw_probe values (1, 'one')"));
        exec(QStringLiteral("insert into bw_probe values (2, 'two')"));
        // Committed so that the two rows are visible to other sessions, and so that a later
        // rollback does not undo them.
        session->commit();
        form = std::make_unique<TBrowseDBForm>(&ctx);
        // The unique_ptr must stay the window's only owner, so closing must not delete it.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void TearDown() override
    {
        // The window goes first; the rollback then undoes anything a test left uncommitted, before
        // the drop.
        form.reset();
        session->rollback();
        exec(QStringLiteral("drop table if exists bw_probe"));
        session->commit();
    }
    void exec(const QString &sql)
    {
        TOracleQuery q(session);
        q.sql() << sql;
        q.execute();
    }
    // What another session sees: committed rows only.
    static QString otherSession(const QString &sql)
    {
        // A separate logon on every call, so it sees only what this session has committed.
        auto other = logOnTestSession();
        TOracleQuery q(other.get());
        q.sql() << sql;
        q.execute();
        // An empty string when there is no row; otherwise the first column of the first row.
        return q.eof() ? QString() : q.field(0);
    }
    QTreeWidgetItem *probeItem()
    {
        auto *tree = form->findChild<QTreeWidget *>(QStringLiteral("Browser"));
        // The first top-level item is the tables folder; expanding it lists its tables.
        QTreeWidgetItem *tables = tree->topLevelItem(0);
        tables->setExpanded(true);
        for (int i = 0; i < tables->childCount(); ++i)
            if (tables->child(i)->text(0) == QLatin1String("BW_PROBE"))
                return tables->child(i);
        // Null when the table is not listed, for example after it was dropped.
        return nullptr;
    }
    void selectProbe()
    {
        QTreeWidgetItem *item = probeItem();
        ASSERT_NE(item, nullptr);
        item->treeWidget()->setCurrentItem(item);
    }
};

TEST_F(LiveBrowser, DataTabEditsAreCommittedOnPost)
{
    // The Data tab is chosen first, so that selecting the table opens its rows.
    form->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    selectProbe();
    TOracleDataSet *data = form->AnswerTable();
    ASSERT_TRUE(data->active());
    // Fetches every row, so recordCount() counts both of them.
    data->fetchAll();
    EXPECT_EQ(data->recordCount(), 2);
    ASSERT_TRUE(data->canModify());
    data->first();
    data->edit();
    data->setFieldValue(QStringLiteral("NAME"), QStringLiteral("uno"));
    data->post();
    // Another session sees the new value, so post() committed it.
    EXPECT_EQ(otherSession(QStringLiteral("select name from bw_probe where id = 1")),
              QStringLiteral("uno"));
}

TEST_F(LiveBrowser, DeleteStaysUncommittedAndDropRemovesTheTable)
{
    selectProbe();
    ui.buttonAnswers = {QMessageBox::Yes};
    form->Deletedatainthistable1Click();
    // This session sees the rows gone, while another still counts two, so the delete is left
    // uncommitted.
    EXPECT_EQ(ctx.QueryValue(QStringLiteral("select count(*) from bw_probe")), QStringLiteral("0"));
    EXPECT_EQ(otherSession(QStringLiteral("select count(*) from bw_probe")), QStringLiteral("2"));
    // The rows come back before the table is dropped.
    session->rollback();

    ui.buttonAnswers = {QMessageBox::Yes};
    form->DropthisTable1Click();
    // The node leaves the tree once the table is dropped.
    EXPECT_EQ(probeItem(), nullptr);
    EXPECT_EQ(ctx.QueryValue(QStringLiteral("select count(*) from all_tables where table_name = "
                                            "'BW_PROBE'")),
              QStringLiteral("0"));
}

} // namespace
