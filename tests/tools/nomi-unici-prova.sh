#!/usr/bin/env bash
# The name check on two small areas built here: what it must find (one name
# in two areas, behind two namespaces or not) and what it must let pass (a
# type of one area used by another, members of one name in two types).
set -euo pipefail
check="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# case<TAB>expected exit<TAB>alfa source<TAB>beta source
casi=(
  "funzione in due namespace	1	namespace alfa { int totale(int a) { return a; } }	namespace beta { int totale(int a) { return a + 1; } }"
  "tipo con membri impliciti	1	#include <string>
struct Riga { std::string testo; }; Riga copia(const Riga &r) { return r; }	#include <string>
struct Riga { std::string nome, città; }; Riga altra(const Riga &r) { return r; }"
  "tipo in due namespace	1	#include <string>
namespace alfa { struct Voce { std::string testo; }; Voce prima(const Voce &v) { return v; } }	#include <string>
namespace beta { struct Voce { std::string a, b; }; Voce seconda(const Voce &v) { return v; } }"
  "tipo di un'area usato da un'altra	0	#include \"../alfa/Voce.h\"
alfa::Voce prima(const alfa::Voce &v) { return v; }	#include \"../alfa/Voce.h\"
alfa::Voce seconda(const alfa::Voce &v) { return v; }"
  "membri di un nome in due tipi	0	struct Fattura { int salva(); }; int Fattura::salva() { return 1; }	struct Pratica { int salva(); }; int Pratica::salva() { return 2; }"
)
fallite=0
# As a developer builds, and as the test command builds the libraries (fat
# link-time objects); and with no debug information, which must fail.
for opzioni in "-g" "-g -flto -ffat-lto-objects" "-g0"; do
for caso in "${casi[@]}"; do
  IFS=$'\t' read -r -d '' nome atteso alfa beta < <(printf '%s\0' "$caso") || true
  [[ "$opzioni" == "-g0" ]] && atteso=2
  rm -rf "$dir/src" "$dir/build"
  mkdir -p "$dir/src/alfa" "$dir/src/beta"
  printf '#pragma once\n#include <string>\nnamespace alfa { struct Voce { std::string testo; }; }\n' >"$dir/src/alfa/Voce.h"
  printf '%s\n' "$alfa" >"$dir/src/alfa/Alfa.cpp"
  printf '%s\n' "$beta" >"$dir/src/beta/Beta.cpp"
  for area in alfa beta; do
    mkdir -p "$dir/build/src/$area"
    ${CXX:-c++} $opzioni -c "$dir/src/$area/${area^}.cpp" -o "$dir/build/src/$area/${area^}.o"
    ar rcs "$dir/build/src/$area/libruk_$area.a" "$dir/build/src/$area/${area^}.o"
  done
  esito=0
  bash "$check" "$dir/build" "$dir/src" >"$dir/uscita" 2>&1 || esito=$?
  if [[ "$esito" != "$atteso" ]]; then
    echo "FALLITO: $nome ($opzioni): uscita $esito invece di $atteso"
    cat "$dir/uscita"
    fallite=1
  fi
done
done

# A library holding two objects of one name (the archiver keeps both, as a
# build does for two sources named alike in two folders): both are read, the
# first one too, though taking them out of the library would keep only one.
rm -rf "$dir/src" "$dir/build"
mkdir -p "$dir/src/alfa/uno" "$dir/src/alfa/due" "$dir/src/beta" "$dir/build/src/alfa/uno" "$dir/build/src/alfa/due" \
  "$dir/build/src/beta"
printf 'namespace alfa { int totale(int a) { return a; } }\n' >"$dir/src/alfa/uno/Voce.cpp"
printf 'namespace alfa { int altro(int a) { return a; } }\n' >"$dir/src/alfa/due/Voce.cpp"
printf 'namespace beta { int totale(int a) { return a + 1; } }\n' >"$dir/src/beta/Beta.cpp"
for parte in uno due; do
  ${CXX:-c++} -g -c "$dir/src/alfa/$parte/Voce.cpp" -o "$dir/build/src/alfa/$parte/Voce.o"
done
${CXX:-c++} -g -c "$dir/src/beta/Beta.cpp" -o "$dir/build/src/beta/Beta.o"
ar qc "$dir/build/src/alfa/libruk_alfa.a" "$dir/build/src/alfa/uno/Voce.o" "$dir/build/src/alfa/due/Voce.o"
ar qc "$dir/build/src/beta/libruk_beta.a" "$dir/build/src/beta/Beta.o"
esito=0
bash "$check" "$dir/build" "$dir/src" >"$dir/uscita" 2>&1 || esito=$?
if [[ "$esito" != 1 ]]; then
  echo "FALLITO: due oggetti di un nome in una libreria: uscita $esito invece di 1"
  cat "$dir/uscita"
  fallite=1
fi
exit "$fallite"
