#!/bin/sh
# assemble-deb.sh SOURCE STAGE OUTDIR VERSION PROGRAM BOARD=LIBRARY:PRIORITY:PROFILE...
# Writes OUTDIR/gpiocheck_VERSION_ARCH.deb from the built program and board
# libraries, with Debian's own tools: dpkg-shlibdeps for the dependencies,
# dpkg-gencontrol for the control file, dpkg-deb for the archive. STAGE is
# a scratch folder of its own. The same commit gives the same bytes in any
# folder: dpkg-deb clamps the times to the commit's (SOURCE_DATE_EPOCH when
# set), owns the files by root and sorts them, gzip -n leaves out names and
# times, and the programs carry no build path (the build's flags map it
# away; see build-deb.sh).
#
# Layout: the program and its board libraries in /usr/lib/gpiocheck, where
# the program looks for libTovCore.so and GPIOSet.ini beside its real file;
# /usr/bin/gpiocheck a link to it; the settings (package/GPIOSet.ini) a
# configuration file in /etc/gpiocheck, reached by a link beside the
# program; libTovCore.so a link kept by update-alternatives, the highest PRIORITY the default; each board
# library's PROFILE, which it reads beside the program, a link into
# /etc/gpiocheck.
set -eu
[ $# -ge 6 ] || { echo "usage: assemble-deb.sh SOURCE STAGE OUTDIR VERSION PROGRAM BOARD=LIBRARY:PRIORITY:PROFILE..." >&2; exit 2; }
source=$1 stage=$2 outdir=$3 version=$4 program=$5
shift 5
here=$(cd "$(dirname "$0")" && pwd)
umask 022
export LC_ALL=C.UTF-8

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -c safe.directory="$source" -C "$source" log -1 --no-show-signature --format=%ct 2>/dev/null) || {
    echo "assemble-deb.sh: no commit in $source to take the package's time from; set SOURCE_DATE_EPOCH" >&2
    exit 1
  }
fi
export SOURCE_DATE_EPOCH
arch=$(dpkg --print-architecture)
# package/control names the one architecture the package is made and tested
# for; on another host the programs would be built for that host and
# labelled wrongly.
control_arch=$(sed -n 's/^Architecture: *//p' "$here/control")
if [ "$control_arch" != "$arch" ]; then
  echo "assemble-deb.sh: package/control says Architecture: $control_arch, but this host builds for $arch; the package is made on $control_arch only" >&2
  exit 1
fi
strip=${STRIP:-strip}

rm -rf "$stage"
root=$stage/root
debian=$stage/debian
lib=$root/usr/lib/gpiocheck
mkdir -p "$root/DEBIAN" "$root/usr/bin" "$lib" "$root/etc/gpiocheck" "$root/usr/share/man/man1" \
  "$root/usr/share/doc/gpiocheck" "$root/usr/share/lintian/overrides" "$debian"

# Stripped as dh_strip does; the debug information stays in the build tree.
install -m 0755 "$program" "$lib/gpiocheck"
"$strip" --remove-section=.comment --remove-section=.note "$lib/gpiocheck"
boards="" names=""
for board in "$@"; do
  name=${board%%=*} rest=${board#*=}
  library=${rest%%:*} rest=${rest#*:}
  priority=${rest%%:*} profile=${rest#*:}
  mkdir -p "$lib/$name"
  # A board library's profile, read beside the program when there is one:
  # a link to where the administrator puts it. The package has none.
  ln -s "/etc/gpiocheck/$profile" "$lib/$profile"
  install -m 0644 "$library" "$lib/$name/libTovCore.so"
  "$strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$lib/$name/libTovCore.so"
  boards="$boards$name $priority
"
  names="$names $name"
done
ln -s ../lib/gpiocheck/gpiocheck "$root/usr/bin/gpiocheck"
# The package's own settings name no pin that a board library can drive:
# the administrator sets the pin from the board's manual before the first
# run (the repository's sample, pin 5, is for the simulator and the zips).
install -m 0644 "$here/GPIOSet.ini" "$root/etc/gpiocheck/GPIOSet.ini"
ln -s /etc/gpiocheck/GPIOSet.ini "$lib/GPIOSet.ini"

# The manual page: the frame in package/, the shared text from README.md.
date=$(date -u -d "@$SOURCE_DATE_EPOCH" "+%B %Y")
awk -v version="$version" -v date="$date" -f "$here/manpage.awk" "$source/README.md" "$here/gpiocheck.1.md" >"$stage/gpiocheck.1.md"
go-md2man -in "$stage/gpiocheck.1.md" -out "$stage/gpiocheck.1"
gzip -9nc "$stage/gpiocheck.1" >"$root/usr/share/man/man1/gpiocheck.1.gz"

# A native package: its changelog is changelog.gz, one entry per version.
maintainer=$(sed -n 's/^Maintainer: //p' "$here/control")
cat >"$debian/changelog" <<CHANGELOG
gpiocheck ($version) stable; urgency=medium

  * gpiocheck $version.

 -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")
CHANGELOG
gzip -9nc "$debian/changelog" >"$root/usr/share/doc/gpiocheck/changelog.gz"
install -m 0644 "$here/copyright" "$root/usr/share/doc/gpiocheck/copyright"
install -m 0644 "$here/lintian-overrides" "$root/usr/share/lintian/overrides/gpiocheck"

# Maintainer scripts and control files.
printf '%s' "$boards" >"$stage/boards"
awk -v boards="$stage/boards" '$0 == "@BOARDS@" { while ((getline line < boards) > 0) print line; next } { print }' \
  "$here/postinst" >"$root/DEBIAN/postinst"
sed "s|@BOARD_NAMES@|${names# }|" "$here/prerm" >"$root/DEBIAN/prerm"
chmod 0755 "$root/DEBIAN/postinst" "$root/DEBIAN/prerm"
echo /etc/gpiocheck/GPIOSet.ini >"$root/DEBIAN/conffiles"
(cd "$root" && find . -type f ! -path './DEBIAN/*' -printf '%P\n' | sort | xargs md5sum) >"$root/DEBIAN/md5sums"

# The dependencies from the libraries the programs link, at the versions
# their symbols need; the board libraries beside the program are the
# package's own.
cp "$here/control" "$debian/control"
set --
for board in $names; do set -- "$@" "-l$lib/$board"; done
# dpkg-shlibdeps says of each that it has no version in its name, rightly:
# the program loads it by that bare name, and its dependencies count.
(cd "$stage" && dpkg-shlibdeps "$@" -Tdebian/substvars "$lib/gpiocheck" "$lib"/*/libTovCore.so) 2>"$stage/shlibdeps.log" || {
  cat "$stage/shlibdeps.log" >&2
  exit 1
}
grep -v "can't extract name and version from library name 'libTovCore.so'" "$stage/shlibdeps.log" >&2 || true
(cd "$stage" && dpkg-gencontrol -pgpiocheck -cdebian/control -ldebian/changelog -Tdebian/substvars \
  -fdebian/files -P"$root")

mkdir -p "$outdir"
deb=$outdir/gpiocheck_${version}_$arch.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
echo "$deb"
