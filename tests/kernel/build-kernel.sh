#!/bin/sh
# The kernel of a Debian release (package/releases) that the real-kernel
# cases boot, and the simulated GPIO chip Debian leaves out of it:
#   build-kernel.sh RELEASE CACHE_DIR
# All of it happens in a clean root of that release (build/roots/RELEASE-
# build, package/debian-root.sh), on an overlay that goes away afterwards
# (package/in-root.sh): the root's own apt fetches the release's kernel, and
# the root's own compiler, the one that kernel was built with, builds
# gpio-sim for it (kernel-in-root.sh). So any host release can test any
# release's kernel. What is downloaded stays in CACHE_DIR/debs; once
# CACHE_DIR/ready/release is there, nothing is downloaded or built again.
# Needs root (mounts, chroot).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "$here/../.." && pwd)
release=$1
mkdir -p "$2"
cache=$(cd "$2" && pwd)
[ -f "$cache/ready/release" ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "build-kernel.sh: the kernel of Debian $release is built in a root of that release, which needs root (mounts, chroot)" >&2
  exit 1
fi
root=$checkout/build/roots/$release-build
sh "$checkout/package/debian-root.sh" "$release" build "$root"
rm -rf "$cache/ready.new"
BIND="$cache $here" sh "$checkout/package/in-root.sh" "$root" sh "$here/kernel-in-root.sh" "$cache"
rm -rf "$cache/ready"
mv "$cache/ready.new" "$cache/ready"
echo "Debian $release: kernel $(cat "$cache/ready/release"), modules $(tr '\n' ' ' <"$cache/ready/modules")"
