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

# A run steps the same whether its frames are drawn or not.
frame="$here/scripts/bowling_frame.txt"
for mode in always demand; do
  "$bin" --headless --fps 30 --size 320x180 --scene BowlingMaple --data-dir "$data/$mode" --draw "$mode" \
    --script "$frame" --dump "$data/$mode.json" || fail "bowling frame, --draw $mode"
done
cmp -s "$data/always.json" "$data/demand.json" || fail "drawing changed the game's state"
grep -q '"name":"Pin1".*"rotation":\[' "$data/demand.json" || fail "the dump has no rotations"

# Record a session, replay it: the same state.
"$bin" --headless --scene KidsPopIt --data-dir "$data/rec" --script "$here/scripts/toy_sweep.txt" \
  --record "$data/rec.txt" --dump "$data/rec.json" || fail "recording run"
"$bin" --headless --scene KidsPopIt --data-dir "$data/rep" --script "$data/rec.txt" --dump "$data/rep.json" \
  || fail "replay run"
cmp -s "$data/rec.json" "$data/rep.json" || fail "the replay ended elsewhere than the recording"

# What the runner refuses (2: nothing runs) and failures it reports (1).
refuse() { # expected-status pattern args...
  local want="$1" pattern="$2"; shift 2
  "$bin" --headless --data-dir "$data" "$@" > /dev/null 2> "$data/err.txt"
  local got=$?
  [ "$got" -eq "$want" ] || fail "$* exited $got, not $want"
  grep -q -- "$pattern" "$data/err.txt" || fail "$*: no '$pattern' in: $(head -c 300 "$data/err.txt")"
  [ "$(wc -c < "$data/err.txt")" -lt 4000 ] || fail "$*: the error quotes too much"
}
printf 'at 1e18 quit\n' > "$data/late.txt"
head -c 5000000 /dev/zero | tr '\0' '#' > "$data/big.txt"
long="$(head -c 100000 /dev/zero | tr '\0' 'x')"
refuse 2 "time must be from 0" --script "$data/late.txt"
refuse 2 "not a regular file" --script "$data"
refuse 2 "not a regular file" --script /dev/zero
refuse 2 "larger than" --script "$data/big.txt"
refuse 2 "no scene '4294967297'" --scene 4294967297
refuse 2 "100000 characters" --scene "$long"
refuse 2 "needs a value" --seconds ""
refuse 2 "needs a value" --data-dir ""
refuse 2 "--frames wants" --frames 99999999999
refuse 1 "no frame" --frames 0 --screenshot "$data/none.png"
[ ! -e "$data/none.png" ] || fail "--frames 0 wrote a picture"
refuse 1 "not a regular file" --frames 5 --screenshot /dev/full
echo "e2e: ok"
