-- Compile errors. PostgreSQL checks only the syntax of PL/pgSQL when a function is created and
-- refuses it outright; plpgsql_check finds what Oracle would report at compile time (a missing
-- table or column, a wrong type) in a function that was stored.
CREATE EXTENSION IF NOT EXISTS plpgsql_check;

-- The errors of one PL/pgSQL function, with LINE counted in the function's ALL_SOURCE lines.
-- A function the checker cannot check (a trigger function outside its trigger, a polymorphic
-- one) reports nothing.
CREATE OR REPLACE FUNCTION sys.function_errors(fn oid)
  RETURNS TABLE (sequence bigint, line bigint, "position" bigint, text text)
  LANGUAGE plpgsql STABLE
  AS $$
DECLARE
  checker text;
  body_line int;
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang
                  WHERE p.oid = fn AND l.lanname = 'plpgsql'
                    AND p.prorettype NOT IN ('trigger'::regtype, 'event_trigger'::regtype)) THEN
    RETURN;
  END IF;
  SELECT format('%I.plpgsql_check_function_tb', n.nspname) INTO checker
    FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
   WHERE e.extname = 'plpgsql_check';
  IF checker IS NULL THEN
    RETURN;
  END IF;
  -- The body starts on the line of "AS $function$" in the definition.
  SELECT l.line INTO body_line
    FROM sys.source_lines(sys.function_source(fn)) l
   WHERE l.text ~ '^AS \$' ORDER BY l.line LIMIT 1;
  BEGIN
    RETURN QUERY EXECUTE format(
      'SELECT row_number() OVER (ORDER BY c.lineno NULLS FIRST), '
      || '(coalesce($2, 1) + coalesce(c.lineno, 1) - 1)::bigint, coalesce(c.position, 0)::bigint, '
      || 'c.message FROM %s($1) c WHERE c.level = ''error''', checker)
      USING fn, body_line;
  EXCEPTION WHEN OTHERS THEN
    RETURN;
  END;
END $$;

