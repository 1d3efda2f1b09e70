#!/bin/sh
# Runs as the guest's init (busybox sh): simulated GPIO chips through the
# kernel's gpio-sim, then the real gpiocheck with the real board library,
# case after case. It only gathers what the kernel shows (the program's
# output, gpio-sim's sysfs values, the GPIO trace events); the host judges.
# At the end everything goes out on the console as a base64 tar between two
# marker lines, and the machine powers off.
#   kernel command line: gpiocheck=cases|identity|bench
set -u
export PATH=/bin
results=/results
tracing=/sys/kernel/tracing
mkdir -p /proc /sys /dev /tmp /etc /config "$results"
# The pause probe writes here for a program that the user nobody runs too.
chmod 1777 /tmp
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tracefs tracefs "$tracing"
echo "GPIOCHECK-GUEST-START"
cut -d' ' -f1 /proc/uptime >"$results/uptime-at-start"
printf 'root:x:0:0::/:/bin/sh\nnobody:x:65534:65534::/:/bin/sh\n' >/etc/passwd
printf 'root:x:0:\nnogroup:x:65534:\n' >/etc/group
mode=$(sed -n 's/.*gpiocheck=\([a-z]*\).*/\1/p' /proc/cmdline)

# configfs and gpio-sim, where the kernel has them as modules, in order.
while read -r module; do
  insmod "/modules/$module"
done </modules/order
mount -t configfs configfs /config
echo 1 >"$tracing/events/gpio/enable"

# A gpio-sim device with one bank per "label:lines" argument.
make_device() {
  device=/config/gpio-sim/$1
  shift
  mkdir "$device"
  bank=0
  for chip in "$@"; do
    mkdir "$device/gpio-bank$bank"
    echo "${chip%%:*}" >"$device/gpio-bank$bank/label"
    echo "${chip#*:}" >"$device/gpio-bank$bank/num_lines"
    bank=$((bank + 1))
  done
}

# Line LINE of bank BANK of device DEVICE held by the kernel itself, in
# DIRECTION, under NAME (kernel-hog unless given).
hog_line() {
  hog=/config/gpio-sim/$1/gpio-bank$2/line$3
  mkdir "$hog" "$hog/hog"
  printf '%s' "${5:-kernel-hog}" >"$hog/hog/name"
  echo "$4" >"$hog/hog/direction"
}

go_live() { echo "$2" >"/config/gpio-sim/$1/live"; }

# gpio-sim's sysfs directory of a line: DEVICE BANK LINE.
line_dir() {
  config=/config/gpio-sim/$1
  echo "/sys/devices/platform/$(cat "$config/dev_name")/$(cat "$config/gpio-bank$2/chip_name")/sim_gpio$3"
}

# Each chip's label, global base and number of lines, for reading the
# trace; and each live simulated chip's label and device.
save_chips() {
  for chip in /sys/class/gpio/gpiochip*; do
    [ -e "$chip/label" ] || continue
    echo "$(cat "$chip/label") $(cat "$chip/base") $(cat "$chip/ngpio")"
  done >"$1/chips"
  for device in /config/gpio-sim/*; do
    [ "$(cat "$device/live" 2>/dev/null)" = 1 ] || continue
    for bank in "$device"/gpio-bank*; do
      echo "$(cat "$bank/label") /dev/$(cat "$bank/chip_name")"
    done
  done >"$1/devices"
}

# Waits until the process has stopped itself more often than HANDLED times
# (or ended): 0 when that stop is at POINT. A stop at another point ends the
# wait at once, as a run that never reaches POINT must not hold the guest.
wait_stopped() {
  tries=0
  while [ $tries -lt 4000 ]; do
    [ -d "/proc/$1" ] || return 1
    if [ -f /tmp/case.stops ] && [ "$(wc -l </tmp/case.stops)" -gt "$3" ] &&
      grep -q '^State:[[:space:]]*T' "/proc/$1/status"; then
      [ "$(tail -n 1 /tmp/case.stops)" = "$2" ]
      return
    fi
    usleep 5000
    tries=$((tries + 1))
  done
  return 1
}

# The program's folder for a case: the program, the library, the settings.
prepare() {
  dir=/run/$1
  mkdir -p "$dir"
  cp /opt/gpiocheck/gpiocheck /opt/gpiocheck/libTovCore.so "$dir/"
  printf '[GPIOSETTINGS]\nGPIO=%s\nDELAYTIME=%s\n' "$2" "$3" >"$dir/GPIOSet.ini"
  chmod -R a+rX "$dir"
  mkdir -p "$results/$1"
}

trace_start() {
  echo 0 >"$tracing/tracing_on"
  echo >"$tracing/trace"
  echo 1 >"$tracing/tracing_on"
}

trace_stop() {
  echo 0 >"$tracing/tracing_on"
  cp "$tracing/trace" "$1/trace"
}

# Waits until the program sleeps after its second pin read: in its wait,
# the one place it sleeps there (its output goes to a file).
wait_in_wait() {
  tries=0
  while [ $tries -lt 2000 ]; do
    [ -d "/proc/$1" ] || return 1
    if [ "$(grep -c ' gpio_value: .* get ' "$tracing/trace")" -ge 2 ] &&
      grep -q '^State:[[:space:]]*S' "/proc/$1/status"; then
      return 0
    fi
    usleep 2000
    tries=$((tries + 1))
  done
  return 1
}

# Samples the line at the program's two stops and lets the program go on;
# with SIGNAL, sends it once the program is in its wait.
watch_case() {
  tries=0
  while [ ! -s /tmp/case.pid ] && [ $tries -lt 2000 ]; do
    usleep 5000
    tries=$((tries + 1))
  done
  pid=$(cat /tmp/case.pid)
  handled=0
  for point in read2 release; do
    if wait_stopped "$pid" $point $handled; then
      handled=$((handled + 1))
      cat "$2/value" >"$1/value-at-$point"
      # Who holds the line, as the kernel tells anyone who asks.
      gpioinfo "$(basename "$(dirname "$2")")" >"$1/gpioinfo-at-$point"
      kill -CONT "$pid"
      if [ "$point" = read2 ] && [ -n "$3" ]; then
        wait_in_wait "$pid" && echo "in the wait" >"$1/signal-sent"
        kill "-$3" "$pid"
      fi
    fi
  done
}

# The shell command COMMAND as the program's user: root, or the one that
# case_user names.
as_case_user() {
  if [ -n "$case_user" ]; then
    su -s /bin/sh -c "$1" "$case_user"
  else
    sh -c "$1"
  fi
}
case_user=

# A case: NAME PIN DELAY [LINE_DIR [SIGNAL]]. With a line directory, the
# program stops itself before its second pin read and before the release,
# and the line's value is sampled there and after the run.
run_case() {
  name=$1 line=${4:-} signal=${5:-}
  out=$results/$name
  echo "case $name"
  rm -f /tmp/case.pid /tmp/case.stops
  trace_start
  if [ -z "$line" ]; then
    (cd "/run/$name" && as_case_user ./gpiocheck >"$out/stdout" 2>"$out/stderr")
    echo $? >"$out/status"
  else
    cat "$line/value" >"$out/value-before"
    # The program runs in the foreground: a background job would start with
    # SIGINT ignored. A watcher in the background looks on.
    watch_case "$out" "$line" "$signal" &
    watcher=$!
    (cd "/run/$name" && GPIOCHECK_PAUSE="read2 release" GPIOCHECK_PAUSE_LOG=/tmp/case.stops LD_PRELOAD=/opt/probe/libpause.so \
      as_case_user 'echo $$ >/tmp/case.pid; exec ./gpiocheck' >"$out/stdout" 2>"$out/stderr")
    echo $? >"$out/status"
    wait $watcher
    cat "$line/value" >"$out/value-after"
  fi
  trace_stop "$out"
  save_chips "$out"
}

# The case NAME run by the user nobody.
run_nobody() {
  case_user=nobody
  run_case "$1"
  case_user=
}

# A profile of exactly SIZE bytes at PATH naming lines 4 to 11 of sim-other
# as bank 2, its end a comment.
sized_profile() {
  printf '[BANKS]\n2=sim-other:4\n;' >"$1"
  head -c $(($2 - $(wc -c <"$1"))) /dev/zero | tr '\0' ';' >>"$1"
}

cases() {
  # No GPIO chip at all; and the same with the Fintek driver's module
  # loaded, as /sys/module shows it.
  prepare no-chip 74 0
  run_case no-chip
  mount -t tmpfs none /sys/module
  mkdir /sys/module/gpio_f7188x
  prepare no-chip-loaded 74 0
  run_case no-chip-loaded
  umount /sys/module

  # Chips, none of them a Super I/O's.
  make_device other other-chip:8
  go_live other 1
  prepare not-superio 74 0
  run_case not-superio
  go_live other 0
  rmdir /config/gpio-sim/other/gpio-bank0 /config/gpio-sim/other

  # Banks 7 and 0 as the Fintek driver labels them (bank 0 with six lines),
  # and a chip of another driver with sixteen. Line 3 of bank 7 is the
  # kernel's own.
  make_device board gpio-f7188x-7:8 gpio-f7188x-0:6 sim-other:16
  hog_line board 0 3 output-high
  go_live board 1

  # A pin driven low and high; before, an input pulled up.
  echo pull-up >"$(line_dir board 0 4)/pull"
  prepare drive-input 74 700
  run_case drive-input 74 700 "$(line_dir board 0 4)"

  # A pin that was an output left high by another program.
  echo pull-up >"$(line_dir board 0 5)/pull"
  gpioset --mode=exit gpio-f7188x-7 5=1
  prepare drive-output 75 300
  run_case drive-output 75 300 "$(line_dir board 0 5)"

  # An interrupt during the wait: the wait ends, the pin goes high.
  prepare interrupt 76 5000
  run_case interrupt 76 5000 "$(line_dir board 0 6)" INT

  # Bank 0, bit 1.
  prepare bank-zero 1 0
  run_case bank-zero 1 0 "$(line_dir board 1 1)"

  # No settings file: no pin is chosen, and none may be touched.
  prepare no-settings 0 0
  rm /run/no-settings/GPIOSet.ini
  run_case no-settings

  # Lines that others hold: the kernel's hog, and another program's.
  prepare held-kernel 73 200
  run_case held-kernel 73 200 "$(line_dir board 0 3)"
  gpioset --mode=signal gpio-f7188x-7 2=1 &
  holder=$!
  tries=0
  until gpioinfo gpio-f7188x-7 | grep -q 'line *2:.*"gpioset".*\[used\]' || [ $tries -ge 500 ]; do
    usleep 10000
    tries=$((tries + 1))
  done
  prepare held-program 72 200
  run_case held-program 72 200 "$(line_dir board 0 2)"
  kill $holder
  wait $holder

  # Pins no rule names: no bank 9, bit 8 of bank 7, a bit bank 0 lacks.
  for pin in 99 78 6 -71; do
    prepare "no-line$pin" "$pin" 0
    run_case "no-line$pin"
  done

  # Calls no run makes, on pin 70 (gpio-sim keeps the last value driven when
  # a line becomes an input), and on pin 73, which the kernel holds.
  mkdir -p "$results/calls"
  trace_start
  /opt/probe/library_calls /opt/gpiocheck/libTovCore.so 70 78 73 >"$results/calls/stdout" 2>"$results/calls/stderr"
  echo $? >"$results/calls/status"
  trace_stop "$results/calls"
  save_chips "$results/calls"

  # A second chip with the label of bank 7, on a device of its own: the
  # label names no line, by the default rule or by a profile; also when
  # sysfs shows the labels of that device's other chip only.
  make_device twin twin-other:8 gpio-f7188x-7:8
  go_live twin 1
  prepare twin 74 0
  run_case twin
  prepare profile-twin 74 0
  printf '[BANKS]\n7=gpio-f7188x-7\n' >/run/profile-twin/TovCoreGpio.ini
  run_case profile-twin
  for legacy in "/sys/devices/platform/$(cat /config/gpio-sim/twin/dev_name)"/gpio/gpiochip*; do
    [ "$(cat "$legacy/label")" = twin-other ] || mount -t tmpfs none "$legacy"
  done
  prepare twin-hidden 74 0
  run_case twin-hidden
  for legacy in "/sys/devices/platform/$(cat /config/gpio-sim/twin/dev_name)"/gpio/gpiochip*; do
    umount "$legacy" 2>/dev/null
  done
  go_live twin 0

  # Labels longer than the character device's 31 bytes: the chips are told
  # apart by what the device gives, as gpiodetect shows it. A profile names
  # the long one by those 31 bytes; with another chip whose whole label is
  # those bytes, the label names no line.
  long=superio-gpio-bank-with-long-label-7
  cut=superio-gpio-bank-with-long-lab
  make_device longlabel "$long:8"
  go_live longlabel 1
  prepare profile-long 21 0
  printf '[BANKS]\n2=%s\n' "$cut" >/run/profile-long/TovCoreGpio.ini
  run_case profile-long 21 0 "$(line_dir longlabel 0 1)"
  make_device cutlabel "$cut:8"
  go_live cutlabel 1
  prepare profile-long-twin 21 0
  printf '[BANKS]\n2=%s\n' "$cut" >/run/profile-long-twin/TovCoreGpio.ini
  run_case profile-long-twin
  go_live cutlabel 0
  go_live longlabel 0

  # A holder whose name would work a terminal (an escape sequence, and the
  # C1 control that starts one in UTF-8): named, never obeyed.
  make_device oddhog odd-holder:8
  hog_line oddhog 0 0 output-high "$(printf 'x\302\2332J\033[31m')"
  go_live oddhog 1
  prepare held-odd 50 0
  printf '[BANKS]\n5=odd-holder\n' >/run/held-odd/TovCoreGpio.ini
  run_case held-odd
  go_live oddhog 0

  # No DMI on this machine.
  mount -t tmpfs none /sys/class/dmi/id
  prepare no-dmi 77 0
  run_case no-dmi
  umount /sys/class/dmi/id

  # A profile naming another driver's chip: bank 2 is lines 4 to 11 of
  # sim-other, and the Fintek chips are not used.
  prepare profile 23 100
  printf '[BANKS]\n2=sim-other:4\n' >/run/profile/TovCoreGpio.ini
  run_case profile 23 100 "$(line_dir board 2 7)"
  # Bank 0 from a profile: pin 2 is line 2 of sim-other, and from line 9 on,
  # pin 0 is line 9.
  prepare profile-bank0 2 0
  printf '[BANKS]\n0=sim-other\n' >/run/profile-bank0/TovCoreGpio.ini
  run_case profile-bank0 2 0 "$(line_dir board 2 2)"
  prepare profile-bank0-first 0 0
  printf '[BANKS]\n0=sim-other:9\n' >/run/profile-bank0-first/TovCoreGpio.ini
  run_case profile-bank0-first 0 0 "$(line_dir board 2 9)"
  prepare profile-default-pin 74 0
  printf '[BANKS]\n2=sim-other:4\n' >/run/profile-default-pin/TovCoreGpio.ini
  run_case profile-default-pin
  # Profiles whose labels no chip carries: three labels, one of them twice;
  # none at all, with the module loaded.
  prepare profile-no-chip 14 0
  printf '[BANKS]\n1=gpio_it87:0\n2=gpio_it87:8\n5=gpio-f7188x-5\n7=gpio-winbond\n' \
    >/run/profile-no-chip/TovCoreGpio.ini
  run_case profile-no-chip
  prepare profile-empty-loaded 74 0
  printf '[BANKS]\n' >/run/profile-empty-loaded/TovCoreGpio.ini
  mount -t tmpfs none /sys/module
  mkdir /sys/module/gpio_f7188x
  run_case profile-empty-loaded
  umount /sys/module
  # Bank 2 as sim-other's first eight of sixteen lines: bits 8 and 9 name
  # lines the chip has, but no pin of the bank.
  for pin in 28 29; do
    prepare "profile-bit$pin" $pin 0
    printf '[BANKS]\n2=sim-other\n' >"/run/profile-bit$pin/TovCoreGpio.ini"
    run_case "profile-bit$pin"
  done

  # Profiles that are there but cannot be read whole. Taken as missing, the
  # default rule would drive GPIO74; cut at the limit, the profile would
  # drive GPIO24. One at the limit is read.
  prepare profile-at-limit 24 0
  sized_profile /run/profile-at-limit/TovCoreGpio.ini 1048576
  run_case profile-at-limit 24 0 "$(line_dir board 2 8)"
  prepare profile-oversized 24 0
  sized_profile /run/profile-oversized/TovCoreGpio.ini 1048577
  run_case profile-oversized
  prepare profile-folder 74 0
  mkdir /run/profile-folder/TovCoreGpio.ini
  run_case profile-folder
  # As the package has it: a link beside the program to where the
  # administrator writes the profile, named by that place.
  prepare profile-linked 74 0
  mkdir -p /run/etc/gpiocheck/TovCoreGpio.ini
  ln -s /run/etc/gpiocheck/TovCoreGpio.ini /run/profile-linked/TovCoreGpio.ini
  run_case profile-linked
  # The root's alone, read by the user nobody, who may open the chips.
  prepare profile-unreadable 74 0
  printf '[BANKS]\n2=sim-other:4\n' >/run/profile-unreadable/TovCoreGpio.ini
  chmod 600 /run/profile-unreadable/TovCoreGpio.ini
  chmod 666 /dev/gpiochip*
  run_nobody profile-unreadable
  chmod 600 /dev/gpiochip*

  # A program that may not open the chips.
  prepare unprivileged 74 0
  run_nobody unprivileged

  # The bank chips opened to all, a chip of another device (the chipset's,
  # say) to root alone: only the chips under a device that carries a bank's
  # label are opened, and the pin is driven. Where sysfs shows no labels, or
  # no chip's device, every chip is opened, and that one fails the start.
  make_device chipset chipset-gpio:8
  go_live chipset 1
  chmod 666 /dev/gpiochip*
  chmod 600 "/dev/$(cat /config/gpio-sim/chipset/gpio-bank0/chip_name)"
  prepare locked-other 71 100
  case_user=nobody
  run_case locked-other 71 100 "$(line_dir board 0 1)"
  for hidden in no-labels:/sys/class/gpio no-parents:/sys/bus/gpio/devices; do
    prepare "locked-other-${hidden%%:*}" 71 0
    mount -t tmpfs none "${hidden#*:}"
    run_case "locked-other-${hidden%%:*}"
    umount "${hidden#*:}"
  done
  case_user=
  chmod 600 /dev/gpiochip*
  go_live chipset 0

  # The F81804's seven banks, labelled -0 to -6 for banks 0, 1, 2, 5, 6, 7
  # and 9: GPIO54 is line 4 of gpio-f7188x-3.
  go_live board 0
  make_device f81804 gpio-f7188x-0:8 gpio-f7188x-1:8 gpio-f7188x-2:8 gpio-f7188x-3:8 gpio-f7188x-4:8 \
    gpio-f7188x-5:8 gpio-f7188x-6:8
  go_live f81804 1
  prepare f81804 54 100
  run_case f81804 54 100 "$(line_dir f81804 3 4)"
}

identity() {
  make_device board gpio-f7188x-7:8
  go_live board 1
  prepare identity 74 0
  run_case identity
}

# The pulse as the kernel's trace times it, five runs a delay (make bench):
# gpiocheck's, and beside each the same pulse from a program that drives
# the line through libgpiod alone (gpiod_pulse.c).
bench() {
  make_device board gpio-f7188x-7:8
  go_live board 1
  # Not "chip": save_chips sets that.
  pulse_chip=/dev/$(cat /config/gpio-sim/board/gpio-bank0/chip_name)
  for delay in 0 10 100 1000; do
    for run in 1 2 3 4 5; do
      prepare "bench-$delay-$run" 74 $delay
      run_case "bench-$delay-$run"
      out=$results/floor-$delay-$run
      mkdir -p "$out"
      trace_start
      /opt/probe/gpiod_pulse "$pulse_chip" 4 $delay >"$out/stdout" 2>"$out/stderr"
      echo $? >"$out/status"
      trace_stop "$out"
    done
  done
}

case "$mode" in
  cases) cases ;;
  identity) identity ;;
  bench) bench ;;
  *) echo "unknown mode '$mode'" >"$results/error" ;;
esac
cut -d' ' -f1 /proc/uptime >"$results/uptime-at-end"

echo "GPIOCHECK-RESULTS-BEGIN"
tar -c -C "$results" . | gzip | base64
echo "GPIOCHECK-RESULTS-END"
poweroff -f
