// The Structure text against the test database: the statements written from the dictionary run
// again and give the same dictionary rows; names of every shape list, show and drop; and the
// torvane program's --ddl prints the same text.
#include "qtprinters.h"
#include "tappcontext.h"
#include "testdb.h"
#include "tobjectddl.h"
#include "tobjecttree.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Fixture for the live tests: each test gets its own TAppContext, and SetUp logs its first session
// on to the test service as SCOTT before the test body runs.
class LiveDdl : public ::testing::Test
{
protected:
    TAppContext ctx;
    // The pointer is taken from ctx while the fixture is being built, so ctx must stay declared
    // above it, because members are initialised in declaration order.
    TOracleSession *session = ctx.OracleSession1();

    void SetUp() override
    {
        session->setTrimStringFields(true);
        session->setLogonUsername(QStringLiteral("SCOTT"));
        session->setLogonPassword(testPassword(QStringLiteral("SCOTT")));
        session->setLogonDatabase(testService());
        // Every logon setting is made before logOn, so the session opens with all of them in
        // place.
        session->logOn();
    }
    void exec(const QString &sql) { execSql(session, sql); }
    // tableRows compares two of these lists whole, so each query passed here fixes its row order
    // with an order by.
    QStringList rows(const QString &sql) { return queryRows(session, sql); }
    // Runs each statement of a Structure text, as the worksheet would: the lines up to a "/".
    void runText(const QStringList &lines)
    {
        // Holds the lines read since the last "/". Lines after the final "/" are never run. For a
        // view text {"CREATE OR REPLACE VIEW V", "AS", query, "/", ""}, one three-line statement
        // runs and the closing "" is left unrun.
        QStringList statement;
        for (const QString &l : lines) {
            // Only a line that is exactly "/" ends a statement. A "/" with blanks around it stays
            // part of the statement text.
            if (l == QLatin1String("/")) {
                // The lines of one statement are joined with '\n', and the "/" itself is not sent.
                exec(statement.join(u'\n'));
                statement.clear();
            } else {
                statement << l;
            }
        }
    }
    // Returns the table's column rows in column_id order, followed by its index-column rows
    // ordered by index name and position. A rebuilt table therefore compares equal only if types,
    // sizes, nullability, defaults, column order and every index's columns and their order all
    // match. The name is given in upper case, the form the dictionary keeps for unquoted names.
    QStringList tableRows(const QString &table)
    {
        return rows(QStringLiteral("select column_name, data_type, data_length, data_precision, "
                                   "data_scale, nullable, data_default from all_tab_columns "
                                   "where owner = 'SCOTT' and table_name = '%1' order by "
                                   "column_id")
                        .arg(table)) +
               rows(QStringLiteral("select i.index_name, i.uniqueness, c.column_name, "
                                   "c.column_position from all_indexes i, all_ind_columns c "
                                   "where c.index_owner = i.owner and c.index_name = "
                                   "i.index_name and i.table_owner = 'SCOTT' and i.table_name "
                                   "= '%1' order by 1, 4")
                        .arg(table));
    }
};

} // namespace

TEST_F(LiveDdl, ATableAndItsIndexesAreMadeAgainFromTheirText)
{
    // "if exists" keeps the test repeatable when an earlier run left the table behind.
    exec(QStringLiteral("drop table if exists ddl_probe"));
    exec(QStringLiteral("create table ddl_probe (id number(10) not null, name varchar2(20) "
                        "default 'x y', amount number(8, 2), ratio number, created date not "
                        "null)"));
    exec(QStringLiteral("create unique index ddl_probe_pk on ddl_probe (id)"));
    exec(QStringLiteral("create index ddl_probe_ix on ddl_probe (name, amount, id)"));
    const QStringList before = tableRows(QStringLiteral("DDL_PROBE"));
    // Five column rows, one row for ddl_probe_pk and three for ddl_probe_ix: 5 + 1 + 3 = 9.
    ASSERT_EQ(before.size(), 9);

    TObjectDdl ddl(&ctx);
    ddl.ShowTableStructure(QStringLiteral("SCOTT"), QStringLiteral("DDL_PROBE"));
    const QStringList text = ddl.lines();
    ASSERT_GE(text.size(), 8);
    // The first eight lines are the CREATE line, "(", the five columns and ")". The last column
    // line has no comma, and number(10) comes back as NUMBER(10, 0) because the dictionary keeps
    // scale 0 for it.
    EXPECT_EQ(text.mid(0, 8),
              (QStringList{"CREATE TABLE DDL_PROBE", "(", "ID NUMBER(10, 0) NOT NULL,",
                           "NAME VARCHAR2(20) DEFAULT 'x y',", "AMOUNT NUMBER(8, 2),",
                           "RATIO NUMBER,", "CREATED DATE NOT NULL", ")"}));
    // One "/" closes the table statement and one closes each of the two indexes: three in all.
    EXPECT_EQ(text.count(QStringLiteral("/")), 3);
    EXPECT_TRUE(text.contains(QStringLiteral(" ON DDL_PROBE (NAME, AMOUNT, ID)")));
    EXPECT_TRUE(text.contains(QStringLiteral("CREATE UNIQUE INDEX DDL_PROBE_PK")));

    // Dropping the table drops its indexes as well, so running the text alone must make all three
    // objects again.
    exec(QStringLiteral("drop table ddl_probe"));
    runText(text);
    // Equal rows after the rerun show that the default 'x y', the column order and both index
    // column lists came through the text unchanged.
    EXPECT_EQ(tableRows(QStringLiteral("DDL_PROBE")), before);
    exec(QStringLiteral("drop table ddl_probe"));
}

TEST_F(LiveDdl, ViewsSequencesAndTriggersOfTheSample)
{
    // The view, sequence and triggers used here already exist in the sample schema; this test
    // creates nothing.
    TObjectDdl ddl(&ctx);
    QStringList view;
    ddl.GetViewDDL(QStringLiteral("SCOTT"), QStringLiteral("EMP_DEPT"), view);
    // Five lines: the CREATE line, "AS", the query on one line, "/", and a closing blank line.
    ASSERT_EQ(view.size(), 5);
    EXPECT_EQ(view.mid(0, 2), (QStringList{"CREATE OR REPLACE VIEW EMP_DEPT", "AS"}));
    EXPECT_EQ(view.mid(3), (QStringList{"/", ""}));
    // Taken before the rerun, so CREATE OR REPLACE over the existing view must leave its stored
    // text exactly as it was.
    const QStringList viewRows =
        rows(QStringLiteral("select text from all_views where view_name = 'EMP_DEPT'"));
    runText(view);
    EXPECT_EQ(rows(QStringLiteral("select text from all_views where view_name = 'EMP_DEPT'")),
              viewRows);

    // GetSequence writes into ddl.lines(), while the view text above went into its own list, so
    // the two do not mix.
    ddl.GetSequence(QStringLiteral("SCOTT"), QStringLiteral("EMP_SEQ"));
    EXPECT_EQ(ddl.lines().mid(0, 2), (QStringList{"CREATE SEQUENCE EMP_SEQ", "INCREMENT BY 1"}));
    EXPECT_TRUE(ddl.lines().contains(QStringLiteral("CACHE 20")));

    // The server keeps a trigger's source in ALL_SOURCE too: it is written once.
    ddl.GetSourceText(QStringLiteral("TRIGGER"), QStringLiteral("SCOTT"),
                      QStringLiteral("EMP_RAISE_TRG"));
    // Three lines, the prefix, the source and "/", show that the trigger is not written a second
    // time from ALL_TRIGGERS. On failure the whole text is printed.
    ASSERT_EQ(ddl.lines().size(), 3) << ddl.lines().join(u'\n').toStdString();
    // The prefix stands alone and ends in a blank, so the "TRIGGER ..." line after it completes
    // the statement when the lines are joined.
    EXPECT_EQ(ddl.lines().first(), QStringLiteral("CREATE OR REPLACE "));
    EXPECT_TRUE(ddl.lines().at(1).startsWith(QLatin1String("TRIGGER emp_raise_trg BEFORE UPDATE")));
}

TEST_F(LiveDdl, NamesWithQuotesBlanksLowerCaseAndOtherLettersListShowAndDrop)
{
    // The caption to look for is the stored name, unquoted. In the SQL below, each " inside the
    // quoted identifier is doubled so that it stores exactly this name.
    const QString name = QStringLiteral("Straße O'Brien \"q\"");
    exec(QStringLiteral("drop table if exists \"Straße O'Brien \"\"q\"\"\""));
    exec(QStringLiteral("create table \"Straße O'Brien \"\"q\"\"\" (\"Größe\" number(5), \"id\" "
                        "varchar2(3))"));
    exec(QStringLiteral("create index \"Straße ix\" on \"Straße O'Brien \"\"q\"\"\" (\"Größe\")"));

    TObjectTree tree(&ctx);
    tree.setSchema(QStringLiteral("SCOTT"));
    tree.BuildCategoryTree();
    // The test takes the root's first child as the tables category, without checking its caption.
    TBrowserNode *tables = tree.root()->child(0);
    // A node's children are only filled when it is expanded, so BrowserExpanding must come before
    // childCount is read.
    tree.BrowserExpanding(tables);
    TBrowserNode *table = nullptr;
    for (int i = 0; i < tables->childCount(); ++i)
        if (tables->child(i)->caption == name)
            table = tables->child(i);
    ASSERT_NE(table, nullptr);
    tree.BrowserExpanding(table);
    // The sixth child of a table node is expected to be Indexes. The caption check on the next
    // line makes any change in that order fail there rather than further on.
    TBrowserNode *indexes = table->child(5);
    ASSERT_EQ(indexes->caption, QStringLiteral("Indexes"));
    tree.BrowserExpanding(indexes);
    ASSERT_EQ(indexes->childCount(), 1);
    EXPECT_EQ(indexes->child(0)->caption, QStringLiteral("Straße ix"));

    TObjectDdl ddl(&ctx);
    // ShowObject takes the explorer object held by the tree node, so the name travels from the
    // listing into the text exactly as it was read.
    ddl.ShowObject(*table->data);
    ASSERT_GE(ddl.lines().size(), 10);
    // Every name Oracle would read otherwise is quoted, its quotes doubled.
    const QString quoted = QStringLiteral("\"Straße O'Brien \"\"q\"\"\"");
    EXPECT_EQ(ddl.lines().mid(0, 5),
              (QStringList{"CREATE TABLE " + quoted, "(", "\"Größe\" NUMBER(5, 0),",
                           "\"id\" VARCHAR2(3)", ")"}));
    // The two blanks are where the uniqueness word goes; it is empty for a non-unique index.
    EXPECT_EQ(ddl.lines().at(8), QStringLiteral("CREATE  INDEX \"Straße ix\""));
    EXPECT_EQ(ddl.lines().at(9), QStringLiteral(" ON ") + quoted + QStringLiteral(" (\"Größe\")"));

    // The drop text is built from the same object, so quoting is checked on DROP as well as on
    // CREATE.
    exec(DropStatement(*table->data));
    EXPECT_TRUE(rows(QStringLiteral("select table_name from all_tables where owner = 'SCOTT' and "
                                    "table_name like 'Stra%'"))
                    .isEmpty());
    // Dropped by another session after it was listed: the not-found text.
    ddl.clear();
    // The clear just before lets the same table be read again. Without it, showing the same name
    // again runs no query, as the scripted tests show, and the not-found text could not appear.
    ddl.ShowObject(*table->data);
    EXPECT_EQ(ddl.lines(), QStringList{"No fields found on this table."});
}

TEST_F(LiveDdl, TheTreeOfTheSampleSchema)
{
    TObjectTree tree(&ctx);
    tree.setSchema(QStringLiteral("SCOTT"));
    tree.BuildCategoryTree();
    // Expands the node and then searches its children by caption. A caption that is missing is
    // reported as a test failure and gives nullptr.
    const auto find = [&](TBrowserNode *node, const QString &caption) -> TBrowserNode * {
        tree.BrowserExpanding(node);
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->caption == caption)
                return node->child(i);
        ADD_FAILURE() << caption.toStdString() << " not under " << node->caption.toStdString();
        return nullptr;
    };
    // Each entry is the caption, "/" and the image index, so one comparison checks both the text
    // and the icon.
    const auto captions = [](const TBrowserNode *node) {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->caption + u'/' + QString::number(node->child(i)->imageIndex);
        return out;
    };
    TBrowserNode *emp = find(find(tree.root(), QStringLiteral("Tables")), QStringLiteral("EMP"));
    ASSERT_NE(emp, nullptr);
    TBrowserNode *keys = find(emp, QStringLiteral("Foreign keys"));
    tree.BrowserExpanding(keys);
    // A foreign key is shown as the referenced table, two blanks and the constraint name in
    // parentheses.
    EXPECT_EQ(captions(keys), (QStringList{"DEPT  (FK_EMP_DEPT)/2", "EMP  (FK_EMP_MGR)/2"}));
    TBrowserNode *columns = find(keys->child(0), QStringLiteral("Columns"));
    tree.BrowserExpanding(columns);
    EXPECT_EQ(captions(columns), QStringList{"DEPTNO/2"});

    TBrowserNode *triggers = find(emp, QStringLiteral("Triggers"));
    tree.BrowserExpanding(triggers);
    // EMP_RAISE_TRG, which --full below writes as disabled, has image 3; EMP_DEFAULTS_TRG has
    // image 2.
    EXPECT_EQ(captions(triggers), (QStringList{"EMP_DEFAULTS_TRG/2", "EMP_RAISE_TRG/3"}));

    TBrowserNode *checks = find(emp, QStringLiteral("Check constraints"));
    TBrowserNode *check = find(checks, QStringLiteral("CK_EMP_SAL"));
    ASSERT_NE(check, nullptr);
    TObjectDdl ddl(&ctx);
    ddl.ShowObject(*check->data);
    // A check constraint gives no CREATE line: only its condition and "/".
    ASSERT_EQ(ddl.lines().size(), 2) << ddl.lines().join(u'\n').toStdString();
    EXPECT_TRUE(ddl.lines().first().contains(QLatin1String("sal > ")));
    EXPECT_EQ(ddl.lines().last(), QStringLiteral("/"));

    TBrowserNode *dependents = find(emp, QStringLiteral("Referenced by"));
    tree.BrowserExpanding(dependents);
    // Only contains is checked, so other dependents of EMP may be listed beside the view.
    EXPECT_TRUE(captions(dependents).contains(QStringLiteral("VIEW EMP_DEPT/2")))
        << captions(dependents).join(u',').toStdString();
}

TEST(DdlCommand, PrintsTheStructureTextOfAnObject)
{
    // Runs the built program with --ddl, the given arguments, then the user, an empty password
    // argument and the service; the password is passed in the environment instead. The result is
    // the exit code, stdout and stderr.
    const auto run = [](const QStringList &args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY the program has to do its work with no display available.
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("TORVANE_PASSWORD"), testPassword(QStringLiteral("SCOTT")));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("TORVANE_BINARY_DIR") + QStringLiteral("/torvane"),
                QStringList{QStringLiteral("--ddl")} + args +
                    QStringList{QStringLiteral("SCOTT"), QString(), testService()});
        // Waits up to 60 seconds; both streams are read only after the process has finished.
        p.waitForFinished(60000);
        return std::make_tuple(p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                               QString::fromUtf8(p.readAllStandardError()));
    };
    // The lower-case "scott.emp" still finds the table, and its text names it EMP.
    auto [status, out, err] = run({QStringLiteral("scott.emp")});
    EXPECT_EQ(status, 0) << err.toStdString();
    const QStringList lines = out.split(u'\n');
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{"CREATE TABLE EMP", "(", "EMPNO NUMBER(4, 0) NOT NULL,"}));
    EXPECT_TRUE(lines.contains(QStringLiteral("DEPTNO NUMBER(2, 0) DEFAULT 10 NOT NULL")));
    EXPECT_TRUE(lines.contains(QStringLiteral("CREATE UNIQUE INDEX PK_EMP")));
    // Inside the Structure lines a line break is written as "\r\n" (see the scripted tests), but
    // the printed text holds no '\r' at all.
    EXPECT_FALSE(out.contains(u'\r'));

    // --full: the same text, then what rebuilding the table needs.
    std::tie(status, out, err) = run({QStringLiteral("scott.emp"), QStringLiteral("--full")});
    EXPECT_EQ(status, 0) << err.toStdString();
    // The --full output begins with exactly the plain text, so the extra statements only ever come
    // after it.
    EXPECT_TRUE(out.startsWith(lines.join(u'\n'))) << out.toStdString();
    for (const char *line :
         {"ALTER TABLE EMP ADD CONSTRAINT PK_EMP PRIMARY KEY (EMPNO) USING INDEX PK_EMP",
          "ALTER TABLE EMP ADD CONSTRAINT FK_EMP_MGR FOREIGN KEY (MGR) REFERENCES EMP (EMPNO)",
          "COMMENT ON TABLE EMP IS 'Employees, with their manager and department'",
          "ALTER TRIGGER EMP_RAISE_TRG DISABLE", "GRANT SELECT ON EMP TO HR"})
        EXPECT_TRUE(out.split(u'\n').contains(QString::fromLatin1(line))) << line;

    std::tie(status, out, err) =
        run({QStringLiteral("SCOTT.EMP"), QStringLiteral("--type"), QStringLiteral("synonym")});
    EXPECT_EQ(status, 0) << err.toStdString();
    // The lines are joined with '\n', and the output ends with one more '\n'.
    EXPECT_EQ(out, QStringLiteral("CREATE PUBLIC SYNONYM EMP\n FOR SCOTT.EMP\n/\n"));

    std::tie(status, out, err) = run({QStringLiteral("SCOTT.NO_SUCH_THING")});
    // An unknown object gives exit code 1, with its name in the message on stderr.
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.contains(QStringLiteral("SCOTT.NO_SUCH_THING"))) << err.toStdString();

    std::tie(status, out, err) =
        run({QStringLiteral("SCOTT.GONE"), QStringLiteral("--type"), QStringLiteral("TABLE")});
    EXPECT_EQ(status, 1);
    // Given --type TABLE, a missing table prints the not-found text to stdout and still exits with
    // 1.
    EXPECT_EQ(out, QStringLiteral("No fields found on this table.\n"));

    std::tie(status, out, err) = run({QStringLiteral("a.b.c")});
    // A name with three dotted parts is refused with exit code 2 before anything is printed.
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(out.isEmpty());
}
