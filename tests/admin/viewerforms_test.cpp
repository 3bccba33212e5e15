// The dictionary and audit-trail viewers against the scripted driver: the lower grid that
// follows the catalogue, the navigator that follows the focus, the audit trail's one retry, and
// data sets that never write back.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tauditform.h"
#include "tdbgrideasy.h"
#include "tdictionaryform.h"
#include "toraclenavigator.h"
#include "whenheld.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kAudit = QStringLiteral("SELECT * FROM DBA_AUDIT_TRAIL");
const QStringList kAuditColumns{"OS_USERNAME", "USERNAME",   "USERHOST", "TERMINAL",    "TIMESTAMP",
                                "OWNER",       "OBJ_NAME",   "ACTION",   "ACTION_NAME", "NEW_OWNER",
                                "SESSIONID",   "RETURNCODE", "PRIV_USED"};

class Viewers : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    TAppContext ctx{db.factory()};

    void SetUp() override
    {
        db.addQuery(QStringLiteral("SELECT * FROM SYS.DICTIONARY"),
                    QStringList{"TABLE_NAME", "COMMENTS"},
                    {{"ALL_TABLES", "tables"}, {"V$SESSION", "sessions"}, {"My View", "odd"}});
        db.addQuery(QStringLiteral("SELECT * FROM ALL_TABLES"), QStringList{"OWNER", "TABLE_NAME"},
                    {{"SCOTT", "EMP"}});
        db.addError(QStringLiteral("SELECT * FROM V$SESSION"),
                    QStringLiteral("permission denied for view v$session"));
        db.addQuery(QStringLiteral("SELECT * FROM \"My View\""), QStringList{"X"}, {{"1"}, {"2"}});
        ctx.OracleSession1()->logOn();
    }
};

QStringList shownColumns(TDBGridEasy *grid)
{
    QStringList shown;
    QHeaderView *header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!grid->isColumnHidden(c))
            shown << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return shown;
}

} // namespace

TEST_F(Viewers, TheLowerGridFollowsTheCatalogueWhileShowDataIsChecked)
{
    TDictionaryForm form(&ctx);
    form.show();
    EXPECT_TRUE(form.DictQuery()->active());
    EXPECT_FALSE(form.ShowData()->isChecked());
    db.clearCalls();
    form.DictQuery()->next();
    EXPECT_TRUE(db.sqlTexts().isEmpty()) << "a view read while Show Data is unchecked";

    form.DictQuery()->first();
    QTest::mouseClick(form.ShowData(), Qt::LeftButton, {},
                      QPoint(4, form.ShowData()->height() / 2));
    ASSERT_TRUE(form.ShowData()->isChecked());
    EXPECT_EQ(db.sqlTexts().last(), QStringLiteral("SELECT * FROM ALL_TABLES"));
    EXPECT_EQ(form.ShowQuery()->recordCount(), 1);
    // A view the user may not read leaves the grid empty, without a message.
    form.DictQuery()->next();
    EXPECT_EQ(db.sqlTexts().last(), QStringLiteral("SELECT * FROM V$SESSION"));
    EXPECT_FALSE(form.ShowQuery()->active());
    EXPECT_EQ(form.DBGrid1()->model()->rowCount(), 0);
    EXPECT_TRUE(ui.messages.isEmpty());
    // A name that needs quotes gets them.
    form.DictQuery()->next();
    EXPECT_EQ(db.sqlTexts().last(), QStringLiteral("SELECT * FROM \"My View\""));
    EXPECT_EQ(form.ShowQuery()->recordCount(), 2);

    QTest::mouseClick(form.ShowData(), Qt::LeftButton, {},
                      QPoint(4, form.ShowData()->height() / 2));
    EXPECT_FALSE(form.ShowQuery()->active());
}

// A view whose rows wait on the server: the catalogue scrolls meanwhile, what reads from the
// session is greyed, Esc stops the read without an error, and the row chosen meanwhile has its
// view read once the session is free.
TEST_F(Viewers, AViewThatWaitsOnTheServerIsCancelledAndTheRowChosenMeanwhileReadAfter)
{
    QStringList status;
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { status << text; });
    TDictionaryForm form(&ctx);
    form.show();
    db.clearResponses(QStringLiteral("SELECT * FROM ALL_TABLES"));
    db.addHeldQuery(QStringLiteral("SELECT * FROM ALL_TABLES"));
    bool busy = false, navigatorGreyed = false, boxGreyed = false, catalogueUsable = false;
    WhenHeld held(db, [&] {
        busy = ctx.sessionBusy();
        navigatorGreyed = !form.OracleNavigator1()->isEnabled();
        boxGreyed = !form.ShowData()->isEnabled();
        catalogueUsable = form.DBGrid2()->isEnabled();
        form.DictQuery()->moveTo(2);
        QTest::keyClick(form.DBGrid2(), Qt::Key_Escape);
    });
    db.clearCalls();
    form.ShowData()->click();
    EXPECT_TRUE(busy);
    EXPECT_TRUE(navigatorGreyed);
    EXPECT_TRUE(boxGreyed);
    EXPECT_TRUE(catalogueUsable);
    EXPECT_TRUE(status.contains(QStringLiteral("Reading the view cancelled.")));
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(form.ShowData()->isEnabled());

    // The last row, chosen while the first one's view was read, is read once the session is free.
    QTRY_COMPARE(form.ShowQuery()->recordCount(), 2);
    EXPECT_EQ(db.sqlTexts().last(), QStringLiteral("SELECT * FROM \"My View\""));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Viewers, TheNavigatorActsOnTheGridThatLastHadTheFocus)
{
    TDictionaryForm form(&ctx);
    EXPECT_EQ(form.OracleNavigator1()->dataSet(), nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    form.DBGrid1()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.OracleNavigator1()->dataSet(), form.ShowQuery());
    form.DBGrid2()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(form.OracleNavigator1()->dataSet(), form.DictQuery());
    form.OracleNavigator1()->click(TOracleNavigator::Last);
    EXPECT_EQ(form.DictQuery()->recNo(), 2);
}

TEST_F(Viewers, TheAuditTrailIsReadOnlyAndShowsItsColumns)
{
    // A table the data set could write back, were it not read-only.
    db.addTable(QStringLiteral("DBA_AUDIT_TRAIL"), {{QStringLiteral("USERNAME"), false}});
    db.addQuery(kAudit, kAuditColumns,
                {{"", "SCOTT", "localhost", "psql", "2026-12-13 01:02:03", "SCOTT", "EMP", "2",
                  "INSERT", "", "42", "0", ""}});
    TAuditForm form(&ctx);
    EXPECT_TRUE(form.OracleDataSet1()->active());
    EXPECT_FALSE(form.OracleDataSet1()->canModify());
    EXPECT_FALSE(form.OracleNavigator1()->action(TOracleNavigator::Delete)->isEnabled());
    EXPECT_FALSE(form.OracleNavigator1()->action(TOracleNavigator::Edit)->isEnabled());
    EXPECT_THROW(form.OracleDataSet1()->deleteRecord(), EOracleError);
    EXPECT_EQ(shownColumns(form.DBGrid2()),
              (QStringList{"OS_USERNAME", "USERNAME", "USERHOST", "TERMINAL", "TIMESTAMP", "OWNER",
                           "OBJ_NAME", "ACTION", "ACTION_NAME", "PRIV_USED"}));
    TDictionaryForm dictionary(&ctx);
    EXPECT_FALSE(dictionary.DictQuery()->canModify());
}

TEST_F(Viewers, AFailedAuditTrailIsTriedOnceMoreThenReported)
{
    db.addError(kAudit, QStringLiteral("permission denied for view dba_audit_trail"));
    TAuditForm form(&ctx);
    EXPECT_EQ(db.sqlTexts().count(kAudit), TAuditForm::OpenAttempts);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QLatin1String("dba_audit_trail")));
    EXPECT_FALSE(form.OracleDataSet1()->active());

    // A failure the second attempt gets past opens the trail without a message.
    ScriptedDatabase again;
    TScriptedUserInterface ui2;
    TAppContext ctx2(again.factory());
    ctx2.OracleSession1()->logOn();
    again.addError(kAudit, QStringLiteral("canceling statement due to lock timeout"));
    again.addQuery(kAudit, kAuditColumns, {});
    TAuditForm second(&ctx2);
    EXPECT_TRUE(second.OracleDataSet1()->active());
    EXPECT_TRUE(ui2.messages.isEmpty());
}

// A window whose first read waits on the server is not up yet: Esc in the window the user sees
// stops the read, once, and the window opens empty without an error; its Refresh reads it then.
TEST_F(Viewers, EscStopsTheAuditTrailsFirstReadAndTheWindowOpensEmpty)
{
    QStringList status;
    QObject::connect(&ctx, &TAppContext::statusMessage,
                     [&](const QString &text) { status << text; });
    QWidget shown;
    shown.show();
    db.addHeldQuery(kAudit);
    WhenHeld held(db, [&] { QTest::keyClick(&shown, Qt::Key_Escape); });
    TAuditForm form(&ctx);
    EXPECT_FALSE(form.OracleDataSet1()->active());
    EXPECT_EQ(db.sqlTexts().count(kAudit), 1) << "a cancelled read is not tried again";
    EXPECT_EQ(status.last(), QStringLiteral("Reading the audit trail cancelled."));
    EXPECT_TRUE(ui.messages.isEmpty());

    db.clearResponses(kAudit);
    db.addQuery(kAudit, kAuditColumns, {});
    form.show();
    form.OracleNavigator1()->click(TOracleNavigator::Refresh);
    EXPECT_TRUE(form.OracleDataSet1()->active());
    EXPECT_TRUE(ui.messages.isEmpty());
}
