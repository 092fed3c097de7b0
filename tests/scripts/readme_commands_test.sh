#!/usr/bin/env bash
# The README's two commands (scripts/demo, scripts/test through .ci/run) and
# scripts/install-deps, run in a temporary copy of the scripts with stand-ins
# for apt, cmake and ctest, so that a check takes seconds instead of the
# builds' minutes.
#
# The stand-in cmake keeps the options of each build directory the way
# CMake's cache does (an option given wins, else the cached value, else the
# default of CMakeLists.txt), and the stand-in ctest finds tests only in a
# directory configured with KAVELIN_TESTS=ON, failing on none only with
# --no-tests=error, as ctest does. So a command that left its tests behind
# or reused another command's build directory shows here.
#
#   readme_commands_test.sh SOURCE_DIR CASE
#     CASE: either-order, no-tests-fail, apt-lock
set -euo pipefail
source_dir=$(cd "$1" && pwd)
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  [ -f "$work/log" ] && sed 's/^/  log: /' "$work/log" >&2
  exit 1
}

# The stand-ins, found before everything else; the log tells what ran.
stubs=$work/stubs
mkdir -p "$stubs"
export STUB_LOG=$work/log
: > "$STUB_LOG"

cat > "$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
set -euo pipefail
if [ "$1" = "--build" ]; then
  dir=$2
  echo "build $dir" >> "$STUB_LOG"
  for program in kavelin kavelin-en kavelin_fuzz; do
    printf '#!/bin/sh\necho "%s $*"\n' "$program" > "$dir/$program"
    chmod +x "$dir/$program"
  done
  exit 0
fi
source=""
binary=""
declare -A given=()
while [ $# -gt 0 ]; do
  case "$1" in
    -S) source=$2; shift 2 ;;
    -B) binary=$2; shift 2 ;;
    -D*=*) option=${1#-D}; given[${option%%=*}]=${option#*=}; shift ;;
    *) shift ;;
  esac
done
mkdir -p "$binary"
cache=$binary/stub-cache
cached=$(sed -n 's/^KAVELIN_TESTS=//p' "$cache" 2>/dev/null || true)
default=$(sed -n 's/^option(KAVELIN_TESTS "[^"]*" \([A-Z]*\)).*/\1/p' "$source/CMakeLists.txt")
tests=${given[KAVELIN_TESTS]:-${cached:-$default}}
[ -n "${STUB_NO_TESTS:-}" ] && tests=OFF
echo "KAVELIN_TESTS=$tests" > "$cache"
echo "configure $binary tests=$tests" >> "$STUB_LOG"
STUB

cat > "$stubs/ctest" <<'STUB'
#!/usr/bin/env bash
dir=""
noTestsError=0
while [ $# -gt 0 ]; do
  case "$1" in
    --test-dir) dir=$2; shift 2 ;;
    --no-tests=error) noTestsError=1; shift ;;
    *) shift ;;
  esac
done
if grep -qx 'KAVELIN_TESTS=ON' "$dir/stub-cache" 2>/dev/null; then
  echo "ctest $dir ran tests" >> "$STUB_LOG"
  exit 0
fi
echo "ctest $dir found no tests" >> "$STUB_LOG"
echo "No tests were found!!!"
[ "$noTestsError" -eq 0 ] || exit 8
STUB

# apt-get fails for the lock while a count of busy runs lasts.
cat > "$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >> "$STUB_LOG"
busy=$(cat "$STUB_LOG.busy" 2>/dev/null || echo 0)
if [ "$busy" -gt 0 ]; then
  echo $((busy - 1)) > "$STUB_LOG.busy"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -n "${STUB_APT_ERROR:-}" ]; then
  echo "E: $STUB_APT_ERROR" >&2
  exit 100
fi
STUB
printf '#!/bin/sh\nexit 1\n' > "$stubs/apt-cache"
printf '#!/bin/sh\necho "sleep $*" >> "$STUB_LOG"\n' > "$stubs/sleep"
printf '#!/bin/sh\nexec "$@"\n' > "$stubs/sudo"
chmod +x "$stubs"/*

# The other commands as they are, but for two that install-deps then finds
# missing, so that it goes to apt.
tools=$work/tools
mkdir -p "$tools"
for dir in /usr/local/bin /usr/bin /bin; do
  ln -s "$dir"/* "$tools"/ 2>/dev/null || true  # the first of one name stays
done
rm -f "$tools"/{file,clang++,cmake,ctest,apt-get,apt-cache,sleep,sudo}
export PATH=$stubs:$tools

# A fresh copy of what the commands use.
fresh_copy() {
  rm -rf "$work/clone"
  mkdir -p "$work/clone/fuzz" "$work/clone/.ci"
  cp -r "$source_dir/scripts" "$work/clone/"
  cp "$source_dir/CMakeLists.txt" "$work/clone/"
  cp "$source_dir/.ci/run" "$work/clone/.ci/"
  printf '#!/bin/sh\nmkdir -p "$1"\n' > "$work/clone/fuzz/make-corpus"
  chmod +x "$work/clone/fuzz/make-corpus"
}

run_command() {
  echo "run $1" >> "$STUB_LOG"
  (cd "$work/clone" && "./$1") > "$work/out" 2>&1 || fail "$1 exited with $?: $(tail -n 5 "$work/out")"
}

# Every ctest ran tests, and there was one for each build of scripts/test.
expect_tests_ran() {
  grep -q "found no tests" "$STUB_LOG" && fail "a ctest run found no tests"
  [ "$(grep -c ' ran tests$' "$STUB_LOG")" -eq "$1" ] || fail "expected $1 ctest runs with tests"
}

case "$case_name" in
  either-order)
    fresh_copy
    run_command scripts/demo
    grep -q '^kavelin -s -a samples$' "$work/out" || fail "the demo did not run both editions"
    grep -q '^kavelin-en -s -g samples$' "$work/out" || fail "the demo did not run both editions"
    run_command .ci/run
    expect_tests_ran 3
    : > "$STUB_LOG"
    fresh_copy
    run_command .ci/run
    run_command scripts/demo
    run_command .ci/run
    expect_tests_ran 6
    # Neither command configures a directory the other builds in.
    demo_dirs=$(sed -n '/^run scripts\/demo/,/^run /s/^configure \([^ ]*\).*/\1/p' "$STUB_LOG" | sort -u)
    test_dirs=$(sed -n '/^run .ci\/run/,/^run scripts/s/^configure \([^ ]*\).*/\1/p' "$STUB_LOG" | sort -u)
    [ -z "$(comm -12 <(echo "$demo_dirs") <(echo "$test_dirs"))" ] || fail "a shared build directory"
    # An install build (no options) builds no tests.
    mkdir -p "$work/plain"
    (cd "$work/clone" && cmake -S . -B "$work/plain")
    grep -qx 'KAVELIN_TESTS=OFF' "$work/plain/stub-cache" || fail "a plain build builds the tests"
    ;;
  no-tests-fail)
    # A test command that finds no test fails.
    fresh_copy
    if (cd "$work/clone" && STUB_NO_TESTS=1 ./scripts/test) > "$work/out" 2>&1; then
      fail "scripts/test passed without a test"
    fi
    grep -q "found no tests" "$STUB_LOG" || fail "ctest did not run"
    ;;
  apt-lock)
    fresh_copy
    # Busy twice: waited for, then installed.
    echo 2 > "$STUB_LOG.busy"
    run_command scripts/install-deps
    [ "$(grep -c '^apt-get .* update -q$' "$STUB_LOG")" -eq 3 ] || fail "update not tried three times"
    [ "$(grep -c '^sleep ' "$STUB_LOG")" -eq 2 ] || fail "no wait between the tries"
    grep -q '^apt-get -o DPkg::Lock::Timeout=600 install -y -q .*\bfile\b' "$STUB_LOG" ||
      fail "install without waiting for the lock of dpkg"
    grep -q "Could not get lock" "$work/out" && fail "a try that waited was reported as an error"
    # Any other failure of apt is not waited out.
    : > "$STUB_LOG"
    if (cd "$work/clone" && STUB_APT_ERROR="Unable to locate package file" ./scripts/install-deps) \
        > "$work/out" 2>&1; then
      fail "install-deps passed over a failing apt"
    fi
    grep -q "Unable to locate package" "$work/out" || fail "apt's error was not shown"
    grep -q '^sleep ' "$STUB_LOG" && fail "waited after a failure that is no lock"
    # Nor a lock that stays past the wait.
    : > "$STUB_LOG"
    echo 1000 > "$STUB_LOG.busy"
    if (cd "$work/clone" && KAVELIN_APT_WAIT=0 ./scripts/install-deps) > "$work/out" 2>&1; then
      fail "install-deps passed while apt stayed busy"
    fi
    grep -q "Could not get lock" "$work/out" || fail "the lock was not reported at last"
    ;;
  *)
    fail "unknown case $case_name"
    ;;
esac
echo "passed: $case_name"
