// The Relocate Index window against the scripted driver: the dictionary reads, the create
// statement and the one unit that drops and makes the index again, All and Some, and what it
// refuses before anything is sent.
#include "adminfixture.h"
#include "indexrelocation.h"
#include "qtprinters.h"
#include "tdbgrideasy.h"
#include "tno3dcombobox.h"
#include "toracledataset.h"
#include "tradiogroup.h"
#include "treloindexform.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// The three dictionary texts the form sends, spelled out exactly, newlines included, so that
// scripted answers and checks match them.
const char kIndexes[] = "SELECT INDEX_NAME, TABLE_NAME, TABLESPACE_NAME\nFROM ALL_INDEXES\nWHERE "
                        "OWNER =USER";
const char kUnique[] = "SELECT UNIQUENESS, TABLESPACE_NAME, INDEX_TYPE, INDEXING\nFROM "
                       "ALL_INDEXES\nWHERE INDEX_NAME = :INDEX_NAME\nAND OWNER = USER";
// This text binds INDEX_NAME, but the driver answers it the same way whatever the bind.
const char kColumns[] = "SELECT INDEX_OWNER, INDEX_NAME,\nTABLE_OWNER, TABLE_NAME, COLUMN_NAME,\n"
                        "COLUMN_POSITION, DESCEND\nFROM ALL_IND_COLUMNS\nWHERE INDEX_NAME "
                        "=:INDEX_NAME\nAND INDEX_OWNER = USER\nORDER BY INDEX_NAME, "
                        "COLUMN_POSITION";

// One index as the dictionary describes it. The defaults, NORMAL, FULL and ASC, describe an index
// the form can move; the refusal cases vary them.
struct Index
{
    const char *name;
    const char *table;
    const char *uniqueness;
    std::vector<const char *> columns;
    const char *type = "NORMAL";
    const char *indexing = "FULL";
    const char *descend = "ASC";
};

class Relocation : public AdminWindowTest
{
protected:
    TReloIndexForm *form = nullptr;
    // The fourth index has a quote in its name, a space in its table name and a column with a
    // space, for the quoting test.
    std::vector<Index> indexes = {
        {"EMP_UK", "EMP", "UNIQUE", {"A", "B"}},
        {"EMP_IX", "EMP", "NONUNIQUE", {"ENAME"}},
        {"DEPT_IX", "DEPT", "NONUNIQUE", {"LOC"}},
        {"Mixed'Ix", "My Table", "UNIQUE", {"col 1", "B"}},
    };

    void SetUp() override
    {
        // Scripts the tablespaces PG_DEFAULT and USERS and the four-row index list, then opens the
        // form. The calls are cleared so each test sees only its own statements.
        AdminWindowTest::SetUp();
        db.addQuery(QStringLiteral("SELECT TABLESPACE_NAME FROM DBA_TABLESPACES"),
                    QStringList{"TABLESPACE_NAME"},
                    {{QStringLiteral("PG_DEFAULT")}, {QStringLiteral("USERS")}});
        QList<QVariantList> rows;
        for (const Index &i : indexes) {
            rows << QVariantList{QString::fromUtf8(i.name), QString::fromUtf8(i.table),
                                 QStringLiteral("PG_DEFAULT")};
            // Each describe replaces the one before, so after the loop the look-ups answer for the
            // fourth index.
            describe(i);
        }
        db.addQuery(QString::fromLatin1(kIndexes),
                    QStringList{"INDEX_NAME", "TABLE_NAME", "TABLESPACE_NAME"}, rows);
        form = open<TReloIndexForm>("RelocateIndex");
        ASSERT_NE(form, nullptr);
        db.clearCalls();
    }
    // The dictionary's answers about one index: the scripted driver answers a text the same
    // whatever its binds, so the last index described is the one every look-up sees.
    void describe(const Index &i)
    {
        // Earlier answers are removed first, since further responses to one text are queued behind
        // the earlier ones.
        db.clearResponses(QString::fromLatin1(kUnique));
        db.clearResponses(QString::fromLatin1(kColumns));
        db.addQuery(QString::fromLatin1(kUnique),
                    QStringList{"UNIQUENESS", "TABLESPACE_NAME", "INDEX_TYPE", "INDEXING"},
                    {{QString::fromUtf8(i.uniqueness), QStringLiteral("PG_DEFAULT"),
                      QString::fromUtf8(i.type), QString::fromUtf8(i.indexing)}});
        QList<QVariantList> cols;
        // Column positions count from 1.
        int position = 0;
        for (const char *c : i.columns)
            cols << QVariantList{QStringLiteral("SCOTT"),     QString::fromUtf8(i.name),
                                 QStringLiteral("SCOTT"),     QString::fromUtf8(i.table),
                                 QString::fromUtf8(c),        ++position,
                                 QString::fromUtf8(i.descend)};
        db.addQuery(QString::fromLatin1(kColumns),
                    QStringList{"INDEX_OWNER", "INDEX_NAME", "TABLE_OWNER", "TABLE_NAME",
                                "COLUMN_NAME", "COLUMN_POSITION", "DESCEND"},
                    cols);
    }
    void onRow(int row)
    {
        form->DBGrid1()->setCurrentIndex(form->DBGrid1()->model()->index(row, 0));
        // Checks that the dataset followed the grid to the same row.
        ASSERT_EQ(form->OracleDataSet1()->recNo(), row);
    }
    void chooseDestination(const QString &name)
    {
        form->ComboBox1()->setCurrentIndex(form->ComboBox1()->findText(name));
        // Fails when the name is not in the list.
        ASSERT_EQ(form->ComboBox1()->currentText(), name);
    }
    // Keeps only the anonymous blocks, which are what drop and recreate an index.
    QStringList blocksSent() const
    {
        QStringList blocks;
        for (const QString &sql : db.sqlTexts())
            if (sql.startsWith(QLatin1String("BEGIN")))
                blocks << sql;
        return blocks;
    }
};

} // namespace

TEST_F(Relocation, OpensWithTheTablespacesAndTheUsersIndexes)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Relocate Index"));
    EXPECT_EQ(form->property("helpContext").toInt(), 310);
    EXPECT_EQ(form->RadioGroup1()->itemIndex(), 1) << "Some Indexes at first";
    EXPECT_EQ(form->ComboBox1()->count(), 2);
    EXPECT_EQ(form->ComboBox1()->currentText(), QString()) << "no destination at first";
    // Warning mode reports breaches of the model's rules without stopping the test.
    QAbstractItemModelTester tester(form->DBGrid1()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(form->DBGrid1()->model()->rowCount(), 4);
    QHeaderView *header = form->DBGrid1()->horizontalHeader();
    QStringList titles;
    // Headers are read in visual order through the header view, so the check holds the order the
    // user sees. The query's own order is index, table, tablespace.
    for (int visual = 0; visual < 3; ++visual)
        titles << form->DBGrid1()
                      ->model()
                      ->headerData(header->logicalIndex(visual), Qt::Horizontal)
                      .toString();
    EXPECT_EQ(titles, QStringList({"Index", "Tablespace", "Table"}));
    EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(Relocation, TheCreateStatementHasThreeLines)
{
    TIndexRelocation relocation(ctx->OracleSession1());
    describe(indexes[0]);
    // The unique index gives CREATE UNIQUE INDEX, its columns in position order, and the
    // destination tablespace.
    EXPECT_EQ(relocation.BuildCreateIndex(QStringLiteral("EMP_UK"), QStringLiteral("X")).lines,
              QStringList({"CREATE UNIQUE INDEX EMP_UK", " ON EMP (A, B)", "TABLESPACE X"}));
    describe(indexes[1]);
    EXPECT_EQ(relocation.BuildCreateIndex(QStringLiteral("EMP_IX"), QStringLiteral("USERS")).lines,
              QStringList({"CREATE  INDEX EMP_IX", " ON EMP (ENAME)", "TABLESPACE USERS"}))
        << "a plain index: two blanks between CREATE and INDEX";
    // The columns are read before the uniqueness, with EMP_UK bound to the column look-up.
    const auto calls = db.calls();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[0].sql, QString::fromLatin1(kColumns));
    EXPECT_EQ(calls[1].sql, QString::fromLatin1(kUnique));
    ASSERT_EQ(calls[0].binds.size(), 1);
    EXPECT_EQ(calls[0].binds[0].value.toString(), QStringLiteral("EMP_UK"));
}

TEST_F(Relocation, SomeMovesTheCurrentRowsIndexAsOneUnit)
{
    onRow(0);
    chooseDestination(QStringLiteral("USERS"));
    describe(indexes[0]);
    db.clearCalls();
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_TRUE(ui.messages.isEmpty());
    // The drop and the create are sent as one BEGIN ... END block, each as an EXECUTE IMMEDIATE
    // literal holding the three create lines.
    EXPECT_EQ(blocksSent(), QStringList{"BEGIN\n"
                                        "EXECUTE IMMEDIATE 'DROP INDEX EMP_UK';\n"
                                        "EXECUTE IMMEDIATE 'CREATE UNIQUE INDEX EMP_UK\n"
                                        " ON EMP (A, B)\n"
                                        "TABLESPACE USERS';\n"
                                        "END;"});
    // After the move the list is read again.
    EXPECT_EQ(db.sqlTexts().last(), QString::fromLatin1(kIndexes));
    // Afterwards the list dataset is open again and the scratch query TMPQuery is closed.
    EXPECT_TRUE(form->OracleDataSet1()->active());
    EXPECT_FALSE(ctx->TMPQuery()->active());
}

TEST_F(Relocation, NamesThatNeedQuotesAreQuotedInsideTheLiterals)
{
    // A single quote in the name is doubled inside each literal, so Mixed'Ix becomes Mixed''Ix,
    // while the double quotes stay as they are.
    const QStringList block = TIndexRelocation::relocationBlock(
        QStringLiteral("Mixed'Ix"),
        {QStringLiteral("CREATE UNIQUE INDEX \"Mixed'Ix\""),
         QStringLiteral(" ON \"My Table\" (\"col 1\", B)"), QStringLiteral("TABLESPACE USERS")});
    EXPECT_EQ(block,
              QStringList({"BEGIN", "EXECUTE IMMEDIATE 'DROP INDEX \"Mixed''Ix\"';",
                           "EXECUTE IMMEDIATE 'CREATE UNIQUE INDEX \"Mixed''Ix\"",
                           " ON \"My Table\" (\"col 1\", B)", "TABLESPACE USERS';", "END;"}));
    TIndexRelocation relocation(ctx->OracleSession1());
    describe(indexes[3]);
    // The name, the table and the column "col 1" are quoted, B stays bare, and the tablespace "my
    // ts" is quoted too.
    EXPECT_EQ(
        relocation.BuildCreateIndex(QStringLiteral("Mixed'Ix"), QStringLiteral("my ts")).lines,
        QStringList({"CREATE UNIQUE INDEX \"Mixed'Ix\"", " ON \"My Table\" (\"col 1\", B)",
                     "TABLESPACE \"my ts\""}));
}

TEST_F(Relocation, AllMovesEveryIndexFromTheCurrentRowOn)
{
    onRow(1);
    chooseDestination(QStringLiteral("USERS"));
    // item0 is the All choice.
    form->RadioGroup1()->findChild<QRadioButton *>(QStringLiteral("item0"))->click();
    // Every look-up gets EMP_IX's description, so the checks look only at each drop, which takes
    // the row's own name.
    describe(indexes[1]);
    db.clearCalls();
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_TRUE(ui.messages.isEmpty());
    const QStringList blocks = blocksSent();
    // All starts from row 1, so rows 1, 2 and 3 are moved and the walk stops at the end of the
    // list.
    ASSERT_EQ(blocks.size(), 3) << "rows 2 to 4, then the walk ends";
    EXPECT_TRUE(blocks[0].contains(QStringLiteral("'DROP INDEX EMP_IX'")));
    EXPECT_TRUE(blocks[1].contains(QStringLiteral("'DROP INDEX DEPT_IX'")));
    EXPECT_TRUE(blocks[2].contains(QStringLiteral("'DROP INDEX \"Mixed''Ix\"'")));
    EXPECT_EQ(db.sqlTexts().last(), QString::fromLatin1(kIndexes));
}

TEST_F(Relocation, NothingIsDroppedThatCannotBeMadeAgainWhole)
{
    const struct
    {
        Index index;
        const char *told; // nullptr: the message of an index without columns
    } cases[] = {
        {{"D_IX", "EMP", "NONUNIQUE", {"A"}, "NORMAL", "FULL", "DESC"}, "a descending column"},
        {{"E_IX", "EMP", "NONUNIQUE", {"UPPER(ENAME)"}, "FUNCTION-BASED NORMAL"}, "an expression"},
        {{"H_IX", "EMP", "NONUNIQUE", {"A"}, "HASH"}, "another access method (HASH)"},
        {{"P_IX", "EMP", "NONUNIQUE", {"A"}, "NORMAL", "PARTIAL"}, "a predicate"},
        {{"N_IX", "EMP", "NONUNIQUE", {}}, nullptr},
    };
    // The grid stays on row 0 throughout, so each message names EMP_UK whatever was described.
    onRow(0);
    chooseDestination(QStringLiteral("USERS"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index.name);
        describe(c.index);
        ui.messages.clear();
        db.clearCalls();
        QTest::mouseClick(form->Button1(), Qt::LeftButton);
        // A refused index never reaches the server: no block is sent.
        EXPECT_EQ(blocksSent(), QStringList()) << "nothing is dropped";
        ASSERT_EQ(ui.messages.size(), 1);
        const QString expected =
            c.told ? QStringLiteral("The index EMP_UK has %1, which its create statement would "
                                    "not make again; it was not moved.")
                         .arg(QString::fromUtf8(c.told))
                   : QStringLiteral("The columns of the index EMP_UK could not be read; it was "
                                    "not moved.");
        EXPECT_EQ(ui.messages[0].text, expected);
    }
}

TEST_F(Relocation, WithoutADestinationNothingIsSent)
{
    onRow(0);
    // No destination was chosen, so the form refuses before sending anything.
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    EXPECT_EQ(db.sqlTexts(), QStringList());
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("Choose the destination tablespace first."));
}

TEST_F(Relocation, TheServersRefusalIsReportedAndTheListReadAgain)
{
    onRow(1);
    chooseDestination(QStringLiteral("PG_DEFAULT"));
    describe(indexes[1]);
    const QString block = QStringLiteral("BEGIN\nEXECUTE IMMEDIATE 'DROP INDEX EMP_IX';\n"
                                         "EXECUTE IMMEDIATE 'CREATE  INDEX EMP_IX\n ON EMP "
                                         "(ENAME)\nTABLESPACE PG_DEFAULT';\nEND;");
    // The exact block for EMP_IX to PG_DEFAULT is made to fail with the server's text.
    db.addError(block, QStringLiteral("permission denied for tablespace pg_default"));
    db.clearCalls();
    QTest::mouseClick(form->Button1(), Qt::LeftButton);
    ASSERT_EQ(ui.messages.size(), 1);
    // The server's text is shown just as it came.
    EXPECT_EQ(ui.messages[0].text, QStringLiteral("permission denied for tablespace pg_default"));
    EXPECT_EQ(blocksSent(), QStringList{block});
    // The list is read again even after the failure, and all four rows remain.
    EXPECT_EQ(db.sqlTexts().last(), QString::fromLatin1(kIndexes));
    EXPECT_EQ(form->DBGrid1()->model()->rowCount(), 4);
}

TEST_F(Relocation, AfterALogonAsAnotherUserTheListIsTheNewUsers)
{
    logOnAs(QStringLiteral("hr"));
    // The log-on makes the form read the list again.
    EXPECT_TRUE(db.sqlTexts().contains(QString::fromLatin1(kIndexes)));
    EXPECT_TRUE(form->OracleDataSet1()->active());
    EXPECT_EQ(form->DBGrid1()->model()->rowCount(), 4);
}
