#pragma once

// A main window on the scripted driver, logged on, with a scripted user interface and its own
// registry and scripts folder.
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tmainform.h"
#include "tregistry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class MainWindowTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    std::unique_ptr<TAppContext> ctx;
    std::unique_ptr<TMainForm> main;

    void SetUp() override
    {
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        qputenv("TORVANE_SQL_FOLDER", dir.filePath(QStringLiteral("SQL")).toLocal8Bit());
        ctx = std::make_unique<TAppContext>(db.factory());
        ctx->OracleSession1()->logOn();
        main = std::make_unique<TMainForm>(ctx.get());
        main->show();
        db.clearCalls();
    }
    void TearDown() override
    {
        main.reset();
        ctx.reset();
        qunsetenv("TORVANE_SQL_FOLDER");
        TRegistry::setFilePath(QString());
    }
};
