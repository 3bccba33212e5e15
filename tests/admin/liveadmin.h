#pragma once

// The administration windows' live tests: a window context logged on to the test database as
// one of the sample users, with a scripted user interface.
#include "scriptedui.h"
#include "tappcontext.h"
#include "testdb.h"
#include "toraclequery.h"

#include <gtest/gtest.h>

// The first value of a query in the session; empty for no row.
inline QString value(TOracleSession *s, const QString &sql)
{
    TOracleQuery q(s);
    q.sql() << sql;
    q.execute();
    return q.eof() ? QString() : q.field(0);
}

class LiveAdmin : public ::testing::Test
{
protected:
    TScriptedUserInterface ui;
    TAppContext ctx;
    TOracleSession *session = ctx.OracleSession1();

    void logOn(const char *user) { logOnTestUser(session, QString::fromLatin1(user)); }
    // The first message shown, or nothing.
    QString noMessages() const { return ui.messages.isEmpty() ? QString() : ui.messages[0].text; }
};
