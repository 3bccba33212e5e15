// The two transfers end to end on the test database, from a data set that reads its rows as a
// grid does, and batch mode's --text and --xls.
#include "qtprinters.h"
#include "resulttransfer.h"
#include "testdb.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"
#include "workbookcheck.h"
#include "xlstestutil.h"
#include "xlswrite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kQuery = QStringLiteral(
    "select id, name, note, hired, amount from scott.transfer_probe where id <= %1 order by id");

// Row 1: a quote and a line break; row 2: NULLs and text beyond Latin-1; rows 3 to 12 more
// than a grid's read buffer.
QStringList probeRow(int id)
{
    if (id == 1)
        return {"1", "O'Hara", "line one\nline two", "05.03.2024", "1.50"};
    if (id == 2)
        return {"2", "", QStringLiteral("Zoë"), "", ""};
    return {QString::number(id), QStringLiteral("name %1").arg(id), "", "",
            QString::number(id * 0.5, 'f', 2)};
}

const QStringList kHeader = {"ID", "NAME", "NOTE", "HIRED", "AMOUNT"};

QByteArray expectedText(int rows)
{
    QString text = kHeader.join(u',') + QStringLiteral("\r\n");
    for (int id = 1; id <= rows; ++id) {
        QStringList quoted;
        for (QString v : probeRow(id))
            quoted << u'\'' + v.replace(u'\'', QLatin1String("''")) + u'\'';
        text += quoted.join(u',') + QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QJsonArray expectedCells(int rows)
{
    QJsonArray cells;
    for (int id = 0; id <= rows; ++id) {
        const QStringList values = id == 0 ? kHeader : probeRow(id);
        for (int c = 0; c < values.size(); ++c) {
            if (!values[c].isEmpty())
                cells.append(QJsonArray{id + 1, c + 1, values[c]});
        }
    }
    return cells;
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

class PgTransfer : public ::testing::Test
{
protected:
    std::unique_ptr<TOracleSession> s = logOnTestSession();
    QTemporaryDir dir;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        run(QStringLiteral("drop table if exists scott.transfer_probe"));
        run(QStringLiteral("create table scott.transfer_probe (id int, name varchar(30), note "
                           "varchar(40), hired date, amount numeric(8,2))"));
        run(QStringLiteral("insert into scott.transfer_probe values (1, 'O''Hara', 'line one' || "
                           "chr(10) || 'line two', date '2024-03-05', 1.5), (2, null, 'Zoë', "
                           "null, null)"));
        run(QStringLiteral("insert into scott.transfer_probe select g, 'name ' || g, null, null, "
                           "g * 0.5 from generate_series(3, 12) g"));
        s->commit();
    }
    void TearDown() override
    {
        s->rollback();
        run(QStringLiteral("drop table if exists scott.transfer_probe"));
        s->commit();
        QLocale::setDefault(QLocale::c());
    }
    void run(const QString &sql)
    {
        TOracleQuery q(s.get());
        q.sql() << sql;
        q.execute();
    }
    void expectWorkbook(const QString &file, const QJsonArray &cells)
    {
        expectTransferWorkbook(dir, file, cells);
    }
};

} // namespace

TEST_F(PgTransfer, RowsReadAsNeededReachBothFiles)
{
    // Full rows, an empty result.
    for (int rows : {12, 0}) {
        SCOPED_TRACE(rows);
        TOracleDataSet ds(s.get());
        ds.setReadBuffer(5);
        ds.setQueryAllRecords(false);
        ds.sql() << kQuery.arg(rows);
        ds.open();
        ds.moveTo(7);
        const QString text = dir.filePath(QStringLiteral("rows%1.txt").arg(rows));
        TransferToTextFile(&ds, text);
        EXPECT_EQ(contents(text), expectedText(rows));
        EXPECT_EQ(ds.recNo(), rows > 0 ? 0 : -1);

        ds.moveTo(7);
        TXLSWrite writer;
        setUpTransferWriter(writer);
        const QString book = dir.filePath(QStringLiteral("rows%1.xls").arg(rows));
        TransferToWorkbook(&ds, writer, book);
        expectWorkbook(book, expectedCells(rows));
        EXPECT_EQ(writer.LostCharCells(), 0);
        EXPECT_EQ(ds.recNo(), rows > 0 ? 0 : -1);
        EXPECT_FALSE(ds.controlsDisabled());
    }
}

TEST_F(PgTransfer, BatchModeWritesTheLastResultSet)
{
    auto batch = [&](const QByteArray &script, const QStringList &options, QString *err) {
        const QString path = dir.filePath(QStringLiteral("script.sql"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(script);
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(QStringLiteral("SCOTT")));
        // The dates follow the system's regional settings.
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
                QStringList{"--batch", path, "SCOTT", "", testService()} + options);
        p.waitForFinished(60000);
        *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitCode();
    };
    const QString text = dir.filePath(QStringLiteral("batch.txt"));
    const QString book = dir.filePath(QStringLiteral("batch.xls"));
    QString err;
    // Only the last query's rows are written.
    EXPECT_EQ(batch(kQuery.arg(1).toUtf8() + "\n/\n" + kQuery.arg(12).toUtf8() + "\n/\n",
                    {"--text", text, "--xls", book}, &err),
              0)
        << err.toStdString();
    EXPECT_EQ(contents(text), expectedText(12));
    expectWorkbook(book, expectedCells(12));

    // Another version of the writer; a version it does not have stops before the logon.
    EXPECT_EQ(
        batch(kQuery.arg(12).toUtf8() + "\n/\n", {"--xls", book, "--xls-version", "97"}, &err), 0)
        << err.toStdString();
    expectWorkbookSheets(dir, book, "Workbook",
                         {QJsonObject{{"name", "Sheet1"}, {"cells", expectedCells(12)}}});
    EXPECT_EQ(batch("select 1 from dual\n/\n", {"--xls", book, "--xls-version", "2007"}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("--xls-version takes 97 (BIFF8), 50 (BIFF5) or 40 "
                                            "(BIFF4), not \"2007\".")))
        << err.toStdString();

    // Characters the workbook cannot hold are reported, not dropped silently.
    EXPECT_EQ(batch("select 'Ωmega' as w\n/\n", {"--xls", book}, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("File transfered, but 1 cell lost characters")))
        << err.toStdString();

    QFile::remove(text);
    EXPECT_EQ(batch("update scott.transfer_probe set note = null where id = 0\n/\n",
                    {"--text", text}, &err),
              1);
    EXPECT_TRUE(err.contains(QStringLiteral("There is no result set to transfer.")))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(text));
}
