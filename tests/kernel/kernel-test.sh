#!/bin/sh
# The board library on a real kernel: boots a Debian release's kernel under
# qemu with gpio-sim chips, runs that release's gpiocheck with its library
# there (tests/kernel/guest.sh) and judges what the kernel showed: the
# report byte for byte, gpio-sim's sysfs values and the kernel's GPIO trace
# events. The same cases and checks for every release.
#   kernel-test.sh KERNEL_DIR GUEST_DIR VERSION OUT_DIR
# KERNEL_DIR as build-kernel.sh leaves it, GUEST_DIR as programs.sh does.
# Exit status 0 when every check holds, 77 when qemu cannot run here, 1
# otherwise (each failed check on standard output).
set -u
here=$(cd "$(dirname "$0")" && pwd)
kernel=$1 guest=$2 version=$3 out=$4

bios="GPIOCHECK-BIOS 4.6.5 (kernel test)"
board="GPIOCHECK BOARD-74"
product="GPIOCHECK PRODUCT-1"
echo "kernel $(cat "$kernel/release")"
status=0
for boot in cases identity; do
  # The board's name, and then a machine whose firmware gives none, where
  # the product's name stands for the platform.
  set -- -smbios "type=0,version=$bios" -smbios "type=1,product=$product"
  [ $boot = identity ] || set -- "$@" -smbios "type=2,product=$board"
  sh "$here/run-guest.sh" "$kernel" "$guest" $boot "$out/$boot" "$@" || status=$?
  [ $status -eq 0 ] || exit $status
  echo "$boot: the guest ran in $(cat "$out/$boot/boot-ms") ms"
done

failures=0
fail() {
  echo "FAIL $1: $2"
  failures=$((failures + 1))
}

banner="=============================================="
separator="--------------------------------------"

# The report of a full run: PIN DELAY PLATFORM and the three state lines;
# IDENTITY_LINES, when set, stands in for the BIOS and platform lines.
full_report() {
  printf '%s\nDLL Version [%s]\n' "$banner" "$version"
  if [ -n "${identity_lines:-}" ]; then
    printf '%s\n' "$identity_lines"
  else
    printf 'BIOS Version [%s]\nPlatform [%s]\n' "$bios" "$3"
  fi
  printf '%s\nGet GPIO%s\nDELAYTIME = %s\n\n' "$banner" "$1" "$2"
  printf 'Currnet state\n%s\n%s\n' "$separator" "$4"
  printf '\nNew state before delay\n%s\n%s\n' "$separator" "$5"
  printf '\nNew state after delay\n%s\n%s\n' "$separator" "$6"
}

failed_start() { printf '%s\nDLL Version [%s]\n%s\n' "$banner" "$version" "$1"; }

# The identification alone, of a run that has no pin to touch.
identification() {
  printf '%s\nDLL Version [%s]\nBIOS Version [%s]\nPlatform [%s]\n%s\n' "$banner" "$version" "$bios" "$board" "$banner"
}

# The report on standard output, byte for byte, and exit status 0.
check_report() {
  dir=$1
  shift
  if ! "$@" >"$dir/expected"; then
    fail "$dir" "no expected report"
  elif ! cmp -s "$dir/expected" "$dir/stdout"; then
    fail "$dir" "the report differs from the expected one:"
    diff "$dir/expected" "$dir/stdout" | sed 's/^/    /'
  fi
  [ "$(cat "$dir/status" 2>/dev/null)" = 0 ] || fail "$dir" "exit status $(cat "$dir/status" 2>/dev/null)"
}

# The global GPIO number of LINE of the chip labelled LABEL in that run.
global_line() { awk -v label="$2" -v line="$3" '$1 == label { print $2 + line }' "$1/chips"; }

# The device of the chip labelled LABEL in that run.
device_of() { awk -v label="$2" '$1 == label { print $2 }' "$1/devices"; }

# The library's lines on standard error: LINE, once, and no other.
check_library_line() {
  [ "$(grep '^libTovCore\.so: ' "$1/stderr")" = "$2" ] || fail "$1" "not the library's one line '$2' on standard error:
$(sed 's/^/    /' "$1/stderr")"
}

# The run's GPIO trace events as "seconds gpio kind value": kind get, set,
# in or out.
events() {
  awk '{
    for (i = 2; i < NF - 2; ++i) {
      if ($i != "gpio_value:" && $i != "gpio_direction:") continue
      stamp = $(i - 1); sub(/:$/, "", stamp); value = $(i + 3); gsub(/[()]/, "", value)
      print stamp, $(i + 1), $(i + 2), value
    }
  }' "$1/trace"
}

expect_value() {
  actual=$(cat "$1/value-$2" 2>/dev/null)
  [ "$actual" = "$3" ] || fail "$1" "gpio-sim's value $2 is '$actual', not $3"
}

# A pin driven low, held through the wait and driven high: DIR LABEL LINE
# DELAY_MS PULL(0|1) WAIT(full|cut).
check_drive() {
  dir=$1 gpio=$(global_line "$1" "$2" "$3") delay=$4 pull=$5 wait=$6
  if [ -z "$gpio" ]; then
    fail "$dir" "no chip labelled $2"
    return
  fi
  events "$dir" >"$dir/events"
  # Every event on the configured line, and the drives exactly these.
  others=$(awk -v gpio="$gpio" '$2 != gpio' "$dir/events" | wc -l)
  [ "$others" -eq 0 ] || fail "$dir" "$others trace events on other lines than $gpio"
  drives=$(awk '$3 != "get" { printf "%s %s;", $3, $4 }' "$dir/events")
  [ "$drives" = "set 0;out 0;set 1;" ] || fail "$dir" "the drives in the trace are '$drives', not one low and one high"
  # The prior state was read before anything was driven.
  first=$(awk 'NR == 1 { print $3 }' "$dir/events")
  [ "$first" = get ] || fail "$dir" "the first event on the line is '$first', not a read"
  # The pulse, and the wait alone: from the read after the low drive to the
  # high drive (the program stood still before that read, not within this).
  awk -v delay="$delay" -v wait="$wait" -v dir="$dir" '
    $3 == "set" && $4 == 0 { low = $1 }
    $3 == "get" && low != "" && high == "" { lastRead = $1 }
    $3 == "set" && $4 == 1 { high = $1 }
    END {
      pulse = (high - low) * 1000; waited = (high - lastRead) * 1000
      printf "%.3f\n", pulse > (dir "/pulse-ms")
      if (wait == "full" && waited < delay) { printf "FAIL %s: the wait in the trace is %.3f ms, below %d ms\n", dir, waited, delay; exit 1 }
      if (wait == "cut" && pulse >= delay) { printf "FAIL %s: the interrupted pulse is %.3f ms, not below %d ms\n", dir, pulse, delay; exit 1 }
    }' "$dir/events" || failures=$((failures + 1))
  expect_value "$dir" at-read2 0
  expect_value "$dir" at-release 1
  # Held through the wait, under the program's name.
  for point in read2 release; do
    grep -Eq "^[[:space:]]*line +$3:.*\"gpiocheck\" +output" "$dir/gpioinfo-at-$point" ||
      fail "$dir" "gpioinfo does not show line $3 as an output held by gpiocheck at $point"
  done
  # After the release gpio-sim gives the line back to its pull.
  expect_value "$dir" after "$pull"
}

# Nothing on any line: no read, no drive.
check_untouched() {
  events "$1" >"$1/events"
  [ ! -s "$1/events" ] || fail "$1" "$(wc -l <"$1/events") GPIO trace events, none expected"
}

r=$out/cases/results
i=$out/identity/results
low=ESCORE_GPIO_OUTPUT_LOW high=ESCORE_GPIO_OUTPUT_HIGH

# No chip that the rule names: 0x0101, nothing touched, and the library's
# line naming the labels it looked for, whether the Fintek driver's module
# is loaded, and what to do. CASE:LINE.
fintek="no GPIO chip is labelled gpio-f7188x-N (the Fintek driver's banks)"
unloaded=", and the module gpio-f7188x is not loaded: "
loaded=", though the module gpio-f7188x is loaded: "
load_fintek='load it with "sudo modprobe gpio-f7188x", and at every boot with a file in /etc/modules-load.d/'
load_fintek=$load_fintek' that names it ("echo gpio-f7188x | sudo tee /etc/modules-load.d/gpio-f7188x.conf")'
load_driver="load the chips' driver with \"sudo modprobe\" (gpio-f7188x for a Fintek Super I/O's banks), and at"
load_driver=$load_driver' every boot with a file in /etc/modules-load.d/ that names it; "gpiodetect" lists the chips there are'
look_fintek='"sudo dmesg" may say why it made no chip, and "gpiodetect" lists the chips there are, for a profile'
look_fintek=$look_fintek' TovCoreGpio.ini to name'
look_profile='"gpiodetect" lists the chips there are, whose labels the profile must name'
three_labels="no GPIO chip is labelled gpio_it87, gpio-f7188x-5 or gpio-winbond"
for no_chip in \
  "no-chip:$fintek$unloaded$load_fintek" \
  "no-chip-loaded:$fintek$loaded$look_fintek" \
  "not-superio:$fintek$unloaded$load_fintek" \
  "profile-no-chip:$three_labels (the banks in /run/profile-no-chip/TovCoreGpio.ini)$unloaded$load_driver" \
  "profile-empty-loaded:no GPIO chip is named in [BANKS] of /run/profile-empty-loaded/TovCoreGpio.ini$loaded$look_profile"; do
  dir=$r/${no_chip%%:*}
  check_report "$dir" failed_start "(0x0101) ERRLIB_PLATFORM_UNSUPPORT"
  check_untouched "$dir"
  check_library_line "$dir" "libTovCore.so: ${no_chip#*:}"
done

# Pins driven: CASE PIN DELAY PRIOR_STATE LABEL LINE PULL WAIT, as
# check_drive takes the last four.
for drive in \
  "drive-input 74 700 ESCORE_GPIO_INPUT_HIGH gpio-f7188x-7 4 1 full" \
  "drive-output 75 300 ESCORE_GPIO_OUTPUT_HIGH gpio-f7188x-7 5 1 full" \
  "interrupt 76 5000 ESCORE_GPIO_INPUT_LOW gpio-f7188x-7 6 0 cut" \
  "bank-zero 1 0 ESCORE_GPIO_INPUT_LOW gpio-f7188x-0 1 0 full" \
  "profile 23 100 ESCORE_GPIO_INPUT_LOW sim-other 7 0 full" \
  "profile-bank0 2 0 ESCORE_GPIO_INPUT_LOW sim-other 2 0 full" \
  "profile-bank0-first 0 0 ESCORE_GPIO_INPUT_LOW sim-other 9 0 full" \
  "f81804 54 100 ESCORE_GPIO_INPUT_LOW gpio-f7188x-3 4 0 full" \
  "profile-at-limit 24 0 ESCORE_GPIO_INPUT_LOW sim-other 8 0 full" \
  "profile-long 21 0 ESCORE_GPIO_INPUT_LOW superio-gpio-bank-with-long-label-7 1 0 full" \
  "locked-other 71 100 ESCORE_GPIO_INPUT_LOW gpio-f7188x-7 1 0 full"; do
  # The row, split into its words.
  set -- $drive
  check_report "$r/$1" full_report "$2" "$3" "$board" "$4" $low $high
  check_drive "$r/$1" "$5" "$6" "$3" "$7" "$8"
done
[ -f "$r/interrupt/signal-sent" ] || fail "$r/interrupt" "the program was not seen in its wait before the interrupt"

# The code of the library's refusal, as the run names it on standard error.
check_refusal() {
  grep -q "($2 " "$1/stderr" || fail "$1" "no refusal with $2 on standard error"
}

# No settings file: the identification, no pin requested, and the one line
# that says why, naming the file.
check_report "$r/no-settings" identification
check_untouched "$r/no-settings"
no_settings="gpiocheck: settings not read: cannot read /run/no-settings/GPIOSet.ini; no pin is chosen, so none was touched"
[ "$(cat "$r/no-settings/stderr")" = "$no_settings" ] || fail "$r/no-settings" "not the one line '$no_settings' on standard error:
$(sed 's/^/    /' "$r/no-settings/stderr")"

# Held by the kernel (a hog driven high) and by another program (high):
# read as disabled, never driven, still high throughout; the holder named
# once, as the kernel names it, though the run asks for the line five times.
# CASE PIN LINE HOLDER.
for held in "held-kernel 73 3 kernel-hog" "held-program 72 2 gpioset"; do
  set -- $held
  check_report "$r/$1" full_report "$2" 200 "$board" \
    ESCORE_GPIO_DISABLED ESCORE_GPIO_DISABLED ESCORE_GPIO_DISABLED
  check_untouched "$r/$1"
  check_refusal "$r/$1" 0x0109
  for point in before at-read2 at-release after; do expect_value "$r/$1" $point 1; done
  check_library_line "$r/$1" "libTovCore.so: pin $2, line $3 of gpio-f7188x-7 ($(device_of "$r/$1" gpio-f7188x-7)),\
 is held by \"$4\"; the library leaves it alone"
done

# A holder named with control characters: each shown as '?', the C1 one's
# two bytes too.
check_report "$r/held-odd" full_report 50 0 "$board" ESCORE_GPIO_DISABLED ESCORE_GPIO_DISABLED ESCORE_GPIO_DISABLED
check_untouched "$r/held-odd"
check_library_line "$r/held-odd" "libTovCore.so: pin 50, line 0 of odd-holder ($(device_of "$r/held-odd" odd-holder)),\
 is held by \"x??2J?[31m\"; the library leaves it alone"

# Pins no rule names: the pin reads as no GPIO, and nothing is touched.
for pin in 99 78 6 -71; do
  check_report "$r/no-line$pin" full_report "$pin" 0 "$board" \
    ESCORE_GPIO_NOT_GPIO ESCORE_GPIO_NOT_GPIO ESCORE_GPIO_NOT_GPIO
  check_untouched "$r/no-line$pin"
  check_refusal "$r/no-line$pin" 0x0106
done
# A pin of the Fintek chips when a profile names others, a label two chips
# carry (by the default rule and by a profile), bits 8 and 9 of a bank on a
# chip of sixteen lines.
for named in profile-default-pin:74 twin:74 profile-twin:74 twin-hidden:74 profile-long-twin:21 profile-bit28:28 \
  profile-bit29:29; do
  check_report "$r/${named%:*}" full_report "${named#*:}" 0 "$board" \
    ESCORE_GPIO_NOT_GPIO ESCORE_GPIO_NOT_GPIO ESCORE_GPIO_NOT_GPIO
  check_untouched "$r/${named%:*}"
  check_refusal "$r/${named%:*}" 0x0106
done

# Profiles there but not readable whole: the start fails, naming the file
# and the reason, before any line is touched.
for unreadable in "profile-unreadable:Permission denied" "profile-folder:Is a directory" \
  "profile-oversized:larger than 1048576 bytes"; do
  dir=$r/${unreadable%%:*}
  check_report "$dir" failed_start "(0x0104) ERRLIB_LIB_INIT_FAIL"
  check_untouched "$dir"
  check_library_line "$dir" "libTovCore.so: cannot read /run/${unreadable%%:*}/TovCoreGpio.ini: ${unreadable#*:}"
done
check_report "$r/profile-linked" failed_start "(0x0104) ERRLIB_LIB_INIT_FAIL"
check_untouched "$r/profile-linked"
check_library_line "$r/profile-linked" "libTovCore.so: cannot read /run/etc/gpiocheck/TovCoreGpio.ini: Is a directory"

# The calls no run makes, and what they did to line 0 of bank 7.
calls_expected() {
  cat <<'CALLS'
read before start -> 0 0x0100 state 0
drive before start -> 0 0x0100
start -> 1 0x0000
BIOS size -> 1 0x0000
BIOS fill one short -> 0 0x0108
BIOS no length -> 0 0x0105
set state 0 -> 0 0x0105
set state 1 -> 0 0x0105
set state 2 -> 0 0x0105
set state 3 -> 0 0x0105
set state 64 -> 0 0x0105
set state -16 -> 0 0x0105
read untouched -> 1 0x0000 state 4
set input high -> 1 0x0000
read input -> 1 0x0000 state 4
set output high -> 1 0x0000
read output -> 1 0x0000 state 32
set input low -> 1 0x0000
read input again -> 1 0x0000 state 8
read with no record -> 0 0x0105
set pin with no line -> 0 0x0106
read held -> 0 0x0109 state 2
set held -> 0 0x0109
release -> 1 0x0000
read after release -> 0 0x0100 state 0
start again -> 1 0x0000
read held after the new start -> 0 0x0109 state 2
release again -> 1 0x0000
CALLS
}
check_report "$r/calls" calls_expected
events "$r/calls" >"$r/calls/events"
gpio=$(global_line "$r/calls" gpio-f7188x-7 0)
others=$(awk -v gpio="$gpio" '$2 != gpio' "$r/calls/events" | wc -l)
[ "$others" -eq 0 ] || fail "$r/calls" "$others trace events on other lines than $gpio"
drives=$(awk '$3 != "get" { printf "%s %s;", $3, $4 }' "$r/calls/events")
[ "$drives" = "in 0;set 1;out 0;in 0;" ] || fail "$r/calls" "the trace shows '$drives', not input, output high, input"
# The held line's holder: named once in each start, however often asked for.
holder="libTovCore.so: pin 73, line 3 of gpio-f7188x-7 ($(device_of "$r/calls" gpio-f7188x-7)), is held by \"kernel-hog\";"
holder="$holder the library leaves it alone"
[ "$(cat "$r/calls/stderr")" = "$(printf '%s\n%s' "$holder" "$holder")" ] ||
  fail "$r/calls" "not the holder's line once in each start on standard error:
$(sed 's/^/    /' "$r/calls/stderr")"

no_dmi="(0x0103) ERRLIB_API_CURRENT_UNSUPPORT"
identity_lines=$(printf '%s\n%s\n%s\n%s' "$no_dmi" "$no_dmi" "$no_dmi" "$no_dmi")
check_report "$r/no-dmi" full_report 77 0 "" ESCORE_GPIO_INPUT_LOW $low $high
identity_lines=""

# Chips that may not be opened: every bank chip (one of them named), and,
# where sysfs shows no labels or no chip's device, another device's.
check_report "$r/unprivileged" failed_start "(0x0104) ERRLIB_LIB_INIT_FAIL"
check_untouched "$r/unprivileged"
device=$(sed -n 's/^libTovCore\.so: cannot open \(.*\): Permission denied$/\1/p' "$r/unprivileged/stderr")
awk '$1 ~ /^(gpio-f7188x-[07]|sim-other)$/ { print $2 }' "$r/unprivileged/devices" | grep -qxF "${device:-none}" ||
  fail "$r/unprivileged" "no bank chip named on standard error"
check_library_line "$r/unprivileged" "libTovCore.so: cannot open $device: Permission denied"
for hidden in locked-other-no-labels locked-other-no-parents; do
  check_report "$r/$hidden" failed_start "(0x0104) ERRLIB_LIB_INIT_FAIL"
  check_untouched "$r/$hidden"
  check_library_line "$r/$hidden" "libTovCore.so: cannot open $(device_of "$r/$hidden" chipset-gpio): Permission denied"
done

check_report "$i/identity" full_report 74 0 "$product" ESCORE_GPIO_INPUT_LOW $low $high

if [ $failures -ne 0 ]; then
  echo "$failures checks failed; the guest's results are in $out"
  exit 1
fi
echo "all checks hold; pulses from the kernel's trace (ms):"
for dir in "$r"/*/; do
  [ -f "$dir/pulse-ms" ] && echo "  $(basename "$dir"): $(cat "$dir/pulse-ms")"
done
exit 0
