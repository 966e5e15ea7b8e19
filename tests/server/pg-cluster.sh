#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the score store's tests, on a unix socket in a temporary
# folder (no TCP port is opened).
#   pg-cluster.sh start STATE   starts one and writes its connection URL to STATE/url
#   pg-cluster.sh stop STATE    stops it and removes its files
# Without PostgreSQL's server programs, `start` writes the reason to STATE/skip and exits 0, so
# the tests can say why they skip. initdb refuses to run as root: as root the cluster belongs to
# the unprivileged user nobody.
set -euo pipefail
command=$1
state=$2
mkdir -p "$state"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"; else "$@"; fi
}

# Stops the cluster STATE names, if any, and removes its files.
stop_cluster() {
  if [ -f "$state/dir" ]; then
    dir=$(cat "$state/dir")
    bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
    [ -d "$dir/data" ] && as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    rm -rf "$dir"
    rm -f "$state/dir" "$state/url"
  fi
}

case "$command" in
start)
  # A cluster an interrupted or repeated run left behind goes first.
  stop_cluster
  rm -f "$state/url" "$state/skip"
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
  if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "PostgreSQL's server programs (initdb, pg_ctl) are not installed: apt-get install postgresql" >"$state/skip"
    exit 0
  fi
  dir=$(mktemp -d /tmp/holdline-pg-XXXXXX)
  echo "$dir" >"$state/dir"
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir"
  as_owner "$bin/initdb" -D "$dir/data" -U holdline -A trust --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; stop_cluster; exit 1; }
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-c listen_addresses='' -k $dir -c fsync=off -c max_connections=200" start >/dev/null ||
    { cat "$dir/server.log" >&2; stop_cluster; exit 1; }
  echo "postgresql:///postgres?host=$dir&user=holdline" >"$state/url"
  ;;
stop)
  stop_cluster
  ;;
*)
  echo "usage: pg-cluster.sh start|stop STATE" >&2
  exit 2
  ;;
esac
