// The two transfers end to end on the test database, from a data set that reads its rows as a
// grid does, and batch mode's --text and --xls.
#include "csvtransfer.h"
#include "eoracleerror.h"
#include "qtprinters.h"
#include "resulttransfer.h"
#include "testdb.h"
#include "testfiles.h"
#include "toracledataset.h"
#include "toraclequery.h"
#include "toraclesession.h"
#include "workbookcheck.h"
#include "xlstestutil.h"
#include "xlswrite.h"
#include "xlsxtransfer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The %1 caps the id, so the same statement yields 0, 1, 2 or all 12 probe rows; the order by id
// keeps the rows in the order that probeRow and typedRow build them.
const QString kQuery = QStringLiteral(
    "select id, name, note, hired, amount from scott.transfer_probe where id <= %1 order by id");

// Row 1: a quote and a line break; row 2: NULLs and text beyond Latin-1; rows 3 to 12 more
// than a grid's read buffer.
QStringList probeRow(int id)
{
    // The dates and amounts are written as the German default locale set in SetUp shows them.
    // Empty strings stand for the NULLs, so these lists match what a transfer writes for each
    // column.
    if (id == 1)
        return {"1", "O'Hara", "line one\nline two", "05.03.2024", "1.50"};
    if (id == 2)
        return {"2", "", QStringLiteral("Zoë"), "", ""};
    // The amounts for rows 3 and on are id * 0.5 with two decimals, so id 3 gives "1.50" and id 12
    // gives "6.00". NOTE and HIRED are empty because the insert leaves them NULL.
    return {QString::number(id), QStringLiteral("name %1").arg(id), "", "",
            QString::number(id * 0.5, 'f', 2)};
}

// The header is the column names in upper case and in select order. It is the first line of the
// text file and row 1 of the workbook.
const QStringList kHeader = {"ID", "NAME", "NOTE", "HIRED", "AMOUNT"};

// The header line stays unquoted. Each value is wrapped in single quotes, with inner quotes
// doubled, and each line ends in CR LF: row 1 becomes '1','O''Hara','line one\nline
// two','05.03.2024','1.50'. With rows 0 only the header is left.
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

// Cells are [row, column, text], both counted from 1. The header is row 1 and probe id n is row n
// + 1, so id 1's NAME is [2, 2, "O'Hara"]. Empty values are left out, since they produce no cell.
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

class PgTransfer : public ::testing::Test
{
protected:
    // The session is logged on as the fixture is built, before SetUp. All the SQL of SetUp,
    // TearDown and run goes through it.
    std::unique_ptr<TOracleSession> s = logOnTestSession();
    QTemporaryDir dir;

    void SetUp() override
    {
        // Both the data set and the expected text show dates as dd.MM.yyyy under this locale.
        // TearDown puts back the C locale so other tests are not affected.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // Dropping first lets a table left behind by an earlier run be rebuilt from scratch.
        run(QStringLiteral("drop table if exists scott.transfer_probe"));
        run(QStringLiteral("create table scott.transfer_probe (id int, name varchar(30), note "
                           "varchar(40), hired date, amount numeric(8,2))"));
        run(QStringLiteral("insert into scott.transfer_probe values (1, 'O''Hara', 'line one' || "
                           "chr(10) || 'line two', date '2024-03-05', 1.5), (2, null, 'Zoë', "
                           "null, null)"));
        run(QStringLiteral("insert into scott.transfer_probe select g, 'name ' || g, null, null, "
                           "g * 0.5 from generate_series(3, 12) g"));
        // The commit makes the rows visible to the batch process, which logs on as a session of
        // its own.
        s->commit();
    }
    void TearDown() override
    {
        // Rolling back first ends any transaction a test left open, so the drop runs in a fresh
        // one.
        s->rollback();
        run(QStringLiteral("drop table if exists scott.transfer_probe"));
        s->commit();
        QLocale::setDefault(QLocale::c());
    }
    void run(const QString &sql)
    {
        // Each statement runs on its own short-lived query against the fixture's session.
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

// A read buffer of 5 on 12 rows means the data set holds only part of the result when it opens.
// Both transfers must then fetch the rest themselves. Moving to row 7 first checks that they start
// from row 0 anyway.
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
        // After a transfer the data set sits on its first row, or on -1 when there is no row.
        EXPECT_EQ(ds.recNo(), rows > 0 ? 0 : -1);

        ds.moveTo(7);
        TXLSWrite writer;
        setUpTransferWriter(writer);
        const QString book = dir.filePath(QStringLiteral("rows%1.xls").arg(rows));
        TransferToWorkbook(&ds, writer, book);
        expectWorkbook(book, expectedCells(rows));
        // Every probe value fits the workbook's character set, so no cell is counted as lost.
        EXPECT_EQ(writer.LostCharCells(), 0);
        EXPECT_EQ(ds.recNo(), rows > 0 ? 0 : -1);
        EXPECT_FALSE(ds.controlsDisabled());
    }
}

TEST_F(PgTransfer, BatchModeWritesTheLastResultSet)
{
    // The script is written to a file and run by a child process of the program's binary in batch
    // mode. The lambda returns that process's exit code and puts its standard error in *err.
    auto batch = [&](const QByteArray &script, const QStringList &options, QString *err) {
        const QString path = dir.filePath(QStringLiteral("script.sql"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(script);
        f.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removing DISPLAY leaves the child without a display server, so batch mode must run
        // without a window.
        env.remove(QStringLiteral("DISPLAY"));
        // The password reaches the child through the environment, not through its arguments.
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
    // With --xls-version 97 the workbook's stream is named "Workbook", as the BIFF8 checks in the
    // other tests expect.
    expectWorkbookSheets(dir, book, "Workbook",
                         {QJsonObject{{"name", "Sheet1"}, {"cells", expectedCells(12)}}});
    // Exit code 2 marks a bad option that is refused before any logon. The later refusals after
    // the script has run exit with 1.
    EXPECT_EQ(batch("select 1 from dual\n/\n", {"--xls", book, "--xls-version", "2007"}, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("--xls-version takes 97 (BIFF8), 50 (BIFF5) or 40 "
                                            "(BIFF4), not \"2007\".")))
        << err.toStdString();

    // Characters the workbook cannot hold are reported, not dropped silently.
    EXPECT_EQ(batch("select 'Ωmega' as w\n/\n", {"--xls", book}, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("File transfered, but 1 cell lost characters")))
        << err.toStdString();

    // The modern formats: CSV with its options, and .xlsx; a delimiter that is not one
    // character is refused with the reason.
    const QString csv = dir.filePath(QStringLiteral("batch.csv"));
    const QString xlsx = dir.filePath(QStringLiteral("batch.xlsx"));
    EXPECT_EQ(batch(kQuery.arg(2).toUtf8() + "\n/\n",
                    {"--csv", csv, "--csv-delimiter", ";", "--csv-bom", "--xlsx", xlsx}, &err),
              0)
        << err.toStdString();
    // The BOM bytes open the file and ';' separates the fields. Only the field with a line break
    // is quoted, a single quote is left as it is, and NULLs are empty fields.
    EXPECT_EQ(contents(csv), QByteArray("\xEF\xBB\xBFID;NAME;NOTE;HIRED;AMOUNT\r\n"
                                        "1;O'Hara;\"line one\nline two\";05.03.2024;1.50\r\n"
                                        "2;;Zoë;;\r\n"));
    EXPECT_TRUE(contents(xlsx).startsWith("PK")) << "a zip package";
    EXPECT_EQ(batch(kQuery.arg(2).toUtf8() + "\n/\n", {"--csv", csv, "--csv-delimiter", "ab"},
                    &err),
              1);
    EXPECT_TRUE(err.contains(QStringLiteral("delimiter"))) << err.toStdString();

    QFile::remove(text);
    // The text file was removed first, so the check that it does not exist proves the update wrote
    // nothing.
    EXPECT_EQ(batch("update scott.transfer_probe set note = null where id = 0\n/\n",
                    {"--text", text}, &err),
              1);
    EXPECT_TRUE(err.contains(QStringLiteral("There is no result set to transfer.")))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(text));
}

namespace {

// The Python script's standard output is parsed as one JSON array. A nonzero exit is reported
// through EXPECT, and the test goes on with whatever array was parsed.
QJsonArray readJson(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{qEnvironmentVariable("TORVANE_SOURCE_DIR") +
                        QStringLiteral("/tests/export/readback.py")} +
                arguments);
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The probe's cells as typed cells: numbers, dates and text; NULL as null.
QJsonArray typedRow(int id)
{
    // Unlike probeRow, ids and amounts are numbers and HIRED is a date object. NULL is a JSON
    // null, not an empty string.
    if (id == 0)
        return {"ID", "NAME", "NOTE", "HIRED", "AMOUNT"};
    if (id == 1)
        return {1, "O'Hara", "line one\nline two", QJsonObject{{"date", "2024-03-05T00:00:00"}},
                1.5};
    if (id == 2)
        return {2, QJsonValue(), QStringLiteral("Zoë"), QJsonValue(), QJsonValue()};
    return {id, QStringLiteral("name %1").arg(id), QJsonValue(), QJsonValue(), id * 0.5};
}

// openpyxl reads a row only as far as its last cell.
QJsonArray trimmed(QJsonArray row)
{
    // Trailing nulls are dropped from both sides of the comparison: id 2's row {2, null, "Zoë",
    // null, null} becomes {2, null, "Zoë"}.
    while (!row.isEmpty() && row.last().isNull())
        row.removeLast();
    return row;
}

} // namespace

// CSV and .xlsx read back cell for cell by Python's csv module, openpyxl and gnumeric; rows past
// a sheet's last go on in further sheets.
TEST_F(PgTransfer, CsvAndXlsxReadBackCellForCell)
{
    TOracleDataSet ds(s.get());
    ds.setReadBuffer(5);
    // The same buffered data set feeds every transfer below, so each transfer must read it again
    // from the start.
    ds.setQueryAllRecords(false);
    ds.sql() << kQuery.arg(12);
    ds.open();

    struct CsvCase
    {
        QChar delimiter;
        bool bom;
    };
    for (const CsvCase &c : {CsvCase{u',', false}, CsvCase{u';', true}, CsvCase{u'\t', false}}) {
        SCOPED_TRACE(QString(c.delimiter).toStdString());
        const QString csv = dir.filePath(QStringLiteral("rows.csv"));
        TransferToCsvFile(&ds, csv, {c.delimiter, c.bom});
        const QByteArray bytes = contents(csv);
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.bom);
        const QByteArray d = QString(c.delimiter).toUtf8();
        // Row 2 is "2", NULL, "Zoë", NULL, NULL, so it has to appear with empty fields between its
        // delimiters, for example "\r\n2;;Zoë;;\r\n".
        EXPECT_TRUE(bytes.contains("\r\n2" + d + d + "Zoë" + d + d + "\r\n"))
            << "NULL is an empty field";
        const QJsonArray records = readJson({"csv", csv, QString(c.delimiter)});
        // The CSV has 13 records: the header and 12 rows. Read back, every field is the text that
        // probeRow gives.
        ASSERT_EQ(records.size(), 13);
        EXPECT_EQ(records[0].toArray(), (QJsonArray{"ID", "NAME", "NOTE", "HIRED", "AMOUNT"}));
        for (int id = 1; id <= 12; ++id) {
            const QStringList expected = probeRow(id);
            QJsonArray row;
            for (const QString &v : expected)
                row.append(v);
            EXPECT_EQ(records[id].toArray(), row) << id;
        }
    }
    // A double quote cannot be the delimiter, and the transfer throws when asked to use one.
    EXPECT_THROW(TransferToCsvFile(&ds, dir.filePath(QStringLiteral("bad.csv")), {u'"', false}),
                 std::runtime_error);

    const QString book = dir.filePath(QStringLiteral("rows.xlsx"));
    // The last argument caps each sheet at 5 data rows, so 12 rows go 5, 5 and 2 onto three
    // sheets. Each sheet repeats the header, which makes 6, 6 and 3 rows.
    TransferToXlsxFile(&ds, book, {}, 5);
    EXPECT_EQ(ds.recNo(), 0);
    const QJsonArray sheets = readJson({"xlsx", book});
    ASSERT_EQ(sheets.size(), 3);
    for (int s = 0; s < 3; ++s) {
        const QJsonObject sheet = sheets[s].toObject();
        EXPECT_EQ(sheet["name"].toString(), QStringLiteral("Sheet%1").arg(s + 1));
        const QJsonArray rows = sheet["rows"].toArray();
        ASSERT_EQ(rows.size(), s < 2 ? 6 : 3) << s;
        EXPECT_EQ(rows[0].toArray(), typedRow(0));
        for (int r = 1; r < rows.size(); ++r) {
            // On sheet s, row r holds id s * 5 + r, so the first data row of the third sheet is id
            // 11.
            const int id = s * 5 + r;
            EXPECT_EQ(trimmed(rows[r].toArray()), trimmed(typedRow(id))) << id;
        }
    }
    // gnumeric reads the same workbook: its second sheet as CSV.
    QProcess ss;
    // With -S, ssconvert writes each sheet to its own file, named sheet.csv.0, sheet.csv.1 and so
    // on. The .1 file is the second sheet, which starts at id 6. Its amount 3.00 reads back as
    // "3".
    ss.start(QStringLiteral("ssconvert"),
             {QStringLiteral("-S"), book, dir.filePath(QStringLiteral("sheet.csv"))});
    ss.waitForFinished(120000);
    ASSERT_EQ(ss.exitCode(), 0) << ss.readAllStandardError().toStdString();
    const QJsonArray second = readJson({"csv", dir.filePath(QStringLiteral("sheet.csv.1")), ","});
    ASSERT_EQ(second.size(), 6);
    EXPECT_EQ(second[0].toArray(), (QJsonArray{"ID", "NAME", "NOTE", "HIRED", "AMOUNT"}));
    EXPECT_EQ(second[1].toArray(), (QJsonArray{"6", "name 6", "", "", "3"}));

    // A cancelled transfer leaves the file that was there as it was.
    QFile::remove(book);
    // The callback gets the number of rows written so far and returns false once 4 are reached.
    // That cancels the transfer, which then throws.
    EXPECT_THROW(TransferToXlsxFile(&ds, book, [](qint64 rows) { return rows < 4; }),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(book));
    // This rows.csv is the tab-separated file left by the loop above. The cancelled transfer must
    // leave its 13 records in place.
    EXPECT_THROW(TransferToCsvFile(&ds, dir.filePath(QStringLiteral("rows.csv")), {},
                                   [](qint64 rows) { return rows < 4; }),
                 std::runtime_error);
    EXPECT_EQ(readJson({"csv", dir.filePath(QStringLiteral("rows.csv")), "\t"}).size(), 13);
    // Any file whose name starts with a dot would be a temporary file that a transfer left behind.
    for (const QString &name : QDir(dir.path()).entryList(QDir::Hidden | QDir::Files))
        EXPECT_FALSE(name.startsWith(u'.')) << "a temporary file is left: " << name.toStdString();
}

// A session killed while a result is still being read: every transfer fails with the server's
// reason and the rows it reached, the file of its name keeps what it held, and no temporary
// file stays behind.
TEST_F(PgTransfer, AResultCutOffByAKilledSessionIsWrittenByNoTransfer)
{
    TXLSWrite writer;
    setUpTransferWriter(writer);
    // The four transfers run in turn against the same scenario. The workbook transfer shares one
    // writer set up outside the loop.
    const std::pair<const char *, std::function<void(TOracleDataSet *, const QString &)>>
        transfers[] = {
            {"cut.txt", [](TOracleDataSet *ds, const QString &f) { TransferToTextFile(ds, f); }},
            {"cut.xls",
             [&](TOracleDataSet *ds, const QString &f) { TransferToWorkbook(ds, writer, f); }},
            {"cut.csv",
             [](TOracleDataSet *ds, const QString &f) { TransferToCsvFile(ds, f, TCsvOptions()); }},
            {"cut.xlsx", [](TOracleDataSet *ds, const QString &f) { TransferToXlsxFile(ds, f); }},
        };
    for (const auto &[name, transfer] : transfers) {
        SCOPED_TRACE(name);
        // Each round uses a session of its own, so the fixture's session survives the kill and
        // TearDown can still drop the table.
        auto victim = logOnTestSession();
        TOracleQuery pid(victim.get());
        pid.sql() << QStringLiteral("select pg_backend_pid()");
        pid.execute();
        TOracleDataSet ds(victim.get());
        // With a buffer of 25 on 100000 rows, opening reads only a small part of the result. The
        // rest of the reads happen after the server has ended the session.
        ds.setReadBuffer(25);
        ds.setQueryAllRecords(false);
        ds.sql() << QStringLiteral(
            "select g, rpad('x', 40, 'x') from generate_series(1, 100000) g");
        ds.open();
        // This row count is a lower bound for the number the error message must report.
        const int read = ds.recordCount();
        psqlAdmin(QStringLiteral("select pg_terminate_backend(%1)").arg(pid.field(0)));

        const QString file = dir.filePath(QString::fromLatin1(name));
        {
            // A file of the same name is put in place first, to prove that a failed transfer
            // leaves it unchanged.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("yesterday's rows");
        }
        try {
            transfer(&ds, file);
            // This is reached only if the transfer returns normally.
            ADD_FAILURE() << "the transfer succeeded";
        } catch (const EOracleError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("terminat")) ||
                        e.message().contains(QStringLiteral("closed")))
                << e.what();
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("The transfer stopped after (\\d+) rows, and "
                                                  "(.*) was not written"))
                    .match(e.message());
            ASSERT_TRUE(m.hasMatch()) << e.what();
            EXPECT_EQ(m.captured(2), file);
            // What the data set and the driver held when the session went; far from all.
            EXPECT_GE(m.captured(1).toInt(), read);
            // The reported count must fall short of 1000, far below the 100000 rows of the query.
            EXPECT_LT(m.captured(1).toInt(), 1000);
        }
        EXPECT_EQ(contents(file), "yesterday's rows");
        // The glob matches any file whose name contains the target's name, hidden files included.
        // Exactly one file must match: the target itself.
        EXPECT_EQ(
            QDir(dir.path())
                .entryList({u'*' + QString::fromLatin1(name) + u'*'}, QDir::Files | QDir::Hidden),
            QStringList{QString::fromLatin1(name)})
            << "no temporary file is left behind";
    }
}
