// The schema export against the scripted driver: the exact bytes of every file, the statements
// sent, the safe file names, and what a failure leaves behind; the window's controls and the
// main window's command.
#include "eoracleerror.h"
#include "qtprinters.h"
#include "scripteddriver.h"
#include "scriptedui.h"
#include "sqltext.h"
#include "tappcontext.h"
#include "texpform.h"
#include "texportfile.h"
#include "tmainform.h"
#include "tregistry.h"
#include "tschemaexport.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Joins the parts with LF. This reproduces the exporter's multi-line statements, which the
// scripted database must recognise by their text.
QString lines(std::initializer_list<const char *> parts)
{
    QStringList l;
    for (const char *p : parts)
        l << QString::fromUtf8(p);
    return l.join(u'\n');
}

// The dictionary query for a table's column names and types. Its results are what decide which
// columns are skipped.
QString columnTypesSql(const QString &table)
{
    return lines({"SELECT COLUMN_NAME, DATA_TYPE FROM ALL_TAB_COLUMNS", "WHERE OWNER = 'SCOTT'"}) +
           QStringLiteral("\nAND TABLE_NAME = '%1'").arg(table);
}

// The stored-source query for one object and kind, returning its text lines in line order.
QString sourceSql(const QString &name, const QString &kind)
{
    return QStringLiteral("select text from all_source\nwhere owner = 'SCOTT'\nand name = '%1'\n"
                          "and type = '%2'\norder by line")
        .arg(name, kind);
}

// Fixture that runs the exporter against the scripted database. Members are declared so that the
// exporter is destroyed before its query, and the query before the context both depend on.
class SchemaExport : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    std::unique_ptr<TAppContext> ctx;
    std::unique_ptr<TOracleQuery> expQuery;
    std::unique_ptr<TSchemaExport> exporter;
    // Every position passed to Progress, in the order the calls arrived.
    QList<qint64> positions;

    void SetUp() override
    {
        // The context's sessions come from the scripted database's factory, so every statement
        // sent is answered from that script.
        ctx = std::make_unique<TAppContext>(db.factory());
        ctx->OracleSession1()->setLogonUsername(QStringLiteral("scott"));
        ctx->OracleSession1()->logOn();
        expQuery = std::make_unique<TOracleQuery>(ctx->OracleSession1());
        exporter = std::make_unique<TSchemaExport>(ctx.get(), expQuery.get());
        exporter->Owner = QStringLiteral("SCOTT");
        exporter->Directory = dir.path();
        exporter->Progress = [this](const QString &, qint64, qint64, qint64 position) {
            positions << position;
        };
    }

    // A table of rows: its count, its dictionary types and its SELECT *.
    void addTable(const QString &name, const QList<DbColumn> &columns, const QStringList &types,
                  const QList<QVariantList> &rows)
    {
        // Registers a table's three statements: the row count, the column types and SELECT *.
        // oracleIdentifier quotes names that need it, as "Hard" does later. The types list must
        // hold one entry for each column.
        db.addQuery(QStringLiteral("SELECT COUNT(*) FROM ") + oracleIdentifier(name),
                    QStringList{"COUNT(*)"}, {{QString::number(rows.size())}});
        QList<QVariantList> typeRows;
        for (int i = 0; i < columns.size(); ++i)
            typeRows << QVariantList{columns[i].name, types[i]};
        db.addQuery(columnTypesSql(name), QStringList{"COLUMN_NAME", "DATA_TYPE"}, typeRows);
        db.addQuery(QStringLiteral("SELECT * FROM ") + oracleIdentifier(name), columns, rows);
    }
    QByteArray contents(const QString &fileName) const
    {
        QFile f(dir.filePath(fileName));
        // A missing file reads as "(missing)", so it compares unequal even to an expected empty
        // file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    // The plain files in the folder, sorted by name, giving a stable order to compare against.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(SchemaExport, TableDataIsOneInsertPerRowWithoutLongColumnsAndWithQuotesDoubled)
{
    // NOTES is typed LONG in the dictionary, so it disappears from both the column list and the
    // values, whatever the driver reports for it.
    addTable(QStringLiteral("EMP"),
             {{"EMPNO", TFieldType::Integer},
              {"ENAME", TFieldType::Text},
              {"NOTES", TFieldType::Text},
              {"SAL", TFieldType::Float}},
             {"NUMBER", "VARCHAR2", "LONG", "NUMBER"},
             {{"7369", "O'BRIEN", "some text", "3.5"},
              {"7370", "O'", "x", QVariant()},
              {"7371", QStringLiteral("two\nlines Zoë"), QVariant(), "0"}});
    addTable(QStringLiteral("EMPTY"), {{"ID", TFieldType::Integer}}, {"NUMBER"}, {});
    addTable(QStringLiteral("ONLYLONG"), {{"L", TFieldType::Text}}, {"LONG"}, {{"a"}, {"b"}});

    exporter->ExportTableData({"EMP", "EMPTY", "ONLYLONG"});

    // Quotes are doubled, so "O'" becomes 'O'''. A null SAL becomes NULL. The LF inside ENAME is
    // written as CR LF, and the non-ASCII text is written as UTF-8.
    EXPECT_EQ(contents("EMP.txt"),
              QStringLiteral(
                  "INSERT INTO EMP(EMPNO,ENAME,SAL) VALUES ('7369','O''BRIEN','3.5');\r\n"
                  "INSERT INTO EMP(EMPNO,ENAME,SAL) VALUES ('7370','O''',NULL);\r\n"
                  "INSERT INTO EMP(EMPNO,ENAME,SAL) VALUES ('7371','two\r\nlines Zoë','0');\r\n")
                  .toUtf8());
    // When every column is skipped, each row still yields one INSERT, with empty column and value
    // lists.
    EXPECT_EQ(
        contents("ONLYLONG.txt"),
        QByteArray("INSERT INTO ONLYLONG() VALUES ();\r\nINSERT INTO ONLYLONG() VALUES ();\r\n"));
    EXPECT_EQ(files(), (QStringList{"EMP.txt", "ONLYLONG.txt"}))
        << "a table without rows gets no file";
    // Each table with n rows reports positions 1 to n+1 and then 0. EMP's three rows give
    // 1,2,3,4,0 and ONLYLONG's two give 1,2,3,0. EMPTY reports nothing.
    EXPECT_EQ(positions, (QList<qint64>{1, 2, 3, 4, 0, 1, 2, 3, 0}));
    EXPECT_TRUE(db.sqlTexts().contains(QStringLiteral("SELECT * FROM EMP")));
    EXPECT_TRUE(exporter->TableFailures.isEmpty());
    // Report lists the skipped columns per table, in the order the tables were exported.
    EXPECT_EQ(exporter->Report(), (QStringList{"EMP: left out of the export: NOTES (LONG)",
                                               "ONLYLONG: left out of the export: L (LONG)"}));
}

TEST_F(SchemaExport, ValuesAreWrittenAsTheDatabaseHoldsThem)
{
    // The server's own text: an empty text apart from NULL, CRs that no line end may change,
    // binary data, ISO dates with a fraction, a zone and an era, names that need quotes.
    addTable(QStringLiteral("Hard"),
             {{"T", TFieldType::Text},
              {"B", TFieldType::Binary},
              {"D", TFieldType::Date},
              {"select", TFieldType::Float}},
             {"VARCHAR2", "RAW", "TIMESTAMP(6) WITH TIME ZONE", "FLOAT"},
             {{"", "\\x00ff", "2024-03-05 13:04:59.25+01", "1e+300"},
              {"a\rb\r\nc\r", QVariant(), "0044-03-15 00:00:00 BC", QVariant()},
              {"\r", "\\x", QVariant(), "-0"}});
    exporter->ExportTableData({"Hard"});
    // Mapping checked here: empty text becomes ''::text, and every CR becomes CHR(13) joined with
    // || (the LF after it still becomes CR LF inside the literal). Bytes become HEXTORAW in
    // upper-case hex, with '\x' giving HEXTORAW(''). Dates and '-0' stay as the server's text, and
    // "Hard" and "select" are quoted.
    EXPECT_EQ(contents("Hard.txt"),
              QByteArray("INSERT INTO \"Hard\"(T,B,D,\"select\") VALUES "
                         "(''::text,HEXTORAW('00FF'),'2024-03-05 13:04:59.25+01','1e+300');\r\n"
                         "INSERT INTO \"Hard\"(T,B,D,\"select\") VALUES "
                         "('a'||CHR(13)||'b'||CHR(13)||'\r\nc'||CHR(13),NULL,"
                         "'0044-03-15 00:00:00 BC',NULL);\r\n"
                         "INSERT INTO \"Hard\"(T,B,D,\"select\") VALUES "
                         "(CHR(13),HEXTORAW(''),NULL,'-0');\r\n"));
}

TEST_F(SchemaExport, SkippedColumnTypes)
{
    // LONG, LONG RAW and REFCURSOR are skipped, while LOB, character, number, date and RAW types
    // are kept.
    for (const char *type : {"LONG", "LONG RAW", "REFCURSOR"})
        EXPECT_TRUE(TSchemaExport::IsSkippedColumnType(QString::fromLatin1(type))) << type;
    for (const char *type : {"CLOB", "BLOB", "VARCHAR2", "NUMBER", "DATE", "RAW"})
        EXPECT_FALSE(TSchemaExport::IsSkippedColumnType(QString::fromLatin1(type))) << type;
}

// Cases for the file name a table gets. '/', '\', '%' and tab are percent-encoded, as are the dots
// of ".." segments. A dot inside a name such as V1.2, spaces and non-ASCII letters are kept as
// they are.
TEST(TableFileName, StaysInsideTheFolder)
{
    const struct
    {
        const char *table, *file;
    } cases[] = {
        {"EMP", "/d/EMP.txt"},
        {"MY TABLE", "/d/MY TABLE.txt"},
        {"A/B", "/d/A%2FB.txt"},
        {"..", "/d/%2E%2E.txt"},
        {"../../etc/passwd", "/d/%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.txt"},
        {"A\\B", "/d/A%5CB.txt"},
        {"100%", "/d/100%25.txt"},
        {"TAB\tLE", "/d/TAB%09LE.txt"},
        {"V1.2", "/d/V1.2.txt"},
        {"Zoë", "/d/Zoë.txt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TSchemaExport::TableFileName(QStringLiteral("/d"), QString::fromUtf8(c.table)),
                  QString::fromUtf8(c.file));
}

// A name that is a relative path gets an encoded file name inside the folder, while the INSERT
// still uses the real, quoted name.
TEST_F(SchemaExport, ATableNameThatIsAPathWritesInsideTheFolder)
{
    const QString name = QStringLiteral("../escape");
    addTable(name, {{"ID", TFieldType::Integer}}, {"NUMBER"}, {{"1"}});
    exporter->ExportTableData({name});
    EXPECT_EQ(files(), QStringList{"%2E%2E%2Fescape.txt"});
    EXPECT_FALSE(QFile::exists(dir.filePath("../escape.txt")));
    EXPECT_EQ(contents("%2E%2E%2Fescape.txt"),
              QByteArray("INSERT INTO \"../escape\"(ID) VALUES ('1');\r\n"));
}

// The count for DOCS succeeds but its SELECT * fails. The failure is recorded with the driver's
// message, DOCS gets no file, and LATER is still exported.
TEST_F(SchemaExport, ATableThatFailsIsReportedAndLeavesNoFileWhileTheOthersAreWritten)
{
    addTable(QStringLiteral("DEPT"), {{"ID", TFieldType::Integer}}, {"NUMBER"}, {{"1"}});
    db.addQuery(QStringLiteral("SELECT COUNT(*) FROM DOCS"), QStringList{"COUNT(*)"}, {{"2"}});
    db.addError(QStringLiteral("SELECT * FROM DOCS"), QStringLiteral("permission denied"));
    addTable(QStringLiteral("LATER"), {{"ID", TFieldType::Integer}}, {"NUMBER"}, {{"1"}});
    exporter->ExportTableData({"DEPT", "DOCS", "LATER"});
    ASSERT_EQ(exporter->TableFailures.size(), 1);
    EXPECT_EQ(exporter->TableFailures[0].table, QStringLiteral("DOCS"));
    EXPECT_EQ(exporter->TableFailures[0].reason, QStringLiteral("permission denied"));
    EXPECT_EQ(exporter->Report(),
              QStringList{QStringLiteral("DOCS was not exported: permission denied")});
    EXPECT_EQ(files(), (QStringList{"DEPT.txt", "LATER.txt"}));
    EXPECT_EQ(contents("LATER.txt"), QByteArray("INSERT INTO LATER(ID) VALUES ('1');\r\n"));
}

// Needs the system's English error text. Table exports record one failure per table and return
// normally, while the grants, views and code exports throw std::runtime_error holding the path and
// the system message.
TEST_F(SchemaExport, AMissingFolderEndsTheExportWithThePathAndTheSystemsMessage)
{
    addTable(QStringLiteral("DEPT"), {{"ID", TFieldType::Integer}}, {"NUMBER"}, {{"1"}});
    exporter->Directory = dir.filePath("missing");
    // Each table is reported; the other files end their export.
    exporter->ExportTableData({"DEPT"});
    ASSERT_EQ(exporter->TableFailures.size(), 1);
    EXPECT_TRUE(exporter->TableFailures[0].reason.contains(dir.filePath("missing/DEPT.txt")));
    EXPECT_TRUE(exporter->TableFailures[0].reason.contains("No such file or directory"));
    // Each script export is run in turn, and each must throw rather than return.
    for (const auto &run : std::initializer_list<std::function<void()>>{
             [&] { exporter->ExportGrants(true, {}); }, [&] { exporter->ExportViews({}); },
             [&] { exporter->ExportStoredCode(false, false, false); }}) {
        try {
            run();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            const QString message = QString::fromUtf8(e.what());
            EXPECT_TRUE(message.contains(dir.filePath("missing/"))) << e.what();
            EXPECT_TRUE(message.contains(QLatin1String("No such file or directory"))) << e.what();
        }
    }
}

// With all set, one query covers the owner's grants, ordered by table and grantee. Consecutive
// rows with the same table and grantee merge into one GRANT, with privileges joined by ", " in row
// order.
TEST_F(SchemaExport, GrantsAreGroupedByTableAndGranteeOrByGranteeForOneObject)
{
    const QStringList columns{"TABLE_NAME", "PRIVILEGE", "GRANTEE"};
    db.addQuery(lines({"SELECT TABLE_NAME, PRIVILEGE, GRANTEE FROM ALL_TAB_PRIVS_MADE",
                       "WHERE OWNER = 'SCOTT'", "ORDER BY TABLE_NAME, GRANTEE"}),
                columns,
                {{"DEPT", "SELECT", "HR"},
                 {"EMP", "SELECT", "HR"},
                 {"EMP", "SELECT", "SCOTT2"},
                 {"EMP", "UPDATE", "SCOTT2"}});
    exporter->ExportGrants(true, {});
    EXPECT_EQ(contents("grants.txt"), QByteArray("GRANT SELECT ON DEPT TO HR;\r\n"
                                                 "GRANT SELECT ON EMP TO HR;\r\n"
                                                 "GRANT SELECT, UPDATE ON EMP TO SCOTT2;\r\n"));

    // Clears the recorded calls, so that sqlTexts().last() below refers only to the second export.
    db.clearCalls();
    db.addQuery(
        lines({"SELECT TABLE_NAME, PRIVILEGE, GRANTEE FROM ALL_TAB_PRIVS_MADE",
               "WHERE OWNER = 'SCOTT'", "AND TABLE_NAME = 'MY'", "ORDER BY TABLE_NAME, GRANTEE"}),
        columns, {{"MY", "SELECT", "HR"}, {"MY", "INSERT", "HR"}, {"MY", "SELECT", "PUBLIC"}});
    // Each entry's object name is the text before its first '-', so MY-TABLE-TABLE queries MY.
    // NOGRANTS returns no rows and adds nothing, and the earlier grants.txt is replaced, not
    // extended.
    exporter->ExportGrants(false, {"MY-TABLE-TABLE", "NOGRANTS-VIEW"});
    EXPECT_EQ(contents("grants.txt"), QByteArray("GRANT SELECT, INSERT ON MY TO HR;\r\n"
                                                 "GRANT SELECT ON MY TO PUBLIC;\r\n"));
    EXPECT_TRUE(db.sqlTexts().last().contains(QLatin1String("AND TABLE_NAME = 'NOGRANTS'")));
}

// Grants are collected in full before the file is written. When B fails, C is never asked for and
// the old file stays untouched.
TEST_F(SchemaExport, GrantsStopAtAFailingQueryLeavingTheFileAsItWas)
{
    const QStringList columns{"TABLE_NAME", "PRIVILEGE", "GRANTEE"};
    const QString head = lines(
        {"SELECT TABLE_NAME, PRIVILEGE, GRANTEE FROM ALL_TAB_PRIVS_MADE", "WHERE OWNER = 'SCOTT'"});
    db.addQuery(head + "\nAND TABLE_NAME = 'A'\nORDER BY TABLE_NAME, GRANTEE", columns,
                {{"A", "SELECT", "HR"}});
    db.addError(head + "\nAND TABLE_NAME = 'B'\nORDER BY TABLE_NAME, GRANTEE",
                QStringLiteral("permission denied"));
    {
        QFile old(dir.filePath("grants.txt"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("GRANT SELECT ON OLD TO HR;\r\n");
    }
    EXPECT_THROW(exporter->ExportGrants(false, {"A-TABLE", "B-TABLE", "C-TABLE"}), EOracleError);
    EXPECT_EQ(contents("grants.txt"), QByteArray("GRANT SELECT ON OLD TO HR;\r\n"));
}

TEST_F(SchemaExport, ViewsFollowOneAnotherAndNoViewsWriteAnEmptyFile)
{
    const QStringList columns{"OWNER", "VIEW_NAME", "TEXT_LENGTH", "TEXT"};
    db.addQuery(lines({"SELECT * FROM ALL_VIEWS", "WHERE OWNER = 'SCOTT'", "AND VIEW_NAME = 'V1'"}),
                columns, {{"SCOTT", "V1", "20", "select 1\nfrom dual\n"}});
    db.addError(
        lines({"SELECT * FROM ALL_VIEWS", "WHERE OWNER = 'SCOTT'", "AND VIEW_NAME = 'BAD'"}),
        QStringLiteral("lookup failed"));
    // Views are written in list order, and a repeated name is written again. GONE, which returns
    // no rows, writes the placeholder line. BAD, whose query fails, contributes nothing.
    exporter->ExportViews({"V1", "GONE", "BAD", "V1"});
    // A view's text has its LF turned into CR LF and is followed by a "/" line and a blank line.
    const QByteArray v1 = "CREATE OR REPLACE VIEW V1\r\nAS\r\nselect 1\r\nfrom dual\r\n/\r\n\r\n";
    EXPECT_EQ(contents("views.txt"), v1 + "No fields found in this view.\r\n\r\n" + v1);

    // An empty list still truncates views.txt to nothing.
    exporter->ExportViews({});
    EXPECT_EQ(contents("views.txt"), QByteArray());
}

// Registers the object-name query for one object type.
TEST_F(SchemaExport, StoredCodeFunctionsThenProceduresThenPackagesEachWithItsBody)
{
    const auto names = [this](const char *type, const QList<QVariantList> &rows) {
        db.addQuery(QStringLiteral("select object_name from all_objects where owner = 'SCOTT' and "
                                   "object_type = '%1'")
                        .arg(QLatin1String(type)),
                    QStringList{"OBJECT_NAME"}, rows);
    };
    names("FUNCTION", {{"F1"}});
    names("PROCEDURE", {{"P1"}});
    names("PACKAGE", {{"PK"}});
    db.addQuery(sourceSql("F1", "FUNCTION"), QStringList{"TEXT"},
                {{"FUNCTION F1 RETURN NUMBER IS\n"}, {"\n"}, {"BEGIN RETURN 1; END;"}});
    db.addQuery(sourceSql("PK", "PACKAGE"), QStringList{"TEXT"}, {{"PACKAGE PK IS\n"}, {"END;\n"}});
    db.addError(sourceSql("PK", "PACKAGE BODY"), QStringLiteral("no body"));

    // Output order is functions, then procedures, then packages. P1 has no source registered and
    // gets a header with an empty body. PK's spec is followed by its body, and because the body
    // query fails, only the "/" line and blank line are written for it.
    exporter->ExportStoredCode(true, true, true);
    EXPECT_EQ(contents("funcs.txt"),
              QByteArray("CREATE OR REPLACE \r\nFUNCTION F1 RETURN NUMBER IS\r\n"
                         "\r\nBEGIN RETURN 1; END;\r\n/\r\n\r\n"
                         "CREATE OR REPLACE \r\n/\r\n\r\n"
                         "CREATE OR REPLACE \r\nPACKAGE PK IS\r\nEND;\r\n/\r\n\r\n"
                         "/\r\n\r\n"));

    // With every kind unchecked, funcs.txt is still rewritten, and now empty.
    exporter->ExportStoredCode(false, false, false);
    EXPECT_EQ(contents("funcs.txt"), QByteArray());
}

TEST_F(SchemaExport, SourceNotAvailableOnlyWhenTheFirstObjectFails)
{
    db.addQuery(QStringLiteral("select object_name from all_objects where owner = 'SCOTT' and "
                               "object_type = 'PROCEDURE'"),
                QStringList{"OBJECT_NAME"}, {{"BAD"}, {"P2"}});
    db.addError(sourceSql("BAD", "PROCEDURE"), QStringLiteral("failed"));
    db.addError(sourceSql("P2", "PROCEDURE"), QStringLiteral("failed"));
    // The first object's source fails, which writes "(Source not available)" and its "/" line. P2
    // then fails too, but adds nothing at all.
    exporter->ExportStoredCode(false, true, false);
    EXPECT_EQ(contents("funcs.txt"), QByteArray("(Source not available)\r\n\r\n/\r\n\r\n"));
}

// Registers the three listing queries the window runs when it is built, so they must be in place
// before the form is created.
class ExportWindow : public SchemaExport
{
protected:
    std::unique_ptr<TExpForm> form;

    void SetUp() override
    {
        SchemaExport::SetUp();
        db.addQuery(QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = 'SCOTT'"),
                    QStringList{"TABLE_NAME"}, {{"EMP"}, {"DEPT"}, {"BONUS"}});
        db.addQuery(QStringLiteral("SELECT OBJECT_NAME||'-'||OBJECT_TYPE FROM ALL_OBJECTS WHERE "
                                   "OWNER = 'SCOTT'"),
                    QStringList{"X"}, {{"EMP-TABLE"}, {"PK-PACKAGE BODY"}});
        db.addQuery(QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = 'SCOTT'"),
                    QStringList{"VIEW_NAME"}, {{"V1"}, {"V2"}});
        form = std::make_unique<TExpForm>(ctx.get());
        form->DirectoryEdit1()->setText(dir.path());
    }
    // The window goes before the fixture's context and query.
    void TearDown() override { form.reset(); }
};

TEST_F(ExportWindow, ListsInServerOrderAndRadioGroupsEnableTheirLists)
{
    // Lists keep the server's order (BONUS last) rather than sorting.
    ASSERT_EQ(form->LBTable()->count(), 3);
    EXPECT_EQ(form->LBTable()->item(2)->text(), QStringLiteral("BONUS"));
    EXPECT_EQ(form->ListBox1()->item(1)->text(), QStringLiteral("PK-PACKAGE BODY"));
    EXPECT_EQ(form->ListBox2()->count(), 2);

    EXPECT_FALSE(form->ListBox1()->isEnabled());
    // Choosing index 1 of a radio group enables its list, and index 0 disables it again.
    TExpForm::setItemIndex(form->RadioGroup1(), 1);
    EXPECT_TRUE(form->ListBox1()->isEnabled());
    TExpForm::setItemIndex(form->RadioGroup1(), 0);
    EXPECT_FALSE(form->ListBox1()->isEnabled());

    EXPECT_FALSE(form->ListBox2()->isEnabled());
    TExpForm::setItemIndex(form->RadioGroup2(), 1);
    EXPECT_TRUE(form->ListBox2()->isEnabled());
}

TEST_F(ExportWindow, ExportRunsTheActiveTabOnTheSelectedEntriesInListOrder)
{
    addTable(QStringLiteral("EMP"), {{"ID", TFieldType::Integer}}, {"NUMBER"}, {{"1"}, {"2"}});
    addTable(QStringLiteral("BONUS"), {{"ID", TFieldType::Integer}}, {"NUMBER"}, {{"3"}});
    // Selected in reverse, but exported in list order: EMP is counted before BONUS.
    form->LBTable()->item(2)->setSelected(true);
    form->LBTable()->item(0)->setSelected(true);
    form->BtnExport()->click();
    EXPECT_EQ(files(), (QStringList{"BONUS.txt", "EMP.txt"}));
    QStringList counted;
    for (const QString &sql : db.sqlTexts())
        if (sql.startsWith(QLatin1String("SELECT COUNT(*)")))
            counted << sql;
    EXPECT_EQ(counted, (QStringList{"SELECT COUNT(*) FROM EMP", "SELECT COUNT(*) FROM BONUS"}));
    // Resetting a QProgressBar sets its value to minimum - 1, which is its resting state.
    EXPECT_EQ(form->Progress()->value(), form->Progress()->minimum() - 1)
        << "the bar is back at rest";
    // The table export ends with what it wrote and the time it took.
    ASSERT_EQ(ui.messages.size(), 1);
    // EMP's two rows plus BONUS's one give 3 rows. The seconds may use a point or a comma as
    // decimal mark.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\A2 tables and 3 rows written in [0-9.,]+ seconds\\.\\z"))
                    .match(ui.messages[0].text)
                    .hasMatch())
        << ui.messages[0].text.toStdString();
    ui.messages.clear();

    // "Some Views" with nothing selected, then the unchecked code kinds: empty files.
    form->PageControl1()->setCurrentIndex(2);
    TExpForm::setItemIndex(form->RadioGroup2(), 1);
    form->BtnExport()->click();
    EXPECT_EQ(contents("views.txt"), QByteArray());
    // Page 3 is the code tab. Unchecking all three kinds yields an empty funcs.txt.
    form->PageControl1()->setCurrentIndex(3);
    for (int i = 0; i < 3; ++i)
        form->RxCheckListBox1()->item(i)->setCheckState(Qt::Unchecked);
    form->BtnExport()->click();
    EXPECT_EQ(contents("funcs.txt"), QByteArray());
    EXPECT_TRUE(ui.messages.isEmpty()) << "the script exports end silently";
}

// Cancel stops a table export whose rows wait on the server: the table it was writing leaves
// no file, the tables after it are not begun, and the closing message says what was written.
TEST_F(ExportWindow, CancelStopsTheTableExportAndSaysWhatWasWritten)
{
    // EMP completes with two rows. DEPT claims 50 rows, but its fetch is held by the scripted
    // database, so the export stalls there.
    addTable(QStringLiteral("EMP"), {{"ID", TFieldType::Integer}}, {"NUMBER"}, {{"1"}, {"2"}});
    db.addQuery(QStringLiteral("SELECT COUNT(*) FROM DEPT"), QStringList{"COUNT(*)"}, {{"50"}});
    db.addQuery(columnTypesSql(QStringLiteral("DEPT")), QStringList{"COLUMN_NAME", "DATA_TYPE"},
                {{"ID", "NUMBER"}});
    db.addHeldFetchQuery(QStringLiteral("SELECT * FROM DEPT"), {{"ID", TFieldType::Integer}},
                         {{"10"}});
    for (int i = 0; i < 3; ++i)
        form->LBTable()->item(i)->setSelected(true);
    bool cancelOffered = false;
    QTimer canceller;
    canceller.setInterval(5);
    // The timer fires while BtnExport's click is still running. When the held fetch is reached, it
    // records whether Cancel is enabled and Export disabled, then clicks Cancel.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (!db.waitForHeld(0))
            return;
        cancelOffered = form->BtnCancel()->isEnabled() && !form->BtnExport()->isEnabled();
        form->BtnCancel()->click();
    });
    canceller.start();
    form->BtnExport()->click();
    canceller.stop();
    EXPECT_TRUE(cancelOffered);
    // EMP finished; DEPT, cancelled mid-fetch, leaves no file.
    EXPECT_EQ(files(), QStringList{"EMP.txt"});
    for (const QString &sql : db.sqlTexts())
        EXPECT_NE(sql, QStringLiteral("SELECT COUNT(*) FROM BONUS")) << "begun after the cancel";
    // Only EMP counts as written, giving 1 table and 2 rows.
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                                       "\\AExport cancelled: 1 table and 2 rows written in [0-9.,]+ seconds\\.\\z"))
                    .match(ui.messages[0].text)
                    .hasMatch())
        << ui.messages[0].text.toStdString();
    EXPECT_FALSE(form->BtnCancel()->isEnabled());
    EXPECT_TRUE(form->BtnExport()->isEnabled());
    // After the cancel, both buttons are back in their resting state and the session is no longer
    // busy.
    EXPECT_FALSE(ctx->sessionBusy());
}

TEST_F(ExportWindow, AFailureIsReportedAndTheFolderComesFromTheFolderDialog)
{
    // The scripted folder dialog answers with a folder that does not exist, so the grants export
    // must fail.
    ui.fileAnswers << dir.filePath("nowhere");
    form->DirectoryButton()->click();
    EXPECT_EQ(form->DirectoryEdit1()->text(), dir.filePath("nowhere"));

    form->PageControl1()->setCurrentIndex(1);
    form->BtnExport()->click();
    ASSERT_EQ(ui.messages.size(), 1);
    // The failure reaches the user as one message naming the grants file path, and the window
    // stays usable.
    EXPECT_TRUE(ui.messages[0].text.contains(dir.filePath("nowhere/grants.txt")))
        << ui.messages[0].text.toStdString();
    EXPECT_TRUE(form->isEnabled());
}

TEST(MainWindowExport, TheExportCommandOpensANewExportWindowEachTime)
{
    QTemporaryDir dir;
    // The registry is pointed at the temporary folder for this test and reset at the end, once the
    // window is destroyed.
    TRegistry::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    ScriptedDatabase db;
    TScriptedUserInterface ui;
    TAppContext ctx(db.factory());
    ctx.OracleSession1()->logOn();
    {
        TMainForm form(&ctx);
        // Triggering Export twice gives two separate export windows, not one window reused.
        form.action(QStringLiteral("Export"))->trigger();
        form.action(QStringLiteral("Export"))->trigger();
        const QList<TExpForm *> windows = form.findChildren<TExpForm *>();
        ASSERT_EQ(windows.size(), 2);
        EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("Export"));
        EXPECT_TRUE(ui.messages.isEmpty());
    }
    TRegistry::setFilePath(QString());
}

} // namespace
