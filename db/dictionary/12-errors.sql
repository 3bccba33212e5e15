-- Compile errors. PostgreSQL checks only the syntax of PL/pgSQL when a function is created and
-- refuses it outright; plpgsql_check finds what Oracle would report at compile time (a missing
-- table or column, a wrong type) in a function that was stored.
CREATE EXTENSION IF NOT EXISTS plpgsql_check;

-- Where a place of a source text lies: the line and column (from 1) of the query text found in
-- src at or after line from_line, moved on by pos - 1 characters. Without a query that can be
-- found, the line is from_line and the column pos (0 when there is none).
CREATE OR REPLACE FUNCTION sys.source_place(src text, from_line int, query text, pos int,
                                            OUT line int, OUT col int)
  LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE
  AS $$
DECLARE
  tail text := pg_catalog.array_to_string(
                 (pg_catalog.string_to_array(src, E'\n'))[greatest(from_line, 1):], E'\n');
  found int := CASE WHEN query IS NULL OR query = '' THEN 0 ELSE pg_catalog.strpos(tail, query) END;
  before text;
BEGIN
  IF found = 0 OR pos IS NULL THEN
    line := greatest(from_line, 1);
    col := coalesce(pos, 0);
    RETURN;
  END IF;
  before := pg_catalog.left(tail, found + pos - 2);
  line := greatest(from_line, 1)
          + pg_catalog.length(before) - pg_catalog.length(pg_catalog.replace(before, E'\n', ''));
  col := pg_catalog.length(before) - coalesce(pg_catalog.length(pg_catalog.substring(before, E'^.*\n')), 0) + 1;
END $$;

-- The errors of one PL/pgSQL function, with LINE and POSITION counted in the statement that made
-- it when the layer saw that statement (as Oracle counts in the source as written), else in the
-- function's ALL_SOURCE lines. A trigger function is checked against the table of a trigger
-- (rel, or the first trigger that calls it); one that no trigger calls, and one the checker
-- cannot check (a polymorphic one), reports nothing.
CREATE OR REPLACE FUNCTION sys.code_errors(fn oid, rel oid)
  RETURNS TABLE (sequence bigint, line bigint, "position" bigint, text text)
  LANGUAGE plpgsql STABLE
  AS $$
DECLARE
  checker text;
  body_line int;
  body_col int;
  is_trigger boolean;
  src text;
BEGIN
  SELECT p.prorettype = 'trigger'::regtype, p.prosrc INTO is_trigger, src
    FROM pg_catalog.pg_proc p JOIN pg_catalog.pg_language l ON l.oid = p.prolang
   WHERE p.oid = fn AND l.lanname = 'plpgsql' AND p.prorettype <> 'event_trigger'::regtype;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF is_trigger AND rel = 0 THEN
    SELECT t.tgrelid INTO rel FROM pg_catalog.pg_trigger t
     WHERE t.tgfoid = fn AND NOT t.tgisinternal ORDER BY t.oid LIMIT 1;
    IF rel IS NULL THEN
      RETURN;
    END IF;
  ELSIF NOT is_trigger THEN
    rel := 0;
  END IF;
  SELECT pg_catalog.format('%I.plpgsql_check_function_tb', n.nspname) INTO checker
    FROM pg_catalog.pg_extension e JOIN pg_catalog.pg_namespace n ON n.oid = e.extnamespace
   WHERE e.extname = 'plpgsql_check';
  IF checker IS NULL THEN
    RETURN;
  END IF;
  SELECT l.body_line, l.body_col INTO body_line, body_col
    FROM sys.torvane_source_layout l WHERE l.fn_oid = fn;
  IF body_line IS NULL THEN
    -- The body starts after "AS $function$" in the definition.
    SELECT s.line, pg_catalog.length(pg_catalog.substring(s.text, '^AS \$[^$]*\$')) + 1
      INTO body_line, body_col
      FROM sys.source_lines(sys.function_source(fn)) s
     WHERE s.text ~ '^AS \$' ORDER BY s.line LIMIT 1;
  END IF;
  BEGIN
    RETURN QUERY EXECUTE pg_catalog.format(
      'SELECT pg_catalog.row_number() OVER (ORDER BY c.lineno NULLS FIRST), '
      || '(coalesce($2, 1) + x.line - 1)::bigint, '
      || '(CASE WHEN x.line = 1 AND x.col > 0 THEN x.col + coalesce($5, 1) - 1 ELSE x.col END)::bigint, '
      || 'c.message '
      || 'FROM %s($1, $3) c '
      || 'CROSS JOIN LATERAL sys.source_place($4, coalesce(c.lineno, 1), c.query, c."position") x '
      || 'WHERE c.level = ''error''', checker)
      USING fn, body_line, rel::regclass, src, body_col;
  EXCEPTION WHEN OTHERS THEN
    RETURN;
  END;
END $$;

-- The errors of a function or procedure, a trigger function's against its first trigger's table.
CREATE OR REPLACE FUNCTION sys.function_errors(fn oid)
  RETURNS TABLE (sequence bigint, line bigint, "position" bigint, text text)
  LANGUAGE sql STABLE
  AS $$ SELECT * FROM sys.code_errors(fn, 0) $$;

-- After a function, procedure or trigger is made: the compile errors PostgreSQL's own check
-- missed are reported as a warning, as Oracle reports an object created with compilation errors
-- (USER_ERRORS holds them), and errors recorded for an earlier attempt are forgotten. Not while
-- function bodies go unchecked (a restore from a dump), when the tables they use may not exist
-- yet. Not security definer: the check must resolve names as the user does.
CREATE OR REPLACE FUNCTION sys.torvane_code_made() RETURNS event_trigger
  LANGUAGE plpgsql
  AS $$
DECLARE
  c record;
  kind text;
  obj_name text;
  nsp oid;
  query text := pg_catalog.current_query();
  body_at int;
  create_at int;
  before text;
  n bigint;
BEGIN
  FOR c IN SELECT * FROM pg_catalog.pg_event_trigger_ddl_commands() LOOP
    IF c.classid = 'pg_catalog.pg_proc'::pg_catalog.regclass THEN
      SELECT CASE p.prokind WHEN 'p' THEN 'PROCEDURE' ELSE 'FUNCTION' END, p.proname::text,
             p.pronamespace, pg_catalog.strpos(query, p.prosrc)
        INTO kind, obj_name, nsp, body_at
        FROM pg_catalog.pg_proc p WHERE p.oid = c.objid;
      -- Counted from the line of CREATE, when the query is the statement itself (after any
      -- comments): in a DO block or a script sent whole, the places are not the statement's.
      create_at := pg_catalog.length(pg_catalog.substring(query, '^(?:\s|--[^\n]*\n)*'))
                   + 1;
      IF c.command_tag IN ('CREATE FUNCTION', 'CREATE PROCEDURE') AND body_at > create_at
         AND pg_catalog.upper(pg_catalog.substr(query, create_at, 6)) = 'CREATE' THEN
        before := pg_catalog.substr(query, create_at, body_at - create_at);
        PERFORM sys.torvane_record_layout(c.objid,
          1 + pg_catalog.length(before) - pg_catalog.length(pg_catalog.replace(before, E'\n', '')),
          pg_catalog.length(before) - coalesce(pg_catalog.length(pg_catalog.substring(before, E'^.*\n')), 0) + 1);
      ELSE
        PERFORM sys.torvane_record_layout(c.objid, NULL, NULL);
      END IF;
      PERFORM sys.torvane_forget_compile_errors(nsp, obj_name, kind);
      CONTINUE WHEN pg_catalog.current_setting('check_function_bodies') = 'off';
      SELECT pg_catalog.count(*) INTO n FROM sys.code_errors(c.objid, 0);
    ELSIF c.classid = 'pg_catalog.pg_trigger'::pg_catalog.regclass THEN
      SELECT 'TRIGGER', t.tgname::text, r.relnamespace INTO kind, obj_name, nsp
        FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class r ON r.oid = t.tgrelid
       WHERE t.oid = c.objid;
      PERFORM sys.torvane_forget_compile_errors(nsp, obj_name, kind);
      CONTINUE WHEN pg_catalog.current_setting('check_function_bodies') = 'off';
      SELECT pg_catalog.count(*) INTO n
        FROM pg_catalog.pg_trigger t, sys.code_errors(t.tgfoid, t.tgrelid)
       WHERE t.oid = c.objid;
    ELSE
      CONTINUE;
    END IF;
    IF n > 0 THEN
      RAISE WARNING '% % created with compilation errors', pg_catalog.initcap(kind), c.object_identity;
    END IF;
  END LOOP;
END $$;

-- What the event trigger above keeps, written as the layer (its tables are not the users').
CREATE OR REPLACE FUNCTION sys.torvane_record_layout(fn oid, body_line int, body_col int)
  RETURNS void
  LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
    DELETE FROM sys.torvane_source_layout WHERE fn_oid = fn;
    INSERT INTO sys.torvane_source_layout (fn_oid, body_line, body_col)
    SELECT fn, body_line, body_col
     WHERE body_line IS NOT NULL
       AND EXISTS (SELECT 1 FROM pg_proc p WHERE p.oid = fn
                      AND pg_has_role(session_user, p.proowner, 'USAGE'));
  $$;

CREATE OR REPLACE FUNCTION sys.torvane_forget_compile_errors(nsp oid, obj_name text, kind text)
  RETURNS void
  LANGUAGE sql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
    DELETE FROM sys.torvane_compile_errors
     WHERE schema_oid = nsp AND name = obj_name AND type = kind
       AND (has_schema_privilege(session_user, nsp, 'CREATE')
            OR pg_has_role(session_user, (SELECT nspowner FROM pg_namespace WHERE oid = nsp), 'USAGE'));
  $$;

-- A statement that would make a function, procedure or trigger failed: its errors, counted in
-- the statement as written, stand in USER_ERRORS until the object is made or dropped. Only for
-- a schema the caller may create in.
CREATE OR REPLACE FUNCTION sys.torvane_record_compile_error(schema_name text, obj_name text,
                                                            kind text, line int, "position" int,
                                                            message text)
  RETURNS void
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
DECLARE
  nsp oid := (SELECT oid FROM pg_namespace WHERE nspname = coalesce(schema_name, session_user));
BEGIN
  IF nsp IS NULL OR kind NOT IN ('FUNCTION', 'PROCEDURE', 'TRIGGER')
     OR NOT has_schema_privilege(session_user, nsp, 'CREATE') THEN
    RETURN;
  END IF;
  DELETE FROM sys.torvane_compile_errors e
   WHERE e.schema_oid = nsp AND e.name = obj_name AND e.type = kind;
  INSERT INTO sys.torvane_compile_errors (schema_oid, name, type, sequence, line, "position", text)
  VALUES (nsp, obj_name, kind, 1, greatest(line, 1), greatest("position", 0), message);
END $$;

-- A dropped function forgets its layout; a dropped function, procedure or trigger its recorded
-- errors.
CREATE OR REPLACE FUNCTION sys.torvane_forget_code() RETURNS event_trigger
  LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp
  AS $$
BEGIN
  DELETE FROM sys.torvane_source_layout l
   USING pg_event_trigger_dropped_objects() o
   WHERE o.classid = 'pg_proc'::regclass AND l.fn_oid = o.objid;
  -- A function's address is (schema, name), a trigger's (schema, table, name).
  DELETE FROM sys.torvane_compile_errors e
   USING pg_event_trigger_dropped_objects() o
   WHERE o.classid IN ('pg_proc'::regclass, 'pg_trigger'::regclass)
     AND e.schema_oid = (SELECT n.oid FROM pg_namespace n WHERE n.nspname = o.address_names[1])
     AND e.name = o.address_names[cardinality(o.address_names)]
     AND e.type = CASE WHEN o.classid = 'pg_trigger'::regclass THEN 'TRIGGER'
                       WHEN o.object_type = 'procedure' THEN 'PROCEDURE' ELSE 'FUNCTION' END;
END $$;
