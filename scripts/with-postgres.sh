#!/usr/bin/env bash
# Runs a command beside a throwaway PostgreSQL server: a new cluster in a
# temporary folder, reached through a socket in that folder and on a free port
# of 127.0.0.1, stopped and removed when the command ends, however it ends.
#
#   bash scripts/with-postgres.sh COMMAND [ARGUMENTS...]
#
# The command finds the server in its environment:
#   WREN_TEST_PG              libpq connection string of the empty database
#                             "wren_test" (socket, trusted superuser "wren")
#   WREN_TEST_PG_PASSWORD_URI postgresql:// URI of the same database over TCP
#                             as role "wren_pw", which must give its password
# and exits with the command's exit code.
set -euo pipefail

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "with-postgres: the PostgreSQL server is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

tmp=$(mktemp -d "${TMPDIR:-/tmp}/wren-pg.XXXXXX")
# PostgreSQL refuses to run as root; root runs it as an unprivileged user.
as=()
if [ "$(id -u)" -eq 0 ]; then
  owner=postgres
  id -u "$owner" >/dev/null 2>&1 || owner=nobody
  chown "$owner" "$tmp"
  as=(runuser -u "$owner" --)
fi

cleanup() {
  if [ -f "$tmp/data/postmaster.pid" ]; then
    "${as[@]}" "$bindir/pg_ctl" -D "$tmp/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if ! "${as[@]}" "$bindir/initdb" -D "$tmp/data" -U wren --auth-local=trust --auth-host=scram-sha-256 \
    -E UTF8 --no-locale --no-sync >"$tmp/initdb.log" 2>&1; then
  cat "$tmp/initdb.log" >&2
  exit 1
fi
"${as[@]}" mkdir "$tmp/sock"

# A free port: nothing answers on it. Should another program take it first,
# the start fails and the next one is tried.
port_is_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=""
for _ in $(seq 1 20); do
  candidate=$(( 20000 + RANDOM % 40000 ))
  port_is_free "$candidate" || continue
  # Durability is not needed for a throwaway server; speed is.
  if "${as[@]}" "$bindir/pg_ctl" -D "$tmp/data" -l "$tmp/server.log" -w -t 60 \
      -o "-c listen_addresses=127.0.0.1 -p $candidate -k $tmp/sock -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
      start >/dev/null 2>&1; then
    port=$candidate
    break
  fi
done
if [ -z "$port" ]; then
  echo "with-postgres: the server did not start" >&2
  cat "$tmp/server.log" >&2 2>/dev/null || true
  exit 1
fi

password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
"$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$tmp/sock" -p "$port" -U wren -d postgres \
  -c "CREATE DATABASE wren_test" \
  -c "CREATE ROLE wren_pw LOGIN PASSWORD '$password'" \
  -c "GRANT ALL ON DATABASE wren_test TO wren_pw" >/dev/null
"$bindir/psql" -X -q -v ON_ERROR_STOP=1 -h "$tmp/sock" -p "$port" -U wren -d wren_test \
  -c "GRANT ALL ON SCHEMA public TO wren_pw" >/dev/null

export WREN_TEST_PG="host=$tmp/sock port=$port user=wren dbname=wren_test"
export WREN_TEST_PG_PASSWORD_URI="postgresql://wren_pw:$password@127.0.0.1:$port/wren_test"
# The command runs in the background so that a signal to this script is
# handled at once (passed on to the command, then the cleanup) instead of
# after the command ends.
"$@" <&0 &
child=$!
trap 'kill -INT "$child" 2>/dev/null; wait "$child"; exit 130' INT
trap 'kill -TERM "$child" 2>/dev/null; wait "$child"; exit 143' TERM
status=0
wait "$child" || status=$?
exit "$status"
