#!/bin/sh
# The table of Ruk against a plain SQLite program at N dossiers: runs the
# list benchmarks (ruk_bench_lists), every list and look-up box of the
# program's windows (ruk_bench_ogni), the data-layer and start-up benchmarks
# (ruk_bench) of a Release build and prints one table of every pair, each
# case beside its plain pair, with the ratio program / plain.
#
#   bench/tabella.sh [ROWS [REPETITIONS]]        (100000 and 3 unless told)
#
# The program's windows alone, the table the lists are judged by:
#   BINARI=ruk_bench_ogni bench/tabella.sh 1000000 2
# (on a kept archive: about 17 minutes on a machine at load 20, the
# discovery of the cases 7 of them; 13 minutes at 100,000 with 3
# repetitions). FILTRO_OGNI='cmdClienti/.*' measures one window's rows and
# opens only that window.
#
# Build first, from the repository's folder:
#   cmake -S . -B build-rel -DCMAKE_BUILD_TYPE=Release -DRUK_TESTS=OFF -DRUK_BENCH=ON
#   cmake --build build-rel -j3 --target ruk_bench_lists ruk_bench_ogni ruk_bench ruk_avvio ruk_avvio_piano
#
# Environment:
#   BUILD          the build folder (build-rel)
#   RUK_BENCH_DIR  where the archive of ROWS dossiers is kept (/tmp/ruk-bench):
#                  written at the first run on the folder (a million dossiers
#                  take a few minutes and about 1.5 GB) and reused after
#   FILTRO         a --benchmark_filter for the list benchmarks only (all)
#   FILTRO_OGNI    the same for the program's windows (all)
#   BINARI         which of ruk_bench_lists, ruk_bench_ogni and ruk_bench run
#                  (all three); the table holds the pairs of those that ran
#   FILTRO_DATI    the same for the data-layer benchmarks (all)
#   USCITA         where each binary's whole output is kept
#                  ($RUK_BENCH_DIR/tabella-ROWS)
#
# Ratios are of CPU time (other work on a busy machine slows the wall clock
# more than the work itself), except the start-up's: that work is done by a
# child process, so it is wall time, over three times the repetitions.
# "fastest" is the fastest repetition of each side, "median" the median one.
# A ratio above 1.2 (the aim) is marked "<", above 1.5 "<<". The
# repetitions of all the cases of a binary run in a random order, so that
# each case and its plain pair share
# the machine's minutes rather than one having a quiet stretch, the other
# a busy one.
# The load of the machine (uptime) is printed before and after. The table
# is made from the benchmarks' JSON output by python3.
set -eu
righe=${1:-100000}
ripetizioni=${2:-3}
cartella=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$cartella/build-rel}
export RUK_BENCH_DIR="${RUK_BENCH_DIR:-/tmp/ruk-bench}" RUK_BENCH_ROWS="$righe"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" LC_ALL=C.UTF-8
uscita=${USCITA:-$RUK_BENCH_DIR/tabella-$righe}
mkdir -p "$RUK_BENCH_DIR" "$uscita"
binari=${BINARI:-ruk_bench_lists ruk_bench_ogni ruk_bench}
for b in $binari; do
    if [ ! -x "$build/bench/$b" ]; then
        echo "$build/bench/$b non c'è: compilare prima (vedi l'intestazione di $0)" >&2
        exit 1
    fi
done
corre() { case " $binari " in *" $1 "*) return 0 ;; esac; return 1; }
rm -f "$uscita/elenchi.json" "$uscita/ogni.json" "$uscita/dati.json" "$uscita/avvio.json"

carico_prima=$(uptime)
mescola=--benchmark_enable_random_interleaving=true
if corre ruk_bench_lists; then
    "$build/bench/ruk_bench_lists" --benchmark_repetitions="$ripetizioni" "$mescola" \
        --benchmark_filter="${FILTRO:-.}" \
        --benchmark_out="$uscita/elenchi.json" --benchmark_out_format=json \
        >"$uscita/elenchi.txt" 2>"$uscita/elenchi.err"
fi
if corre ruk_bench_ogni; then
    "$build/bench/ruk_bench_ogni" --benchmark_repetitions="$ripetizioni" "$mescola" \
        --benchmark_filter="${FILTRO_OGNI:-.}" \
        --benchmark_out="$uscita/ogni.json" --benchmark_out_format=json \
        >"$uscita/ogni.txt" 2>"$uscita/ogni.err"
fi
if corre ruk_bench; then
    "$build/bench/ruk_bench" --benchmark_repetitions="$ripetizioni" "$mescola" --benchmark_filter="${FILTRO_DATI:--Avvio}" \
        --benchmark_out="$uscita/dati.json" --benchmark_out_format=json \
        >"$uscita/dati.txt" 2>"$uscita/dati.err"
    # A start takes a fraction of a second, timed on the wall clock: three
    # times the repetitions, so that the fastest is one the machine left alone.
    "$build/bench/ruk_bench" --benchmark_repetitions="$((ripetizioni * 3))" "$mescola" --benchmark_filter=Avvio \
        --benchmark_out="$uscita/avvio.json" --benchmark_out_format=json \
        >"$uscita/avvio.txt" 2>"$uscita/avvio.err"
fi
carico_dopo=$(uptime)

commit=$(git -C "$cartella" rev-parse --short HEAD 2>/dev/null || echo "?")
python3 - "$uscita" "$righe" "$ripetizioni" "$commit" "$carico_prima" "$carico_dopo" <<'FINE'
import json, os, re, statistics, sys

uscita, righe, ripetizioni, commit, prima, dopo = sys.argv[1:7]


def leggi(file):
    """Each case's times of its repetitions (ms) and the counters of its runs
    (none for a binary that did not run)."""
    if not os.path.exists(file):
        return {}
    with open(file) as f:
        dati = json.load(f)
    casi = {}
    scala = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in dati["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        k = scala[b.get("time_unit", "ns")]
        # the case's own name, without "/real_time", "/iterations:N" and the like
        nome = re.sub(r"/(real_time|iterations:\d+|min_time:[^/]+|repeats:\d+)", "", b["run_name"])
        c = casi.setdefault(nome, {"cpu": [], "real": [], "peak": []})
        c["cpu"].append(b["cpu_time"] * k)
        c["real"].append(b["real_time"] * k)
        if "peak_MiB" in b:
            c["peak"].append(b["peak_MiB"])
    return casi


def coppie(casi, nostro, piano):
    """(name, program, plain) for every case whose plain pair ran."""
    for nome, c in sorted(casi.items()):
        if not nome.endswith(nostro):
            continue
        base = nome[: len(nome) - len(nostro)]
        p = casi.get(base + piano)
        if p:
            yield base, c, p


def coppie_elenchi(casi):
    """(name, program, plain) of the list cases: "X" with "X_sqlite", and a
    case of each heading, "X/<field>", with "X_sqlite/<field>"."""
    for nome, c in sorted(casi.items()):
        testa, barra, campo = nome.partition("/")
        if testa.endswith(("_sqlite", "_copia", "_recordset")):
            continue
        p = casi.get(testa + "_sqlite" + barra + campo)
        if p:
            yield nome, c, p


righe_tabella = []
for base, c, p in coppie_elenchi(leggi(f"{uscita}/elenchi.json")):
    righe_tabella.append(("elenchi", base, c, p, "cpu"))
# every window's case "W/<grid or box>/<action>" beside "W/.../<action>_sqlite"
for base, c, p in coppie(leggi(f"{uscita}/ogni.json"), "", "_sqlite"):
    if not base.endswith("_sqlite"):
        righe_tabella.append(("ogni", base, c, p, "cpu"))
for base, c, p in coppie(leggi(f"{uscita}/dati.json"), "/recordset", "/sqlite"):
    righe_tabella.append(("dati", base, c, p, "cpu"))
for base, c, p in coppie(leggi(f"{uscita}/avvio.json"), "/recordset", "/sqlite"):
    righe_tabella.append(("avvio", base, c, p, "real"))

print(f"# Ruk / plain SQLite, {int(righe):,} dossiers, {ripetizioni} repetitions, commit {commit}")
print(f"# load before: {prima.strip()}")
print(f"# load after:  {dopo.strip()}")
print("# ms per case; ratio = program / plain, CPU time (start-up: wall time); "
      "'<' = above 1.2, '<<' above 1.5")
print(f"{'area':8} {'case':54} {'program':>10} {'plain':>10} {'ratio':>7}   "
      f"{'median':>10} {'plain':>10} {'ratio':>7}")
for area, base, c, p, tempo in righe_tabella:
    a, b = min(c[tempo]), min(p[tempo])
    ma, mb = statistics.median(c[tempo]), statistics.median(p[tempo])
    r, mr = a / b if b else 0.0, ma / mb if mb else 0.0
    segno = "<<" if r > 1.5 else "<" if r > 1.2 else ""
    print(f"{area:8} {base:54} {a:10.3f} {b:10.3f} {r:6.2f}x   {ma:10.3f} {mb:10.3f} {mr:6.2f}x {segno}")
picchi = [(base, c, p) for area, base, c, p, _ in righe_tabella if c["peak"] and p["peak"]]
if picchi:
    print(f"\n{'peak memory (MiB, least of the repetitions)':63} {'program':>10} {'plain':>10}")
    for base, c, p in picchi:
        print(f"{'elenchi':8} {base:54} {min(c['peak']):10.1f} {min(p['peak']):10.1f}")
FINE
# What the benchmarks said of themselves (a plain side that differs from
# the list, an archive being written, a case that could not be measured as
# asked and why).
grep -h -e "differ" -e "other" -e "^MANCA" -e "^SENZA" "$uscita/elenchi.err" "$uscita/ogni.err" "$uscita/dati.err" "$uscita/avvio.err" 2>/dev/null | sort -u | sed 's/^/# /' || true
