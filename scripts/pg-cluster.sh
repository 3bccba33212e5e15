# Shared functions of scripts/sample-db and scripts/test-db: make, start and stop a private
# PostgreSQL 15 cluster in one folder, with its socket, service file and password file inside it.
# Sourced, not run.

PG_BIN=${PG_BIN:-/usr/lib/postgresql/15/bin}
TORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
PG_CONF_USERS="$TORVANE_ROOT/config/sample-db.conf"
# initdb and postgres refuse to run as root; as root we run the server as this system user.
PG_RUN_USER=torvanedb

pg_users() { grep -v '^\s*#' "$PG_CONF_USERS" | awk 'NF>=3'; }
pg_superuser() { pg_users | awk '$1=="superuser"{print $2; exit}'; }
pg_superpass() { pg_users | awk '$1=="superuser"{print $3; exit}'; }

pg_free_port() {
  /usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

pg_as_runner() {
  if [[ $(id -u) -eq 0 ]]; then
    runuser -u "$PG_RUN_USER" -- "$@"
  else
    "$@"
  fi
}

pg_ensure_runner() {
  [[ $(id -u) -eq 0 ]] || return 0
  id "$PG_RUN_USER" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PG_RUN_USER"
}

# pg_init DIR: create the cluster in DIR/data unless it exists.
pg_init() {
  local dir=$1
  [[ -f "$dir/data/PG_VERSION" ]] && return 0
  pg_ensure_runner
  mkdir -p "$dir/data" "$dir/socket"
  chmod 700 "$dir" "$dir/data" "$dir/socket"
  local pwfile="$dir/.initpw"
  (umask 077; pg_superpass > "$pwfile")
  if [[ $(id -u) -eq 0 ]]; then chown -R "$PG_RUN_USER" "$dir"; fi
  pg_as_runner "$PG_BIN/initdb" -D "$dir/data" -U "$(pg_superuser)" --pwfile="$pwfile" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; rm -f "$pwfile"; return 1; }
  rm -f "$pwfile"
  # The socket folder is mode 700: only the server's user (and root) reach it, so trust on the
  # socket is safe; everything over TCP needs a password.
  cat >>"$dir/data/postgresql.conf" <<CONF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir/socket'
shared_preload_libraries = 'pg_stat_statements'
pg_stat_statements.track = all
max_connections = 50
logging_collector = off
CONF
  cat >"$dir/data/pg_hba.conf" <<HBA
local all all trust
host  all all 127.0.0.1/32 scram-sha-256
HBA
}

# pg_start DIR [PORT]: start the cluster on PORT (or its last port when that is still free, else
# a free one); writes DIR/port, DIR/pg_service.conf and DIR/pgpass.
pg_start() {
  local dir=$1 port=${2:-}
  if pg_as_runner "$PG_BIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then return 0; fi
  if [[ -z "$port" && -f "$dir/port" ]]; then
    port=$(cat "$dir/port")
    /usr/bin/python3 -c "import socket,sys; s=socket.socket(); s.bind(('127.0.0.1',$port))" 2>/dev/null || port=
  fi
  [[ -n "$port" ]] || port=$(pg_free_port)
  echo "$port" >"$dir/port"
  pg_as_runner "$PG_BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-p $port" start >/dev/null || { tail -20 "$dir/server.log" >&2; return 1; }
  pg_write_client_files "$dir" "$port"
}

pg_stop() {
  local dir=$1
  [[ -f "$dir/data/PG_VERSION" ]] || return 0
  pg_as_runner "$PG_BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
}

# The files that let libpq clients reach the cluster: a service file naming the database, and a
# password file (mode 600) so that no password stands in the service file or on a command line.
pg_write_client_files() {
  local dir=$1 port=$2 service=${PG_SERVICE:-torvane} dbname=${PG_DBNAME:-torvane}
  cat >"$dir/pg_service.conf" <<SVC
[$service]
host=127.0.0.1
port=$port
dbname=$dbname
SVC
  (umask 077
   : >"$dir/pgpass"
   pg_users | while read -r kind name pass; do echo "127.0.0.1:$port:*:$name:$pass"; done >"$dir/pgpass")
}

# psql as the superuser over the socket.
pg_psql() {
  local dir=$1; shift
  # Objects that exist already are not news.
  PGOPTIONS="${PGOPTIONS:--c client_min_messages=warning}" \
    "$PG_BIN/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir/socket" -p "$(cat "$dir/port")" \
    -U "$(pg_superuser)" "$@"
}

# pg_setup_db DIR DBNAME: the database, its extensions and the login roles of the users file.
pg_setup_db() {
  local dir=$1 db=$2
  if ! pg_psql "$dir" -d postgres -tAc "select 1 from pg_database where datname='$db'" | grep -q 1; then
    pg_psql "$dir" -d postgres -c "create database \"$db\""
  fi
  pg_psql "$dir" -d "$db" <<SQL
create extension if not exists orafce;
create extension if not exists pg_stat_statements;
create extension if not exists pg_buffercache;
SQL
  pg_users | while read -r kind name pass; do
    [[ "$kind" == superuser ]] && continue
    local verifier
    verifier=$(printf '%s' "$pass" | pg_scram_verifier "$name")
    pg_psql "$dir" -d "$db" -v name="$name" -v verifier="$verifier" <<'SQL'
select format('create role %I login', :'name')
 where not exists (select 1 from pg_roles where rolname = :'name') \gexec
select format('alter role %I password %L', :'name', :'verifier') \gexec
select format('create schema if not exists %I authorization %I', :'name', :'name') \gexec
SQL
  done
  # Clusters set up before the passwords went as verifiers still hold the set-up's statements,
  # passwords in clear, in their statistics: those entries go.
  pg_psql "$dir" -d "$db" <<'SQL' >/dev/null
select count(pg_stat_statements_reset(userid, dbid, queryid)) from pg_stat_statements
 where query ~* 'password\s+''' and query !~* 'password\s+''(SCRAM-SHA-256\$|md5)';
SQL
}

# pg_scram_verifier NAME: the SCRAM-SHA-256 verifier of the password on standard input, made by
# libpq as psql's \password makes it, so that only the verifier reaches the server and its
# statement statistics (V$SQLAREA), never the password. libpq needs a connection object for its
# error texts but no connection: an unknown option gives one without contacting anything.
pg_scram_verifier() {
  /usr/bin/python3 -c '
import ctypes, sys
pq = ctypes.CDLL("libpq.so.5")
pq.PQconnectStart.restype = ctypes.c_void_p
pq.PQconnectStart.argtypes = [ctypes.c_char_p]
pq.PQencryptPasswordConn.restype = ctypes.c_void_p
pq.PQencryptPasswordConn.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p,
                                     ctypes.c_char_p]
pq.PQerrorMessage.restype = ctypes.c_char_p
pq.PQerrorMessage.argtypes = [ctypes.c_void_p]
pq.PQfreemem.argtypes = [ctypes.c_void_p]
pq.PQfinish.argtypes = [ctypes.c_void_p]
conn = pq.PQconnectStart(b"torvane_no_connection=1")
v = pq.PQencryptPasswordConn(conn, sys.stdin.buffer.read(), sys.argv[1].encode(),
                             b"scram-sha-256")
if not v:
    sys.exit("pg_scram_verifier: " + pq.PQerrorMessage(conn).decode(errors="replace").strip())
print(ctypes.string_at(v).decode())
pq.PQfreemem(v)
pq.PQfinish(conn)
' "$1"
}
