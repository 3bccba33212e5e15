-- The dictionary's own catalogue, the views' comments, and who may read what: the ALL_ and USER_
-- views and DICTIONARY everybody, the DBA_ and V$ views the DBA role.

CREATE OR REPLACE VIEW sys.dictionary AS
SELECT upper(c.relname::text) AS table_name, obj_description(c.oid, 'pg_class') AS comments
  FROM pg_class c
 WHERE c.relnamespace = 'sys'::regnamespace
   AND c.relkind = 'v'
   AND c.relname NOT LIKE 'torvane\_%'
   AND has_table_privilege(c.oid, 'SELECT')
 ORDER BY 1;

-- Each view's line in DICTIONARY.
DO $$
DECLARE
  v record;
BEGIN
  FOR v IN SELECT * FROM (VALUES
    ('dictionary', 'Description of data dictionary tables and views'),
    ('all_users', 'Information about all users of the database'),
    ('all_objects', 'Objects accessible to the user'),
    ('all_tables', 'Description of relational tables accessible to the user'),
    ('all_tab_columns', 'Columns of user''s tables, views and clusters'),
    ('all_tab_comments', 'Comments on tables and views accessible to the user'),
    ('all_constraints', 'Constraint definitions on accessible tables'),
    ('all_cons_columns', 'Information about accessible columns in constraint definitions'),
    ('all_indexes', 'Descriptions of indexes on tables accessible to the user'),
    ('all_ind_columns', 'Columns comprising indexes on accessible tables'),
    ('all_triggers', 'Triggers accessible to the current user'),
    ('all_source', 'Current source on stored objects that user is allowed to create'),
    ('all_sequences', 'Description of sequences accessible to the user'),
    ('all_synonyms', 'All synonyms accessible to the user'),
    ('all_views', 'Description of views accessible to the user'),
    ('all_dependencies', 'Dependencies to and from objects accessible to the user'),
    ('all_tab_privs_made', 'User''s grants and grants on user''s objects'),
    ('all_col_comments', 'Comments on columns of accessible tables and views'),
    ('all_part_tables', 'Partitioning information for partitioned tables accessible to the user'),
    ('all_part_key_columns', 'Partitioning key columns for partitioned objects accessible to the user'),
    ('all_tab_partitions', 'Partitions of tables accessible to the user'),
    ('all_mviews', 'All materialized views in the database accessible to the user'),
    ('all_tab_identity_cols', 'Identity columns of tables accessible to the user'),
    ('user_errors', 'Current errors on stored objects owned by the user'),
    ('user_objects', 'Objects owned by the user'),
    ('user_tables', 'Description of the user''s own relational tables'),
    ('user_tab_columns', 'Columns of user''s tables, views and clusters'),
    ('user_tab_comments', 'Comments on the tables and views owned by the user'),
    ('user_col_comments', 'Comments on columns of user''s tables and views'),
    ('user_constraints', 'Constraint definitions on user''s own tables'),
    ('user_cons_columns', 'Information about accessible columns in constraint definitions'),
    ('user_indexes', 'Description of the user''s own indexes'),
    ('user_ind_columns', 'Columns comprising user''s indexes and indexes on user''s tables'),
    ('user_triggers', 'Triggers owned by the user'),
    ('user_source', 'Source of stored objects accessible to the user'),
    ('user_sequences', 'Description of the user''s own sequences'),
    ('user_synonyms', 'The user''s private synonyms'),
    ('user_views', 'Description of the user''s own views'),
    ('user_dependencies', 'Dependencies to and from a users objects'),
    ('user_tab_privs_made', 'All grants on objects owned by the user'),
    ('user_part_tables', 'Partitioning information for the user''s partitioned tables'),
    ('user_part_key_columns', 'Partitioning key columns for the user''s partitioned objects'),
    ('user_tab_partitions', 'Partitions of the user''s tables'),
    ('user_mviews', 'All materialized views in the database owned by the user'),
    ('user_tab_identity_cols', 'Identity columns of the user''s tables'),
    ('dba_tables', 'Description of all relational tables in the database'),
    ('dba_indexes', 'Description for all indexes in the database'),
    ('dba_tab_columns', 'Columns of all tables, views and clusters'),
    ('dba_col_comments', 'Comments on columns of all tables and views'),
    ('dba_part_tables', 'Partitioning information for all partitioned tables'),
    ('dba_tab_partitions', 'Partitions of all tables'),
    ('dba_mviews', 'All materialized views in the database'),
    ('dba_tab_identity_cols', 'Identity columns of all tables'),
    ('dba_segments', 'Storage allocated for all database segments'),
    ('dba_tablespaces', 'Description of all tablespaces'),
    ('dba_data_files', 'Information about database data files'),
    ('dba_users', 'Information about all users of the database'),
    ('dba_roles', 'All Roles which exist in the database'),
    ('dba_role_privs', 'Roles granted to users and roles'),
    ('dba_sys_privs', 'System privileges granted to users and roles'),
    ('dba_tab_privs', 'All grants on objects in the database'),
    ('dba_audit_trail', 'All audit trail entries'),
    ('sysfiles', 'Tablespaces and their files'),
    ('v$version', 'Version numbers of the server and the dictionary layer'),
    ('v$session', 'Sessions of the server'),
    ('v$instance', 'State of the current instance'),
    ('v$parameter', 'Parameters in effect for the session'),
    ('v$sysstat', 'System statistics'),
    ('v$sgastat', 'Shared memory by allocation'),
    ('v$rowcache', 'Dictionary cache statistics'),
    ('v$librarycache', 'Library cache statistics'),
    ('v$sqlarea', 'Shared SQL area statistics'),
    ('v$type_size', 'Sizes of the parts of a data block'),
    ('v$rollname', 'Names of online rollback segments'),
    ('v$rollstat', 'Rollback segment statistics'),
    ('x$bh', 'Buffer cache headers')
  ) AS t(name, comments) LOOP
    EXECUTE format('COMMENT ON VIEW sys.%I IS %L', v.name, v.comments);
  END LOOP;
END $$;

DO $$
DECLARE
  v record;
BEGIN
  FOR v IN SELECT c.relname FROM pg_class c
            WHERE c.relnamespace = 'sys'::regnamespace AND c.relkind = 'v' LOOP
    EXECUTE format('REVOKE ALL ON sys.%I FROM PUBLIC', v.relname);
    -- V$VERSION too: every session reads it at logon for the server's version.
    -- torvane_visible_columns: ALL_TAB_COLUMNS with the PostgreSQL names, for the look-up of one
    -- table's columns; torvane_tab_inherits: the parents of the tables the user may see.
    IF v.relname LIKE 'all\_%' OR v.relname LIKE 'user\_%'
       OR v.relname IN ('dictionary', 'v$version', 'torvane_visible_columns',
                        'torvane_tab_inherits') THEN
      EXECUTE format('GRANT SELECT ON sys.%I TO PUBLIC', v.relname);
    ELSIF v.relname LIKE 'dba\_%' OR v.relname LIKE 'v$%' OR v.relname IN ('x$bh', 'sysfiles') THEN
      EXECUTE format('REVOKE ALL ON sys.%I FROM dba', v.relname);
      EXECUTE format('GRANT SELECT ON sys.%I TO dba', v.relname);
    END IF;
  END LOOP;
END $$;

-- Functions of the first version that later ones replaced.
DROP FUNCTION IF EXISTS sys.oracle_type(oid, int, oid, int2);
DROP FUNCTION IF EXISTS sys.can_see_relation(oid, "char");
