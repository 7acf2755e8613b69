#!/usr/bin/env python3
"""Finds an include that an area does not declare.

Every library of the program is an area (ruk_area in its folder's
CMakeLists.txt) that names what it links: DEPS and PRIVATE. The compiler
sees every header reachable through a PUBLIC chain, so an area can include a
header of an area it never declared and still build. Here each source of an
area may include only its own headers and those of the areas it names
itself, and a header only those of the areas it passes on (DEPS), since
whoever includes it needs them too; the program (app/) only those of the
libraries it links.

    scripts/check-includes.py [SRC_ROOT]   (the repository by default)

Prints each undeclared include with its file and line; exits 1 when there is
any, 2 when the areas cannot be read.
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))

CALL = re.compile(r'\b(ruk_area|target_link_libraries)\s*\(([^)]*)\)', re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def calls(cmake):
    text = re.sub(r'#[^\n]*', '', open(cmake, encoding='utf-8').read())
    for m in CALL.finditer(text):
        yield m.group(1), m.group(2).split()


# Each area: its folder and the libraries it names.
aree = {}  # library name -> (folder, DEPS, DEPS and PRIVATE)
for cartella in [os.path.join(root, 'src'), os.path.join(root, 'app')]:
    for d, _, files in os.walk(cartella):
        if 'CMakeLists.txt' not in files:
            continue
        for funzione, argomenti in calls(os.path.join(d, 'CMakeLists.txt')):
            if funzione == 'ruk_area' and argomenti:
                nome = 'ruk_' + argomenti[0]
                resto = argomenti[1:]
                fine = resto.index('PRIVATE') if 'PRIVATE' in resto else len(resto)
                deps = {a for a in resto[:fine] if a.startswith('ruk_')}
                aree[nome] = (d, deps, deps | {a for a in resto[fine:] if a.startswith('ruk_')})
            elif funzione == 'target_link_libraries' and argomenti[:1] == ['ruk']:
                tutte = {a for a in argomenti[1:] if a.startswith('ruk_')}
                aree['ruk'] = (d, tutte, tutte)
if not aree:
    print('No area found under %s.' % root, file=sys.stderr)
    sys.exit(2)


def sorgenti(cartella):
    # As ruk_area globs them: the folder's own files, not its subfolders'.
    return sorted(os.path.join(cartella, f) for f in os.listdir(cartella)
                  if f.endswith(('.cpp', '.h', '.c')))


# Whose header is it: headers are included by their name alone.
padrone = {}
for nome, (cartella, _, _) in aree.items():
    for f in sorgenti(cartella):
        if f.endswith('.h'):
            padrone[os.path.basename(f)] = nome

errori = 0
for nome, (cartella, deps, tutte) in sorted(aree.items()):
    for f in sorgenti(cartella):
        header_proprio = f.endswith('.h')
        ammesse = (deps if header_proprio else tutte) | {nome}
        testo = open(f, encoding='utf-8').read()
        for m in INCLUDE.finditer(testo):
            header = os.path.basename(m.group(1))
            altra = padrone.get(header)
            if altra and altra not in ammesse:
                riga = testo.count('\n', 0, m.start()) + 1
                come = 'pass on (DEPS)' if header_proprio else 'link (DEPS or PRIVATE)'
                print('%s:%d: includes %s of %s, which %s does not %s'
                      % (os.path.relpath(f, root), riga, header, altra, nome, come))
                errori += 1
sys.exit(1 if errori else 0)
