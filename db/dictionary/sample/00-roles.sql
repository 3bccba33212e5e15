-- The sample database's roles, for the users and roles window. Login users and their passwords
-- come from config/sample-db.conf; these roles have no password and cannot log on.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'clerk') THEN
    CREATE ROLE clerk NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'analyst') THEN
    CREATE ROLE analyst NOLOGIN;
  END IF;
END $$;
GRANT clerk TO adams;
GRANT clerk, analyst TO blake;

-- On Oracle any user may name another's objects and only object privileges decide; the
-- schemas of the sample users are therefore open to everybody, their objects are not.
GRANT USAGE ON SCHEMA scott, hr TO PUBLIC;

-- SYSTEM's own table, as on Oracle (SQL*Plus's help text), with a fill factor of 90.
CREATE TABLE IF NOT EXISTS system.help (topic varchar(50), seq numeric, info varchar(80))
  WITH (fillfactor = 90);
ALTER TABLE system.help OWNER TO system;
INSERT INTO system.help VALUES ('@', 1, 'Runs the SQL statements in the given file.');
