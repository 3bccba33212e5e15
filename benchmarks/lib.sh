# Helpers for *.bench scripts. Sourced.
# bench_db_start: a private cluster for this benchmark run (removed on exit); exports the libpq
# environment and BENCH_DB_DIR.
bench_db_start() {
  BENCH_DB_STATE=$(mktemp /tmp/torvane-bench-state.XXXXXX)
  rm -f "$BENCH_DB_STATE"
  "$TORVANE_ROOT/scripts/test-db" start "$BENCH_DB_STATE" >&2
  BENCH_DB_DIR=$(cat "$BENCH_DB_STATE")
  export BENCH_DB_DIR PGSERVICEFILE="$BENCH_DB_DIR/pg_service.conf" PGPASSFILE="$BENCH_DB_DIR/pgpass"
  export TORVANE_TEST_SERVICE=torvane_test
  trap '"$TORVANE_ROOT/scripts/test-db" stop "$BENCH_DB_STATE" >&2' EXIT
}
# bench_seconds CMD...: wall time of a command in seconds (stdout of the command discarded).
bench_seconds() {
  local t0 t1
  t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
# bench_line NAME VALUE UNIT OP TARGET
bench_line() { printf 'BENCH %s %s %s target %s %s\n' "$1" "$2" "$3" "$4" "$5"; }
