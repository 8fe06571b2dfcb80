#!/usr/bin/env bash
# tools/debian-source.sh PACKAGE[=VERSION] DESTDIR
# Fetches a Debian source package and unpacks it into DESTDIR (dpkg-source -x). A second call
# with DESTDIR present does nothing, so build trees can use it as a cache.
#
# apt's own state is never touched: the deb-src index lives in a private directory (next to
# DESTDIR, or $FG_DEBIAN_SOURCE_STATE), because an update that overrides only the source list
# replaces the machine's binary package lists. The deb-src lines follow the machine's Debian
# sources (same archive and suites), so the source matches the installed binaries.
set -euo pipefail

usage() {
  echo "usage: $0 PACKAGE[=VERSION] DESTDIR" >&2
  exit 2
}
[ $# -eq 2 ] || usage
package=$1
dest=$2
[[ "$package" =~ ^[a-z0-9][a-z0-9.+-]*(=[A-Za-z0-9.+~:-]+)?$ ]] || {
  echo "$0: '$package' is not a Debian source package name" >&2
  exit 2
}
[ -n "$dest" ] || usage

if [ -d "$dest" ]; then
  exit 0
fi

parent=$(dirname "$dest")
mkdir -p "$parent"
parent=$(cd "$parent" && pwd)
dest=$parent/$(basename "$dest")
state=${FG_DEBIAN_SOURCE_STATE:-$parent/.debian-source-state}
mkdir -p "$state/lists/partial" "$state/cache/archives/partial"

# Several builds may fetch at once into the same state; one at a time.
exec 9>"$state/lock"
flock 9
[ -d "$dest" ] && exit 0

source "$(dirname "$0")/debian-archive.sh"
debian_archive_lines deb-src | sort -u >"$state/sources.list.new"
if [ ! -s "$state/sources.list.new" ]; then
  echo "$0: no Debian archive found in /etc/apt/sources.list or /etc/apt/sources.list.d" >&2
  exit 1
fi

apt_private=(
  -o "Dir::Etc::SourceList=$state/sources.list"
  -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$state/lists"
  -o "Dir::Cache=$state/cache"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=
)

# Update the private index only when the sources changed or it was never fetched.
if ! cmp -s "$state/sources.list.new" "$state/sources.list" ||
  ! compgen -G "$state/lists/*Sources*" >/dev/null; then
  mv "$state/sources.list.new" "$state/sources.list"
  apt-get -qq "${apt_private[@]}" update
else
  rm -f "$state/sources.list.new"
fi

work=$(mktemp -d "$parent/.debian-source.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The download goes into a private directory its sandbox user cannot enter.
(cd "$work" && apt-get -qq "${apt_private[@]}" -o APT::Sandbox::User=root source --download-only "$package")
dsc=$(find "$work" -maxdepth 1 -name '*.dsc' | head -n 1)
if [ -z "$dsc" ]; then
  echo "$0: apt-get source $package gave no .dsc" >&2
  exit 1
fi
# apt checked the files against the archive's signed index; the .dsc's own signature key is
# usually not on the machine.
dpkg-source --no-check -x "$dsc" "$work/tree" >/dev/null
# Renamed into place in one step, so an interrupted fetch never leaves a half tree behind.
mv "$work/tree" "$dest"
echo "$dest"
