// The program without a window under faults: a disk that fills up under a transfer or an export,
// a session killed and a server stopped in the middle of a batch run. Each fails with a clear
// error and a non-zero exit status, leaves the file it was to write as it was, and commits
// nothing that the script did not commit.
#include "qtprinters.h"
#include "testdb.h"
#include "testfiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

struct ProgramRun
{
    int status;
    QString out, err;
};

// torvane as SCOTT on database, its files limited to fileSizeLimit bytes when that is above 0:
// a file that would grow past it fails to, as on a full disk. Started, not waited for.
void startTorvane(QProcess &p, const QStringList &arguments, const QString &database,
                  rlim_t fileSizeLimit = 0)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(QStringLiteral("scott")));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    if (fileSizeLimit > 0)
        p.setChildProcessModifier([fileSizeLimit] {
            // A write past the limit then fails with EFBIG instead of killing the process.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = fileSizeLimit;
            setrlimit(RLIMIT_FSIZE, &r);
        });
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            arguments + QStringList{QStringLiteral("SCOTT"), QString(), database});
}

ProgramRun finish(QProcess &p)
{
    EXPECT_TRUE(p.waitForFinished(60000)) << "torvane did not end";
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QString writeScript(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    put(path, text);
    return path;
}

// The files of dir but the script: what a failed run must not leave behind.
QStringList filesIn(const QTemporaryDir &dir)
{
    QStringList names = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    names.removeAll(QStringLiteral("script.sql"));
    return names;
}

} // namespace

TEST(Faults, AFullDiskFailsEveryTransferAndTheExportWithThePathAndTheReason)
{
    // Some 600 KB of text that does not compress to nothing.
    psqlAdmin(QStringLiteral("drop table if exists scott.fault_probe; "
                             "create table scott.fault_probe as select g as id, "
                             "repeat(md5(g::text), 4) as note from generate_series(1, 5000) g; "
                             "alter table scott.fault_probe owner to scott"));
    const rlim_t limit = 64 * 1024;
    struct Case
    {
        QStringList option;
        QString target;
    };
    const Case cases[] = {{{"--text"}, "out.txt"},
                          {{"--xls"}, "out.xls"},
                          {{"--csv"}, "out.csv"},
                          {{"--xlsx"}, "out.xlsx"},
                          {{"--export", ".", "--tables", "FAULT_PROBE"}, "FAULT_PROBE.txt"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        QTemporaryDir dir;
        const QString target = dir.filePath(c.target);
        put(target, "yesterday's file");
        QStringList arguments = c.option;
        if (c.option.first() == QLatin1String("--export")) {
            arguments[1] = dir.path();
        } else {
            arguments << target;
            arguments.prepend(
                writeScript(dir, "select id, note from scott.fault_probe order by id\n/\n"));
            arguments.prepend(QStringLiteral("--batch"));
        }
        QProcess p;
        startTorvane(p, arguments, testService(), limit);
        const ProgramRun r = finish(p);
        EXPECT_NE(r.status, 0);
        EXPECT_TRUE(r.err.contains(target)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("File too large"))) << r.err.toStdString();
        EXPECT_EQ(contents(target), "yesterday's file");
        EXPECT_EQ(filesIn(dir), QStringList{c.target}) << "a temporary file stayed behind";
    }
    psqlAdmin(QStringLiteral("drop table scott.fault_probe"));
}

// A cluster of this test's own, which the test stops and starts again.
TEST(Faults, AKilledSessionOrAStoppedServerFailsTheRunAndCommitsNothing)
{
    PrivateTestCluster cluster;
    ASSERT_TRUE(cluster.started());
    cluster.psql(QStringLiteral("create table scott.fault_run (id int); "
                                "alter table scott.fault_run owner to scott"));

    for (const QString &fault : {QStringLiteral("kill"), QStringLiteral("stop")}) {
        SCOPED_TRACE(fault.toStdString());
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("rows.txt"));
        put(out, "yesterday's rows");
        // The query stops for a minute after its first rows reached the program.
        const QString script =
            writeScript(dir, "insert into scott.fault_run values (1)\n/\n"
                             "select g, pg_sleep(case when g = 1200 then 60 else 0 end) as s "
                             "from generate_series(1, 2000) g\n/\n");
        QProcess p;
        startTorvane(p, {QStringLiteral("--batch"), script, QStringLiteral("--text"), out},
                     cluster.database());
        QString pid;
        for (int i = 0; i < 300 && pid.isEmpty(); ++i) {
            QThread::msleep(100);
            pid =
                cluster.psql(QStringLiteral("select pid from pg_stat_activity "
                                            "where usename = 'scott' and wait_event = 'PgSleep'"));
        }
        ASSERT_FALSE(pid.isEmpty()) << "the query never reached its pause";
        QElapsedTimer t;
        t.start();
        if (fault == QLatin1String("kill"))
            cluster.psql(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
        else
            cluster.stopServer();
        const ProgramRun r = finish(p);
        EXPECT_LT(t.elapsed(), 30000) << "the run did not notice the fault";
        EXPECT_EQ(r.status, 1) << r.err.toStdString();
        // Rows were printed before the pause, and the run says they are not all.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("The result stopped after (\\d+) rows")).match(r.err);
        ASSERT_TRUE(m.hasMatch()) << r.err.toStdString();
        EXPECT_GT(m.captured(1).toInt(), 0);
        EXPECT_LT(m.captured(1).toInt(), 1200);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Nothing was transferred")))
            << r.err.toStdString();
        EXPECT_EQ(contents(out), "yesterday's rows");
        EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("rows.txt")});
        if (fault == QLatin1String("stop"))
            cluster.startServer();
        EXPECT_EQ(cluster.psql(QStringLiteral("select count(*) from scott.fault_run")),
                  QStringLiteral("0"))
            << "the insert the script did not commit was committed";
    }
}
