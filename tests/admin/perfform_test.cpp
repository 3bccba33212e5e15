// The performance monitor against the scripted driver: what each tab reads and shows, the
// statements its buttons send, and how it behaves on an Oracle 8 server and on others.
#include "perfmonitorsql.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "tno3dcombobox.h"
#include "toraclenavigator.h"
#include "tperfform.h"
#include "whenheld.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kSessions = PerfMonitorSql::sessions().join(u'\n');

class PerfForm : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    TAppContext ctx{db.factory()};

    void logOn(const char *banner)
    {
        // typeSizes() is assigned to, so it hands back state kept across forms; without this
        // reset, sizes read in an earlier test would stay for the next one.
        TPERFForm::typeSizes() = TTypeSizes();
        db.addQuery(QStringLiteral("select * from v$version"), QStringList{"BANNER"},
                    {{QString::fromLatin1(banner)}});
        // Row 0 is SCOTT with SID 12 and serial 345, and row 1 is ADAMS with SID 13 and serial
        // 678. The sessions test builds its expected kill statement from row 1.
        db.addQuery(kSessions, QStringList{"SID", "SERIAL#", "USERNAME", "STATUS", "PROGRAM"},
                    {{"12", "345", "SCOTT", "INACTIVE", "torvane"},
                     {"13", "678", "ADAMS", "ACTIVE", "psql"}});
        // Logs on as system only after both answers are scripted. The banner answer decides
        // whether the form treats the server as Oracle 8, as the first two tests show.
        ctx.OracleSession1()->setLogonUsername(QStringLiteral("system"));
        ctx.OracleSession1()->logOn();
    }
    // Builds and shows the form for one test. Delete-on-close is turned off so that closing the
    // window never deletes an object the returned unique_ptr still owns.
    std::unique_ptr<TPERFForm> open()
    {
        auto form = std::make_unique<TPERFForm>(&ctx);
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        // The form must be shown, because isVisible on a child such as the Oracle 8 group is only
        // true inside a shown window.
        form->show();
        return form;
    }
    // Scripts every statement the Space tab sends when it first becomes current: the user's
    // tables, the user name, the block size and one V$TYPE_SIZE look-up per type. The column
    // argument is the size column as the statement names it: quoted "SIZE" on other servers and
    // TYPE_SIZE on Oracle 8.
    void answerTypeSizes(const char *column)
    {
        db.addQuery(QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = USER"),
                    QStringList{"TABLE_NAME"}, {{"DEPT"}, {"EMP"}});
        db.addQuery(QStringLiteral("SELECT USER FROM DUAL"), QStringList{"USER"}, {{"SYSTEM"}});
        db.addQuery(
            QStringLiteral("SELECT VALUE FROM V$PARAMETER WHERE UPPER(NAME) = 'DB_BLOCK_SIZE'"),
            QStringList{"VALUE"}, {{"8192"}});
        // Each pair is a type name and its size in bytes. The tests then find these values in
        // typeSizes(), for example KTBBH 48 and KDBH 14.
        const std::pair<const char *, const char *> sizes[] = {
            {"KCBH", "20"},  {"UB1", "1"},    {"UB4", "4"},  {"SB2", "2"},
            {"KTBBH", "48"}, {"KTBIT", "24"}, {"KDBH", "14"}};
        // Sends one statement per type. For KCBH with the quoted column, the text is SELECT "SIZE"
        // FROM V$TYPE_SIZE WHERE TYPE = 'KCBH', answered by one row holding 20.
        for (const auto &[type, size] : sizes)
            db.addQuery(QStringLiteral("SELECT %1 FROM V$TYPE_SIZE WHERE TYPE = '%2'")
                            .arg(QLatin1String(column), QLatin1String(type)),
                        QStringList{"SIZE"}, {{QLatin1String(size)}});
    }
    // True when this exact text is among the statements the database has recorded.
    bool sent(const QString &sql) const { return db.sqlTexts().contains(sql); }
};

} // namespace

TEST_F(PerfForm, AServerOtherThanOracle8HidesTheInstanceGroupAndReadsTheQuotedSize)
{
    logOn("PostgreSQL 15.8 on x86_64-pc-linux-gnu");
    auto form = open();
    // Without Oracle8 in the banner, the instance group stays hidden and the V$INSTANCE statement
    // is never sent.
    EXPECT_FALSE(form->Oracle8Group()->isVisible());
    EXPECT_FALSE(sent(QStringLiteral("SELECT * FROM V$INSTANCE ")));
    // The sizes are scripted only after open(), because they are read when the Space tab becomes
    // current, not when the form opens.
    answerTypeSizes("\"SIZE\"");
    form->PageControl1()->setCurrentIndex(TPERFForm::SpaceTab);
    // If a message appeared, the first one's text is printed to explain the failure.
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
    EXPECT_EQ(TPERFForm::typeSizes().KTBBH, 48);
    // Both tables from ALL_TABLES, DEPT and EMP, are listed, and none is chosen until the user
    // picks one.
    EXPECT_EQ(form->No3dComboBox1()->count(), 2);
    EXPECT_EQ(form->No3dComboBox1()->currentIndex(), -1);
}

TEST_F(PerfForm, AnOracle8ServerShowsItsInstanceAndReadsTypeSize)
{
    logOn("Oracle8i Enterprise Edition Release 8.1.7.0.0 - Production");
    // On this server the instance is read while the form opens, so its answer must be scripted
    // before open().
    db.addQuery(QStringLiteral("SELECT * FROM V$INSTANCE "),
                QStringList{"INSTANCE_NAME", "VERSION"}, {{"ORCL", "8.1.7.0.0"}});
    auto form = open();
    EXPECT_TRUE(form->Oracle8Group()->isVisible());
    // instanceField finds the shown field by its column name.
    EXPECT_EQ(form->instanceField(QStringLiteral("INSTANCE_NAME"))->text(), QStringLiteral("ORCL"));
    answerTypeSizes("TYPE_SIZE");
    form->PageControl1()->setCurrentIndex(TPERFForm::SpaceTab);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
    EXPECT_EQ(TPERFForm::typeSizes().KDBH, 14);
}

TEST_F(PerfForm, SessionsShowTheUserAndTheCurrentRowsFieldsAndKillSessionActsAtOnce)
{
    logOn("PostgreSQL");
    auto form = open();
    TDBGridEasy *grid = form->DBGrid2();
    // Fatal mode ends the test at the first breach of the model's rules while the grid is used
    // below.
    QAbstractItemModelTester tester(grid->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Collects the headers of the columns that are not hidden. The query returns five columns, but
    // only USERNAME should stay visible.
    QStringList shown;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(shown, QStringList{QStringLiteral("USERNAME")});
    // The detail fields follow the grid's current row, which starts on row 0 (SID 12).
    EXPECT_EQ(form->sessionField(QStringLiteral("SID"))->text(), QStringLiteral("12"));
    // Moving to row 1, in any column, moves the dataset too. The fields then show ADAMS's SID 13
    // and program psql.
    grid->setCurrentIndex(grid->model()->index(1, 2));
    EXPECT_EQ(form->sessionField(QStringLiteral("SID"))->text(), QStringLiteral("13"));
    EXPECT_EQ(form->sessionField(QStringLiteral("PROGRAM"))->text(), QStringLiteral("psql"));
    // OSUSER is not among the scripted columns, so its field shows empty text.
    EXPECT_EQ(form->sessionField(QStringLiteral("OSUSER"))->text(), QString());

    // The recorded calls are cleared so that sqlTexts holds only what the kill sends.
    db.clearCalls();
    form->Disconnect1()->trigger();
    // The kill goes out at once, with no question asked first. It is built from row 1's SID 13 and
    // SERIAL# 678 as '13, 678', and the session list is read again after it.
    EXPECT_EQ(db.sqlTexts(),
              (QStringList{QStringLiteral("ALTER SYSTEM KILL SESSION '13, 678'"), kSessions}));
    // F5 anywhere on the tab reads the list again.
    db.clearCalls();
    // The key only reaches the grid's shortcut when the window is active and the grid has focus.
    QApplication::setActiveWindow(form.get());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(db.sqlTexts(), QStringList{kSessions});
}

TEST_F(PerfForm, SpaceEstimateFillsItsFieldsAndTheGridsFollowShowClearAndGo)
{
    logOn("PostgreSQL");
    auto form = open();
    answerTypeSizes("\"SIZE\"");
    form->PageControl1()->setCurrentIndex(TPERFForm::SpaceTab);
    // These are the figures for EMP: INI_TRANS 1, PCT_FREE 10, summed column lengths 54 and 1000
    // rows.
    db.addQuery(QStringLiteral(
                    "SELECT INI_TRANS FROM DBA_TABLES WHERE TABLE_NAME = 'EMP' AND OWNER = USER"),
                QStringList{"INI_TRANS"}, {{"1"}});
    db.addQuery(
        QStringLiteral("SELECT PCT_FREE FROM DBA_TABLES WHERE TABLE_NAME = 'EMP' AND OWNER = USER"),
        QStringList{"PCT_FREE"}, {{"10"}});
    db.addQuery(
        QStringLiteral("SELECT SUM(DATA_LENGTH+ 1) FROM ALL_TAB_COLUMNS WHERE OWNER = USER AND "
                       "TABLE_NAME = 'EMP'"),
        QStringList{"SUM"}, {{"54"}});
    // The count is taken under SYSTEM, the name that SELECT USER FROM DUAL answered.
    db.addQuery(QStringLiteral("SELECT COUNT(*) FROM SYSTEM.EMP"), QStringList{"COUNT"},
                {{"1000"}});
    TNo3dComboBox *tables = form->No3dComboBox1();
    // setCurrentIndex alone does not emit activated, which Qt emits only on user interaction, so
    // the signal is emitted by hand to run the form's handler.
    tables->setCurrentIndex(1);
    emit tables->activated(1);
    // The fields depend on the scripted sizes. For example, 8106 equals the block size 8192 less
    // KCBH 20, UB4 4, KTBBH 48 and KDBH 14.
    EXPECT_EQ(form->Edit1()->text(), QStringLiteral("8106"));
    EXPECT_EQ(form->Edit2()->text(), QStringLiteral("59"));
    EXPECT_EQ(form->Edit3()->text(), QStringLiteral("123"));
    EXPECT_EQ(form->Edit5()->text(), QStringLiteral("1000"));
    EXPECT_EQ(form->Edit4()->text(), QStringLiteral("67106"));

    // The first five lines of the ordered tables query are shared. Show, Clear and Go! each add
    // one last line of their own.
    const QStringList common = PerfMonitorSql::tablesOrdered().mid(0, 5);
    db.clearCalls();
    // Show with EMP chosen narrows the list to that table.
    form->Button1()->click();
    EXPECT_EQ(db.sqlTexts(),
              QStringList{(common + QStringList{"and t.TABLE_NAME = 'EMP'"}).join(u'\n')});
    db.clearCalls();
    // Clear empties the chosen table and lists all tables in name order.
    form->Button3()->click();
    EXPECT_EQ(tables->currentIndex(), -1);
    EXPECT_EQ(db.sqlTexts(),
              QStringList{(common + QStringList{"order by t.table_name"}).join(u'\n')});
    // "Show" with no table chosen is "Clear".
    db.clearCalls();
    form->Button1()->click();
    EXPECT_EQ(db.sqlTexts(),
              QStringList{(common + QStringList{"order by t.table_name"}).join(u'\n')});
    // The extent count cannot be typed past its range; Go! empties the choice.
    tables->setCurrentIndex(0);
    // Edit8 is a spin box. Its range stops keystrokes that would pass the maximum, so typing 9999
    // cannot give a value above MaxExtents.
    form->Edit8()->clear();
    QTest::keyClicks(form->Edit8(), QStringLiteral("9999"));
    EXPECT_LE(form->Edit8()->value(), PerfMonitorSql::MaxExtents);
    // The value is set directly so that Go! builds the filter for more than 5 extents.
    form->Edit8()->setValue(5);
    db.clearCalls();
    // Go! also empties the chosen table.
    form->Button4()->click();
    EXPECT_EQ(tables->currentIndex(), -1);
    EXPECT_EQ(db.sqlTexts(), QStringList{(common + QStringList{"and s.extents > 5"}).join(u'\n')});
    // The navigator's refresh shows the tables alone.
    db.clearCalls();
    // The navigator's Refresh ends with a plain dba_tables query, not the ordered list the buttons
    // build.
    form->OracleNavigator1()->click(TOracleNavigator::Refresh);
    EXPECT_EQ(db.sqlTexts().last(), QStringLiteral("select * from dba_tables\nwhere owner = user"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
}

TEST_F(PerfForm, ResourceRefreshFillsTheFiguresAndGoesOnWithoutTheBlockList)
{
    logOn("PostgreSQL");
    auto form = open();
    // Shared pool answer. Column C is the figure the Percent Free field shows.
    db.addQuery(PerfMonitorSql::sharedPool().join(u'\n'), QStringList{"A", "B", "C"},
                {{"134217728", "1048576", "0.7813"}});
    // Cache hit ratio answer. HITRATIO 99 is the figure the Cache Hit Ratio field shows.
    db.addQuery(PerfMonitorSql::cacheHitRatio().join(u'\n'),
                QStringList{"PHYS", "GETS", "CON_GETS", "HITRATIO"}, {{"10", "0", "1000", "99"}});
    // Each statistics query answers the first reading, then the second (fewer rows, none,
    // and a failure).
    db.addQuery(PerfMonitorSql::systemStatistics(), QStringList{"NAME", "VALUE"},
                {{"consistent gets", "1000"}, {"physical reads", "10"}});
    // A second response for the same text. Responses are handed out in order, so the second
    // reading gets no rows.
    db.addQuery(PerfMonitorSql::systemStatistics(), QStringList{"NAME", "VALUE"}, {});
    db.addQuery(PerfMonitorSql::memoryStatistics(), QStringList{"NAME", "BYTES"},
                {{"free memory", "1048576"}});
    // The second memory reading fails. The test expects the SGA grid to keep the one row from the
    // first reading.
    db.addError(PerfMonitorSql::memoryStatistics(), QStringLiteral("no access"));
    // The block list fails with a permission error. The test still expects no message, with
    // DBGrid6 kept hidden.
    db.addError(PerfMonitorSql::blockStatus().join(u'\n'),
                QStringLiteral("permission denied for view x$bh"));
    db.addQuery(PerfMonitorSql::libraryCacheHitRatio(), QStringList{"R"}, {{"97.5"}});
    db.addQuery(PerfMonitorSql::blockBuffers().join(u'\n'), QStringList{"A", "B", "C"},
                {{"16384", "8192", "134217728"}});
    // Making the Resource tab current reads every figure at once.
    form->PageControl1()->setCurrentIndex(TPERFForm::ResourceTab);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
    EXPECT_EQ(form->resourceField(QStringLiteral("Percent Free"))->text(),
              QStringLiteral("0.7813"));
    EXPECT_EQ(form->resourceField(QStringLiteral("Cache Hit Ratio"))->text(), QStringLiteral("99"));
    EXPECT_EQ(form->resourceField(QStringLiteral("Library Chache Hit Ratio"))->text(),
              QStringLiteral("97.5"));
    EXPECT_EQ(form->resourceField(QStringLiteral("Total Bytes"))->text(),
              QStringLiteral("134217728"));
    EXPECT_FALSE(form->DBGrid6()->isVisible());
    QTableWidget *stats = form->SysStatGrid();
    // The statistics grid takes its headers from the query's columns. Row 1, column 1 holds
    // physical reads' value 10.
    ASSERT_EQ(stats->rowCount(), 2);
    EXPECT_EQ(stats->horizontalHeaderItem(0)->text(), QStringLiteral("NAME"));
    EXPECT_EQ(stats->item(1, 1)->text(), QStringLiteral("10"));
    ASSERT_EQ(form->SgaStatGrid()->rowCount(), 1);
    // A later reading of no rows shows none; a failing one keeps the grid as it was.
    form->ResourceBtn()->click();
    EXPECT_EQ(stats->rowCount(), 0);
    EXPECT_EQ(form->SgaStatGrid()->rowCount(), 1);
    EXPECT_EQ(form->SgaStatGrid()->item(0, 1)->text(), QStringLiteral("1048576"));
    // Neither the empty statistics reading nor the failing memory reading raised a message.
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(PerfForm, AFailingFigureReachesTheErrorReportAndKeepsWhatWasWritten)
{
    logOn("PostgreSQL");
    auto form = open();
    db.addQuery(PerfMonitorSql::sharedPool().join(u'\n'), QStringList{"A", "B", "C"},
                {{"1", "2", "3"}});
    // The cache hit ratio, read after the shared pool, fails.
    db.addError(PerfMonitorSql::cacheHitRatio().join(u'\n'),
                QStringLiteral("permission denied for view v$sysstat"));
    form->PageControl1()->setCurrentIndex(TPERFForm::ResourceTab);
    // Exactly one message is shown, and it names the view that was refused.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("v$sysstat")));
    // The shared pool figure written before the failure stays on screen.
    EXPECT_EQ(form->resourceField(QStringLiteral("Shared Pool Size"))->text(), QStringLiteral("1"));
    // The library cache figure is never asked for, so reading stops at the first failing figure.
    EXPECT_FALSE(db.sqlTexts().contains(PerfMonitorSql::libraryCacheHitRatio()));
}

TEST_F(PerfForm, RollbackSegmentsOpenOnceAndF5ReadsThemAgain)
{
    logOn("PostgreSQL");
    auto form = open();
    const QString rb = PerfMonitorSql::rollbackSegments().join(u'\n');
    // The tab is made current twice, with another tab in between, yet the segments are read only
    // once.
    form->PageControl1()->setCurrentIndex(TPERFForm::RBSegTab);
    form->PageControl1()->setCurrentIndex(TPERFForm::SessionsTab);
    form->PageControl1()->setCurrentIndex(TPERFForm::RBSegTab);
    EXPECT_EQ(db.sqlTexts().count(rb), 1);
    // F5 on the segments grid reads them again.
    QTest::keyClick(form->DBGridEasy1(), Qt::Key_F5);
    EXPECT_EQ(db.sqlTexts().count(rb), 2);
    // While another window's statement holds the session, F5 reads nothing and says why.
    QString status;
    // Keeps the last status text the context emits.
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { status = text; });
    QWidget other;
    // Another widget now holds the session, so the F5 below must send nothing.
    ctx.setSessionBusy(&other);
    QTest::keyClick(form->DBGridEasy1(), Qt::Key_F5);
    ctx.setSessionBusy(nullptr);
    // The count is unchanged, so the held F5 sent nothing.
    EXPECT_EQ(db.sqlTexts().count(rb), 2);
    EXPECT_EQ(status, QStringLiteral("The rollback segments are read when the session is free: "
                                     "press F5 again then."));
}

// Refresh reads the session list off the window's thread: the window's database commands are
// greyed meanwhile while the window itself stays usable, Esc stops a list that waits on the
// server, and the next refresh reads it again. While another window's statement holds the
// session, the same commands wait greyed and the tabs already read can still be looked at.
TEST_F(PerfForm, RefreshRunsOffTheWindowsThreadAndOnlyTheDatabaseCommandsWaitGreyed)
{
    logOn("PostgreSQL");
    auto form = open();
    // The two scripted session rows were read when the form opened.
    ASSERT_EQ(form->DBGrid2()->model()->rowCount(), 2);
    QAction *refresh = form->findChild<QAction *>(QStringLiteral("Refresh1"));
    ASSERT_TRUE(refresh);

    // The plain answer is removed and a held one added, so the next run of the list waits.
    // WhenHeld runs its callback during that wait.
    db.clearResponses(kSessions);
    db.addHeldQuery(kSessions);
    bool greyedWhileHeld = false;
    {
        // During the wait, this records whether the session is busy, the Refresh action and tab
        // bar are greyed, and the window is still enabled. It then presses Esc on the grid to
        // cancel.
        WhenHeld esc(db, [&] {
            greyedWhileHeld = ctx.sessionBusy() && !refresh->isEnabled() &&
                              !form->PageControl1()->tabBar()->isEnabled() && form->isEnabled();
            QTest::keyClick(form->DBGrid2(), Qt::Key_Escape);
        });
        // The block limits esc to this one refresh.
        refresh->trigger();
    }
    EXPECT_TRUE(greyedWhileHeld);
    EXPECT_TRUE(refresh->isEnabled());
    // After the cancel the action is enabled again and the grid is left empty.
    EXPECT_EQ(form->DBGrid2()->model()->rowCount(), 0);
    EXPECT_TRUE(ui.messages.isEmpty()) << "a cancel is no error";

    db.clearResponses(kSessions);
    // A normal one-row answer, so the next refresh completes.
    db.addQuery(kSessions, QStringList{"SID", "SERIAL#", "USERNAME", "STATUS", "PROGRAM"},
                {{"12", "345", "SCOTT", "INACTIVE", "torvane"}});
    refresh->trigger();
    EXPECT_EQ(form->DBGrid2()->model()->rowCount(), 1);

    QWidget other;
    // Another window's statement holds the session: the database commands grey, but the form is
    // marked usable while busy and its grid stays enabled.
    ctx.setSessionBusy(&other);
    EXPECT_FALSE(refresh->isEnabled());
    EXPECT_FALSE(form->ResourceBtn()->isEnabled());
    EXPECT_TRUE(form->property("usableWhileSessionBusy").toBool());
    EXPECT_TRUE(form->DBGrid2()->isEnabled()) << "what was read can still be looked at";
    ctx.setSessionBusy(nullptr);
    // Freeing the session enables the commands again.
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_TRUE(form->ResourceBtn()->isEnabled());
}
