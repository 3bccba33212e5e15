// The DBMS Output window against the scripted driver: output enabled and disabled, the poll's
// rules for empty lines, the interval box, the stored state, and docking into the main window's
// panels.
#include "mainwindowfixture.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tdbmsform.h"
#include "tformstorage.h"
#include "tmainform.h"
#include "tregistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DbmsOutput : public MainWindowTest
{
protected:
    TDBMSForm *open()
    {
        main->action(QStringLiteral("DBMSOutput"))->trigger();
        // Returns nullptr when the action opened no window; when several are open, the last one
        // found is taken.
        const auto forms = main->findChildren<TDBMSForm *>();
        return forms.isEmpty() ? nullptr : forms.last();
    }
    void output(const QStringList &lines)
    {
        // Each line is queued in order in the scripted database for the window's next
        // dbms_output.get_line calls to read.
        for (const QString &l : lines)
            db.addOutputLine(l);
    }
    static QString memo(TDBMSForm *form) { return form->Memo1()->toPlainText(); }
    // As a drop on the panel does it.
    void dock(TDBMSForm *form, Qt::DockWidgetArea panel)
    {
        // The form goes into the panel first and is then made non-floating, the order a drop
        // produces; settle lets the layout apply before any size is read.
        main->addDockWidget(panel, form);
        form->setFloating(false);
        settle();
    }
    void settle()
    {
        // Closed windows free themselves by deferred deletion, which processEvents alone does not
        // deliver; sending those events first means findChildren and the panel layout no longer
        // see them.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(DbmsOutput, OpensEnabledAndPollingEverySecondAndDisablesOnClose)
{
    TDBMSForm *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("DBMS Output"));
    // Opening runs exactly one statement, which enables output with a 100000 buffer.
    EXPECT_EQ(db.sqlTexts(), QStringList{QStringLiteral("dbms_output.enable(100000)")});
    EXPECT_TRUE(form->isFloating());
    EXPECT_EQ(form->size(), QSize(298, 170));
    // With nothing stored, the box shows 0 while the timer still runs every 1000 ms; only a later
    // change of the box, as in the next test, sets or stops it.
    EXPECT_EQ(form->Edit1()->text(), QStringLiteral("0"));
    EXPECT_TRUE(form->Timer1()->isActive());
    EXPECT_EQ(form->Timer1()->interval(), 1000);

    form->close();
    // Closing turns output off, and the disable statement is the last one sent.
    EXPECT_EQ(db.sqlTexts().last(), QStringLiteral("dbms_output.disable"));
}

TEST_F(DbmsOutput, PollSkipsEmptyLinesButAnEmptyFirstLineEndsTheTick)
{
    TDBMSForm *form = open();
    output({"first", "", "third"});
    // The empty middle line is read and dropped, so the memo joins the first and third lines with
    // one line break.
    form->Poll();
    EXPECT_EQ(memo(form), QStringLiteral("first\nthird"));

    form->Memo1()->clear();
    output({"", "after the empty line"});
    // Here the empty line comes first: the tick stops at it and leaves the next line queued, so
    // the memo stays empty until the second poll.
    form->Poll();
    EXPECT_EQ(memo(form), QString());
    form->Poll();
    EXPECT_EQ(memo(form), QStringLiteral("after the empty line"));

    // Clearing: a tick that brings lines shows only those; one that brings none clears nothing.
    form->CheckBox1()->setChecked(true);
    form->Poll();
    EXPECT_EQ(memo(form), QStringLiteral("after the empty line"));
    output({"new"});
    form->Poll();
    EXPECT_EQ(memo(form), QStringLiteral("new"));
}

TEST_F(DbmsOutput, TheTimerPollsAtTheBoxsInterval)
{
    TDBMSForm *form = open();
    // Each step adds one second, from 0 to 1 to 2, so the timer runs at 2000 ms.
    form->Edit1()->stepUp();
    form->Edit1()->stepUp();
    EXPECT_TRUE(form->Timer1()->isActive());
    EXPECT_EQ(form->Timer1()->interval(), 2000);
    form->Edit1()->setValue(0);
    EXPECT_FALSE(form->Timer1()->isActive()) << "interval 0 stops polling";
    form->Edit1()->setValue(2);

    output({"ticked"});
    // Invoking the signal runs the connected poll at once on this thread, so the test does not
    // wait the two seconds.
    QMetaObject::invokeMethod(form->Timer1(), "timeout");
    EXPECT_EQ(memo(form), QStringLiteral("ticked"));
    EXPECT_TRUE(form->Timer1()->isActive());

    // A failing tick reports the database error and goes on polling.
    db.addError(QStringLiteral("dbms_output.get_line"), QStringLiteral("ERROR:  connection lost"));
    QMetaObject::invokeMethod(form->Timer1(), "timeout");
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("ERROR:  connection lost"));
    EXPECT_TRUE(form->Timer1()->isActive());
}

TEST_F(DbmsOutput, StateIsStoredInTheDbmsSection)
{
    TDBMSForm *form = open();
    form->Edit1()->setValue(3);
    form->CheckBox1()->setChecked(true);
    form->close();
    // Lets the closed window free itself, so that open() creates a fresh one that reads the stored
    // state.
    settle();

    form = open();
    EXPECT_EQ(form->Edit1()->value(), 3);
    EXPECT_EQ(form->Timer1()->interval(), 3000) << "the stored interval is applied on opening";
    EXPECT_TRUE(form->CheckBox1()->isChecked());
    form->close();
    settle();

    // A stored interval that is not a number: the error report, and no polling.
    TFormStorage(QStringLiteral("DBMS"))
        .writeString(QStringLiteral("Edit1.Text"), QStringLiteral("abc"));
    form = open();
    ASSERT_FALSE(ui.messages.isEmpty());
    EXPECT_EQ(ui.messages.last().text, QStringLiteral("'abc' is not a valid integer value"));
    // The bad value gives a conversion error and leaves the timer stopped; a valid value set
    // afterwards starts it again.
    EXPECT_FALSE(form->Timer1()->isActive());
    form->Edit1()->setValue(1);
    EXPECT_TRUE(form->Timer1()->isActive());
}

TEST_F(DbmsOutput, DocksIntoThePanelsAndFloatsAgain)
{
    // The main window gets a fixed size, and the MDI area's size is recorded as the baseline that
    // every docked layout is compared with.
    main->resize(1000, 700);
    settle();
    const QSize mdi = main->mdiArea()->size();

    TDBMSForm *form = open();
    dock(form, Qt::BottomDockWidgetArea);
    EXPECT_FALSE(form->isFloating());
    // Docked at the bottom, the window keeps its floating height of 170 and takes its room from
    // the MDI area's height, leaving the width alone.
    EXPECT_EQ(form->height(), 170);
    EXPECT_EQ(main->mdiArea()->width(), mdi.width());
    EXPECT_LT(main->mdiArea()->height(), mdi.height() - 150);

    form->setFloating(true);
    settle();
    EXPECT_EQ(form->size(), QSize(298, 170));
    EXPECT_EQ(main->mdiArea()->size(), mdi) << "the bottom panel collapsed";

    dock(form, Qt::LeftDockWidgetArea);
    // On the left it keeps its floating width of 298 instead and narrows the MDI area.
    EXPECT_EQ(form->width(), 298);
    EXPECT_LT(main->mdiArea()->width(), mdi.width() - 250);

    // A second window in the panel keeps it open when the first closes.
    TDBMSForm *second = open();
    dock(second, Qt::LeftDockWidgetArea);
    EXPECT_EQ(main->dockedIn(Qt::LeftDockWidgetArea).size(), 2);
    form->close();
    settle();
    EXPECT_LT(main->mdiArea()->width(), mdi.width() - 250);
    second->close();
    settle();
    EXPECT_EQ(main->mdiArea()->size(), mdi) << "closing the last docked window collapsed the panel";
    EXPECT_TRUE(main->findChildren<TDBMSForm *>().isEmpty()) << "closed windows free themselves";
}

TEST_F(DbmsOutput, ClosingTheMainWindowClosesOutputWindows)
{
    open();
    main->close();
    // Closing the main window closes the output window too, so output is disabled and its state is
    // written to the DBMS section.
    EXPECT_TRUE(db.sqlTexts().contains(QStringLiteral("dbms_output.disable")));
    EXPECT_TRUE(TFormStorage(QStringLiteral("DBMS")).exists());
}

// At its floating size every control shows whole, the check box's caption included.
TEST_F(DbmsOutput, NothingIsClippedAtTheFloatingSize)
{
    TDBMSForm *form = main->openDBMSOutput();
    QApplication::processEvents();
    // The floating size is the form's FloatingWidth by FloatingHeight, which the first test pins
    // down as 298 by 170.
    ASSERT_EQ(form->size(), QSize(TDBMSForm::FloatingWidth, TDBMSForm::FloatingHeight));
    for (QWidget *w : {static_cast<QWidget *>(form->CheckBox1()),
                       static_cast<QWidget *>(form->Label1()),
                       static_cast<QWidget *>(form->Edit1())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Each control must be at least as wide as its size hint, and its right edge, mapped into
        // the form, must not pass the form's width.
        EXPECT_GE(w->width(), w->sizeHint().width());
        EXPECT_LE(w->mapTo(form, QPoint(w->width(), 0)).x(), form->width());
    }
}
