-- The ALL_ views: what the current user may see, in Oracle's columns and column order.
-- Internal views named torvane_* hold the unfiltered rows that an ALL_ view and its DBA_ twin
-- share; they are not granted to anybody.

-- Oracle's users are its schemas. A login role with a schema of its own name is such a user;
-- so is a schema that no login role is named after (public, or an application's schema in a
-- database made without Torvane), whose USER_ID is then the schema's own oid. Schemas that
-- belong to an extension (orafce's) are not anybody's.
CREATE OR REPLACE VIEW sys.all_users AS
SELECT sys.oracle_name(n.nspname) AS username,
       coalesce(r.oid, n.oid)::bigint::numeric AS user_id,
       NULL::timestamp(0) AS created
  FROM pg_namespace n
  LEFT JOIN pg_roles r ON r.rolname = n.nspname AND r.rolcanlogin
 WHERE sys.is_user_schema(n.nspname)
   AND (r.oid IS NOT NULL
        OR NOT EXISTS (SELECT 1 FROM pg_depend d
                        WHERE d.classid = 'pg_namespace'::regclass AND d.objid = n.oid
                          AND d.deptype = 'e'));

-- Every object the user may use: one branch per object type, so that a query for one type
-- reads only the catalogue that holds it.
CREATE OR REPLACE VIEW sys.all_objects AS
SELECT o.owner, o.object_name, o.subobject_name, o.object_id, o.data_object_id,
       o.object_type, NULL::timestamp(0) AS created, NULL::timestamp(0) AS last_ddl_time,
       NULL::text AS "timestamp", o.status, o.temporary,
       'N'::text AS generated, 'N'::text AS secondary
  FROM (
    SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS object_name,
           NULL::text AS subobject_name, c.oid::bigint::numeric AS object_id,
           CASE WHEN c.relkind IN ('r', 'm') THEN c.relfilenode::bigint::numeric END AS data_object_id,
           k.object_type, 'VALID' AS status,
           CASE c.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END AS temporary
      FROM (VALUES ('TABLE', '{r,p,f}'::"char"[]), ('VIEW', '{v}'), ('MATERIALIZED VIEW', '{m}'),
                   ('SEQUENCE', '{S}')) AS k(object_type, relkinds)
      JOIN pg_class c ON c.relkind = ANY (k.relkinds)
      JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE NOT c.relispartition
       AND sys.is_user_schema(n.nspname)
       AND sys.can_see_relation(c.oid, c.relkind, c.relowner)
       -- Extensions keep views (pg_stat_statements), seldom tables.
       AND (c.relkind <> 'v' OR NOT sys.belongs_elsewhere('pg_class'::regclass, c.oid))
    UNION ALL
    -- A partition is a part of its table, as on Oracle: the table's name, the partition's as
    -- SUBOBJECT_NAME; a partition of a partition is a subpartition.
    SELECT sys.oracle_name(rn.nspname), sys.oracle_name(r.relname), sys.oracle_name(c.relname),
           c.oid::bigint::numeric,
           CASE WHEN c.relkind = 'r' THEN c.relfilenode::bigint::numeric END,
           CASE WHEN p.relispartition THEN 'TABLE SUBPARTITION' ELSE 'TABLE PARTITION' END,
           'VALID', CASE c.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END
      FROM pg_class c
      JOIN pg_inherits i ON i.inhrelid = c.oid
      JOIN pg_class p ON p.oid = i.inhparent
      JOIN pg_class r ON r.oid = pg_partition_root(c.oid)
      JOIN pg_namespace rn ON rn.oid = r.relnamespace
     WHERE c.relispartition AND c.relkind IN ('r', 'p', 'f')
       AND sys.is_user_schema(rn.nspname)
       AND sys.can_see_relation(r.oid, r.relkind, r.relowner)
    UNION ALL
    -- An index is visible with its table; one whose build failed is INVALID.
    SELECT sys.oracle_name(n.nspname), sys.oracle_name(ic.relname), NULL, ic.oid::bigint::numeric,
           ic.relfilenode::bigint::numeric, 'INDEX',
           CASE WHEN x.indisvalid THEN 'VALID' ELSE 'INVALID' END,
           CASE ic.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END
      FROM pg_index x
      JOIN pg_class ic ON ic.oid = x.indexrelid
      JOIN pg_class c ON c.oid = x.indrelid
      JOIN pg_namespace n ON n.oid = ic.relnamespace
     WHERE NOT c.relispartition
       AND sys.is_user_schema(n.nspname)
       AND sys.can_see_relation(c.oid, c.relkind, c.relowner)
    UNION ALL
    SELECT sys.oracle_name(n.nspname), sys.oracle_name(p.proname), NULL, p.oid::bigint::numeric,
           NULL, k.object_type,
           CASE WHEN EXISTS (SELECT 1 FROM sys.function_errors(p.oid)) THEN 'INVALID' ELSE 'VALID' END,
           'N'
      FROM (VALUES ('FUNCTION', '{f,a}'::"char"[]), ('PROCEDURE', '{p}')) AS k(object_type, kinds)
      JOIN pg_proc p ON p.prokind = ANY (k.kinds)
      JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE sys.is_user_schema(n.nspname)
       AND has_function_privilege(p.oid, 'EXECUTE')
       AND NOT sys.belongs_elsewhere('pg_proc'::regclass, p.oid)
    UNION ALL
    -- A trigger is INVALID when the checker finds errors in its function for its table.
    SELECT sys.oracle_name(n.nspname), sys.oracle_name(t.tgname), NULL, t.oid::bigint::numeric,
           NULL, 'TRIGGER',
           CASE WHEN EXISTS (SELECT 1 FROM sys.code_errors(t.tgfoid, t.tgrelid)) THEN 'INVALID'
                ELSE 'VALID' END,
           'N'
      FROM pg_trigger t
      JOIN pg_class c ON c.oid = t.tgrelid
      JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE NOT t.tgisinternal
       AND sys.is_user_schema(n.nspname)
       AND sys.can_see_relation(c.oid, c.relkind, c.relowner)
    UNION ALL
    SELECT sys.oracle_name(n.nspname), sys.oracle_name(t.typname), NULL, t.oid::bigint::numeric,
           NULL, 'TYPE', 'VALID', 'N'
      FROM pg_type t
      JOIN pg_namespace n ON n.oid = t.typnamespace
      LEFT JOIN pg_class c ON c.oid = t.typrelid
     -- Not the multirange PostgreSQL makes with each range type: it goes with its range.
     WHERE (t.typtype IN ('e', 'd', 'r') OR (t.typtype = 'c' AND c.relkind = 'c'))
       AND sys.is_user_schema(n.nspname)
       AND has_schema_privilege(n.oid, 'USAGE')
       AND NOT sys.belongs_elsewhere('pg_type'::regclass, t.oid)
    UNION ALL
    SELECT s.owner, s.synonym_name, NULL, NULL, NULL, 'SYNONYM', 'VALID', 'N'
      FROM sys.torvane_synonyms s
     WHERE s.owner IN ('PUBLIC', sys.oracle_user())
        OR EXISTS (SELECT 1 FROM pg_namespace n
                    WHERE sys.oracle_name(n.nspname) = s.owner
                      AND has_schema_privilege(n.oid, 'USAGE'))
  ) o;

-- Tables with their storage as Oracle describes it. PostgreSQL's free space map works like
-- Oracle's automatic segment space management, under which PCT_USED and the freelists are
-- NULL.
CREATE OR REPLACE VIEW sys.torvane_tables AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       -- A partitioned table keeps no rows: it has no tablespace unless one was named for its
       -- partitions, and PostgreSQL refuses the database's own in its CREATE TABLE.
       CASE WHEN c.relkind <> 'p' OR c.reltablespace <> 0
            THEN sys.tablespace_name(c.reltablespace) END AS tablespace_name,
       NULL::text AS cluster_name, NULL::text AS iot_name,
       sys.pct_free(c.reloptions, 100)::numeric AS pct_free, NULL::numeric AS pct_used,
       1::numeric AS ini_trans, 255::numeric AS max_trans,
       (current_setting('block_size')::numeric * 8) AS initial_extent,
       (current_setting('block_size')::numeric * 8) AS next_extent,
       1::numeric AS min_extents, 2147483645::numeric AS max_extents, 0::numeric AS pct_increase,
       NULL::numeric AS freelists, NULL::numeric AS freelist_groups,
       CASE c.relpersistence WHEN 'u' THEN 'NO' ELSE 'YES' END AS logging,
       'N'::text AS backed_up,
       CASE WHEN c.reltuples >= 0 THEN c.reltuples::numeric END AS num_rows,
       CASE WHEN c.reltuples >= 0 THEN c.relpages::numeric END AS blocks,
       CASE WHEN c.reltuples >= 0 THEN 0::numeric END AS empty_blocks,
       NULL::numeric AS avg_space, NULL::numeric AS chain_cnt,
       CASE WHEN c.reltuples >= 0 THEN
         (SELECT sum(s.stawidth)::numeric FROM pg_statistic s
           WHERE s.starelid = c.oid AND NOT s.stainherit) END AS avg_row_len,
       NULL::numeric AS avg_space_freelist_blocks, NULL::numeric AS num_freelist_blocks,
       '1'::text AS degree, '1'::text AS instances, 'N'::text AS cache,
       'ENABLED'::text AS table_lock,
       CASE WHEN c.reltuples >= 0 THEN c.reltuples::numeric END AS sample_size,
       greatest(pg_stat_get_last_analyze_time(c.oid),
                pg_stat_get_last_autoanalyze_time(c.oid))::timestamp(0) AS last_analyzed,
       CASE c.relkind WHEN 'p' THEN 'YES' ELSE 'NO' END AS partitioned,
       NULL::text AS iot_type,
       CASE c.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END AS temporary,
       'N'::text AS secondary, 'NO'::text AS nested, 'DEFAULT'::text AS buffer_pool,
       'DISABLED'::text AS row_movement, 'NO'::text AS global_stats, 'NO'::text AS user_stats,
       CASE c.relpersistence WHEN 't' THEN 'SYS$SESSION' END AS duration,
       'DISABLED'::text AS skip_corrupt, 'YES'::text AS monitoring,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p', 'm')
   AND NOT c.relispartition
   AND sys.is_user_schema(n.nspname);

-- Literal defaults lose PostgreSQL's cast to the column's own type: 'CLERK'::character varying
-- reads 'CLERK', as Oracle keeps the text written.
-- PL/pgSQL: an SQL function that names its argument three times is not inlined, and calling
-- it costs an executor start per column.
CREATE OR REPLACE FUNCTION sys.default_text(expr text) RETURNS text
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
  AS $$
BEGIN
  IF expr ~ '^(''([^'']|'''')*''|\(?-?[0-9.]+\)?)::[a-z0-9 _."]+(\([0-9, ]+\))?$' THEN
    RETURN regexp_replace(regexp_replace(expr, '::[a-z0-9 _."]+(\([0-9, ]+\))?$', ''),
                          '^\((-?[0-9.]+)\)$', '\1');
  END IF;
  RETURN expr;
END
$$;

-- Defaults, statistics and the type's owner are looked up per row and only when a query reads
-- them, which keeps the plan of the usual query (one table's columns) small. The columns from
-- rel_oid on are internal: ALL_, DBA_ and USER_TAB_COLUMNS and the look-up of one table
-- (sys.torvane_columns_of) filter on them.
CREATE OR REPLACE VIEW sys.torvane_tab_columns AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       sys.oracle_name(a.attname) AS column_name,
       t.data_type, NULL::text AS data_type_mod,
       -- Types shown by their own names (enums, composites, ranges, and arrays of them) name
       -- their schema.
       (SELECT sys.oracle_name(tn.nspname)
          FROM pg_type ty
          JOIN pg_type et ON et.oid = CASE WHEN ty.typelem <> 0 AND ty.typlen = -1 THEN ty.typelem
                                           ELSE ty.oid END
          JOIN pg_namespace tn ON tn.oid = et.typnamespace
         WHERE ty.oid = a.atttypid AND et.typtype IN ('e', 'c', 'r', 'm')
           AND tn.nspname NOT IN ('pg_catalog', 'oracle')) AS data_type_owner,
       t.data_length, t.data_precision, t.data_scale,
       CASE WHEN a.attnotnull THEN 'N' ELSE 'Y' END AS nullable,
       a.attnum::numeric AS column_id,
       length(df.text)::numeric AS default_length, df.text AS data_default,
       (SELECT round(CASE WHEN st.stadistinct >= 0 THEN st.stadistinct
                          ELSE -st.stadistinct * greatest(c.reltuples, 0) END)::numeric
          FROM pg_statistic st
         WHERE st.starelid = a.attrelid AND st.staattnum = a.attnum AND NOT st.stainherit)
         AS num_distinct,
       NULL::bytea AS low_value, NULL::bytea AS high_value,
       (SELECT 1 / round(CASE WHEN st.stadistinct > 0 THEN st.stadistinct
                              ELSE greatest(-st.stadistinct * greatest(c.reltuples, 1), 1) END)::numeric
          FROM pg_statistic st
         WHERE st.starelid = a.attrelid AND st.staattnum = a.attnum AND NOT st.stainherit
           AND st.stadistinct <> 0) AS density,
       (SELECT round(st.stanullfrac * greatest(c.reltuples, 0))::numeric
          FROM pg_statistic st
         WHERE st.starelid = a.attrelid AND st.staattnum = a.attnum AND NOT st.stainherit)
         AS num_nulls,
       (SELECT 1::numeric FROM pg_statistic st
         WHERE st.starelid = a.attrelid AND st.staattnum = a.attnum AND NOT st.stainherit)
         AS num_buckets,
       (SELECT greatest(pg_stat_get_last_analyze_time(c.oid),
                        pg_stat_get_last_autoanalyze_time(c.oid))::timestamp(0)
          FROM pg_statistic st
         WHERE st.starelid = a.attrelid AND st.staattnum = a.attnum AND NOT st.stainherit)
         AS last_analyzed,
       (SELECT greatest(c.reltuples, 0)::numeric FROM pg_statistic st
         WHERE st.starelid = a.attrelid AND st.staattnum = a.attnum AND NOT st.stainherit)
         AS sample_size,
       CASE WHEN t.data_type IN ('VARCHAR2', 'CHAR', 'CLOB', 'LONG') THEN 'CHAR_CS'
            WHEN t.data_type IN ('NVARCHAR2', 'NCHAR', 'NCLOB') THEN 'NCHAR_CS' END
         AS character_set_name,
       CASE WHEN t.data_type IN ('VARCHAR2', 'CHAR', 'NVARCHAR2', 'NCHAR')
            THEN t.data_length END AS char_col_decl_length,
       'NO'::text AS global_stats, 'NO'::text AS user_stats,
       (SELECT st.stawidth::numeric FROM pg_statistic st
         WHERE st.starelid = a.attrelid AND st.staattnum = a.attnum AND NOT st.stainherit)
         AS avg_col_len,
       -- Oracle 12's identity columns; a generated column is what Oracle calls virtual, its
       -- expression the DATA_DEFAULT.
       CASE WHEN a.attidentity <> '' THEN 'YES' ELSE 'NO' END AS identity_column,
       CASE WHEN a.attgenerated <> '' THEN 'YES' ELSE 'NO' END AS virtual_column,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner, a.attnum AS att_num,
       n.nspname AS rel_schema, c.relname AS rel_name
  FROM pg_attribute a
  JOIN pg_class c ON c.oid = a.attrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN LATERAL sys.oracle_column_types(a.atttypid, a.atttypmod, a.attrelid, a.attnum) t ON true
  -- A default cannot name a column, so it is printed without its table: with the table,
  -- PostgreSQL reads every column's name for each default, which is quadratic in wide tables.
  -- Generated columns do name columns.
  CROSS JOIN LATERAL (SELECT sys.default_text(
                        (SELECT pg_get_expr(d.adbin, CASE WHEN a.attgenerated = '' THEN 0
                                                          ELSE d.adrelid END)
                           FROM pg_attrdef d
                          WHERE d.adrelid = a.attrelid AND d.adnum = a.attnum)) AS text) df
 WHERE a.attnum > 0 AND NOT a.attisdropped
   AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
   AND NOT c.relispartition
   AND sys.is_user_schema(n.nspname)
   -- An extension's views (pg_stat_statements in public) are not in ALL_VIEWS or ALL_OBJECTS,
   -- and their columns are not shown either.
   AND (c.relkind <> 'v' OR NOT sys.belongs_elsewhere('pg_class'::regclass, c.oid));

-- Whether the user may see a column: any privilege on its table, or on the column itself.
CREATE OR REPLACE FUNCTION sys.can_see_column(rel oid, owner oid, att int2) RETURNS boolean
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$
    SELECT pg_get_userbyid(owner) = current_user
        OR has_table_privilege(rel, 'SELECT,INSERT,UPDATE,DELETE,TRUNCATE,REFERENCES,TRIGGER')
        OR has_column_privilege(rel, att, 'SELECT,INSERT,UPDATE,REFERENCES')
  $$;

-- ALL_TAB_COLUMNS, DBA_TAB_COLUMNS, and the columns of one table (or of every table of one owner,
-- or of every owner's tables of one name) by the PostgreSQL names that the Oracle names stand
-- for, so that the catalogue's indexes find them: the driver reads ALL_TAB_COLUMNS through
-- sys.torvane_columns_of when a query names the owner or the table. A PL/pgSQL function keeps its
-- plans for the session, so that a look-up is not planned again. It reads the rows the user may
-- see with their PostgreSQL names (sys.torvane_visible_columns, readable by everybody, as
-- ALL_TAB_COLUMNS is).
DO $$
DECLARE
  cols text := sys.torvane_column_list('sys.torvane_tab_columns', 'rel_oid');
BEGIN
  EXECUTE 'CREATE OR REPLACE VIEW sys.torvane_visible_columns AS SELECT * FROM sys.torvane_tab_columns '
          'WHERE sys.can_see_column(rel_oid, rel_owner, att_num)';
  EXECUTE format('CREATE OR REPLACE VIEW sys.all_tab_columns AS SELECT %s FROM sys.torvane_visible_columns '
                 'ORDER BY rel_schema, rel_name, att_num', cols);
  EXECUTE format('CREATE OR REPLACE VIEW sys.dba_tab_columns AS SELECT %s FROM sys.torvane_tab_columns '
                 'ORDER BY rel_schema, rel_name, att_num', cols);
  EXECUTE format($f$
    CREATE OR REPLACE FUNCTION sys.torvane_columns_of(p_owner text, p_table text)
      RETURNS SETOF sys.all_tab_columns
      LANGUAGE plpgsql STABLE
      AS $b$
    BEGIN
      -- A query for each case, each with a plan of its own that the catalogue's indexes serve.
      IF p_table IS NULL THEN
        RETURN QUERY
          SELECT %1$s FROM sys.torvane_visible_columns
           WHERE rel_schema = sys.pg_name(p_owner)
           ORDER BY rel_name, att_num;
      ELSIF p_owner IS NULL THEN
        RETURN QUERY
          SELECT %1$s FROM sys.torvane_visible_columns
           WHERE rel_name = sys.pg_name(p_table)
           ORDER BY rel_schema, att_num;
      ELSE
        RETURN QUERY
          SELECT %1$s FROM sys.torvane_visible_columns
           WHERE rel_schema = sys.pg_name(p_owner) AND rel_name = sys.pg_name(p_table)
           ORDER BY att_num;
      END IF;
    END $b$ $f$, cols);
END $$;

CREATE OR REPLACE VIEW sys.all_tab_comments AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       CASE WHEN c.relkind IN ('v', 'm') THEN 'VIEW' ELSE 'TABLE' END AS table_type,
       obj_description(c.oid, 'pg_class') AS comments
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')
   AND NOT c.relispartition
   AND sys.is_user_schema(n.nspname)
   AND sys.can_see_relation(c.oid, c.relkind, c.relowner);

-- Column comments; ALL_ and DBA_COL_COMMENTS are made from it with the other twins.
CREATE OR REPLACE VIEW sys.torvane_col_comments AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       sys.oracle_name(a.attname) AS column_name, col_description(c.oid, a.attnum) AS comments,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner
  FROM pg_attribute a
  JOIN pg_class c ON c.oid = a.attrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE a.attnum > 0 AND NOT a.attisdropped
   AND c.relkind IN ('r', 'p', 'v', 'm', 'f')
   AND NOT c.relispartition
   AND sys.is_user_schema(n.nspname);

-- Partitioned tables. PostgreSQL partitions by RANGE, LIST or HASH on columns or expressions;
-- a partition that is partitioned again is what Oracle calls composite, its partitions
-- subpartitions.
CREATE OR REPLACE VIEW sys.torvane_part_tables AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       CASE pt.partstrat WHEN 'r' THEN 'RANGE' WHEN 'l' THEN 'LIST' WHEN 'h' THEN 'HASH' END
         AS partitioning_type,
       CASE WHEN EXISTS (SELECT 1 FROM pg_inherits i JOIN pg_class s ON s.oid = i.inhrelid
                          WHERE i.inhparent = c.oid AND s.relkind = 'p')
            THEN 'MIXED' ELSE 'NONE' END AS subpartitioning_type,
       (SELECT count(*) FROM pg_inherits i WHERE i.inhparent = c.oid)::numeric AS partition_count,
       0::numeric AS def_subpartition_count,
       pt.partnatts::numeric AS partitioning_key_count,
       0::numeric AS subpartitioning_key_count,
       sys.tablespace_name(c.reltablespace) AS def_tablespace_name,
       CASE WHEN pt.partdefid <> 0 THEN sys.oracle_name(d.relname) END AS default_partition,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner
  FROM pg_partitioned_table pt
  JOIN pg_class c ON c.oid = pt.partrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_class d ON d.oid = pt.partdefid
 WHERE NOT c.relispartition
   AND sys.is_user_schema(n.nspname);

-- The key of a partitioned table, a key column or an expression per position.
CREATE OR REPLACE FUNCTION sys.partition_key(rel oid)
  RETURNS TABLE (key_position int, column_name text)
  LANGUAGE plpgsql STABLE
  AS $$
DECLARE
  def text := regexp_replace(pg_get_partkeydef(rel), '^[A-Z]+ \((.*)\)$', '\1');
  depth int := 0;
  quoted boolean := false;
  ch text;
  part text := '';
  k int;
BEGIN
  -- PostgreSQL gives the key as one text; its items are split at the commas outside
  -- parentheses and quotes, and a plain column takes its name by the dictionary's rule.
  FOR i IN 1 .. length(def) LOOP
    ch := substr(def, i, 1);
    IF ch = '"' THEN
      quoted := NOT quoted;
    ELSIF NOT quoted AND ch = '(' THEN
      depth := depth + 1;
    ELSIF NOT quoted AND ch = ')' THEN
      depth := depth - 1;
    END IF;
    IF NOT quoted AND depth = 0 AND ch = ',' THEN
      key_position := coalesce(key_position, 0) + 1;
      column_name := btrim(part);
      RETURN NEXT;
      part := '';
    ELSE
      part := part || ch;
    END IF;
  END LOOP;
  key_position := coalesce(key_position, 0) + 1;
  column_name := btrim(part);
  RETURN NEXT;
END $$;

CREATE OR REPLACE VIEW sys.all_part_key_columns AS
SELECT p.owner, p.table_name AS name, 'TABLE'::text AS object_type,
       CASE WHEN pt.partattrs[k.key_position - 1] <> 0 THEN sys.oracle_name(a.attname)
            ELSE k.column_name END AS column_name,
       k.key_position::numeric AS column_position
  FROM sys.torvane_part_tables p
  JOIN pg_partitioned_table pt ON pt.partrelid = p.rel_oid
  CROSS JOIN LATERAL sys.partition_key(p.rel_oid) k
  LEFT JOIN pg_attribute a ON a.attrelid = p.rel_oid AND a.attnum = pt.partattrs[k.key_position - 1]
 WHERE sys.can_see_relation(p.rel_oid, p.relkind, p.rel_owner);

-- Partitions. HIGH_VALUE is the partition's bound as PostgreSQL writes it (FOR VALUES FROM (...)
-- TO (...), IN (...), WITH (MODULUS ..., REMAINDER ...), or DEFAULT): Oracle's form names only
-- an upper bound, which PostgreSQL's partitions need not have. Positions follow the names.
CREATE OR REPLACE VIEW sys.torvane_tab_partitions AS
SELECT sys.oracle_name(pn.nspname) AS table_owner, sys.oracle_name(p.relname) AS table_name,
       CASE WHEN c.relkind = 'p' THEN 'YES' ELSE 'NO' END AS composite,
       sys.oracle_name(c.relname) AS partition_name,
       (SELECT count(*) FROM pg_inherits s WHERE s.inhparent = c.oid)::numeric AS subpartition_count,
       pg_get_expr(c.relpartbound, c.oid) AS high_value,
       length(pg_get_expr(c.relpartbound, c.oid))::numeric AS high_value_length,
       row_number() OVER (PARTITION BY p.oid ORDER BY c.relname)::numeric AS partition_position,
       sys.tablespace_name(c.reltablespace) AS tablespace_name,
       sys.pct_free(c.reloptions, 100)::numeric AS pct_free, NULL::numeric AS pct_used,
       1::numeric AS ini_trans, 255::numeric AS max_trans,
       (current_setting('block_size')::numeric * 8) AS initial_extent,
       (current_setting('block_size')::numeric * 8) AS next_extent,
       1::numeric AS min_extent, 2147483645::numeric AS max_extent, 0::numeric AS pct_increase,
       NULL::numeric AS freelists, NULL::numeric AS freelist_groups,
       CASE c.relpersistence WHEN 'u' THEN 'NO' ELSE 'YES' END AS logging,
       CASE WHEN c.reltuples >= 0 THEN c.reltuples::numeric END AS num_rows,
       CASE WHEN c.reltuples >= 0 THEN c.relpages::numeric END AS blocks,
       CASE WHEN c.reltuples >= 0 THEN 0::numeric END AS empty_blocks,
       NULL::numeric AS avg_space, NULL::numeric AS chain_cnt,
       CASE WHEN c.reltuples >= 0 THEN
         (SELECT sum(s.stawidth)::numeric FROM pg_statistic s
           WHERE s.starelid = c.oid AND NOT s.stainherit) END AS avg_row_len,
       CASE WHEN c.reltuples >= 0 THEN c.reltuples::numeric END AS sample_size,
       greatest(pg_stat_get_last_analyze_time(c.oid),
                pg_stat_get_last_autoanalyze_time(c.oid))::timestamp(0) AS last_analyzed,
       'DEFAULT'::text AS buffer_pool, 'NO'::text AS global_stats, 'NO'::text AS user_stats,
       p.oid AS rel_oid, p.relkind AS relkind, p.relowner AS rel_owner
  FROM pg_class c
  JOIN pg_inherits i ON i.inhrelid = c.oid
  JOIN pg_class p ON p.oid = i.inhparent
  JOIN pg_namespace pn ON pn.oid = p.relnamespace
 WHERE c.relispartition
   AND sys.is_user_schema(pn.nspname);

-- Materialized views. PostgreSQL refreshes one only on command (REFRESH MATERIALIZED VIEW),
-- completely; one made WITH NO DATA cannot be read until then.
CREATE OR REPLACE VIEW sys.torvane_mviews AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS mview_name,
       sys.oracle_name(c.relname) AS container_name, v.text AS query,
       length(v.text)::numeric AS query_len, 'N'::text AS updatable, NULL::text AS update_log,
       NULL::text AS master_rollback_seg, NULL::text AS master_link, 'N'::text AS rewrite_enabled,
       'NONE'::text AS rewrite_capability, 'DEMAND'::text AS refresh_mode,
       'COMPLETE'::text AS refresh_method,
       CASE WHEN c.relispopulated THEN 'IMMEDIATE' ELSE 'DEFERRED' END AS build_mode,
       'NO'::text AS fast_refreshable, NULL::text AS last_refresh_type,
       NULL::timestamp(0) AS last_refresh_date,
       CASE WHEN c.relispopulated THEN 'UNKNOWN' ELSE 'UNUSABLE' END AS staleness,
       'VALID'::text AS compile_state,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  CROSS JOIN LATERAL (SELECT regexp_replace(btrim(pg_get_viewdef(c.oid, true), E' \n'), ';$', '')
                               AS text) v
 WHERE c.relkind = 'm'
   AND sys.is_user_schema(n.nspname);

-- Tables that inherit from others (PostgreSQL's INHERITS, which Oracle has not), with their
-- parents in PostgreSQL's order; partitions are ALL_TAB_PARTITIONS'. Readable by everybody,
-- for the tables the user may see, as the ALL_ views are.
CREATE OR REPLACE VIEW sys.torvane_tab_inherits AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       sys.oracle_name(pn.nspname) AS parent_owner, sys.oracle_name(p.relname) AS parent_name,
       i.inhseqno::numeric AS position
  FROM pg_inherits i
  JOIN pg_class c ON c.oid = i.inhrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_class p ON p.oid = i.inhparent
  JOIN pg_namespace pn ON pn.oid = p.relnamespace
 WHERE NOT c.relispartition
   AND sys.is_user_schema(n.nspname)
   AND sys.can_see_relation(c.oid, c.relkind, c.relowner);

-- Identity columns, as Oracle 12 describes them: their sequence and its options.
CREATE OR REPLACE VIEW sys.torvane_tab_identity_cols AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       sys.oracle_name(a.attname) AS column_name,
       CASE a.attidentity WHEN 'a' THEN 'ALWAYS' ELSE 'BY DEFAULT' END AS generation_type,
       sys.oracle_name(sc.relname) AS sequence_name,
       format('START WITH: %s, INCREMENT BY: %s, MAX_VALUE: %s, MIN_VALUE: %s, CYCLE_FLAG: %s, '
              'CACHE_SIZE: %s, ORDER_FLAG: N', s.seqstart, s.seqincrement, s.seqmax, s.seqmin,
              CASE WHEN s.seqcycle THEN 'Y' ELSE 'N' END, s.seqcache) AS identity_options,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner
  FROM pg_attribute a
  JOIN pg_class c ON c.oid = a.attrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_depend d ON d.refclassid = 'pg_class'::regclass AND d.refobjid = c.oid
                  AND d.refobjsubid = a.attnum AND d.classid = 'pg_class'::regclass
                  AND d.deptype = 'i'
  JOIN pg_class sc ON sc.oid = d.objid AND sc.relkind = 'S'
  JOIN pg_sequence s ON s.seqrelid = sc.oid
 WHERE a.attidentity <> '' AND a.attnum > 0 AND NOT a.attisdropped
   AND NOT c.relispartition
   AND sys.is_user_schema(n.nspname);

-- A check constraint's condition without PostgreSQL's outer parentheses.
CREATE OR REPLACE FUNCTION sys.check_condition(con oid) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$
    SELECT regexp_replace(regexp_replace(pg_get_constraintdef(con, true), '^CHECK \((.*)\)( NOT VALID)?$', '\1'),
                          '^\((.*)\)$', '\1')
  $$;

-- Primary, unique, foreign key and check constraints. PostgreSQL keeps NOT NULL as a column
-- property, not as a named constraint, so it has no rows here (NULLABLE shows it).
CREATE OR REPLACE VIEW sys.torvane_constraints AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(k.conname) AS constraint_name,
       CASE k.contype WHEN 'p' THEN 'P' WHEN 'u' THEN 'U' WHEN 'f' THEN 'R' ELSE 'C' END
         AS constraint_type,
       sys.oracle_name(c.relname) AS table_name,
       CASE WHEN k.contype = 'c' THEN sys.check_condition(k.oid) END AS search_condition,
       sys.oracle_name(rn.nspname) AS r_owner, sys.oracle_name(rk.conname) AS r_constraint_name,
       CASE WHEN k.contype = 'f' THEN
         CASE k.confdeltype WHEN 'c' THEN 'CASCADE' WHEN 'n' THEN 'SET NULL'
                            WHEN 'd' THEN 'SET DEFAULT' ELSE 'NO ACTION' END END AS delete_rule,
       'ENABLED'::text AS status,
       CASE WHEN k.condeferrable THEN 'DEFERRABLE' ELSE 'NOT DEFERRABLE' END AS deferrable,
       CASE WHEN k.condeferred THEN 'DEFERRED' ELSE 'IMMEDIATE' END AS deferred,
       CASE WHEN k.convalidated THEN 'VALIDATED' ELSE 'NOT VALIDATED' END AS validated,
       'USER NAME'::text AS generated, NULL::text AS bad, NULL::text AS rely,
       NULL::timestamp(0) AS last_change,
       CASE WHEN k.contype IN ('p', 'u') THEN sys.oracle_name(n.nspname) END AS index_owner,
       CASE WHEN k.contype IN ('p', 'u') THEN sys.oracle_name(ic.relname) END AS index_name,
       NULL::text AS invalid, NULL::text AS view_related,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner, k.oid AS con_oid, k.conkey AS conkey
  FROM pg_constraint k
  JOIN pg_class c ON c.oid = k.conrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  LEFT JOIN pg_class ic ON ic.oid = k.conindid AND k.contype IN ('p', 'u')
  LEFT JOIN pg_constraint rk ON k.contype = 'f' AND rk.conrelid = k.confrelid
                            AND rk.conindid = k.conindid AND rk.contype IN ('p', 'u')
  LEFT JOIN pg_class rc ON rc.oid = rk.conrelid
  LEFT JOIN pg_namespace rn ON rn.oid = rc.relnamespace
 WHERE k.contype IN ('p', 'u', 'f', 'c')
   AND NOT c.relispartition
   AND sys.is_user_schema(n.nspname);

CREATE OR REPLACE VIEW sys.all_constraints AS
SELECT owner, constraint_name, constraint_type, table_name, search_condition, r_owner,
       r_constraint_name, delete_rule, status, "deferrable", deferred, validated, generated, bad,
       rely, last_change, index_owner, index_name, invalid, view_related
  FROM sys.torvane_constraints
 WHERE sys.can_see_relation(rel_oid, relkind, rel_owner);

CREATE OR REPLACE VIEW sys.all_cons_columns AS
SELECT k.owner, k.constraint_name, k.table_name,
       sys.oracle_name(a.attname) AS column_name,
       CASE WHEN k.constraint_type <> 'C' THEN col.pos::numeric END AS position
  FROM sys.torvane_constraints k
  CROSS JOIN LATERAL unnest(k.conkey) WITH ORDINALITY AS col(attnum, pos)
  JOIN pg_attribute a ON a.attrelid = k.rel_oid AND a.attnum = col.attnum
 WHERE sys.can_see_relation(k.rel_oid, k.relkind, k.rel_owner);

-- Indexes. btree is Oracle's NORMAL index (FUNCTION-BASED NORMAL on expressions); other access
-- methods go by their own names. An index that is not valid (a failed concurrent build) is
-- UNUSABLE.
CREATE OR REPLACE VIEW sys.torvane_indexes AS
SELECT sys.oracle_name(tn.nspname) AS owner, sys.oracle_name(ic.relname) AS index_name,
       CASE WHEN am.amname = 'btree' AND x.indexprs IS NOT NULL THEN 'FUNCTION-BASED NORMAL'
            WHEN am.amname = 'btree' THEN 'NORMAL'
            ELSE upper(am.amname) END AS index_type,
       sys.oracle_name(tn.nspname) AS table_owner, sys.oracle_name(c.relname) AS table_name,
       CASE WHEN c.relkind IN ('r', 'p', 'm') THEN 'TABLE' ELSE upper(sys.relation_type(c.relkind)) END
         AS table_type,
       CASE WHEN x.indisunique THEN 'UNIQUE' ELSE 'NONUNIQUE' END AS uniqueness,
       'DISABLED'::text AS compression, NULL::numeric AS prefix_length,
       -- As a partitioned table's: none unless one was named for its partitions.
       CASE WHEN ic.relkind <> 'I' OR ic.reltablespace <> 0
            THEN sys.tablespace_name(ic.reltablespace) END AS tablespace_name,
       2::numeric AS ini_trans, 255::numeric AS max_trans,
       (current_setting('block_size')::numeric * 8) AS initial_extent,
       (current_setting('block_size')::numeric * 8) AS next_extent,
       1::numeric AS min_extents, 2147483645::numeric AS max_extents, 0::numeric AS pct_increase,
       NULL::numeric AS pct_threshold, NULL::numeric AS include_column,
       NULL::numeric AS freelists, NULL::numeric AS freelist_groups,
       sys.pct_free(ic.reloptions, CASE am.amname WHEN 'btree' THEN 90 WHEN 'hash' THEN 75
                                                  WHEN 'gist' THEN 90 ELSE 100 END)::numeric
         AS pct_free,
       CASE ic.relpersistence WHEN 'u' THEN 'NO' ELSE 'YES' END AS logging,
       NULL::numeric AS blevel,
       CASE WHEN ic.reltuples >= 0 THEN ic.relpages::numeric END AS leaf_blocks,
       NULL::numeric AS distinct_keys, NULL::numeric AS avg_leaf_blocks_per_key,
       NULL::numeric AS avg_data_blocks_per_key, NULL::numeric AS clustering_factor,
       CASE WHEN x.indisvalid THEN 'VALID' ELSE 'UNUSABLE' END AS status,
       CASE WHEN ic.reltuples >= 0 THEN ic.reltuples::numeric END AS num_rows,
       CASE WHEN ic.reltuples >= 0 THEN ic.reltuples::numeric END AS sample_size,
       greatest(pg_stat_get_last_analyze_time(c.oid),
                pg_stat_get_last_autoanalyze_time(c.oid))::timestamp(0) AS last_analyzed,
       '1'::text AS degree, '1'::text AS instances,
       CASE ic.relkind WHEN 'I' THEN 'YES' ELSE 'NO' END AS partitioned,
       CASE ic.relpersistence WHEN 't' THEN 'Y' ELSE 'N' END AS temporary,
       CASE WHEN EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = ic.oid
                                                        AND k.contype IN ('p', 'u'))
            THEN 'Y' ELSE 'N' END AS generated,
       'N'::text AS secondary, 'DEFAULT'::text AS buffer_pool, 'NO'::text AS user_stats,
       NULL::text AS duration, NULL::numeric AS pct_direct_access,
       NULL::text AS ityp_owner, NULL::text AS ityp_name, NULL::text AS parameters,
       'NO'::text AS global_stats, NULL::text AS domidx_status, NULL::text AS domidx_opstatus,
       CASE WHEN x.indexprs IS NOT NULL THEN 'ENABLED' END AS funcidx_status,
       -- Oracle's partial indexing is the nearest thing to an index with a predicate.
       CASE WHEN x.indpred IS NOT NULL THEN 'PARTIAL' ELSE 'FULL' END AS indexing,
       c.oid AS rel_oid, c.relkind AS relkind, c.relowner AS rel_owner, ic.oid AS index_oid,
       x.indkey AS indkey, x.indoption AS indoption, x.indnkeyatts AS indnkeyatts
  -- As few joins as the rows need: every look-up of one index plans this view again, and
  -- PostgreSQL's planning time grows fast with the number of joined relations. An index
  -- lives in its table's schema; the access method is a scalar look-up.
  FROM pg_index x
  JOIN pg_class ic ON ic.oid = x.indexrelid
  JOIN pg_class c ON c.oid = x.indrelid
  JOIN pg_namespace tn ON tn.oid = c.relnamespace
  CROSS JOIN LATERAL (SELECT (SELECT m.amname FROM pg_am m WHERE m.oid = ic.relam) AS amname) am
 WHERE NOT c.relispartition
   AND sys.is_user_schema(tn.nspname);

-- Key columns of each index in order; an expression shows its text as the column name, as
-- Oracle shows SYS_NC names for function-based indexes.
CREATE OR REPLACE VIEW sys.all_ind_columns AS
SELECT i.owner AS index_owner, i.index_name, i.table_owner, i.table_name,
       CASE WHEN k.attnum <> 0 THEN sys.oracle_name(a.attname)
            ELSE pg_get_indexdef(i.index_oid, k.pos::int, true) END AS column_name,
       k.pos::numeric AS column_position,
       -- Scalar look-ups, planned only when a query reads them.
       coalesce((SELECT t.data_length
                   FROM sys.oracle_column_types(a.atttypid, a.atttypmod, a.attrelid, a.attnum) t),
                22) AS column_length,
       coalesce((SELECT CASE WHEN t.data_type IN ('VARCHAR2', 'CHAR', 'NVARCHAR2')
                             THEN t.data_length ELSE 0 END
                   FROM sys.oracle_column_types(a.atttypid, a.atttypmod, a.attrelid, a.attnum) t),
                0) AS char_length,
       CASE WHEN coalesce(i.indoption[k.pos - 1], 0) & 1 = 1 THEN 'DESC' ELSE 'ASC' END
         AS descend
  FROM sys.torvane_indexes i
  CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, pos)
  LEFT JOIN pg_attribute a ON a.attrelid = i.rel_oid AND a.attnum = k.attnum
 WHERE k.pos <= i.indnkeyatts
   AND sys.can_see_relation(i.rel_oid, i.relkind, i.rel_owner)
 ORDER BY i.owner, i.index_name, k.pos;

-- Triggers. PostgreSQL's trigger calls a function: the body reads as that call, which after
-- "CREATE OR REPLACE TRIGGER " and the description makes the trigger's statement again.
CREATE OR REPLACE VIEW sys.all_triggers AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(t.tgname) AS trigger_name,
       tm.timing || CASE WHEN t.tgtype & 1 <> 0 THEN ' EACH ROW' ELSE ' STATEMENT' END
         AS trigger_type,
       ev.events AS triggering_event,
       sys.oracle_name(n.nspname) AS table_owner,
       CASE WHEN c.relkind = 'v' THEN 'VIEW' ELSE 'TABLE' END AS base_object_type,
       sys.oracle_name(c.relname) AS table_name,
       NULL::text AS column_name,
       'REFERENCING NEW AS NEW OLD AS OLD'::text AS referencing_names,
       substring(pg_get_triggerdef(t.oid, true) FROM ' WHEN \((.*)\) EXECUTE (FUNCTION|PROCEDURE) ')
         AS when_clause,
       CASE t.tgenabled WHEN 'D' THEN 'DISABLED' ELSE 'ENABLED' END AS status,
       quote_ident(t.tgname) || E'\n' || tm.timing || ' ' || ev.events
         || CASE WHEN cols.names IS NOT NULL THEN ' OF ' || cols.names ELSE '' END
         || ' ON ' || quote_ident(n.nspname) || '.' || quote_ident(c.relname) || E'\n'
         || CASE WHEN t.tgtype & 1 <> 0 THEN 'FOR EACH ROW' ELSE 'FOR EACH STATEMENT' END
         || E'\n' AS description,
       'CALL'::text AS action_type,
       substring(pg_get_triggerdef(t.oid) FROM ' (EXECUTE (FUNCTION|PROCEDURE) .*)$')
         AS trigger_body
  FROM pg_trigger t
  JOIN pg_class c ON c.oid = t.tgrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  CROSS JOIN LATERAL (
    SELECT CASE WHEN t.tgtype & 64 <> 0 THEN 'INSTEAD OF'
                WHEN t.tgtype & 2 <> 0 THEN 'BEFORE' ELSE 'AFTER' END AS timing) tm
  CROSS JOIN LATERAL (
    SELECT concat_ws(' OR ',
             CASE WHEN t.tgtype & 4 <> 0 THEN 'INSERT' END,
             CASE WHEN t.tgtype & 16 <> 0 THEN 'UPDATE' END,
             CASE WHEN t.tgtype & 8 <> 0 THEN 'DELETE' END,
             CASE WHEN t.tgtype & 32 <> 0 THEN 'TRUNCATE' END) AS events) ev
  -- UPDATE OF columns.
  CROSS JOIN LATERAL (
    SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY k.pos) AS names
      FROM unnest(t.tgattr::int2[]) WITH ORDINALITY AS k(attnum, pos)
      JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum) cols
 WHERE NOT t.tgisinternal
   AND sys.is_user_schema(n.nspname)
   AND sys.can_see_relation(c.oid, c.relkind, c.relowner);

-- A type's definition as the source Oracle keeps for a type, without the leading CREATE: an
-- enum, a composite or a range type (TYPE ...), or a domain (DOMAIN ..., which Oracle has not).
CREATE OR REPLACE FUNCTION sys.type_source(typ oid) RETURNS text
  LANGUAGE sql STABLE
  AS $$
    SELECT CASE t.typtype
             WHEN 'e' THEN
               format('TYPE %I.%I AS ENUM (%s)', n.nspname, t.typname,
                      (SELECT string_agg(quote_literal(e.enumlabel), ', ' ORDER BY e.enumsortorder)
                         FROM pg_enum e WHERE e.enumtypid = t.oid))
             WHEN 'c' THEN
               format(E'TYPE %I.%I AS (\n%s\n)', n.nspname, t.typname,
                      (SELECT string_agg(format('  %I %s', a.attname, format_type(a.atttypid, a.atttypmod)),
                                         E',\n' ORDER BY a.attnum)
                         FROM pg_attribute a
                        WHERE a.attrelid = t.typrelid AND a.attnum > 0 AND NOT a.attisdropped))
             WHEN 'r' THEN
               (SELECT format('TYPE %I.%I AS RANGE (SUBTYPE = %s%s%s%s)', n.nspname, t.typname,
                              format_type(r.rngsubtype, NULL),
                              CASE WHEN r.rngcollation <> 0
                                        AND r.rngcollation <> (SELECT typcollation FROM pg_type
                                                                WHERE oid = r.rngsubtype)
                                   THEN format(', COLLATION = %s', r.rngcollation::regcollation) END,
                              CASE WHEN r.rngcanonical <> 0
                                   THEN format(', CANONICAL = %s', r.rngcanonical::regproc) END,
                              CASE WHEN r.rngsubdiff <> 0
                                   THEN format(', SUBTYPE_DIFF = %s', r.rngsubdiff::regproc) END)
                  FROM pg_range r WHERE r.rngtypid = t.oid)
             WHEN 'd' THEN
               format('DOMAIN %I.%I AS %s', n.nspname, t.typname,
                      format_type(t.typbasetype, t.typtypmod))
               || CASE WHEN t.typdefault IS NOT NULL THEN ' DEFAULT ' || t.typdefault ELSE '' END
               || CASE WHEN t.typnotnull THEN ' NOT NULL' ELSE '' END
               || coalesce((SELECT string_agg(format(E'\n  CONSTRAINT %I %s', k.conname,
                                                     pg_get_constraintdef(k.oid)), '' ORDER BY k.conname)
                              FROM pg_constraint k WHERE k.contypid = t.oid), '')
           END
      FROM pg_type t
      JOIN pg_namespace n ON n.oid = t.typnamespace
     WHERE t.oid = typ
  $$;

-- Source lines of functions, procedures, triggers and types. Overloads of one name are numbered on
-- from one another, in the order of their creation, so that LINE stays unique per object name.
CREATE OR REPLACE VIEW sys.all_source AS
SELECT s.owner, s.name, s.type, s.line, s.text
  FROM (
    SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(p.proname) AS name,
           CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END AS type,
           (coalesce((SELECT sum(array_length(string_to_array(
                                  regexp_replace(pg_get_functiondef(q.oid), E'\n$', ''), E'\n'), 1))
                        FROM pg_proc q
                       WHERE q.pronamespace = p.pronamespace AND q.proname = p.proname
                         AND q.prokind = p.prokind AND q.oid < p.oid), 0) + l.line)::numeric
             AS line,
           l.text
      FROM pg_proc p
      JOIN pg_namespace n ON n.oid = p.pronamespace
      CROSS JOIN LATERAL sys.source_lines(sys.function_source(p.oid)) l
     WHERE p.prokind IN ('f', 'p')
       AND sys.is_user_schema(n.nspname)
       AND has_function_privilege(p.oid, 'EXECUTE')
       AND NOT sys.belongs_elsewhere('pg_proc'::regclass, p.oid)
    UNION ALL
    SELECT sys.oracle_name(n.nspname), sys.oracle_name(t.tgname), 'TRIGGER', l.line::numeric,
           l.text
      FROM pg_trigger t
      JOIN pg_class c ON c.oid = t.tgrelid
      JOIN pg_namespace n ON n.oid = c.relnamespace
      CROSS JOIN LATERAL sys.source_lines(
        regexp_replace(pg_get_triggerdef(t.oid), '^CREATE ', '')) l
     WHERE NOT t.tgisinternal
       AND sys.is_user_schema(n.nspname)
       AND sys.can_see_relation(c.oid, c.relkind, c.relowner)
    UNION ALL
    SELECT sys.oracle_name(n.nspname), sys.oracle_name(t.typname), 'TYPE', l.line::numeric, l.text
      FROM pg_type t
      JOIN pg_namespace n ON n.oid = t.typnamespace
      LEFT JOIN pg_class c ON c.oid = t.typrelid
      CROSS JOIN LATERAL sys.source_lines(sys.type_source(t.oid)) l
     WHERE (t.typtype IN ('e', 'd', 'r') OR (t.typtype = 'c' AND c.relkind = 'c'))
       AND sys.is_user_schema(n.nspname)
       AND has_schema_privilege(n.oid, 'USAGE')
       AND NOT sys.belongs_elsewhere('pg_type'::regclass, t.oid)
  ) s;

CREATE OR REPLACE VIEW sys.all_sequences AS
SELECT sys.oracle_name(n.nspname) AS sequence_owner, sys.oracle_name(c.relname) AS sequence_name,
       s.seqmin::numeric AS min_value, s.seqmax::numeric AS max_value,
       s.seqincrement::numeric AS increment_by,
       CASE WHEN s.seqcycle THEN 'Y' ELSE 'N' END AS cycle_flag, 'N'::text AS order_flag,
       s.seqcache::numeric AS cache_size,
       -- The next number the sequence hands out, as Oracle's LAST_NUMBER.
       coalesce(CASE WHEN has_sequence_privilege(c.oid, 'SELECT,USAGE')
                     THEN pg_sequence_last_value(c.oid::regclass) + s.seqincrement END,
                s.seqstart)::numeric AS last_number
  FROM pg_sequence s
  JOIN pg_class c ON c.oid = s.seqrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE sys.is_user_schema(n.nspname)
   AND sys.can_see_relation(c.oid, c.relkind, c.relowner);

-- Synonyms: public ones, the user's own, and those of schemas the user may use.
CREATE OR REPLACE VIEW sys.all_synonyms AS
SELECT s.owner, s.synonym_name, s.table_owner, s.table_name, s.db_link
  FROM sys.torvane_synonyms s
 WHERE s.owner IN ('PUBLIC', sys.oracle_user())
    OR EXISTS (SELECT 1 FROM pg_namespace n
                WHERE sys.oracle_name(n.nspname) = s.owner
                  AND has_schema_privilege(n.oid, 'USAGE'));

CREATE OR REPLACE VIEW sys.all_views AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS view_name,
       length(v.text)::numeric AS text_length, v.text,
       NULL::numeric AS type_text_length, NULL::text AS type_text,
       NULL::numeric AS oid_text_length, NULL::text AS oid_text,
       NULL::text AS view_type_owner, NULL::text AS view_type
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  -- The query as written, without PostgreSQL's leading blank and closing semicolon.
  CROSS JOIN LATERAL (SELECT regexp_replace(btrim(pg_get_viewdef(c.oid, true), E' \n'), ';$', '')
                               AS text) v
 WHERE c.relkind = 'v'
   AND sys.is_user_schema(n.nspname)
   AND sys.can_see_relation(c.oid, c.relkind, c.relowner)
   AND NOT sys.belongs_elsewhere('pg_class'::regclass, c.oid);

-- The relations and functions that recorded dependencies point at.
CREATE OR REPLACE VIEW sys.torvane_referenced AS
SELECT d.classid, d.objid, d.deptype, d.refobjid,
       sys.oracle_name(coalesce(rcn.nspname, rpn.nspname)) AS referenced_owner,
       sys.oracle_name(coalesce(rc.relname, rp.proname)) AS referenced_name,
       coalesce(sys.relation_type(rc.relkind),
                CASE rp.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END) AS referenced_type
  FROM pg_depend d
  LEFT JOIN pg_class rc ON d.refclassid = 'pg_class'::regclass AND rc.oid = d.refobjid
  LEFT JOIN pg_namespace rcn ON rcn.oid = rc.relnamespace
  LEFT JOIN pg_proc rp ON d.refclassid = 'pg_proc'::regclass AND rp.oid = d.refobjid
  LEFT JOIN pg_namespace rpn ON rpn.oid = rp.pronamespace
 WHERE rc.oid IS NOT NULL OR rp.oid IS NOT NULL;

-- Dependencies PostgreSQL records: a view on what its query reads (pg_rewrite), a trigger on
-- its table and function, a table on the sequences its defaults draw from.
CREATE OR REPLACE VIEW sys.torvane_dependencies AS
SELECT DISTINCT
       sys.oracle_name(n.nspname) AS owner, sys.oracle_name(v.relname) AS name,
       sys.relation_type(v.relkind) AS type,
       d.referenced_owner, d.referenced_name, d.referenced_type,
       v.oid AS rel_oid, v.relkind AS relkind, v.relowner AS rel_owner
  FROM sys.torvane_referenced d
  JOIN pg_rewrite r ON d.classid = 'pg_rewrite'::regclass AND r.oid = d.objid
  JOIN pg_class v ON v.oid = r.ev_class
  JOIN pg_namespace n ON n.oid = v.relnamespace
 WHERE d.deptype = 'n'
   AND d.refobjid <> r.ev_class
   AND sys.is_user_schema(n.nspname)
UNION
SELECT sys.oracle_name(n.nspname), sys.oracle_name(t.tgname), 'TRIGGER',
       d.referenced_owner, d.referenced_name, d.referenced_type, c.oid, c.relkind, c.relowner
  FROM sys.torvane_referenced d
  JOIN pg_trigger t ON d.classid = 'pg_trigger'::regclass AND t.oid = d.objid
  JOIN pg_class c ON c.oid = t.tgrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
 WHERE NOT t.tgisinternal
   AND sys.is_user_schema(n.nspname)
UNION
SELECT sys.oracle_name(n.nspname), sys.oracle_name(c.relname), sys.relation_type(c.relkind),
       sys.oracle_name(sn.nspname), sys.oracle_name(s.relname), 'SEQUENCE', c.oid, c.relkind, c.relowner
  FROM pg_depend d
  JOIN pg_attrdef ad ON d.classid = 'pg_attrdef'::regclass AND ad.oid = d.objid
  JOIN pg_class c ON c.oid = ad.adrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_class s ON d.refclassid = 'pg_class'::regclass AND s.oid = d.refobjid
                 AND s.relkind = 'S'
  JOIN pg_namespace sn ON sn.oid = s.relnamespace
 WHERE sys.is_user_schema(n.nspname);

CREATE OR REPLACE VIEW sys.all_dependencies AS
SELECT owner, name, type, referenced_owner, referenced_name, referenced_type,
       NULL::text AS referenced_link_name, 'HARD'::text AS dependency_type
  FROM sys.torvane_dependencies
 WHERE sys.can_see_relation(rel_oid, relkind, rel_owner);

-- Object privileges from the ACLs of relations and functions. The owner's own privileges are
-- implied, as on Oracle, and not listed.
CREATE OR REPLACE VIEW sys.torvane_tab_privs AS
SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE sys.oracle_name(ge.rolname) END AS grantee,
       sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS table_name,
       sys.oracle_name(gr.rolname) AS grantor, a.privilege_type AS privilege,
       CASE WHEN a.is_grantable THEN 'YES' ELSE 'NO' END AS grantable, 'NO'::text AS hierarchy,
       c.relowner AS owner_oid, a.grantor AS grantor_oid
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  CROSS JOIN LATERAL aclexplode(c.relacl) a
  LEFT JOIN pg_roles ge ON ge.oid = a.grantee
  LEFT JOIN pg_roles gr ON gr.oid = a.grantor
 WHERE c.relkind IN ('r', 'p', 'v', 'm', 'S', 'f')
   AND a.grantee <> c.relowner
   AND sys.is_user_schema(n.nspname)
UNION ALL
SELECT CASE WHEN a.grantee = 0 THEN 'PUBLIC' ELSE sys.oracle_name(ge.rolname) END,
       sys.oracle_name(n.nspname), sys.oracle_name(p.proname), sys.oracle_name(gr.rolname),
       a.privilege_type, CASE WHEN a.is_grantable THEN 'YES' ELSE 'NO' END, 'NO',
       p.proowner, a.grantor
  FROM pg_proc p
  JOIN pg_namespace n ON n.oid = p.pronamespace
  CROSS JOIN LATERAL aclexplode(p.proacl) a
  LEFT JOIN pg_roles ge ON ge.oid = a.grantee
  LEFT JOIN pg_roles gr ON gr.oid = a.grantor
 WHERE a.grantee <> p.proowner
   AND p.proacl IS NOT NULL
   AND sys.is_user_schema(n.nspname);

-- Grants made by the current user or on the current user's objects.
CREATE OR REPLACE VIEW sys.all_tab_privs_made AS
SELECT grantee, owner, table_name, grantor, privilege, grantable, hierarchy
  FROM sys.torvane_tab_privs
 WHERE pg_has_role(owner_oid, 'USAGE') OR pg_has_role(grantor_oid, 'USAGE');

-- Compile errors of the current user's stored code (see 12-errors.sql): those recorded when the
-- server refused a statement that would make a function, procedure or trigger, then what
-- plpgsql_check finds in the user's PL/pgSQL functions and procedures, and in the functions of
-- the user's triggers against the trigger's table.
CREATE OR REPLACE VIEW sys.user_errors AS
SELECT sys.oracle_name(e.name::name) AS name, e.type, e.sequence::numeric AS sequence,
       e.line::numeric AS line, e."position"::numeric AS "position", e.text
  FROM sys.torvane_compile_errors e
 WHERE e.schema_oid = (SELECT n.oid FROM pg_namespace n WHERE n.nspname = current_user)
UNION ALL
SELECT sys.oracle_name(p.proname),
       CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END,
       e.sequence::numeric, e.line::numeric, e."position"::numeric, e.text
  FROM pg_proc p
  JOIN pg_namespace n ON n.oid = p.pronamespace
  CROSS JOIN LATERAL sys.function_errors(p.oid) e
 WHERE n.nspname = current_user
   AND p.prokind IN ('f', 'p')
UNION ALL
SELECT sys.oracle_name(t.tgname), 'TRIGGER', e.sequence::numeric, e.line::numeric,
       e."position"::numeric, e.text
  FROM pg_trigger t
  JOIN pg_class c ON c.oid = t.tgrelid
  JOIN pg_namespace n ON n.oid = c.relnamespace
  CROSS JOIN LATERAL sys.code_errors(t.tgfoid, t.tgrelid) e
 WHERE n.nspname = current_user
   AND NOT t.tgisinternal;
