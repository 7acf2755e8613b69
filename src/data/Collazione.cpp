#include "Collazione.h"

#include <QChar>
#include <QString>
#include <array>

namespace collazione {

namespace {

constexpr char32_t kTableSize = 0x250;

const std::array<char32_t, kTableSize> &foldTable()
{
    static const std::array<char32_t, kTableSize> table = [] {
        std::array<char32_t, kTableSize> t{};
        for (char32_t c = 0; c < kTableSize; ++c) {
            char32_t base = c;
            if (c >= 0x80) {
                const QString dec = QChar(char16_t(c)).decomposition();
                if (!dec.isEmpty() && QChar(char16_t(c)).decompositionTag() == QChar::Canonical)
                    base = dec[0].unicode();
            }
            t[c] = QChar::toCaseFolded(base);
        }
        return t;
    }();
    return table;
}

} // namespace

char32_t piegaOltreAscii(char32_t c)
{
    if (c < kTableSize)
        return foldTable()[c];
    return QChar::toCaseFolded(c);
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
