// The Structure text against the scripted driver: every line of the table, index, sequence,
// synonym, view and stored-code statements, and what a failing read leaves.
#include "qtprinters.h"
#include "scripteddriver.h"
#include "tappcontext.h"
#include "tobjectddl.h"

#include <gtest/gtest.h>

namespace {

// Fields of the scripted column query. TABLE_NAME is last because addColumns appends it to each
// row.
const QStringList kColumnFields{"COLUMN_NAME", "DATA_TYPE", "DATA_LENGTH",  "DATA_PRECISION",
                                "DATA_SCALE",  "NULLABLE",  "DATA_DEFAULT", "TABLE_NAME"};
// Storage fields in the order the table storage text reads them, with CACHE last.
const QStringList kStorageFields{"PCT_FREE",       "PCT_USED",    "INI_TRANS",       "MAX_TRANS",
                                 "INITIAL_EXTENT", "NEXT_EXTENT", "MIN_EXTENTS",     "MAX_EXTENTS",
                                 "PCT_INCREASE",   "FREELISTS",   "FREELIST_GROUPS", "CACHE"};
// A default QVariant stands for SQL NULL in a scripted row.
const QVariant N; // NULL

// ScriptedDatabase answers each SQL text that was registered for it. ctx is built on db's factory
// and ddl on ctx, so the three members must keep this declaration order.
class ObjectDdl : public ::testing::Test
{
protected:
    ScriptedDatabase db;
    TAppContext ctx{db.factory()};
    TObjectDdl ddl{&ctx};

    // Logs the scripted session on before each test.
    void SetUp() override { ctx.OracleSession1()->logOn(); }

    // The text must match what TObjectDdl sends character for character, line breaks included.
    // arg(table, owner) puts the table in %1 and the owner in %2.
    QString columnSql(const QString &owner, const QString &table)
    {
        return QStringLiteral("select column_name, data_type, data_length, data_precision, "
                              "data_scale, nullable, data_default, table_name\nfrom "
                              "all_tab_columns\nwhere table_name = '%1'\nand owner = '%2'")
            .arg(table, owner);
    }
    // Each row is taken by value, so the table name is appended to a copy. Every scripted row ends
    // with TABLE_NAME.
    void addColumns(const QString &table, const QList<QVariantList> &rows)
    {
        QList<QVariantList> full;
        for (QVariantList r : rows)
            full << (r << table);
        db.addQuery(columnSql(QStringLiteral("SCOTT"), table), kColumnFields, full);
    }
    void addTableStorage(const QString &table, const QVariantList &row)
    {
        db.addQuery(QStringLiteral("select * from dba_tables where owner = 'SCOTT'\nand "
                                   "table_name = '%1'")
                        .arg(table),
                    kStorageFields, {row});
    }
    // Registers the three queries GetIndex runs for one index: its columns, its header
    // (uniqueness, tablespace, type) and its storage.
    void addIndex(const QString &index, const QString &table, const QStringList &columns,
                  const QString &uniqueness, const QString &type)
    {
        QList<QVariantList> rows;
        // A column given as "NAME DESC" is in descending order.
        for (int i = 0; i < columns.size(); ++i) {
            // chopped(5) removes the five characters of " DESC": "ENAME DESC" becomes column ENAME
            // with DESCEND "DESC".
            const bool desc = columns[i].endsWith(QLatin1String(" DESC"));
            rows << QVariantList{"SCOTT",
                                 index,
                                 "SCOTT",
                                 table,
                                 desc ? columns[i].chopped(5) : columns[i],
                                 QString::number(i + 1),
                                 desc ? "DESC" : "ASC"};
        }
        db.addQuery(QStringLiteral("SELECT INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, "
                                   "COLUMN_NAME, COLUMN_POSITION, DESCEND\nFROM ALL_IND_COLUMNS "
                                   "WHERE INDEX_NAME = '%1'\nAND INDEX_OWNER = 'SCOTT'\nORDER BY "
                                   "INDEX_NAME, COLUMN_POSITION")
                        .arg(index),
                    QStringList{"INDEX_OWNER", "INDEX_NAME", "TABLE_OWNER", "TABLE_NAME",
                                "COLUMN_NAME", "COLUMN_POSITION", "DESCEND"},
                    rows);
        db.addQuery(QStringLiteral("select uniqueness, tablespace_name, index_type from "
                                   "all_indexes\nwhere index_name = '%1'\nand owner = 'SCOTT'")
                        .arg(index),
                    QStringList{"UNIQUENESS", "TABLESPACE_NAME", "INDEX_TYPE"},
                    {{uniqueness, "USERS", type}});
        // mid(0, 1) + mid(2, 9) gives PCT_FREE and then INI_TRANS through FREELIST_GROUPS: ten
        // fields for the ten values, with neither PCT_USED nor CACHE. That is why kIndexStorage
        // has no PCTUSED.
        db.addQuery(QStringLiteral("select * from dba_indexes where owner = 'SCOTT'\nand "
                                   "index_name = '%1'")
                        .arg(index),
                    kStorageFields.mid(0, 1) + kStorageFields.mid(2, 9),
                    {{"10", "2", "255", "65536", "65536", "1", "505", "50", "1", "1"}});
    }
    // Scripts everything ShowTableStructure reads for EMP: columns, storage, tablespace, the index
    // list and PK_EMP.
    void addEmp()
    {
        addColumns("EMP", {{"EMPNO", "NUMBER", "22", "4", "0", "N", N},
                           {"ENAME", "VARCHAR2", "10", N, N, "Y", N},
                           {"HIREDATE", "DATE", "7", N, N, "Y", N},
                           {"DEPTNO", "NUMBER", "22", "2", "0", "N", "10"}});
        // CACHE is "N" here, so kEmpStorage ends at ")" with no CACHE word.
        addTableStorage(
            "EMP", {"10", "40", "1", "255", "65536", "65536", "1", "505", "50", "1", "1", "N"});
        db.addQuery(QStringLiteral("select tablespace_name from all_tables where table_name = "
                                   "'EMP' and owner = 'SCOTT'"),
                    QStringList{"TABLESPACE_NAME"}, {{"USERS"}});
        db.addQuery(QStringLiteral("select index_name from all_indexes where table_name = 'EMP' "
                                   "and table_owner = 'SCOTT'"),
                    QStringList{"INDEX_NAME"}, {{"PK_EMP"}});
        addIndex("PK_EMP", "EMP", {"EMPNO"}, "UNIQUE", "NORMAL");
    }
};

const QString kEmpStorage = QStringLiteral(
    "PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT 65536 "
    "MINEXTENTS 1 MAXEXTENTS 505 PCTINCREASE 50 FREELISTS 1 FREELIST GROUPS 1)");
const QString kIndexStorage = QStringLiteral(
    "PCTFREE 10 INITRANS 2 MAXTRANS 255 STORAGE ( INITIAL 65536 NEXT 65536 MINEXTENTS 1 "
    "MAXEXTENTS 505 PCTINCREASE 50 FREELISTS 1 FREELIST GROUPS 1)");

} // namespace

TEST_F(ObjectDdl, TheTableAndItsIndexesLineByLine)
{
    addEmp();
    ddl.ShowTableStructure("SCOTT", "EMP");
    // The table statement, its storage, TABLESPACE and "/", then the same four-part shape for each
    // index: fifteen lines.
    EXPECT_EQ(
        ddl.lines(),
        (QStringList{"CREATE TABLE EMP", "(", "EMPNO NUMBER(4, 0) NOT NULL,", "ENAME VARCHAR2(10),",
                     "HIREDATE DATE,", "DEPTNO NUMBER(2, 0) DEFAULT 10 NOT NULL", ")", kEmpStorage,
                     "TABLESPACE USERS", "/", "CREATE UNIQUE INDEX PK_EMP", " ON EMP (EMPNO)",
                     kIndexStorage, "TABLESPACE USERS", "/"}));
    EXPECT_EQ(ddl.ShownStructureName, QStringLiteral("EMP"));

    // The same table again, as after a switch of tabs: no query.
    db.clearCalls();
    // Same owner and name as the text already shown, so nothing is read again.
    ddl.ShowTableStructure("SCOTT", "EMP");
    EXPECT_TRUE(db.sqlTexts().isEmpty());
    // Not on the Structure tab: nothing either.
    ddl.clear();
    // After clear, the flag being off is enough to run nothing and write nothing.
    ddl.StructureTabActive = false;
    ddl.ShowTableStructure("SCOTT", "EMP");
    EXPECT_TRUE(db.sqlTexts().isEmpty());
    EXPECT_TRUE(ddl.lines().isEmpty());
}

TEST_F(ObjectDdl, ColumnLines)
{
    // Each row holds the seven dictionary values of one column. NUMBER takes "(p, s)", "(p)", "(*,
    // s)" or nothing, depending on which of precision and scale are null. NCHAR and NVARCHAR2 come
    // out at half of DATA_LENGTH: 10 gives 5 and 60 gives 30. A '\n' in a default is written as
    // "\r\n".
    const struct
    {
        // The seven column fields; addColumns adds TABLE_NAME.
        QVariantList row;
        // The expected column line, in UTF-8.
        const char *line;
    } cases[] = {
        {{"A", "NUMBER", "22", "10", "0", "Y", N}, "A NUMBER(10, 0)"},
        {{"A", "NUMBER", "22", "7", N, "Y", N}, "A NUMBER(7)"},
        {{"A", "NUMBER", "22", N, N, "Y", N}, "A NUMBER"},
        // Every size a type takes: the table built again takes the same values.
        {{"A", "FLOAT", "22", "126", N, "Y", N}, "A FLOAT(126)"},
        {{"A", "CHAR", "3", N, N, "N", N}, "A CHAR(3) NOT NULL"},
        {{"A", "CHAR", "1", N, N, "Y", N}, "A CHAR(1)"},
        {{"A", "NCHAR", "10", N, N, "Y", N}, "A NCHAR(5)"},
        {{"A", "NVARCHAR2", "60", N, N, "Y", N}, "A NVARCHAR2(30)"},
        {{"A", "RAW", "16", N, N, "Y", N}, "A RAW(16)"},
        {{"A", "NUMBER", "22", N, "0", "Y", N}, "A NUMBER(*, 0)"},
        {{"A", "TIMESTAMP(3) WITH TIME ZONE", "13", N, "3", "Y", N},
         "A TIMESTAMP(3) WITH TIME ZONE"},
        {{"A", "BLOB", "4000", N, N, "Y", N}, "A BLOB"},
        // A name Oracle would read otherwise is quoted.
        {{"Mixed Case", "DATE", "7", N, N, "Y", N}, "\"Mixed Case\" DATE"},
        {{"DATE", "DATE", "7", N, N, "Y", N}, "\"DATE\" DATE"},
        {{"A", "VARCHAR2", "30", N, N, "Y", "'x'"}, "A VARCHAR2(30) DEFAULT 'x'"},
        // A default that ends with a line break keeps it; NOT NULL follows after the break.
        {{"A", "DATE", "7", N, N, "N", "SYSDATE\n"}, "A DATE DEFAULT SYSDATE\r\n NOT NULL"},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A new table name each pass (T1, T2, ...) gives every case its own query text, so the
        // scripted answers cannot be mixed up.
        const QString table = QStringLiteral("T%1").arg(++n);
        addColumns(table, {c.row});
        // GetTable replaces the lines, so each pass finds its own table at the top.
        ddl.GetTable("SCOTT", table);
        ASSERT_GE(ddl.lines().size(), 4) << c.line;
        // One column: its line loses the comma and is followed by ")".
        EXPECT_EQ(ddl.lines().mid(0, 4),
                  (QStringList{"CREATE TABLE " + table, "(", QString::fromUtf8(c.line), ")"}));
    }
}

TEST_F(ObjectDdl, StorageClauses)
{
    // PCT_INCREASE is null and CACHE is "  Y  ".
    QVariantList row{"10", "40", "1", "255", "65536", "65536", "1", "505", N, "1", "1", "  Y  "};
    addTableStorage("T", row);
    // A null value leaves two blanks; CACHE is read with its blanks trimmed.
    EXPECT_EQ(ddl.GetTableStorage("SCOTT", "T"),
              QStringLiteral("PCTFREE 10 PCTUSED 40 INITRANS 1 MAXTRANS 255 STORAGE ( INITIAL "
                             "65536 NEXT 65536 MINEXTENTS 1 MAXEXTENTS 505 PCTINCREASE  "
                             "FREELISTS 1 FREELIST GROUPS 1) CACHE"));
    // No privilege on DBA_TABLES: an empty line, the statement otherwise complete.
    db.addError(QStringLiteral("select * from dba_tables where owner = 'SCOTT'\nand table_name "
                               "= 'U'"),
                QStringLiteral("permission denied for view dba_tables"));
    // With the storage query failing, the text still has its storage line (empty), the TABLESPACE
    // keyword and its blank with no name read, and the closing "/".
    addColumns("U", {{"A", "DATE", "7", N, N, "Y", N}});
    ddl.GetTable("SCOTT", "U");
    EXPECT_EQ(ddl.lines(),
              (QStringList{"CREATE TABLE U", "(", "A DATE", ")", "", "TABLESPACE ", "/"}));
    // A row without the later columns: the text up to the last value read.
    db.addQuery(QStringLiteral("select * from dba_indexes where owner = 'SCOTT'\nand index_name "
                               "= 'I'"),
                QStringList{"PCT_FREE", "INI_TRANS"}, {{"10", "2"}});
    // The text stops after INITRANS 2, and no STORAGE clause is started.
    EXPECT_EQ(ddl.GetIndexStorage("SCOTT", "I"), QStringLiteral("PCTFREE 10 INITRANS 2"));
}

TEST_F(ObjectDdl, IndexHeaders)
{
    // Both indexes are on T, and GetIndex appends to the lines, so the two texts follow each
    // other.
    addIndex("I3", "T", {"A", "B", "C"}, "NONUNIQUE", "NORMAL");
    addIndex("BM", "T", {"A"}, "NONUNIQUE", "BITMAP");
    ddl.GetIndex("SCOTT", "I3");
    ddl.GetIndex("SCOTT", "BM");
    // NONUNIQUE leaves the uniqueness word empty, so two blanks appear. Type BITMAP adds BITMAP,
    // and type NORMAL adds nothing.
    EXPECT_EQ(ddl.lines(), (QStringList{"CREATE  INDEX I3", " ON T (A, B, C)", kIndexStorage,
                                        "TABLESPACE USERS", "/", "CREATE BITMAP INDEX BM",
                                        " ON T (A)", kIndexStorage, "TABLESPACE USERS", "/"}));

    // Descending columns keep DESC, an expression stays as it is, names that need quotes get
    // them.
    ddl.clear();
    // With UNIQUE and type "FUNCTION-BASED NORMAL", the header shows only UNIQUE. The reserved
    // word select is quoted, and the two expressions are kept as given.
    addIndex("Mixed", "My Table", {"ENAME DESC", "upper(job)", "select", "(sal + comm) DESC"},
             "UNIQUE", "FUNCTION-BASED NORMAL");
    ddl.GetIndex("SCOTT", "Mixed");
    EXPECT_EQ(ddl.lines().mid(0, 2),
              (QStringList{"CREATE UNIQUE INDEX \"Mixed\"",
                           " ON \"My Table\" (ENAME DESC, upper(job), \"select\", (sal + comm) "
                           "DESC)"}));
}

TEST_F(ObjectDdl, NotFoundTexts)
{
    // A table dropped between listing and selection, an index of another owner.
    ddl.ShowTableStructure("SCOTT", "GONE");
    // No column rows are scripted for GONE, so the table's not-found text is all that is written.
    EXPECT_EQ(ddl.lines(), QStringList{"No fields found on this table."});
    // GetIndex appends its not-found text after what is already there.
    ddl.GetIndex("SCOTT", "HR_INDEX");
    EXPECT_EQ(ddl.lines(),
              (QStringList{"No fields found on this table.", "No index found on this table."}));
    // GetSequence and GetSynonym replace the lines, each leaving only its own text.
    ddl.GetSequence("SCOTT", "GONE");
    EXPECT_EQ(ddl.lines(), QStringList{"No sequence found."});
    ddl.GetSynonym("GONE");
    EXPECT_EQ(ddl.lines(), QStringList{"No synonym found."});
    // After clear, the view's not-found text is followed by a blank line, the same shape as a view
    // text that closes with "".
    ddl.clear();
    ddl.GetViewText("SCOTT", "GONE");
    EXPECT_EQ(ddl.lines(), (QStringList{"No fields found in this view.", ""}));
    ddl.GetTablespaceInfo("GONE");
    EXPECT_EQ(ddl.lines(), QStringList{"No tablespace found."});
    // A source query that fails writes no CREATE line.
    db.addError(QStringLiteral("select text from all_source\nwhere owner = 'SCOTT'\nand name = "
                               "'GONE'\nand type = 'PROCEDURE'\norder by line"),
                QStringLiteral("lost"));
    // A failing source read writes only the not-available text: no CREATE line and no "/".
    ddl.GetSourceText("PROCEDURE", "SCOTT", "GONE");
    EXPECT_EQ(ddl.lines(), QStringList{"(Source not available)"});

    // A failing header query writes nothing for that index.
    db.addQuery(QStringLiteral("SELECT INDEX_OWNER, INDEX_NAME, TABLE_OWNER, TABLE_NAME, "
                               "COLUMN_NAME, COLUMN_POSITION, DESCEND\nFROM ALL_IND_COLUMNS WHERE "
                               "INDEX_NAME = 'I'\nAND INDEX_OWNER = 'SCOTT'\nORDER BY "
                               "INDEX_NAME, COLUMN_POSITION"),
                QStringList{"INDEX_OWNER", "INDEX_NAME", "TABLE_OWNER", "TABLE_NAME", "COLUMN_NAME",
                            "COLUMN_POSITION", "DESCEND"},
                {{"SCOTT", "I", "SCOTT", "T", "A", "1", "ASC"}});
    // The column query answers but the header query fails, so nothing at all is written, not even
    // the column list already read.
    db.addError(QStringLiteral("select uniqueness, tablespace_name, index_type from "
                               "all_indexes\nwhere index_name = 'I'\nand owner = 'SCOTT'"),
                QStringLiteral("lost"));
    ddl.clear();
    ddl.GetIndex("SCOTT", "I");
    EXPECT_TRUE(ddl.lines().isEmpty());
}

TEST_F(ObjectDdl, Sequences)
{
    // The three results registered for this one text are given to the three calls in turn.
    const QString sql = QStringLiteral("select * from all_sequences\nwhere sequence_owner = "
                                       "'SCOTT'\nand sequence_name = 'S'");
    const QStringList fields{"SEQUENCE_OWNER", "SEQUENCE_NAME", "MIN_VALUE",
                             "MAX_VALUE",      "INCREMENT_BY",  "CYCLE_FLAG",
                             "ORDER_FLAG",     "CACHE_SIZE",    "LAST_NUMBER"};
    db.addQuery(sql, fields,
                {{"SCOTT", "S", "1", "999999999999999999999999999", "1", "N", "N", "20", "41"}});
    db.addQuery(sql, fields, {{"SCOTT", "S", "0", "0", "5", "Y", "N", "0", "1"}});
    db.addQuery(sql, fields,
                {{"SCOTT", "S", "-5", "9223372036854775807", "1", "N", "Y", "2", "7"}});
    ddl.GetSequence("SCOTT", "S");
    // LAST_NUMBER 41 becomes START WITH, and the 27 nines of MAX_VALUE are printed as 1E27. The
    // line order is INCREMENT, START, MAXVALUE, MINVALUE, CYCLE, CACHE, ORDER.
    EXPECT_EQ(ddl.lines(),
              (QStringList{"CREATE SEQUENCE S", "INCREMENT BY 1", "START WITH 41", "MAXVALUE 1E27",
                           "MINVALUE 1", "NOCYCLE", "CACHE 20", "NOORDER", "/"}));
    ddl.GetSequence("SCOTT", "S");
    // A limit of 0 gives NOMAXVALUE or NOMINVALUE, CYCLE_FLAG "Y" gives CYCLE, and a cache size of
    // 0 gives NOCACHE.
    EXPECT_EQ(ddl.lines(),
              (QStringList{"CREATE SEQUENCE S", "INCREMENT BY 5", "START WITH 1", "NOMAXVALUE",
                           "NOMINVALUE", "CYCLE", "NOCACHE", "NOORDER", "/"}));
    ddl.GetSequence("SCOTT", "S");
    EXPECT_EQ(ddl.lines().mid(3, 3),
              (QStringList{"MAXVALUE 9.22337203685478E18", "MINVALUE -5", "NOCYCLE"}));
    EXPECT_EQ(ddl.lines().at(7), QStringLiteral("ORDER"));
    // Small values take exponent form, while 123456 stays plain.
    EXPECT_EQ(GeneralFloatText(0.00001), QStringLiteral("1E-5"));
    EXPECT_EQ(GeneralFloatText(123456), QStringLiteral("123456"));

    // A failing query leaves the text as it was.
    db.addError(sql, QStringLiteral("lost"));
    // The lines still hold the third sequence's text, so the first line is unchanged.
    ddl.GetSequence("SCOTT", "S");
    EXPECT_EQ(ddl.lines().first(), QStringLiteral("CREATE SEQUENCE S"));
}

TEST_F(ObjectDdl, Synonyms)
{
    const QString sql = QStringLiteral("select * from all_synonyms where synonym_name = 'E'");
    const QStringList fields{"OWNER", "SYNONYM_NAME", "TABLE_OWNER", "TABLE_NAME", "DB_LINK"};
    db.addQuery(sql, fields, {{"PUBLIC", "E", "SCOTT", "EMP", N}, {"HR", "E", "HR", "X", N}});
    db.addQuery(sql, fields, {{"HR", "E", "SCOTT", "EMP", N}});
    ddl.GetSynonym("E");
    // Of the two rows, one statement is written: the PUBLIC synonym pointing at SCOTT.EMP.
    EXPECT_EQ(ddl.lines(), (QStringList{"CREATE PUBLIC SYNONYM E", " FOR SCOTT.EMP", "/"}));
    ddl.GetSynonym("E");
    EXPECT_EQ(ddl.lines(), (QStringList{" FOR SCOTT.EMP", "/"}));
}

TEST_F(ObjectDdl, ViewTexts)
{
    const QStringList fields{"OWNER", "VIEW_NAME", "TEXT_LENGTH", "TEXT"};
    db.addQuery(QStringLiteral("SELECT * FROM ALL_VIEWS\nWHERE OWNER = 'SCOTT'\nAND VIEW_NAME = "
                               "'V1'"),
                fields, {{"SCOTT", "V1", "30", "SELECT a\n  FROM t\n"}});
    db.addQuery(QStringLiteral("SELECT * FROM ALL_VIEWS\nWHERE OWNER = 'SCOTT'\nAND VIEW_NAME = "
                               "'V2'"),
                fields, {{"SCOTT", "V2", "30", "SELECT count(*) FROM t"}});
    // GetViewDDL appends to the list it is given, so both views end up in all, each closed by "/"
    // and "".
    QStringList all;
    ddl.GetViewDDL("SCOTT", "V1", all);
    ddl.GetViewDDL("SCOTT", "V2", all);
    // A closing line break goes; a query that ends in a parenthesis or letter stays whole.
    EXPECT_EQ(all,
              (QStringList{"CREATE OR REPLACE VIEW V1", "AS", "SELECT a\r\n  FROM t", "/", "",
                           "CREATE OR REPLACE VIEW V2", "AS", "SELECT count(*) FROM t", "/", ""}));
    // GetViewText writes the same five lines to lines() and records the view's name as the shown
    // structure.
    ddl.GetViewText("SCOTT", "V2");
    EXPECT_EQ(ddl.lines(), all.mid(5));
    EXPECT_EQ(ddl.ShownStructureName, QStringLiteral("V2"));
}

TEST_F(ObjectDdl, StoredCodeTriggersAndCheckConstraints)
{
    const QString source = QStringLiteral("select text from all_source\nwhere owner = 'SCOTT'\nand "
                                          "name = '%1'\nand type = '%2'\norder by line");
    // Each ALL_SOURCE row becomes one line without its closing '\n', so the "\n" row gives an
    // empty line.
    db.addQuery(source.arg("P", "PROCEDURE"), QStringList{"TEXT"},
                {{"PROCEDURE p IS\n"}, {"\n"}, {"BEGIN NULL; END;"}});
    ddl.GetSourceText("PROCEDURE", "SCOTT", "P");
    EXPECT_EQ(ddl.lines(),
              (QStringList{"CREATE OR REPLACE ", "PROCEDURE p IS", "", "BEGIN NULL; END;", "/"}));

    const QString trigger = QStringLiteral("select description, when_clause, trigger_body from "
                                           "all_triggers\nwhere owner = 'SCOTT'\nand "
                                           "trigger_name = '%1'");
    const QStringList fields{"DESCRIPTION", "WHEN_CLAUSE", "TRIGGER_BODY"};
    // T1's description keeps its line breaks, the closing one included, as "\r\n". Its WHEN clause
    // gets a line of its own, wrapped in "WHEN (...)".
    db.addQuery(trigger.arg("T1"), fields,
                {{"T1\nBEFORE INSERT ON EMP\nFOR EACH ROW\n", "new.sal > 0", "BEGIN x; END;"}});
    // T2's WHEN_CLAUSE is null, so no WHEN line is written.
    db.addQuery(trigger.arg("T2"), fields, {{"T2 AFTER DELETE ON EMP", N, "BEGIN y; END;"}});
    ddl.GetSourceText("TRIGGER", "SCOTT", "T1");
    EXPECT_EQ(ddl.lines(), (QStringList{"CREATE OR REPLACE ",
                                        "TRIGGER T1\r\nBEFORE INSERT ON EMP\r\nFOR EACH "
                                        "ROW\r\n",
                                        "WHEN (new.sal > 0)", "BEGIN x; END;", "/"}));
    ddl.GetSourceText("TRIGGER", "SCOTT", "T2");
    EXPECT_EQ(ddl.lines(), (QStringList{"CREATE OR REPLACE ", "TRIGGER T2 AFTER DELETE ON EMP",
                                        "BEGIN y; END;", "/"}));
    // Kept in ALL_SOURCE as well: written once, from there.
    db.addQuery(source.arg("T3", "TRIGGER"), QStringList{"TEXT"},
                {{"TRIGGER t3 BEFORE INSERT ON emp\n"}, {"EXECUTE FUNCTION f()\n"}});
    // T1 and T2 have no ALL_SOURCE rows registered and are still written from ALL_TRIGGERS. T3 has
    // them, and the single recorded query shows ALL_TRIGGERS is not read then.
    db.clearCalls();
    ddl.GetSourceText("TRIGGER", "SCOTT", "T3");
    EXPECT_EQ(ddl.lines(), (QStringList{"CREATE OR REPLACE ", "TRIGGER t3 BEFORE INSERT ON emp",
                                        "EXECUTE FUNCTION f()", "/"}));
    EXPECT_EQ(db.sqlTexts().size(), 1);

    const QString check = QStringLiteral("select search_condition from all_constraints\nwhere "
                                         "owner = 'SCOTT'\nand constraint_name = '%1'");
    // A check constraint's condition is split at its line breaks, has no CREATE prefix, and is
    // closed by "/".
    db.addQuery(check.arg("C1"), QStringList{"SEARCH_CONDITION"}, {{"sal > 0\nAND comm >= 0"}});
    // A null condition gives the not-available text and no "/".
    db.addQuery(check.arg("C2"), QStringList{"SEARCH_CONDITION"}, {{N}});
    ddl.GetSourceText("CHECK CONSTRAINT", "SCOTT", "C1");
    EXPECT_EQ(ddl.lines(), (QStringList{"sal > 0", "AND comm >= 0", "/"}));
    ddl.GetSourceText("CHECK CONSTRAINT", "SCOTT", "C2");
    EXPECT_EQ(ddl.lines(), QStringList{"(Source not available)"});
}

TEST_F(ObjectDdl, TablespaceRowsAndKinds)
{
    // The quote in the file name is doubled inside the query's string literal.
    db.addQuery(QStringLiteral("select * from dba_data_files\nwhere file_name = '/d/u''1.dbf'"),
                QStringList{"FILE_NAME", "TABLESPACE_NAME", "BYTES"},
                {{"/d/u'1.dbf", "USERS", "1048576"}});
    ddl.GetDataFileInfo("/d/u'1.dbf");
    // Each field is written as its name, a blank and its value, and "/" closes the list.
    EXPECT_EQ(ddl.lines(),
              (QStringList{"FILE_NAME /d/u'1.dbf", "TABLESPACE_NAME USERS", "BYTES 1048576", "/"}));

    const struct
    {
        const char *kind;
        bool storedCode, source;
    } kinds[] = {{"FUNCTION", true, true}, {"PROCEDURE", true, true},
                 {"PACKAGE", true, true},  {"PACKAGE BODY", true, true},
                 {"TYPE", true, true},     {"TYPE BODY", true, true},
                 {"TRIGGER", true, true},  {"CHECK CONSTRAINT", false, true},
                 {"VIEW", false, false},   {"PRIMARY KEY", false, false}};
    // Triggers count both as stored code and as having source text; check constraints only as
    // having source text; views and primary keys as neither.
    for (const auto &k : kinds) {
        TExplorerObject o{QString::fromLatin1(k.kind), "SCOTT", "X"};
        EXPECT_EQ(TObjectDdl::IsStoredCode(o), k.storedCode) << k.kind;
        EXPECT_EQ(TObjectDdl::HasSourceText(o), k.source) << k.kind;
    }
    EXPECT_EQ(TrimBlanks(QStringLiteral("  Y ")), QStringLiteral("Y"));
}

// The full DDL after the table's own statements: keys on the indexes made above (before the
// foreign keys that may refer to them, whatever order the dictionary lists them in), checks,
// foreign keys with their delete rule and state, comments with their quotes doubled, each
// trigger (from ALL_SOURCE or ALL_TRIGGERS) with a disabled one disabled again, and the grants
// by grantee. A constraint whose columns cannot be read is left out; the rest is written.
TEST_F(ObjectDdl, FullDdlAddsWhatRebuildingTheTableNeeds)
{
    // addEmp supplies the fifteen lines of the plain text, so the full statements start at index
    // 15.
    addEmp();
    const QString cons = QStringLiteral("select column_name from all_cons_columns\nwhere owner = "
                                        "'%1'\nand constraint_name = '%2'\nand table_name = "
                                        "'%3'\norder by position");
    // The dictionary lists FK_MGR first and PK_EMP last, yet the expected text puts the keys on
    // indexes (PK_EMP, UK_NAME) before the check and the foreign keys.
    db.addQuery(
        QStringLiteral("select constraint_name, constraint_type, search_condition, "
                       "r_owner, r_constraint_name, delete_rule, \"DEFERRABLE\", deferred, "
                       "validated, index_owner, index_name\nfrom all_constraints\nwhere "
                       "owner = 'SCOTT'\nand table_name = 'EMP'"),
        QStringList{"CONSTRAINT_NAME", "CONSTRAINT_TYPE", "SEARCH_CONDITION", "R_OWNER",
                    "R_CONSTRAINT_NAME", "DELETE_RULE", "DEFERRABLE", "DEFERRED", "VALIDATED",
                    "INDEX_OWNER", "INDEX_NAME"},
        {{"FK_MGR", "R", N, "SCOTT", "PK_EMP", "CASCADE", "NOT DEFERRABLE", "IMMEDIATE",
          "VALIDATED", N, N},
         {"fk_other", "R", N, "HR", "UK_X", "NO ACTION", "DEFERRABLE", "DEFERRED", "NOT VALIDATED",
          N, N},
         {"CK_SAL", "C", "sal > 0", N, N, N, "NOT DEFERRABLE", "IMMEDIATE", "NOT VALIDATED", N, N},
         {"UK_BROKEN", "U", N, N, N, N, "NOT DEFERRABLE", "IMMEDIATE", "VALIDATED", "SCOTT",
          "UK_BROKEN"},
         {"UK_NAME", "U", N, N, N, N, "DEFERRABLE", "IMMEDIATE", "VALIDATED", "SCOTT", "UK_NAME"},
         {"PK_EMP", "P", N, N, N, N, "NOT DEFERRABLE", "IMMEDIATE", "VALIDATED", "SCOTT",
          "PK_EMP"}});
    db.addQuery(cons.arg("SCOTT", "PK_EMP", "EMP"), QStringList{"COLUMN_NAME"}, {{"EMPNO"}});
    db.addQuery(cons.arg("SCOTT", "UK_NAME", "EMP"), QStringList{"COLUMN_NAME"},
                {{"ENAME"}, {"Dept no"}});
    db.addQuery(cons.arg("SCOTT", "FK_MGR", "EMP"), QStringList{"COLUMN_NAME"}, {{"MGR"}});
    db.addQuery(cons.arg("SCOTT", "fk_other", "EMP"), QStringList{"COLUMN_NAME"}, {{"X"}});
    // The referenced key's columns are read with the table name found for it by the referenced
    // query below.
    db.addQuery(cons.arg("HR", "UK_X", "Other"), QStringList{"COLUMN_NAME"}, {{"ID"}});
    const QString referenced = QStringLiteral("select table_name from all_constraints\nwhere "
                                              "owner = '%1'\nand constraint_name = '%2'\nand "
                                              "constraint_type in ('P', 'U')");
    db.addQuery(referenced.arg("SCOTT", "PK_EMP"), QStringList{"TABLE_NAME"}, {{"EMP"}});
    db.addQuery(referenced.arg("HR", "UK_X"), QStringList{"TABLE_NAME"}, {{"Other"}});
    // Reading UK_BROKEN's columns fails, so its statement is left out and the rest is still
    // written.
    db.addError(cons.arg("SCOTT", "UK_BROKEN", "EMP"), "ORA-00942: no privilege");

    db.addQuery(QStringLiteral("select comments from all_tab_comments\nwhere owner = "
                               "'SCOTT'\nand table_name = 'EMP'"),
                QStringList{"COMMENTS"}, {{"O'Brien's\nstaff"}});
    // EMPNO's comment is null, so only ENAME and "Dept no" get COMMENT statements.
    db.addQuery(QStringLiteral("select column_name, comments from all_col_comments\nwhere owner "
                               "= 'SCOTT'\nand table_name = 'EMP'"),
                QStringList{"COLUMN_NAME", "COMMENTS"},
                {{"EMPNO", N}, {"ENAME", "name"}, {"Dept no", "it's"}});

    // "emp b" is DISABLED, so its CREATE is followed by ALTER TRIGGER ... DISABLE.
    db.addQuery(QStringLiteral("select owner, trigger_name, status from all_triggers\nwhere "
                               "table_owner = 'SCOTT'\nand table_name = 'EMP'\norder by "
                               "trigger_name"),
                QStringList{"OWNER", "TRIGGER_NAME", "STATUS"},
                {{"SCOTT", "EMP_A", "ENABLED"}, {"SCOTT", "emp b", "DISABLED"}});
    db.addQuery(QStringLiteral("select text from all_source\nwhere owner = 'SCOTT'\nand name = "
                               "'EMP_A'\nand type = 'TRIGGER'\norder by line"),
                QStringList{"TEXT"}, {{"TRIGGER emp_a BEFORE INSERT ON emp\n"}, {"CALL f()\n"}});
    db.addQuery(QStringLiteral("select description, when_clause, trigger_body from "
                               "all_triggers\nwhere owner = 'SCOTT'\nand trigger_name = 'emp b'"),
                QStringList{"DESCRIPTION", "WHEN_CLAUSE", "TRIGGER_BODY"},
                {{"\"emp b\" AFTER DELETE ON EMP", N, "CALL g()"}});

    // Privileges of one grantee with the same GRANTABLE value share one GRANT: HR's SELECT and
    // UPDATE. DELETE, being grantable, gets its own statement WITH GRANT OPTION.
    db.addQuery(QStringLiteral("select grantee, privilege, grantable from "
                               "all_tab_privs_made\nwhere owner = 'SCOTT'\nand table_name = "
                               "'EMP'\nand privilege <> 'EXECUTE'\norder by grantee, grantable, "
                               "privilege"),
                QStringList{"GRANTEE", "PRIVILEGE", "GRANTABLE"},
                {{"HR", "SELECT", "NO"},
                 {"HR", "UPDATE", "NO"},
                 {"HR", "DELETE", "YES"},
                 {"PUBLIC", "SELECT", "NO"},
                 {"clerk", "SELECT", "NO"}});

    // Set before ShowTableStructure, so this reading includes the extra statements.
    ddl.FullDdl = true;
    ddl.ShowTableStructure("SCOTT", "EMP");
    ASSERT_GE(ddl.lines().size(), 15);
    // NOT VALIDATED adds ENABLE NOVALIDATE, and DEFERRABLE with DEFERRED adds DEFERRABLE INITIALLY
    // DEFERRED. NO ACTION adds nothing. A key in the same schema is named without its owner, and
    // one in another schema is written as HR."Other".
    EXPECT_EQ(
        ddl.lines().mid(15),
        (QStringList{"ALTER TABLE EMP ADD CONSTRAINT PK_EMP PRIMARY KEY (EMPNO) USING INDEX PK_EMP",
                     "/",
                     "ALTER TABLE EMP ADD CONSTRAINT UK_NAME UNIQUE (ENAME, \"Dept no\") USING "
                     "INDEX UK_NAME DEFERRABLE",
                     "/",
                     "ALTER TABLE EMP ADD CONSTRAINT CK_SAL CHECK (sal > 0) ENABLE NOVALIDATE",
                     "/",
                     "ALTER TABLE EMP ADD CONSTRAINT FK_MGR FOREIGN KEY (MGR) REFERENCES EMP "
                     "(EMPNO) ON DELETE CASCADE",
                     "/",
                     "ALTER TABLE EMP ADD CONSTRAINT \"fk_other\" FOREIGN KEY (X) REFERENCES "
                     "HR.\"Other\" (ID) DEFERRABLE INITIALLY DEFERRED ENABLE NOVALIDATE",
                     "/",
                     "COMMENT ON TABLE EMP IS 'O''Brien''s\r\nstaff'",
                     "/",
                     "COMMENT ON COLUMN EMP.ENAME IS 'name'",
                     "/",
                     "COMMENT ON COLUMN EMP.\"Dept no\" IS 'it''s'",
                     "/",
                     "CREATE OR REPLACE ",
                     "TRIGGER emp_a BEFORE INSERT ON emp",
                     "CALL f()",
                     "/",
                     "CREATE OR REPLACE ",
                     "TRIGGER \"emp b\" AFTER DELETE ON EMP",
                     "CALL g()",
                     "/",
                     "ALTER TRIGGER \"emp b\" DISABLE",
                     "/",
                     "GRANT SELECT, UPDATE ON EMP TO HR",
                     "/",
                     "GRANT DELETE ON EMP TO HR WITH GRANT OPTION",
                     "/",
                     "GRANT SELECT ON EMP TO PUBLIC",
                     "/",
                     "GRANT SELECT ON EMP TO \"clerk\"",
                     "/"}));

    // Off, the Structure text alone, however the dictionary reads.
    ddl.clear();
    // The clear just before lets the same table be read again.
    ddl.FullDdl = false;
    db.clearCalls();
    ddl.ShowTableStructure("SCOTT", "EMP");
    // Exactly the fifteen plain lines are written.
    EXPECT_EQ(ddl.lines().size(), 15);
    // No query of all_constraints is sent while FullDdl is off.
    for (const QString &sql : db.sqlTexts())
        EXPECT_FALSE(sql.contains(QLatin1String("all_constraints"))) << sql.toStdString();
}
