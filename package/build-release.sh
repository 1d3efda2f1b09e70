#!/bin/sh
# build-release.sh SNAPSHOT RELEASE OUTDIR [FOLDER [USER]]: builds the
# package for one Debian release (package/releases) as Debian's builders
# do, with dpkg-buildpackage in a clean root of that release (made once
# into build/roots/RELEASE-build and kept; each build runs on an overlay of
# it, in a mount namespace of its own, so the root stays clean). SNAPSHOT
# is a tar of the sources (snapshot.sh), unpacked into FOLDER in the root
# (/build/gpiocheck unless given) and built by USER (root unless given,
# under the caller's umask and TZ). The version is the changelog's with
# +debNUMBER after it, so that a newer release's build sorts above an
# older one's. Copies the .deb, the -dbgsym .ddeb, .buildinfo and .changes
# into OUTDIR and prints the .deb's path.
set -eu
# The caller's umask is the build's; the root's layers need the usual one.
build_umask=$(umask)
umask 022
here=$(cd "$(dirname "$0")" && pwd)
snapshot=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
release=$2 folder=${4:-/build/gpiocheck} user=${5:-root}
mkdir -p "$3"
outdir=$(cd "$3" && pwd)
checkout=$(cd "$here/.." && pwd)
number=$(awk -v r="$release" '$1 == r { print $2 }' "$here/releases")
[ -n "$number" ] || { echo "build-release.sh: $release is not in package/releases" >&2; exit 2; }
if [ "$(id -u)" -ne 0 ]; then
  echo "build-release.sh: building in a root of Debian $release needs root (mounts, chroot)" >&2
  exit 1
fi

root=$checkout/build/roots/$release-build
sh "$here/debian-root.sh" "$release" build "$root" >&2
work=$(mktemp -d "$checkout/build/roots/build-$release.XXXXXX")
trap 'rm -rf "$work"' EXIT

sh "$here/on-overlay.sh" "$root" "$work" sh -euc '
  snapshot=$1 folder=$2 user=$3 release=$4 number=$5 build_umask=$6
  merged=$MERGED
  mkdir -p "$merged$folder"
  tar -xf "$snapshot" -C "$merged$folder"
  # The release'"'"'s entry atop the changelog, by the same maintainer a
  # second after the entry below it: the build time stays the changelog'"'"'s.
  changelog=$merged$folder/debian/changelog
  version=$(sed -n "1s/^gpiocheck (\([^)]*\)).*/\1/p" "$changelog")
  trailer=$(sed -n "/^ -- /{p;q}" "$changelog")
  maintainer=${trailer%%>*}
  when=$(LC_ALL=C date -u -R -d "@$(($(date -d "${trailer#*>  }" +%s) + 1))")
  { printf "gpiocheck (%s+deb%s) %s; urgency=medium\n\n  * Built for Debian %s (%s).\n\n%s>  %s\n\n" \
      "$version" "$number" "$release" "$number" "$release" "$maintainer" "$when"
    cat "$changelog"; } >"$changelog.new"
  mv "$changelog.new" "$changelog"
  [ "$user" = root ] || chroot "$merged" chown -R "$user:" "$(dirname "$folder")"
  chroot "$merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 TZ="${TZ:-UTC}" \
    setpriv --reuid="$user" --regid="$(chroot "$merged" id -g "$user")" --clear-groups \
    sh -c "umask $build_umask && cd \"\$0\" && dpkg-buildpackage --no-sign -b" "$folder" >&2
' sh "$snapshot" "$folder" "$user" "$release" "$number" "$build_umask"

built=$work/upper$(dirname "$folder")
for file in "$built"/*.deb "$built"/*.ddeb "$built"/*.buildinfo "$built"/*.changes; do
  [ -e "$file" ] && cp "$file" "$outdir/"
done
ls "$outdir"/gpiocheck_*+deb"$number"_*.deb
