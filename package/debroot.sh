#!/bin/sh
# debroot.sh ROOT: a clean Debian 12 root in ROOT for the install test, made
# once with debootstrap and then kept: the smallest system (minbase) and
# the libraries the package links, from the same mirror as this machine's
# apt. A root that was not finished is made again.
set -eu
root=$1
[ -f "$root.complete" ] && [ -d "$root" ] && exit 0

# The first mirror this machine's apt takes bookworm from, in either form
# of its sources (one-line .list, deb822 .sources).
mirror() {
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] || continue
    awk '$1 == "deb" { sub(/\[[^]]*\][ \t]*/, ""); if ($3 == "bookworm") { print $2; exit } }' "$list"
  done
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -f "$list" ] || continue
    awk 'function check() {
           if (!found && types ~ /(^| )deb( |$)/ && suites ~ /(^| )bookworm( |$)/ && enabled != "no" && uris != "") {
             split(uris, u, " "); print u[1]; found = 1
           }
           types = suites = uris = enabled = ""
         }
         /^[ \t]*$/ { check(); next }
         /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types) }
         /^Suites:/ { suites = $0; sub(/^Suites:[ \t]*/, "", suites) }
         /^URIs:/ { uris = $0; sub(/^URIs:[ \t]*/, "", uris) }
         /^Enabled:/ { enabled = $2 }
         END { check() }' "$list"
  done
}
url=$(mirror | head -n 1)
if [ -z "$url" ]; then
  echo "debroot.sh: no apt source on this machine serves bookworm; cannot make the Debian 12 root" >&2
  exit 1
fi

echo "making a Debian 12 root in $root from $url (once)"
rm -rf "$root.partial" "$root" "$root.complete"
mkdir -p "$(dirname "$root")"
if ! debootstrap --variant=minbase --include=libgpiod2 bookworm "$root.partial" "$url" >"$root.log" 2>&1; then
  tail -n 20 "$root.log" >&2
  echo "debroot.sh: debootstrap failed (the whole log: $root.log)" >&2
  exit 1
fi
mv "$root.partial" "$root"
touch "$root.complete"
