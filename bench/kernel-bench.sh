#!/bin/sh
# The GPIO board library on each Debian release's kernel under qemu
# (software emulation), with that release's programs: the guest's boot, and
# the pulse from the low drive to the high drive as the kernel's own GPIO
# trace events time it, five runs a delay; beside it the same pulse from a
# program that drives the line through libgpiod alone (the floor), and the
# ratio of the two. Figures, not checks; under emulation they have no
# target.
#   kernel-bench.sh SOURCE_DIR NATIVE_BUILD_DIR
set -eu
src=$1 build=$2

# Each run's pulse in the runs' folders DIR-DELAY-*, its excess over the
# delay in microseconds, a line each, sorted.
excess() {
  for dir in "$1"-"$2"-*; do
    awk -v delay="$2" '
      / gpio_value: / {
        for (i = 2; i < NF; ++i) if ($i == "gpio_value:") break
        stamp = $(i - 1); sub(/:$/, "", stamp)
        if ($(i + 2) == "set" && $(i + 3) == 0) low = stamp
        if ($(i + 2) == "set" && $(i + 3) == 1) high = stamp
      }
      END { if (low != "" && high != "") printf "%d\n", (high - low) * 1000000 - delay * 1000 }' "$dir/trace"
  done | sort -n
}

# "runs median worst least" of sorted values, one a line.
figures() {
  awk '{ value[NR] = $1 } END { if (NR) printf "%d %d %d %d\n", NR, value[int((NR + 1) / 2)], value[NR], value[1] }'
}

for release in $(awk '/^[a-z]/ { print $1 }' "$src/package/releases"); do
  kernel=$src/build/kernel/$release
  programs=$build/kernel-test/$release/programs
  out=$build/kernel-bench/$release
  sh "$src/tests/kernel/build-kernel.sh" "$release" "$kernel" >/dev/null
  sh "$src/tests/kernel/programs.sh" "$release" "$src" "$build" "$programs" >/dev/null
  status=0
  sh "$src/tests/kernel/run-guest.sh" "$kernel/ready" "$programs/guest" bench "$out" || status=$?
  # 77: qemu cannot run a machine here (the reason is above); no figures to
  # give, and nothing wrong with the program.
  if [ $status -eq 77 ]; then
    echo "kernel bench skipped: no guest can run on this machine"
    exit 0
  fi
  [ $status -eq 0 ] || exit $status
  results=$out/results
  gpiod=$(ls "$programs/guest/lib/x86_64-linux-gnu" | grep '^libgpiod\.so\.' | tr '\n' ' ')
  echo
  echo "Debian $release: the GPIO board library on $(cut -d' ' -f1 "$kernel/ready/release") and ${gpiod% }" \
    "under qemu (TCG, no KVM)"
  echo "guest: qemu start to power-off $(cat "$out/boot-ms") ms; the kernel's uptime when init began" \
    "$(cat "$results/uptime-at-start") s, at power-off $(cat "$results/uptime-at-end") s"
  echo
  echo "pulse from the kernel's trace (gpio_value set 0 to set 1), excess over the delay in microseconds:"
  echo "gpiocheck with the GPIO library, and libgpiod alone (gpiod_pulse); ratio of the medians"
  echo
  echo "| delay ms | runs | median | worst | least | libgpiod alone: runs | median | worst | least | ratio |"
  echo "|---|---|---|---|---|---|---|---|---|---|"
  for delay in 0 10 100 1000; do
    set -- $(excess "$results/bench" $delay | figures) $(excess "$results/floor" $delay | figures)
    [ $# -eq 8 ] || { echo "| $delay | no pulse in some runs: see $results |"; continue; }
    ratio=$(awk -v a="$2" -v b="$6" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }')
    echo "| $delay | $1 | $2 | $3 | $4 | $5 | $6 | $7 | $8 | $ratio |"
  done
done
