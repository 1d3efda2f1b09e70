#!/bin/sh
# autopkgtest.sh BUILDS WORK RELEASE: the package's own tests
# (debian/tests/control) against the installed package, run by this
# machine's autopkgtest in a clean root of the release, as Debian's CI runs
# them. BUILDS is what build-releases.sh made: the snapshot, whose
# debian/tests are the ones run, and the release's .deb built from it. The
# root is the install root (debian-root.sh, made once into build/roots and
# kept); autopkgtest's chroot server runs in it on an overlay that goes away
# with the test, so the root stays clean. WORK is the test's scratch
# folder. Needs root (mounts, chroot): reports itself skipped (77)
# elsewhere.
set -eu
if [ "$(id -u)" -ne 0 ]; then
  echo "autopkgtest in a chroot needs root (mounts, chroot): skipped"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
builds=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
release=$3
export LC_ALL=C.UTF-8
fail() {
  echo "FAILED ($release): $*" >&2
  exit 1
}
number=$(awk -v r="$release" '$1 == r { print $2 }' "$here/releases")
[ -n "$number" ] || fail "$release is not in package/releases"
deb=$(ls "$builds/$release"/gpiocheck_*+deb"$number"_*.deb 2>/dev/null) || fail "no $release build in $builds"
# The tests as the snapshot has them, beside the package built from it.
rm -rf "$work/source" "$work/out" "$work/layer"
mkdir -p "$work/source"
tar -xf "$builds/snapshot.tar" -C "$work/source"
root=$(cd "$here/.." && pwd)/build/roots/$release
sh "$here/debian-root.sh" "$release" install "$root"

echo "== autopkgtest of $(basename "$deb") in a clean Debian $release root"
status=0
sh "$here/on-overlay.sh" "$root" "$work/layer" sh -euc 'exec "$@" -- chroot "$MERGED"' sh \
  autopkgtest --apt-upgrade --no-built-binaries --no-auto-control --output-dir "$work/out" --summary "$work/summary" \
  "$deb" "$work/source" >"$work/autopkgtest.log" 2>&1 || status=$?
rm -rf "$work/layer"
# Each test's verdict, and what each said on either output.
cat "$work/summary" 2>/dev/null || true
for said in "$work/out"/*-stdout "$work/out"/*-stderr; do
  if [ -s "$said" ]; then sed "s|^|  $(basename "$said"): |" "$said"; fi
done
# Every test of the control file ran and passed: none skipped, none left out.
sed -n 's/^Tests*: *//p' "$work/source/debian/tests/control" | tr ', ' '\n\n' | sed '/^$/d' | sort >"$work/wanted"
awk '$2 == "PASS" { print $1 }' "$work/summary" 2>/dev/null | sort >"$work/passed"
[ "$status" -eq 0 ] || { tail -n 40 "$work/autopkgtest.log" >&2; fail "autopkgtest exited with $status (the whole log: $work/autopkgtest.log)"; }
cmp -s "$work/wanted" "$work/passed" || fail "not every test passed: wanted $(tr '\n' ' ' <"$work/wanted"), passed $(tr '\n' ' ' <"$work/passed")"
echo "autopkgtest passed: $(tr '\n' ' ' <"$work/passed")"
