// Batch mode end to end: the torvane program, a script file, the test database.
#include "qtprinters.h"
#include "testdb.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BatchRun
{
    int status;
    QString out, err;
};

BatchRun runBatch(const QByteArray &script, const QStringList &logon)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(script);
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(logon.value(0)));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            QStringList{QStringLiteral("--batch"), path} + logon);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

TEST(Batch, RunsAScriptAndPrintsWhatTheWorksheetShows)
{
    const BatchRun r = runBatch("create table scott.batch_probe (id int, name varchar(20))\n/\n"
                           "insert into scott.batch_probe values (1, 'O''Hara'), (2, null)\n/\n"
                           "select id, name from scott.batch_probe order by id\n/\n"
                           "select dbms_output.put_line('from the server')\n/\n"
                           "drop table scott.batch_probe\n/\n",
                           {QStringLiteral("SCOTT"), QString(), testService()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral(" Rows processed: 2"))) << r.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("ID,NAME")));
    EXPECT_TRUE(lines.contains(QStringLiteral("'1','O''Hara'")));
    EXPECT_TRUE(lines.contains(QStringLiteral("'2',''")));
    EXPECT_TRUE(lines.contains(QStringLiteral("from the server")));
    EXPECT_GE(lines.filter(QStringLiteral("Statement executed succesfully")).size(), 4);
    EXPECT_FALSE(lines.filter(QStringLiteral("Elapsed: ")).isEmpty());
}

TEST(Batch, AFailingStatementStopsTheRunWithANonZeroStatus)
{
    const BatchRun r = runBatch("select * from no_such_table\n/\nselect 'not reached'\n/\n",
                           {QStringLiteral("SCOTT"), QString(), testService()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("no_such_table"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("not reached")));
}

TEST(Batch, LogonAndFileFailuresAreReported)
{
    BatchRun r = runBatch("select 1\n", {QStringLiteral("SCOTT"), QStringLiteral("wrong"), testService()});
    // The password argument wins over the environment.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("password authentication failed"))) << r.err.toStdString();
    QProcess p;
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            {QStringLiteral("--batch"), QStringLiteral("/nonexistent/x.sql"), QStringLiteral("SCOTT")});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("/nonexistent/x.sql"));
}

TEST(InstallDictionary, NeedsASuperuserAndSaysWhy)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(QStringLiteral("scott")));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            {QStringLiteral("--install-dictionary=") + testService(), QStringLiteral("SCOTT")});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("superuser"), Qt::CaseInsensitive) ||
                err.contains(QStringLiteral("permission"), Qt::CaseInsensitive)) << err.toStdString();
}
