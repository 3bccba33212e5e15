// The object tree against the scripted driver: which node lists what, with which SQL, and how
// the nodes, records and images come out.
#include "qtprinters.h"
#include "scripteddriver.h"
#include "tappcontext.h"
#include "tobjecttree.h"

#include <gtest/gtest.h>

namespace {

// The exact listing SQL the tree must send when the Tables category of SCOTT is expanded; tests
// compare the recorded SQL text with it character for character, newline included.
const QString kTablesSql = QStringLiteral(
    "select object_name synonym_name, object_name, owner object_owner, status from all_objects\n"
    "where owner = 'SCOTT' and object_type = 'TABLE' order by 1");
// Column names in the order each scripted row gives its values, so a row {"DEPT", "DEPT", "SCOTT",
// "VALID"} reads as synonym name, object name, owner and status.
const QStringList kObjectColumns{"SYNONYM_NAME", "OBJECT_NAME", "OBJECT_OWNER", "STATUS"};

// Fixture that wires the tree to the scripted database, with helpers that walk and expand the tree
// and turn nodes into strings that are easy to compare.
class ObjectTree : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    // Members are built in declaration order, so db exists before ctx takes its factory, and ctx
    // exists before tree keeps its address.
    TAppContext ctx{db.factory()};
    TObjectTree tree{&ctx};

    // Logs on, picks the schema, builds the category folders and registers the Tables listing,
    // then forgets the calls so each test sees only the SQL it causes.
    void SetUp() override
    {
        ctx.OracleSession1()->logOn();
        tree.setSchema(QStringLiteral("SCOTT"));
        tree.BuildCategoryTree();
        db.addQuery(kTablesSql, kObjectColumns,
                    {{"DEPT", "DEPT", "SCOTT", "VALID"}, {"EMP", "EMP", "SCOTT", "INVALID"}});
        // Without this, whatever the log-on or the build recorded would show up in sqlTexts(), and
        // checks such as the empty list in the first test would fail.
        db.clearCalls();
    }
    // Linear search by caption that returns the first match; on a miss it records a non-fatal
    // failure and returns nullptr so the caller can stop instead of crashing.
    TBrowserNode *child(TBrowserNode *node, const QString &caption)
    {
        for (int i = 0; i < node->childCount(); ++i)
            if (node->child(i)->caption == caption)
                return node->child(i);
        ADD_FAILURE() << "no child " << caption.toStdString() << " under "
                      << node->caption.toStdString();
        return nullptr;
    }
    // Expands each node of the path in turn, from the categories down.
    TBrowserNode *open(const QStringList &path)
    {
        // For {"Tables", "EMP"} it finds Tables under the root and expands it, which lists DEPT
        // and EMP; then it finds EMP and expands it. A child only exists once its parent has been
        // expanded, hence an expansion at every step. Expanding an already listed node sends no
        // SQL, so tests may reopen a path they opened before.
        TBrowserNode *node = tree.root();
        for (const QString &caption : path) {
            node = child(node, caption);
            if (!node)
                return nullptr;
            // Expanding must report true on every step, also when the listing fails, as the
            // failure test relies on.
            EXPECT_TRUE(tree.BrowserExpanding(node));
        }
        return node;
    }
    // Captions of the direct children, in tree order.
    static QStringList captions(const TBrowserNode *node)
    {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->caption;
        return out;
    }
    // Image index of each direct child, in the same order as captions().
    static QList<int> images(const TBrowserNode *node)
    {
        QList<int> out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->imageIndex;
        return out;
    }
    // Renders a node's record as type|owner|name|parent name, with "-" when there is no parent.
    // DEPT under Tables gives "TABLE|SCOTT|DEPT|-". Nodes without a record give "(none)", and
    // "|wrong node" is appended when the record's back-pointer does not point at this node.
    static QString record(const TBrowserNode *node)
    {
        const TExplorerObject *o = node->data;
        if (!o)
            return QStringLiteral("(none)");
        return o->ObjectType + u'|' + o->Owner + u'|' + o->ObjectName + u'|' +
               (o->ParentObject ? o->ParentObject->ObjectName : QStringLiteral("-")) +
               (o->Node == node ? QString() : QStringLiteral("|wrong node"));
    }
};

} // namespace

// The eleven categories come in a fixed order, each with image 0, no record and a single
// placeholder child, and building them sends no SQL.
TEST_F(ObjectTree, CategoriesAreUnlistedFoldersWithAPlaceholder)
{
    EXPECT_EQ(captions(tree.root()),
              (QStringList{"Tables", "Views", "Sequences", "Functions", "Procedures", "Packages",
                           "Package bodies", "Types", "Type bodies", "Synonyms", "Table Spaces"}));
    for (int i = 0; i < tree.root()->childCount(); ++i) {
        const TBrowserNode *c = tree.root()->child(i);
        EXPECT_EQ(c->imageIndex, 0);
        EXPECT_EQ(c->data, nullptr);
        // The one child is the placeholder that keeps the folder expandable until it is listed.
        ASSERT_EQ(c->childCount(), 1);
        EXPECT_TRUE(c->isUnlisted());
    }
    EXPECT_TRUE(db.sqlTexts().isEmpty());
}

// Expanding Tables runs its listing once; after that, tables, their nine folders and a rebuild
// behave as checked below.
TEST_F(ObjectTree, TablesAreListedOnceWithRecordsImagesAndTheirFolders)
{
    TBrowserNode *tables = open({"Tables"});
    // Only the one listing query is sent; the category itself needs no SQL.
    EXPECT_EQ(db.sqlTexts(), QStringList{kTablesSql});
    // A category's image changes from 0 to 1 once it is expanded.
    EXPECT_EQ(tables->imageIndex, 1);
    EXPECT_EQ(captions(tables), (QStringList{"DEPT", "EMP"}));
    // The image follows the status column from SetUp: VALID DEPT gets 2 and INVALID EMP gets 3.
    EXPECT_EQ(images(tables), (QList<int>{2, 3}));
    EXPECT_EQ(record(tables->child(0)), QStringLiteral("TABLE|SCOTT|DEPT|-"));
    // A listed table is itself unlisted; its folders appear when it is expanded.
    EXPECT_TRUE(tables->child(0)->isUnlisted());
    // Each listed object owns one record, so the two tables make two.
    EXPECT_EQ(tree.ExplorerObjects().size(), 2u);

    // Collapsed and opened again: no query, the same children.
    db.clearCalls();
    // The second expansion finds the node already listed and leaves its children alone.
    tree.BrowserExpanding(tables);
    EXPECT_TRUE(db.sqlTexts().isEmpty());
    EXPECT_EQ(captions(tables), (QStringList{"DEPT", "EMP"}));

    // A table's folders are fixed, so opening EMP sends no SQL.
    TBrowserNode *emp = open({"Tables", "EMP"});
    EXPECT_TRUE(db.sqlTexts().isEmpty());
    EXPECT_EQ(captions(emp), (QStringList{"Primary key", "Unique keys", "Foreign keys",
                                          "Check constraints", "Triggers", "Indexes",
                                          "Foreign key references", "Referenced by", "Grants"}));
    // Expanding a table keeps its status image; EMP stays 3.
    EXPECT_EQ(emp->imageIndex, 3);
    for (int i = 0; i < emp->childCount(); ++i) {
        EXPECT_TRUE(emp->child(i)->isUnlisted());
        EXPECT_EQ(emp->child(i)->imageIndex, 0);
    }

    // A rebuild frees every record and forgets every listing.
    EXPECT_TRUE(tree.BrowserKeyDown(116));
    // Of the two key codes, 116 is handled and rebuilds the tree; 115 returns false.
    EXPECT_FALSE(tree.BrowserKeyDown(115));
    // After the rebuild no records are left and Tables is unlisted again, so the next expansion
    // queries once more.
    EXPECT_TRUE(tree.ExplorerObjects().empty());
    EXPECT_TRUE(child(tree.root(), "Tables")->isUnlisted());
}

// Foreign keys are read with bind variables and name the table they point at; the other constraint
// folders share one query.
TEST_F(ObjectTree, ConstraintsAreReadWithBindsAndForeignKeysNameTheirTable)
{
    // Joins each foreign key to the key it references, to get that key's table name.
    const QString keys = QStringLiteral(
        "select c2.table_name r_table_name, c1.constraint_name\nfrom all_constraints c1, "
        "all_constraints c2\nwhere c1.table_name = :table_name\nand c1.owner = :owner\nand "
        "c1.constraint_type = :constraint_type\nand c2.owner = c1.r_owner\nand "
        "c2.constraint_name = c1.r_constraint_name\nand c2.constraint_type in ('P', 'U')\norder "
        "by c2.table_name, c1.constraint_name");
    // Shared by the primary key, unique key and check folders, which differ only in the bound
    // constraint_type.
    const QString constraints = QStringLiteral(
        "select constraint_name\nfrom all_constraints\nwhere table_name = :table_name\nand owner "
        "= :owner\nand constraint_type = :constraint_type\norder by constraint_name");
    db.addQuery(keys, QStringList{"R_TABLE_NAME", "CONSTRAINT_NAME"}, {{"DEPT", "FK_EMP_DEPT"}});
    db.addQuery(constraints, QStringList{"CONSTRAINT_NAME"}, {{"SYS_C001"}});
    TBrowserNode *fks = open({"Tables", "EMP", "Foreign keys"});
    // One call for the Tables listing and one for the foreign keys; expanding EMP added none.
    ASSERT_EQ(db.calls().size(), 2);
    QStringList binds;
    const auto calls = db.calls();
    // Bind names are lower-cased and the list is sorted, so the check depends neither on the case
    // nor on the order in which the tree binds.
    for (const DbBind &b : calls.last().binds)
        binds << b.name.toLower() + u'=' + b.value.toString();
    binds.sort();
    // R selects foreign keys.
    EXPECT_EQ(binds, (QStringList{"constraint_type=R", "owner=SCOTT", "table_name=EMP"}));
    // The caption is the referenced table, two blanks, then the constraint name in parentheses.
    EXPECT_EQ(captions(fks), QStringList{"DEPT  (FK_EMP_DEPT)"});
    // The record is named after the constraint and has the table EMP as its parent.
    EXPECT_EQ(record(fks->child(0)), QStringLiteral("FOREIGN KEY|SCOTT|FK_EMP_DEPT|EMP"));

    // Folder caption and the record type expected for its entries.
    const struct
    {
        const char *folder, *kind;
    } cases[] = {{"Primary key", "PRIMARY KEY"},
                 {"Unique keys", "UNIQUE KEY"},
                 {"Check constraints", "CHECK CONSTRAINT"}};
    // Every folder gets the same scripted row, so each shows SYS_C001; only the record type
    // differs.
    for (const auto &c : cases) {
        TBrowserNode *folder = open({"Tables", "EMP", c.folder});
        ASSERT_EQ(folder->childCount(), 1) << c.folder;
        EXPECT_EQ(db.calls().last().sql, constraints);
        EXPECT_EQ(record(folder->child(0)), QStringLiteral("%1|SCOTT|SYS_C001|EMP").arg(c.kind));
        EXPECT_EQ(folder->child(0)->imageIndex, 2);
    }

    // A constraint's one folder, and its columns under the table's owner and name.
    db.addQuery(QStringLiteral("select column_name from all_cons_columns\nwhere owner = "
                               "'SCOTT'\nand table_name = 'EMP'\nand constraint_name = "
                               "'FK_EMP_DEPT'\norder by position"),
                QStringList{"COLUMN_NAME"}, {{"DEPTNO"}});
    // A foreign key has a single Columns folder, and its column query uses quoted literals instead
    // of binds.
    TBrowserNode *fk = open({"Tables", "EMP", "Foreign keys", "DEPT  (FK_EMP_DEPT)"});
    EXPECT_EQ(captions(fk), QStringList{"Columns"});
    TBrowserNode *columns =
        open({"Tables", "EMP", "Foreign keys", "DEPT  (FK_EMP_DEPT)", "Columns"});
    EXPECT_EQ(captions(columns), QStringList{"DEPTNO"});
    EXPECT_EQ(record(columns->child(0)), QStringLiteral("CONSTRAINT COLUMN|SCOTT|DEPTNO|EMP"));
    // A constraint column is a leaf.
    EXPECT_EQ(columns->child(0)->childCount(), 0);
}

// Triggers are listed first; then one status query per trigger picks its image.
TEST_F(ObjectTree, TriggersTakeTheirImageFromTheirStatus)
{
    db.addQuery(QStringLiteral("select t.owner trigger_owner, t.trigger_name from all_triggers t "
                               "\nwhere t.table_name = 'EMP'\nand t.table_owner = 'SCOTT'\norder "
                               "by trigger_name"),
                QStringList{"TRIGGER_OWNER", "TRIGGER_NAME"},
                {{"SCOTT", "EMP_AUDIT"}, {"SCOTT", "EMP_CHECK"}});
    // ENABLED here, DISABLED for the second trigger, giving images 2 and 3 at the check below.
    db.addQuery(QStringLiteral("SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND "
                               "TRIGGER_NAME = 'EMP_AUDIT'"),
                QStringList{"STATUS"}, {{"ENABLED"}});
    db.addQuery(QStringLiteral("SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND "
                               "TRIGGER_NAME = 'EMP_CHECK'"),
                QStringList{"STATUS"}, {{"DISABLED"}});
    TBrowserNode *triggers = open({"Tables", "EMP", "Triggers"});
    EXPECT_EQ(captions(triggers), (QStringList{"EMP_AUDIT", "EMP_CHECK"}));
    EXPECT_EQ(images(triggers), (QList<int>{2, 3}));
    EXPECT_EQ(record(triggers->child(1)), QStringLiteral("TRIGGER|SCOTT|EMP_CHECK|EMP"));
    // A trigger's only folder is References.
    EXPECT_EQ(captions(open({"Tables", "EMP", "Triggers", "EMP_AUDIT"})),
              QStringList{"References"});
    // Dependencies of the trigger; an owner of "Scott" differs from SCOTT only in case.
    db.addQuery(QStringLiteral("select distinct referenced_type, referenced_owner, referenced_name "
                               "from all_dependencies\nwhere owner = 'SCOTT'\nand name = "
                               "'EMP_AUDIT'\nand type = 'TRIGGER'\nand referenced_type in "
                               "('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE',\n 'PACKAGE', 'PACKAGE "
                               "BODY', 'SEQUENCE', 'TRIGGER', 'TYPE', 'TYPE BODY')\norder by "
                               "referenced_type, referenced_owner, referenced_name"),
                QStringList{"REFERENCED_TYPE", "REFERENCED_OWNER", "REFERENCED_NAME"},
                {{"FUNCTION", "Scott", "AUDIT_ROW"}, {"PACKAGE", "SYS", "DBMS_OUTPUT"}});
    TBrowserNode *refs = open({"Tables", "EMP", "Triggers", "EMP_AUDIT", "References"});
    // "Scott" matches the schema case-insensitively and gets no prefix, while SYS is shown as
    // "SYS.DBMS_OUTPUT".
    EXPECT_EQ(captions(refs), (QStringList{"FUNCTION AUDIT_ROW", "PACKAGE SYS.DBMS_OUTPUT"}));
    // References carry no parent, hence "-".
    EXPECT_EQ(record(refs->child(1)), QStringLiteral("PACKAGE|SYS|DBMS_OUTPUT|-"));
}

// All the queries are registered first; each folder below sends one of them.
TEST_F(ObjectTree, IndexesGrantsAndReferencesOfATable)
{
    db.addQuery(QStringLiteral("select owner, index_name from all_indexes\nwhere table_name = "
                               "'EMP'\nand table_owner = 'SCOTT'\norder by index_name"),
                QStringList{"OWNER", "INDEX_NAME"}, {{"SCOTT", "PK_EMP"}});
    db.addQuery(QStringLiteral("select column_name from all_ind_columns\nwhere table_owner = "
                               "'SCOTT'\nand table_name = 'EMP'\nand index_owner = 'SCOTT'\nand "
                               "index_name = 'PK_EMP'\norder by column_position"),
                QStringList{"COLUMN_NAME"}, {{"EMPNO"}});
    db.addQuery(QStringLiteral("SELECT * FROM ALL_TAB_PRIVS_MADE\nWHERE OWNER = 'SCOTT'\nAND "
                               "TABLE_NAME = 'EMP'"),
                QStringList{"GRANTEE", "TABLE_NAME", "GRANTOR", "PRIVILEGE"},
                {{"HR", "EMP", "SCOTT", "SELECT"}});
    // Tables whose foreign keys point at a primary or unique key of EMP.
    db.addQuery(QStringLiteral("select table_name, constraint_name from all_constraints\nwhere "
                               "r_owner = 'SCOTT'\nand constraint_type = 'R'\nand "
                               "r_constraint_name in\n (\n   select constraint_name from "
                               "all_constraints\n   where constraint_type in ('P', 'U')\n   and "
                               "table_name = 'EMP'\n   and owner = 'SCOTT'\n )\norder by "
                               "table_name, constraint_name"),
                QStringList{"TABLE_NAME", "CONSTRAINT_NAME"}, {{"BONUS", "FK_BONUS_EMP"}});
    // Objects that depend on the table EMP.
    db.addQuery(QStringLiteral("select distinct type, owner, name from all_dependencies\nwhere "
                               "referenced_owner = 'SCOTT'\nand referenced_name = 'EMP'\nand "
                               "referenced_type = 'TABLE'\norder by type, owner, name"),
                QStringList{"TYPE", "OWNER", "NAME"},
                {{"VIEW", "scott", "EMP_VIEW"}, {"VIEW", "HR", "ALL_EMP"}});

    TBrowserNode *indexes = open({"Tables", "EMP", "Indexes"});
    EXPECT_EQ(record(indexes->child(0)), QStringLiteral("INDEX|SCOTT|PK_EMP|EMP"));
    // An index is expandable and starts unlisted; its Columns folder lists the indexed columns.
    EXPECT_TRUE(indexes->child(0)->isUnlisted());
    TBrowserNode *columns = open({"Tables", "EMP", "Indexes", "PK_EMP", "Columns"});
    EXPECT_EQ(record(columns->child(0)), QStringLiteral("INDEX COLUMN|SCOTT|EMPNO|EMP"));

    TBrowserNode *grants = open({"Tables", "EMP", "Grants"});
    EXPECT_EQ(captions(grants), QStringList{"SELECT granted to HR by SCOTT"});
    // A grant's caption combines privilege, grantee and grantor; its record uses SCOTT as owner
    // and name and EMP as parent.
    EXPECT_EQ(record(grants->child(0)), QStringLiteral("GRANTS|SCOTT|SCOTT|EMP"));

    TBrowserNode *fkRefs = open({"Tables", "EMP", "Foreign key references"});
    EXPECT_EQ(captions(fkRefs), QStringList{"BONUS  (FK_BONUS_EMP)"});
    // Foreign key references get a caption only: no record and no children.
    EXPECT_EQ(record(fkRefs->child(0)), QStringLiteral("(none)"));
    EXPECT_EQ(fkRefs->child(0)->childCount(), 0);

    TBrowserNode *refBy = open({"Tables", "EMP", "Referenced by"});
    // Lower-case "scott" still counts as the schema and gets no prefix; HR gets "HR.".
    EXPECT_EQ(captions(refBy), (QStringList{"VIEW EMP_VIEW", "VIEW HR.ALL_EMP"}));
    EXPECT_EQ(record(refBy->child(0)), QStringLiteral("VIEW|scott|EMP_VIEW|-"));
}

// Every other category lists through the same all_objects query with its own object type, and
// gives its objects their own folders.
TEST_F(ObjectTree, EachCategoryListsItsKindAndFolders)
{
    const struct
    {
        const char *category, *kind;
        QStringList folders;
    } cases[] = {
        {"Views", "VIEW", {"References", "Referenced by"}},
        {"Functions", "FUNCTION", {"References", "Referenced by"}},
        {"Procedures", "PROCEDURE", {"References", "Referenced by"}},
        {"Packages", "PACKAGE", {"References", "Referenced by"}},
        {"Types", "TYPE", {"References", "Referenced by"}},
        {"Sequences", "SEQUENCE", {"Referenced by"}},
        {"Package bodies", "PACKAGE BODY", {"References"}},
        {"Type bodies", "TYPE BODY", {"References"}},
    };
    for (const auto &c : cases) {
        // The Tables listing with the object type replaced, e.g. 'VIEW' for Views.
        const QString sql =
            QStringLiteral("select object_name synonym_name, object_name, owner object_owner, "
                           "status from all_objects\nwhere owner = 'SCOTT' and object_type = "
                           "'%1' order by 1")
                .arg(QLatin1String(c.kind));
        // Registered for each case before the calls are cleared, so only this case's SQL is
        // counted.
        db.addQuery(sql, kObjectColumns, {{"X1", "X1", "SCOTT", "VALID"}});
        db.clearCalls();
        // Opening the category and then X1 must send only the listing; the object's folders need
        // no SQL.
        TBrowserNode *object = open({c.category, "X1"});
        EXPECT_EQ(db.sqlTexts(), QStringList{sql}) << c.category;
        EXPECT_EQ(record(object), QStringLiteral("%1|SCOTT|X1|-").arg(QLatin1String(c.kind)));
        EXPECT_EQ(captions(object), c.folders) << c.category;
        const QString dependents =
            QStringLiteral("select distinct type, owner, name from all_dependencies\nwhere "
                           "referenced_owner = 'SCOTT'\nand referenced_name = 'X1'\nand "
                           "referenced_type = '%1'\norder by type, owner, name")
                .arg(QLatin1String(c.kind));
        db.clearCalls();
        // Expands the last folder, which is Referenced by where a kind has it and References
        // otherwise.
        tree.BrowserExpanding(object->child(object->childCount() - 1));
        ASSERT_EQ(db.sqlTexts().size(), 1) << c.category;
        // Referenced by asks for dependents of X1; References asks for what X1 depends on.
        if (c.folders.last() == QLatin1String("Referenced by"))
            EXPECT_EQ(db.sqlTexts().first(), dependents);
        else
            EXPECT_TRUE(db.sqlTexts().first().startsWith("select distinct referenced_type"));
    }
}

// Synonyms are found by their target owner; expanding one gives no children and sends no SQL.
TEST_F(ObjectTree, SynonymsPointingAtTheSchemaAreLeavesOnceExpanded)
{
    // The status column is the constant 'VALID', since all_synonyms has none.
    db.addQuery(QStringLiteral("select distinct s.synonym_name, s.table_name object_name, "
                               "s.table_owner object_owner, 'VALID' status\nfrom all_synonyms s "
                               "where s.table_owner = 'SCOTT'"),
                kObjectColumns, {{"EMPLOYEES", "EMP", "SCOTT", "VALID"}});
    TBrowserNode *synonyms = open({"Synonyms"});
    ASSERT_EQ(synonyms->childCount(), 1);
    // The record is named after the synonym, not after its target EMP.
    EXPECT_EQ(record(synonyms->child(0)), QStringLiteral("SYNONYM|SCOTT|EMPLOYEES|-"));
    TBrowserNode *synonym = synonyms->child(0);
    EXPECT_TRUE(synonym->isUnlisted());
    db.clearCalls();
    // Expanding gives no children and sends no SQL, although the synonym started unlisted.
    tree.BrowserExpanding(synonym);
    EXPECT_EQ(synonym->childCount(), 0);
    EXPECT_TRUE(db.sqlTexts().isEmpty());
}

// Table spaces come from the DBA_ views; tables and indexes listed there are not expanded further.
TEST_F(ObjectTree, TablespacesListFilesTablesAndIndexesThatCannotBeExpanded)
{
    db.addQuery(QStringLiteral("select tablespace_name from dba_tablespaces"),
                QStringList{"TABLESPACE_NAME"}, {{"USERS"}});
    db.addQuery(QStringLiteral("select file_name from dba_data_files\nwhere tablespace_name = "
                               "'USERS'"),
                QStringList{"FILE_NAME"}, {{"/data/users01.dbf"}});
    db.addQuery(QStringLiteral("select owner, table_name from all_tables\nwhere tablespace_name = "
                               "'USERS' order by 2"),
                QStringList{"OWNER", "TABLE_NAME"}, {{"SCOTT", "EMP"}});
    db.addQuery(QStringLiteral("select owner, index_name from all_indexes\nwhere tablespace_name "
                               "= 'USERS' order by 2"),
                QStringList{"OWNER", "INDEX_NAME"}, {{"HR", "EMP_PK"}});
    TBrowserNode *users = open({"Table Spaces", "USERS"});
    // A table space record has an empty owner.
    EXPECT_EQ(record(users), QStringLiteral("TABLESPACE||USERS|-"));
    EXPECT_EQ(captions(users), (QStringList{"Data Files", "Tables", "Indexes"}));
    TBrowserNode *files = open({"Table Spaces", "USERS", "Data Files"});
    // A data file's parent is its table space.
    EXPECT_EQ(record(files->child(0)), QStringLiteral("DATAFILE||/data/users01.dbf|USERS"));
    TBrowserNode *tables = open({"Table Spaces", "USERS", "Tables"});
    // Here captions always carry the owner, SCOTT included.
    EXPECT_EQ(captions(tables), QStringList{"SCOTT.EMP"});
    EXPECT_EQ(record(tables->child(0)), QStringLiteral("TABLE|SCOTT|EMP|-"));
    // Tables listed under a table space are leaves.
    EXPECT_EQ(tables->child(0)->childCount(), 0);
    TBrowserNode *indexes = open({"Table Spaces", "USERS", "Indexes"});
    EXPECT_EQ(record(indexes->child(0)), QStringLiteral("INDEX|HR|EMP_PK|-"));
}

TEST_F(ObjectTree, AFailingListingIsSwallowedAndNotRepeated)
{
    // The second trigger's status read fails: the first trigger stays, the folder counts as
    // listed, and opening it again asks nothing.
    db.addQuery(QStringLiteral("select t.owner trigger_owner, t.trigger_name from all_triggers t "
                               "\nwhere t.table_name = 'EMP'\nand t.table_owner = 'SCOTT'\norder "
                               "by trigger_name"),
                QStringList{"TRIGGER_OWNER", "TRIGGER_NAME"}, {{"SCOTT", "T1"}, {"SCOTT", "T2"}});
    db.addQuery(QStringLiteral("SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND "
                               "TRIGGER_NAME = 'T1'"),
                QStringList{"STATUS"}, {{"ENABLED"}});
    // This exact SQL fails with the given message instead of returning rows.
    db.addError(QStringLiteral("SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = 'SCOTT' AND "
                               "TRIGGER_NAME = 'T2'"),
                QStringLiteral("server closed the connection unexpectedly"));
    TBrowserNode *triggers = open({"Tables", "EMP", "Triggers"});
    // The folder still gets its expanded image.
    EXPECT_EQ(triggers->imageIndex, 1);
    // Only the first trigger is pinned down; whether T2 appears is not checked.
    ASSERT_GE(triggers->childCount(), 1);
    EXPECT_EQ(triggers->child(0)->caption, QStringLiteral("T1"));
    EXPECT_EQ(triggers->child(0)->imageIndex, 2);
    // The folder is marked listed despite the error, which is why the next expansion asks nothing.
    EXPECT_FALSE(triggers->isUnlisted());
    db.clearCalls();
    tree.BrowserExpanding(triggers);
    EXPECT_TRUE(db.sqlTexts().isEmpty());

    // No privilege on the DBA_ view: an empty folder without an expand button.
    db.addError(QStringLiteral("select tablespace_name from dba_tablespaces"),
                QStringLiteral("permission denied for view dba_tablespaces"));
    // A failing listing on a category gives image 1 and no children.
    TBrowserNode *spaces = open({"Table Spaces"});
    EXPECT_EQ(spaces->imageIndex, 1);
    EXPECT_EQ(spaces->childCount(), 0);

    // The rest of the tree is still usable.
    EXPECT_EQ(captions(open({"Tables"})), (QStringList{"DEPT", "EMP"}));
}

// Quotes in the schema and in object names are doubled inside SQL literals, and other letters pass
// unchanged.
TEST_F(ObjectTree, NamesWithQuotesBlanksAndOtherLettersGoIntoTheSqlAsLiterals)
{
    tree.setSchema(QStringLiteral("O'NEIL"));
    // O'NEIL becomes 'O''NEIL' in the literal.
    const QString sql = QStringLiteral(
        "select object_name synonym_name, object_name, owner object_owner, status from "
        "all_objects\nwhere owner = 'O''NEIL' and object_type = 'TABLE' order by 1");
    // An object name with blanks, quotes and a non-ASCII letter.
    db.addQuery(sql, kObjectColumns, {{"Straße 'x' y", "Straße 'x' y", "O'NEIL", "VALID"}});
    TBrowserNode *tables = open({"Tables"});
    ASSERT_EQ(tables->childCount(), 1);
    EXPECT_EQ(db.sqlTexts(), QStringList{sql});
    EXPECT_EQ(record(tables->child(0)), QStringLiteral("TABLE|O'NEIL|Straße 'x' y|-"));
    db.clearCalls();
    open({"Tables", "Straße 'x' y", "Indexes"});
    // The table name goes in as 'Straße ''x'' y', its quotes doubled just like the owner's.
    EXPECT_EQ(db.sqlTexts(),
              QStringList{"select owner, index_name from all_indexes\nwhere table_name = "
                          "'Straße ''x'' y'\nand table_owner = 'O''NEIL'\norder by index_name"});
}

// OwnerPrefix is empty for the current schema and otherwise the name plus a dot; LoadSchemaList
// fills the list from ALL_USERS.
TEST_F(ObjectTree, OwnerPrefixAndTheSchemaList)
{
    // "scott" matches the schema SCOTT regardless of case.
    EXPECT_EQ(tree.OwnerPrefix(QStringLiteral("scott")), QString());
    EXPECT_EQ(tree.OwnerPrefix(QStringLiteral("SYS")), QStringLiteral("SYS."));
    db.addQuery(QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME"),
                QStringList{"USERNAME"}, {{"HR"}, {"SCOTT"}});
    QStringList schemas;
    // The return is the position of the given name in the list, matched regardless of case:
    // "scott" is at index 1 after HR.
    EXPECT_EQ(TObjectTree::LoadSchemaList(&ctx, schemas, QStringLiteral("scott")), 1);
    EXPECT_EQ(schemas, (QStringList{"HR", "SCOTT"}));
    // A name not in the list gives -1, while the list is still filled.
    EXPECT_EQ(TObjectTree::LoadSchemaList(&ctx, schemas, QStringLiteral("nobody")), -1);
}
