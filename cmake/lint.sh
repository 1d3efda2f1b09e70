#!/bin/sh
# Static checks of the project's own code; any finding fails.
#   lint.sh format|tidy|cppcheck SOURCE_DIR BUILD_DIR
#   lint.sh tidy-windows SOURCE_DIR WINDOWS_BUILD_DIR TARGET   (TARGET: x86_64-w64-mingw32)
set -eu
check=$1
src=$2
build=$3
cd "$src"
dirs="run settings report platform boardsim boardgpio tests bench"
sources=$(find $dirs -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)

case "$check" in
  format)
    clang-format --dry-run -Werror $sources
    ;;
  tidy)
    # Every native source in the build's compile database; the Windows-only
    # files are not in it. The static analyzer reads the program's own code:
    # on the tests it spends most of its time inside GoogleTest's macros.
    code="^$src/(run|settings|report|platform|boardsim|boardgpio|bench)/(?!.*_test\.cpp$)"
    tests="^$src/(tests/|.*_test\.cpp$)"
    # clang-tidy matches the filter against the header's full path: the
    # project's own headers, none of the system's or GoogleTest's.
    headers="^$src/($(echo $dirs | tr ' ' '|'))/"
    status=0
    run-clang-tidy -quiet -j 2 -p "$build" -header-filter="$headers" "$code" \
      >"$build/clang-tidy.log" 2>&1 || status=1
    run-clang-tidy -quiet -j 2 -p "$build" -header-filter="$headers" -checks=-clang-analyzer-* "$tests" \
      >>"$build/clang-tidy.log" 2>&1 || status=1
    if [ $status -ne 0 ]; then
      grep -E "warning:|error:" "$build/clang-tidy.log" | sort -u
      exit 1
    fi
    # A filter that matches no header would pass any tree: the probe's
    # deliberate finding must come through it.
    if ! clang-tidy -p "$build" -header-filter="$headers" -checks='-*,misc-definitions-in-headers' \
      tests/tidy_probe.cpp 2>&1 | grep -q "tidy_probe\.h:.*misc-definitions-in-headers"; then
      echo "clang-tidy did not report the finding in tests/tidy_probe.h: the header filter matches no header" >&2
      exit 1
    fi
    ;;
  tidy-windows)
    # The Windows-only files, which no native build compiles, through the
    # mingw target and the Windows tree's own compile commands, with the
    # checks the rest of the code gets. clang does not know one option GCC
    # is given there; a copy of the database leaves it out.
    target=$4
    db="$build/tidy-windows"
    mkdir -p "$db"
    sed 's/ -fno-keep-inline-dllexport//g' "$build/compile_commands.json" >"$db/compile_commands.json"
    files="platform/win32.cpp platform/win32_preinit.cpp"
    for file in $files; do
      if ! grep -q "\"file\": \"$src/$file\"" "$db/compile_commands.json"; then
        echo "$file is not in $build/compile_commands.json: clang-tidy would not read it" >&2
        exit 1
      fi
    done
    headers="^$src/($(echo $dirs | tr ' ' '|'))/"
    if ! clang-tidy -quiet -p "$db" --extra-arg-before=--target="$target" -header-filter="$headers" $files \
      >"$build/clang-tidy.log" 2>&1; then
      grep -E "warning:|error:" "$build/clang-tidy.log" | sort -u
      exit 1
    fi
    # The probe's deliberate finding needs <windows.h> as the mingw target
    # reads it: a run that does not parse Windows code cannot pass.
    if ! clang-tidy -p "$db" --extra-arg-before=--target="$target" -checks='-*,misc-misplaced-const' \
      tests/tidy_probe_win32.cpp 2>&1 | grep -q "tidy_probe_win32\.cpp:.*misc-misplaced-const"; then
      echo "clang-tidy did not report the finding in tests/tidy_probe_win32.cpp: it does not read Windows code" >&2
      exit 1
    fi
    ;;
  cppcheck)
    # The two libgpiod backends each define the chip lines.h declares; a
    # build links one of them. Newer cppchecks say where they limit their
    # analysis, which is no finding.
    cppcheck --enable=warning,style,performance,portability --error-exitcode=1 --inline-suppr --std=c++17 \
      --language=c++ -I . --library=googletest --suppress=missingIncludeSystem --suppress=useStlAlgorithm \
      --suppress='ctuOneDefinitionRuleViolation:boardgpio/lines_gpiod_v*.cpp' --suppress=normalCheckLevelMaxBranches \
      --quiet $dirs
    ;;
  *)
    echo "usage: lint.sh format|tidy|cppcheck SOURCE_DIR BUILD_DIR" >&2
    exit 2
    ;;
esac
