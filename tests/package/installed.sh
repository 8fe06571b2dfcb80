#!/usr/bin/env bash
# The Debian packages as a player and an operator get them: lintian finds no error, the
# metadata, desktop entry and service unit validate, and, installed into a scratch root and run
# from outside the source tree with the tree hidden (an empty folder mounted over it), the game
# plays a headless run to game over, the server verifies a run the game recorded and posted, a
# missing asset folder stops either with a clear message, and both print their version.
#   tests/package/installed.sh BUILD_DIR   (after cpack in BUILD_DIR: ./run package)
set -euo pipefail
build=$(cd "${1:?usage: installed.sh BUILD_DIR}" && pwd)
source_root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(Floeguard VERSION \([0-9.]*\).*/\1/p' "$source_root/CMakeLists.txt")
scratch=$(mktemp -d /tmp/fg-package.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root

fail() {
  echo "package check: $*" >&2
  exit 1
}

check_packages() {
  local deb name
  for name in floeguard floeguard-server; do
    deb=$(ls "$build"/packages/${name}_"$version"-*_*.deb)
    dpkg-deb -c "$deb" >"$scratch/$name.contents"
    lintian --tag-display-limit 0 "$deb" 2>/dev/null >"$scratch/$name.lintian" || true
    if grep -q '^E:' "$scratch/$name.lintian"; then
      cat "$scratch/$name.lintian" >&2
      fail "lintian finds errors in $deb"
    fi
    dpkg-deb -x "$deb" "$root"
  done
  appstreamcli validate --no-net --strict "$root/usr/share/metainfo/org.floeguard.floeguard.metainfo.xml" >/dev/null ||
    fail "the AppStream metadata does not validate"
  desktop-file-validate "$root/usr/share/applications/org.floeguard.floeguard.desktop" ||
    fail "the desktop entry does not validate"
  local size
  for size in 16 32 48 64 128 256 512; do
    [ -s "$root/usr/share/icons/hicolor/${size}x$size/apps/org.floeguard.floeguard.png" ] ||
      fail "no ${size}x$size icon"
  done
  [ -s "$root/usr/share/man/man6/floeguard.6.gz" ] && [ -s "$root/usr/share/man/man1/floeguard-server.1.gz" ] ||
    fail "a man page is missing"
  # The unit as installed, its program taken from the scratch root.
  sed "s|/usr/bin/floeguard-server|$root/usr/bin/floeguard-server|" \
    "$root/lib/systemd/system/floeguard-server.service" >"$scratch/floeguard-server.service"
  systemd-analyze verify --man=no "$scratch/floeguard-server.service" || fail "the service unit does not verify"
  sed "s|/usr/bin/floeguard-server|$root/usr/bin/floeguard-server|" \
    "$root/lib/systemd/system/floeguard-server-verify@.service" >"$scratch/floeguard-server-verify@1.service"
  systemd-analyze verify --man=no "$scratch/floeguard-server-verify@1.service" ||
    fail "the verification worker unit does not verify"
  # The server links the headless core alone.
  if ldd "$root/usr/bin/floeguard-server" | grep -iE 'sdl|x11|xcb|wayland|pulse|asound|libgl|egl|drm'; then
    fail "floeguard-server needs a window, sound or graphics library"
  fi
}

# Runs in a mount namespace of its own, where the source tree (and the build in it) is empty.
run_installed() {
  [ ! -e "$source_root/CMakeLists.txt" ] || fail "the source tree is still visible"
  cd "$scratch"
  export HOME=$scratch/home XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_STATE_HOME= XDG_CACHE_HOME=
  unset FLOEGUARD_ASSETS
  mkdir -p "$HOME"
  local game=$root/usr/games/floeguard server=$root/usr/bin/floeguard-server
  [ "$("$game" --version)" = "floeguard $version" ] || fail "floeguard --version: $("$game" --version)"
  [ "$("$server" --version)" = "floeguard-server $version" ] || fail "floeguard-server --version"

  # No asset folder: a message naming what to do, and no run.
  local status=0
  FLOEGUARD_ASSETS=$scratch/none "$game" --headless --frames 10 2>"$scratch/no-assets.txt" || status=$?
  [ $status = 2 ] && grep -q "no asset folder at $scratch/none" "$scratch/no-assets.txt" ||
    fail "the game without assets: exit $status, $(cat "$scratch/no-assets.txt")"
  status=0
  "$server" --port 0 --assets "$scratch/none" 2>"$scratch/no-assets.txt" || status=$?
  [ $status = 2 ] && grep -q "cannot verify runs: no asset folder" "$scratch/no-assets.txt" ||
    fail "the server without assets: exit $status, $(cat "$scratch/no-assets.txt")"

  # The installed server on a free loopback port; the installed game posts its run there.
  "$server" --port 0 --database "sqlite:$scratch/server.db" >"$scratch/server.log" 2>&1 &
  local server_pid=$! port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/server.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "the installed server did not listen: $(cat "$scratch/server.log")"
  "$game" --headless --seed 5 --bot --perks random --until-game-over --report \
    --profile "$scratch/profile" --backend "http://127.0.0.1:$port" >"$scratch/report.txt" \
    2>"$scratch/game.log" ||
    fail "the installed game's run failed"
  grep -q '"gameOver":true' "$scratch/report.txt" || fail "the run did not reach game over"
  local verdict=""
  for _ in $(seq 300); do
    verdict=$("$server" stats --database "sqlite:$scratch/server.db" | grep '^runs:' || true)
    case "$verdict" in *" 0 pending"*) break ;; esac
    sleep 0.2
  done
  curl -sf "http://127.0.0.1:$port/v1/health" >"$scratch/health.json" || fail "no health answer"
  kill -TERM $server_pid
  wait $server_pid || true
  case "$verdict" in
    *"0 pending, 1 verified, 0 rejected"*) ;;
    *) fail "the server's verdict on the game's run: $verdict; $(tail -5 "$scratch/server.log")" ;;
  esac
  grep -q "\"root\":\"$root/usr/share/floeguard-server/assets\"" "$scratch/health.json" ||
    fail "health does not name the installed assets: $(cat "$scratch/health.json")"
  echo "the installed server on the installed game's run: $verdict"
  echo "its health: $(cat "$scratch/health.json")"
}

check_packages
export -f run_installed fail
export source_root scratch root version
# A developer who is not root hides the tree in a user namespace of their own.
hide=(--mount --propagation private)
[ "$(id -u)" = 0 ] || hide=(--map-root-user "${hide[@]}")
unshare "${hide[@]}" bash -c \
  'mount -t tmpfs -o ro tmpfs "$source_root" && run_installed' || fail "the installed programs failed"
for name in floeguard floeguard-server; do
  echo "$name: $(grep -c . "$scratch/$name.contents") entries; lintian: $(grep -c '^[EW]:' "$scratch/$name.lintian" || true) warnings, no errors"
done
echo "installed packages: game run, verified replay, versions and asset checks pass"
