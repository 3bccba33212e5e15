-- The event triggers that check stored code as it is made and forget what a dropped object
-- leaves behind (12-errors.sql). Made or turned on last, so that the layer's own functions are
-- not checked while it installs.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_event_trigger WHERE evtname = 'torvane_code_made') THEN
    CREATE EVENT TRIGGER torvane_code_made ON ddl_command_end
      WHEN TAG IN ('CREATE FUNCTION', 'CREATE PROCEDURE', 'CREATE TRIGGER')
      EXECUTE FUNCTION sys.torvane_code_made();
  END IF;
  ALTER EVENT TRIGGER torvane_code_made ENABLE;
  IF NOT EXISTS (SELECT 1 FROM pg_event_trigger WHERE evtname = 'torvane_forget_code') THEN
    CREATE EVENT TRIGGER torvane_forget_code ON sql_drop
      EXECUTE FUNCTION sys.torvane_forget_code();
  END IF;
END $$;
