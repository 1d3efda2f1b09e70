#!/bin/sh
# debian-root.sh RELEASE build|install|test ROOT: a clean root of a Debian
# release in ROOT, made once with mmdebstrap from the same mirror as this
# machine's apt, and then kept:
#   build    apt and build-essential, the package's Build-Depends
#            (debian/control) and lintian: where the package is built and
#            checked, as Debian's builders build it
#   install  the smallest system (minbase) and the libgpiod library of the
#            release (package/releases), its .deb kept in apt's cache: where
#            an administrator installs the package
#   test     apt, build-essential and what the native tree's own tests need
#            (CMake, Ninja, libgpiod, GoogleTest, valgrind, the checkers):
#            where the tree is built and tested with the release's tools
# A root that was not finished, or was made for other packages, is made
# again.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
release=$1 kind=$2 root=$3
gpiod=$(awk -v r="$release" '$1 == r { print $3 }' "$here/releases")
[ -n "$gpiod" ] || { echo "debian-root.sh: $release is not in package/releases" >&2; exit 2; }

case $kind in
  build)
    # Build-Depends as names, debhelper-compat as debhelper.
    depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' "$here/../debian/control" | sed '$d' |
      sed 's/^Build-Depends://; s/([^)]*)//g; s/debhelper-compat/debhelper/' | tr ',\n' '  ' | xargs)
    set -- --variant=apt --include="build-essential,lintian,$(echo "$depends" | tr ' ' ',')"
    ;;
  install) set -- --variant=minbase --include="$gpiod" --skip=cleanup/apt/cache ;;
  test)
    set -- --variant=apt --include=build-essential,cmake,ninja-build,pkgconf,libgpiod-dev,libgtest-dev,libgmock-dev,valgrind,clang-format,clang-tidy,cppcheck,git
    ;;
  *)
    echo "usage: debian-root.sh RELEASE build|install|test ROOT" >&2
    exit 2
    ;;
esac
wanted="$release $*"
[ -f "$root.complete" ] && [ -d "$root" ] && [ "$(cat "$root.complete")" = "$wanted" ] && exit 0

# The first mirror this machine's apt takes Debian from, in either form of
# its sources (one-line .list, deb822 .sources); it serves every release.
mirror() {
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    awk '$1 == "deb" { sub(/\[[^]]*\][ \t]*/, ""); if ($3 ~ /^(bookworm|trixie|stable|oldstable)$/) { print $2; exit } }' "$list"
  done
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk 'function check() {
           if (!found && types ~ /(^| )deb( |$)/ && suites ~ /(^| )(bookworm|trixie|stable|oldstable)( |$)/ && enabled != "no" && uris != "") {
             split(uris, u, " "); print u[1]; found = 1
           }
           types = suites = uris = enabled = ""
         }
         /^[ \t]*$/ { check(); next }
         /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types) }
         /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
         /^URIs:/ { uris = $0; sub(/^URIs:[ \t]*/, "", uris) }
         /^Enabled:/ { enabled = $2 }
         END { check() }' "$list"
  done
}
url=$(mirror | head -n 1)
if [ -z "$url" ]; then
  echo "debian-root.sh: no apt source on this machine serves Debian; cannot make the $release root" >&2
  exit 1
fi

echo "making a $kind root of Debian $release in $root from $url (once)"
rm -rf "$root.partial" "$root" "$root.complete"
mkdir -p "$(dirname "$root")"
if ! mmdebstrap --quiet "$@" "$release" "$root.partial" "$url" >"$root.log" 2>&1; then
  tail -n 20 "$root.log" >&2
  echo "debian-root.sh: mmdebstrap failed (the whole log: $root.log)" >&2
  exit 1
fi
mv "$root.partial" "$root"
printf '%s\n' "$wanted" >"$root.complete"
