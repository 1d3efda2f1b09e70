#!/bin/sh
# install-test.sh NEW.deb OLDER.deb GPIOD: runs inside a clean Debian root, as
# root, what an administrator does with the package, and fails at the first
# step that does not come out as it should:
#   1. install; the default board library; a full report against the
#      simulated board chosen with update-alternatives; remove; purge
#   2. install OLDER (a lower version whose sample settings differ), edit the
#      settings, upgrade: dpkg asks before it replaces the edited file, and
#      keeps it when told to; the board chosen stays chosen; a maker's
#      library takes over through the alternatives; purge
# After each purge no file of the package is left.
set -eu
new=$1 older=$2 gpiod=$3
lib=/usr/lib/gpiocheck
sim=$lib/simulator/libTovCore.so
export LC_ALL=C.UTF-8 DEBIAN_FRONTEND=noninteractive
log=$(mktemp -d)

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
step() { echo "== $*"; }
# The files of the root, less what is not a file of any package (ldconfig's
# cache comes when the test puts libgpiod back).
files() {
  find / -xdev \( -path /proc -o -path /tmp -o -path /dev -o -path /sys -o -path /var/log -o -path /var/cache/ldconfig \) \
    -prune -o -print | sort
}
installed_version() { dpkg-query -W -f '${Status} ${Version}' gpiocheck 2>/dev/null || true; }
board_in_use() { update-alternatives --query gpiocheck-board | sed -n 's/^Value: //p'; }

# The report a full run against the simulated board prints, with GPIO=pin
# and DELAYTIME=500.
report() {
  printf '%s\n' \
    ============================================== "DLL Version [2.4.0.17]" \
    "BIOS Version [SIMBIOS 1.07.2 (simulated)]" "Platform [SIM-SIO-BOARD]" \
    ============================================== "Get GPIO$1" "DELAYTIME = 500" "" \
    "Currnet state" -------------------------------------- ESCORE_GPIO_INPUT_LOW "" \
    "New state before delay" -------------------------------------- ESCORE_GPIO_OUTPUT_LOW "" \
    "New state after delay" -------------------------------------- ESCORE_GPIO_OUTPUT_HIGH
}
# Runs gpiocheck as a user types it and wants a full report for pin $1,
# exit status 0 and nothing on standard error.
full_report() {
  status=0
  gpiocheck >"$log/out" 2>"$log/err" </dev/null || status=$?
  [ "$status" -eq 0 ] || fail "gpiocheck exited with $status: $(cat "$log/err")"
  [ ! -s "$log/err" ] || fail "gpiocheck wrote on standard error: $(cat "$log/err")"
  report "$1" >"$log/expected"
  cmp -s "$log/out" "$log/expected" || { diff "$log/expected" "$log/out" >&2 || true; fail "gpiocheck's report is not the full run for pin $1"; }
  echo "gpiocheck: a full report for pin $1, status 0"
}
# After a purge: no file that was not there before the install.
purged_clean() {
  files >"$log/after"
  comm -13 "$1" "$log/after" >"$log/left"
  [ ! -s "$log/left" ] || { cat "$log/left" >&2; fail "purge left files behind"; }
  [ -z "$(installed_version)" ] || fail "dpkg still knows gpiocheck: $(installed_version)"
  echo "purge: nothing of the package left"
}

version=$(dpkg-deb -f "$new" Version)
files >"$log/before"

step "install $new"
# dpkg holds the package to what it says it needs: without the release's
# libgpiod it stops before configuring, and goes on once the library is
# there (its .deb kept in apt's cache when the root was made).
dpkg-deb -f "$new" Depends | grep -q "$gpiod" || fail "the package does not depend on $gpiod"
dpkg --purge "$gpiod" >/dev/null
if dpkg -i "$new"; then fail "dpkg installed the package without $gpiod"; fi
echo "dpkg would not configure it without $gpiod"
dpkg -i /var/cache/apt/archives/"$gpiod"_*.deb >/dev/null
dpkg --configure gpiocheck
installed_version | grep -qx "install ok installed $version" || fail "not installed: $(installed_version)"
[ "$(readlink -f /usr/bin/gpiocheck)" = $lib/gpiocheck ] || fail "/usr/bin/gpiocheck does not lead to $lib/gpiocheck"
dpkg-query -W -f '${Conffiles}\n' gpiocheck | grep -q '^ /etc/gpiocheck/GPIOSet.ini [0-9a-f]\{32\}$' \
  || fail "/etc/gpiocheck/GPIOSet.ini is not a configuration file of the package"
default=$sim
[ ! -e $lib/gpio/libTovCore.so ] || default=$lib/gpio/libTovCore.so
update-alternatives --query gpiocheck-board | grep -qx 'Status: auto' || fail "the board library is not chosen automatically"
[ "$(board_in_use)" = "$default" ] || fail "the default board library is $(board_in_use), expected $default"
echo "board library by default: $default"
if [ "$default" != "$sim" ]; then
  # The GPIO library loads with what the package depends on, and this root
  # has no GPIO chip: the start is refused, and said so.
  gpiocheck >"$log/out" 2>"$log/err" </dev/null || fail "gpiocheck failed with the GPIO library"
  sed -n '3p' "$log/out" | grep -qx '(0x0101) ERRLIB_PLATFORM_UNSUPPORT' && [ "$(wc -l <"$log/out")" -eq 3 ] \
    || { cat "$log/out" "$log/err" >&2; fail "the GPIO library did not refuse to start where no GPIO chip is"; }
  echo "gpiocheck: the GPIO library loads, and finds no GPIO chip here"
fi
gpiocheck --version >"$log/out" </dev/null || fail "gpiocheck --version failed"
# The program's own version: the package's, less what the release's build adds.
upstream=$(echo "$version" | sed 's/^\([0-9.]*\).*/\1/')
sed -n 1p "$log/out" | grep -qx "gpiocheck $upstream" || fail "gpiocheck --version does not say $upstream: $(cat "$log/out")"
update-alternatives --set gpiocheck-board $sim
[ "$(readlink -f $lib/libTovCore.so)" = $sim ] || fail "$lib/libTovCore.so does not lead to the simulator"
# The settings as the package ships them choose no pin: the report ends
# with the identification, no pin is touched, and standard error names the
# file the administrator edits, not the link beside the program; so also
# when that file was moved away.
identification() {
  printf '%s\n' ============================================== "DLL Version [2.4.0.17]" \
    "BIOS Version [SIMBIOS 1.07.2 (simulated)]" "Platform [SIM-SIO-BOARD]" ==============================================
}
no_pin() {
  gpiocheck >"$log/out" 2>"$log/err" </dev/null || fail "gpiocheck failed with $1"
  identification >"$log/expected"
  cmp -s "$log/out" "$log/expected" || { diff "$log/expected" "$log/out" >&2 || true; fail "with $1 the report is not the identification alone"; }
  printf '%s\n' "$2" >"$log/expected"
  cmp -s "$log/err" "$log/expected" || { cat "$log/err" >&2; fail "with $1 standard error is not: $2"; }
}
grep -q "^;.*board's manual" /etc/gpiocheck/GPIOSet.ini || fail "the package's settings do not tell to set the pin from the board's manual"
no_pin "the package's settings" \
  "gpiocheck: /etc/gpiocheck/GPIOSet.ini has no value for GPIO in [GPIOSETTINGS]: no pin is chosen, so none was touched"
mv /etc/gpiocheck/GPIOSet.ini "$log/GPIOSet.ini"
no_pin "the settings moved away" \
  "gpiocheck: settings not read: cannot read /etc/gpiocheck/GPIOSet.ini; no pin is chosen, so none was touched"
mv "$log/GPIOSet.ini" /etc/gpiocheck/GPIOSet.ini
echo "the package's settings, and none at all: no pin chosen, none touched, /etc/gpiocheck/GPIOSet.ini named"
# A mistyped option touches nothing.
status=0
gpiocheck -v >"$log/out" 2>"$log/err" </dev/null || status=$?
[ "$status" -eq 2 ] && [ ! -s "$log/out" ] && grep -q "^gpiocheck: unknown argument '-v': nothing was touched$" "$log/err" \
  || fail "gpiocheck -v did not stop with status 2 and its line: status $status, $(cat "$log/err")"
# The full report with a pin of the test's own choosing.
printf '[GPIOSETTINGS]\nGPIO=5\nDELAYTIME=500\n' >/etc/gpiocheck/GPIOSet.ini
full_report 5
# The simulator's profile where an administrator puts it: a board that
# refuses to start.
printf '[FAIL]\nInit=0x101\n' >/etc/gpiocheck/TovCoreSim.ini
gpiocheck >"$log/out" 2>"$log/err" </dev/null || fail "gpiocheck failed with the simulator's profile"
printf '%s\n' ============================================== "DLL Version [2.4.0.17]" "(0x0101) ERRLIB_PLATFORM_UNSUPPORT" >"$log/expected"
cmp -s "$log/out" "$log/expected" || { diff "$log/expected" "$log/out" >&2 || true; fail "the simulator did not read /etc/gpiocheck/TovCoreSim.ini"; }
echo "gpiocheck: the simulator read its profile from /etc/gpiocheck"
rm /etc/gpiocheck/TovCoreSim.ini
# The simulator's trace where README and the manual page say to put it, a
# full path in a writable place: written there, and nothing written into
# the package's folder, which purge would then leave behind.
find $lib | sort >"$log/lib-before"
rm -f /tmp/gpiocheck-trace.log
printf '[BOARD]\nTrace=/tmp/gpiocheck-trace.log\n' >/etc/gpiocheck/TovCoreSim.ini
gpiocheck >/dev/null 2>"$log/err" </dev/null || fail "gpiocheck failed with a trace: $(cat "$log/err")"
grep -q 'TovLibDllUnInit' /tmp/gpiocheck-trace.log || fail "the simulator wrote no trace to /tmp/gpiocheck-trace.log"
find $lib | sort >"$log/lib-after"
cmp -s "$log/lib-before" "$log/lib-after" || { diff "$log/lib-before" "$log/lib-after" >&2 || true; fail "a run with a trace wrote into $lib"; }
echo "gpiocheck: the simulator's trace in /tmp/gpiocheck-trace.log, nothing new in $lib"
rm /etc/gpiocheck/TovCoreSim.ini /tmp/gpiocheck-trace.log

step "the maintainer scripts as dpkg calls them, unwinding included"
# The simulator is chosen by hand here. An upgrade and a deconfiguration
# keep the package's boards and that choice; configure again keeps it.
info=/var/lib/dpkg/info
chosen_by_hand() {
  [ "$(board_in_use)" = $sim ] && [ "$(readlink -f $lib/libTovCore.so)" = $sim ] \
    && update-alternatives --query gpiocheck-board | grep -qx 'Status: manual' \
    || fail "$1 undid the simulator chosen by hand: $(board_in_use)"
}
$info/gpiocheck.prerm upgrade "$version"
chosen_by_hand "prerm upgrade"
$info/gpiocheck.postinst abort-upgrade "$version"
chosen_by_hand "postinst abort-upgrade"
$info/gpiocheck.prerm deconfigure in-favour other-package 1.0
chosen_by_hand "prerm deconfigure"
$info/gpiocheck.postinst abort-deconfigure in-favour other-package 1.0
chosen_by_hand "postinst abort-deconfigure"
$info/gpiocheck.postinst configure "$version"
chosen_by_hand "postinst configure"
# A removal that dpkg unwinds after prerm: prerm remove withdraws the
# boards, postinst abort-remove must bring the library link back.
$info/gpiocheck.prerm remove
if [ -e $lib/libTovCore.so ] || [ -L $lib/libTovCore.so ]; then fail "prerm remove left $lib/libTovCore.so"; fi
$info/gpiocheck.postinst abort-remove
[ "$(readlink -f $lib/libTovCore.so)" = "$default" ] || fail "postinst abort-remove did not bring $lib/libTovCore.so back to $default"
update-alternatives --query gpiocheck-board | grep -qx 'Status: auto' || fail "after abort-remove the board library is not chosen automatically"
echo "prerm and postinst: upgrade, deconfigure and configure keep the choice; abort-remove undoes remove"

step "remove"
dpkg --remove gpiocheck
for gone in /usr/bin/gpiocheck $lib; do
  if [ -e "$gone" ] || [ -L "$gone" ]; then fail "$gone is still there after remove"; fi
done
! update-alternatives --query gpiocheck-board >/dev/null 2>&1 || fail "the alternatives still know gpiocheck-board"
[ -f /etc/gpiocheck/GPIOSet.ini ] || fail "remove took the settings, which only purge may take"
step "purge"
dpkg --purge gpiocheck
purged_clean "$log/before"

older_version=$(dpkg-deb -f "$older" Version)
step "install $older_version, edit the settings, choose the simulator"
dpkg -i "$older"
update-alternatives --set gpiocheck-board $sim
sed -i 's/^GPIO=.*/GPIO=7/' /etc/gpiocheck/GPIOSet.ini
cp /etc/gpiocheck/GPIOSet.ini "$log/edited"
full_report 7

step "upgrade to $version with no answer at hand: dpkg must ask"
status=0
dpkg -i "$new" </dev/null >"$log/upgrade" 2>&1 || status=$?
cat "$log/upgrade"
[ "$status" -ne 0 ] || fail "dpkg replaced or kept the edited settings without asking"
grep -q "Configuration file '/etc/gpiocheck/GPIOSet.ini'" "$log/upgrade" || fail "dpkg did not ask about /etc/gpiocheck/GPIOSet.ini"
step "answer: keep the edited settings"
dpkg --configure --force-confold gpiocheck </dev/null
installed_version | grep -qx "install ok installed $version" || fail "not upgraded: $(installed_version)"
cmp -s /etc/gpiocheck/GPIOSet.ini "$log/edited" || fail "the upgrade did not keep the edited settings"
dpkg-deb -x "$new" "$log/new"
cmp -s /etc/gpiocheck/GPIOSet.ini.dpkg-dist "$log/new/etc/gpiocheck/GPIOSet.ini" \
  || fail "the new sample settings are not beside the kept ones as GPIOSet.ini.dpkg-dist"
[ "$(board_in_use)" = $sim ] || fail "the upgrade did not keep the chosen board library: $(board_in_use)"
update-alternatives --query gpiocheck-board | grep -qx 'Status: manual' || fail "the upgrade undid the administrator's choice"
full_report 7

step "a maker's library takes over through the alternatives"
mkdir -p /opt/board
cp $sim /opt/board/libTovCore.so
update-alternatives --install $lib/libTovCore.so gpiocheck-board /opt/board/libTovCore.so 100
update-alternatives --auto gpiocheck-board
[ "$(board_in_use)" = /opt/board/libTovCore.so ] || fail "the maker's library is not in use: $(board_in_use)"
[ "$(readlink -f $lib/libTovCore.so)" = /opt/board/libTovCore.so ] || fail "$lib/libTovCore.so does not lead to the maker's library"
dpkg --verify gpiocheck >"$log/verify" || true
! grep -v ' c /etc/gpiocheck/GPIOSet.ini$' "$log/verify" || fail "a file of the package changed"
full_report 7
update-alternatives --remove gpiocheck-board /opt/board/libTovCore.so
rm -r /opt/board

step "purge"
dpkg --purge gpiocheck
purged_clean "$log/before"
echo "install test passed"
