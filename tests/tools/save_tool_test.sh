#!/usr/bin/env bash
# The save tool reads, writes and judges files exactly as the game does.
set -euo pipefail
tool="$1"
data="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$tool" encode "$data/golden.json" "$work/gorvane" >/dev/null
cmp "$work/gorvane" "$data/golden.gorvane" || { echo "encode did not reproduce the golden save"; exit 1; }
[ "$("$tool" decode "$data/golden.gorvane")" = "$(cat "$data/golden.json")" ] || { echo "decode differs"; exit 1; }
"$tool" check "$data/golden.gorvane" | grep -q "valid save"

echo '{"CoinsSystem": {"Coins": "lots"}}' > "$work/bad.json"
if "$tool" encode "$work/bad.json" "$work/bad" 2>"$work/err"; then echo "a bad document was encoded"; exit 1; fi
grep -q "SaveFile.CoinsSystem.Coins" "$work/err" || { echo "the reason was not named"; cat "$work/err"; exit 1; }

echo "not a save" > "$work/garbage"
if "$tool" check "$work/garbage" >"$work/out" 2>/dev/null; then echo "garbage passed the check"; exit 1; fi
grep -q "would refuse" "$work/out"

set +e; "$tool" frobnicate 2>/dev/null; rc=$?; set -e
[ "$rc" -eq 2 ] || { echo "a wrong command should exit 2, got $rc"; exit 1; }
echo "save tool: ok"
