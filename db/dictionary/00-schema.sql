-- Torvane's Oracle dictionary layer: its schema, roles, bookkeeping and the tables that hold what
-- PostgreSQL has no catalogue for. Every file of this folder is idempotent and is run in name
-- order, as a superuser, in one transaction; running them again upgrades a database in place.

-- The same search path whichever program installs the layer (psql, or Torvane's own install,
-- whose sessions put orafce's schema and the layer's own operators before pg_catalog): the views
-- are bound to PostgreSQL's own functions and operators.
SET LOCAL search_path = public;

-- The layer's checks of stored code (85-code-checks.sql) rest while the layer makes its own
-- functions; the last file turns them on again.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_event_trigger WHERE evtname = 'torvane_code_made') THEN
    ALTER EVENT TRIGGER torvane_code_made DISABLE;
  END IF;
END $$;

CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS pg_stat_statements;
CREATE EXTENSION IF NOT EXISTS pg_buffercache;

-- The layer lives in the schema sys, so that SYS.DICTIONARY and SYS.SYSFILES resolve and the
-- unqualified dictionary names resolve through the session's search_path.
CREATE SCHEMA IF NOT EXISTS sys;
GRANT USAGE ON SCHEMA sys TO PUBLIC;

-- orafce keeps Oracle-like views of its own in the schema oracle, which comes first in the
-- search_path and would hide the layer's: DBA_SEGMENTS (which reports file node numbers as
-- header files and lists views and toast tables) and USER_ views that nobody but their owner
-- may read. They are taken out of the extension and dropped.
DO $$
DECLARE
  v text;
BEGIN
  FOREACH v IN ARRAY ARRAY['dba_segments', 'user_cons_columns', 'user_constraints',
                           'user_ind_columns', 'user_objects', 'user_procedures', 'user_source',
                           'user_tab_columns', 'user_tables', 'user_views'] LOOP
    IF EXISTS (SELECT 1 FROM pg_depend d
                WHERE d.classid = 'pg_class'::regclass
                  AND d.objid = to_regclass('oracle.' || v)
                  AND d.deptype = 'e') THEN
      EXECUTE format('ALTER EXTENSION orafce DROP VIEW oracle.%I', v);
    END IF;
    EXECUTE format('DROP VIEW IF EXISTS oracle.%I', v);
  END LOOP;
END $$;

-- The layer's DBA role: members may read the DBA_ and V$ views. pg_monitor lets them read every
-- session, statement and setting behind those views.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'dba') THEN
    CREATE ROLE dba NOLOGIN;
  END IF;
END $$;
GRANT pg_monitor TO dba;

CREATE TABLE IF NOT EXISTS sys.torvane_layer_version (
  version     integer     NOT NULL,
  installed   timestamptz NOT NULL DEFAULT now()
);

-- Synonyms: PostgreSQL has none. Owner 'PUBLIC' for public synonyms; names as the dictionary
-- shows them.
CREATE TABLE IF NOT EXISTS sys.torvane_synonyms (
  owner        text NOT NULL,
  synonym_name text NOT NULL,
  table_owner  text,
  table_name   text,
  db_link      text,
  PRIMARY KEY (owner, synonym_name)
);

-- The audit trail that AUDIT ... BY ACCESS triggers write.
CREATE TABLE IF NOT EXISTS sys.torvane_audit_trail (
  os_username text,
  username    text,
  userhost    text,
  terminal    text,
  "timestamp" timestamp(0),
  owner       text,
  obj_name    text,
  action_name text,
  sessionid   bigint,
  returncode  int
);

-- The Oracle type a column was declared with, where PostgreSQL stores several Oracle types the
-- same way (RAW, LONG RAW and BLOB are all bytea; LONG and CLOB are text).
CREATE TABLE IF NOT EXISTS sys.torvane_declared_types (
  table_oid   oid  NOT NULL,
  attnum      int2 NOT NULL,
  oracle_type text NOT NULL,
  PRIMARY KEY (table_oid, attnum)
);

-- Compile errors that PostgreSQL reported when it refused a function, procedure or trigger (a
-- syntax error): the object was not stored, so no checker can find them again. The driver
-- records them after the failed statement; USER_ERRORS shows them until the object is made
-- or dropped. LINE and POSITION count in the statement as the user wrote it.
CREATE TABLE IF NOT EXISTS sys.torvane_compile_errors (
  schema_oid  oid    NOT NULL,
  name        text   NOT NULL,
  type        text   NOT NULL,
  sequence    int    NOT NULL,
  line        int    NOT NULL,
  "position"  int    NOT NULL,
  text        text   NOT NULL,
  PRIMARY KEY (schema_oid, name, type, sequence)
);

-- Where the body of a function or procedure began in the statement that made it (its line,
-- counted from the line of CREATE, and its column), so that the checker's places count in the
-- text the user wrote, as Oracle's do.
CREATE TABLE IF NOT EXISTS sys.torvane_source_layout (
  fn_oid     oid  PRIMARY KEY,
  body_line  int  NOT NULL,
  body_col   int  NOT NULL
);

-- The layer's tables are written by the layer's own functions (security definer) and read
-- through its views, never directly.
REVOKE ALL ON sys.torvane_synonyms, sys.torvane_audit_trail, sys.torvane_declared_types,
              sys.torvane_layer_version, sys.torvane_compile_errors, sys.torvane_source_layout
  FROM PUBLIC;
-- The version and the declared types are read by every session's dictionary queries.
GRANT SELECT ON sys.torvane_layer_version, sys.torvane_declared_types, sys.torvane_compile_errors,
                sys.torvane_source_layout TO PUBLIC;
