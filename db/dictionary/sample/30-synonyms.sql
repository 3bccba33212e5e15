-- A public synonym for SCOTT.EMP, and fresh statistics for the row counts the tools show.
INSERT INTO sys.torvane_synonyms (owner, synonym_name, table_owner, table_name, db_link)
VALUES ('PUBLIC', 'EMP', 'SCOTT', 'EMP', NULL)
ON CONFLICT (owner, synonym_name) DO NOTHING;

ANALYZE scott.dept, scott.emp, scott.salgrade, scott.bonus, scott.big_table, hr.dept, hr.emp;
