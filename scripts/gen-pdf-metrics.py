#!/usr/bin/python3
"""Writes src/pdf/FontMetricsData.cpp: the character widths of the PDF
writer's TrueType fonts, for the codes of code page 1252.

Run once by hand; the build only compiles its output, which is committed.
Sources (Debian packages, see scripts/install-deps.sh --metrics):
  fonts-liberation   Liberation Serif, Sans and Mono, metric-compatible with
                     Times New Roman, Arial and Courier New
  fonts-urw-base35   StandardSymbolsPS.afm, metric-compatible with Symbol
  python3-fonttools  to read the TrueType tables

Usage: scripts/gen-pdf-metrics.py [output.cpp]
"""
import math
import os
import sys

from fontTools.ttLib import TTFont

LIBERATION = "/usr/share/fonts/truetype/liberation"
SYMBOL_AFM = "/usr/share/fonts/type1/urw-base35/StandardSymbolsPS.afm"

# Codes that code page 1252 leaves undefined (Python maps 127 to a control).
UNDEFINED = {127, 129, 141, 143, 144, 157}


def round_half_up(x):
    return int(math.floor(x + 0.5))


def ttf_widths(path, undefined_width):
    font = TTFont(path)
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    upem = font["head"].unitsPerEm
    widths = []
    for code in range(32, 256):
        if code in UNDEFINED:
            widths.append(undefined_width)
            continue
        ch = bytes([code]).decode("cp1252")
        glyph = cmap.get(ord(ch))
        if glyph is None:
            sys.exit(f"{os.path.basename(path)}: no glyph for code {code}")
        widths.append(round_half_up(hmtx[glyph][0] * 1000 / upem))
    return widths


def symbol_widths():
    # The font's own encoding, codes 30 to 255; a code it leaves empty
    # takes 600. This AFM puts two glyphs off the standard Symbol encoding:
    # the apple, whose code there is 240, and a Euro at 160, which the
    # standard encoding does not have.
    by_code = {}
    with open(SYMBOL_AFM, encoding="latin-1") as f:
        for line in f:
            if not line.startswith("C "):
                continue
            fields = dict(
                part.strip().split(" ", 1) for part in line.split(";") if part.strip()
            )
            code = int(fields["C"])
            name = fields.get("N")
            if name == "Euro":
                continue
            if name == "apple":
                code = 240
            if 0 <= code <= 255:
                by_code[code] = int(fields["WX"])
    return [by_code.get(code, 600) for code in range(30, 256)]


# Width by code that the tables must show (a check on the sources).
TELLING = {
    "TimesRegular": {32: 250, 65: 722, 77: 889, 87: 944, 97: 444, 105: 278, 109: 778,
                     127: 778, 128: 500, 160: 250, 233: 444, 255: 500},
    "TimesBold": {65: 722, 77: 944, 87: 1000, 97: 500, 109: 833, 255: 500},
    "TimesItalic": {65: 611, 77: 833, 87: 833, 97: 500, 109: 722, 255: 444},
    "TimesBoldItalic": {65: 667, 77: 889, 87: 889, 97: 500, 109: 778, 255: 444},
    "ArialRegular": {32: 278, 65: 667, 77: 833, 87: 944, 97: 556, 105: 222, 108: 222,
                     109: 833, 127: 750, 128: 556, 233: 556, 255: 500},
    "ArialBold": {65: 722, 87: 944, 105: 278, 109: 889, 255: 556},
    "Symbol": {30: 600, 31: 600, 32: 250, 44: 250, 48: 500, 65: 722, 77: 889, 87: 768,
               97: 631, 105: 329, 108: 549, 109: 576, 127: 600, 128: 600, 160: 600,
               233: 384, 255: 600},
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "src", "pdf", "FontMetricsData.cpp"))
    lists = {
        "TimesRegular": ttf_widths(f"{LIBERATION}/LiberationSerif-Regular.ttf", 778),
        "TimesBold": ttf_widths(f"{LIBERATION}/LiberationSerif-Bold.ttf", 778),
        "TimesItalic": ttf_widths(f"{LIBERATION}/LiberationSerif-Italic.ttf", 778),
        "TimesBoldItalic": ttf_widths(f"{LIBERATION}/LiberationSerif-BoldItalic.ttf", 778),
        "ArialRegular": ttf_widths(f"{LIBERATION}/LiberationSans-Regular.ttf", 750),
        "ArialBold": ttf_widths(f"{LIBERATION}/LiberationSans-Bold.ttf", 750),
        "Symbol": symbol_widths(),
    }
    # Courier New is fixed-pitch: every code 600 in all four styles.
    for style in ("Regular", "Bold", "Italic", "BoldItalic"):
        mono = ttf_widths(f"{LIBERATION}/LiberationMono-{style}.ttf", 600)
        if set(mono) != {600}:
            sys.exit(f"LiberationMono-{style}: not every width is 600")
    # Italic Arial shares the upright lists.
    for upright, slanted in (("Regular", "Italic"), ("Bold", "BoldItalic")):
        if ttf_widths(f"{LIBERATION}/LiberationSans-{slanted}.ttf", 750) != lists["Arial" + upright]:
            print(f"note: LiberationSans-{slanted} widths differ from {upright}", file=sys.stderr)

    bad = []
    for name, rows in TELLING.items():
        first = 30 if name == "Symbol" else 32
        for code, want in rows.items():
            got = lists[name][code - first]
            if got != want:
                bad.append(f"{name} code {code}: {got}, expected {want}")
    if bad:
        sys.exit("\n".join(bad))

    lines = [
        "// Generated by scripts/gen-pdf-metrics.py from fonts-liberation and",
        "// fonts-urw-base35; do not edit. Widths in thousandths of an em, one per",
        "// code of code page 1252 from the list's first code (32; Symbol 30) to 255.",
        '#include "FontMetricsData.h"',
        "",
        "namespace ruk::pdf::metrics {",
        "",
        "// clang-format off",
    ]
    for name, widths in lists.items():
        lines.append(f"const std::array<int, {len(widths)}> k{name} = {{")
        for i in range(0, len(widths), 16):
            lines.append("    " + ", ".join(str(w) for w in widths[i:i + 16]) + ",")
        lines.append("};")
        lines.append("")
    lines.append("// clang-format on")
    lines.append("")
    lines.append("} // namespace ruk::pdf::metrics")
    with open(out, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"wrote {out}")


if __name__ == "__main__":
    main()
