// The transfer buttons of the main window against the scripted driver and a scripted user
// interface: the exact bytes of the text file, the workbook's cells as xlrd reads them, the
// dialog and the question, and what a failure leaves behind.
#include "qtprinters.h"
#include "resulttransfer.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "tappcontext.h"
#include "tcsvoptionsform.h"
#include "tmainform.h"
#include "toracledataset.h"
#include "tregistry.h"
#include "workbookcheck.h"
#include "xlserror.h"
#include "xlstestutil.h"
#include "xlswrite.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kSql = QStringLiteral("select id, name, note, hired from t");
const QStringList kFields = {"ID", "NAME", "NOTE", "HIRED"};
const char kSuccess[] = "File successfully transfered! Would you like to launch Excel?";

QList<DbColumn> columns(const QStringList &names)
{
    QList<DbColumn> c;
    for (const QString &n : names)
        c.append({n, n == QLatin1String("HIRED") ? TFieldType::Date : TFieldType::Text});
    return c;
}

// A quote, a NULL, a line break and a CR LF (the data set shows both as CR LF; the files carry
// them as the database holds them), a lone CR, text beyond Latin-1, dates with and without a
// time, an empty text.
const QList<QVariantList> kRows = {
    {"1", "O'Hara", "line one\nline two", QDate(2024, 3, 5)},
    {"2", QVariant(), QStringLiteral("Zoë – ünïcode"), QDateTime(QDate(2024, 3, 5), QTime(13, 45))},
    {"3", "it's 'quoted'", "cr lf\r\nand a lone\rcr", QVariant()},
    {"4", "", QVariant(), QVariant()},
};

QJsonArray cell(int row, int column, const QString &text)
{
    return QJsonArray{row, column, text};
}

class Transfer : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    std::unique_ptr<TAppContext> ctx;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TOracleDataSet> ds;
    int queries = 0;

    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
        ctx = std::make_unique<TAppContext>(db.factory());
        ctx->OracleSession1()->logOn();
        form = std::make_unique<TMainForm>(ctx.get());
    }
    void TearDown() override
    {
        ctx->SetExportDataSet(nullptr);
        ds.reset();
        form.reset();
        ctx.reset();
        TRegistry::setFilePath(QString());
        QLocale::setDefault(QLocale::c());
    }

    // Opens a new export data set that reads two rows at a time, as a grid's does. With a
    // fetchError the rows stop coming after the last one given, with that error; held, the
    // fetch after them waits until the session is cancelled.
    TOracleDataSet *open(const QList<QVariantList> &rows, const QStringList &names = kFields,
                         const QString &fetchError = QString(), bool held = false)
    {
        const QString sql = kSql + QStringLiteral(" -- %1").arg(++queries);
        if (held)
            db.addHeldFetchQuery(sql, columns(names), rows);
        else if (fetchError.isEmpty())
            db.addQuery(sql, columns(names), rows);
        else
            db.addBrokenQuery(sql, columns(names), rows, fetchError);
        ctx->SetExportDataSet(nullptr);
        ds = std::make_unique<TOracleDataSet>(ctx->OracleSession1());
        ds->setReadBuffer(2);
        ds->setQueryAllRecords(false);
        ds->sql() << sql;
        ds->open();
        ctx->SetExportDataSet(ds.get());
        return ds.get();
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    void click(const char *button, const QString &fileAnswer)
    {
        ui.fileAnswers << fileAnswer;
        form->action(QString::fromLatin1(button))->trigger();
    }
    void expectWorkbook(const QString &file, const QJsonArray &cells)
    {
        expectTransferWorkbook(dir, file, cells);
    }
    // After any transfer: on the first row, the grid told again, the normal cursor, the
    // dialog's extension back to TXT.
    void expectPutBack()
    {
        EXPECT_EQ(ds->recNo(), 0);
        EXPECT_FALSE(ds->controlsDisabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(form->SaveDialog1().defaultExtension, QStringLiteral("TXT"));
        EXPECT_FALSE(form->XLSWrite1().FileIsOpen());
    }
};

} // namespace

TEST_F(Transfer, TextFileIsQuotedUtf8WithTheHeaderFirst)
{
    open(kRows)->moveTo(2);
    QSignalSpy moves(ds.get(), &TOracleDataSet::currentRowChanged);
    click("ASCIIButton", path("out.txt"));
    EXPECT_EQ(contents(path("out.txt")),
              QByteArray("ID,NAME,NOTE,HIRED\r\n"
                         "'1','O''Hara','line one\nline two','05.03.2024'\r\n"
                         "'2','','Zoë – ünïcode','05.03.2024 13:45:00'\r\n"
                         "'3','it''s ''quoted''','cr lf\r\nand a lone\rcr',''\r\n"
                         "'4','','',''\r\n"));
    EXPECT_LE(moves.count(), 1) << "the grid follows the walk only when it is over";
    expectPutBack();
    EXPECT_TRUE(ui.messages.isEmpty());
    ASSERT_EQ(ui.fileDialogs.size(), 1);
    EXPECT_EQ(ui.fileDialogs[0].defaultExtension, QStringLiteral("TXT"));
    EXPECT_TRUE(ui.fileDialogs[0].filter.contains(QStringLiteral("Excel Files (*.xls)")));
    EXPECT_TRUE(ui.fileDialogs[0].confirmOverwrite);

    // An existing file is replaced, not appended to.
    open({{"9", "x", "y", QVariant()}});
    click("ASCIIButton", path("out.txt"));
    EXPECT_EQ(contents(path("out.txt")), QByteArray("ID,NAME,NOTE,HIRED\r\n'9','x','y',''\r\n"));
}

TEST_F(Transfer, WorkbookHoldsEveryValueAsTextFromTheSecondRowAndColumnOn)
{
    open(kRows)->moveTo(1);
    // The rows are read and written on a worker while the session is busy, under the hourglass.
    Qt::CursorShape whileReading = Qt::ArrowCursor;
    QObject::connect(ctx.get(), &TAppContext::sessionBusyChanged, [&](bool busy) {
        if (const QCursor *c = QApplication::overrideCursor(); c && busy)
            whileReading = c->shape();
    });
    ui.buttonAnswers << QMessageBox::Yes;
    click("ExcelButton", path("out.xls"));
    EXPECT_EQ(whileReading, Qt::WaitCursor);
    expectWorkbook(path("out.xls"),
                   {cell(1, 1, "ID"), cell(1, 2, "NAME"), cell(1, 3, "NOTE"), cell(1, 4, "HIRED"),
                    cell(2, 1, "1"), cell(2, 2, "O'Hara"), cell(2, 3, "line one\nline two"),
                    cell(2, 4, "05.03.2024"), cell(3, 1, "2"),
                    cell(3, 3, QStringLiteral("Zoë – ünïcode")), cell(3, 4, "05.03.2024 13:45:00"),
                    cell(4, 1, "3"), cell(4, 2, "it's 'quoted'"),
                    cell(4, 3, "cr lf\r\nand a lone\rcr"), cell(5, 1, "4")});
    ASSERT_EQ(ui.fileDialogs.size(), 1);
    EXPECT_EQ(ui.fileDialogs[0].defaultExtension, QStringLiteral("XLS"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QString::fromLatin1(kSuccess));
    EXPECT_EQ(ui.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(ui.shellOpened, QStringList{path("out.xls")});
    expectPutBack();

    // No: the file stays, nothing is launched.
    ui.buttonAnswers << QMessageBox::No;
    click("ExcelButton", path("again.xls"));
    EXPECT_TRUE(QFile::exists(path("again.xls")));
    EXPECT_EQ(ui.shellOpened.size(), 1);
}

TEST_F(Transfer, AnEmptyResultGivesTheHeaderOnly)
{
    open({});
    click("ASCIIButton", path("empty.txt"));
    EXPECT_EQ(contents(path("empty.txt")), QByteArray("ID,NAME,NOTE,HIRED\r\n"));
    ui.buttonAnswers << QMessageBox::No;
    click("ExcelButton", path("empty.xls"));
    expectWorkbook(path("empty.xls"),
                   {cell(1, 1, "ID"), cell(1, 2, "NAME"), cell(1, 3, "NOTE"), cell(1, 4, "HIRED")});
    EXPECT_EQ(ui.messages.size(), 1);
}

TEST_F(Transfer, CancellingWritesAndAsksNothing)
{
    // The text transfer puts the data set back on its first row even then; the workbook
    // transfer leaves it where it was.
    const struct
    {
        const char *button;
        int rowAfter;
    } cases[] = {{"ASCIIButton", 0}, {"ExcelButton", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        open(kRows)->moveTo(2);
        click(c.button, QString());
        EXPECT_EQ(ds->recNo(), c.rowAfter);
        EXPECT_TRUE(QDir(dir.path()).entryList({"*.txt", "*.xls"}, QDir::Files).isEmpty());
        EXPECT_TRUE(ui.messages.isEmpty());
        EXPECT_EQ(form->SaveDialog1().defaultExtension, QStringLiteral("TXT"));
    }
}

TEST_F(Transfer, AFailedWorkbookLeavesTheFileAsItWasAndTheNextTransferWorks)
{
    // The writer's own failure: a value of 256 characters (255 still fit). A workbook of the
    // same name stays as it was.
    {
        QFile old(path("broken.xls"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("last week's workbook");
    }
    db.addQuery(QStringLiteral("select broken"), columns({"ID", "NAME"}),
                {{"1", QString(255, u'a')}, {"2", QString(256, u'b')}});
    ds = std::make_unique<TOracleDataSet>(ctx->OracleSession1());
    ds->setReadBuffer(1);
    ds->sql() << QStringLiteral("select broken");
    ds->open();
    ctx->SetExportDataSet(ds.get());
    click("ExcelButton", path("broken.xls"));
    ASSERT_EQ(ui.messages.size(), 1) << "the error only, no question";
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Cell R3,C2: String length more than 255 bytes"));
    EXPECT_EQ(ui.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(contents(path("broken.xls")), "last week's workbook");
    expectPutBack();

    open(kRows);
    click("ExcelButton", path("next.xls"));
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_EQ(ui.messages[1].text, QString::fromLatin1(kSuccess));
    EXPECT_TRUE(QFile::exists(path("next.xls")));
}

TEST_F(Transfer, BinaryValuesAreWrittenAsHexadecimalDigitsAndAMissingFolderIsReported)
{
    db.addQuery(kSql, columns({"ID"}) << DbColumn{"DATA", TFieldType::Binary},
                {{"1", QVariant()}, {"2", QByteArray("\\x01ff")}});
    ds = std::make_unique<TOracleDataSet>(ctx->OracleSession1());
    ds->sql() << kSql;
    ds->open();
    ctx->SetExportDataSet(ds.get());
    click("ASCIIButton", path("binary.txt"));
    EXPECT_EQ(contents(path("binary.txt")), QByteArray("ID,DATA\r\n'1',''\r\n'2','01FF'\r\n"));
    EXPECT_TRUE(ui.messages.isEmpty());
    expectPutBack();

    // A file that cannot be created stops the transfer with the system's reason.
    open(kRows);
    click("ASCIIButton", path("no/such/folder/out.txt"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].text.contains(QStringLiteral("No such file or directory")))
        << ui.messages[0].text.toStdString();
}

TEST_F(Transfer, AResultThatStopsHalfWayIsNotWrittenAsWhole)
{
    const QString lost = QStringLiteral("server closed the connection unexpectedly");
    for (const char *button : {"ASCIIButton", "ExcelButton"}) {
        SCOPED_TRACE(button);
        ui.messages.clear();
        const QString file = path(button[0] == 'A' ? "rows.txt" : "rows.xls");
        {
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("yesterday's rows");
        }
        open(kRows, kFields, lost);
        click(button, file);
        ASSERT_EQ(ui.messages.size(), 1) << "the error only, no question";
        EXPECT_EQ(
            ui.messages[0].text,
            lost + QStringLiteral("\nThe transfer stopped after %1 rows, and ").arg(kRows.size()) +
                file +
                QStringLiteral(" was not written: the result could not be read to its end."));
        EXPECT_EQ(contents(file), "yesterday's rows");
        const QString name = QFileInfo(file).fileName();
        EXPECT_EQ(QDir(dir.path()).entryList({name + u'*'}, QDir::Files | QDir::Hidden),
                  QStringList{name})
            << "no temporary file is left behind";
        EXPECT_FALSE(form->XLSWrite1().FileIsOpen());
    }
}

TEST_F(Transfer, CellsThatLostCharactersAreCountedInsteadOfPlainSuccess)
{
    // Code page 1252 has the euro sign and the accents, not Greek or Japanese.
    open({{"1", QStringLiteral("Ωmega"), QStringLiteral("€uro"), QVariant()},
          {"2", QStringLiteral("日本"), QStringLiteral("Zoë"), QVariant()}});
    ui.buttonAnswers << QMessageBox::No;
    click("ExcelButton", path("lost.xls"));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text,
              QStringLiteral("File transfered, but 2 cells lost characters that the workbook "
                             "cannot hold; each such character was written as \"?\". Would you "
                             "like to launch Excel?"));
    expectWorkbook(path("lost.xls"),
                   {cell(1, 1, "ID"), cell(1, 2, "NAME"), cell(1, 3, "NOTE"), cell(1, 4, "HIRED"),
                    cell(2, 1, "1"), cell(2, 2, "?mega"), cell(2, 3, QStringLiteral("€uro")),
                    cell(3, 1, "2"), cell(3, 2, "??"), cell(3, 3, QStringLiteral("Zoë"))});
}

TEST_F(Transfer, RowsPastASheetsLastRowContinueOnNewSheetsWithTheHeaderAgain)
{
    // Row 0 stays empty and row 1 holds the header: a BIFF5 sheet takes 16,382 data rows, a
    // BIFF8 sheet 65,534. Both readers find every row on the sheet where it belongs.
    const struct
    {
        TXLSVersion version;
        int rows;
        int sheets;
    } cases[] = {{xls50, 16382, 1}, {xls50, 16383, 2}, {xls97, 65535, 2}, {xls50, 32765, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        QList<QVariantList> rows;
        for (int r = 0; r < c.rows; ++r)
            rows << QVariantList{QString::number(r + 1)};
        TOracleDataSet *data = open(rows, {"ID"});
        TXLSWrite writer;
        setUpTransferWriter(writer);
        writer.setXLSVersion(c.version);
        const QString file = path("sheets.xls");
        TransferToWorkbook(data, writer, file);
        const int perSheet = transferRowsPerSheet(c.version);
        QJsonArray sheets;
        for (int s = 0; s < c.sheets; ++s) {
            QJsonArray cells{cell(1, 1, "ID")};
            for (int r = s * perSheet; r < qMin(c.rows, (s + 1) * perSheet); ++r)
                cells.append(cell(r - s * perSheet + 2, 1, QString::number(r + 1)));
            sheets.append(
                QJsonObject{{"name", QStringLiteral("Sheet%1").arg(s + 1)}, {"cells", cells}});
        }
        expectWorkbookSheets(dir, file, c.version == xls97 ? "Workbook" : "Book", sheets);
        EXPECT_EQ(writer.Sheets(), QStringList{"Sheet1"}) << "the writer's own sheets stay";
        EXPECT_EQ(data->recNo(), 0);
        QFile::remove(file);
    }
}

TEST_F(Transfer, AWorkbookThatCannotHoldTheResultIsRefusedBeforeAFileIsMade)
{
    // BIFF4 is one sheet; and every version ends at column 255.
    const struct
    {
        TXLSVersion version;
        int fields;
        int rows;
        const char *error;
    } cases[] = {
        {xls40, 1, 16382, nullptr},
        {xls40, 1, 16383,
         "A BIFF4 worksheet holds 16382 rows and a header; the result has 16383 rows. Choose "
         "BIFF5 or BIFF8, which continue on further sheets."},
        {xls97, 255, 1, nullptr},
        {xls97, 256, 1, "Cell R1,C256: a worksheet ends at column 255"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fields + c.rows);
        QStringList names;
        for (int i = 0; i < c.fields; ++i)
            names << QStringLiteral("F%1").arg(i);
        TOracleDataSet *data =
            open(QList<QVariantList>(c.rows, QVariantList(c.fields, QStringLiteral("v"))), names);
        TXLSWrite writer;
        setUpTransferWriter(writer);
        writer.setXLSVersion(c.version);
        const QString file = path("limits.xls");
        try {
            TransferToWorkbook(data, writer, file);
            EXPECT_EQ(c.error, nullptr);
            const auto labels = xlstest::recordsOf(xlstest::parseRecords(xlstest::readStream(
                                                       file, c.version == xls40 ? "" : "Workbook")),
                                                   c.version == xls97 ? 0x00FD : 0x0204);
            ASSERT_EQ(labels.size(), std::size_t(c.fields * (c.rows + 1)));
            EXPECT_EQ(xlstest::word(labels.back().body, 0), c.rows + 1);
            EXPECT_EQ(xlstest::word(labels.back().body, 2), c.fields);
        } catch (const EXLSError &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.error ? c.error : "(no error)"));
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_FALSE(writer.FileIsOpen());
        }
        QFile::remove(file);
        EXPECT_EQ(data->recNo(), 0);
    }
}

TEST_F(Transfer, TheSaveDialogOffersTheWritersVersionsAndTheRegistryKeepsTheChoice)
{
    // BIFF8 holds what BIFF5 cannot: text beyond code page 1252 and cells past 255 characters.
    const QString longText(300, u'x');
    open({{"1", QStringLiteral("日本"), longText, QVariant()}});
    ui.buttonAnswers << QMessageBox::No << QMessageBox::No;
    ui.filterAnswers << workbookFilter(xls97);
    click("ExcelButton", path("biff8.xls"));
    ASSERT_EQ(ui.fileDialogs.size(), 1);
    const TFileDialogOptions &first = ui.fileDialogs[0];
    for (TXLSVersion v : {xls50, xls97, xls40})
        EXPECT_TRUE(first.filter.contains(workbookFilter(v))) << first.filter.toStdString();
    EXPECT_FALSE(first.filter.contains(QStringLiteral("Excel Files")));
    EXPECT_TRUE(first.filter.contains(QStringLiteral("Text Files (*.txt)")));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QString::fromLatin1(kSuccess));
    expectWorkbookSheets(
        dir, path("biff8.xls"), "Workbook",
        {QJsonObject{
            {"name", "Sheet1"},
            {"cells", QJsonArray{cell(1, 1, "ID"), cell(1, 2, "NAME"), cell(1, 3, "NOTE"),
                                 cell(1, 4, "HIRED"), cell(2, 1, "1"),
                                 cell(2, 2, QStringLiteral("日本")), cell(2, 3, longText)}}}});
    expectPutBack();

    // The next dialog shows the choice first, and a new window reads it from the registry; a
    // text filter leaves it as it was.
    ctx->SetExportDataSet(nullptr);
    form = std::make_unique<TMainForm>(ctx.get());
    ctx->SetExportDataSet(ds.get());
    ui.filterAnswers << QStringLiteral("All Files (*)");
    click("ExcelButton", path("again.xls"));
    EXPECT_EQ(ui.shownFilters, QStringList({workbookFilter(xls50), workbookFilter(xls97)}));
    EXPECT_EQ(savedWorkbookVersion(), xls97);
    EXPECT_EQ(form->XLSWrite1().XLSVersion(), xls97);
    EXPECT_FALSE(xlstest::readStream(path("again.xls"), "Workbook").isEmpty());
}

// The ASCII button's dialog offers CSV: its options are asked (and kept for the next time), the
// file is RFC 4180. The Excel button's dialog offers .xlsx.
TEST_F(Transfer, CsvAndXlsxAreOfferedBesideTheClassicFormats)
{
    open(kRows);
    ui.filterAnswers << QStringLiteral("CSV Files (*.csv)");
    QTimer::singleShot(0, [&] {
        TCsvOptionsForm *options = form->csvOptionsForm();
        ASSERT_NE(options, nullptr);
        options->delimiterBox()->setCurrentIndex(
            options->delimiterBox()->findText(QStringLiteral("Semicolon (;)")));
        options->accept();
    });
    click("ASCIIButton", path("out.csv"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.value(0).text.toStdString();
    EXPECT_EQ(contents(path("out.csv")).toStdString(),
              QByteArray("ID;NAME;NOTE;HIRED\r\n"
                         "1;O'Hara;\"line one\nline two\";05.03.2024\r\n"
                         "2;;Zoë – ünïcode;05.03.2024 13:45:00\r\n"
                         "3;it's 'quoted';\"cr lf\r\nand a lone\rcr\";\r\n"
                         "4;\"\";;\r\n")
                  .toStdString())
        << "NULL is an empty field, an empty text a pair of quotes";
    EXPECT_EQ(TCsvOptions::saved().delimiter, QChar(u';'));
    EXPECT_TRUE(ui.fileDialogs.last().filter.contains(QStringLiteral("CSV Files (*.csv)")));
    expectPutBack();

    // Cancelling the options writes nothing.
    QTimer::singleShot(0, [&] { form->csvOptionsForm()->reject(); });
    click("ASCIIButton", path("none.csv"));
    EXPECT_FALSE(QFile::exists(path("none.csv")));

    ui.buttonAnswers << QMessageBox::No;
    click("ExcelButton", path("out.xlsx"));
    EXPECT_TRUE(ui.fileDialogs.last().filter.contains(QStringLiteral("Excel Workbook (*.xlsx)")));
    EXPECT_TRUE(contents(path("out.xlsx")).startsWith("PK")) << "a zip package";
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages.first().text,
              QStringLiteral("File successfully transfered! Would you like to launch Excel?"));
    expectPutBack();
}

// Cancel in the progress dialog stops a long transfer and leaves no file behind.
TEST_F(Transfer, CancelInTheProgressDialogLeavesNoFile)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 200000; ++i)
        rows.append({QString::number(i), QStringLiteral("name"), QVariant(), QVariant()});
    open(rows);
    for (const char *button : {"ASCIIButton", "ExcelButton"}) {
        SCOPED_TRACE(button);
        const QString file = path(qstrcmp(button, "ASCIIButton") == 0 ? "long.txt" : "long.xls");
        ui.messages.clear();
        // The user presses Cancel as soon as the transfer shows its progress.
        QTimer canceller;
        canceller.setInterval(5);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            if (QProgressDialog *p = form->transferProgress())
                p->findChild<QPushButton *>()->click();
        });
        canceller.start();
        click(button, file);
        canceller.stop();
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first().text,
                  QStringLiteral("Transfer cancelled: the file was not written."));
        expectPutBack();
    }
}

// A result the server is slow to give: Cancel stops the fetch that waits on it through the
// server's cancel, while the window goes on; no file is left, the rows read so far stay, and
// the session answers again.
TEST_F(Transfer, CancelStopsAFetchThatWaitsOnTheServer)
{
    for (const char *button : {"ASCIIButton", "ExcelButton"}) {
        SCOPED_TRACE(button);
        open(kRows, kFields, QString(), true);
        const QString file = path(qstrcmp(button, "ASCIIButton") == 0 ? "held.txt" : "held.xls");
        ui.messages.clear();
        bool busyWhileHeld = false, exitGreyed = false, closed = true;
        QString status;
        QTimer canceller;
        canceller.setInterval(5);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            if (!db.waitForHeld(0))
                return;
            busyWhileHeld = ctx->sessionBusy();
            // The program does not end under a running statement: Exit waits greyed, and
            // closing the window says why it stays.
            exitGreyed = !form->action(QStringLiteral("Exit"))->isEnabled();
            closed = form->close();
            status = form->statusBar()->currentMessage();
            form->transferProgress()->findChild<QPushButton *>()->click();
        });
        canceller.start();
        click(button, file);
        canceller.stop();
        EXPECT_TRUE(busyWhileHeld) << "the window's thread ran while the fetch waited";
        EXPECT_TRUE(exitGreyed);
        EXPECT_FALSE(closed);
        EXPECT_EQ(status,
                  QStringLiteral(
                      "A statement is running: cancel it (Esc in its window) before you exit."));
        EXPECT_TRUE(form->action(QStringLiteral("Exit"))->isEnabled());
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(ui.messages.size(), 1);
        EXPECT_EQ(ui.messages.first().text,
                  QStringLiteral("Transfer cancelled: the file was not written."));
        EXPECT_EQ(ds->recordCount(), kRows.size());
        expectPutBack();
        EXPECT_FALSE(ctx->sessionBusy());
        EXPECT_NO_THROW(ctx->OracleSession1()->commit());
    }
}
