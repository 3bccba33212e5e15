// The schema export on the test database: a table's INSERT script runs again through batch mode
// and gives back the same rows; the sample schema's grants, views and stored code from the
// command line; the server going away in the middle of a table.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "tappcontext.h"
#include "testdb.h"
#include "testfiles.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"
#include "tschemaexport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Exit status of one run of the program, with its standard output and standard error decoded as
// UTF-8.
struct ProgramRun
{
    int status;
    QString out, err;
};

// Runs the built program with the given arguments and then SCOTT, an empty argument and the test
// service. The password travels in TORVANE_PASSWORD, and LC_ALL is set to the chosen locale, so
// that one test can write under one locale and load under another.
ProgramRun torvane(const QStringList &arguments, const QString &locale = QStringLiteral("C.UTF-8"))
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With DISPLAY removed, the child process cannot reach a graphical display, so only the
    // command-line paths are exercised.
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(QStringLiteral("scott")));
    env.insert(QStringLiteral("LC_ALL"), locale);
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            arguments + QStringList{QStringLiteral("SCOTT"), QString(), testService()});
    // The program gets two minutes to finish. The result of the wait is not checked, so a run that
    // does not finish shows up only through its status and output.
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Fetches all rows as one JSON array ordered by id, so before and after can be compared as plain
// text regardless of storage order. The LONG column shrinks to a null flag, because the export
// leaves that column out and reloading turns it NULL.
const QString kRows = QStringLiteral(
    "select json_agg(p order by id) from (select id, name, fixed, note, amount, big, f, r, day, "
    "ts, tz, raw, long_note is null as long_left_out from scott.export_probe) p");

class PgSchemaExport : public ::testing::Test
{
protected:
    // A fresh folder for each test, removed again afterwards.
    QTemporaryDir dir;

    void SetUp() override
    {
        // Dropping first means a table left behind by an aborted earlier run cannot make the
        // create fail.
        psqlAdmin(QStringLiteral("drop table if exists scott.export_probe"));
        // Through the driver, so that the dictionary knows the Oracle types (LONG, RAW, DATE).
        auto s = logOnTestSession();
        TOracleQuery q(s.get());
        // The table is created as SCOTT through the driver. The rows are then inserted through
        // psqlAdmin, which is where the Postgres literal forms (E'' strings, '\x' bytea, BC dates)
        // are written.
        q.sql() << QStringLiteral(
            "create table export_probe (id number, name varchar2(40), fixed char(5), note clob, "
            "amount number(10,2), big number, f binary_double, r binary_float, day date, "
            "ts timestamp(6), tz timestamp(6) with time zone, raw raw(16), long_note long)");
        q.execute();
        // Hard values: quotes, NULLs and empty texts, CR, LF, CR LF, tabs, trailing blanks,
        // text beyond Latin-1, a "/" line and a ";" inside a value, extreme numbers, dates with
        // fractions, zones and before year 1, binary data.
        psqlAdmin(QStringLiteral(
            "set time zone 'UTC'; insert into scott.export_probe values "
            "(1, 'O''BRIEN', 'ab', E'line one\\nline two', 3.5, 1e125, 1.7976931348623157e308, "
            " 3.4028235e38, '2024-03-05 13:45:00', '2024-03-05 13:45:00.123456', "
            " '2024-03-05 13:45:00.5+05:30', '\\x00ff10', 'left out'),"
            "(2, '', null, E'cr\\rlf\\ncrlf\\r\\n', null, -1e-130, 5e-324, -1.5e-45, "
            " '0044-03-15 00:00:00 BC', '0001-01-01 00:00:00.000001 BC', null, '\\x', null),"
            "(3, E'tab\\there  ', '  x', E'a\\n/\\nb;\\n/', -12.25, "
            " 99999999999999999999999999999999999999, 'NaN', 'Infinity', null, 'infinity', "
            " '1999-12-31 23:59:59.999999-08', null, null),"
            "(4, 'Zoë 中文 😀 ''q''', null, E'ends ); \\nINSERT INTO x', 0, 0, -0.5, 0.1, "
            " '2000-02-29 00:00:00', null, null, null, null),"
            "(5, '/', ' ', E'\\n', null, null, -0, null, null, null, null, null, null),"
            "(6, null, null, null, null, null, null, null, null, null, null, null, null)"));
    }
    void TearDown() override
    {
        // Dropped even when a test failed, so the next SetUp starts clean.
        psqlAdmin(QStringLiteral("drop table if exists scott.export_probe"));
    }
};

TEST_F(PgSchemaExport, TheInsertScriptLoadsBackWithBatchModesSqlPlusRuleAndGivesTheSameRows)
{
    // The snapshot taken before the export. The test later expects exactly this text back after
    // the round trip.
    const QString before = psqlAdmin(kRows);
    ASSERT_TRUE(before.contains(QStringLiteral("O'BRIEN"))) << before.toStdString();
    // Written under one locale...
    const ProgramRun r = torvane({QStringLiteral("--export"), dir.path(),
                                  QStringLiteral("--tables"), QStringLiteral("export_probe")},
                                 QStringLiteral("de_DE.UTF-8"));
    // A status of 0 means the run succeeded, even though the LONG column was left out.
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // A skipped column is reported on standard error as table, column and type. It does not fail
    // the export.
    EXPECT_TRUE(r.err.contains(QStringLiteral("EXPORT_PROBE: left out of the export: LONG_NOTE "
                                              "(LONG)")))
        << r.err.toStdString();
    const QByteArray script = contents(dir.filePath("EXPORT_PROBE.txt"));
    // Checks several things at once. LONG_NOTE is absent from the column list, the RAW column is
    // quoted, and every value is a quoted string. CHAR(5) 'ab' comes out padded as 'ab   ', LF
    // inside a value becomes CR LF, and 3.5 in NUMBER(10,2) is written as '3.50' with a point even
    // under de_DE.
    EXPECT_TRUE(
        script.startsWith("INSERT INTO EXPORT_PROBE(ID,NAME,FIXED,NOTE,AMOUNT,BIG,F,R,DAY,"
                          "TS,TZ,\"RAW\") VALUES ('1','O''BRIEN','ab   ','line one\r\nline two',"
                          "'3.50',"))
        << script.left(200).toStdString();
    // The LONG value's text must not appear anywhere in the script.
    EXPECT_FALSE(script.contains("left out"));

    // ... and loaded under another, into the emptied table.
    QFile f(dir.filePath("EXPORT_PROBE.txt"));
    // A commit line is appended so the rows inserted by the batch session are committed. Only then
    // does psqlAdmin's separate connection see them.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("commit;\r\n");
    f.close();
    // The rows are emptied but the table is kept, so the script's INSERTs have their target.
    psqlAdmin(QStringLiteral("delete from scott.export_probe"));
    // The script is loaded in batch mode with --sqlplus under C.UTF-8. It has to get through
    // values holding a lone "/" line, ";" inside a value and text that looks like another INSERT.
    const ProgramRun b =
        torvane({QStringLiteral("--batch"), f.fileName(), QStringLiteral("--sqlplus")},
                QStringLiteral("C.UTF-8"));
    ASSERT_EQ(b.status, 0) << b.out.toStdString() << b.err.toStdString();

    // The LONG column was left out, so it is NULL now; everything else as before.
    EXPECT_EQ(psqlAdmin(kRows), QString(before).replace(QStringLiteral("\"long_left_out\":false"),
                                                        QStringLiteral("\"long_left_out\":true")));
}

TEST_F(PgSchemaExport, TablesWhoseNamesDifferOnlyInLetterCaseGoToTwoFiles)
{
    // Two tables whose names differ only in case. Ownership is passed to SCOTT because psqlAdmin
    // created them.
    psqlAdmin(QStringLiteral("create table scott.mixed (a int); insert into scott.mixed values (1);"
                             "create table scott.\"Mixed\" (a int); "
                             "insert into scott.\"Mixed\" values (2);"
                             "alter table scott.mixed owner to scott;"
                             "alter table scott.\"Mixed\" owner to scott;"));
    // The unquoted name MIXED and the case-sensitive name Mixed are both asked for on the command
    // line.
    const ProgramRun r = torvane({QStringLiteral("--export"), dir.path(),
                                  QStringLiteral("--tables"), QStringLiteral("MIXED,Mixed")});
    // The tables are dropped before the assertions, because a failing ASSERT returns early and
    // would otherwise leave them for later tests.
    psqlAdmin(QStringLiteral("drop table scott.mixed; drop table scott.\"Mixed\""));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The upper-case name is written unquoted, while "Mixed" needs quotes in the INSERT. Each
    // table goes to its own file.
    EXPECT_EQ(contents(dir.filePath("MIXED.txt")),
              QByteArray("INSERT INTO MIXED(A) VALUES ('1');\r\n"));
    EXPECT_EQ(contents(dir.filePath("Mixed.txt")),
              QByteArray("INSERT INTO \"Mixed\"(A) VALUES ('2');\r\n"));
}

TEST_F(PgSchemaExport, TheSampleSchemasGrantsViewsAndCodeFromTheCommandLine)
{
    // No --tables is given, so only grants.txt, views.txt and funcs.txt should be written.
    const ProgramRun r =
        torvane({QStringLiteral("--export"), dir.path(), QStringLiteral("--grants"),
                 QStringLiteral("--views"), QStringLiteral("--code")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray grants = contents(dir.filePath("grants.txt"));
    EXPECT_TRUE(grants.contains("GRANT SELECT ON EMP TO HR;\r\n")) << grants.toStdString();
    EXPECT_TRUE(grants.contains(" ON DEPT TO CLERK;\r\n")) << grants.toStdString();
    const QByteArray views = contents(dir.filePath("views.txt"));
    EXPECT_TRUE(views.startsWith("CREATE OR REPLACE VIEW ")) << views.toStdString();
    // DEPT_SALARIES may be the first view in the file or follow another one, so both placements
    // are accepted.
    EXPECT_TRUE(views.contains("\r\nCREATE OR REPLACE VIEW DEPT_SALARIES\r\nAS\r\n") ||
                views.startsWith("CREATE OR REPLACE VIEW DEPT_SALARIES\r\nAS\r\n"));
    EXPECT_TRUE(views.endsWith("/\r\n\r\n"));
    const QByteArray code = contents(dir.filePath("funcs.txt"));
    // The CREATE OR REPLACE header line is followed directly by the stored source, which starts
    // with FUNCTION.
    EXPECT_TRUE(code.contains("CREATE OR REPLACE \r\nFUNCTION scott.get_salary"))
        << code.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("EMP.txt"))) << "only what was asked for";

    // The target folder does not exist, so the run must fail with status 1. Its error names the
    // full path of the file it could not write.
    const ProgramRun missing = torvane({QStringLiteral("--export"), dir.filePath("missing"),
                                        QStringLiteral("--tables"), QStringLiteral("EMP")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(dir.filePath("missing/EMP.txt"))) << missing.err.toStdString();
}

TEST_F(PgSchemaExport, TheServerGoingAwayFailsTheTableAndLeavesNoHalfFile)
{
    // Adds ids 10 to 200000, which is 199991 rows. Together with the 6 from SetUp the count
    // becomes 199997, far more than the 5000 at which the server connection is cut.
    psqlAdmin(QStringLiteral("insert into scott.export_probe select g, 'row ' || g from "
                             "generate_series(10, 200000) g"));
    // The session from logOnTestSession only supplies the credentials. The export runs on ctx's
    // own session, whose server process is the one terminated below.
    auto s = logOnTestSession();
    TAppContext ctx;
    ctx.OracleSession1()->setLogonUsername(s->logonUsername());
    ctx.OracleSession1()->setLogonPassword(s->logonPassword());
    ctx.OracleSession1()->setLogonDatabase(s->logonDatabase());
    ctx.OracleSession1()->logOn();
    // The backend pid of the export's own connection, so that only that connection is killed.
    const QString pid = ctx.QueryValue(QStringLiteral("select pg_backend_pid()"));
    TOracleQuery expQuery(ctx.OracleSession1());
    expQuery.setReadBuffer(25);
    TSchemaExport exporter(&ctx, &expQuery);
    exporter.Owner = QStringLiteral("SCOTT");
    exporter.Directory = dir.path();
    qint64 reached = 0;
    // Remembers the last position reported. At position 5000, it ends the export connection from
    // the admin side while the table is still being read.
    exporter.Progress = [&](const QString &, qint64, qint64, qint64 position) {
        reached = position;
        if (position == 5000)
            psqlAdmin(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    };
    const QString total = psqlAdmin(QStringLiteral("select count(*) from scott.export_probe"));
    exporter.ExportTableData({QStringLiteral("EXPORT_PROBE")});
    ASSERT_EQ(exporter.TableFailures.size(), 1);
    const QString reason = exporter.TableFailures[0].reason;
    // Expected message format: the rows written are one less than the last position reported. For
    // example, a last position of 5001 reads "stopped after 5000 of its 199997 rows". The message
    // also names the file that was not written.
    const QString expected = QStringLiteral("The export of EXPORT_PROBE stopped after %1 of its "
                                            "%2 rows, and %3 was not written: ")
                                 .arg(reached - 1)
                                 .arg(total.trimmed(), dir.filePath("EXPORT_PROBE.txt"));
    EXPECT_TRUE(reason.startsWith(expected)) << reason.toStdString();
    // After the fixed part of the message, the server's own reason for the failure is appended.
    EXPECT_GT(reason.size(), expected.size()) << "the server's reason follows";
    EXPECT_GE(reached, 5000);
    // The file is removed (or never created), so a partial table cannot pass for a finished
    // export.
    EXPECT_FALSE(QFile::exists(dir.filePath("EXPORT_PROBE.txt")))
        << "no half-written file looks like a finished export";
}

} // namespace
