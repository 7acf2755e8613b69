// A system library loaded when first used: its functions work as if linked,
// and a library or function that is missing is named in Italian.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "LibreriaDinamica.h"

namespace {

// The expected version comes from the SQLite the test itself links, so a wrapper that resolved
// another symbol or spoiled the result would show as a difference.
TEST(LibreriaDinamica, AFunctionCalledThroughItIsTheLibrarysOwn)
{
    // decltype takes the signature from sqlite3.h, but the compiler cannot check the quoted name
    // against it: the two must be kept in step by hand.
    const libreria::Funzione<decltype(::sqlite3_libversion_number)> versione{"libsqlite3.so.0",
                                                                             "sqlite3_libversion_number"};
    const libreria::Funzione<decltype(::sqlite3_stricmp)> confronta{"libsqlite3.so.0", "sqlite3_stricmp"};
    EXPECT_EQ(versione(), sqlite3_libversion_number());
    EXPECT_EQ(versione(), sqlite3_libversion_number()) << "the second call, resolved already";
    // sqlite3_stricmp folds only ASCII letters. The bytes of "ì" are the same on both sides, so
    // "orl" against "ORL" is the only difference it has to fold.
    EXPECT_EQ(confronta("Forlì", "FORLì"), 0);
    // Decided at the second byte: the apostrophe (0x27) sorts before "E", folded to "e" (0x65), so
    // the result is negative.
    EXPECT_LT(confronta("D'AMICO", "DELL'ACQUA"), 0);
    QString errore;
    EXPECT_TRUE(libreria::disponibile("libsqlite3.so.0", &errore));
    EXPECT_TRUE(errore.isEmpty());
}

TEST(LibreriaDinamica, WhatIsMissingIsNamedInItalianEveryTime)
{
    const struct {
        const char *libreria;
        const char *funzione;
        const char *detto;
    } casi[] = {
        {"libruk-inesistente.so.7", "apri", "Manca la libreria di sistema \"libruk-inesistente.so.7\""},
        {"libsqlite3.so.0", "sqlite3_funzione_inesistente",
         "non ha la funzione \"sqlite3_funzione_inesistente\""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.funzione);
        // Built outside the try block: naming something absent must not throw by itself, only the
        // call may. The int() signature is a placeholder, since no call gets through.
        const libreria::Funzione<int()> f{c.libreria, c.funzione};
        // The second round checks that a failed first attempt leaves nothing behind that would let
        // the next call through or change its message.
        for (int volta = 0; volta < 2; ++volta) {
            try {
                f();
                ADD_FAILURE() << "called what is not there";
            } catch (const libreria::Mancante &e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.detto))) << e.what();
            }
        }
    }
    QString errore;
    EXPECT_FALSE(libreria::disponibile("libruk-inesistente.so.7", &errore));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("Manca la libreria di sistema \"libruk-inesistente.so.7\", "
                                                 "necessaria per questa funzione di Ruk")))
        << errore.toStdString();
}

} // namespace
