-- Torvane's Oracle dictionary layer: its schema, roles, bookkeeping and the tables that hold what
-- PostgreSQL has no catalogue for. Every file of this folder is idempotent and is run in name
-- order, as a superuser, in one transaction; running them again upgrades a database in place.

CREATE EXTENSION IF NOT EXISTS orafce;
CREATE EXTENSION IF NOT EXISTS pg_stat_statements;
CREATE EXTENSION IF NOT EXISTS pg_buffercache;

-- The layer lives in the schema sys, so that SYS.DICTIONARY and SYS.SYSFILES resolve and the
-- unqualified dictionary names resolve through the session's search_path.
CREATE SCHEMA IF NOT EXISTS sys;
GRANT USAGE ON SCHEMA sys TO PUBLIC;

-- orafce's own DBA_SEGMENTS lies in the schema oracle, which comes first in the search_path, and
-- would hide ours; it reports file node numbers as header files and lists views and toast
-- tables. It is taken out of the extension and dropped.
DO $$
BEGIN
  IF EXISTS (SELECT 1 FROM pg_depend d
              WHERE d.classid = 'pg_class'::regclass
                AND d.objid = to_regclass('oracle.dba_segments')
                AND d.deptype = 'e') THEN
    ALTER EXTENSION orafce DROP VIEW oracle.dba_segments;
  END IF;
  DROP VIEW IF EXISTS oracle.dba_segments;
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

-- The layer's tables are written by the layer's own functions (security definer) and read
-- through its views, never directly.
REVOKE ALL ON sys.torvane_synonyms, sys.torvane_audit_trail, sys.torvane_declared_types,
              sys.torvane_layer_version FROM PUBLIC;
-- The version and the declared types are read by every session's dictionary queries.
GRANT SELECT ON sys.torvane_layer_version, sys.torvane_declared_types TO PUBLIC;
