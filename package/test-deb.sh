#!/bin/sh
# test-deb.sh SOURCE WORK RELEASE: the package test for one Debian release
# (package/releases). Takes one snapshot of SOURCE's files, builds the
# package from it in a clean root of that release as `make package` does
# (build-release.sh) and checks it with that release's own tools:
#   1. its version and dependencies, as the release's dpkg-shlibdeps
#      computed them;
#   2. that release's lintian: no error and no warning (overrides carry
#      their reason);
#   3. the manual page;
#   4. the same bytes from a second build of the snapshot in another
#      folder, by another user with another umask in another time zone;
#   5. install-test.sh in a clean root of the release: install, a full
#      report, an upgrade that keeps the edited settings, remove, purge.
# WORK is a scratch folder of the test's; the roots are made once into
# SOURCE/build/roots and kept. Needs root (chroot, mounts): it says so and
# reports itself skipped (77) elsewhere.
set -eu
source=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
release=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "the package test needs root (mmdebstrap, chroot, mounts): skipped"
  exit 77
fi
export LC_ALL=C.UTF-8

fail() {
  echo "FAILED ($release): $*" >&2
  exit 1
}
here=$source/package
number=$(awk -v r="$release" '$1 == r { print $2 }' "$here/releases")
gpiod=$(awk -v r="$release" '$1 == r { print $3 }' "$here/releases")
[ -n "$number" ] || fail "$release is not in package/releases"

# A command as root in a root of the release, on an overlay that goes away
# with it: ROOT COMMAND...; FILES=... are copied into its /tmp first.
in_root() { sh "$here/in-root.sh" "$@"; }

echo "== one snapshot of the sources"
# Both builds and every check below take the working tree's files as they
# were at this moment (snapshot.sh), so that an edit made while the test
# runs cannot change its verdict.
rm -rf "$work/first" "$work/built" "$work/built-again" "$work/unpacked"
mkdir -p "$work/first"
echo "$(sh "$here/snapshot.sh" "$source" "$work/snapshot.tar") files"
tar -xf "$work/snapshot.tar" -C "$work/first"
first=$work/first

echo "== build in a clean Debian $release root"
deb=$(sh "$here/build-release.sh" "$work/snapshot.tar" "$release" "$work/built" 2>"$work/build.log") \
  || { tail -n 30 "$work/build.log" >&2; fail "the package did not build (the whole log: $work/build.log)"; }
version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$deb: Version $version, Depends $depends"
dbgsym=$(ls "$work/built"/gpiocheck-dbgsym_"$version"_*.*deb 2>/dev/null | head -n 1)
[ -n "$dbgsym" ] || fail "no -dbgsym package beside $deb"
upstream=$(sed -n '1s/^gpiocheck (\([0-9.]*\).*/\1/p' "$first/debian/changelog")
[ "$version" = "$upstream+deb$number" ] || fail "the version is $version, not $upstream+deb$number"

echo "== dependencies and contents"
# The versions are the release's dpkg-shlibdeps'; here only who is named.
echo "$depends" | grep -q '^libc6 (>= [0-9.]*)' || fail "Depends does not name libc6 at a version: $depends"
echo "$depends" | grep -q "$gpiod (>= [0-9.]*)" || fail "Depends does not name $gpiod, the GPIO library's libgpiod on $release: $depends"
# Those tools come with the package, where apt installs what it recommends.
dpkg-deb -f "$deb" Recommends | grep -qx 'gpiod' || fail "the package does not recommend gpiod: $(dpkg-deb -f "$deb" Recommends)"
dpkg-deb -c "$deb" | awk '{ print $6 ($7 == "->" ? " -> " $8 : "") }' | sort >"$work/contents"
for file in ./usr/lib/gpiocheck/gpiocheck ./usr/lib/gpiocheck/gpio/libTovCore.so ./usr/lib/gpiocheck/simulator/libTovCore.so \
  ./etc/gpiocheck/GPIOSet.ini ./usr/share/man/man1/gpiocheck.1.gz "./usr/bin/gpiocheck -> ../lib/gpiocheck/gpiocheck" \
  "./usr/lib/gpiocheck/GPIOSet.ini -> /etc/gpiocheck/GPIOSet.ini" \
  "./usr/lib/gpiocheck/TovCoreGpio.ini -> /etc/gpiocheck/TovCoreGpio.ini" \
  "./usr/lib/gpiocheck/TovCoreSim.ini -> /etc/gpiocheck/TovCoreSim.ini"; do
  grep -qxF "$file" "$work/contents" || fail "the package has no $file"
done
dpkg-deb -I "$deb" conffiles | grep -qx /etc/gpiocheck/GPIOSet.ini || fail "/etc/gpiocheck/GPIOSet.ini is no configuration file"
# No link the alternatives keep: dpkg and update-alternatives would fight
# over it.
! grep -q '^\./usr/lib/gpiocheck/libTovCore\.so' "$work/contents" || fail "the package ships the link the alternatives keep"

echo "== lintian of Debian $release"
# The release's own lintian, not as root, which lintian advises against.
# Every tag is shown; errors and warnings fail, and so does any hardening
# tag, which lintian gives only as information where a flag is missing.
status=0
FILES="$deb $dbgsym" in_root "$source/build/roots/$release-build" sh -c '
  chmod 0644 /tmp/*.deb
  cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME=/nonexistent TMPDIR=/tmp \
    lintian --fail-on error,warning --display-info --display-experimental --pedantic --show-overrides /tmp/*.deb
' >"$work/lintian.log" 2>&1 || status=$?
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
# A newer groff than the page's release has (Debian 13's, rendering Debian
# 12's page) lacks the constant-width font C that release's go-md2man
# names: that says nothing of the page on its own release.
MANWIDTH=80 man -l "$page" 2>&1 >/dev/null | grep -v "warning: cannot select font 'C'$" >"$work/man-80.err" || true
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
sed -n 's/^@README \(section\|block\) \(.*\)@$/\2/p' "$first/package/gpiocheck.1.md" | sort -u >"$work/taken"
[ -s "$work/taken" ] || fail "the manual page takes no section of README.md"
# The page's words have one source: where README.md says a thing, the
# frame takes it from there. Its sections on the options, the board
# library, the settings' opening, the exit status and the files are
# directives only; the page says nothing of a build tree.
awk '/^# / { part = substr($0, 3); next }
     part ~ /^(OPTIONS|THE BOARD LIBRARY|THE GPIO LIBRARY|SETTINGS|EXIT STATUS|FILES|REMOVING)$/ &&
       !/^@README .*@$/ && !/^[ \t]*$/ { print part ": " $0 }' \
  "$first/package/gpiocheck.1.md" >"$work/frame-words"
[ ! -s "$work/frame-words" ] || { cat "$work/frame-words" >&2; fail "the manual page's frame says in its own words what README.md says"; }
! grep -n 'build/\|[Rr]epository' "$work/gpiocheck.1.txt" || fail "the manual page speaks of the build tree"
grep -qF 'Trace=/tmp/gpiocheck-trace.log' "$work/gpiocheck.1.wide" || fail "the manual page does not give the simulator's Trace a full path in /tmp"
while IFS= read -r title; do
  awk -v title="$title" '{ h = $0; sub(/^###? /, "", h) } /^###? / && h == title { sub(/ .*/, " Renamed away") } { print }' \
    "$first/README.md" >"$work/README.without"
  ! cmp -s "$first/README.md" "$work/README.without" || fail "no heading \"$title\" in README.md to rename"
  if awk -v version=0 -v date=0 -f "$first/package/manpage.awk" "$work/README.without" "$first/package/gpiocheck.1.md" >/dev/null 2>&1; then
    fail "manpage.awk made a page from a README.md without the section \"$title\""
  fi
done <"$work/taken"
grep -v '^ *gpiocheck: ' "$first/README.md" >"$work/README.without"
if awk -v version=0 -v date=0 -f "$first/package/manpage.awk" "$work/README.without" "$first/package/gpiocheck.1.md" >/dev/null 2>&1; then
  fail "manpage.awk made a page from a README.md that shows no line on standard error"
fi
sed 's/libTovCore\.so: /libTovCore.so - /g' "$first/README.md" >"$work/README.without"
if awk -v version=0 -v date=0 -f "$first/package/manpage.awk" "$work/README.without" "$first/package/gpiocheck.1.md" >/dev/null 2>&1; then
  fail "manpage.awk made a page from a README.md that shows no line of the board library on standard error"
fi
echo "the manual page: $(wc -l <"$work/gpiocheck.1.txt") lines, every section, $(wc -l <"$work/stderr-lines") lines of the program's and $(wc -l <"$work/library-lines") of the GPIO library's on standard error"

echo "== the same bytes from another folder"
# The snapshot built again in a folder of another name, by another user
# (nobody, whose files dpkg-deb must still give to root), under another
# umask and time zone: the same bytes, the debug symbols' too.
again=$(TZ=Asia/Tokyo sh -c 'umask 077 && exec sh "$@"' sh "$here/build-release.sh" "$work/snapshot.tar" "$release" \
  "$work/built-again" /build/elsewhere/gpiocheck-built-again nobody 2>"$work/again.log") \
  || { tail -n 30 "$work/again.log" >&2; fail "the second build failed (the whole log: $work/again.log)"; }
for built in "$deb" "$dbgsym"; do
  other=$work/built-again/$(basename "$built")
  if ! cmp "$built" "$other"; then
    dpkg-deb -I "$built" md5sums >"$work/md5sums.first" 2>/dev/null || true
    dpkg-deb -I "$other" md5sums >"$work/md5sums.again" 2>/dev/null || true
    diff "$work/md5sums.first" "$work/md5sums.again" >&2 || true
    fail "$other, built again elsewhere by nobody, has other bytes than $built, built from the same files"
  fi
done
echo "$again: the same bytes ($(sha256sum "$deb" | cut -c1-16)...), and its -dbgsym"

echo "== install test in a clean Debian $release root"
# An older version to upgrade from: the same files, a lower version and a
# sample settings file that differs, as when a release changes the sample.
older=$work/older
rm -rf "$older" "$older.deb"
dpkg-deb -R "$deb" "$older"
sed -i "s/^Version: .*/Version: $version~older/" "$older/DEBIAN/control"
printf '; the older sample\n' >>"$older/etc/gpiocheck/GPIOSet.ini"
(cd "$older" && find . -type f ! -path './DEBIAN/*' -printf '%P\n' | sort | xargs md5sum) >"$older/DEBIAN/md5sums"
dpkg-deb --root-owner-group --build "$older" "$older.deb" >/dev/null
root=$source/build/roots/$release
sh "$here/debian-root.sh" "$release" install "$root"
cp "$deb" "$work/gpiocheck.deb"
cp "$older.deb" "$work/gpiocheck-older.deb"
FILES="$work/gpiocheck.deb $work/gpiocheck-older.deb $here/install-test.sh" in_root "$root" \
  /bin/sh /tmp/install-test.sh /tmp/gpiocheck.deb /tmp/gpiocheck-older.deb "$gpiod"
echo "package test passed"
