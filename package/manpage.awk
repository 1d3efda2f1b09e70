# awk -v version=V -v date=D -f manpage.awk README.md gpiocheck.1.md
# Writes the manual page's markdown: the frame (the second file) with each
# directive line replaced by text of the README (the first file), so the
# words a user reads there and in the manual page are the same words:
#   @README intro@          the paragraphs before the first section
#   @README section TITLE@  the section "## TITLE" or "### TITLE" (up to the
#                           next heading of its level or above), less the
#                           paragraphs about the build tree (those naming
#                           build/), which a packaged install has not
#   @README block TITLE@    the first indented block of that section
#   @README stderr@         every line on standard error the README shows:
#                           the program's own (indented, "gpiocheck: ...")
#                           and then the board library's ("libTovCore.so:
#                           ...", indented or quoted in backquotes)
# A directive that finds nothing is an error: a renamed section must not
# leave a hole in the manual page.
function fail(message) {
  print "manpage.awk: " message > "/dev/stderr"
  failed = 1
  exit 1
}
# A table's row as an item of a list: "- first: second; third". A table
# in the page is as wide as its widest cells, wider than a terminal of 80
# columns; a list wraps.
function table_item(row,    cells, n, i, item) {
  sub(/^\|[ \t]*/, "", row)
  sub(/[ \t]*\|[ \t]*$/, "", row)
  n = split(row, cells, /[ \t]*\|[ \t]*/)
  item = "- " cells[1] ":"
  for (i = 2; i <= n; i++) item = item (i > 2 ? ";" : "") " " cells[i]
  return item
}
# The README's lines from..to as paragraphs, with those that name build/
# left out when asked; tables become lists, their header rows left out.
function paragraphs(from, to, drop_build,    i, text, out, keep, line) {
  out = ""
  text = ""
  for (i = from; i <= to + 1; i++) {
    if (i > to || readme[i] ~ /^[ \t]*$/) {
      if (text != "") {
        keep = !(drop_build && text ~ /build\//)
        if (keep) out = out text "\n"
      }
      text = ""
      continue
    }
    line = readme[i]
    if (line ~ /^\|/) {
      if (line ~ /^\|[-:| \t]+\|$/ || readme[i + 1] ~ /^\|[-:| \t]+\|$/) continue
      line = table_item(line)
    }
    if (text == "" && out != "") text = "\n"
    text = text line "\n"
  }
  return out
}
# The first and last line of the section titled `title`, in first/last: a
# heading "## TITLE" or "### TITLE", up to the next heading of its level
# or above.
function find_section(title,    i, level, depth) {
  first = 0
  for (i = 1; i <= lines; i++) {
    if (!first && readme[i] ~ /^###? / && substr(readme[i], index(readme[i], " ") + 1) == title) {
      level = index(readme[i], " ") - 1
      first = i + 1
      continue
    }
    if (first && match(readme[i], /^#+ /) && RLENGTH - 1 <= level) break
  }
  last = i - 1
  if (!first) fail("README.md has no section \"## " title "\" nor \"### " title "\"")
}
NR == FNR {
  readme[++lines] = $0
  next
}
{
  gsub(/@VERSION@/, version)
  gsub(/@DATE@/, date)
}
$0 == "@README intro@" {
  for (i = 2; i <= lines && readme[i] !~ /^## /; i++) {}
  text = paragraphs(2, i - 1, 0)
  if (text == "") fail("README.md has no opening paragraphs")
  printf "%s", text
  next
}
/^@README section .*@$/ {
  title = substr($0, 17, length($0) - 17)
  find_section(title)
  text = paragraphs(first, last, 1)
  if (text == "") fail("README.md's section \"" title "\" is empty")
  printf "%s", text
  next
}
/^@README block .*@$/ {
  title = substr($0, 15, length($0) - 15)
  find_section(title)
  start = 0
  end = 0
  for (i = first; i <= last; i++) {
    if (readme[i] ~ /^    /) {
      if (!start) start = i
      end = i
    } else if (start && readme[i] !~ /^[ \t]*$/) {
      break
    }
  }
  if (!start) fail("README.md's section \"" title "\" has no indented block")
  for (i = start; i <= end; i++) print readme[i]
  next
}
$0 == "@README stderr@" {
  count = 0
  for (i = 1; i <= lines; i++) {
    if (readme[i] !~ /^ +gpiocheck: /) continue
    line = readme[i]
    sub(/^ +/, "", line)
    if (seen[line]++) continue
    if (count++) print ""
    print "    " line
  }
  if (!count) fail("README.md shows no line on standard error")
  libraries = 0
  for (i = 1; i <= lines; i++) {
    rest = readme[i]
    while (match(rest, /(^ +|`)libTovCore\.so: [^`]*/)) {
      line = substr(rest, RSTART, RLENGTH)
      rest = substr(rest, RSTART + RLENGTH)
      sub(/^( +|`)/, "", line)
      if (seen[line]++) continue
      libraries++
      print ""
      print "    " line
    }
  }
  if (!libraries) fail("README.md shows no line of the board library on standard error")
  next
}
/^@README/ {
  fail("unknown directive " $0)
}
{
  print
}
