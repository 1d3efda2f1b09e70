#!/bin/sh
# snapshot.sh SOURCE TARFILE: the checkout's files as they are at this
# moment, in one tar: the tracked files and the new ones git does not
# ignore, less the tracked ones deleted from the tree. Whatever is built
# from it is built from one state of the tree, however the tree changes
# meanwhile (others may work in it). Prints the number of files.
set -eu
source=$(cd "$1" && pwd)
tarfile=$2
list=$(mktemp)
trap 'rm -f "$list" "$list.present"' EXIT
(cd "$source" && git -c safe.directory="$source" ls-files -z --cached --others --exclude-standard) >"$list"
(cd "$source" && xargs -0 sh -c 'for f; do if [ -e "$f" ] || [ -L "$f" ]; then printf "%s\0" "$f"; fi; done' sh) \
  <"$list" >"$list.present"
[ -s "$list.present" ] || { echo "snapshot.sh: git lists no file in $source" >&2; exit 1; }
tar -C "$source" --null --format=posix -T "$list.present" -cf "$tarfile"
tr -cd '\0' <"$list.present" | wc -c
