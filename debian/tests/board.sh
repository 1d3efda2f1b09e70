# Sourced by the tests that choose the board library: keeps the choice the
# testbed had and puts it back when the test ends, however it ends, and
# says so when a test fails. Needs AUTOPKGTEST_TMP.
lib=/usr/lib/gpiocheck
sim=$lib/simulator/libTovCore.so
gpio=$lib/gpio/libTovCore.so
settings=/etc/gpiocheck/GPIOSet.ini
kept=$AUTOPKGTEST_TMP/kept
mkdir -p "$kept"
update-alternatives --query gpiocheck-board >"$kept/query"
mode=$(sed -n 's/^Status: //p' "$kept/query")
choice=$(sed -n 's/^Value: //p' "$kept/query")
cp -p "$settings" "$kept/GPIOSet.ini"
put_back() {
  cp -p "$kept/GPIOSet.ini" "$settings"
  if [ "$mode" = auto ]; then
    update-alternatives --quiet --auto gpiocheck-board
  else
    update-alternatives --quiet --set gpiocheck-board "$choice"
  fi
}
trap put_back EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
