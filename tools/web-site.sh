#!/usr/bin/env bash
# Lays out the browser game for serving: BUILD's floeguard.{js,wasm,data,worker.js} and web/'s
# page under content-hashed names (cached for good), index.html naming them (revalidated), and
# a brotli and a gzip copy of each file beside it.
#   tools/web-site.sh BUILD SITE
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: tools/web-site.sh BUILD SITE}
site=${2:?usage: tools/web-site.sh BUILD SITE}
rm -rf "$site.new"
mkdir -p "$site.new"

files=""
for file in "$build/floeguard.js" "$build/floeguard.wasm" "$build/floeguard.data" \
  "$build/floeguard.worker.js" web/floeguard-page.js; do
  name=$(basename "$file")
  hash=$(sha256sum "$file" | cut -c1-12)
  hashed="${name%.*}.$hash.${name##*.}"
  cp "$file" "$site.new/$hashed"
  files="$files\"$name\":\"$hashed\","
done
page=$(sed -n 's/.*"floeguard-page.js":"\([^"]*\)".*/\1/p' <<<"$files")
# The page finds the hashed names in window.fgFiles.
sed -e "s|<script src=\"floeguard-page.js\"></script>|<script>window.fgFiles = {${files%,}};</script>\n<script src=\"$page\"></script>|" \
  web/index.html >"$site.new/index.html"

for file in "$site.new"/*; do
  gzip -9 -n -k "$file"
  if command -v brotli >/dev/null; then
    brotli -q 11 -k "$file"
  fi
done
rm -rf "$site"
mv "$site.new" "$site"
