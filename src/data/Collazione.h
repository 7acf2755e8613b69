#pragma once
// The program's Italian order of texts: case and accents folded in every
// script as Unicode's collation algorithm folds them at primary strength
// ("Èrcole" with "Ercole", "Λάμδα" with "ΛΑΜΔΑ", "й" with "и", "ø", "ł",
// "đ" with "o", "l", "d"), every other character (blanks, apostrophes,
// digits) where its code puts it, so "D'Amico" comes before "Da Ros". One source,
// compiled into the program and into the SQLite extension the sqlite3 shell
// loads (estensione/): the indexes on it must be read alike by both.
// Neither Qt's headers nor SQLite's here: the extension reaches SQLite
// through the shell's own table of calls.

namespace collazione {

// The name carries the version: an index built in one order is never read
// by a tool that knows another. A change of confronta() or of the folding
// takes the next number, and the program rebuilds those indexes at its start.
inline constexpr int kVersione = 2;
inline constexpr const char *kNome = "ITALIANO_2";
inline constexpr const char *kPrefissoNome = "ITALIANO_";

// Comes after every character and ends the text where it stands: a prefix
// followed by it is past every text that begins with the prefix (the upper
// bound of a prefix search). A noncharacter, never in a stored text.
inline constexpr char32_t kOltre = 0x10FFFF;

// A character beyond ASCII folded: its case folded, its accent left out.
char32_t piegaOltreAscii(char32_t c);
inline char32_t piega(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    return piegaOltreAscii(c);
}

// The marks Unicode's collation leaves out at primary strength: the
// combining accents of every script's letters.
inline bool combinante(char32_t c)
{
    if (c < 0x300)
        return false;
    return c <= 0x36F || (c >= 0x483 && c <= 0x489) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Decodes one UTF-8 sequence; a stray byte is read as itself.
inline char32_t decodifica(const unsigned char *&p, const unsigned char *end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = 0;
    char32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return c;
    }
    if (end - p < extra)
        return c;
    for (int i = 0; i < extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return c;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += extra;
    return cp;
}

// The next folded character, combining accents skipped; false at the end.
inline bool prossimoPiegato(const unsigned char *&p, const unsigned char *end, char32_t &out)
{
    while (p < end) {
        const char32_t c = decodifica(p, end);
        if (combinante(c))
            continue;
        out = piega(c);
        return true;
    }
    return false;
}

// <0, 0, >0 on two UTF-8 texts.
int confronta(const char *a, int na, const char *b, int nb);

// The same with SQLite's signature for a collation.
int confrontaPerSqlite(void *, int na, const void *a, int nb, const void *b);

} // namespace collazione
