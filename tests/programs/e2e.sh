#!/usr/bin/env bash
# End-to-end runs of the real program: a first start from a fresh data folder,
# a second start from the same folder, and a refused script.
set -u
# The program opens a GL context: see tests/support/leak_check_off.cpp.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
bin="$1"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
fail() { echo "e2e: $*" >&2; exit 1; }

"$bin" --headless --data-dir "$data" --script "$here/scripts/first_run.txt" --screenshot "$data/menu.png" \
  || fail "first run failed"
[ -s "$data/menu.png" ] || fail "no screenshot"
[ -s "$data/prefs.sqlite3" ] || fail "no preference store"
"$bin" --headless --data-dir "$data" --script "$here/scripts/second_run.txt" || fail "second run failed"
"$bin" --headless --data-dir "$data" --script "$here/scripts/toy_run.txt" || fail "toy run failed"

"$bin" --headless --data-dir "$data" --script "$here/scripts/bad.txt" 2> "$data/err.txt"
[ $? -eq 2 ] || fail "a bad script must exit with 2"
grep -q "line 2" "$data/err.txt" || fail "the refusal must name line 2"

"$bin" --list-scenes | grep -q "^1	MainMenu$" || fail "--list-scenes"
"$bin" --headless --scene NoSuchScene 2> "$data/err.txt"
[ $? -eq 2 ] || fail "an unknown scene must exit with 2"
grep -q "MainMenu" "$data/err.txt" || fail "an unknown scene lists the known ones"
"$bin" --headless --frames 120 --data-dir "$data" || fail "--frames 120"
echo "e2e: ok"
