#!/usr/bin/env bash
# The step-wise test runner on a tree of three test programs whose middle one
# fails: the last one must still run, the run must fail naming the failing
# one, every program's objects and program file must be gone afterwards, and
# KEEP=1 must keep them.
#   run_tests_test.sh SOURCE_ROOT
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "test runner: $1" >&2
  echo "--- out" >&2; cat "$work/out" >&2
  exit 1
}
cmake -S "$root/tests/run_tests_fixture" -B "$work/a build" -DORVANE_ROOT="$root" > "$work/out" 2>&1 ||
  fail "the fixture does not configure"
"$root/scripts/run-tests" "$work/a build" 4 > "$work/out" 2>&1
rc=$?
[[ $rc -ne 0 ]] || fail "a failing test program did not fail the run"
grep -q '^failed: test_fail$' "$work/out" || fail "the run did not name exactly the failing program"
grep -q 'Late.Passes .*Passed' "$work/out" || fail "the program after the failing one did not run"
grep -q 'unlabelled .*Passed' "$work/out" || fail "the case of no test program did not run"
for name in test_pass test_fail test_late; do
  [[ ! -e "$work/a build/$name" ]] || fail "$name was kept"
  [[ -z $(find "$work/a build/CMakeFiles/$name.dir" -name '*.o') ]] || fail "the objects of $name were kept"
done
KEEP=1 "$root/scripts/run-tests" "$work/a build" 4 > "$work/out" 2>&1
[[ -x "$work/a build/test_pass" ]] || fail "KEEP=1 did not keep the programs"
grep -c 'Pass.Passes .*Passed' "$work/out" | grep -q '^1$' || fail "Pass.Passes did not run exactly once"
echo "the test runner goes on past a failing program and removes what it built"
