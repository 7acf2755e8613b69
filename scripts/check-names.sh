#!/usr/bin/env bash
# Finds a name that two areas both define: a free function or a type at the
# top level or in a namespace, counted by its last name (so two areas cannot
# hide one name behind two namespaces), and a variable by its whole name.
# Reads what the built libraries define (nm, with the source line of each
# definition): a definition counts for the folder of the file that holds it,
# so an inline function or a type's implicit members, emitted in every
# library that uses them, count once, for the area that wrote them. A library
# in a subfolder is an area of its own. Members of a type are
# the type's; the sources are read only for the names of their namespaces,
# to tell a namespace from a type.
#   scripts/check-names.sh [BUILD_DIR [SRC_DIR]]   (build-test and src by default)
# Prints the names and their files; exits 1 when there is any.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
src="$(cd "${2:-$root/src}" && pwd)"
namespaces="$(grep -rhoE --include='*.h' --include='*.cpp' '^ *namespace [A-Za-z_][A-Za-z0-9_:]*' "$src" |
    sed -E 's/^ *namespace //; s/::/\n/g' | sort -u | tr '\n' ' ')"

mapfile -t libs < <(find "$build/src" -name 'libruk_*.a' | sort)
if ((${#libs[@]} == 0)); then
    echo "No library built in $build/src: build first." >&2
    exit 2
fi

# Global and weak definitions only (a local one cannot meet another), each
# with the file that holds it. The object format is named so that nm reads
# the compiled code's own symbols and lines, not the link-time plugin's
# list, which has neither, when the libraries hold fat LTO objects.
# awk reads objdump to its end: leaving early would end objdump on a broken
# pipe, which pipefail reports as a failure, depending on timing.
format="$(objdump -f "${libs[0]}" 2>/dev/null | awk '/file format/ && !found { print $NF; found = 1 }')"
# Finding each definition's line in the debug information is most of the
# check's time, and grows faster than the code: one nm an object, on every
# core, so that the largest library is no longer read on one core while the
# others wait. Each library's objects are taken out of it (a library naming
# two objects alike is read whole, as one would overwrite the other). Only
# the external definitions are looked up: a local one cannot meet another.
letti="$(mktemp -d)"
trap 'rm -rf "$letti"' EXIT
export NM_TARGET="${format:+--target=$format}"
for lib in "${libs[@]}"; do
    dir="$letti/$(basename "$lib" .a)"
    mkdir -p "$dir"
    if [[ -n "$(ar t "$lib" | sort | uniq -d)" ]] || ! (cd "$dir" && ar x "$lib"); then
        rm -rf "$dir" && mkdir "$dir" && cp "$lib" "$dir/"
    fi
    find "$dir" -type f -print0
done | xargs -0 -n 1 -P "$(nproc)" sh -c \
    'nm $NM_TARGET -C -l --defined-only --extern-only "$1" >"$1.nm" 2>/dev/null' sh
find "$letti" -name '*.nm' -print0 | xargs -0 cat | awk -F'\t' '
    NF == 2 && $1 ~ /^[0-9a-f]+ [TWVDBRu] / && $2 ~ /\/src\// {
        file = $2; sub(/:[0-9]+$/, "", file); sub(/.*\/src\//, "", file)
        while (sub(/[^\/]+\/\.\.\//, "", file)) {}
        # A generated folder holds only moc_, ui_ and qrc_ files: a system
        # header the debug information names without its folder is placed
        # there by mistake, and is no area'"'"'s.
        if (file ~ /_autogen\// && file !~ /\/(moc_|mocs_|ui_|qrc_)[^\/]*$/) next
        # So is one placed in a target'"'"'s folder of the build (a unity
        # build'"'"'s batches, CMakeFiles/<target>.dir/Unity), which holds no source.
        if (file ~ /(^|\/)CMakeFiles\//) next
        print substr($1, index($1, " ") + 3) "\t" file "\t" substr($1, index($1, " ") + 1, 1)
    }' | sort -u | NAMESPACES="$namespaces" python3 -c '
import os, re, sys
from collections import defaultdict

def qualified(sym):
    """The qualified name a definition gives, without arguments, template
    arguments or return type; None for what names nothing of its own."""
    if "(anonymous namespace)" in sym or "{lambda" in sym or "{unnamed" in sym or "operator" in sym:
        return None
    for lead in ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ", "guard variable for ",
                 "construction vtable for "):
        if sym.startswith(lead):
            sym = sym[len(lead):]
            break
    prev = None
    while prev != sym:
        prev, sym = sym, re.sub(r"<[^<>]*>", "", sym)
    sym = sym.split("(", 1)[0].split(" ")[-1].lstrip("*&")
    return sym or None

namespaces = set(os.environ["NAMESPACES"].split())
# A weak definition (inline, implicit, template) is listed once for each
# library that uses it, sometimes at the line of the file compiled: the
# header that holds it, when there is one, is where it is written.
where = defaultdict(set)
for line in sys.stdin:
    sym, file, kind = line.rstrip("\n").split("\t")
    where[(sym, kind)].add(file)
# Without line information no definition has a file: a check that read
# nothing would pass whatever the sources define.
if not where:
    print("No definition read with its source file: build with debug information (-g).")
    sys.exit(2)
defs = []
for (sym, kind), files in where.items():
    q = qualified(sym)
    if not q:
        continue
    headers = {f for f in files if f.endswith(".h")}
    variable = kind in "DBRuV" and not sym.startswith(("typeinfo", "vtable", "VTT"))
    for file in headers or files:
        defs.append((q.split("::"), file, variable))

names = defaultdict(lambda: defaultdict(set))
for parts, file, variable in defs:
    # The first name that is no namespace is what the area defines. A
    # variable counts by its whole name: a box called as a type elsewhere
    # is two names; one variable in two areas is one name twice.
    for i in range(len(parts)):
        if parts[i] not in namespaces or i == len(parts) - 1:
            area = file.split("/ruk_")[0] if "_autogen/" in file else file.rsplit("/", 1)[0]
            name = "::".join(parts) if variable and i == len(parts) - 1 else parts[i]
            names[name][area].add(file)
            break

bad = 0
for name in sorted(names):
    areas = names[name]
    if len(areas) > 1:
        if not bad:
            print("Names defined in more than one area:")
        bad = 1
        for area in sorted(areas):
            print("  %-28s %s" % (name, " ".join(sorted(areas[area]))))
if bad:
    sys.exit(1)
print("No name is defined in two areas.")
'
