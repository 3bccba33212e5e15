-- Names, the current user, and the mapping of PostgreSQL types to Oracle's.

-- Oracle's case rule seen from PostgreSQL: a name PostgreSQL folded to lower case is shown in
-- upper case, as Oracle shows an unquoted name; any other name is shown as it is.
CREATE OR REPLACE FUNCTION sys.oracle_name(n name) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN n::text = lower(n::text) THEN upper(n::text) ELSE n::text END $$;

-- USER as Oracle gives it: the current user's name by the rule above.
CREATE OR REPLACE FUNCTION sys.oracle_user() RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT sys.oracle_name(current_user) $$;

-- SERIAL# of a session: the backend's start in milliseconds, cut to Oracle's range, so that a
-- process id reused by a later backend names another session.
CREATE OR REPLACE FUNCTION sys.session_serial(backend_start timestamptz) RETURNS bigint
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT mod((extract(epoch FROM backend_start) * 1000)::bigint, 2147483647) $$;

-- The tablespace a relation lives in, as Oracle names it: 0 means the database's default.
CREATE OR REPLACE FUNCTION sys.tablespace_name(spc oid) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$
    SELECT sys.oracle_name(t.spcname)
      FROM pg_tablespace t
     WHERE t.oid = CASE WHEN spc = 0
                        THEN (SELECT dattablespace FROM pg_database
                               WHERE datname = current_database())
                        ELSE spc END
  $$;

-- Oracle's fill-factor: PCT_FREE is the part of a page kept free, 100 - fillfactor.
CREATE OR REPLACE FUNCTION sys.pct_free(reloptions text[], default_fillfactor int) RETURNS int
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$
    SELECT 100 - coalesce((SELECT substr(o, 12)::int FROM unnest(reloptions) o
                            WHERE o LIKE 'fillfactor=%'), default_fillfactor)
  $$;

-- A PostgreSQL column type as Oracle's DATA_TYPE, DATA_LENGTH, DATA_PRECISION and DATA_SCALE.
-- A domain is resolved to its base type (keeping the domain's own type modifier unless the
-- column has one), except orafce's DATE, which is Oracle's DATE. The type recorded in
-- sys.torvane_declared_types for the column wins, for the types PostgreSQL stores alike.
CREATE OR REPLACE FUNCTION sys.oracle_type(typ oid, typmod int, rel oid, att int2)
  RETURNS TABLE (data_type text, data_length numeric, data_precision numeric, data_scale numeric)
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$
  WITH declared AS (
    SELECT upper(btrim(d.oracle_type)) AS t FROM sys.torvane_declared_types d
     WHERE d.table_oid = rel AND d.attnum = att
  ), base AS (
    SELECT CASE WHEN t.typtype = 'd' AND t.oid <> 'oracle.date'::regtype THEN t.typbasetype
                ELSE t.oid END AS oid,
           CASE WHEN t.typtype = 'd' AND typmod < 0 THEN t.typtypmod ELSE typmod END AS mod,
           t.oid = 'oracle.date'::regtype AS oradate
      FROM pg_type t WHERE t.oid = typ
  ), m AS (
    SELECT b.oid, b.mod, b.oradate, bt.typname, bt.typlen, bt.typcategory
      FROM base b JOIN pg_type bt ON bt.oid = b.oid
  )
  SELECT
    CASE
      WHEN (SELECT t FROM declared) IS NOT NULL THEN regexp_replace((SELECT t FROM declared), '\s*\(.*$', '')
      WHEN m.oradate THEN 'DATE'
      WHEN m.typname IN ('numeric', 'int2', 'int4', 'int8') THEN 'NUMBER'
      WHEN m.typname IN ('float4', 'float8') THEN 'FLOAT'
      WHEN m.typname IN ('varchar', 'varchar2') THEN 'VARCHAR2'
      WHEN m.typname = 'nvarchar2' THEN 'NVARCHAR2'
      WHEN m.typname = 'bpchar' THEN 'CHAR'
      WHEN m.typname = 'text' THEN 'CLOB'
      WHEN m.typname = 'bytea' THEN 'BLOB'
      WHEN m.typname = 'date' THEN 'DATE'
      WHEN m.typname = 'timestamp' AND m.mod = 0 THEN 'DATE'
      WHEN m.typname = 'timestamp' THEN 'TIMESTAMP(' || CASE WHEN m.mod < 0 THEN 6 ELSE m.mod END || ')'
      WHEN m.typname = 'timestamptz' THEN 'TIMESTAMP(' || CASE WHEN m.mod < 0 THEN 6 ELSE m.mod END || ') WITH TIME ZONE'
      WHEN m.typname = 'interval' THEN 'INTERVAL DAY(9) TO SECOND(6)'
      ELSE upper(format_type(m.oid, NULL))
    END,
    CASE
      WHEN (SELECT t FROM declared) IS NOT NULL THEN
        CASE WHEN (SELECT t FROM declared) ~ '^(LONG|LONG RAW)$' THEN 0
             WHEN (SELECT t FROM declared) ~ '^(BLOB|CLOB|NCLOB)$' THEN 4000
             WHEN (SELECT t FROM declared) ~ '^(DATE)$' THEN 7
             WHEN (SELECT t FROM declared) ~ '^(NUMBER|FLOAT|INTEGER|BINARY_DOUBLE)' THEN 22
             ELSE coalesce(substring((SELECT t FROM declared) FROM '\(\s*(\d+)')::numeric,
                           CASE WHEN m.typlen > 0 THEN m.typlen ELSE 0 END) END
      WHEN m.oradate OR m.typname = 'date' OR (m.typname = 'timestamp' AND m.mod = 0) THEN 7
      WHEN m.typname IN ('numeric', 'int2', 'int4', 'int8', 'float4', 'float8') THEN 22
      WHEN m.typname IN ('varchar', 'varchar2') THEN CASE WHEN m.mod > 4 THEN m.mod - 4 ELSE 4000 END
      WHEN m.typname = 'nvarchar2' THEN CASE WHEN m.mod > 4 THEN 2 * (m.mod - 4) ELSE 4000 END
      WHEN m.typname = 'bpchar' THEN CASE WHEN m.mod > 4 THEN m.mod - 4 ELSE 1 END
      WHEN m.typname IN ('text', 'bytea') THEN 4000
      WHEN m.typname = 'timestamp' THEN 11
      WHEN m.typname = 'timestamptz' THEN 13
      WHEN m.typname = 'interval' THEN 11
      WHEN m.typlen > 0 THEN m.typlen
      ELSE 0
    END,
    CASE
      WHEN (SELECT t FROM declared) IS NOT NULL THEN
        CASE WHEN (SELECT t FROM declared) ~ '^(NUMBER|FLOAT)\s*\(' THEN
               substring((SELECT t FROM declared) FROM '\(\s*(\d+)')::numeric END
      WHEN m.typname = 'numeric' AND m.mod >= 4 THEN ((m.mod - 4) >> 16) & 65535
      WHEN m.typname = 'int2' THEN 5
      WHEN m.typname = 'int4' THEN 10
      WHEN m.typname = 'int8' THEN 19
      WHEN m.typname = 'float4' THEN 63
      WHEN m.typname = 'float8' THEN 126
    END,
    CASE
      WHEN (SELECT t FROM declared) IS NOT NULL THEN
        CASE WHEN (SELECT t FROM declared) ~ '^NUMBER\s*\(' THEN
               coalesce(substring((SELECT t FROM declared) FROM ',\s*(-?\d+)')::numeric, 0) END
      -- numeric's scale is an 11-bit two's complement field: numeric(5,-2) has scale -2.
      WHEN m.typname = 'numeric' AND m.mod >= 4 THEN
        CASE WHEN ((m.mod - 4) & 2047) > 1023 THEN ((m.mod - 4) & 2047) - 2048
             ELSE (m.mod - 4) & 2047 END
      WHEN m.typname IN ('int2', 'int4', 'int8') THEN 0
      WHEN m.typname IN ('timestamp', 'timestamptz') AND NOT (m.typname = 'timestamp' AND m.mod = 0)
        THEN CASE WHEN m.mod < 0 THEN 6 ELSE m.mod END
    END
  FROM m
  $$;

-- Schemas that hold the server's own catalogue, not anybody's objects.
CREATE OR REPLACE FUNCTION sys.is_user_schema(nsp name) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT nsp NOT IN ('pg_catalog', 'information_schema')
               AND nsp::text NOT LIKE 'pg\_toast%' AND nsp::text NOT LIKE 'pg\_temp\_%' $$;

-- The ALL_ views' rule: a relation is visible to whoever holds any privilege on it or on one
-- of its columns (the owner holds them all).
CREATE OR REPLACE FUNCTION sys.can_see_relation(rel oid, relkind "char") RETURNS boolean
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$
    SELECT CASE WHEN relkind = 'S' THEN has_sequence_privilege(rel, 'USAGE,SELECT,UPDATE')
                ELSE has_table_privilege(rel, 'SELECT,INSERT,UPDATE,DELETE,TRUNCATE,REFERENCES,TRIGGER')
                     OR has_any_column_privilege(rel, 'SELECT,INSERT,UPDATE,REFERENCES') END
  $$;

-- Oracle's object type of a relation kind.
CREATE OR REPLACE FUNCTION sys.relation_type(relkind "char") RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$
    SELECT CASE relkind WHEN 'r' THEN 'TABLE' WHEN 'p' THEN 'TABLE' WHEN 'v' THEN 'VIEW'
                        WHEN 'm' THEN 'MATERIALIZED VIEW' WHEN 'S' THEN 'SEQUENCE'
                        WHEN 'i' THEN 'INDEX' WHEN 'I' THEN 'INDEX' WHEN 'f' THEN 'TABLE'
                        WHEN 'c' THEN 'TYPE' END
  $$;

-- A text split into Oracle source lines: each line keeps its line feed, as ALL_SOURCE's TEXT
-- does, and a final line feed does not make an empty last line.
CREATE OR REPLACE FUNCTION sys.source_lines(src text)
  RETURNS TABLE (line bigint, text text)
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$
    SELECT l.n, l.t || E'\n'
      FROM unnest(string_to_array(regexp_replace(src, E'\n$', ''), E'\n')) WITH ORDINALITY AS l(t, n)
  $$;

-- The source of a function or procedure as Oracle keeps it: the definition without its leading
-- "CREATE OR REPLACE ".
CREATE OR REPLACE FUNCTION sys.function_source(fn oid) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT regexp_replace(pg_get_functiondef(fn), '^CREATE OR REPLACE ', '') $$;

-- An ALL_ view and its DBA_ twin over one internal view whose Oracle columns come first and
-- whose last two columns, rel_oid and relkind, name the relation that decides visibility (and
-- any columns after them are internal too). The twins show the Oracle columns; the ALL_ view
-- only the rows the user may see.
CREATE OR REPLACE FUNCTION sys.torvane_define_twins(source regclass, all_view name, dba_view name)
  RETURNS void LANGUAGE plpgsql
  AS $$
DECLARE
  cols text;
BEGIN
  SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) INTO cols
    FROM pg_attribute a
   WHERE a.attrelid = source AND a.attnum > 0 AND NOT a.attisdropped
     AND a.attnum < (SELECT b.attnum FROM pg_attribute b
                      WHERE b.attrelid = source AND b.attname = 'rel_oid');
  EXECUTE format('CREATE OR REPLACE VIEW sys.%I AS SELECT %s FROM %s WHERE sys.can_see_relation(rel_oid, relkind)',
                 all_view, cols, source);
  EXECUTE format('CREATE OR REPLACE VIEW sys.%I AS SELECT %s FROM %s', dba_view, cols, source);
END $$;
