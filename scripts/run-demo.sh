#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo message base when it is
# missing, and starts WrenMSG on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
base="${WCSRV_SERVER:-${XDG_DATA_HOME:-$HOME/.local/share}/wcsrv/default.wcdb}"
# A base on a PostgreSQL server (a URI or "keyword=value" connection string in
# WCSRV_SERVER) is made with wcadmin init or copy, never here.
if [[ ! $base =~ ^postgres(ql)?:// && ! $base =~ ^[[:space:]]*[a-z_]+[[:space:]]*= && ! -f $base ]]; then
  mkdir -p "$(dirname "$base")"
  echo "Creating the demo message base at $base"
  build/wcsrv/wcadmin/wcadmin demo --base "$base"
fi
if [ -x build/client/app/wrenmsg ]; then
  exec build/client/app/wrenmsg --server "$base" "$@"
fi
build/wcsrv/wcadmin/wcadmin --base "$base" conf list
