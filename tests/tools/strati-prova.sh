#!/usr/bin/env bash
# The layer check on a small program written here: the areas alfa and beta
# (beta listed after alfa, so it may link alfa) and the library comune below
# them. What it must find: a library below linking an area; an area linking
# one listed after it; a sideways include above its figure or of a pair with
# no figure. What it must let pass: the headers of a library below, and a
# sideways include within its figure.
set -euo pipefail
check="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# case<TAB>expected exit<TAB>file<TAB>its text (appended)
casi=(
  "the program as it stands	0	src/beta/Beta.cpp	"
  "an area including a library below	0	src/alfa/Alfa.cpp	#include \"Comune.h\""
  "a sideways include within its figure	0	src/beta/Beta.h	"
  "a sideways include above its figure	1	src/beta/Beta.h	#include \"AlfaFinestra.h\""
  "a sideways include of a pair with no figure	1	src/alfa/Alfa.cpp	#include \"Beta.h\""
  "a library below linking an area	1	src/comune/CMakeLists.txt	ruk_area(comune DEPS ruk_alfa)"
  "an area linking one listed after it	1	src/alfa/CMakeLists.txt	ruk_area(alfa PRIVATE ruk_comune ruk_beta)"
)
fallite=0
for caso in "${casi[@]}"; do
  IFS=$'\t' read -r -d '' nome atteso file testo < <(printf '%s\0' "$caso") || true
  rm -rf "$dir/src" "$dir/scripts"
  mkdir -p "$dir/src/alfa" "$dir/src/beta" "$dir/src/comune" "$dir/scripts"
  printf '# The areas, bottom up.\nset(RUK_AREE alfa\n  beta)\nforeach(a IN LISTS RUK_AREE)\nendforeach()\n' \
    >"$dir/src/CMakeLists.txt"
  echo 'ruk_area(comune DEPS Qt6::Core)' >"$dir/src/comune/CMakeLists.txt"
  echo 'ruk_area(alfa DEPS ruk_comune)' >"$dir/src/alfa/CMakeLists.txt"
  printf '# beta opens alfa'"'"'s window\nruk_area(beta DEPS ruk_comune\n  PRIVATE ruk_alfa)\n' >"$dir/src/beta/CMakeLists.txt"
  printf '#pragma once\n' >"$dir/src/comune/Comune.h"
  printf '#pragma once\n' >"$dir/src/alfa/Alfa.h"
  printf '#pragma once\n' >"$dir/src/alfa/AlfaFinestra.h"
  printf '#include "Alfa.h"\n' >"$dir/src/alfa/Alfa.cpp"
  printf '#pragma once\n#include "Comune.h"\n' >"$dir/src/beta/Beta.h"
  printf '#include "Beta.h"\n#include "AlfaFinestra.h" // opens it\n' >"$dir/src/beta/Beta.cpp"
  printf '# from to count\nbeta alfa 1 # the window it opens\n' >"$dir/scripts/include-laterali.txt"
  printf '%s\n' "$testo" >>"$dir/$file"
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
