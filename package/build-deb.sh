#!/bin/sh
# build-deb.sh SOURCE OUTDIR: builds the package's programs in SOURCE/build/deb,
# a tree of their own, with Debian's build flags, and writes
# OUTDIR/gpiocheck_VERSION_ARCH.deb. Prints the package's path.
#
# dpkg-buildflags, run in the checkout, maps its folder to "." in debug
# information and macros, so where the checkout lies leaves no trace in the
# programs (nor in their build IDs, which strip keeps); the tree is always
# build/deb inside it. hardening=+all adds immediate binding to the usual
# hardening.
set -eu
source=$(cd "$1" && pwd)
mkdir -p "$2"
outdir=$(cd "$2" && pwd)
tree=$source/build/deb
cd "$source"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
cmake -S "$source" -B "$tree" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE= \
  "-DCMAKE_C_FLAGS=$CPPFLAGS $CFLAGS" "-DCMAKE_CXX_FLAGS=$CPPFLAGS $CXXFLAGS" \
  "-DCMAKE_EXE_LINKER_FLAGS=$LDFLAGS" "-DCMAKE_SHARED_LINKER_FLAGS=$LDFLAGS" \
  -DGPIOCHECK_TESTS=OFF -DGPIOCHECK_BENCH=OFF "-DGPIOCHECK_DEB_DIR=$outdir" >/dev/null
rm -f "$outdir"/gpiocheck_*.deb
cmake --build "$tree" --target deb >&2
ls "$outdir"/gpiocheck_*.deb
