// The schema export on the test database: a table's INSERT script runs again through batch mode
// and gives back the same rows; the sample schema's grants, views and stored code from the
// command line; the server going away in the middle of a table.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "tappcontext.h"
#include "testdb.h"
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

struct ProgramRun
{
    int status;
    QString out, err;
};

ProgramRun torvane(const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(QStringLiteral("scott")));
    // Dates are written in the regional format, which the server must read back.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
            arguments + QStringList{QStringLiteral("SCOTT"), QString(), testService()});
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

const QString kRows = QStringLiteral(
    "select id, name, note, amount, day, f, long_note is null from scott.export_probe order by id");

class PgSchemaExport : public ::testing::Test
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        psqlAdmin(QStringLiteral("drop table if exists scott.export_probe"));
        // LONG through the driver, so that the dictionary knows the column as LONG.
        auto s = logOnTestSession();
        TOracleQuery q(s.get());
        q.sql() << QStringLiteral(
            "create table export_probe (id number, name varchar2(40), "
            "note clob, amount number(10,2), day date, f float, long_note long)");
        q.execute();
        psqlAdmin(QStringLiteral(
            "insert into scott.export_probe values "
            "(1, 'O''BRIEN', E'line one\\nline two', 3.5, '2024-03-05 13:45:00', 0.1, 'left out'),"
            "(2, 'O''', 'it''s', null, '2024-03-05', 1e-7, null),"
            "(3, null, 'Zoë 中文 😀 ''q''', -12.25, null, 123456789.125, null),"
            "(4, ' lead', E'\\n', 0, '1999-12-31 23:59:59', null, null),"
            "(5, 'x', E'ends ); \\nINSERT INTO x', 1, null, -0.5, null)"));
    }
    void TearDown() override
    {
        psqlAdmin(QStringLiteral("drop table if exists scott.export_probe"));
    }
};

TEST_F(PgSchemaExport, TheInsertScriptRunsAgainAndGivesTheSameRows)
{
    const QString before = psqlAdmin(kRows);
    ASSERT_TRUE(before.contains(QStringLiteral("O'BRIEN"))) << before.toStdString();
    const ProgramRun r = torvane({QStringLiteral("--export"), dir.path(),
                                  QStringLiteral("--tables"), QStringLiteral("export_probe")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray script = contents(dir.filePath("EXPORT_PROBE.txt"));
    EXPECT_TRUE(script.startsWith("INSERT INTO EXPORT_PROBE(ID,NAME,NOTE,AMOUNT,DAY,F) VALUES ('1',"
                                  "'O''BRIEN','line one\r\nline two','3.50',"))
        << script.left(200).toStdString();
    EXPECT_FALSE(script.contains("left out"));

    // Batch mode runs the statements between separator lines; a value that spans lines stays
    // within its statement.
    QString batch = QString::fromUtf8(script);
    batch.replace(QStringLiteral(");\r\nINSERT INTO"), QStringLiteral(");\n/\nINSERT INTO"));
    batch += QStringLiteral("/\ncommit\n/\n");
    QFile f(dir.filePath("run.sql"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(batch.toUtf8());
    f.close();
    psqlAdmin(QStringLiteral("delete from scott.export_probe"));
    const ProgramRun b = torvane({QStringLiteral("--batch"), f.fileName()});
    ASSERT_EQ(b.status, 0) << b.out.toStdString() << b.err.toStdString();

    // The LONG column was left out, so it is NULL now; everything else as before.
    EXPECT_EQ(psqlAdmin(kRows),
              QString(before).replace(QStringLiteral("|f\n"), QStringLiteral("|t\n")));
}

TEST_F(PgSchemaExport, TheSampleSchemasGrantsViewsAndCodeFromTheCommandLine)
{
    const ProgramRun r =
        torvane({QStringLiteral("--export"), dir.path(), QStringLiteral("--grants"),
                 QStringLiteral("--views"), QStringLiteral("--code")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QByteArray grants = contents(dir.filePath("grants.txt"));
    EXPECT_TRUE(grants.contains("GRANT SELECT ON EMP TO HR;\r\n")) << grants.toStdString();
    EXPECT_TRUE(grants.contains(" ON DEPT TO CLERK;\r\n")) << grants.toStdString();
    const QByteArray views = contents(dir.filePath("views.txt"));
    EXPECT_TRUE(views.startsWith("CREATE OR REPLACE VIEW ")) << views.toStdString();
    EXPECT_TRUE(views.contains("\r\nCREATE OR REPLACE VIEW DEPT_SALARIES\r\nAS\r\n") ||
                views.startsWith("CREATE OR REPLACE VIEW DEPT_SALARIES\r\nAS\r\n"));
    EXPECT_TRUE(views.endsWith("/\r\n\r\n"));
    const QByteArray code = contents(dir.filePath("funcs.txt"));
    EXPECT_TRUE(code.contains("CREATE OR REPLACE \r\nFUNCTION scott.get_salary"))
        << code.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("EMP.txt"))) << "only what was asked for";

    const ProgramRun missing = torvane({QStringLiteral("--export"), dir.filePath("missing"),
                                        QStringLiteral("--tables"), QStringLiteral("EMP")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(dir.filePath("missing/EMP.txt"))) << missing.err.toStdString();
}

TEST_F(PgSchemaExport, TheServerGoingAwayEndsTheExportWithItsMessageAndWritesNoHalfScript)
{
    psqlAdmin(QStringLiteral("insert into scott.export_probe select g, 'row ' || g from "
                             "generate_series(10, 200000) g"));
    auto s = logOnTestSession();
    TAppContext ctx;
    ctx.OracleSession1()->setLogonUsername(s->logonUsername());
    ctx.OracleSession1()->setLogonPassword(s->logonPassword());
    ctx.OracleSession1()->setLogonDatabase(s->logonDatabase());
    ctx.OracleSession1()->logOn();
    const QString pid = ctx.QueryValue(QStringLiteral("select pg_backend_pid()"));
    TOracleQuery expQuery(ctx.OracleSession1());
    expQuery.setReadBuffer(25);
    TSchemaExport exporter(&ctx, &expQuery);
    exporter.Owner = QStringLiteral("SCOTT");
    exporter.Directory = dir.path();
    qint64 reached = 0;
    exporter.Progress = [&](const QString &, qint64, qint64, qint64 position) {
        reached = position;
        if (position == 5000)
            psqlAdmin(QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    };
    const QString file = dir.filePath("EXPORT_PROBE.txt");
    const QString total = psqlAdmin(QStringLiteral("select count(*) from scott.export_probe"));
    try {
        exporter.ExportTableData({QStringLiteral("EXPORT_PROBE")});
        FAIL() << "the export went on";
    } catch (const EOracleError &e) {
        const QString expected = QStringLiteral("The export of EXPORT_PROBE stopped after %1 of "
                                                "its %2 rows, and %3 was not written: ")
                                     .arg(reached - 1)
                                     .arg(total.trimmed(), file);
        EXPECT_TRUE(e.message().startsWith(expected)) << e.message().toStdString();
        EXPECT_GT(e.message().size(), expected.size()) << "the server's reason follows";
    }
    EXPECT_GE(reached, 5000);
    EXPECT_LT(reached, 200000);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
