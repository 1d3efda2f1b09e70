#!/bin/sh
# tools-gather.sh TOOLS_DIR: gpioset and gpioinfo of the system this runs
# on, which must be libgpiod 1.x's, with every shared object they load (its
# own ldd), laid out as the guest's files in TOOLS_DIR/files (tools.sh).
set -eu
out=$1
rm -rf "$out/files"
mkdir -p "$out/files/bin"
for tool in gpioset gpioinfo; do
  version=$("$tool" --version | head -n 1)
  case "$version" in
    *" v1."*) cp "$(command -v "$tool")" "$out/files/bin/" ;;
    *)
      echo "tools-gather.sh: the guest needs libgpiod 1.x's $tool, not: $version" >&2
      exit 1
      ;;
  esac
done
for tool in "$out"/files/bin/*; do
  ldd "$tool" | awk '/=> \// { print $3 } /^\t\/.*ld-linux/ { print $1 }'
done | sort -u >"$out/objects"
while read -r object; do
  mkdir -p "$out/files$(dirname "$object")"
  cp -L "$object" "$out/files$object"
done <"$out/objects"
rm "$out/objects"
