// The Admin Queries window on the test database: every choice's queries answer on the dictionary
// layer, a generated script runs, and a user without DBA rights is told which view is closed.
#include "qtprinters.h"
#include "scriptedui.h"
#include "tadmform.h"
#include "tappcontext.h"
#include "testdb.h"
#include "tno3dcombobox.h"

#include <QPlainTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each test builds its own context and form on a live session, with no main window. The form is
// declared last, so it is destroyed before ctx and ui.
class LiveAdminQueries : public ::testing::Test
{
protected:
    TScriptedUserInterface ui;
    TAppContext ctx;
    std::unique_ptr<TAdmForm> form;

    void open(const QString &user)
    {
        ctx.OracleSession1()->setTrimStringFields(true);
        logOnTestUser(ctx.OracleSession1(), user);
        form = std::make_unique<TAdmForm>(&ctx);
        form->show();
    }
    // Qt emits activated only on user interaction, never from setCurrentIndex, so it is emitted by
    // hand to reach what the form connected to it.
    void choose(int index)
    {
        form->ComboBox1()->setCurrentIndex(index);
        emit form->ComboBox1()->activated(index);
    }
    // split keeps empty parts, so an empty pane gives one empty string rather than an empty list.
    QStringList paneLines() const { return form->RichEdit1()->toPlainText().split(u'\n'); }
};

} // namespace

TEST_F(LiveAdminQueries, EveryChoiceAnswersForADba)
{
    open(QStringLiteral("SYSTEM"));
    // Starts at 1 because index 0 is the empty item. On failure the item's text and first message
    // are printed.
    for (int i = 1; i < form->ComboBox1()->count(); ++i) {
        choose(i);
        EXPECT_TRUE(ui.messages.isEmpty())
            << form->ComboBox1()->itemText(i).toStdString() << ": "
            << (ui.messages.isEmpty() ? std::string() : ui.messages.first().text.toStdString());
        ui.messages.clear();
    }
    // Index 6 lists one tablespace and file per line. Only the leading part of each line is
    // matched, since the rest comes from the server.
    choose(6);
    const QString lines = form->RichEdit1()->toPlainText();
    EXPECT_TRUE(lines.contains(QStringLiteral("PG_DEFAULT /"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("PG_GLOBAL /"))) << lines.toStdString();
    // Index 3 reads DBA_USERS, which this user may read, so a whole line is matched.
    choose(3);
    EXPECT_TRUE(paneLines().contains(QStringLiteral("SCOTT PG_DEFAULT PG_DEFAULT")))
        << paneLines().join(u'\n').toStdString();
}

// SYSTEM's schema holds one table, which no other test changes while the script runs.
TEST_F(LiveAdminQueries, TheAnalyzeScriptRunsWithoutAFailure)
{
    open(QStringLiteral("SYSTEM"));
    // Index 14 writes one ANALYZE line per table of the user's schema. The script is then run with
    // SpeedButton3, which a script shows.
    choose(14);
    EXPECT_TRUE(paneLines().contains(QStringLiteral("ANALYZE TABLE HELP COMPUTE STATISTICS;")))
        << paneLines().join(u'\n').toStdString();
    ASSERT_TRUE(form->SpeedButton3()->isVisible());
    form->SpeedButton3()->click();
    EXPECT_TRUE(ui.messages.isEmpty())
        << (ui.messages.isEmpty() ? std::string() : ui.messages.first().text.toStdString());
}

TEST_F(LiveAdminQueries, AUserWithoutDbaRightsIsToldWhichViewIsClosed)
{
    open(QStringLiteral("SCOTT"));
    choose(3);
    // The failed DBA_USERS query gives exactly one message, and it must name the view.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("dba_users"), Qt::CaseInsensitive))
        << ui.messages[0].text.toStdString();
    // The column line is written before the query, so it stays and no rows follow it.
    EXPECT_EQ(paneLines(), QStringList{"USERNAME, DEFAULT_TABLESPACE, TEMPORARY_TABLESPACE"});
    // The window goes on working.
    ui.messages.clear();
    // Index 12 reads only ALL_ views, so it answers for this user after the earlier failure.
    choose(12);
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_TRUE(paneLines().contains(QStringLiteral("EMP PG_DEFAULT")));
}
