// Hierarchical queries without a server: CONNECT BY as a recursive query.
#include "translatorcases.h"

TEST(PgTranslator, ConnectByBecomesADepthFirstRecursiveQuery)
{
    check({
        {"select lpad(' ',2*Level)||Operation||' '||Options||' '||Object_Name||' '||COST Q_PLAN\n"
         "from PLAN_TABLE WHERE STATEMENT_ID = 'X' CONNECT BY PRIOR ID = PARENT_ID\n"
         "AND STATEMENT_ID = 'X' START WITH ID = 1",
         {"WITH RECURSIVE torvane_base AS (\n"
          "SELECT *, row_number() OVER () AS torvane_rowid FROM PLAN_TABLE\n), torvane_tree AS (\n"
          "SELECT PLAN_TABLE.*, 1 AS level FROM torvane_base PLAN_TABLE WHERE ID = 1\nUNION ALL\n"
          "SELECT torvane_c.*, torvane_p.level + 1 FROM torvane_base torvane_c "
          "JOIN torvane_tree torvane_p ON  torvane_p.ID = torvane_c.PARENT_ID\n"
          "AND torvane_c.STATEMENT_ID = 'X'\n"
          ") SEARCH DEPTH FIRST BY torvane_rowid SET torvane_order CYCLE torvane_rowid SET "
          "torvane_cycle USING torvane_path\n"
          "SELECT concat(lpad(' ',2*Level), Operation, ' ', Options, ' ', Object_Name, ' ', COST) "
          "Q_PLAN\n"
          "FROM torvane_tree PLAN_TABLE\nWHERE NOT torvane_cycle AND (STATEMENT_ID = 'X')\n"
          "ORDER BY torvane_order"}},
        {"select e.name from s.emp e connect by e.mgr = prior e.id order siblings by name",
         {"WITH RECURSIVE torvane_base AS (\n"
          "SELECT *, row_number() OVER () AS torvane_rowid FROM s.emp\n), torvane_tree AS (\n"
          "SELECT e.*, 1 AS level FROM torvane_base e\nUNION ALL\n"
          "SELECT torvane_c.*, torvane_p.level + 1 FROM torvane_base torvane_c "
          "JOIN torvane_tree torvane_p ON torvane_c.mgr =  torvane_p.id\n"
          ") SEARCH DEPTH FIRST BY name SET torvane_order CYCLE torvane_rowid SET torvane_cycle "
          "USING torvane_path\nSELECT e.name\nFROM torvane_tree e\nWHERE NOT torvane_cycle\n"
          "ORDER BY torvane_order"}},
        // Joins are beyond the translation: the server reports CONNECT BY as it is.
        {"select 1 from a, b connect by prior a.x = b.y",
         {"select 1 from a, b connect by prior a.x = b.y"}},
        // So is a CONNECT BY without its condition, at the end or before START WITH.
        {"select 1 from t connect by", {"select 1 from t connect by"}},
        {"select 1 from t connect by nocycle start with x = 1",
         {"select 1 from t connect by nocycle start with x = 1"}},
    });
    // An alias with nothing after its dot is not a column of either side.
    const QStringList t = translated(QStringLiteral("select 1 from t e connect by prior e."));
    ASSERT_EQ(t.size(), 1);
    EXPECT_TRUE(t[0].contains(QStringLiteral(" e.\n) SEARCH"))) << t[0].toStdString();
}

TEST(PgTranslator, AnExplainPlanOfAnExplainPlanGoesToTheServerAsWritten)
{
    // Each level used to double the quotes of the one inside it: 24 levels ran for minutes.
    QString sql = QStringLiteral("select 'x' from dual");
    for (int level = 0; level < 24; ++level)
        sql = QStringLiteral("explain plan for ") + sql;
    EXPECT_EQ(translated(sql), QStringList{sql});
    EXPECT_EQ(translated(QStringLiteral("explain plan for select 'x' from dual")),
              QStringList{"CALL sys.explain_plan(NULL, 'select ''x'' from dual', NULL, 0)"});
}

// A column query that names the owner or the table reads through the layer's look-up by
// PostgreSQL's names; its own conditions stay. Anything else is left to the view.
TEST(PgTranslator, ColumnQueriesOfOneTableReadThroughTheLookUp)
{
    check({
        {"select column_name from all_tab_columns where table_name = 'EMP' and owner = :o",
         {"select column_name from sys.torvane_columns_of(:o, 'EMP') all_tab_columns where "
          "table_name = 'EMP' and owner = :o"}},
        {"SELECT C.COLUMN_NAME FROM SYS.ALL_TAB_COLUMNS C WHERE 'X' = C.OWNER ORDER BY 1",
         {"SELECT C.COLUMN_NAME FROM sys.torvane_columns_of('X', NULL) C WHERE 'X' = C.OWNER "
          "ORDER BY 1"}},
        {"select * from user_tab_columns where table_name = :t and nullable = 'N'",
         {"select * from sys.torvane_user_columns_of(:t) user_tab_columns where table_name = :t "
          "and nullable = 'N'"}},
        // Not one relation, not a plain equality, an OR, another view: as written.
        {"select * from all_tab_columns a, all_tables t where a.owner = 'X'",
         {"select * from all_tab_columns a, all_tables t where a.owner = 'X'"}},
        {"select * from all_tab_columns where upper(owner) = 'X'",
         {"select * from all_tab_columns where upper(owner) = 'X'"}},
        {"select * from all_tab_columns where owner = 'X' or table_name = 'Y'",
         {"select * from all_tab_columns where owner = 'X' or table_name = 'Y'"}},
        {"select * from user_tab_columns where owner = 'X'",
         {"select * from user_tab_columns where owner = 'X'"}},
        {"select * from all_tables where owner = 'X'", {"select * from all_tables where owner = 'X'"}},
    });
}
