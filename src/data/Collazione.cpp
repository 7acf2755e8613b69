#include "Collazione.h"

#include <QChar>
#include <QString>
#include <QList>
#include <array>

namespace collazione {

namespace {

// The letters Unicode's collation puts with another letter though no
// canonical decomposition says so: a stroke or a bar is an accent to it.
char32_t conTratto(char32_t c)
{
    switch (c) {
    case 0xAA: // ª
        return 'a';
    case 0xBA: // º
    case 0xD8: // Ø
    case 0xF8: // ø
        return 'o';
    case 0xD0:  // Ð
    case 0xF0:  // ð
    case 0x110: // Đ
    case 0x111: // đ
        return 'd';
    case 0x126: // Ħ
    case 0x127: // ħ
        return 'h';
    case 0x13F: // Ŀ
    case 0x140: // ŀ
    case 0x141: // Ł
    case 0x142: // ł
        return 'l';
    case 0x3D2: // ϒ
        return 0x3C5;
    case 0x3F2: // ϲ
    case 0x3F9: // Ϲ
        return 0x3C3;
    default:
        return c;
    }
}

// One character folded: its letter without the accents its canonical
// decomposition adds (every level: "ǖ" is "u"), then its case. A
// decomposition into letters (a Hangul syllable) is no accent: kept.
char32_t piegaUno(char32_t c)
{
    char32_t base = conTratto(c);
    if (base != c)
        return base;
    for (;;) {
        if (QChar::decompositionTag(base) != QChar::Canonical)
            break;
        const QString dec = QChar::decomposition(base);
        const QList<uint> parts = dec.toUcs4();
        bool accenti = !parts.isEmpty();
        for (qsizetype i = 1; i < parts.size() && accenti; ++i)
            accenti = combinante(parts[i]);
        if (!accenti)
            break;
        base = conTratto(parts[0]);
    }
    return QChar::toCaseFolded(base);
}

// Latin, Greek and Cyrillic, their extensions and the rest below U+2000.
constexpr char32_t kTableSize = 0x2000;

const std::array<char32_t, kTableSize> &foldTable()
{
    static const std::array<char32_t, kTableSize> table = [] {
        std::array<char32_t, kTableSize> t{};
        for (char32_t c = 0; c < kTableSize; ++c)
            t[c] = c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : piegaUno(c);
        return t;
    }();
    return table;
}

} // namespace

char32_t piegaOltreAscii(char32_t c)
{
    if (c < kTableSize)
        return foldTable()[c];
    // (the bound of every prefix search, compared with each row of its range)
    if (c == kOltre)
        return c;
    return piegaUno(c);
}

int confronta(const char *va, int na, const char *vb, int nb)
{
    const auto *a = reinterpret_cast<const unsigned char *>(va);
    const auto *b = reinterpret_cast<const unsigned char *>(vb);
    const auto *ae = a + na, *be = b + nb;
    while (a < ae && b < be) {
        unsigned ca = *a, cb = *b;
        if (ca < 0x80 && cb < 0x80) {
            if (ca != cb) {
                if (ca >= 'A' && ca <= 'Z')
                    ca += 32;
                if (cb >= 'A' && cb <= 'Z')
                    cb += 32;
                if (ca != cb)
                    return ca < cb ? -1 : 1;
            }
            ++a;
            ++b;
            continue;
        }
        char32_t fa = 0, fb = 0;
        const bool hasA = prossimoPiegato(a, ae, fa);
        const bool hasB = prossimoPiegato(b, be, fb);
        if (!hasA || !hasB)
            return hasA ? 1 : hasB ? -1 : 0;
        if (fa != fb)
            return fa < fb ? -1 : 1;
        if (fa == kOltre)
            return 0; // both end here
    }
    char32_t dummy;
    const bool moreA = prossimoPiegato(a, ae, dummy);
    const bool moreB = prossimoPiegato(b, be, dummy);
    return moreA ? 1 : moreB ? -1 : 0;
}

int confrontaPerSqlite(void *, int na, const void *a, int nb, const void *b)
{
    return confronta(static_cast<const char *>(a), na, static_cast<const char *>(b), nb);
}

} // namespace collazione
