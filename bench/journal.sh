#!/usr/bin/env bash
# Journal scan: our engine against python3-dbfread and against a plain read of
# the same file. Targets: 50x faster than dbfread, within 3x of the plain read,
# peak memory under 64 MB.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
records=${1:-1000000}
"$here/scripts/build" >/dev/null
tool="$here/build/bench/journal_scan"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/DENIK.DBF"

echo "generating $records journal records..."
"$tool" generate "$file" "$records"
cat "$file" >/dev/null  # into the page cache, so every reader starts warm

best() {  # fastest of three runs of "$@", printing the last run's line
  local line t best=""
  for _ in 1 2 3; do
    line=$("$@")
    t=$(sed -n 's/.*seconds \([0-9.]*\).*/\1/p' <<<"$line")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN{exit !(a<b)}'; then best=$t; fi
  done
  echo "$line" >&2
  echo "$best"
}

ours=$(best "$tool" scan "$file" 2017)
floor=$(best "$tool" plain "$file")
py=$(/usr/bin/python3 - "$file" <<'PY'
import sys, time, decimal
from dbfread import DBF
start = time.perf_counter()
zapp = odpv = decimal.Decimal(0)
n = 0
for r in DBF(sys.argv[1], encoding='cp1250'):
    d = r['DATUM']
    if d is not None and d.year == 2017:
        n += 1
        zapp += decimal.Decimal(str(r['ZAPP'] or 0)); odpv += decimal.Decimal(str(r['ODPV'] or 0))
print("%.4f" % (time.perf_counter() - start))
print("dbfread matched %d zapp %s odpv %s" % (n, zapp, odpv), file=sys.stderr)
PY
)
peak=$("$tool" scan "$file" 2017 | sed -n 's/.*peak_kb \([0-9]*\).*/\1/p')
awk -v o="$ours" -v f="$floor" -v p="$py" -v m="$peak" 'BEGIN{
  printf "veld scan      %8.4f s\n", o
  printf "plain read     %8.4f s\n", f
  printf "python dbfread %8.4f s\n", p
  printf "dbfread / veld %8.1f x   (target >= 50)\n", p/o
  printf "veld / plain   %8.2f x   (target <= 3)\n", o/f
  printf "peak memory    %8.1f MB  (target < 64)\n", m/1024
}'
