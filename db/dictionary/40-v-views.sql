-- The V$ views and X$BH: the server's state from PostgreSQL's statistics and settings, for
-- members of the DBA role only (granted in 50-grants.sql).

CREATE OR REPLACE VIEW sys."v$version" AS
SELECT b.banner
  FROM (SELECT 1 AS n, version() AS banner
        UNION ALL
        SELECT 2, 'orafce ' || extversion FROM pg_extension WHERE extname = 'orafce'
        UNION ALL
        SELECT 3, 'Torvane dictionary layer ' || max(version)
          FROM sys.torvane_layer_version) b
 ORDER BY b.n;

-- Oracle's command codes for the statement a session runs.
CREATE OR REPLACE FUNCTION sys.command_type(query text) RETURNS numeric
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$
    -- Torvane sends a statement wrapped in its savepoint (and, first in a transaction, BEGIN):
    -- the statement's own first word is what counts.
    SELECT CASE upper(substring(regexp_replace(query,
                  '^\s*(BEGIN\s*;\s*)?(SAVEPOINT\s+torvane_stmt\s*;\s*)?', '', 'i')
                FROM '^\s*(\w+)'))
             WHEN 'CREATE' THEN 1 WHEN 'INSERT' THEN 2 WHEN 'SELECT' THEN 3 WHEN 'WITH' THEN 3
             WHEN 'DECLARE' THEN 3 WHEN 'FETCH' THEN 3 WHEN 'UPDATE' THEN 6
             WHEN 'DELETE' THEN 7 WHEN 'DROP' THEN 12 WHEN 'ALTER' THEN 15 WHEN 'GRANT' THEN 17
             WHEN 'REVOKE' THEN 18 WHEN 'COMMENT' THEN 29 WHEN 'LOCK' THEN 35
             WHEN 'COMMIT' THEN 44 WHEN 'ROLLBACK' THEN 45 WHEN 'SAVEPOINT' THEN 46
             WHEN 'CALL' THEN 47 WHEN 'DO' THEN 47 WHEN 'ANALYZE' THEN 62 WHEN 'TRUNCATE' THEN 85
             WHEN 'MERGE' THEN 189 ELSE 0 END::numeric
  $$;

-- PostgreSQL reads its statistics once per transaction and keeps that snapshot until the
-- transaction ends, and Torvane's session keeps a transaction open between statements: a
-- monitor refreshing inside one would see the sessions and counters of its first read. These
-- read them anew each time.
CREATE OR REPLACE FUNCTION sys.torvane_stat_activity() RETURNS SETOF pg_stat_activity
  LANGUAGE plpgsql VOLATILE
  AS $$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN QUERY SELECT * FROM pg_stat_activity;
END $$;

CREATE OR REPLACE FUNCTION sys.torvane_stat_database() RETURNS SETOF pg_stat_database
  LANGUAGE plpgsql VOLATILE
  AS $$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN QUERY SELECT * FROM pg_stat_database WHERE datname = current_database();
END $$;

CREATE OR REPLACE FUNCTION sys.torvane_statio_sys_tables() RETURNS SETOF pg_statio_sys_tables
  LANGUAGE plpgsql VOLATILE
  AS $$
BEGIN
  PERFORM pg_stat_clear_snapshot();
  RETURN QUERY SELECT * FROM pg_statio_sys_tables;
END $$;

-- Sessions: one row per server process. SID is the process id, SERIAL# comes from the
-- backend's start (sys.session_serial), background processes have no user name.
CREATE OR REPLACE VIEW sys."v$session" AS
SELECT lpad(to_hex(a.pid), 8, '0') AS saddr, a.pid::numeric AS sid,
       sys.session_serial(a.backend_start)::numeric AS "serial#",
       a.pid::numeric AS audsid, lpad(to_hex(a.pid), 8, '0') AS paddr,
       a.usesysid::bigint::numeric AS "user#",
       CASE WHEN a.backend_type = 'client backend' THEN sys.oracle_name(a.usename) END AS username,
       CASE WHEN a.state = 'active' THEN sys.command_type(a.query) ELSE 0 END AS command,
       2147483644::numeric AS ownerid,
       CASE WHEN a.backend_xid IS NOT NULL THEN a.backend_xid::text END AS taddr,
       CASE WHEN a.wait_event_type = 'Lock' THEN a.wait_event END AS lockwait,
       CASE WHEN a.state = 'active' THEN 'ACTIVE' ELSE 'INACTIVE' END AS status,
       'DEDICATED'::text AS server,
       a.usesysid::bigint::numeric AS "schema#", sys.oracle_name(a.usename) AS schemaname,
       NULL::text AS osuser,
       CASE WHEN a.client_port > 0 THEN a.client_port::text END AS process,
       coalesce(a.client_hostname, host(a.client_addr),
                CASE WHEN a.backend_type = 'client backend' THEN 'localhost' END) AS machine,
       NULL::text AS terminal,
       coalesce(nullif(a.application_name, ''), a.backend_type) AS program,
       CASE WHEN a.backend_type = 'client backend' THEN 'USER' ELSE 'BACKGROUND' END AS type,
       CASE WHEN a.query_id IS NOT NULL THEN lpad(to_hex(a.query_id & 4294967295), 8, '0') END
         AS sql_address,
       a.query_id::numeric AS sql_hash_value,
       NULL::text AS prev_sql_addr, NULL::numeric AS prev_hash_value,
       NULL::text AS module, NULL::numeric AS module_hash,
       NULL::text AS action, NULL::numeric AS action_hash,
       nullif(a.application_name, '') AS client_info,
       NULL::numeric AS fixed_table_sequence,
       NULL::numeric AS "row_wait_obj#", NULL::numeric AS "row_wait_file#",
       NULL::numeric AS "row_wait_block#", NULL::numeric AS "row_wait_row#",
       a.backend_start::timestamp(0) AS logon_time,
       -- The clock as it reads now: now() is the start of the reader's own transaction.
       floor(extract(epoch FROM clock_timestamp() - coalesce(a.state_change, a.backend_start)))::numeric
         AS last_call_et,
       'NO'::text AS pdml_enabled, 'NONE'::text AS failover_type,
       'NONE'::text AS failover_method, 'NO'::text AS failed_over,
       NULL::text AS resource_consumer_group, 'DISABLED'::text AS pdml_status,
       'ENABLED'::text AS pddl_status, 'ENABLED'::text AS pq_status
  FROM sys.torvane_stat_activity() a;

CREATE OR REPLACE VIEW sys."v$instance" AS
SELECT 1::numeric AS instance_number,
       coalesce(nullif(current_setting('cluster_name'), ''), current_database()) AS instance_name,
       coalesce(host(inet_server_addr()), 'localhost') AS host_name,
       current_setting('server_version') AS version,
       pg_postmaster_start_time()::timestamp(0) AS startup_time,
       'OPEN'::text AS status, 'NO'::text AS parallel, 1::numeric AS "thread#",
       CASE WHEN current_setting('archive_mode') = 'off' THEN 'STOPPED' ELSE 'STARTED' END
         AS archiver,
       NULL::text AS log_switch_wait, 'ALLOWED'::text AS logins, 'NO'::text AS shutdown_pending,
       'ACTIVE'::text AS database_status,
       CASE WHEN pg_is_in_recovery() THEN 'STANDBY' ELSE 'PRIMARY_INSTANCE' END AS instance_role
  FROM (SELECT 1) one;

-- Parameters: PostgreSQL's settings under their own names, and the Oracle-named ones Torvane
-- reads: db_block_size (block_size), db_block_buffers (shared_buffers in blocks) and
-- shared_pool_size (the server's whole shared memory). NAME is a sys.parameter_name, which
-- selects the numeric decode of 15-compat.sql.
CREATE OR REPLACE VIEW sys."v$parameter" AS
SELECT row_number() OVER (ORDER BY p.name)::numeric AS num, p.name, p.type, p.value,
       p.isdefault, p.isses_modifiable, p.issys_modifiable, p.ismodified, 'FALSE'::text AS isadjusted,
       p.description, NULL::text AS update_comment
  FROM (
    SELECT s.name::text::sys.parameter_name AS name,
           CASE s.vartype WHEN 'bool' THEN 1 WHEN 'integer' THEN 3 ELSE 2 END::numeric AS type,
           CASE WHEN s.unit IS NULL THEN s.setting
                ELSE current_setting(s.name) END AS value,
           CASE WHEN s.source = 'default' THEN 'TRUE' ELSE 'FALSE' END AS isdefault,
           CASE WHEN s.context IN ('user', 'superuser') THEN 'TRUE' ELSE 'FALSE' END
             AS isses_modifiable,
           CASE WHEN s.context IN ('postmaster', 'internal') THEN 'FALSE'
                WHEN s.context IN ('sighup', 'superuser-backend', 'backend') THEN 'DEFERRED'
                ELSE 'IMMEDIATE' END AS issys_modifiable,
           CASE WHEN s.source = 'session' THEN 'MODIFIED' ELSE 'FALSE' END AS ismodified,
           s.short_desc AS description
      FROM pg_settings s
    UNION ALL
    SELECT 'db_block_size'::text::sys.parameter_name, 3, current_setting('block_size'), 'TRUE', 'FALSE', 'FALSE',
           'FALSE', 'Size of a database block in bytes (block_size)'
    UNION ALL
    SELECT 'db_block_buffers'::text::sys.parameter_name, 3,
           (SELECT setting FROM pg_settings WHERE name = 'shared_buffers'), 'FALSE', 'FALSE',
           'FALSE', 'FALSE', 'Number of database blocks cached in memory (shared_buffers)'
    UNION ALL
    SELECT 'shared_pool_size'::text::sys.parameter_name, 6,
           ((SELECT setting::numeric FROM pg_settings WHERE name = 'shared_memory_size')
             * 1024 * 1024)::text,
           'FALSE', 'FALSE', 'FALSE', 'FALSE',
           'Size in bytes of the server''s shared memory (shared_memory_size)'
  ) p;

-- System statistics of the current database. Logical reads are all block requests and
-- physical reads the ones the buffer cache missed, so that
-- 1 - physical reads / (db block gets + consistent gets) is PostgreSQL's cache hit ratio;
-- PostgreSQL does not tell current-mode reads apart, so db block gets is 0.
CREATE OR REPLACE VIEW sys."v$sysstat" AS
SELECT s.n::numeric AS "statistic#", s.name, s.class::numeric AS class, s.value::numeric AS value
  FROM sys.torvane_stat_database() d
  CROSS JOIN LATERAL (VALUES
    (0, 'logons cumulative', 1, d.sessions),
    (1, 'user commits', 1, d.xact_commit),
    (2, 'user rollbacks', 1, d.xact_rollback),
    (3, 'db block gets', 8, 0),
    (4, 'consistent gets', 8, d.blks_hit + d.blks_read),
    (5, 'physical reads', 8, d.blks_read),
    (6, 'physical writes', 8,
        (SELECT buffers_checkpoint + buffers_clean + buffers_backend FROM pg_stat_bgwriter)),
    (7, 'table fetch by rowid', 64, d.tup_fetched),
    (8, 'table scan rows gotten', 64, d.tup_returned),
    (9, 'rows inserted', 64, d.tup_inserted),
    (10, 'rows updated', 64, d.tup_updated),
    (11, 'rows deleted', 64, d.tup_deleted),
    (12, 'sorts (disk)', 64, d.temp_files),
    (13, 'temp space written', 64, d.temp_bytes),
    (14, 'enqueue deadlocks', 4, d.deadlocks),
    (15, 'session connect time', 1, floor(d.session_time / 1000)),
    (16, 'DB time', 1, floor(d.active_time / 10)),
    (17, 'CPU used by this session', 1, floor(d.active_time / 10))
  ) AS s(n, name, class, value);

-- Shared memory by allocation; the unused part is Oracle's 'free memory'.
CREATE OR REPLACE VIEW sys."v$sgastat" AS
SELECT 'shared pool'::text AS pool, coalesce(m.name, 'free memory') AS name,
       sum(m.allocated_size)::numeric AS bytes
  FROM pg_shmem_allocations m
 GROUP BY coalesce(m.name, 'free memory');

-- The dictionary cache is PostgreSQL's system catalogues: gets are their block requests,
-- misses the ones read from disk.
CREATE OR REPLACE VIEW sys."v$rowcache" AS
SELECT row_number() OVER (ORDER BY s.relname)::numeric AS "cache#",
       'PARENT'::text AS type, 0::numeric AS "subordinate#",
       'dc_' || s.relname::text AS parameter,
       c.reltuples::numeric AS count, c.reltuples::numeric AS usage, 0::numeric AS fixed,
       (coalesce(s.heap_blks_hit, 0) + coalesce(s.heap_blks_read, 0)
        + coalesce(s.idx_blks_hit, 0) + coalesce(s.idx_blks_read, 0))::numeric AS gets,
       (coalesce(s.heap_blks_read, 0) + coalesce(s.idx_blks_read, 0))::numeric AS getmisses,
       0::numeric AS scans, 0::numeric AS scanmisses, 0::numeric AS scancompletes,
       0::numeric AS modifications, 0::numeric AS flushes
  FROM sys.torvane_statio_sys_tables() s
  JOIN pg_class c ON c.oid = s.relid
 WHERE s.schemaname = 'pg_catalog';

-- The library cache is the statement statistics: every execution is a get, and all but the
-- first execution of a statement are hits.
CREATE OR REPLACE VIEW sys."v$librarycache" AS
SELECT 'SQL AREA'::text AS namespace,
       coalesce(sum(s.calls), 0)::numeric AS gets,
       coalesce(sum(s.calls) - count(*), 0)::numeric AS gethits,
       round(coalesce((sum(s.calls) - count(*)) / nullif(sum(s.calls), 0), 1), 4) AS gethitratio,
       coalesce(sum(s.calls), 0)::numeric AS pins,
       coalesce(sum(s.calls) - count(*), 0)::numeric AS pinhits,
       round(coalesce((sum(s.calls) - count(*)) / nullif(sum(s.calls), 0), 1), 4) AS pinhitratio,
       0::numeric AS reloads, 0::numeric AS invalidations,
       0::numeric AS dlm_lock_requests, 0::numeric AS dlm_pin_requests,
       0::numeric AS dlm_pin_releases, 0::numeric AS dlm_invalidation_requests,
       0::numeric AS dlm_invalidations
  FROM pg_stat_statements s
 WHERE s.dbid = (SELECT oid FROM pg_database WHERE datname = current_database());

-- Torvane reads a query through a held cursor, "DECLARE torvane_cN NO SCROLL CURSOR WITH HOLD
-- FOR <query>" (N from a hash of the query, with "_2", "_3" for the same query open twice at
-- once), which pg_stat_statements records whole: the statement is the query.
CREATE OR REPLACE FUNCTION sys.torvane_statement_text(query text) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  AS $$
    SELECT regexp_replace(query,
             '^\s*DECLARE\s+torvane_c[0-9_]+\s+NO\s+SCROLL\s+CURSOR\s+WITH\s+HOLD\s+FOR\s+', '', 'i')
  $$;

-- The shared SQL area: one row per statement pg_stat_statements tracks in this database.
-- HASH_VALUE is the query id, which V$SESSION.SQL_HASH_VALUE names; the parsing user is the
-- role (DBA_USERS.USER_ID).
CREATE OR REPLACE VIEW sys."v$sqlarea" AS
SELECT substr(sys.torvane_statement_text(s.query), 1, 1000) AS sql_text,
       length(s.query)::numeric AS sharable_mem, 0::numeric AS persistent_mem,
       0::numeric AS runtime_mem,
       CASE WHEN s.temp_blks_written > 0 THEN s.calls ELSE 0 END::numeric AS sorts,
       1::numeric AS version_count, 1::numeric AS loaded_versions, 0::numeric AS open_versions,
       0::numeric AS users_opening, s.calls::numeric AS executions,
       (SELECT count(*) FROM pg_stat_activity a
         WHERE a.query_id = s.queryid AND a.state = 'active')::numeric AS users_executing,
       1::numeric AS loads, NULL::text AS first_load_time, 0::numeric AS invalidations,
       greatest(s.plans, s.calls)::numeric AS parse_calls,
       (s.shared_blks_read + s.local_blks_read + s.temp_blks_read)::numeric AS disk_reads,
       (s.shared_blks_hit + s.shared_blks_read + s.local_blks_hit + s.local_blks_read)::numeric
         AS buffer_gets,
       s.rows::numeric AS rows_processed, sys.command_type(s.query) AS command_type,
       'ALL_ROWS'::text AS optimizer_mode,
       s.userid::bigint::numeric AS parsing_user_id, s.userid::bigint::numeric AS parsing_schema_id,
       0::numeric AS kept_versions,
       lpad(to_hex(s.queryid & 4294967295), 8, '0') AS address, s.queryid::numeric AS hash_value,
       NULL::text AS module, NULL::numeric AS module_hash,
       NULL::text AS action, NULL::numeric AS action_hash, 0::numeric AS serializable_aborts
  FROM pg_stat_statements s
 WHERE s.dbid = (SELECT oid FROM pg_database WHERE datname = current_database());

-- Sizes that make Oracle's block estimate describe a PostgreSQL heap page:
--   block header = 8192 - KCBH - UB4 - KTBBH - (INITRANS - 1) * KTBIT - KDBH
--                = the page less its 24-byte page header (INITRANS is 1);
--   row space    = sum(DATA_LENGTH + 1) + 3 * UB1 + SB2
--                = the columns plus a 24-byte tuple header and a 4-byte line pointer.
CREATE OR REPLACE VIEW sys."v$type_size" AS
SELECT t.component, t.type, t.description, t.size::numeric AS type_size, t.size::numeric AS size
  FROM (VALUES
    ('S', 'KCBH', 'BLOCK COMMON HEADER (PostgreSQL page header)', 24),
    ('S', 'UB1', 'UNSIGNED BYTE 1 (a third of the tuple header)', 8),
    ('S', 'UB4', 'UNSIGNED BYTE 4 (none: no row directory word)', 0),
    ('S', 'SB2', 'SIGNED BYTE 2 (line pointer)', 4),
    ('K', 'KTBBH', 'TRANSACTION FIXED HEADER (none)', 0),
    ('K', 'KTBIT', 'TRANSACTION VARIABLE HEADER (none)', 0),
    ('K', 'KDBH', 'DATA HEADER (none)', 0)
  ) AS t(component, type, description, size);

-- PostgreSQL keeps old row versions in the tables themselves and has no rollback segments.
CREATE OR REPLACE VIEW sys."v$rollname" AS
SELECT NULL::numeric AS usn, NULL::text AS name WHERE false;

CREATE OR REPLACE VIEW sys."v$rollstat" AS
SELECT NULL::numeric AS usn, NULL::numeric AS latch, NULL::numeric AS extents,
       NULL::numeric AS rssize, NULL::numeric AS writes, NULL::numeric AS xacts,
       NULL::numeric AS gets, NULL::numeric AS waits, NULL::numeric AS optsize,
       NULL::numeric AS hwmsize, NULL::numeric AS shrinks, NULL::numeric AS wraps,
       NULL::numeric AS extends, NULL::numeric AS aveshrink, NULL::numeric AS aveactive,
       NULL::text AS status, NULL::numeric AS curext, NULL::numeric AS curblk
 WHERE false;

-- Buffer headers from pg_buffercache. STATE is 0 for a free buffer and 1 for one holding a
-- block; LRBA_SEQ is 1 while the buffer is dirty or pinned (being used), else 0.
CREATE OR REPLACE VIEW sys."x$bh" AS
SELECT lpad(to_hex(b.bufferid), 8, '0') AS addr, b.bufferid - 1 AS indx, 1 AS inst_id,
       current_setting('block_size')::int AS blsiz,
       b.reltablespace::bigint::numeric AS "ts#", b.relfilenode::bigint::numeric AS "file#",
       b.relblocknumber::numeric AS dbablk,
       CASE b.relforknumber WHEN 0 THEN 1 ELSE 4 END AS class,
       CASE WHEN b.relfilenode IS NULL THEN 0 ELSE 1 END AS state,
       CASE WHEN b.isdirty OR b.pinning_backends > 0 THEN 1 ELSE 0 END AS lrba_seq,
       b.relfilenode::bigint::numeric AS obj, coalesce(b.usagecount, 0)::numeric AS tch,
       CASE WHEN b.isdirty THEN 1 ELSE 0 END AS dirty
  FROM pg_buffercache b;
