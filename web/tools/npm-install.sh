#!/usr/bin/env bash
# Installs the web tools' npm packages exactly as web/package-lock.json locks them, once per lock.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v npm >/dev/null; then
    echo "web: npm is missing (Debian's npm package, or the one that comes with Node.js)" >&2
    exit 1
fi
stamp=node_modules/.lock-$(sha256sum package-lock.json | cut -c1-16)
[ -f "$stamp" ] && exit 0
npm ci --no-audit --no-fund --loglevel=error
touch "$stamp"
