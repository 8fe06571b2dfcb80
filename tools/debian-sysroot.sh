#!/usr/bin/env bash
# tools/debian-sysroot.sh ARCH DESTDIR PACKAGE...
# Unpacks Debian's ARCH packages (e.g. arm64) and everything they depend on into DESTDIR, a
# sysroot for cross-building and for qemu-user. Nothing is installed: the packages are resolved
# and downloaded with a private apt state, as if on an empty ARCH machine, and extracted with
# dpkg-deb. A second call with the same packages does nothing.
set -euo pipefail

[ $# -ge 3 ] || {
  echo "usage: $0 ARCH DESTDIR PACKAGE..." >&2
  exit 2
}
arch=$1
dest=$2
shift 2
[[ "$arch" =~ ^[a-z0-9]+$ ]] || {
  echo "$0: '$arch' is not a Debian architecture" >&2
  exit 2
}
for p in "$@"; do
  [[ "$p" =~ ^[a-z0-9][a-z0-9.+-]*$ ]] || {
    echo "$0: '$p' is not a Debian package name" >&2
    exit 2
  }
done
key="$arch $*"
[ -f "$dest/.packages" ] && [ "$(cat "$dest/.packages")" = "$key" ] && exit 0

mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
state=$dest.apt
mkdir -p "$state/lists/partial" "$state/cache/archives/partial"
: >"$state/status"
source "$(dirname "$0")/debian-archive.sh"
debian_archive_lines deb "arch=$arch" | sort -u >"$state/sources.list"
[ -s "$state/sources.list" ] || {
  echo "$0: no Debian archive found in /etc/apt" >&2
  exit 1
}

apt_private=(
  -o "APT::Architecture=$arch" -o "APT::Architectures::=$arch"
  -o "Dir::State::status=$state/status" -o "Dir::State::extended_states=$state/extended_states"
  -o "Dir::Etc::SourceList=$state/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1
  -o APT::Sandbox::User=root
)
apt-get -qq "${apt_private[@]}" update
apt-get -qq "${apt_private[@]}" install --download-only -y --no-install-recommends "$@" >/dev/null
for deb in "$state"/cache/archives/*.deb; do
  dpkg-deb -x "$deb" "$dest"
done
# Absolute symbolic links point into the machine; make them point inside the sysroot.
find "$dest" -type l -lname '/*' | while read -r link; do
  ln -sfn "$dest$(readlink "$link")" "$link"
done
echo "$key" >"$dest/.packages"
