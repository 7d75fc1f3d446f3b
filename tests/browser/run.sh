#!/usr/bin/env bash
# The browser tests' runner. `run.sh --install` installs the npm packages of package-lock.json when
# node_modules is missing or was installed from another lock (so a second run needs no network);
# `run.sh FILE...` runs test files with node's own test runner.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "${1:-}" = "--install" ]; then
  stamp=$here/node_modules/.installed-from-lock
  lock=$(sha256sum "$here/package-lock.json" | cut -d' ' -f1)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$lock" ]; then
    exit 0
  fi
  cd "$here"
  npm ci --no-audit --no-fund --prefer-offline
  echo "$lock" >"$stamp"
  exit 0
fi

exec node --test --test-reporter=spec "$@"
