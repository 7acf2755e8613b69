#!/usr/bin/env python3
"""Proves the layers of the program one-way and counts its sideways includes.

The areas are the folders src/CMakeLists.txt lists in RUK_AREE, in order;
every other library of src/ (ruk_area in its folder) lies below them. Here:

- a library below the areas links none of them;
- an area links only areas listed before it, so no two areas reach each
  other and the list reads from the bottom up;
- an include in an area's folder that names a header of another area's
  folder (a sideways include: what one window takes from another's files)
  is counted by pair of areas, against the figures of
  scripts/include-laterali.txt. A pair above its figure, or not listed,
  fails: what two areas both need belongs in a library below them.

    scripts/check-layers.py [ROOT]   (the repository by default)

Prints every fault and the counts; exits 1 on a fault, 2 when the layers
cannot be read.
"""
import collections
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
src = os.path.join(root, 'src')

CALL = re.compile(r'\bruk_area\s*\(([^)]*)\)', re.S)
AREE = re.compile(r'\bset\s*\(\s*RUK_AREE\b([^)]*)\)', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def senza_commenti(path):
    return re.sub(r'#[^\n]*', '', open(path, encoding='utf-8').read())


def sorgenti(cartella):
    # As ruk_area globs them: the folder's own files, not its subfolders'.
    return sorted(f for f in os.listdir(cartella) if f.endswith(('.cpp', '.h', '.c')))


try:
    m = AREE.search(senza_commenti(os.path.join(src, 'CMakeLists.txt')))
    aree = m.group(1).split() if m else []
except OSError:
    aree = []
if not aree:
    print('No RUK_AREE list in %s/CMakeLists.txt.' % src, file=sys.stderr)
    sys.exit(2)

# Each library of src/: its folder and every library it names.
librerie = {}  # folder name -> set of folder names it links
for d in sorted(os.listdir(src)):
    cm = os.path.join(src, d, 'CMakeLists.txt')
    if not os.path.isfile(cm):
        continue
    for c in CALL.finditer(senza_commenti(cm)):
        argomenti = c.group(1).split()
        if argomenti and argomenti[0] == d:
            librerie[d] = {a[len('ruk_'):] for a in argomenti[1:] if a.startswith('ruk_')}
mancanti = [a for a in aree if a not in librerie]
if mancanti:
    print('Areas listed without a library of their own: %s.' % ', '.join(mancanti), file=sys.stderr)
    sys.exit(2)

errori = 0
for lib, legate in sorted(librerie.items()):
    if lib in aree:
        prima = set(aree[:aree.index(lib)])
        for altra in sorted(legate & set(aree) - prima - {lib}):
            print('src/%s: the area %s links the area %s, listed after it in RUK_AREE' % (lib, lib, altra))
            errori += 1
    else:
        for altra in sorted(legate & set(aree)):
            print('src/%s: %s lies below the areas and links the area %s' % (lib, lib, altra))
            errori += 1

# Whose header is it: headers are included by their name alone.
padrone = {}
for a in aree:
    for f in sorgenti(os.path.join(src, a)):
        if f.endswith('.h'):
            padrone[f] = a

laterali = collections.defaultdict(list)  # (from, to) -> ["file:line: header"]
for a in aree:
    for f in sorgenti(os.path.join(src, a)):
        testo = open(os.path.join(src, a, f), encoding='utf-8').read()
        for inc in INCLUDE.finditer(testo):
            altra = padrone.get(os.path.basename(inc.group(1)))
            if altra and altra != a:
                riga = testo.count('\n', 0, inc.start()) + 1
                laterali[(a, altra)].append('src/%s/%s:%d: %s' % (a, f, riga, inc.group(1)))

# The figures: "from to count", "#" starting a comment.
cifre = {}
elenco = os.path.join(root, 'scripts', 'include-laterali.txt')
if os.path.isfile(elenco):
    for n, riga in enumerate(open(elenco, encoding='utf-8'), 1):
        parti = riga.split('#', 1)[0].split()
        if not parti:
            continue
        if len(parti) != 3 or not parti[2].isdigit():
            print('%s:%d: not "from to count"' % (elenco, n), file=sys.stderr)
            sys.exit(2)
        cifre[(parti[0], parti[1])] = int(parti[2])

for coppia, righe in sorted(laterali.items()):
    tetto = cifre.get(coppia, 0)
    if len(righe) > tetto:
        print('%s includes %d headers of %s, %d allowed:' % (coppia[0], len(righe), coppia[1], tetto))
        for r in righe:
            print('  ' + r)
        errori += 1

totale = sum(len(r) for r in laterali.values())
fuori = sum(len(r) for (da, _), r in laterali.items() if da != aree[-1])
print('Sideways includes between areas: %d, %d of them outside %s (the main window, which opens every window).'
      % (totale, fuori, aree[-1]))
for coppia in sorted(set(cifre) | set(laterali)):
    if len(laterali.get(coppia, [])) < cifre.get(coppia, 0):
        print('%s -> %s: %d, below its figure %d: lower it in scripts/include-laterali.txt'
              % (coppia[0], coppia[1], len(laterali.get(coppia, [])), cifre[coppia]))
sys.exit(1 if errori else 0)
