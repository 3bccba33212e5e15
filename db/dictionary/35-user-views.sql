-- The USER_ views: the rows of an ALL_ view whose owner is the current user (the schema of the
-- user's name), without the owner column where Oracle's USER_ view has none. Readable by
-- everybody (50-dictionary.sql).

CREATE OR REPLACE FUNCTION sys.torvane_define_user_view(all_view name, user_view name,
                                                        owner_column name, dropped name[])
  RETURNS void LANGUAGE plpgsql
  AS $$
DECLARE
  cols text := sys.torvane_column_list(format('sys.%I', all_view)::regclass, NULL, dropped);
BEGIN
  EXECUTE format('CREATE OR REPLACE VIEW sys.%I AS SELECT %s FROM sys.%I WHERE %I = sys.oracle_user()',
                 user_view, cols, all_view, owner_column);
END $$;

DO $$
DECLARE
  v record;
BEGIN
  FOR v IN SELECT * FROM (VALUES
    ('all_objects', 'user_objects', 'owner', '{owner}'),
    ('all_tables', 'user_tables', 'owner', '{owner}'),
    ('all_tab_columns', 'user_tab_columns', 'owner', '{owner}'),
    ('all_tab_comments', 'user_tab_comments', 'owner', '{owner}'),
    ('all_col_comments', 'user_col_comments', 'owner', '{owner}'),
    ('all_constraints', 'user_constraints', 'owner', '{}'),
    ('all_cons_columns', 'user_cons_columns', 'owner', '{}'),
    ('all_indexes', 'user_indexes', 'owner', '{owner}'),
    ('all_ind_columns', 'user_ind_columns', 'index_owner', '{index_owner,table_owner}'),
    ('all_triggers', 'user_triggers', 'owner', '{owner}'),
    ('all_source', 'user_source', 'owner', '{owner}'),
    ('all_sequences', 'user_sequences', 'sequence_owner', '{sequence_owner}'),
    ('all_synonyms', 'user_synonyms', 'owner', '{owner}'),
    ('all_views', 'user_views', 'owner', '{owner}'),
    ('all_dependencies', 'user_dependencies', 'owner', '{owner}'),
    ('all_tab_privs_made', 'user_tab_privs_made', 'owner', '{owner}'),
    ('all_part_tables', 'user_part_tables', 'owner', '{owner}'),
    ('all_part_key_columns', 'user_part_key_columns', 'owner', '{owner}'),
    ('all_tab_partitions', 'user_tab_partitions', 'table_owner', '{table_owner}'),
    ('all_mviews', 'user_mviews', 'owner', '{owner}'),
    ('all_tab_identity_cols', 'user_tab_identity_cols', 'owner', '{owner}')
  ) AS t(all_view, user_view, owner_column, dropped) LOOP
    PERFORM sys.torvane_define_user_view(v.all_view, v.user_view, v.owner_column, v.dropped::name[]);
  END LOOP;
END $$;

-- USER_TAB_COLUMNS of one table by the PostgreSQL names, as sys.torvane_columns_of reads
-- ALL_TAB_COLUMNS for the driver.
DO $$
DECLARE
  cols text := sys.torvane_column_list('sys.user_tab_columns');
BEGIN
  EXECUTE format($f$
    CREATE OR REPLACE FUNCTION sys.torvane_user_columns_of(p_table text)
      RETURNS SETOF sys.user_tab_columns
      LANGUAGE plpgsql STABLE
      AS $b$
    BEGIN
      RETURN QUERY SELECT %s FROM sys.torvane_columns_of(sys.oracle_user(), p_table);
    END $b$ $f$, cols);
END $$;
