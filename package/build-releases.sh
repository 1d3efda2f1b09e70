#!/bin/sh
# build-releases.sh SOURCE OUTDIR: one snapshot of SOURCE's files
# (snapshot.sh) into OUTDIR/snapshot.tar, and the package built from it for
# every release in package/releases (build-release.sh) into OUTDIR/RELEASE,
# each build's log beside it as OUTDIR/RELEASE.log. One snapshot for all:
# an upgrade from one release's package to the next is then an upgrade
# between builds of the same files. Prints each .deb's path. Needs root;
# reports itself skipped (77) elsewhere.
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "build-releases.sh: building in clean Debian roots needs root (mounts, chroot): skipped" >&2
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
source=$1
mkdir -p "$2"
out=$(cd "$2" && pwd)
releases=$(awk '/^[a-z]/ { print $1 }' "$here/releases")
# What an earlier run left must not pass for this run's builds.
for release in $releases; do rm -rf "${out:?}/$release" "$out/$release.log"; done
sh "$here/snapshot.sh" "$source" "$out/snapshot.tar" >/dev/null
for release in $releases; do
  sh "$here/build-release.sh" "$out/snapshot.tar" "$release" "$out/$release" 2>"$out/$release.log" || {
    tail -n 30 "$out/$release.log" >&2
    echo "build-releases.sh: the $release build failed (the whole log: $out/$release.log)" >&2
    exit 1
  }
done
