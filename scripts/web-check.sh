#!/usr/bin/env bash
# CI's browser part, after the native build in build/ (the README's test command): the README's
# web command, `holdline script` under node against the native build's replies byte for byte, and
# the page in headless Chromium (tests/web/smoke.mjs, with the page's benchmark).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs

readme_web=$(sed -n 3p README.md | sed 's/^ *//')
case "$readme_web" in *web-deps*) ;; *) echo "CI: the README's third line is not the web command" >&2; exit 1 ;; esac
bash -c "set -euo pipefail; $readme_web" || { echo "CI: the README's web command failed" >&2; exit 1; }

# The golden game: the same replies from the browser build as from the native one. The golden
# replay file is not touched (the commands are run from a scratch folder).
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && "$OLDPWD/build/holdline" script <"$OLDPWD/tests/data/golden-commands.jsonl" >native.jsonl)
(cd "$scratch" && node --no-experimental-fetch "$OLDPWD/build-web/holdline.js" script \
  <"$OLDPWD/tests/data/golden-commands.jsonl" >web.jsonl)
cmp "$scratch/native.jsonl" "$scratch/web.jsonl" || { echo "CI: the browser build's script replies differ" >&2; exit 1; }
echo "CI: the browser build's script replies are the native build's, byte for byte"

# Chromium from Debian, playwright-core from npm into the build folder, the page served on localhost.
if ! command -v chromium >/dev/null; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq chromium >/dev/null
fi
[ -d build-web/node/node_modules/playwright-core ] ||
  (mkdir -p build-web/node && cd build-web/node && npm install --no-audit --no-fund --silent playwright-core@1)
node tests/web/smoke.mjs build-web --bench --server build/holdline
echo "CI: wasm $(stat -c %s build-web/holdline.wasm) bytes, $(gzip -9 -c build-web/holdline.wasm | wc -c) gzipped"
