#!/bin/sh
# The kernel the real-kernel cases boot, and the simulated GPIO chip it lacks:
#   build-kernel.sh CACHE_DIR
# Debian's own 6.1 image, unpacked (never installed), and gpio-sim built as an
# out-of-tree module from Debian's linux-source-6.1 against the headers of the
# same ABI. What is downloaded and built stays in CACHE_DIR; once
# CACHE_DIR/ready/vmlinuz is there, nothing is downloaded or built again.
# Leaves in CACHE_DIR/ready: vmlinuz, configfs.ko, gpio-sim.ko, release.
set -eu
mkdir -p "$1"
cache=$(cd "$1" && pwd)
ready=$cache/ready
if [ -f "$ready/vmlinuz" ] && [ -f "$ready/gpio-sim.ko" ] && [ -f "$ready/configfs.ko" ]; then
  exit 0
fi
mkdir -p "$cache/debs"
cd "$cache"

# The newest 6.1 source the mirror has, and the image of the same version.
candidate() { apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }'; }
version=$(candidate linux-source-6.1)
if [ -z "$version" ] || [ "$version" = "(none)" ]; then
  apt-get update -qq
  version=$(candidate linux-source-6.1)
fi
abi=$(apt-cache show "linux-image-amd64=$version" 2>/dev/null |
  sed -n 's/^Depends: .*linux-image-\([0-9.]*-[0-9]*\)-amd64.*/\1/p' | head -n 1)
if [ -z "$abi" ]; then
  echo "build-kernel.sh: no linux-image-amd64 of version $version on the mirror" >&2
  exit 1
fi
release=$abi-amd64
echo "kernel $release ($version)"

packages="linux-image-$release linux-headers-$release linux-headers-$abi-common linux-kbuild-6.1 linux-source-6.1"
fetch() {
  for package in $packages; do
    ls "debs/${package}_${version}_"*.deb >/dev/null 2>&1 && continue
    (cd debs && apt-get download -q "$package=$version") || return 1
  done
}
if ! fetch; then
  apt-get update -qq
  fetch
fi

# Unpacked side by side, as dpkg would lay them out under /.
rm -rf root
mkdir root
for package in $packages; do
  [ "$package" = linux-source-6.1 ] && continue
  dpkg -x "debs/${package}_${version}_"*.deb root
done
headers=$PWD/root/usr/src/linux-headers-$release
# Its Makefile names the common headers by their installed path.
sed -i "s|/usr/src/linux-headers-$abi-common|$PWD/root/usr/src/linux-headers-$abi-common|" "$headers/Makefile"

# The three source files the module needs, out of the source tarball.
rm -rf source
mkdir source
dpkg-deb --fsys-tarfile "debs/linux-source-6.1_${version}_all.deb" |
  tar -x -O ./usr/src/linux-source-6.1.tar.xz | tar -xJ -C source --strip-components=1 \
    linux-source-6.1/drivers/gpio/gpio-sim.c linux-source-6.1/drivers/gpio/gpiolib.h \
    linux-source-6.1/kernel/irq/irq_sim.c linux-source-6.1/drivers/gpio/gpio-f7188x.c

# gpio-sim with the interrupt simulator Debian leaves out built in; the one
# call of irq_sim.c that modules may not make goes through exported helpers.
rm -rf module
mkdir module
cp source/drivers/gpio/gpio-sim.c module/gpio-sim-main.c
cp source/drivers/gpio/gpiolib.h module/
sed 's/irq_to_desc(irqnum)/irq_data_to_desc(irq_get_irq_data(irqnum))/' source/kernel/irq/irq_sim.c >module/irq_sim.c
grep -q 'irq_data_to_desc(irq_get_irq_data(irqnum))' module/irq_sim.c
cat >module/Kbuild <<'EOF'
obj-m := gpio-sim.o
gpio-sim-y := gpio-sim-main.o irq_sim.o
ccflags-y := -I$(src)
EOF
make -s -C "$headers" M="$PWD/module" modules

mkdir -p "$ready.new"
cp "root/boot/vmlinuz-$release" "$ready.new/vmlinuz"
cp "root/lib/modules/$release/kernel/fs/configfs/configfs.ko" "$ready.new/configfs.ko"
cp module/gpio-sim.ko "$ready.new/gpio-sim.ko"
echo "$release $version" >"$ready.new/release"
rm -rf "$ready"
mv "$ready.new" "$ready"
# The unpacked trees are rebuilt from the packages if ever needed again.
rm -rf root source module
