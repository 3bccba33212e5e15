-- The layer's views are made anew at every install, so that a new version may change their
-- columns. Views are dropped from the outside in, each once nothing else of the layer reads it;
-- a view of somebody else's that reads one of them stops the install with PostgreSQL's message
-- about the dependent object, rather than being dropped with it.
DO $$
DECLARE
  v record;
  dropped int;
BEGIN
  -- The layer's functions that return a row of one of its views go first; they are made anew
  -- with the views.
  FOR v IN
    SELECT p.oid::regprocedure AS fn FROM pg_proc p
      JOIN pg_type t ON t.oid = p.prorettype
      JOIN pg_class c ON c.oid = t.typrelid
     WHERE p.pronamespace = 'sys'::regnamespace AND c.relnamespace = 'sys'::regnamespace
       AND c.relkind = 'v'
  LOOP
    EXECUTE format('DROP FUNCTION %s', v.fn);
  END LOOP;
  LOOP
    dropped := 0;
    FOR v IN
      SELECT c.relname FROM pg_class c
       WHERE c.relnamespace = 'sys'::regnamespace AND c.relkind = 'v'
         AND NOT EXISTS (SELECT 1 FROM pg_depend d
                           JOIN pg_rewrite r ON d.classid = 'pg_rewrite'::regclass AND r.oid = d.objid
                           JOIN pg_class rc ON rc.oid = r.ev_class
                          WHERE d.refobjid = c.oid AND r.ev_class <> c.oid
                            AND rc.relnamespace = 'sys'::regnamespace)
    LOOP
      EXECUTE format('DROP VIEW sys.%I', v.relname);
      dropped := dropped + 1;
    END LOOP;
    EXIT WHEN dropped = 0;
  END LOOP;
END $$;

-- Functions that earlier versions of the views read and that nothing reads any more.
DROP FUNCTION IF EXISTS sys.oracle_column_type(oid, int, oid, int2);
