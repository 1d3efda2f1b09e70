#!/bin/sh
# in-root.sh ROOT COMMAND...: COMMAND as root, chrooted into a kept root of
# a Debian release (debian-root.sh) laid over by a layer of its own
# (on-overlay.sh): whatever the command installs or writes there goes away
# with it, and the root stays clean for the next. FILES="..." are copied
# into its /tmp first; the host's folders in BIND="..." (absolute paths) are
# bound at the same paths, for what must outlast the command.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$1" && pwd)
shift
layer=$(mktemp -d "$(dirname "$root")/layer.XXXXXX")
trap 'rm -rf "$layer"' EXIT
sh "$here/on-overlay.sh" "$root" "$layer" sh -euc '
  for file in ${FILES:-}; do cp "$file" "$MERGED/tmp/"; done
  for dir in ${BIND:-}; do mkdir -p "$MERGED$dir" && mount --bind "$dir" "$MERGED$dir"; done
  exec chroot "$MERGED" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"
' sh "$@"
