#!/usr/bin/env bash
# Writes the libFuzzer dictionary of the card keywords to standard output:
# every keyword the readers look up (the first argument of the getters), the
# keywords of the data files of examples/ and solver/tests/cases/, the
# harness words of the card target and the separators of a card.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
{
  grep -rhoE '(exists|getint|getrea|getchar|get_name)\("[A-Z0-9_]+ *"' "$root/solver/sources" |
    sed -E 's/.*\("([A-Z0-9_]+) *"/\1/'
  cat "$root"/examples/*.dat "$root"/solver/tests/cases/*/*.dat | grep -v '^!' | grep -oE "[A-Z][A-Z0-9_]{2,}"
  printf '%s\n' INTEGER_LIST REAL_LIST GAUSS_REQUESTS BACKS
} | sort -u | awk '{ printf "kw_%d=\"%s\"\n", NR, $0 }'
n=0
for s in '=' ',' ':' '/' '!' "'" ' ' '\x0A' '\x09' '-' '.' 'E+' '1.0E-3' '2147483647' '-1' '0' '&'; do
  n=$((n + 1))
  printf 'sep_%d="%s"\n' "$n" "$s"
done
