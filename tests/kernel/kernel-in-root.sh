#!/bin/sh
# Runs as root in a root of a Debian release, where build-kernel.sh puts it:
#   kernel-in-root.sh CACHE_DIR
# Fetches the release's kernel with the root's own apt, unpacked and never
# installed, and builds what the guest needs that Debian leaves out, with
# the compiler that kernel was built with. The packages stay in
# CACHE_DIR/debs. CACHE_DIR/ready.new gets vmlinuz, config, release
# ("RELEASE VERSION"), and the modules to load, one file name a line in
# load order in `modules`, each file beside it.
set -eu
cache=$1
debs=$cache/debs
ready=$cache/ready.new
export DEBIAN_FRONTEND=noninteractive
fail() {
  echo "kernel-in-root.sh: $*" >&2
  exit 1
}
# Downloads as root into the host's folder: apt's own user may not write there.
# No terminal for dpkg's log either: the root has no /dev/pts.
apt_get() { apt-get -q -o APT::Sandbox::User=root -o Dpkg::Use-Pty=0 -o Dir::Cache::Archives="$debs/" "$@"; }
mkdir -p "$debs/partial" "$ready"
apt-get update -qq

# The kernel a system of this release runs: the image linux-image-amd64
# depends on; its headers and source of the same version.
image=$(apt-cache depends linux-image-amd64 | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }')
abi=${image#linux-image-}
abi=${abi%-amd64}
version=$(apt-cache policy "$image" | awk '/Candidate:/ { print $2 }')
series=$(echo "$abi" | cut -d. -f1,2)
[ -n "$abi" ] && [ -n "$version" ] && [ "$version" != "(none)" ] || fail "no kernel image on this release's mirror"
echo "kernel $abi-amd64 ($version)"
# The file apt-get download names a package's download.
deb() { ls "$debs/${1}_${version}_"*.deb 2>/dev/null | head -n 1; }
for package in "$image" "linux-headers-$abi-amd64" "linux-source-$series"; do
  [ -n "$(deb "$package")" ] || (cd "$debs" && apt_get download "$package=$version" >/dev/null)
  [ -n "$(deb "$package")" ] || fail "$package $version was not downloaded"
done

work=$(mktemp -d)
dpkg -x "$(deb "$image")" "$work/image"
cp "$work/image/boot/vmlinuz-$abi-amd64" "$ready/vmlinuz"
cp "$work/image/boot/config-$abi-amd64" "$ready/config"
setting() { sed -n "s/^CONFIG_$1=//p" "$ready/config"; }
echo "$abi-amd64 $version" >"$ready/release"
: >"$ready/modules"

# The guest's gpioset and gpioinfo (libgpiod 1.x) and the GPIO library's
# 1.x backend speak the character device's first ABI.
[ "$(setting GPIO_CDEV)" = y ] && [ "$(setting GPIO_CDEV_V1)" = y ] ||
  fail "$abi has no GPIO character device of the first ABI (CONFIG_GPIO_CDEV_V1)"

# Debian's own module NAME, uncompressed: busybox's insmod reads it whole.
debian_module() {
  file=$(find "$work/image" -name "$1.ko" -o -name "$1.ko.xz" -o -name "$1.ko.zst" | head -n 1)
  [ -n "$file" ] || fail "the image has no module $1"
  case $file in
    *.xz) xz -dc "$file" ;;
    *.zst) zstd -dc "$file" ;;
    *) cat "$file" ;;
  esac >"$ready/$1.ko"
  echo "$1.ko" >>"$ready/modules"
}

# configfs, through which gpio-sim makes its chips.
case $(setting CONFIGFS_FS) in
  m) debian_module configfs ;;
  y) ;;
  *) fail "$abi has no configfs (CONFIG_CONFIGFS_FS)" ;;
esac
case $(setting GPIO_SIM) in
  m) debian_module gpio-sim ;;
  y) ;;
  *)
    # gpio-sim built out of tree from the release's source against its
    # headers, with the interrupt simulator built in where Debian leaves
    # that out too; irq_sim.c's one call that modules may not make goes
    # through exported helpers. What the headers depend on is installed
    # (the common headers, kbuild, the compiler), the image they also
    # depend on is not; they are unpacked into /usr/src alone, where their
    # links lead (dpkg -x over / would put a folder where /lib links to
    # /usr/lib).
    apt_get install -y --no-install-recommends \
      $(apt-cache depends "linux-headers-$abi-amd64" | awk '$1 ~ /Depends:$/ && $2 !~ /^linux-image-/ { print $2 }') >/dev/null
    dpkg-deb --fsys-tarfile "$(deb "linux-headers-$abi-amd64")" | tar -x -C / ./usr/src
    files="drivers/gpio/gpio-sim.c drivers/gpio/gpiolib.h"
    [ "$(setting IRQ_SIM)" = y ] || files="$files kernel/irq/irq_sim.c"
    mkdir "$work/source" "$work/module"
    dpkg-deb --fsys-tarfile "$(deb "linux-source-$series")" |
      tar -x -O "./usr/src/linux-source-$series.tar.xz" |
      tar -xJ -C "$work/source" --strip-components=1 $(for file in $files; do echo "linux-source-$series/$file"; done)
    cp "$work/source/drivers/gpio/gpio-sim.c" "$work/module/gpio-sim-main.c"
    cp "$work/source/drivers/gpio/gpiolib.h" "$work/module/"
    objects=gpio-sim-main.o
    if [ -f "$work/source/kernel/irq/irq_sim.c" ]; then
      sed 's/irq_to_desc(irqnum)/irq_data_to_desc(irq_get_irq_data(irqnum))/' \
        "$work/source/kernel/irq/irq_sim.c" >"$work/module/irq_sim.c"
      grep -q 'irq_data_to_desc(irq_get_irq_data(irqnum))' "$work/module/irq_sim.c" ||
        fail "irq_sim.c of $series calls irq_to_desc no longer as it did"
      objects="$objects irq_sim.o"
    fi
    printf 'obj-m := gpio-sim.o\ngpio-sim-y := %s\nccflags-y := -I$(src)\n' "$objects" >"$work/module/Kbuild"
    make -s -C "/usr/src/linux-headers-$abi-amd64" M="$work/module" modules
    # The compiler the kernel was built with, by its major version.
    kernel_gcc=$(setting CC_VERSION_TEXT | sed -n 's/.*) \([0-9]*\)\..*/\1/p')
    module_gcc=$(readelf -p .comment "$work/module/gpio-sim.ko" | sed -n 's/.*GCC: (.*) \([0-9]*\)\..*/\1/p' | head -n 1)
    [ -n "$kernel_gcc" ] && [ "$kernel_gcc" = "$module_gcc" ] ||
      fail "gpio-sim.ko was built with gcc $module_gcc, the kernel with $(setting CC_VERSION_TEXT)"
    echo "gpio-sim built with gcc-$module_gcc, as the kernel was"
    cp "$work/module/gpio-sim.ko" "$ready/"
    echo gpio-sim.ko >>"$ready/modules"
    ;;
esac
rm -rf "$work"
