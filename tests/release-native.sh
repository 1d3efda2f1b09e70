#!/bin/sh
# release-native.sh SOURCE WORK RELEASE: the native tree built and tested
# once more in a clean root of another Debian release (package/releases),
# with that release's compiler, libraries (libgpiod 1.x or 2.x) and
# checkers, so that every change is checked on every release. The root is
# made once into SOURCE/build/roots/RELEASE-test and kept; each run takes a
# snapshot of the tree onto an overlay of it, in a mount namespace of its
# own. The package and the real-kernel tests have runs of their own per
# release and are left out here. On a machine of that release, or without
# root, it reports itself skipped (77).
set -eu
source=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
release=$3
if [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" = "$release" ]; then
  echo "this machine is Debian $release: its own build tree is the native one"
  exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "building in a root of Debian $release needs root (mounts, chroot): skipped"
  exit 77
fi
root=$source/build/roots/$release-test
sh "$source/package/debian-root.sh" "$release" test "$root"
sh "$source/package/snapshot.sh" "$source" "$work/snapshot.tar" >/dev/null
layer=$(mktemp -d "$work/layer.XXXXXX")
trap 'rm -rf "$layer"' EXIT
sh "$source/package/on-overlay.sh" "$root" "$layer" sh -euc '
  snapshot=$1
  merged=$MERGED
  mkdir -p "$merged/src/gpiocheck"
  tar -xf "$snapshot" -C "$merged/src/gpiocheck"
  exec chroot "$merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 sh -euc "
    cd /src/gpiocheck
    cmake --preset native -DGPIOCHECK_EVERY_TEST=ON -DGPIOCHECK_PACKAGE_TEST=OFF -DGPIOCHECK_KERNEL_TEST=OFF \\
      -DGPIOCHECK_RELEASE_TEST=OFF
    cmake --build --preset native
    ctest --preset native
  "
' sh "$work/snapshot.tar"
