#!/bin/sh
# The programs the guest runs, out of a build tree, with every shared object
# they load, laid out as the guest's files:
#   gather.sh TREE GUEST_DIR
# The objects are the ones the system this runs on resolves (its own ldd):
# the host's for the native tree, a release's root's for a tree built there
# (programs.sh runs it in that root).
set -eu
tree=$1 guest=$2
rm -rf "$guest"
mkdir -p "$guest/opt/gpiocheck" "$guest/opt/probe"
cp "$tree/gpiocheck" "$tree/boardgpio/libTovCore.so" "$guest/opt/gpiocheck/"
cp "$tree/tests/libgpiocheck_pause_probe.so" "$guest/opt/probe/libpause.so"
cp "$tree/tests/gpiocheck_library_calls" "$guest/opt/probe/library_calls"
cp "$tree/tests/gpiocheck_gpiod_pulse" "$guest/opt/probe/gpiod_pulse"
for binary in "$guest"/opt/gpiocheck/* "$guest"/opt/probe/*; do
  # The program finds the library beside it; the helpers load it by path.
  LD_LIBRARY_PATH=$guest/opt/gpiocheck ldd "$binary" >"$guest/ldd"
  if grep -q 'not found' "$guest/ldd"; then
    echo "gather.sh: $binary loads objects this system does not have:" >&2
    cat "$guest/ldd" >&2
    exit 1
  fi
  awk '/=> \// { print $3 } /^\t\/.*ld-linux/ { print $1 }' "$guest/ldd"
done | sort -u >"$guest/objects"
rm "$guest/ldd"
while read -r object; do
  case "$object" in "$guest"/*) continue ;; esac
  mkdir -p "$guest$(dirname "$object")"
  cp -L "$object" "$guest$object"
done <"$guest/objects"
rm "$guest/objects"
