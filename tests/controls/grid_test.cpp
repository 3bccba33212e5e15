// The grid's row marking, the navigator's button states and the flat combo box, drawn on the
// offscreen platform.
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tdbgrideasy.h"
#include "tgridoptions.h"
#include "tno3dcombobox.h"
#include "toracledataset.h"
#include "toracledatasetmodel.h"
#include "toraclenavigator.h"
#include "toraclesession.h"
#include "tregistry.h"
#include "tresultgrid.h"
#include "whenheld.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

class GridTest : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TOracleSession session{db.factory()};
    TOracleDataSet ds{&session};

    void SetUp() override
    {
        db.addTable(QStringLiteral("T"), {{"N", true}, {"S", false}});
        QList<QVariantList> rows;
        for (int i = 1; i <= 40; ++i)
            rows.append({QString::number(i), QString(), QStringLiteral("R%1").arg(i)});
        db.addQuery(QStringLiteral("select T.*, T.ROWID from T"), QStringList{"N", "S", "ROWID"},
                    rows);
        session.logOn();
        ds.sql() << QStringLiteral("select * from T");
        ds.open();
    }
    // Rows shown from the top, by the colour actually painted at the left of each cell.
    static QList<int> greenRows(TDBGridEasy &grid)
    {
        QApplication::processEvents();
        const QImage image = grid.viewport()->grab().toImage();
        QList<int> out;
        for (int r = 0; r < grid.model()->rowCount(); ++r) {
            const QRect rect = grid.visualRect(grid.model()->index(r, 1));
            if (!rect.isValid() || rect.bottom() > grid.viewport()->height() || rect.top() < 0)
                continue;
            const QColor c = image.pixelColor(rect.left() + 4, rect.center().y());
            if (c == QColor(204, 255, 204))
                out << r;
        }
        return out;
    }
    static void showTenRows(TDBGridEasy &grid)
    {
        grid.resize(300, grid.horizontalHeader()->height() + 10 * grid.rowHeight(0) + 2 +
                             grid.horizontalScrollBar()->sizeHint().height());
        grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.show();
        QApplication::processEvents();
        grid.resize(300, grid.height() - grid.viewport()->height() + 10 * grid.rowHeight(0));
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(GridTest, DefaultsMarkTheOddRowsOnScreenAndTheBandsStayWhileRecordsScroll)
{
    TDBGridEasy grid;
    EXPECT_EQ(grid.altColor(), QColor(204, 255, 204));
    EXPECT_TRUE(grid.easyRead());
    EXPECT_TRUE(grid.fixedBackground());
    EXPECT_TRUE(grid.defaultDrawing());
    EXPECT_FALSE(grid.showGrid()); // no lines between rows
    grid.setDataSet(&ds);
    showTenRows(grid);
    grid.clearSelection();
    grid.setCurrentIndex(QModelIndex());
    EXPECT_EQ(greenRows(grid), (QList<int>{0, 2, 4, 6, 8}));
    grid.verticalScrollBar()->setValue(1); // one record down
    EXPECT_EQ(greenRows(grid), (QList<int>{1, 3, 5, 7, 9}));
}

// A grid that shows chosen fields only still reads rows until its screen is full.
TEST_F(GridTest, AGridWithItsFirstColumnHiddenReadsRowsUntilItsScreenIsFull)
{
    ds.close();
    ds.setQueryAllRecords(false);
    ds.setReadBuffer(1);
    ds.open();
    TDBGridEasy grid;
    grid.setDataSet(&ds);
    grid.setColumnHidden(0, true);
    showTenRows(grid);
    for (int i = 0; i < 20 && grid.model()->rowCount() < 10; ++i)
        QApplication::processEvents();
    EXPECT_GE(grid.model()->rowCount(), 10);
    EXPECT_LT(grid.model()->rowCount(), 40);
}

TEST_F(GridTest, WithoutFixedBackgroundTheColourStaysWithTheRecords)
{
    TDBGridEasy grid;
    grid.setFixedBackground(false);
    grid.setDataSet(&ds);
    showTenRows(grid);
    grid.setCurrentIndex(QModelIndex());
    grid.verticalScrollBar()->setValue(1);
    // Record numbers 3, 5, 7, 9, 11 (odd, counted from 1) wherever they are shown.
    EXPECT_EQ(greenRows(grid), (QList<int>{2, 4, 6, 8, 10}));

    grid.setEasyRead(false);
    EXPECT_EQ(greenRows(grid), QList<int>());
}

TEST_F(GridTest, TheCurrentCellOfAMarkedRowIsHighlighted)
{
    TDBGridEasy grid;
    grid.setDataSet(&ds);
    showTenRows(grid);
    grid.setCurrentIndex(grid.model()->index(2, 1));
    const QModelIndex current = grid.model()->index(2, 1);
    EXPECT_EQ(grid.cellBackground(current), grid.palette().color(QPalette::Highlight));
    EXPECT_EQ(grid.cellBackground(grid.model()->index(2, 0)), QColor(204, 255, 204));
    EXPECT_FALSE(grid.cellBackground(grid.model()->index(3, 0)).isValid());
    QApplication::processEvents();
    const QImage image = grid.viewport()->grab().toImage();
    const QRect rect = grid.visualRect(current);
    EXPECT_EQ(image.pixelColor(rect.center()), grid.palette().color(QPalette::Highlight));
    // The grid's current row is the data set's, both ways.
    EXPECT_EQ(ds.recNo(), 2);
    ds.moveTo(5);
    EXPECT_EQ(grid.currentIndex().row(), 5);
}

TEST_F(GridTest, AnOwnDrawingIsUsedOnlyWithoutDefaultDrawing)
{
    TResultGrid grid;
    EXPECT_FALSE(grid.fixedBackground());
    QList<int> drawn;
    grid.setDrawColumnCell([&](QPainter *, const QRect &, int column,
                               const QStyleOptionViewItem &) { drawn << column; });
    grid.setDataSet(&ds);
    showTenRows(grid);
    EXPECT_TRUE(drawn.isEmpty());
    grid.setDefaultDrawing(false);
    grid.viewport()->repaint();
    EXPECT_FALSE(drawn.isEmpty());
}

TEST_F(GridTest, NavigatorButtonsFollowTheDataSetState)
{
    using N = TOracleNavigator;
    TOracleNavigator nav;
    auto enabled = [&] {
        QStringList on;
        for (N::Button b : {N::First, N::Prior, N::Next, N::Last, N::Insert, N::Delete, N::Edit,
                            N::Post, N::Cancel, N::EnterQuery, N::ExecuteQuery, N::Refresh}) {
            if (nav.action(b)->isEnabled())
                on << nav.action(b)->text();
        }
        return on.join(u' ');
    };
    EXPECT_EQ(enabled(), QString());
    QStringList order;
    for (QAction *a : nav.actions())
        order << a->text();
    EXPECT_EQ(order.join(u' '), QStringLiteral("First Prior Next Last Insert Delete Edit Post "
                                               "Cancel Query Execute Refresh"));
    EXPECT_EQ(nav.action(N::EnterQuery)->toolTip(), QStringLiteral("Enter query by example"));
    nav.setDataSet(&ds);
    EXPECT_EQ(enabled(), QStringLiteral("Next Last Insert Delete Edit Query Execute Refresh"));
    ds.next();
    EXPECT_EQ(enabled(),
              QStringLiteral("First Prior Next Last Insert Delete Edit Query Execute Refresh"));
    ds.last();
    EXPECT_EQ(enabled(), QStringLiteral("First Prior Insert Delete Edit Query Execute Refresh"));
    ds.edit();
    EXPECT_EQ(enabled(), QStringLiteral("First Prior Post Cancel Query"));
    nav.click(N::Cancel);
    nav.click(N::EnterQuery);
    EXPECT_EQ(ds.state(), TDataSetState::Query);
    EXPECT_EQ(enabled(), QStringLiteral("Post Cancel Execute"));
    nav.click(N::Cancel);

    // A query that cannot be written back offers no editing.
    db.addQuery(QStringLiteral("select count(*) from T"), QStringList{"C"}, {{"40"}});
    TOracleDataSet counted(&session);
    counted.sql() << QStringLiteral("select count(*) from T");
    counted.open();
    nav.setDataSet(&counted);
    EXPECT_EQ(enabled(), QStringLiteral("Query Execute Refresh"));
    counted.close();
    EXPECT_EQ(enabled(), QString());

    // Hints are shown unless turned off.
    nav.show();
    QWidget *first = nav.widgetForAction(nav.action(N::First));
    auto hint = [&] {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), first->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(first, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    nav.setShowHints(false);
    EXPECT_EQ(hint(), QString());
    nav.setShowHints(true);
    EXPECT_EQ(hint(), QStringLiteral("First record"));
    nav.setVisibleButtons(N::First | N::Prior | N::Next | N::Last);
    EXPECT_FALSE(nav.action(N::Insert)->isVisible());
}

TEST_F(GridTest, NavigatorDeleteAsksAndErrorsGoToTheReport)
{
    TScriptedUserInterface ui;
    TOracleNavigator nav;
    nav.setDataSet(&ds);
    ui.buttonAnswers = {QMessageBox::Cancel};
    db.clearCalls();
    nav.action(TOracleNavigator::Delete)->trigger();
    EXPECT_EQ(db.sqlTexts(), QStringList());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Delete record?"));
    // Yes, but the server deletes nothing: the error is reported, the row stays.
    ui.buttonAnswers = {QMessageBox::Yes};
    nav.action(TOracleNavigator::Delete)->trigger();
    ASSERT_EQ(ui.messages.size(), 3);
    EXPECT_TRUE(ui.messages[2].text.contains(QStringLiteral("changed or deleted")));
    EXPECT_EQ(ds.recordCount(), 40);
}

TEST(No3dComboBox, IsPaintedFlat)
{
    TNo3dComboBox combo;
    combo.addItems({QStringLiteral("SCOTT"), QStringLiteral("SYS")});
    combo.resize(160, 24);
    combo.show();
    QApplication::processEvents();
    const QImage image = combo.grab().toImage();
    const QColor face = combo.palette().color(QPalette::Button);
    const QColor window = combo.palette().color(QPalette::Base);
    const int w = combo.width(), h = combo.height();
    EXPECT_EQ(image.pixelColor(0, 0), face);
    EXPECT_EQ(image.pixelColor(w - 1, h - 1), face);
    EXPECT_EQ(image.pixelColor(1, h / 2), face);
    EXPECT_EQ(image.pixelColor(w - 2, h / 2), face);
    EXPECT_EQ(image.pixelColor(2, h / 2), window);
    EXPECT_EQ(image.pixelColor(w / 2, 1), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(0, h / 2), QColor(Qt::black));
    // The flat button: button face at the right, with no bevel.
    EXPECT_EQ(image.pixelColor(w - 20, 4), face);
    EXPECT_EQ(image.pixelColor(w - 5, h - 5), face);
}

TEST_F(GridTest, KeysInsertCancelAndDeleteAndALeftRowIsPosted)
{
    TScriptedUserInterface ui;
    TResultGrid grid;
    grid.setDataSet(&ds);
    showTenRows(grid);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(3, 0));
    QTest::keyClick(&grid, Qt::Key_Insert);
    EXPECT_EQ(ds.state(), TDataSetState::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 41);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    QTest::keyClick(&grid, Qt::Key_Escape);
    EXPECT_EQ(ds.state(), TDataSetState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 40);

    // A new row left without its NOT NULL column: the grid stays on it and says why.
    QTest::keyClick(&grid, Qt::Key_Insert);
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(3, 1), QStringLiteral("x")));
    grid.setCurrentIndex(grid.model()->index(6, 0));
    EXPECT_EQ(ds.state(), TDataSetState::Insert);
    EXPECT_EQ(grid.currentIndex().row(), 3);
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Field 'N' must have a value"));
    QTest::keyClick(&grid, Qt::Key_Escape);

    // Ctrl+Delete asks first; Cancel keeps the row and sends nothing.
    ui.buttonAnswers = {QMessageBox::Cancel};
    db.clearCalls();
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("Delete record?"));
    EXPECT_EQ(db.sqlTexts(), QStringList());
    EXPECT_EQ(grid.model()->rowCount(), 40);
}

// NULL reads as the chosen text, greyed, and edits as an empty value; an empty text stays empty;
// a value wider than its column has its whole text as a tool tip; columns are as wide as their
// title and first screen of values, none wider than two thirds of the grid.
TEST(GridValues, NullIsShownApartFromEmptyTextAndLongValuesGetATip)
{
    QTemporaryDir dir;
    TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    ScriptedDatabase db;
    TOracleSession session{db.factory()};
    const QString longText = QString(300, u'w') + QStringLiteral("<b>end");
    db.addQuery(QStringLiteral("select * from v"), QStringList{"A", "A_RATHER_LONG_TITLE"},
                {{QVariant(), QString()}, {longText, QStringLiteral("s")}});
    session.logOn();
    TOracleDataSet ds(&session);
    ds.sql() << QStringLiteral("select * from v");
    ds.open();
    TResultGrid grid;
    grid.resize(500, 300);
    grid.setDataSet(&ds);
    grid.show();
    QApplication::processEvents();
    QAbstractItemModel *m = grid.model();

    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("(null)"));
    EXPECT_EQ(m->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
    EXPECT_EQ(m->index(0, 0).data(Qt::EditRole).toString(), QString());
    EXPECT_EQ(m->index(0, 1).data().toString(), QString());
    EXPECT_FALSE(m->index(0, 1).data(Qt::ForegroundRole).isValid());

    EXPECT_EQ(grid.cellToolTip(m->index(1, 0)), longText);
    EXPECT_EQ(grid.cellToolTip(m->index(1, 1)), QString());
    EXPECT_EQ(grid.cellToolTip(m->index(0, 0)), QString());
    EXPECT_LE(grid.columnWidth(0), grid.viewport()->width() * 2 / 3);
    EXPECT_GE(grid.columnWidth(1), grid.horizontalHeader()->sectionSizeHint(1))
        << "the title is not clipped";

    TGridOptions::instance().setNullText(QStringLiteral("<NULL>"));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("<NULL>"));
    TRegistry::setFilePath(dir.filePath(QStringLiteral("other.json")));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("(null)"));
    TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("<NULL>")) << "kept in the registry";
    TRegistry::setFilePath(QString());
}

// Grids whose reading goes off the window's thread, on the application's session.
class GridReadToLast : public ::testing::Test
{
protected:
    GridReadToLast() { ctx.OracleSession1()->logOn(); }
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    TAppContext ctx{db.factory()};
};

// Ctrl+End reads to the last row off the window's thread: the window goes on (its grid shows no
// rows meanwhile, and the session is busy), Esc stops a read that waits on the server, the rows
// read so far stay and the grid stands on the last of them.
TEST_F(GridReadToLast, CtrlEndReadsOffTheWindowsThreadAndEscStopsAWaitingRead)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= 12; ++i)
        rows.append({QString::number(i)});
    db.addHeldFetchQuery(QStringLiteral("select n from t"), {{"N", TFieldType::Integer}}, rows);
    TOracleDataSet ds(ctx.OracleSession1());
    ds.setReadBuffer(5);
    ds.setQueryAllRecords(false);
    ds.sql() << QStringLiteral("select n from t");
    ds.open();
    QString status;
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { status = text; });
    TDBGridEasy grid;
    grid.setDataSet(&ds);
    grid.show();
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    bool busyWhileHeld = false;
    {
        WhenHeld esc(db, [&] {
            busyWhileHeld = ctx.sessionBusy() && grid.model()->rowCount() == 0;
            QTest::keyClick(&grid, Qt::Key_Escape);
        });
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    }
    EXPECT_TRUE(busyWhileHeld);
    EXPECT_FALSE(ctx.sessionBusy());
    EXPECT_EQ(ds.recordCount(), 12);
    EXPECT_EQ(grid.model()->rowCount(), 12);
    EXPECT_EQ(ds.recNo(), 11);
    EXPECT_EQ(grid.currentIndex().row(), 11);
    EXPECT_EQ(status, QStringLiteral("Reading cancelled: 12 rows read."));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// The navigator's Refresh runs the query again off the window's thread: the session is busy
// meanwhile, Esc in the window stops a statement that waits on the server (the data set is then
// closed and the status bar says so, with no error box), and the next Refresh reads again.
TEST_F(GridReadToLast, NavigatorRefreshRunsOffTheWindowsThreadAndEscStopsIt)
{
    const QString sql = QStringLiteral("select n from t");
    db.addQuery(sql, QStringList{"N"}, {{1}, {2}});
    TOracleDataSet ds(ctx.OracleSession1());
    ds.sql() << sql;
    ds.open();
    QString status;
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { status = text; });
    QWidget window;
    TDBGridEasy grid(&window);
    grid.setDataSet(&ds);
    TOracleNavigator navigator(&window);
    navigator.setDataSet(&ds);
    window.show();

    db.clearResponses(sql);
    db.addHeldQuery(sql);
    bool busyWhileHeld = false;
    {
        WhenHeld esc(db, [&] {
            busyWhileHeld = ctx.sessionBusy();
            QTest::keyClick(&grid, Qt::Key_Escape);
        });
        navigator.click(TOracleNavigator::Refresh);
    }
    EXPECT_TRUE(busyWhileHeld);
    EXPECT_FALSE(ctx.sessionBusy());
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(status, QStringLiteral("Refreshing cancelled."));
    EXPECT_TRUE(ui.messages.isEmpty());

    db.clearResponses(sql);
    db.addQuery(sql, QStringList{"N"}, {{1}, {2}, {3}});
    ds.open();
    db.clearResponses(sql);
    db.addQuery(sql, QStringList{"N"}, {{1}, {2}, {3}, {4}});
    navigator.click(TOracleNavigator::Refresh);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// A refresh that brings back the same columns keeps what the user did to them (widths, hidden
// columns) and only the rows come anew; a query with other columns sizes them afresh.
TEST_F(GridReadToLast, ARefreshWithTheSameColumnsKeepsTheirWidthsAndHiddenColumns)
{
    const QString sql = QStringLiteral("select a, b, c from t");
    db.addQuery(sql, QStringList{"A", "B", "C"}, {{1, 2, 3}});
    TOracleDataSet ds(ctx.OracleSession1());
    ds.sql() << sql;
    ds.open();
    QWidget window;
    TDBGridEasy grid(&window);
    grid.setDataSet(&ds);
    QAbstractItemModelTester tester(grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    TOracleNavigator navigator(&window);
    navigator.setDataSet(&ds);
    window.show();
    grid.setColumnWidth(0, 171);
    grid.setColumnHidden(1, true);

    db.clearResponses(sql);
    db.addQuery(sql, QStringList{"A", "B", "C"}, {{4, 5, 6}, {7, 8, 9}});
    navigator.click(TOracleNavigator::Refresh);
    EXPECT_EQ(grid.model()->rowCount(), 2);
    EXPECT_EQ(grid.model()->index(1, 2).data().toString(), QStringLiteral("9"));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("C"));
    EXPECT_EQ(grid.columnWidth(0), 171);
    EXPECT_TRUE(grid.isColumnHidden(1));

    db.clearResponses(sql);
    db.addQuery(sql, QStringList{"X", "Y"}, {{1, 2}});
    navigator.click(TOracleNavigator::Refresh);
    EXPECT_EQ(grid.model()->columnCount(), 2);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("X"));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Closing a window whose statement runs stops the statement instead, with the reason in the
// status bar, and the window stays until the user closes it again.
TEST_F(GridReadToLast, ClosingAWindowWhoseReadRunsCancelsTheReadAndKeepsTheWindow)
{
    const QString sql = QStringLiteral("select n from t");
    db.addQuery(sql, QStringList{"N"}, {{1}});
    TOracleDataSet ds(ctx.OracleSession1());
    ds.sql() << sql;
    ds.open();
    QStringList statuses;
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { statuses << text; });
    QMdiArea area;
    auto *window = new QWidget;
    auto *navigator = new TOracleNavigator(window);
    navigator->setDataSet(&ds);
    QMdiSubWindow *sub = area.addSubWindow(window);
    area.show();

    db.clearResponses(sql);
    db.addHeldQuery(sql);
    bool closed = true;
    {
        WhenHeld close(db, [&] {
            closed = sub->close();
            // A window closed under its statement fails the test rather than leave it waiting.
            if (closed)
                ctx.OracleSession1()->cancel();
        });
        navigator->click(TOracleNavigator::Refresh);
    }
    EXPECT_FALSE(closed);
    EXPECT_TRUE(sub->isVisible()) << "the window was taken down under its statement";
    EXPECT_TRUE(statuses.contains(QStringLiteral(
        "The running statement is being cancelled: close the window when it has stopped.")));
    EXPECT_EQ(statuses.last(), QStringLiteral("Refreshing cancelled."));
    EXPECT_FALSE(ctx.sessionBusy());
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(sub->close()) << "once the statement has stopped, the window closes";
}
