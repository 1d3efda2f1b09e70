#!/bin/sh
# on-overlay.sh ROOT LAYER COMMAND [ARGUMENT...]: runs COMMAND with a kept
# root of a Debian release (debian-root.sh) laid over by a writable layer,
# so that whatever the command does there leaves the root as it was. In a
# mount namespace of its own: the overlay, the root's /proc and a
# pseudo-terminal instance of its own go away with the command, however it
# ends. The root keeps its own /dev (the null device and its kind): this
# machine's devices, a GPIO chip among them, never show there. COMMAND finds the merged root in $MERGED; LAYER
# is a folder of the caller's (its upper, work and merged folders are made
# here), which the caller removes.
set -eu
root=$1 layer=$2
shift 2
mkdir -p "$layer/upper" "$layer/work" "$layer/merged"
exec unshare --mount --propagation private sh -euc '
  root=$1 layer=$2
  shift 2
  mount -t overlay overlay -o "lowerdir=$root,upperdir=$layer/upper,workdir=$layer/work" "$layer/merged"
  mount -t proc proc "$layer/merged/proc"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$layer/merged/dev/pts"
  rm -f "$layer/merged/dev/ptmx"
  ln -s pts/ptmx "$layer/merged/dev/ptmx"
  MERGED=$layer/merged exec "$@"
' sh "$root" "$layer" "$@"
