#!/bin/sh
# in-root.sh ROOT COMMAND...: COMMAND as root in a root of a Debian release
# (debian-root.sh), chrooted into an overlay over it in a mount namespace
# of its own: whatever the command installs or writes there goes away with
# it, and the root stays clean for the next. FILES="..." are copied into
# its /tmp first; the host's folders in BIND="..." (absolute paths) are
# bound at the same paths, for what must outlast the command.
set -eu
root=$(cd "$1" && pwd)
shift
layer=$(mktemp -d "$(dirname "$root")/layer.XXXXXX")
trap 'rm -rf "$layer"' EXIT
mkdir -p "$layer/upper" "$layer/work" "$layer/merged"
unshare --mount --propagation private sh -euc '
  root=$1 layer=$2
  shift 2
  merged=$layer/merged
  mount -t overlay overlay -o "lowerdir=$root,upperdir=$layer/upper,workdir=$layer/work" "$merged"
  mount -t proc proc "$merged/proc"
  for file in ${FILES:-}; do cp "$file" "$merged/tmp/"; done
  for dir in ${BIND:-}; do mkdir -p "$merged$dir" && mount --bind "$dir" "$merged$dir"; done
  exec chroot "$merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 "$@"
' sh "$root" "$layer" "$@"
