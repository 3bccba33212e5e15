-- What the driver's statement translation calls on the server: the Oracle statements that
-- PostgreSQL has no form of (EXPLAIN PLAN, KILL SESSION, COMPILE, DBMS_UTILITY's schema
-- procedures, synonyms, AUDIT, CREATE USER) and the record of declared Oracle types.
-- Idempotent: run again it replaces the functions in place.

-- An older layer's name rule; sys.pg_name replaces it.
DROP FUNCTION IF EXISTS sys.torvane_pg_name(text);

-- The schemas an object name resolves in, in order: the one given, or the user's own schema
-- first (Oracle's rule) and then the search path.
CREATE OR REPLACE FUNCTION sys.torvane_name_schemas(parts text[]) RETURNS TABLE (nsp oid, ord bigint)
  LANGUAGE sql STABLE
  AS $$
    SELECT n.oid, s.ord
      FROM unnest(CASE WHEN cardinality(parts) > 1 THEN ARRAY[parts[1]]
                       ELSE array_prepend(current_user::text, current_schemas(false)::text[]) END)
           WITH ORDINALITY s(name, ord)
      JOIN pg_namespace n ON n.nspname = s.name
  $$;

-- The triggers an Oracle trigger name stands for: PostgreSQL names triggers per table, so the
-- name is looked up over the tables of the schema it resolves in.
CREATE OR REPLACE FUNCTION sys.torvane_triggers(trigger_name text)
  RETURNS TABLE (tgrelid oid, tgname name, tgfoid oid)
  LANGUAGE sql STABLE
  AS $$
    WITH p AS (SELECT parse_ident(trigger_name) AS parts),
    o AS (SELECT parts, parts[cardinality(parts)] AS obj FROM p),
    nsp AS (SELECT s.nsp FROM o, sys.torvane_name_schemas(o.parts) s
             WHERE EXISTS (SELECT 1 FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
                            WHERE t.tgname = o.obj AND NOT t.tgisinternal AND c.relnamespace = s.nsp)
             ORDER BY s.ord LIMIT 1)
    SELECT t.tgrelid, t.tgname, t.tgfoid
      FROM o, nsp, pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
     WHERE t.tgname = o.obj AND NOT t.tgisinternal AND c.relnamespace = nsp.nsp
  $$;

------------------------------------------------------------------------------------------------
-- Declared Oracle types (DATE, LONG, RAW ...) of columns PostgreSQL stores as another type.

DROP FUNCTION IF EXISTS sys.torvane_record_declared_types(text, text[], text[]);
CREATE OR REPLACE FUNCTION sys.torvane_record_declared_types(tbl regclass, cols text[], types text[])
  RETURNS void LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
DECLARE
  a int2;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = tbl
                    AND pg_has_role(session_user, c.relowner, 'USAGE')) THEN
    RAISE EXCEPTION 'must be owner of table %', tbl USING ERRCODE = '42501';
  END IF;
  FOR i IN 1 .. coalesce(cardinality(cols), 0) LOOP
    SELECT attnum INTO a FROM pg_attribute
     WHERE attrelid = tbl AND attname = cols[i] AND attnum > 0 AND NOT attisdropped;
    CONTINUE WHEN a IS NULL;
    IF types[i] IS NULL THEN
      DELETE FROM sys.torvane_declared_types WHERE table_oid = tbl AND attnum = a;
    ELSE
      INSERT INTO sys.torvane_declared_types (table_oid, attnum, oracle_type)
      VALUES (tbl, a, types[i])
      ON CONFLICT (table_oid, attnum) DO UPDATE SET oracle_type = excluded.oracle_type;
    END IF;
  END LOOP;
END $$;

-- A dropped table or column takes its record with it, so that a later table that gets the same
-- oid does not inherit it.
CREATE OR REPLACE FUNCTION sys.torvane_forget_declared_types() RETURNS event_trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
BEGIN
  DELETE FROM sys.torvane_declared_types d
   USING pg_event_trigger_dropped_objects() o
   WHERE o.classid = 'pg_class'::regclass AND d.table_oid = o.objid
     AND (o.objsubid = 0 OR o.objsubid = d.attnum);
END $$;

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_event_trigger WHERE evtname = 'torvane_forget_declared_types') THEN
    CREATE EVENT TRIGGER torvane_forget_declared_types ON sql_drop
      EXECUTE FUNCTION sys.torvane_forget_declared_types();
  END IF;
END $$;

------------------------------------------------------------------------------------------------
-- Compiling: PostgreSQL keeps functions as source; the nearest thing to compiling one is its
-- language's validator, which parses the body again. Failures are warnings, as Oracle reports
-- an object compiled with errors.

-- NULL when the function is valid, else the validator's message.
CREATE OR REPLACE FUNCTION sys.torvane_validate(fn oid) RETURNS text
  LANGUAGE plpgsql
  AS $$
DECLARE
  v oid;
  msg text;
BEGIN
  SELECT l.lanvalidator INTO v FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang
   WHERE p.oid = fn;
  IF v IS NULL OR v = 0 THEN
    RETURN NULL;
  END IF;
  BEGIN
    EXECUTE format('SELECT %s(%s::oid)', v::regproc, fn);
  EXCEPTION WHEN OTHERS THEN
    RETURN SQLERRM;
  END;
  -- The validator checks only the syntax; the layer's compile errors (plpgsql_check) also find
  -- what Oracle reports at compile time, such as a missing table, and USER_ERRORS shows them.
  IF to_regprocedure('sys.function_errors(oid)') IS NOT NULL THEN
    EXECUTE 'SELECT e.text FROM sys.function_errors($1) e ORDER BY e.sequence LIMIT 1'
       INTO msg USING fn;
  END IF;
  RETURN msg;
END $$;

CREATE OR REPLACE PROCEDURE sys.torvane_compile(kind text, name text, body boolean DEFAULT false)
  LANGUAGE plpgsql
  AS $$
DECLARE
  parts text[] := parse_ident(name);
  obj text := parts[cardinality(parts)];
  found_nsp oid;
  f record;
  err text;
BEGIN
  kind := upper(kind);
  IF kind IN ('FUNCTION', 'PROCEDURE') THEN
    SELECT s.nsp INTO found_nsp FROM sys.torvane_name_schemas(parts) s
     WHERE EXISTS (SELECT 1 FROM pg_proc p WHERE p.pronamespace = s.nsp AND p.proname = obj
                      AND p.prokind = CASE kind WHEN 'FUNCTION' THEN 'f' ELSE 'p' END)
     ORDER BY s.ord LIMIT 1;
    IF found_nsp IS NULL THEN
      RAISE EXCEPTION 'object % does not exist', name USING ERRCODE = '42883';
    END IF;
    FOR f IN SELECT p.oid FROM pg_proc p WHERE p.pronamespace = found_nsp AND p.proname = obj
                AND p.prokind = CASE kind WHEN 'FUNCTION' THEN 'f' ELSE 'p' END LOOP
      err := sys.torvane_validate(f.oid);
      IF err IS NOT NULL THEN
        RAISE WARNING '% % compiled with errors: %', initcap(kind), f.oid::regprocedure, err;
      END IF;
    END LOOP;
  ELSIF kind = 'TRIGGER' THEN
    FOR f IN SELECT t.tgfoid, t.tgrelid FROM sys.torvane_triggers(name) t LOOP
      found_nsp := f.tgrelid;
      err := sys.torvane_validate(f.tgfoid);
      IF err IS NOT NULL THEN
        RAISE WARNING 'Trigger % compiled with errors: %', name, err;
      END IF;
    END LOOP;
    IF found_nsp IS NULL THEN
      RAISE EXCEPTION 'object % does not exist', name USING ERRCODE = '42704';
    END IF;
  ELSIF kind IN ('VIEW', 'MATERIALIZED VIEW') THEN
    -- PostgreSQL keeps views valid through their dependencies: there is nothing to recompile.
    IF NOT EXISTS (SELECT 1 FROM sys.torvane_name_schemas(parts) s JOIN pg_class c
                      ON c.relnamespace = s.nsp AND c.relname = obj
                   WHERE c.relkind = CASE kind WHEN 'VIEW' THEN 'v' ELSE 'm' END) THEN
      RAISE EXCEPTION 'object % does not exist', name USING ERRCODE = '42P01';
    END IF;
  ELSIF kind = 'TYPE' THEN
    IF NOT EXISTS (SELECT 1 FROM sys.torvane_name_schemas(parts) s JOIN pg_type t
                      ON t.typnamespace = s.nsp AND t.typname = obj) THEN
      RAISE EXCEPTION 'object % does not exist', name USING ERRCODE = '42704';
    END IF;
  ELSE
    RAISE EXCEPTION 'object % does not exist: PostgreSQL has no %', name, lower(kind)
      USING ERRCODE = '42704';
  END IF;
END $$;

-- DBMS_UTILITY.COMPILE_SCHEMA: every function and procedure of the schema, extensions' own left
-- out.
CREATE OR REPLACE FUNCTION sys.compile_schema(schema text, compile_all boolean DEFAULT true,
                                              reuse_settings boolean DEFAULT false)
  RETURNS void LANGUAGE plpgsql
  AS $$
DECLARE
  nsp oid := (SELECT oid FROM pg_namespace WHERE nspname = sys.pg_name(schema));
  f record;
  err text;
BEGIN
  IF nsp IS NULL THEN
    RAISE EXCEPTION 'schema % does not exist', schema USING ERRCODE = '3F000';
  END IF;
  FOR f IN SELECT p.oid FROM pg_proc p
            WHERE p.pronamespace = nsp AND p.prokind IN ('f', 'p')
              AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_proc'::regclass
                                 AND d.objid = p.oid AND d.deptype = 'e')
            ORDER BY p.proname LOOP
    err := sys.torvane_validate(f.oid);
    IF err IS NOT NULL THEN
      RAISE WARNING '% compiled with errors: %', f.oid::regprocedure, err;
    END IF;
  END LOOP;
END $$;

-- DBMS_UTILITY.ANALYZE_SCHEMA: COMPUTE and ESTIMATE are PostgreSQL's ANALYZE of each table the
-- user owns (the others ANALYZE would skip with a warning).
CREATE OR REPLACE FUNCTION sys.analyze_schema(schema text, method text,
                                              estimate_rows numeric DEFAULT NULL,
                                              estimate_percent numeric DEFAULT NULL,
                                              method_opt text DEFAULT NULL)
  RETURNS void LANGUAGE plpgsql
  AS $$
DECLARE
  nsp oid := (SELECT oid FROM pg_namespace WHERE nspname = sys.pg_name(schema));
  t record;
BEGIN
  IF upper(method) NOT IN ('COMPUTE', 'ESTIMATE') THEN
    RAISE EXCEPTION 'method % is not supported: PostgreSQL can compute or estimate statistics, '
                    'not delete them', method USING ERRCODE = '0A000';
  END IF;
  IF nsp IS NULL THEN
    RAISE EXCEPTION 'schema % does not exist', schema USING ERRCODE = '3F000';
  END IF;
  FOR t IN SELECT n.nspname, c.relname FROM pg_class c
             JOIN pg_namespace n ON n.oid = c.relnamespace
            WHERE c.relnamespace = nsp AND c.relkind IN ('r', 'm', 'p')
              AND pg_has_role(current_user, c.relowner, 'USAGE')
            ORDER BY c.relname LOOP
    -- By name, and a table dropped by another session meanwhile is passed over: its oid would
    -- no longer print as a name.
    BEGIN
      EXECUTE format('ANALYZE %I.%I', t.nspname, t.relname);
    EXCEPTION WHEN undefined_table THEN
      NULL;
    END;
  END LOOP;
END $$;

------------------------------------------------------------------------------------------------
-- ALTER TRIGGER t ENABLE | DISABLE and DROP TRIGGER t: PostgreSQL switches and drops a trigger
-- through its table.
DROP PROCEDURE IF EXISTS sys.torvane_set_trigger(text, boolean);
DROP PROCEDURE IF EXISTS sys.torvane_drop_trigger(text);
CREATE OR REPLACE PROCEDURE sys.torvane_alter_trigger(name text, action text)
  LANGUAGE plpgsql
  AS $$
DECLARE
  tg record;
  n int := 0;
BEGIN
  IF action NOT IN ('ENABLE', 'DISABLE', 'DROP') THEN
    RAISE EXCEPTION 'unknown trigger action %', action USING ERRCODE = '22023';
  END IF;
  FOR tg IN SELECT t.tgrelid, t.tgname FROM sys.torvane_triggers(name) t LOOP
    n := n + 1;
    IF action = 'DROP' THEN
      EXECUTE format('DROP TRIGGER %I ON %s', tg.tgname, tg.tgrelid::regclass);
    ELSE
      EXECUTE format('ALTER TABLE %s %s TRIGGER %I', tg.tgrelid::regclass, action, tg.tgname);
    END IF;
  END LOOP;
  IF n = 0 THEN
    RAISE EXCEPTION 'trigger % does not exist', name USING ERRCODE = '42704';
  END IF;
END $$;

------------------------------------------------------------------------------------------------
-- ALTER SYSTEM KILL SESSION 'sid, serial#': the session must be in V$SESSION with both numbers,
-- so that a process id reused by a newer backend is not killed by mistake.

-- Dropped first: an older layer named the parameter differently, which OR REPLACE refuses.
DROP PROCEDURE IF EXISTS sys.torvane_kill_session(text);
CREATE PROCEDURE sys.torvane_kill_session(session_text text)
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
DECLARE
  m text[] := regexp_match(session_text, '^\s*(\d{1,9})\s*,\s*(\d{1,12})\s*(,\s*@?\d+\s*)?$');
  sid int;
  serial bigint;
  target_super boolean;
  found boolean;
BEGIN
  IF m IS NULL THEN
    RAISE EXCEPTION 'invalid session ID: give ''SID, SERIAL#''' USING ERRCODE = '22023';
  END IF;
  IF NOT (pg_has_role(session_user, 'dba', 'MEMBER')
          OR pg_has_role(session_user, 'pg_signal_backend', 'MEMBER')) THEN
    RAISE EXCEPTION 'insufficient privileges to kill a session' USING ERRCODE = '42501';
  END IF;
  sid := m[1]::int;
  serial := m[2]::bigint;
  EXECUTE 'SELECT EXISTS (SELECT 1 FROM sys."v$session" WHERE sid = $1 AND "serial#" = $2)'
     INTO found USING sid, serial;
  IF NOT found THEN
    RAISE EXCEPTION 'session %, % does not exist', sid, serial USING ERRCODE = '42704';
  END IF;
  IF sid = pg_backend_pid() THEN
    RAISE EXCEPTION 'cannot kill the current session' USING ERRCODE = '55000';
  END IF;
  SELECT r.rolsuper INTO target_super FROM pg_stat_activity a JOIN pg_roles r ON r.oid = a.usesysid
   WHERE a.pid = sid;
  IF coalesce(target_super, false)
     AND NOT (SELECT rolsuper FROM pg_roles WHERE rolname = session_user) THEN
    RAISE EXCEPTION 'insufficient privileges to kill a superuser''s session' USING ERRCODE = '42501';
  END IF;
  -- Waits for the session to end, so that a list read right after the kill no longer shows
  -- it; one that takes longer is marked for kill, as Oracle says of such a session.
  IF NOT pg_terminate_backend(sid, 5000) THEN
    RAISE EXCEPTION 'session %, % marked for kill', sid, serial USING ERRCODE = '57P01';
  END IF;
END $$;
REVOKE ALL ON PROCEDURE sys.torvane_kill_session(text) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE sys.torvane_kill_session(text) TO dba, pg_signal_backend;

------------------------------------------------------------------------------------------------
-- EXPLAIN PLAN: PostgreSQL's plan (EXPLAIN in JSON) as PLAN_TABLE rows. Row 0 is the statement,
-- its child the plan's root; ids follow the tree depth first, as Oracle numbers them.

-- A plan node in Oracle's words, where Oracle has one for it.
CREATE OR REPLACE FUNCTION sys.torvane_plan_operation(node jsonb, OUT operation text,
                                                      OUT options text, OUT object_owner text,
                                                      OUT object_name text)
  LANGUAGE sql IMMUTABLE
  AS $$
    SELECT CASE t WHEN 'Seq Scan' THEN 'TABLE ACCESS'
                  WHEN 'Index Scan' THEN 'INDEX'
                  WHEN 'Index Only Scan' THEN 'INDEX'
                  WHEN 'Bitmap Index Scan' THEN 'BITMAP INDEX'
                  WHEN 'Bitmap Heap Scan' THEN 'TABLE ACCESS'
                  WHEN 'Tid Scan' THEN 'TABLE ACCESS'
                  WHEN 'Nested Loop' THEN 'NESTED LOOPS'
                  WHEN 'Hash Join' THEN 'HASH JOIN'
                  WHEN 'Merge Join' THEN 'MERGE JOIN'
                  WHEN 'Sort' THEN 'SORT'
                  WHEN 'Incremental Sort' THEN 'SORT'
                  WHEN 'Unique' THEN 'SORT'
                  WHEN 'Aggregate' THEN CASE node->>'Strategy' WHEN 'Hashed' THEN 'HASH'
                                                               ELSE 'SORT' END
                  WHEN 'Limit' THEN 'COUNT'
                  WHEN 'Append' THEN 'UNION-ALL'
                  WHEN 'Subquery Scan' THEN 'VIEW'
                  WHEN 'ModifyTable' THEN upper(node->>'Operation')
                  ELSE upper(t) END,
           CASE t WHEN 'Seq Scan' THEN 'FULL'
                  WHEN 'Index Scan' THEN 'RANGE SCAN'
                  WHEN 'Index Only Scan' THEN 'FAST FULL SCAN'
                  WHEN 'Bitmap Index Scan' THEN 'RANGE SCAN'
                  WHEN 'Bitmap Heap Scan' THEN 'BY INDEX ROWID'
                  WHEN 'Tid Scan' THEN 'BY USER ROWID'
                  WHEN 'Sort' THEN 'ORDER BY'
                  WHEN 'Incremental Sort' THEN 'ORDER BY'
                  WHEN 'Unique' THEN 'UNIQUE'
                  WHEN 'Aggregate' THEN CASE node->>'Strategy' WHEN 'Plain' THEN 'AGGREGATE'
                                                               ELSE 'GROUP BY' END
                  WHEN 'Limit' THEN 'STOPKEY'
                  ELSE CASE WHEN node->>'Join Type' IS NOT NULL AND node->>'Join Type' <> 'Inner'
                            THEN upper(node->>'Join Type') END END,
           CASE WHEN node ? 'Relation Name' OR node ? 'Index Name' THEN sys.oracle_name(node->>'Schema') END,
           sys.oracle_name(coalesce(node->>'Index Name', node->>'Relation Name', node->>'Function Name',
                                    CASE WHEN t = 'Subquery Scan' THEN node->>'Alias' END))
      FROM (SELECT node->>'Node Type' AS t) n
  $$;

-- Whether a text holds one statement at most: no ";" outside quoted texts, quoted names,
-- dollar quotes and comments, unless only blanks and comments follow it. PostgreSQL runs every
-- statement of a text that EXECUTE or PREPARE is given, and EXPLAIN PLAN must run none. The
-- scan follows PostgreSQL's own lexer where a quote or comment begins and ends.
CREATE OR REPLACE FUNCTION sys.torvane_single_statement(statement text) RETURNS boolean
  LANGUAGE plpgsql STABLE
  AS $$
DECLARE
  c text[] := regexp_split_to_array(statement, '');
  n int := coalesce(array_length(c, 1), 0);
  i int := 1;
  j int;
  depth int;
  word text := '';
  quote text;
  backslash boolean;
  ended boolean := false;
  standard boolean := current_setting('standard_conforming_strings') = 'on';
BEGIN
  WHILE i <= n LOOP
    -- PostgreSQL's own blanks only: any other character (an em space) is part of a word.
    IF c[i] IN (' ', E'\t', E'\n', E'\r', E'\f') THEN
      i := i + 1;
      word := '';
    ELSIF c[i] = '-' AND c[i + 1] = '-' THEN
      WHILE i <= n AND c[i] NOT IN (E'\n', E'\r') LOOP
        i := i + 1;
      END LOOP;
      word := '';
    ELSIF c[i] = '/' AND c[i + 1] = '*' THEN
      -- Comments nest.
      depth := 1;
      i := i + 2;
      WHILE i <= n AND depth > 0 LOOP
        IF c[i] = '/' AND c[i + 1] = '*' THEN
          depth := depth + 1;
          i := i + 2;
        ELSIF c[i] = '*' AND c[i + 1] = '/' THEN
          depth := depth - 1;
          i := i + 2;
        ELSE
          i := i + 1;
        END IF;
      END LOOP;
      word := '';
    ELSIF ended THEN
      -- Something other than blanks and comments after a ";": a second statement.
      RETURN false;
    ELSIF c[i] = ';' THEN
      ended := true;
      i := i + 1;
    ELSIF c[i] ~ '[A-Za-z_]' OR ascii(c[i]) > 127 THEN
      -- A word; "$" inside it is part of it and starts no dollar quote.
      word := '';
      WHILE i <= n AND (c[i] ~ '[A-Za-z0-9_$]' OR ascii(c[i]) > 127) LOOP
        word := word || c[i];
        i := i + 1;
      END LOOP;
      CONTINUE;
    ELSIF c[i] IN ('''', '"') THEN
      -- A quoted text or name; a doubled quote stands for itself. Backslashes escape in E''
      -- texts, and in every text while standard_conforming_strings is off.
      quote := c[i];
      backslash := quote = '''' AND (lower(word) = 'e' OR NOT standard);
      i := i + 1;
      LOOP
        EXIT WHEN i > n;
        IF backslash AND c[i] = '\' THEN
          i := i + 2;
        ELSIF c[i] = quote AND c[i + 1] = quote THEN
          i := i + 2;
        ELSIF c[i] = quote THEN
          i := i + 1;
          EXIT;
        ELSE
          i := i + 1;
        END IF;
      END LOOP;
      word := '';
      CONTINUE;
    ELSIF c[i] = '$' AND c[i + 1] ~ '[0-9]' THEN
      -- A parameter, $n.
      i := i + 1;
      WHILE i <= n AND c[i] ~ '[0-9]' LOOP
        i := i + 1;
      END LOOP;
      word := '';
      CONTINUE;
    ELSIF c[i] = '$' THEN
      -- A dollar quote, $tag$ ... $tag$, runs to the first repetition of its delimiter.
      j := i + 1;
      WHILE j <= n AND (c[j] ~ '[A-Za-z0-9_]' OR ascii(c[j]) > 127)
            AND NOT (j = i + 1 AND c[j] ~ '[0-9]') LOOP
        j := j + 1;
      END LOOP;
      IF j <= n AND c[j] = '$' THEN
        quote := array_to_string(c[i:j], '');
        j := strpos(array_to_string(c[j + 1:n], ''), quote);
        IF j = 0 THEN
          -- Unterminated: the server refuses the whole text.
          RETURN true;
        END IF;
        i := i + length(quote) + j - 1 + length(quote);
      ELSE
        i := i + 1;
      END IF;
      word := '';
      CONTINUE;
    ELSE
      i := i + 1;
      word := '';
    END IF;
  END LOOP;
  RETURN true;
END $$;

DROP PROCEDURE IF EXISTS sys.explain_plan(text, text, text);
-- params: how many $n the statement has (its bind variables). Their plan is the generic one, good
-- for any values, as Oracle's EXPLAIN PLAN gives it.
CREATE OR REPLACE PROCEDURE sys.explain_plan(statement_id text, statement text,
                                             into_table text DEFAULT NULL, params int DEFAULT 0)
  LANGUAGE plpgsql
  AS $$
DECLARE
  plan jsonb;
  tbl regclass := coalesce(into_table, 'plan_table')::regclass;
  kind text := upper(substring(statement FROM '^\s*\(*\s*([A-Za-z]+)'));
  mode text := current_setting('plan_cache_mode');
BEGIN
  -- The user's own statement, explained with the user's rights: EXPLAIN without ANALYZE does not
  -- run it. A second statement in the text would be run by EXECUTE, so none may follow.
  IF NOT sys.torvane_single_statement(statement) THEN
    RAISE EXCEPTION 'EXPLAIN PLAN explains one statement; the text holds more than one'
      USING ERRCODE = '42601';
  END IF;
  IF params > 0 THEN
    EXECUTE 'PREPARE torvane_explain AS ' || statement;
    PERFORM set_config('plan_cache_mode', 'force_generic_plan', true);
    BEGIN
      EXECUTE 'EXPLAIN (FORMAT JSON, VERBOSE) EXECUTE torvane_explain('
              || array_to_string(array_fill('NULL'::text, ARRAY[params]), ', ') || ')' INTO plan;
    EXCEPTION WHEN OTHERS THEN
      PERFORM set_config('plan_cache_mode', mode, true);
      DEALLOCATE torvane_explain;
      RAISE;
    END;
    PERFORM set_config('plan_cache_mode', mode, true);
    DEALLOCATE torvane_explain;
  ELSE
    -- A cursor takes exactly one statement: the server itself refuses any other text.
    FOR plan IN EXECUTE 'EXPLAIN (FORMAT JSON, VERBOSE) ' || statement LOOP
    END LOOP;
  END IF;
  IF kind NOT IN ('INSERT', 'UPDATE', 'DELETE', 'MERGE') THEN
    kind := 'SELECT';
  END IF;
  EXECUTE format($f$
    INSERT INTO %s (statement_id, "timestamp", operation, options, object_owner, object_name,
                    optimizer, id, parent_id, position, cost, cardinality, bytes)
    WITH RECURSIVE n (node, path, parent_path, pos) AS (
      SELECT $1->0->'Plan', ARRAY[1], ARRAY[]::int[], 1
      UNION ALL
      SELECT c.value, n.path || c.ord::int, n.path, c.ord::int
        FROM n, jsonb_array_elements(n.node->'Plans') WITH ORDINALITY c(value, ord)
    ), numbered AS (
      SELECT n.*, row_number() OVER (ORDER BY n.path) AS id FROM n
    )
    SELECT $2, localtimestamp(0), $3 || ' STATEMENT', NULL, NULL, NULL, 'ALL_ROWS', 0, NULL,
           round((x.node->>'Total Cost')::numeric), round((x.node->>'Total Cost')::numeric),
           (x.node->>'Plan Rows')::numeric,
           (x.node->>'Plan Rows')::numeric * (x.node->>'Plan Width')::numeric
      FROM numbered x WHERE x.id = 1
    UNION ALL
    SELECT $2, localtimestamp(0), left(o.operation, 30), left(o.options, 30),
           left(o.object_owner, 30), left(o.object_name, 30), NULL, x.id, coalesce(p.id, 0),
           x.pos, round((x.node->>'Total Cost')::numeric), (x.node->>'Plan Rows')::numeric,
           (x.node->>'Plan Rows')::numeric * (x.node->>'Plan Width')::numeric
      FROM numbered x
      LEFT JOIN numbered p ON p.path = x.parent_path
      CROSS JOIN LATERAL sys.torvane_plan_operation(x.node) o
  $f$, tbl) USING plan, statement_id, kind;
END $$;

------------------------------------------------------------------------------------------------
-- Synonyms are recorded for the dictionary; PostgreSQL does not resolve names through them.

CREATE OR REPLACE FUNCTION sys.torvane_may_manage_synonym(owner text) RETURNS boolean
  LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
    SELECT (SELECT rolsuper FROM pg_roles WHERE rolname = session_user)
        OR pg_has_role(session_user, 'dba', 'MEMBER')
        OR (owner <> 'PUBLIC' AND owner = sys.oracle_name(session_user))
  $$;

CREATE OR REPLACE PROCEDURE sys.torvane_create_synonym(owner text, synonym_name text,
                                                       table_owner text, table_name text,
                                                       db_link text, replace boolean DEFAULT false)
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
BEGIN
  IF NOT sys.torvane_may_manage_synonym(owner) THEN
    RAISE EXCEPTION 'insufficient privileges to create the synonym %.%', owner, synonym_name
      USING ERRCODE = '42501';
  END IF;
  IF replace THEN
    INSERT INTO sys.torvane_synonyms AS s VALUES (owner, synonym_name, table_owner, table_name, db_link)
    ON CONFLICT ON CONSTRAINT torvane_synonyms_pkey
    DO UPDATE SET table_owner = excluded.table_owner, table_name = excluded.table_name,
                  db_link = excluded.db_link;
  ELSIF EXISTS (SELECT 1 FROM sys.torvane_synonyms s
                 WHERE s.owner = torvane_create_synonym.owner
                   AND s.synonym_name = torvane_create_synonym.synonym_name) THEN
    RAISE EXCEPTION 'name % is already used by an existing synonym', synonym_name
      USING ERRCODE = '42710';
  ELSE
    INSERT INTO sys.torvane_synonyms VALUES (owner, synonym_name, table_owner, table_name, db_link);
  END IF;
END $$;

CREATE OR REPLACE PROCEDURE sys.torvane_drop_synonym(owner text, synonym_name text)
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
BEGIN
  IF NOT sys.torvane_may_manage_synonym(owner) THEN
    RAISE EXCEPTION 'insufficient privileges to drop the synonym %.%', owner, synonym_name
      USING ERRCODE = '42501';
  END IF;
  DELETE FROM sys.torvane_synonyms s
   WHERE s.owner = torvane_drop_synonym.owner AND s.synonym_name = torvane_drop_synonym.synonym_name;
  IF NOT FOUND THEN
    RAISE EXCEPTION '% synonym to be dropped does not exist: %',
      CASE WHEN owner = 'PUBLIC' THEN 'public' ELSE 'private' END, synonym_name
      USING ERRCODE = '42704';
  END IF;
END $$;

------------------------------------------------------------------------------------------------
-- AUDIT ... ON t BY ACCESS: a statement trigger on t writes one audit row per audited
-- statement, as BY ACCESS does. PostgreSQL has no trigger on SELECT, so SELECT cannot be audited.

CREATE OR REPLACE FUNCTION sys.torvane_audit_trigger() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
BEGIN
  INSERT INTO sys.torvane_audit_trail (os_username, username, userhost, terminal, "timestamp",
                                       owner, obj_name, action_name, sessionid, returncode)
  VALUES (NULL, sys.oracle_name(session_user), coalesce(host(inet_client_addr()), 'localhost'),
          -- The statement's own time: localtimestamp is its transaction's start.
          current_setting('application_name'), clock_timestamp()::timestamp(0),
          sys.oracle_name(TG_TABLE_SCHEMA),
          sys.oracle_name(TG_TABLE_NAME), TG_OP, pg_backend_pid(), 0);
  RETURN NULL;
END $$;

-- The audited actions of a table, from its audit trigger's type bits.
CREATE OR REPLACE FUNCTION sys.torvane_audited_actions(tbl regclass) RETURNS text[]
  LANGUAGE sql STABLE
  AS $$
    SELECT coalesce((SELECT array_remove(ARRAY[
                       CASE WHEN t.tgtype & 4 <> 0 THEN 'INSERT' END,
                       CASE WHEN t.tgtype & 16 <> 0 THEN 'UPDATE' END,
                       CASE WHEN t.tgtype & 8 <> 0 THEN 'DELETE' END], NULL)
                       FROM pg_trigger t WHERE t.tgrelid = tbl AND t.tgname = 'torvane_audit'),
                    ARRAY[]::text[])
  $$;

CREATE OR REPLACE FUNCTION sys.torvane_audit_actions(actions text[]) RETURNS text[]
  LANGUAGE plpgsql IMMUTABLE
  AS $$
DECLARE
  out text[] := ARRAY[]::text[];
  a text;
BEGIN
  FOREACH a IN ARRAY actions LOOP
    a := upper(a);
    IF a = 'ALL' THEN
      out := out || ARRAY['INSERT', 'UPDATE', 'DELETE'];
    ELSIF a IN ('INSERT', 'UPDATE', 'DELETE') THEN
      out := out || a;
    ELSE
      RAISE EXCEPTION 'AUDIT % cannot be done: PostgreSQL audits INSERT, UPDATE and DELETE through '
                      'triggers', a USING ERRCODE = '0A000';
    END IF;
  END LOOP;
  RETURN out;
END $$;

-- Installs or removes the trigger for the given set of actions.
CREATE OR REPLACE PROCEDURE sys.torvane_set_audit(tbl regclass, actions text[])
  LANGUAGE plpgsql
  AS $$
DECLARE
  events text[] := ARRAY(SELECT e FROM unnest(ARRAY['INSERT', 'UPDATE', 'DELETE']) e
                          WHERE e = ANY (actions));
BEGIN
  IF cardinality(events) = 0 THEN
    EXECUTE format('DROP TRIGGER IF EXISTS torvane_audit ON %s', tbl);
  ELSE
    EXECUTE format('CREATE OR REPLACE TRIGGER torvane_audit AFTER %s ON %s '
                   'FOR EACH STATEMENT EXECUTE FUNCTION sys.torvane_audit_trigger()',
                   array_to_string(events, ' OR '), tbl);
  END IF;
END $$;

CREATE OR REPLACE PROCEDURE sys.torvane_audit(tbl text, actions text[])
  LANGUAGE plpgsql
  AS $$
DECLARE
  rel regclass := tbl::regclass;
  wanted text[] := sys.torvane_audited_actions(rel) || sys.torvane_audit_actions(actions);
BEGIN
  CALL sys.torvane_set_audit(rel, wanted);
END $$;

CREATE OR REPLACE PROCEDURE sys.torvane_noaudit(tbl text, actions text[])
  LANGUAGE plpgsql
  AS $$
DECLARE
  rel regclass := tbl::regclass;
  off text[] := sys.torvane_audit_actions(actions);
  remaining text[] := ARRAY(SELECT a FROM unnest(sys.torvane_audited_actions(rel)) a
                             WHERE a <> ALL (off));
BEGIN
  CALL sys.torvane_set_audit(rel, remaining);
END $$;

------------------------------------------------------------------------------------------------
-- Who may create users and give them the privileges to create objects: a superuser, a role
-- with CREATEROLE, or a member of the layer's DBA role.
CREATE OR REPLACE FUNCTION sys.torvane_may_manage_users() RETURNS boolean
  LANGUAGE sql STABLE SET search_path = pg_catalog, pg_temp
  AS $$
    SELECT EXISTS (SELECT 1 FROM pg_roles r WHERE r.rolname = session_user
                      AND (r.rolsuper OR r.rolcreaterole))
        OR pg_has_role(session_user, 'dba', 'MEMBER')
  $$;

-- CREATE USER: a login role with a schema of its own name, its default and temporary
-- tablespaces as role settings. The password arrives as a SCRAM verifier, never in clear.
-- Creating the schema for another role needs more than CREATEROLE, hence security definer; the
-- caller must be a superuser, have CREATEROLE, or hold the layer's DBA role.

CREATE OR REPLACE PROCEDURE sys.torvane_create_user(name text, verifier text,
                                                    default_tablespace text,
                                                    temporary_tablespace text)
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
DECLARE
  ts text;
BEGIN
  IF NOT sys.torvane_may_manage_users() THEN
    RAISE EXCEPTION 'insufficient privileges to create a user' USING ERRCODE = '42501';
  END IF;
  IF verifier IS NOT NULL AND verifier NOT LIKE 'SCRAM-SHA-256$%' THEN
    RAISE EXCEPTION 'the password must arrive encrypted' USING ERRCODE = '28P01';
  END IF;
  FOREACH ts IN ARRAY ARRAY[default_tablespace, temporary_tablespace] LOOP
    IF ts IS NOT NULL AND NOT EXISTS (SELECT 1 FROM pg_tablespace WHERE spcname = ts) THEN
      RAISE EXCEPTION 'tablespace % does not exist', ts USING ERRCODE = '42704';
    END IF;
  END LOOP;
  EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD %L', name,
                 verifier);
  EXECUTE format('CREATE SCHEMA %I AUTHORIZATION %I', name, name);
  IF default_tablespace IS NOT NULL THEN
    EXECUTE format('ALTER ROLE %I SET default_tablespace = %L', name, default_tablespace);
  END IF;
  IF temporary_tablespace IS NOT NULL THEN
    EXECUTE format('ALTER ROLE %I SET temp_tablespaces = %L', name, temporary_tablespace);
  END IF;
END $$;
REVOKE ALL ON PROCEDURE sys.torvane_create_user(text, text, text, text) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE sys.torvane_create_user(text, text, text, text) TO PUBLIC;

------------------------------------------------------------------------------------------------
-- GRANT CREATE TABLE (and Oracle's other privileges to create objects) TO user, REVOKE ...: on
-- Oracle the privilege lets the user create in the user's own schema, which is PostgreSQL's
-- CREATE on the schema of the user's name. Only that schema's owner (or a superuser) may grant
-- it, so the layer grants it for a caller who may manage users (a superuser, CREATEROLE, or the
-- DBA role). A user that has no schema of its own gets one, as an Oracle user always has. A role
-- that cannot log on has no schema to create in; the statement says so.
CREATE OR REPLACE PROCEDURE sys.torvane_schema_privilege(grantee text, do_grant boolean)
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
DECLARE
  can_login boolean;
BEGIN
  IF NOT sys.torvane_may_manage_users() THEN
    RAISE EXCEPTION 'insufficient privileges to grant or revoke a privilege to create objects'
      USING ERRCODE = '42501';
  END IF;
  SELECT r.rolcanlogin INTO can_login FROM pg_roles r WHERE r.rolname = grantee;
  IF can_login IS NULL THEN
    RAISE EXCEPTION 'user or role "%" does not exist', sys.oracle_name(grantee::name)
      USING ERRCODE = '42704';
  END IF;
  IF NOT can_login THEN
    RAISE EXCEPTION '% is a role: PostgreSQL lets a user create objects in a schema, and a role '
                    'has none', sys.oracle_name(grantee::name) USING ERRCODE = '0A000';
  END IF;
  IF to_regnamespace(quote_ident(grantee)) IS NULL THEN
    IF NOT do_grant THEN
      RETURN;
    END IF;
    EXECUTE format('CREATE SCHEMA %I AUTHORIZATION %I', grantee, grantee);
  END IF;
  EXECUTE format(CASE WHEN do_grant THEN 'GRANT CREATE ON SCHEMA %I TO %I'
                      ELSE 'REVOKE CREATE ON SCHEMA %I FROM %I' END, grantee, grantee);
END $$;
REVOKE ALL ON PROCEDURE sys.torvane_schema_privilege(text, boolean) FROM PUBLIC;
GRANT EXECUTE ON PROCEDURE sys.torvane_schema_privilege(text, boolean) TO PUBLIC;
