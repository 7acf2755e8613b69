#!/usr/bin/env bash
# Finds a name that two areas both define at the top level of their headers
# (a free function, a struct, class, enum or alias): each name has one
# meaning in the whole program. Functions and types inside a namespace count
# by their last name too, so two areas cannot hide one name behind two
# namespaces. Prints the names and the headers; exits 1 when there is any.
set -euo pipefail
src="$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/../src}" && pwd)"

# area<TAB>name<TAB>header, one line per definition at column 0. A library
# in a subfolder (dossier/record) is an area of its own. Every header goes
# through one pipeline, each line led by its file and a tab: a process per
# header made this check slower than most test programs.
names() {
    local t=$'\t' headers
    shopt -s nullglob
    headers=("$src"/*/*.h "$src"/*/*/*.h)
    shopt -u nullglob
    awk '{ sub(/\/\/.*$/, ""); print FILENAME "\t" $0 }' "${headers[@]}" | grep -E -o \
        -e "^[^$t]*$t(struct|class|enum class|enum|union) [A-Za-z_][A-Za-z0-9_]*( final)? *(:[^;]*)?(\{|\$)" \
        -e "^[^$t]*${t}using [A-Za-z_][A-Za-z0-9_]* =" \
        -e "^[^$t]*$t[A-Za-z_][A-Za-z0-9_:<>, ]*[ *&]+[A-Za-z_][A-Za-z0-9_]*\(" |
        grep -v -E "^[^$t]*$t(return|else|namespace|typedef|friend) " |
        sed -E -e "s/^([^$t]*)$t(struct|class|enum class|enum|union) ([A-Za-z0-9_]+).*/\1$t\3/" \
            -e "s/^([^$t]*)${t}using ([A-Za-z0-9_]+) =/\1$t\2/" \
            -e "s/^([^$t]*)$t.*[ *&]([A-Za-z_][A-Za-z0-9_]*)\(\$/\1$t\2/" |
        sort -u | awk -F'\t' -v src="$src/" '{
            h = substr($1, length(src) + 1); area = h; sub(/\/[^\/]*$/, "", area)
            print area "\t" $2 "\t" h }'
}

dups="$(names | sort -t$'\t' -k2,2 -k1,1 | awk -F'\t' '
    { if ($2 == last && $1 != lastArea) { print prev; print } last = $2; lastArea = $1; prev = $0 }' |
    sort -u)"
if [[ -n "$dups" ]]; then
    echo "Names defined in more than one area:"
    echo "$dups" | awk -F'\t' '{ printf "  %-28s %s\n", $2, $3 }'
    exit 1
fi
echo "No name is defined in two areas."
