#!/bin/sh
# The tools the guest's cases use beside the programs under test: libgpiod
# 1.x's gpioset and gpioinfo (the cases speak their options and their line
# format), with the shared objects they load, laid out as the guest's files
# in TOOLS_DIR/files:
#   tools.sh SOURCE_DIR TOOLS_DIR
# This host's where they are 1.x (Debian 12); elsewhere (Debian 13 has 2.x)
# those of the release whose libgpiod is 1.x (package/releases), installed
# into a throwaway layer over its root, so that any host tests any kernel.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
if gpioset --version 2>/dev/null | head -n 1 | grep -q ' v1\.'; then
  sh "$here/tools-gather.sh" "$out"
  exit 0
fi
release=$(awk '$3 == "libgpiod2" { print $1; exit }' "$source/package/releases")
[ -n "$release" ] || { echo "tools.sh: no release in package/releases has libgpiod 1.x" >&2; exit 1; }
root=$source/build/roots/$release-build
sh "$source/package/debian-root.sh" "$release" build "$root"
echo "libgpiod 1.x's gpioset and gpioinfo from Debian $release"
BIND="$out $here" sh "$source/package/in-root.sh" "$root" sh -euc '
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends gpiod >/dev/null
  sh "$1/tools-gather.sh" "$2"
' sh "$here" "$out"
