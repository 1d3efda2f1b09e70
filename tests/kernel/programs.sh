#!/bin/sh
# The programs the guest runs for a Debian release (package/releases), with
# the shared objects they load, laid out as the guest's files in
# OUT_DIR/guest (gather.sh):
#   programs.sh RELEASE SOURCE_DIR NATIVE_BUILD OUT_DIR
# For the host's own release they are the native tree's. For another they
# are built in a clean root of that release (build/roots/RELEASE-build),
# with its compiler and its libgpiod, from a snapshot of SOURCE_DIR
# unpacked into OUT_DIR/source, in a CMake tree kept in OUT_DIR/tree: the
# snapshot keeps the files' times, so a later run builds only what
# changed. Either way the shared objects are the ones the programs' own
# system resolves. The GPIO library must load the release's libgpiod.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
release=$1
source=$(cd "$2" && pwd)
native=$(cd "$3" && pwd)
mkdir -p "$4"
out=$(cd "$4" && pwd)
fail() {
  echo "programs.sh: $*" >&2
  exit 1
}
gpiod=$(awk -v r="$release" '$1 == r { print $3 }' "$source/package/releases")
[ -n "$gpiod" ] || fail "$release is not in package/releases"

if [ "$release" = "$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)" ]; then
  echo "Debian $release, this host's release: the native tree's programs"
  sh "$here/gather.sh" "$native" "$out/guest"
else
  [ "$(id -u)" -eq 0 ] || fail "the programs for Debian $release are built in a root of that release, which needs root"
  root=$source/build/roots/$release-build
  sh "$source/package/debian-root.sh" "$release" build "$root"
  echo "Debian $release: the programs built in its root, from $(sh "$source/package/snapshot.sh" "$source" "$out/snapshot.tar") files"
  rm -rf "$out/source"
  mkdir "$out/source"
  tar -xf "$out/snapshot.tar" -C "$out/source"
  rm "$out/snapshot.tar"
  BIND="$out" sh "$source/package/in-root.sh" "$root" sh -euc '
    out=$1
    [ -f "$out/tree/build.ninja" ] ||
      cmake -S "$out/source" -B "$out/tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGPIOCHECK_REQUIRE_GPIO=ON \
        -DGPIOCHECK_KERNEL_TEST=OFF -DGPIOCHECK_BENCH=OFF -DGPIOCHECK_PACKAGE_TEST=OFF >"$out/configure.log"
    cmake --build "$out/tree" -j 2 --target gpiocheck TovCoreGpio gpiocheck_pause_probe gpiocheck_library_calls \
      gpiocheck_gpiod_pulse
    sh "$out/source/tests/kernel/gather.sh" "$out/tree" "$out/guest"
  ' sh "$out"
fi

# The release's libgpiod (libgpiod3 is libgpiod.so.3), and no other.
soname=libgpiod.so.${gpiod#libgpiod}
needed=$(readelf -d "$out/guest/opt/gpiocheck/libTovCore.so" | sed -n 's/.*(NEEDED).*\[\(libgpiod\.so[^]]*\)\]/\1/p')
[ "$needed" = "$soname" ] || fail "the GPIO library for Debian $release loads '$needed', not $soname"
echo "the GPIO library loads $soname"

# The guest's tools, the same for every release's kernel.
sh "$here/tools.sh" "$source" "$out/tools"
