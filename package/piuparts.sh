#!/bin/sh
# piuparts.sh BUILDS WORK RELEASE [NEWER]: this machine's piuparts on the
# package, in a clean root of RELEASE (the install root of debian-root.sh,
# made once into build/roots and kept; piuparts works on a copy of it).
# BUILDS is what build-releases.sh made: the snapshot and each release's
# .deb built from it.
#   RELEASE alone: RELEASE's package installed, removed and purged; nothing
#     of it may be left, and nothing else changed.
#   RELEASE NEWER: the upgrade path. RELEASE's package comes from a local
#     repository through apt, as from an archive; piuparts' hooks
#     (package/piuparts, from the snapshot) choose the simulated board by
#     hand and edit the settings; the system is upgraded to NEWER, NEWER's
#     package installed over the old one, and the hooks want the edit and
#     the choice still there after each step; then removed and purged.
# WORK is the test's scratch folder. The roots take the Debian mirror of
# this machine's apt (debian-root.sh), and piuparts the same. Needs root
# (chroot, mounts): reports itself skipped (77) elsewhere.
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "piuparts needs root (chroot, mounts): skipped"
  exit 77
fi
# Debian 13 ships no piuparts (ensure-tools.sh installs it on Debian 12).
if [ ! -x /usr/sbin/piuparts ] && ! grep -q '^VERSION_ID="12"' /etc/os-release; then
  echo "piuparts is not in this machine's Debian release: skipped; the Debian 12 machines run it"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
builds=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
release=$3 newer=${4:-}
export LC_ALL=C.UTF-8
fail() {
  echo "FAILED ($release${newer:+ to $newer}): $*" >&2
  exit 1
}
# The release's .deb in BUILDS.
built() {
  number=$(awk -v r="$1" '$1 == r { print $2 }' "$here/releases")
  [ -n "$number" ] || fail "$1 is not in package/releases"
  ls "$builds/$1"/gpiocheck_*+deb"$number"_*.deb 2>/dev/null || fail "no $1 build in $builds"
}
deb=$(built "${newer:-$release}")
root=$(cd "$here/.." && pwd)/build/roots/$release
sh "$here/debian-root.sh" "$release" install "$root"
url=$(awk '$1 == "deb" { print $2; exit }' "$root/etc/apt/sources.list")
[ -n "$url" ] || fail "$root/etc/apt/sources.list names no mirror"
rm -rf "$work/tmp" "$work/repo" "$work/source"
mkdir -p "$work/tmp"

# Debian 13's debconf leaves its scratch folder /var/cache/debconf/tmp.ci/
# behind whichever package is purged, which Debian 12's piuparts does not
# yet ignore (without it the trixie test fails on that folder alone).
set -- --existing-chroot "$root" --mirror "$url main" --tmpdir "$work/tmp" \
  --ignore /var/cache/debconf/tmp.ci/ --distribution "$release"
if [ -n "$newer" ]; then
  # The old package where apt finds it: a repository of its own, mounted
  # into the root at the same path.
  mkdir -p "$work/repo" "$work/source"
  cp "$(built "$release")" "$work/repo/"
  (cd "$work/repo" && dpkg-scanpackages . /dev/null >Packages 2>/dev/null)
  tar -xf "$builds/snapshot.tar" -C "$work/source" package/piuparts
  set -- "$@" --distribution "$newer" --extra-repo "deb [trusted=yes] file://$work/repo ./" --bindmount "$work/repo" \
    --scriptsdir "$work/source/package/piuparts"
  echo "== piuparts: $(basename "$(built "$release")") on Debian $release, the system upgraded to $newer, then $(basename "$deb")"
else
  echo "== piuparts: $(basename "$deb") installed, removed and purged on Debian $release"
fi
status=0
# In a mount namespace of its own: what piuparts mounts in its chroots goes
# away with it, also when a time limit ends it midway.
unshare --mount --propagation private piuparts "$@" "$deb" >"$work/piuparts.log" 2>&1 || status=$?
# piuparts' verdicts and warnings, and each step of the upgrade path that
# passed.
grep -E '^[0-9ms.]+ [A-Z]+: (PASS|FAIL|WARN|ERROR)|^[0-9ms.]+ (ERROR|WARNING): |gpiocheck upgrade path: |FAILED: ' \
  "$work/piuparts.log" || true
[ "$status" -eq 0 ] || { tail -n 40 "$work/piuparts.log" >&2; fail "piuparts failed (the whole log: $work/piuparts.log)"; }
if [ -z "$newer" ]; then
  # The one kind of finding piuparts' install test lets pass with a
  # warning: broken links. The package's links to the boards' profiles lead
  # where an administrator may write one (README); any other fails.
  sed -n '/Broken symlinks:$/,/^[0-9]/p' "$work/piuparts.log" | sed -n 's/^  \(.*\) ([^)]*)$/\1/p' | sort -u >"$work/broken"
  printf '%s\n' "/usr/lib/gpiocheck/TovCoreGpio.ini -> /etc/gpiocheck/TovCoreGpio.ini" \
    "/usr/lib/gpiocheck/TovCoreSim.ini -> /etc/gpiocheck/TovCoreSim.ini" >"$work/broken.expected"
  cmp -s "$work/broken" "$work/broken.expected" || { cat "$work/broken" >&2; fail "broken links other than the profiles' two"; }
  echo "broken links: the two to the boards' profiles, none else"
else
  # Every step the hooks check was reached: a hook that piuparts did not
  # run checks nothing.
  steps=$(grep "^ *gpiocheck upgrade path: " "$work/piuparts.log" | sort -u | wc -l)
  [ "$(grep -c "^ *gpiocheck upgrade path: " "$work/piuparts.log")" -eq "$steps" ] || fail "a step of the upgrade path was checked twice"
  [ "$steps" -eq 4 ] || fail "the hooks passed $steps of the upgrade path's 4 steps"
fi
echo "piuparts passed"
