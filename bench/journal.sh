#!/usr/bin/env bash
# The program's journal totals (DENIK with its JKODY and JVYKAZ lookups, as
# attachment no. 1 and the insurance overviews run them) against
# python3-dbfread doing the same work and against a plain read of the journal.
# Targets: 50x faster than dbfread, within 3x of the plain read, peak memory
# under 64 MB.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
records=${1:-1000000}
"$here/scripts/build" >/dev/null
tool="$here/build/bench/journal_scan"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file="$work/DENIK.DBF"

echo "generating $records journal records..."
"$tool" generate "$work" "$records"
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

ours=$(best "$tool" scan "$work" 2017)
floor=$(best "$tool" plain "$file")
py=$(/usr/bin/python3 - "$work" <<'PY'
import sys, time, os
from decimal import Decimal
from dbfread import DBF
folder = sys.argv[1]
start = time.perf_counter()
def table(name):
    return DBF(os.path.join(folder, name + '.DBF'), encoding='cp1250')
categories = {Decimal(str(r['VYKAZ'] or 0)) for r in table('JVYKAZ')}
codes = {}
for r in table('JKODY'):
    codes.setdefault(Decimal(str(r['KOD'] or 0)), Decimal(str(r['VYKAZ'] or 0)))
income = expenses = Decimal(0)
for r in table('DENIK'):
    d = r['DATUM']
    if d is None or d.year != 2017 or (r['TYP'] or '').startswith('PP'):
        continue
    kod = Decimal(str(r['KOD'] or 0))
    category = codes.get(kod, Decimal(0))
    if category not in categories:
        continue
    zapp = Decimal(str(r['ZAPP'] or 0))
    if 1 <= category <= 4:
        income += zapp
    elif 91 <= category <= 96:
        expenses += Decimal(str(r['ODPV'] or 0))
    if kod in (77, 78):
        income -= zapp
print("%.4f" % (time.perf_counter() - start))
print("dbfread income %s expenses %s" % (income, expenses), file=sys.stderr)
PY
)
peak=$("$tool" scan "$work" 2017 | sed -n 's/.*peak_kb \([0-9]*\).*/\1/p')
awk -v o="$ours" -v f="$floor" -v p="$py" -v m="$peak" 'BEGIN{
  printf "veld scan      %8.4f s\n", o
  printf "plain read     %8.4f s\n", f
  printf "python dbfread %8.4f s\n", p
  printf "dbfread / veld %8.1f x   (target >= 50)\n", p/o
  printf "veld / plain   %8.2f x   (target <= 3)\n", o/f
  printf "peak memory    %8.1f MB  (target < 64)\n", m/1024
}'
