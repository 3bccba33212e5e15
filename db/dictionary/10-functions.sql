-- Names, the current user, and the mapping of PostgreSQL types to Oracle's.

-- The name rule between PostgreSQL and Oracle, one to one in both directions so that no two
-- PostgreSQL objects ever show under one Oracle name: a name without an upper-case letter (what
-- PostgreSQL folds an unquoted name to) shows in upper case, as Oracle shows an unquoted name;
-- a name with upper-case but no lower-case letters shows in lower case; any other name shows as
-- it is. So emp is EMP, "LOUD" is loud and "MixedCase" stays MixedCase. PostgreSQL folds only
-- ASCII letters, so the rule maps only those (the "C" collation), which is also the fast path
-- of lower and upper.
CREATE OR REPLACE FUNCTION sys.oracle_name(n name) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT CASE WHEN n::text = lower(n::text COLLATE "C") THEN upper(n::text COLLATE "C")
                    WHEN n::text = upper(n::text COLLATE "C") THEN lower(n::text COLLATE "C")
                    ELSE n::text END $$;

-- The inverse: the PostgreSQL name an Oracle name stands for (EMP is emp, loud is "LOUD").
CREATE OR REPLACE FUNCTION sys.pg_name(n text) RETURNS name
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT (CASE WHEN n = upper(n COLLATE "C") THEN lower(n COLLATE "C")
                     WHEN n = lower(n COLLATE "C") THEN upper(n COLLATE "C")
                     ELSE n END)::name $$;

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
-- column has one); orafce's DATE, a domain over timestamp(0), thus reads DATE. The type recorded in
-- sys.torvane_declared_types for the column wins, for the types PostgreSQL stores alike.
-- A set-returning SQL function of one row, which PostgreSQL inlines into the view's plan: a
-- scalar function returning the composite would run once for each of the four fields a query
-- reads, and a PL/pgSQL one pays an executor start per call (about 80 microseconds; a
-- 200-column table read twice its time in type look-ups).
DO $$
BEGIN
  IF to_regtype('sys.oracle_type_info') IS NULL THEN
    CREATE TYPE sys.oracle_type_info AS (data_type text, data_length numeric,
                                         data_precision numeric, data_scale numeric);
  END IF;
END $$;

CREATE OR REPLACE FUNCTION sys.oracle_column_types(typ oid, typmod int, rel oid, att int2)
  RETURNS SETOF sys.oracle_type_info
  LANGUAGE sql STABLE PARALLEL SAFE ROWS 1
  AS $$
  SELECT
    CASE
      -- An interval's type names its precisions, as TIMESTAMP(p) does.
      WHEN x.decl LIKE 'INTERVAL %' THEN x.decl
      WHEN x.decl IS NOT NULL THEN regexp_replace(x.decl, '\s*\(.*$', '')
      WHEN bt.typname IN ('numeric', 'int2', 'int4', 'int8') THEN 'NUMBER'
      -- real is Oracle's single-precision BINARY_FLOAT; a FLOAT(63) would be made a double.
      WHEN bt.typname = 'float4' THEN 'BINARY_FLOAT'
      WHEN bt.typname = 'float8' THEN 'FLOAT'
      WHEN bt.typname IN ('varchar', 'varchar2') THEN 'VARCHAR2'
      WHEN bt.typname = 'nvarchar2' THEN 'NVARCHAR2'
      WHEN bt.typname = 'bpchar' THEN 'CHAR'
      WHEN bt.typname = 'text' THEN 'CLOB'
      WHEN bt.typname = 'bytea' THEN 'BLOB'
      WHEN bt.typname = 'date' THEN 'DATE'
      WHEN bt.typname = 'timestamp' AND x.mod = 0 THEN 'DATE'
      WHEN bt.typname = 'timestamp' THEN 'TIMESTAMP(' || CASE WHEN x.mod < 0 THEN 6 ELSE x.mod END || ')'
      WHEN bt.typname = 'timestamptz' THEN 'TIMESTAMP(' || CASE WHEN x.mod < 0 THEN 6 ELSE x.mod END || ') WITH TIME ZONE'
      WHEN bt.typname = 'interval' THEN
        CASE x.ifields WHEN 'ym' THEN 'INTERVAL YEAR(9) TO MONTH'
                       WHEN 'ds' THEN 'INTERVAL DAY(9) TO SECOND(' || x.iprec || ')'
                       ELSE 'INTERVAL' END
      -- A type of the user's own (an enum, a composite or range type) by its name, which
      -- DATA_TYPE_OWNER qualifies; PostgreSQL's own types by their names in upper case.
      WHEN et.typnamespace <> 'pg_catalog'::regnamespace THEN
        sys.oracle_name(et.typname) || CASE WHEN et.oid <> bt.oid THEN '[]' ELSE '' END
      ELSE upper(format_type(bt.oid, NULL))
    END,
    CASE
      WHEN x.decl IS NOT NULL THEN
        CASE WHEN x.decl ~ '^(LONG|LONG RAW)$' THEN 0
             WHEN x.decl ~ '^(BLOB|CLOB|NCLOB)$' THEN 4000
             WHEN x.decl = 'DATE' THEN 7
             WHEN x.decl LIKE 'INTERVAL DAY%' THEN 11
             WHEN x.decl LIKE 'INTERVAL YEAR%' THEN 5
             WHEN x.decl = 'BINARY_DOUBLE' THEN 8
             -- The national types count two bytes a character.
             WHEN x.decl ~ '^(NVARCHAR2|NCHAR)\s*\(' THEN 2 * substring(x.decl FROM '\(\s*(\d+)')::numeric
             WHEN x.decl ~ '^(NUMBER|FLOAT|INTEGER)' THEN 22
             ELSE coalesce(substring(x.decl FROM '\(\s*(\d+)')::numeric,
                           CASE WHEN bt.typlen > 0 THEN bt.typlen ELSE 0 END) END
      WHEN bt.typname = 'date' OR (bt.typname = 'timestamp' AND x.mod = 0) THEN 7
      WHEN bt.typname = 'float4' THEN 4
      WHEN bt.typname IN ('numeric', 'int2', 'int4', 'int8', 'float8') THEN 22
      -- A varchar without a length has none to show.
      WHEN bt.typname IN ('varchar', 'varchar2') THEN CASE WHEN x.mod > 4 THEN x.mod - 4 END
      WHEN bt.typname = 'nvarchar2' THEN CASE WHEN x.mod > 4 THEN 2 * (x.mod - 4) END
      WHEN bt.typname = 'bpchar' THEN CASE WHEN x.mod > 4 THEN x.mod - 4 ELSE 1 END
      WHEN bt.typname IN ('text', 'bytea') THEN 4000
      WHEN bt.typname = 'timestamp' THEN 11
      WHEN bt.typname = 'timestamptz' THEN 13
      WHEN bt.typname = 'interval' THEN CASE x.ifields WHEN 'ym' THEN 5 WHEN 'ds' THEN 11 ELSE 16 END
      WHEN bt.typlen > 0 THEN bt.typlen
      ELSE 0
    END,
    CASE
      WHEN x.decl IS NOT NULL THEN
        CASE WHEN x.decl ~ '^(NUMBER|FLOAT|INTERVAL)\M[^(]*\(' THEN substring(x.decl FROM '\(\s*(\d+)')::numeric
             WHEN x.decl = 'FLOAT' THEN 126 END
      WHEN bt.typname = 'numeric' AND x.mod >= 4 THEN ((x.mod - 4) >> 16) & 65535
      WHEN bt.typname = 'int2' THEN 5
      WHEN bt.typname = 'int4' THEN 10
      WHEN bt.typname = 'int8' THEN 19
      WHEN bt.typname = 'float8' THEN 126
      WHEN bt.typname = 'interval' AND x.ifields IN ('ym', 'ds') THEN 9
    END,
    CASE
      WHEN x.decl IS NOT NULL THEN
        CASE WHEN x.decl ~ '^NUMBER\s*\(' THEN coalesce(substring(x.decl FROM ',\s*(-?\d+)')::numeric, 0)
             WHEN x.decl LIKE 'INTERVAL DAY%' THEN substring(x.decl FROM 'SECOND\((\d+)')::numeric END
      -- numeric's scale is an 11-bit two's complement field: numeric(5,-2) has scale -2.
      WHEN bt.typname = 'numeric' AND x.mod >= 4 THEN
        CASE WHEN ((x.mod - 4) & 2047) > 1023 THEN ((x.mod - 4) & 2047) - 2048
             ELSE (x.mod - 4) & 2047 END
      WHEN bt.typname IN ('int2', 'int4', 'int8') THEN 0
      WHEN bt.typname IN ('timestamp', 'timestamptz') AND NOT (bt.typname = 'timestamp' AND x.mod = 0)
        THEN CASE WHEN x.mod < 0 THEN 6 ELSE x.mod END
      WHEN bt.typname = 'interval' AND x.ifields = 'ds' THEN x.iprec
    END
  FROM pg_type t
  LEFT JOIN sys.torvane_declared_types d ON d.table_oid = rel AND d.attnum = att
  CROSS JOIN LATERAL (
    SELECT upper(btrim(d.oracle_type)) AS decl, y.mod,
           -- An interval's fields: year to month (ym), day to second (ds) or all of them; its
           -- fractional seconds. The fields are the high 16 bits of the type modifier.
           CASE WHEN y.mod < 0 OR (y.mod >> 16) & 32767 = 32767 THEN NULL
                WHEN (y.mod >> 16) & 6 <> 0 AND (y.mod >> 16) & 7176 = 0 THEN 'ym'
                WHEN (y.mod >> 16) & 6 = 0 THEN 'ds' END AS ifields,
           CASE WHEN y.mod < 0 OR y.mod & 65535 = 65535 THEN 6 ELSE y.mod & 65535 END AS iprec
      FROM (SELECT CASE WHEN t.typtype = 'd' AND typmod < 0 THEN t.typtypmod ELSE typmod END AS mod) y) x
  JOIN pg_type bt ON bt.oid = CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END
  -- An array's element type, for the name of an array of a type of the user's own.
  JOIN pg_type et ON et.oid = CASE WHEN bt.typelem <> 0 AND bt.typlen = -1 THEN bt.typelem ELSE bt.oid END
  WHERE t.oid = typ
$$;

-- Schemas that hold the server's own catalogue, not anybody's objects.
CREATE OR REPLACE FUNCTION sys.is_user_schema(nsp name) RETURNS boolean
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$ SELECT nsp NOT IN ('pg_catalog', 'information_schema')
               AND nsp::text NOT LIKE 'pg\_toast%' AND nsp::text NOT LIKE 'pg\_temp\_%' $$;

-- Whether an object is another object's: an extension's (orafce's, plpgsql_check's), or an
-- internal part of one (the functions PostgreSQL makes with a range type). Such an object can
-- only be made again with its owner, so the listings of objects and their source leave it out,
-- and neither an export nor a DDL text writes it.
CREATE OR REPLACE FUNCTION sys.belongs_elsewhere(cls oid, obj oid) RETURNS boolean
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$ SELECT EXISTS (SELECT 1 FROM pg_depend d
                        WHERE d.classid = cls AND d.objid = obj AND d.deptype IN ('e', 'i')) $$;

-- The ALL_ views' rule: a relation is visible to its owner and to whoever holds any privilege
-- on it or on one of its columns. The owner's own rows need no privilege look-up, which keeps
-- the listing of one's own schema cheap.
CREATE OR REPLACE FUNCTION sys.can_see_relation(rel oid, relkind "char", owner oid) RETURNS boolean
  LANGUAGE sql STABLE PARALLEL SAFE
  AS $$
    -- The owner's name, not current_user cast to regrole: the cast parses the name anew for
    -- every row, which a listing of ten thousand tables feels.
    SELECT pg_get_userbyid(owner) = current_user
        OR CASE WHEN relkind = 'S' THEN has_sequence_privilege(rel, 'USAGE,SELECT,UPDATE')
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

-- The columns of a view as a select list, in order: those before the column named until (all
-- when it is NULL), but the ones named in left_out.
CREATE OR REPLACE FUNCTION sys.torvane_column_list(rel regclass, until name DEFAULT NULL,
                                                   left_out name[] DEFAULT '{}')
  RETURNS text LANGUAGE sql STABLE
  AS $$
    SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum)
      FROM pg_attribute a
     WHERE a.attrelid = rel AND a.attnum > 0 AND NOT a.attisdropped
       AND a.attname <> ALL (left_out)
       AND (until IS NULL OR a.attnum < (SELECT b.attnum FROM pg_attribute b
                                          WHERE b.attrelid = rel AND b.attname = until))
  $$;

-- An ALL_ view and its DBA_ twin over one internal view whose Oracle columns come first and
-- whose columns from rel_oid on (rel_oid, relkind, rel_owner, ...) are internal: the first
-- three name the relation that decides visibility. The twins show the Oracle columns; the ALL_ view
-- only the rows the user may see.
CREATE OR REPLACE FUNCTION sys.torvane_define_twins(source regclass, all_view name, dba_view name)
  RETURNS void LANGUAGE plpgsql
  AS $$
DECLARE
  cols text := sys.torvane_column_list(source, 'rel_oid');
BEGIN
  EXECUTE format('CREATE OR REPLACE VIEW sys.%I AS SELECT %s FROM %s WHERE sys.can_see_relation(rel_oid, relkind, rel_owner)',
                 all_view, cols, source);
  EXECUTE format('CREATE OR REPLACE VIEW sys.%I AS SELECT %s FROM %s', dba_view, cols, source);
END $$;
