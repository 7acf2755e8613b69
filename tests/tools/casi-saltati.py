#!/usr/bin/env python3
"""The cases of the last ctest run by test program: how many ran, passed,
failed and skipped, and how many entries skipped every case (those ctest
counts as skipped), read from the run's log as Google Test sums up each
entry. A case skipped inside an entry that passed shows only here.

usage: casi-saltati.py BUILD_DIR
"""
import os
import re
import sys

SOMMARI = {
    "casi": re.compile(r"^\[==========\] (\d+) tests? from .* ran\."),
    "passati": re.compile(r"^\[  PASSED  \] (\d+) tests?\."),
    "saltati": re.compile(r"^\[  SKIPPED \] (\d+) tests?, listed below:"),
    "falliti": re.compile(r"^\[  FAILED  \] (\d+) tests?, listed below:"),
}
VOCE = re.compile(r"^\d+/\d+ Test: (.*)$")
COLONNE = ("casi", "passati", "falliti", "saltati", "voci", "voci saltate")


def programma(comando):
    """The test program an entry runs: its own command, or the one a script runs."""
    for parte in re.findall(r'"([^"]*)"', comando):
        if os.path.basename(parte).startswith("test_"):
            return os.path.basename(parte)
    return None


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    log = os.path.join(sys.argv[1], "Testing", "Temporary", "LastTest.log")
    try:
        with open(log, encoding="utf-8", errors="replace") as f:
            righe = f.read().splitlines()
    except OSError as e:
        sys.exit(f"casi-saltati: {e}")

    per_programma = {}
    voce = None  # the entry being read: its program and its sums

    def chiudi():
        if voce and voce["programma"] and voce["casi"]:
            t = per_programma.setdefault(voce["programma"], dict.fromkeys(COLONNE, 0))
            for k in ("casi", "passati", "falliti", "saltati"):
                t[k] += voce[k]
            t["voci"] += 1
            if voce["saltati"] and not voce["passati"] and not voce["falliti"]:
                t["voci saltate"] += 1

    for riga in righe:
        if VOCE.match(riga):
            chiudi()
            voce = dict(programma=None, casi=0, passati=0, falliti=0, saltati=0)
        elif voce is None:
            continue
        elif riga.startswith("Command: "):
            voce["programma"] = programma(riga)
        else:
            for k, r in SOMMARI.items():
                m = r.match(riga)
                if m:
                    voce[k] += int(m.group(1))
    chiudi()

    if not per_programma:
        print("casi-saltati: no test program's summary in " + log)
        return
    w = max(len(p) for p in per_programma)
    intestazione = ("cases", "passed", "failed", "skipped", "entries", "entries all skipped")
    print(f"{'program':<{w}}  " + "  ".join(intestazione))
    totale = dict.fromkeys(COLONNE, 0)
    for p in sorted(per_programma) + ["total"]:
        t = totale if p == "total" else per_programma[p]
        if p != "total":
            for k in COLONNE:
                totale[k] += t[k]
        print(f"{p:<{w}}  " + "  ".join(f"{t[k]:>{len(h)}}" for k, h in zip(COLONNE, intestazione)))


if __name__ == "__main__":
    main()
