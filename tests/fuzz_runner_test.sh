#!/usr/bin/env bash
# The fuzz runner with stand-in targets: one without a seed folder and one
# that fails must not keep the later ones from running, and the run must
# fail naming the failing one.
#   fuzz_runner_test.sh path/to/run-fuzzers
set -u
runner=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/seeds/fuzz_a" "$work/seeds/fuzz_c" "$work/seeds/fuzz_d" "$work/bin/fuzz_dir.d"
for name in fuzz_a fuzz_b fuzz_c fuzz_d; do
  status=0
  [[ $name == fuzz_c ]] && status=1
  cat > "$work/bin/$name" <<STUB
#!/usr/bin/env bash
echo "$name \$*" >> "$work/log"
exit $status
STUB
  chmod +x "$work/bin/$name"
done
"$runner" "$work/bin" "$work/corpus" 5 "$work/seeds" > "$work/out" 2> "$work/err"
rc=$?
fail() {
  echo "fuzz runner: $1" >&2
  echo "--- log" >&2; cat "$work/log" >&2
  echo "--- out" >&2; cat "$work/out" >&2
  echo "--- err" >&2; cat "$work/err" >&2
  exit 1
}
[[ $rc -ne 0 ]] || fail "a failing target did not fail the run"
grep -q "fuzz_c" "$work/err" || fail "the failing target is not named"
[[ $(wc -l < "$work/log") -eq 4 ]] || fail "not every target ran"
grep -qx "fuzz_a -max_total_time=5 -rss_limit_mb=2048 -timeout=30 $work/corpus/fuzz_a $work/seeds/fuzz_a" "$work/log" ||
  fail "fuzz_a did not get its corpus and its seeds"
grep -qx "fuzz_b -max_total_time=5 -rss_limit_mb=2048 -timeout=30 $work/corpus/fuzz_b" "$work/log" ||
  fail "fuzz_b, without seeds, was not run from its corpus alone"
grep -q "^fuzz_d " "$work/log" || fail "the target after the failing one did not run"
[[ -d $work/corpus/fuzz_b ]] || fail "no corpus folder was made"

# A timeout of the caller's own is passed on.
rm -f "$work/log"
TIMEOUT=7 "$runner" "$work/bin" "$work/corpus" 5 "$work/seeds" > "$work/out" 2> "$work/err"
grep -q "^fuzz_a -max_total_time=5 -rss_limit_mb=2048 -timeout=7 " "$work/log" || fail "TIMEOUT was not passed on"

# Every target passes: the run passes.
rm -f "$work/bin/fuzz_c" "$work/log"
"$runner" "$work/bin" "$work/corpus" 5 "$work/seeds" > "$work/out" 2> "$work/err" || fail "a clean run failed"
echo "fuzz runner ok"
