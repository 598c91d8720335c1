#!/usr/bin/env bash
# Memcheck over many transformCode calls (default 10000): runs a short and a long series under valgrind
# and fails when the long one loses more memory than the short one (a leak grows with the calls), or
# when memcheck reports an error in the module. Run by hand; it takes several minutes.
#   bash tools/valgrind-leak.sh [CALLS]
set -euo pipefail
cd "$(dirname "$0")/.."
calls=${1:-10000}
[ -f build/vantle.node ] || npm run build >/dev/null
out=$(mktemp -d /tmp/vantle-valgrind-XXXXXX)
trap 'rm -rf "$out"' EXIT

# Bytes memcheck calls definitely lost, and the number of its errors in the module's frames.
run() {
  local n=$1 log="$out/memcheck-$1.log"
  valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite --num-callers=30 \
    --log-file="$log" node --expose-gc tools/valgrind-calls.js "$n" "$out" >"$out/stdout-$n"
  cat "$out/stdout-$n" >&2
  local lost errors
  lost=$(grep -oP 'definitely lost: \K[0-9,]+' "$log" | tr -d , || echo 0)
  # Errors whose stack passes through the module (vantle.node) rather than the runtime itself.
  errors=$(awk '/^==[0-9]+== [A-Z].*(Invalid|uninitialised|Mismatched|overlap)/{e=1} e&&/vantle\.node/{n++; e=0} /^==[0-9]+== $/{e=0} END{print n+0}' "$log")
  echo "$n calls: definitely lost ${lost:-0} bytes, $errors memcheck errors in the module (log: $log)" >&2
  echo "${lost:-0} $errors"
}

read -r short_lost short_errors < <(run 100)
read -r long_lost long_errors < <(run "$calls")
status=0
if [ "$long_lost" -gt "$short_lost" ]; then
  echo "LEAK: $calls calls lose $((long_lost - short_lost)) bytes more than 100 calls" >&2
  grep -B2 -A30 'definitely lost in' "$out/memcheck-$calls.log" | grep -A30 vantle | head -60 >&2 || true
  status=1
fi
if [ "$((short_errors + long_errors))" -gt 0 ]; then
  echo "memcheck errors in the module: see the logs above" >&2
  status=1
fi
[ $status -eq 0 ] && echo "no leak: memory returns to its level after $calls calls"
[ $status -eq 0 ] || cp "$out"/memcheck-*.log /tmp/ 2>/dev/null || true
exit $status
