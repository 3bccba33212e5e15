#pragma once

// The main window of the text windows' tests, logged on as SCOTT to orcl: the administration
// windows open from its menus as a person opens them.
#include "mainwindowfixture.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

class AdminWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        logOnAs(QStringLiteral("scott"));
        db.clearCalls();
    }
    // What Login as Different User does to the session, without its dialog.
    void logOnAs(const QString &user)
    {
        TOracleSession *s = ctx->OracleSession1();
        s->logOff();
        s->setLogonUsername(user);
        s->setLogonPassword(QStringLiteral("pw"));
        s->setLogonDatabase(QStringLiteral("orcl"));
        s->logOn();
    }
    // Triggers a main-window command and returns the child window it opened.
    template <typename Form>
    Form *open(const char *command)
    {
        const qsizetype before = main->mdiArea()->subWindowList().size();
        main->action(QString::fromLatin1(command))->trigger();
        const auto windows = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        if (windows.size() != before + 1)
            return nullptr;
        return qobject_cast<Form *>(windows.last()->widget());
    }
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto &m : ui.messages)
            texts << m.text;
        return texts;
    }
};
