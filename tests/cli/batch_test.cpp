// Batch mode end to end: the torvane program, a script file, the test database.
#include "fifowriter.h"
#include "qtprinters.h"
#include "testdb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct BatchRun
{
    int status;
    QString out, err;
};

// torvane with the arguments, then the logon; input goes to its standard input.
BatchRun runTorvane(const QStringList &arguments, const QStringList &logon,
                    const QByteArray &input = QByteArray())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing DISPLAY from the child's environment keeps it from reaching a display server, so it
    // runs as it would without a window.
    env.remove(QStringLiteral("DISPLAY"));
    // The password reaches the child through TORVANE_PASSWORD and is looked up by the first logon
    // entry, the user name; an empty logon list passes an empty QString to testPassword.
    env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(logon.value(0)));
    // A fixed UTF-8 locale keeps the child's text in the encoding that fromUtf8 decodes below.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    // The logon comes after the options, so {"--batch", path} and {"SCOTT", "", service} start
    // torvane --batch path SCOTT "" service.
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            arguments + logon);
    // Closing the write channel after writing gives the child end of file, so a script read from
    // "-" ends; with no input the child sees an empty, closed standard input.
    p.write(input);
    p.closeWriteChannel();
    // Waits at most 60 seconds, and the return value is not checked, so the output is read whether
    // or not the process ended in time.
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The script is written to a file in a temporary directory and run with --batch; the directory
// goes away when dir leaves scope, which is after the run has returned.
BatchRun runBatch(const QByteArray &script, const QStringList &logon,
                  const QStringList &options = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.sql"));
    QFile f(path);
    // Open and write results are not checked; close flushes the bytes before the child opens the
    // file.
    f.open(QIODevice::WriteOnly);
    f.write(script);
    f.close();
    // Extra options follow the script path, so {"--text", text} gives --batch path --text text,
    // and then the logon.
    return runTorvane(QStringList{QStringLiteral("--batch"), path} + options, logon);
}

QStringList scott()
{
    // An empty QString as the password argument, next to the TORVANE_PASSWORD that runTorvane sets
    // for SCOTT.
    return {QStringLiteral("SCOTT"), QString(), testService()};
}

} // namespace

TEST(Batch, RunsAScriptAndPrintsWhatTheWorksheetShows)
{
    // Each statement ends with its own "/" line; one insert adds two rows, one with a doubled
    // quote and one with a null name.
    const BatchRun r = runBatch("create table scott.batch_probe (id int, name varchar(20))\n/\n"
                           "insert into scott.batch_probe values (1, 'O''Hara'), (2, null)\n/\n"
                           "select id, name from scott.batch_probe order by id\n/\n"
                           "select dbms_output.put_line('from the server')\n/\n"
                           "drop table scott.batch_probe\n/\n",
                           {QStringLiteral("SCOTT"), QString(), testService()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n');
    // The single insert of two rows reports 2.
    EXPECT_TRUE(lines.contains(QStringLiteral(" Rows processed: 2"))) << r.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("ID,NAME")));
    EXPECT_TRUE(lines.contains(QStringLiteral("'1','O''Hara'")));
    EXPECT_TRUE(lines.contains(QStringLiteral("'2',''")));
    EXPECT_TRUE(lines.contains(QStringLiteral("from the server")));
    // Of the five statements, at least four lines must carry the success message.
    EXPECT_GE(lines.filter(QStringLiteral("Statement executed succesfully")).size(), 4);
    EXPECT_FALSE(lines.filter(QStringLiteral("Elapsed: ")).isEmpty());
}

TEST(Batch, AFailingStatementStopsTheRunWithANonZeroStatus)
{
    const BatchRun r = runBatch("select * from no_such_table\n/\nselect 'not reached'\n/\n",
                           {QStringLiteral("SCOTT"), QString(), testService()});
    // Status 1 marks a failed statement, and the second select is never reached.
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("no_such_table"))) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("not reached")));
}

// A failed statement's place: its number, its line and column in the script, its first line;
// among statements sent together too.
TEST(Batch, AFailedStatementIsNamedWithThePlaceOfItsError)
{
    BatchRun r = runBatch("select 1 from dual\n/\n-- the next one fails\nselect ename,\n  nosuch "
                          "from scott.emp\n/\n",
                          {QStringLiteral("SCOTT"), QString(), testService()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains(
        QStringLiteral("Statement 2, line 5, column 3: -- the next one fails\n")))
        << r.out.toStdString();
    r = runBatch("create table scott.batch_place (a int)\n/\ninsert into scott.batch_place values "
                 "(1)\n/\ninsert into scott.batch_place values (x)\n/\n"
                 "drop table scott.batch_place\n/\n",
                 {QStringLiteral("SCOTT"), QString(), testService()});
    EXPECT_TRUE(r.out.contains(QStringLiteral(
        "Statement 3, line 5, column 39: insert into scott.batch_place values (x)\n")))
        << r.out.toStdString();
    // The script's own drop never runs after the failure, so a separate run removes the table.
    runBatch("drop table scott.batch_place\n/\n", {QStringLiteral("SCOTT"), QString(), testService()});
}

TEST(Batch, LogonAndFileFailuresAreReported)
{
    // A logon failure gives status 2, and standard error carries the server's message.
    BatchRun r = runBatch("select 1\n", {QStringLiteral("SCOTT"), QStringLiteral("wrong"), testService()});
    // The password argument wins over the environment.
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("password authentication failed"))) << r.err.toStdString();
    QProcess p;
    // Started with the inherited environment and only the user name as logon; a script path that
    // does not exist also gives status 2, with the path in the error.
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            {QStringLiteral("--batch"), QStringLiteral("/nonexistent/x.sql"), QStringLiteral("SCOTT")});
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("/nonexistent/x.sql"));
}

TEST(Batch, AScriptFromStandardInputOrAFifoRunsAsFromAFile)
{
    const QByteArray script = "select 'piped' as how\n/\n";
    // "-" as the script name makes torvane read the script from standard input.
    BatchRun r = runTorvane({QStringLiteral("--batch"), QStringLiteral("-")}, scott(), script);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("'piped'"))) << r.out.toStdString();

    // A FIFO, as a script and as the "@" file a script names.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("script.fifo"));
    // Creates a named pipe with mode 0600; the test stops here if that fails.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // First pass: the FIFO is the script itself. Second pass: the script read from standard input
    // holds "@" and the FIFO's path.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("--batch"), fifo},
          QStringList{QStringLiteral("--batch"), QStringLiteral("-")}}) {
        {
            // The inner block ends writer's lifetime right after the run, before the checks and
            // before the next pass uses the same FIFO.
            FifoWriter writer(fifo, "select 'from the fifo' as how\n/\n");
            r = runTorvane(arguments, scott(), "@" + QFile::encodeName(fifo) + "\n");
        }
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("'from the fifo'"))) << r.out.toStdString();
    }
}

TEST(Batch, AScriptThatIsNotUtf8IsRefusedWithItsLineUnlessItsEncodingIsNamed)
{
    const QByteArray script = "select 1 as one\n/\nselect 'caf\xE9' as word\n/\n";
    BatchRun r = runBatch(script, scott());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("line 3 is not valid UTF-8"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("--encoding"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << "nothing ran: " << r.out.toStdString();

    // With windows-1252 named, the same bytes run and come out in the UTF-8 output as 'café'.
    r = runBatch(script, scott(), {QStringLiteral("--encoding"), QStringLiteral("windows-1252")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("'café'"))) << r.out.toStdString();
}

// A statement whose password the driver cannot turn into a verifier is refused, and what batch
// mode prints about it does not show the password either.
TEST(Batch, ARefusedPasswordStatementIsNotShownWithItsPassword)
{
    // The statement is refused with status 1, and the password text appears in neither output
    // stream.
    const BatchRun r = runBatch("alter role scott password Pw_near_miss_13\n/\n", scott());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("it was not sent"))) << r.out.toStdString();
    EXPECT_FALSE((r.out + r.err).contains(QStringLiteral("Pw_near_miss_13")))
        << r.out.toStdString() << r.err.toStdString();
}

TEST(Batch, TextAfterTheLastSeparatorIsNotRunAndSaysSo)
{
    const BatchRun r = runBatch("select 'first' as w\n/\nselect 'forgotten' as w\n\n", scott());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("forgotten")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Line 3 comes after the last \"/\" line and was not "
                                              "run")))
        << r.err.toStdString();
}

TEST(Batch, AFailedRunRollsBackWhatItDidSinceItsLastCommitAndTransfersNothing)
{
    // Dropped first so that a table left by an earlier failed run does not make the create fail.
    psqlAdmin(QStringLiteral("drop table if exists scott.batch_rollback"));
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("out.txt"));
    // Row 1 is committed, row 2 is inserted after the commit, and the last select fails; --text
    // asks for the results to go to a file.
    const BatchRun r = runBatch("create table scott.batch_rollback (id int)\n/\n"
                                "insert into scott.batch_rollback values (1)\n/\n"
                                "commit\n/\n"
                                "insert into scott.batch_rollback values (2)\n/\n"
                                "select id from scott.batch_rollback\n/\n"
                                "select * from no_such_table\n/\n",
                                scott(), {QStringLiteral("--text"), text});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("rolled back"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Nothing was transferred"))) << r.err.toStdString();
    // Only the committed row is left, so string_agg gives "1".
    EXPECT_EQ(psqlAdmin(QStringLiteral("select string_agg(id::text, ',') from "
                                       "scott.batch_rollback"))
                  .trimmed(),
              QStringLiteral("1"));
    EXPECT_FALSE(QFile::exists(text));
    psqlAdmin(QStringLiteral("drop table scott.batch_rollback"));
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
    // As SCOTT, --install-dictionary is expected to end with status 1 and a message that mentions
    // superuser or permission in any case.
    EXPECT_EQ(p.exitCode(), 1);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(err.contains(QStringLiteral("superuser"), Qt::CaseInsensitive) ||
                err.contains(QStringLiteral("permission"), Qt::CaseInsensitive)) << err.toStdString();
}
