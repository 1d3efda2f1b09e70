#!/bin/sh
# test-deb.sh SOURCE WORK with-gpio|simulator-only: the package test. Takes
# one snapshot of SOURCE's files, builds the package from it as `make
# package` does and checks it with Debian's own tools:
#   1. its dependencies, as dpkg-shlibdeps computed them;
#   2. lintian: no error and no warning (overrides carry their reason);
#   3. the same bytes from a second copy of the snapshot in another
#      folder, built by another user with another umask in another time
#      zone;
#   4. install-test.sh in a clean Debian 12 root: install, a full report,
#      an upgrade that keeps the edited settings, remove, purge.
# WORK is a scratch folder of the test's; the Debian 12 root is made once
# into SOURCE/build/debroot and kept. with-gpio: the tree builds the GPIO
# library, and the package must have it. Needs root (chroot, mounts): it
# says so and reports itself skipped (77) elsewhere.
set -eu
source=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
boards=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "the package test needs root (debootstrap, chroot, mounts): skipped"
  exit 77
fi
export LC_ALL=C.UTF-8

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
as_nobody() { setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent "$@"; }

# Lintian and the second build run as the user nobody, who must reach their
# files: where the checkout's folders shut others out, a folder in /tmp
# serves instead (and the second build starts from nothing each time).
shared=$work/shared
mkdir -p "$shared"
chmod 0755 "$shared"
if ! as_nobody test -x "$shared"; then
  shared=$(mktemp -d /tmp/gpiocheck-package-test.XXXXXX)
  chmod 0755 "$shared"
  trap 'rm -rf "$shared"' EXIT
fi

echo "== one snapshot of the sources"
# Both builds and every check below take the working tree's files as they
# were at this moment, so that an edit made while the test runs (others
# work in this tree) cannot change its verdict: the tracked files and the
# new ones git does not ignore, less the tracked ones deleted from the
# tree, packed once and unpacked into two folders made afresh each run (no
# file of an earlier run lingers). Any error of the copy fails the test.
epoch=$(git -c safe.directory="$source" -C "$source" log -1 --no-show-signature --format=%ct)
(cd "$source" && git -c safe.directory="$source" ls-files -z --cached --others --exclude-standard) >"$work/files.listed"
(cd "$source" && xargs -0 sh -c 'for f; do if [ -e "$f" ] || [ -L "$f" ]; then printf "%s\0" "$f"; fi; done' sh) \
  <"$work/files.listed" >"$work/files"
[ -s "$work/files" ] || fail "git lists no file in $source"
tar -C "$source" --null --format=posix -T "$work/files" -cf "$work/snapshot.tar"
first=$work/first/gpiocheck
copy=$shared/elsewhere/gpiocheck-built-again
rm -rf "$work/first" "$shared/elsewhere" "$shared/again"
mkdir -p "$first" "$copy"
tar -xf "$work/snapshot.tar" -C "$first"
tar -xf "$work/snapshot.tar" -C "$copy"
echo "$(tr -cd '\0' <"$work/files" | wc -c) files, the commit's time $epoch"
here=$first/package

echo "== build"
deb=$(SOURCE_DATE_EPOCH=$epoch sh "$here/build-deb.sh" "$first" "$work/out")
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$deb: Version $version, Depends $depends"

echo "== another host"
# On a host of another architecture than package/control names, the
# package is refused with a clear word, not built and labelled wrongly.
mkdir -p "$work/other-host"
printf '#!/bin/sh\necho arm64\n' >"$work/other-host/dpkg"
chmod 0755 "$work/other-host/dpkg"
status=0
PATH=$work/other-host:$PATH SOURCE_DATE_EPOCH=$epoch sh "$here/assemble-deb.sh" "$first" "$work/other-host/stage" \
  "$work/other-host/out" 0 /nonexistent simulator=/nonexistent:10:TovCoreSim.ini 2>"$work/other-host/err" || status=$?
[ "$status" -ne 0 ] && grep -q 'Architecture: .*, but this host builds for arm64' "$work/other-host/err" \
  || { cat "$work/other-host/err" >&2; fail "assemble-deb.sh did not refuse a host of another architecture"; }
echo "refused on an arm64 host: $(cat "$work/other-host/err")"

echo "== dependencies"
# The versions are dpkg-shlibdeps' own; here only who is named.
echo "$depends" | grep -q '^libc6 (>= [0-9.]*)' || fail "Depends does not name libc6 at a version: $depends"
rm -rf "$work/unpacked"
dpkg-deb -c "$deb" >"$work/contents"
if [ "$boards" = with-gpio ]; then
  grep -q ' \./usr/lib/gpiocheck/gpio/libTovCore\.so$' "$work/contents" || fail "the GPIO library was built but is not in the package"
  echo "$depends" | grep -q 'libgpiod2 (>= [0-9.]*)' || fail "the GPIO library is in, but Depends does not name libgpiod2: $depends"
fi

# Those tools come with the package, where apt installs what it recommends.
dpkg-deb -f "$deb" Recommends | grep -qx 'gpiod' || fail "the package does not recommend gpiod: $(dpkg-deb -f "$deb" Recommends)"

echo "== lintian"
# Not as root, which lintian advises against.
cp "$deb" "$shared/lintian.deb"
chmod 0644 "$shared/lintian.deb"
# Every tag is shown; errors and warnings fail, and so does any hardening
# tag, which lintian gives only as information where a flag is missing.
status=0
(cd / && as_nobody TMPDIR=/tmp lintian --fail-on error,warning --display-info --display-experimental \
  --pedantic --show-overrides "$shared/lintian.deb") >"$work/lintian.log" 2>&1 || status=$?
cat "$work/lintian.log"
[ "$status" -eq 0 ] || fail "lintian found errors or warnings"
! grep -q ' hardening-' "$work/lintian.log" || fail "lintian found a program built without a hardening flag"
echo "lintian: no error, no warning, no hardening tag"

echo "== the manual page"
# What a user reads: its sections, and every line on standard error that
# README.md shows (lintian has checked it with man's own warnings).
dpkg-deb -x "$deb" "$work/unpacked"
MANWIDTH=100 man -l "$work/unpacked/usr/share/man/man1/gpiocheck.1.gz" 2>&1 | col -b >"$work/gpiocheck.1.txt"
# At 80 columns, a terminal's usual width, every table fits: groff says
# nothing (a table wider than the line comes out garbled).
page=$work/unpacked/usr/share/man/man1/gpiocheck.1.gz
MANWIDTH=80 man -l "$page" 2>"$work/man-80.err" >/dev/null
[ ! -s "$work/man-80.err" ] || { cat "$work/man-80.err" >&2; fail "at 80 columns the manual page draws warnings"; }
# The tools README sends the user to, for the chips and their lines.
sed -n '/^SEE ALSO$/,$p' "$work/gpiocheck.1.txt" >"$work/gpiocheck.1.seealso"
for tool in "gpiodetect(1)" "gpioinfo(1)" "gpioget(1)" "update-alternatives(1)"; do
  grep -qF "$tool" "$work/gpiocheck.1.seealso" || fail "the manual page's SEE ALSO does not name $tool"
done
# The same with lines long enough that no paragraph is broken or
# hyphenated, for the words looked for inside one.
MANWIDTH=2000 man -l "$work/unpacked/usr/share/man/man1/gpiocheck.1.gz" 2>/dev/null | col -b >"$work/gpiocheck.1.wide"
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "THE BOARD LIBRARY" "THE GPIO LIBRARY" SETTINGS "STANDARD ERROR" "EXIT STATUS" FILES REMOVING EXAMPLE; do
  grep -qx "$heading" "$work/gpiocheck.1.txt" || fail "the manual page has no section $heading"
done
sed -n 's/^ *\(gpiocheck: .*\)$/\1/p' "$first/README.md" | sort -u >"$work/stderr-lines"
[ -s "$work/stderr-lines" ] || fail "README.md shows no line on standard error"
while IFS= read -r line; do
  grep -qF -- "$line" "$work/gpiocheck.1.txt" || fail "the manual page does not show: $line"
done <"$work/stderr-lines"
# The default board library's own lines on standard error, in the page's
# section on standard error; and what a user of that library must know:
# how pins are numbered, the rights it needs, the codes it refuses with.
sed -n '/^STANDARD ERROR$/,/^EXIT STATUS$/p' "$work/gpiocheck.1.txt" >"$work/gpiocheck.1.stderr"
{ grep -o '`libTovCore\.so: [^`]*`' "$first/README.md" | tr -d '`'
  sed -n 's/^ *\(libTovCore\.so: .*\)$/\1/p' "$first/README.md"; } | sort -u >"$work/library-lines"
[ -s "$work/library-lines" ] || fail "README.md shows no line of the GPIO library on standard error"
while IFS= read -r line; do
  grep -qF -- "$line" "$work/gpiocheck.1.stderr" || fail "the manual page's STANDARD ERROR does not show: $line"
done <"$work/library-lines"
for fact in GPIO74 "bank times ten plus the bit" sudo /dev/gpiochip 0x0101 0x0104 0x0106 0x0109; do
  grep -qF -- "$fact" "$work/gpiocheck.1.wide" || fail "the manual page does not tell the GPIO library's \"$fact\""
done
# What the page takes from README.md and README.md no longer has stops the
# build, instead of leaving a hole in the page: each section taken, renamed
# away in turn, and the lines on standard error, left out.
sed -n 's/^@README \(section\|block\) \(.*\)@$/\2/p' "$here/gpiocheck.1.md" | sort -u >"$work/taken"
[ -s "$work/taken" ] || fail "the manual page takes no section of README.md"
# The page's words have one source: where README.md says a thing, the
# frame takes it from there. Its sections on the options, the board
# library, the settings' opening, the exit status and the files are
# directives only; the page says nothing of a build tree.
awk '/^# / { part = substr($0, 3); next }
     part ~ /^(OPTIONS|THE BOARD LIBRARY|THE GPIO LIBRARY|SETTINGS|EXIT STATUS|FILES|REMOVING)$/ &&
       !/^@README .*@$/ && !/^[ \t]*$/ { print part ": " $0 }' \
  "$here/gpiocheck.1.md" >"$work/frame-words"
[ ! -s "$work/frame-words" ] || { cat "$work/frame-words" >&2; fail "the manual page's frame says in its own words what README.md says"; }
! grep -n 'build/\|[Rr]epository' "$work/gpiocheck.1.txt" || fail "the manual page speaks of the build tree"
grep -qF 'Trace=/tmp/gpiocheck-trace.log' "$work/gpiocheck.1.wide" || fail "the manual page does not give the simulator's Trace a full path in /tmp"
while IFS= read -r title; do
  awk -v title="$title" '{ h = $0; sub(/^###? /, "", h) } /^###? / && h == title { sub(/ .*/, " Renamed away") } { print }' \
    "$first/README.md" >"$work/README.without"
  ! cmp -s "$first/README.md" "$work/README.without" || fail "no heading \"$title\" in README.md to rename"
  if awk -v version=0 -v date=0 -f "$here/manpage.awk" "$work/README.without" "$here/gpiocheck.1.md" >/dev/null 2>&1; then
    fail "manpage.awk made a page from a README.md without the section \"$title\""
  fi
done <"$work/taken"
grep -v '^ *gpiocheck: ' "$first/README.md" >"$work/README.without"
if awk -v version=0 -v date=0 -f "$here/manpage.awk" "$work/README.without" "$here/gpiocheck.1.md" >/dev/null 2>&1; then
  fail "manpage.awk made a page from a README.md that shows no line on standard error"
fi
sed 's/libTovCore\.so: /libTovCore.so - /g' "$first/README.md" >"$work/README.without"
if awk -v version=0 -v date=0 -f "$here/manpage.awk" "$work/README.without" "$here/gpiocheck.1.md" >/dev/null 2>&1; then
  fail "manpage.awk made a page from a README.md that shows no line of the board library on standard error"
fi
echo "the manual page: $(wc -l <"$work/gpiocheck.1.txt") lines, every section, $(wc -l <"$work/stderr-lines") lines of the program's and $(wc -l <"$work/library-lines") of the GPIO library's on standard error"

echo "== the same bytes from another folder"
# The snapshot's second copy, in a folder of another name, built by another
# user (the user nobody, whose files dpkg-deb must still give to root)
# under another umask and time zone.
mkdir -p "$shared/again"
chown -R nobody:nogroup "$shared/elsewhere" "$shared/again"
again=$(as_nobody SOURCE_DATE_EPOCH="$epoch" TZ=Asia/Tokyo \
  sh -c 'umask 077 && exec sh "$0/package/build-deb.sh" "$0" "$1"' "$copy" "$shared/again")
if ! cmp "$deb" "$again"; then
  dpkg-deb -I "$deb" md5sums >"$work/md5sums.first" 2>/dev/null || true
  dpkg-deb -I "$again" md5sums >"$work/md5sums.again" 2>/dev/null || true
  diff "$work/md5sums.first" "$work/md5sums.again" >&2 || true
  fail "$again, built in $copy, has other bytes than $deb, built from the same files"
fi
echo "$again: the same bytes ($(sha256sum "$deb" | cut -c1-16)...)"

echo "== install test in a clean Debian 12 root"
# An older version to upgrade from: the same files, a lower version and a
# sample settings file that differs, as when a release changes the sample.
older=$work/older
rm -rf "$older" "$older.deb"
dpkg-deb -R "$deb" "$older"
sed -i "s/^Version: .*/Version: $version~older/" "$older/DEBIAN/control"
printf '; the older sample\n' >>"$older/etc/gpiocheck/GPIOSet.ini"
(cd "$older" && find . -type f ! -path './DEBIAN/*' -printf '%P\n' | sort | xargs md5sum) >"$older/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$older" "$older.deb" >/dev/null

root=$source/build/debroot/bookworm
sh "$here/debroot.sh" "$root"
layer=$work/layer
rm -rf "$layer"
mkdir -p "$layer/upper" "$layer/work" "$layer/merged"
# A mount namespace of its own: the overlay on the kept root and /proc go
# away with the test, whatever way it ends; the kept root stays clean.
unshare --mount --propagation private sh -euc '
  mount -t overlay overlay -o "lowerdir=$1,upperdir=$2/upper,workdir=$2/work" "$2/merged"
  mount -t proc proc "$2/merged/proc"
  cp "$3" "$2/merged/tmp/gpiocheck.deb"
  cp "$4" "$2/merged/tmp/gpiocheck-older.deb"
  cp "$5" "$2/merged/tmp/install-test.sh"
  exec chroot "$2/merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    /bin/sh /tmp/install-test.sh /tmp/gpiocheck.deb /tmp/gpiocheck-older.deb
' sh "$root" "$layer" "$deb" "$older.deb" "$here/install-test.sh"
rm -rf "$layer"
echo "package test passed"
