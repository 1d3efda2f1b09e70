#!/bin/sh
# Boots a kernel from build-kernel.sh once under qemu (software emulation)
# with an initramfs of the programs under test, and unpacks what the guest
# gathered:
#   run-guest.sh KERNEL_DIR GUEST_DIR MODE OUT_DIR [QEMU_ARGS...]
# KERNEL_DIR holds vmlinuz and the modules it names in `modules`; GUEST_DIR
# the programs under test with their shared objects, as programs.sh lays
# them out; MODE is the guest's (tests/kernel/guest.sh); QEMU_ARGS are
# added as they are (-smbios ...).
# Exit status 0 with OUT_DIR/results filled; 77 when qemu cannot run here at
# all (the reason on standard output); 1 otherwise.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
kernel=$1 guest=$2 mode=$3 out=$4
shift 4

if ! qemu=$(command -v qemu-system-x86_64); then
  echo "qemu-system-x86_64 is not installed"
  exit 77
fi
# Whether qemu can run a machine here at all; only then is the test skipped.
if ! reason=$(echo quit | timeout 60 "$qemu" -accel tcg -machine none -nodefaults -display none -monitor stdio 2>&1 >/dev/null); then
  echo "qemu cannot run here: $reason"
  exit 77
fi

# The cases speak libgpiod 1.x's gpioset and gpioinfo (gpioset --mode,
# gpioinfo's line format); programs.sh lays them out beside the programs
# (tools.sh), from this host or from Debian 12's root.
tools=$(dirname "$guest")/tools/files
for tool in gpioset gpioinfo; do
  [ -x "$tools/bin/$tool" ] || { echo "run-guest.sh: no $tool in $tools (tools.sh makes them)" >&2; exit 1; }
done

rm -rf "$out"
mkdir -p "$out/root" "$out/results"
root=$out/root
mkdir -p "$root/bin" "$root/modules" "$root/run" "$root/tmp"
cp "$(command -v busybox)" "$root/bin/busybox"
for applet in $("$root/bin/busybox" --list); do
  [ "$applet" = busybox ] || ln -s busybox "$root/bin/$applet"
done
while read -r module; do
  cp "$kernel/$module" "$root/modules/"
done <"$kernel/modules"
cp "$kernel/modules" "$root/modules/order"
cp "${GPIOCHECK_GUEST_SCRIPT:-$here/guest.sh}" "$root/init"
chmod 755 "$root/init"

# busybox (static), the tools the cases use (libgpiod 1.x's gpioset and
# gpioinfo, whatever release is tested) with the shared objects they load;
# then the programs under test with theirs. Where both have an object
# (libc), the programs' is the one: it is that release's, and a newer C
# library runs an older release's tools.
ldd "$(command -v busybox)" 2>/dev/null | awk '/=> \// { print $3 } /^\t\/.*ld-linux/ { print $1 }' |
  while read -r object; do
    mkdir -p "$root$(dirname "$object")"
    cp -L "$object" "$root$object"
  done
cp -R "$tools/." "$root/"
cp -R "$guest/." "$root/"
[ -e "$root/lib64" ] || ln -s lib "$root/lib64" 2>/dev/null || true

(cd "$root" && find . | sort | cpio -o -H newc --quiet) | gzip -1 >"$out/initramfs.gz"

started=$(date +%s%N)
status=0
timeout "${GPIOCHECK_GUEST_TIMEOUT:-400}" "$qemu" -accel tcg -nodefaults -display none -no-reboot -m 512 -smp 1 -serial stdio \
  -kernel "$kernel/vmlinuz" -initrd "$out/initramfs.gz" \
  -append "console=ttyS0 loglevel=1 panic=-1 gpiocheck=$mode" "$@" \
  </dev/null >"$out/console.log" 2>"$out/qemu.err" || status=$?
ended=$(date +%s%N)
echo $(((ended - started) / 1000000)) >"$out/boot-ms"

if ! grep -q GPIOCHECK-GUEST-START "$out/console.log"; then
  echo "the guest never started (qemu status $status): $(head -n 3 "$out/qemu.err" | tr '\n' ' ')" >&2
  tail -n 30 "$out/console.log" >&2
  exit 1
fi
if ! sed -n '/^GPIOCHECK-RESULTS-BEGIN/,/^GPIOCHECK-RESULTS-END/p' "$out/console.log" | tr -d '\r' |
  grep -E '^[A-Za-z0-9+/=]+$' | base64 -d | tar -xz -C "$out/results"; then
  echo "no results from the guest (qemu status $status); its console:" >&2
  tail -n 30 "$out/console.log" >&2
  exit 1
fi
