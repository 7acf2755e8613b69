#!/usr/bin/env bash
# The include check on three small areas written here: alfa, beta linking
# alfa and passing it on (DEPS), gamma linking beta only for its sources
# (PRIVATE). What it must find: gamma including alfa's header, which it sees
# only through beta's chain; beta's header including an area beta keeps to
# its sources. What it must let pass: each area's own and declared headers.
set -euo pipefail
check="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# case<TAB>expected exit<TAB>file<TAB>its text
casi=(
  "an area's own and declared headers	0	src/gamma/Gamma.cpp	#include \"Gamma.h\"
#include \"Beta.h\""
  "a header seen only through a chain	1	src/gamma/Gamma.cpp	#include \"Alfa.h\""
  "a header seen only through a chain, in the area's header	1	src/gamma/Gamma.h	#include \"Alfa.h\""
  "a header passing on what its area keeps private	1	src/beta/Beta.h	#include \"Delta.h\""
  "a source using what its area keeps private	0	src/beta/Beta.cpp	#include \"Delta.h\""
  "the program including a library it does not link	1	app/main.cpp	#include \"Delta.h\""
)
fallite=0
for caso in "${casi[@]}"; do
  IFS=$'\t' read -r -d '' nome atteso file testo < <(printf '%s\0' "$caso") || true
  rm -rf "$dir/src" "$dir/app"
  for area in alfa beta gamma delta; do
    mkdir -p "$dir/src/$area"
    nome_h="$(tr '[:lower:]' '[:upper:]' <<<"${area:0:1}")${area:1}"
    printf '#pragma once\n' >"$dir/src/$area/$nome_h.h"
    printf '#include "%s.h"\n' "$nome_h" >"$dir/src/$area/$nome_h.cpp"
  done
  echo 'ruk_area(alfa)' >"$dir/src/alfa/CMakeLists.txt"
  echo 'ruk_area(delta)' >"$dir/src/delta/CMakeLists.txt"
  echo 'ruk_area(beta DEPS ruk_alfa PRIVATE ruk_delta)' >"$dir/src/beta/CMakeLists.txt"
  printf '# links beta\nruk_area(gamma\n  PRIVATE ruk_beta)\n' >"$dir/src/gamma/CMakeLists.txt"
  mkdir -p "$dir/app"
  echo 'target_link_libraries(ruk PRIVATE ruk_gamma ruk_beta)' >"$dir/app/CMakeLists.txt"
  echo '#include "Gamma.h"' >"$dir/app/main.cpp"
  printf '%s\n' "$testo" >"$dir/$file"
  set +e
  out="$(python3 "$check" "$dir" 2>&1)"
  rc=$?
  set -e
  if [[ "$rc" != "$atteso" ]]; then
    echo "FAIL: $nome: exit $rc, expected $atteso"
    printf '%s\n' "$out"
    fallite=1
  fi
done
exit "$fallite"
