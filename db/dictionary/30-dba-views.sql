-- The DBA_ views: everything, for members of the DBA role only (granted in 50-dictionary.sql).

DO $$
BEGIN
  PERFORM sys.torvane_define_twins('sys.torvane_tables', 'all_tables', 'dba_tables');
  PERFORM sys.torvane_define_twins('sys.torvane_indexes', 'all_indexes', 'dba_indexes');
  PERFORM sys.torvane_define_twins('sys.torvane_col_comments', 'all_col_comments', 'dba_col_comments');
  PERFORM sys.torvane_define_twins('sys.torvane_part_tables', 'all_part_tables', 'dba_part_tables');
  PERFORM sys.torvane_define_twins('sys.torvane_tab_partitions', 'all_tab_partitions', 'dba_tab_partitions');
  PERFORM sys.torvane_define_twins('sys.torvane_mviews', 'all_mviews', 'dba_mviews');
  PERFORM sys.torvane_define_twins('sys.torvane_tab_identity_cols', 'all_tab_identity_cols',
                                   'dba_tab_identity_cols');
END $$;

-- Tables, materialized views and indexes with storage. An extent is counted per 8 pages
-- (64 KB with 8 KB pages), the smallest extent Oracle allocates; the header block is the
-- relation's first page; the file is the tablespace (see DBA_DATA_FILES).
CREATE OR REPLACE VIEW sys.dba_segments AS
SELECT sys.oracle_name(n.nspname) AS owner, sys.oracle_name(c.relname) AS segment_name,
       NULL::text AS partition_name,
       CASE c.relkind WHEN 'i' THEN 'INDEX' ELSE 'TABLE' END AS segment_type,
       sys.tablespace_name(c.reltablespace) AS tablespace_name,
       sp.oid::bigint::numeric AS header_file, 0::numeric AS header_block,
       sz.bytes, floor(sz.bytes / bs.size) AS blocks,
       greatest(1, ceil(sz.bytes / (bs.size * 8)))::numeric AS extents,
       bs.size * 8 AS initial_extent, bs.size * 8 AS next_extent,
       1::numeric AS min_extents, 2147483645::numeric AS max_extents, 0::numeric AS pct_increase,
       NULL::numeric AS freelists, NULL::numeric AS freelist_groups,
       sp.oid::bigint::numeric AS relative_fno, 'DEFAULT'::text AS buffer_pool
  FROM pg_class c
  JOIN pg_namespace n ON n.oid = c.relnamespace
  JOIN pg_tablespace sp ON sp.oid = CASE WHEN c.reltablespace = 0
                                         THEN (SELECT dattablespace FROM pg_database
                                                WHERE datname = current_database())
                                         ELSE c.reltablespace END
  CROSS JOIN LATERAL (SELECT pg_relation_size(c.oid)::numeric AS bytes) sz
  CROSS JOIN LATERAL (SELECT current_setting('block_size')::numeric AS size) bs
 WHERE c.relkind IN ('r', 'm', 'i')
   AND NOT c.relispartition
   AND sys.is_user_schema(n.nspname);

-- The folder of a tablespace: PostgreSQL keeps a tablespace as one folder of files, which
-- stands for Oracle's data file.
CREATE OR REPLACE FUNCTION sys.tablespace_folder(spc oid, spcname name) RETURNS text
  LANGUAGE sql STABLE
  AS $$
    SELECT CASE spcname WHEN 'pg_default' THEN current_setting('data_directory') || '/base'
                        WHEN 'pg_global' THEN current_setting('data_directory') || '/global'
                        ELSE pg_tablespace_location(spc) END
  $$;

CREATE OR REPLACE VIEW sys.dba_tablespaces AS
SELECT sys.oracle_name(t.spcname) AS tablespace_name,
       (current_setting('block_size')::numeric * 8) AS initial_extent,
       (current_setting('block_size')::numeric * 8) AS next_extent,
       1::numeric AS min_extents, 2147483645::numeric AS max_extents, 0::numeric AS pct_increase,
       current_setting('block_size')::numeric AS min_extlen,
       'ONLINE'::text AS status, 'PERMANENT'::text AS contents, 'LOGGING'::text AS logging,
       'LOCAL'::text AS extent_management, 'SYSTEM'::text AS allocation_type,
       'NO'::text AS plugged_in
  FROM pg_tablespace t;

CREATE OR REPLACE VIEW sys.dba_data_files AS
SELECT sys.tablespace_folder(t.oid, t.spcname) AS file_name, t.oid::bigint::numeric AS file_id,
       sys.oracle_name(t.spcname) AS tablespace_name,
       pg_tablespace_size(t.oid)::numeric AS bytes,
       floor(pg_tablespace_size(t.oid) / current_setting('block_size')::numeric) AS blocks,
       'AVAILABLE'::text AS status, t.oid::bigint::numeric AS relative_fno, 'YES'::text AS autoextensible,
       NULL::numeric AS maxbytes, NULL::numeric AS maxblocks, NULL::numeric AS increment_by,
       pg_tablespace_size(t.oid)::numeric AS user_bytes,
       floor(pg_tablespace_size(t.oid) / current_setting('block_size')::numeric) AS user_blocks
  FROM pg_tablespace t;

CREATE OR REPLACE VIEW sys.sysfiles AS
SELECT sys.oracle_name(t.spcname) AS tsname, sys.tablespace_folder(t.oid, t.spcname) AS fname,
       floor(pg_tablespace_size(t.oid) / current_setting('block_size')::numeric) AS blocks
  FROM pg_tablespace t;

-- A role's setting, or the database's, or the server's.
CREATE OR REPLACE FUNCTION sys.role_setting(role oid, setting text) RETURNS text
  LANGUAGE sql STABLE
  AS $$
    SELECT coalesce(
      (SELECT substr(c, length(setting) + 2) FROM pg_db_role_setting s, unnest(s.setconfig) c
        WHERE s.setrole = role
          AND s.setdatabase IN (0, (SELECT oid FROM pg_database WHERE datname = current_database()))
          AND c LIKE setting || '=%'
        ORDER BY s.setdatabase DESC LIMIT 1),
      (SELECT substr(c, length(setting) + 2) FROM pg_db_role_setting s, unnest(s.setconfig) c
        WHERE s.setrole = 0
          AND s.setdatabase = (SELECT oid FROM pg_database WHERE datname = current_database())
          AND c LIKE setting || '=%'),
      nullif(current_setting(setting, true), ''))
  $$;

-- Users: login roles with a schema of their own name. The password is never shown.
CREATE OR REPLACE VIEW sys.dba_users AS
SELECT sys.oracle_name(r.rolname) AS username, r.oid::bigint::numeric AS user_id,
       NULL::text AS password,
       CASE WHEN r.rolvaliduntil < now() THEN 'EXPIRED' ELSE 'OPEN' END AS account_status,
       NULL::timestamp(0) AS lock_date, r.rolvaliduntil::timestamp(0) AS expiry_date,
       coalesce(sys.oracle_name(nullif(sys.role_setting(r.oid, 'default_tablespace'), '')::name),
                sys.tablespace_name(0)) AS default_tablespace,
       coalesce(sys.oracle_name(nullif(split_part(sys.role_setting(r.oid, 'temp_tablespaces'), ',', 1), '')::name),
                sys.tablespace_name(0)) AS temporary_tablespace,
       NULL::timestamp(0) AS created, 'DEFAULT'::text AS profile,
       'DEFAULT_CONSUMER_GROUP'::text AS initial_rsrc_consumer_group,
       NULL::text AS external_name
  FROM pg_roles r
 WHERE r.rolcanlogin
   AND EXISTS (SELECT 1 FROM pg_namespace n WHERE n.nspname = r.rolname);

-- Roles: roles that cannot log on, but PostgreSQL's predefined pg_ roles.
CREATE OR REPLACE VIEW sys.dba_roles AS
SELECT sys.oracle_name(r.rolname) AS role,
       CASE WHEN a.rolpassword IS NOT NULL THEN 'YES' ELSE 'NO' END AS password_required
  FROM pg_roles r
  JOIN pg_authid a ON a.oid = r.oid
 WHERE NOT r.rolcanlogin
   AND r.rolname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW sys.dba_role_privs AS
SELECT sys.oracle_name(u.rolname) AS grantee, sys.oracle_name(g.rolname) AS granted_role,
       CASE WHEN m.admin_option THEN 'YES' ELSE 'NO' END AS admin_option,
       CASE WHEN u.rolinherit THEN 'YES' ELSE 'NO' END AS default_role
  FROM pg_auth_members m
  JOIN pg_roles u ON u.oid = m.member
  JOIN pg_roles g ON g.oid = m.roleid
 WHERE g.rolname NOT LIKE 'pg\_%' AND u.rolname NOT LIKE 'pg\_%';

-- System privileges from the role attributes that stand for them: LOGIN is CREATE SESSION,
-- CREATEROLE is CREATE USER and CREATE ROLE, CREATEDB is CREATE DATABASE, SUPERUSER is SYSDBA,
-- and CREATE on a schema is CREATE ANY TABLE in it.
CREATE OR REPLACE VIEW sys.dba_sys_privs AS
SELECT sys.oracle_name(r.rolname) AS grantee, p.privilege, 'NO'::text AS admin_option
  FROM pg_roles r
  CROSS JOIN LATERAL (
    SELECT 'CREATE SESSION' AS privilege WHERE r.rolcanlogin
    UNION ALL SELECT 'CREATE USER' WHERE r.rolcreaterole
    UNION ALL SELECT 'CREATE ROLE' WHERE r.rolcreaterole
    UNION ALL SELECT 'CREATE DATABASE' WHERE r.rolcreatedb
    UNION ALL SELECT 'SYSDBA' WHERE r.rolsuper
  ) p
 WHERE r.rolname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW sys.dba_tab_privs AS
SELECT grantee, owner, table_name, grantor, privilege, grantable, hierarchy
  FROM sys.torvane_tab_privs;

CREATE OR REPLACE VIEW sys.dba_audit_trail AS
SELECT a.os_username, a.username, a.userhost, a.terminal, a."timestamp", a.owner, a.obj_name,
       CASE upper(a.action_name) WHEN 'INSERT' THEN 2 WHEN 'SELECT' THEN 3 WHEN 'UPDATE' THEN 6
                                 WHEN 'DELETE' THEN 7 END::numeric AS action,
       a.action_name, NULL::text AS new_owner, NULL::text AS new_name,
       NULL::text AS obj_privilege, NULL::text AS sys_privilege, NULL::text AS admin_option,
       NULL::text AS grantee, NULL::text AS audit_option, NULL::text AS ses_actions,
       NULL::timestamp(0) AS logoff_time, NULL::numeric AS logoff_lread,
       NULL::numeric AS logoff_pread, NULL::numeric AS logoff_lwrite,
       NULL::text AS logoff_dlock, NULL::text AS comment_text,
       a.sessionid::numeric AS sessionid, NULL::numeric AS entryid, NULL::numeric AS statementid,
       a.returncode::numeric AS returncode, NULL::text AS priv_used, NULL::text AS client_id,
       NULL::numeric AS session_cpu
  FROM sys.torvane_audit_trail a;
