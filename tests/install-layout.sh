#!/bin/sh
# install-layout.sh BUILD_DIR WORK: what `cmake --install` makes of the
# tree under a prefix of the user's own: the program and its board
# libraries in one folder, the settings under the prefix's etc, the links
# beside the program to the board in use, the settings and the profiles,
# all within the prefix; and the installed program runs from the PATH's
# link, loading its board library and reading its settings there.
set -eu
build=$(cd "$1" && pwd)
rm -rf "$2"
mkdir -p "$2"
prefix=$(cd "$2" && pwd)/usr
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
cmake --install "$build" --prefix "$prefix" >"$2/install.log" || { cat "$2/install.log" >&2; fail "cmake --install failed"; }
dir=$prefix/lib/gpiocheck
board=simulator
[ -f "$dir/gpio/libTovCore.so" ] && board=gpio
for file in "$dir/gpiocheck" "$dir/simulator/libTovCore.so" "$prefix/etc/gpiocheck/GPIOSet.ini"; do
  [ -f "$file" ] || fail "no $file"
done
for link in "$dir/libTovCore.so:$board/libTovCore.so" "$dir/GPIOSet.ini:$prefix/etc/gpiocheck/GPIOSet.ini" \
  "$dir/TovCoreGpio.ini:$prefix/etc/gpiocheck/TovCoreGpio.ini" "$dir/TovCoreSim.ini:$prefix/etc/gpiocheck/TovCoreSim.ini" \
  "$prefix/bin/gpiocheck:$dir/gpiocheck"; do
  [ "$(readlink "${link%%:*}")" = "${link#*:}" ] || fail "${link%%:*} leads to '$(readlink "${link%%:*}")', not ${link#*:}"
done
# Nothing outside the prefix.
[ -z "$(grep -v "^-- \(Installing\|Up-to-date\): $prefix/" "$2/install.log" | grep -v '^-- Install configuration')" ] \
  || fail "the install wrote outside $prefix: $(cat "$2/install.log")"
# The installed program, as a user starts it: the simulator chosen, a pin
# set in the settings under etc.
ln -sf simulator/libTovCore.so "$dir/libTovCore.so"
printf '[GPIOSETTINGS]\nGPIO=74\nDELAYTIME=0\n' >"$prefix/etc/gpiocheck/GPIOSet.ini"
"$prefix/bin/gpiocheck" >"$2/out" 2>"$2/err" </dev/null || fail "the installed program failed: $(cat "$2/err")"
[ ! -s "$2/err" ] || fail "the installed program wrote on standard error: $(cat "$2/err")"
tail -n 1 "$2/out" | grep -qx ESCORE_GPIO_OUTPUT_HIGH && grep -qx "Get GPIO74" "$2/out" \
  || fail "the installed program did not run the pin: $(cat "$2/out")"
echo "cmake --install under $prefix: the layout, its links, and a full run"
