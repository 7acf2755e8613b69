// The fiscal code's check character: one table and one value rule, which
// the code calculator and the electronic invoice's check both count by.

#include <gtest/gtest.h>

#include "CalcoloCodFis.h"
#include "ControlloCodFis.h"
#include "CopieNeiSorgenti.h"
#include "ValoriDelFile.h"

namespace {

// Every code the calculator gives for a plain name passes the file's check,
// and the same code with any other check letter does not: a table of either
// that parted from the other's would fail here.
TEST(ControlloCodFis, TheCalculatorAndTheFileCountAlike)
{
    struct Persona {
        const char *cognome, *nome;
        QDate nascita;
        const char *sesso, *comune;
    };
    const Persona persone[] = {
        {"Rossi", "Mario", {1980, 1, 1}, "M", "H501"},   {"Rossi", "Maria", {1980, 7, 3}, "F", "H501"},
        {"Bianchi", "Zoe", {1999, 12, 31}, "F", "F205"}, {"Verdi", "Giuseppe", {1913, 10, 10}, "M", "B157"},
        {"Fo", "Ugo", {2004, 2, 29}, "M", "Z404"},       {"Xu", "Yi", {1957, 5, 17}, "F", "L219"},
    };
    for (const Persona &p : persone) {
        const QString codice = CalcoloCodFis(p.cognome, p.nome, p.nascita, p.sesso, p.comune);
        ASSERT_EQ(codice.size(), 16) << p.cognome;
        EXPECT_TRUE(fatturapa::codiceFiscaleValido(codice)) << codice.toStdString();
        for (char l = 'A'; l <= 'Z'; ++l) {
            QString altro = codice;
            altro[15] = QLatin1Char(l);
            if (altro != codice) {
                EXPECT_FALSE(fatturapa::codiceFiscaleValido(altro)) << altro.toStdString();
            }
        }
    }
    // A letter in a digit's place, as a second person with the same code
    // gets it, counts as the letter: the check letter moves.
    EXPECT_TRUE(fatturapa::codiceFiscaleValido(QStringLiteral("RSSMRA80L43H50MA")));
    EXPECT_FALSE(fatturapa::codiceFiscaleValido(QStringLiteral("RSSMRA80L43H50MI")));
}

// A character outside the tables: the calculator counts it as it always
// has and gives a code; the file refuses that code.
TEST(ControlloCodFis, OutsideTheTablesTheCalculatorCountsAndTheFileRefuses)
{
    EXPECT_EQ(codfis::valoreNelControllo(QLatin1Char('h'), true), std::nullopt);
    EXPECT_EQ(codfis::valoreNelControllo(QChar(u'È'), false), std::nullopt);
    EXPECT_EQ(codfis::valoreNelControllo(QLatin1Char('X'), true), 25);
    EXPECT_EQ(codfis::valoreNelControllo(QLatin1Char('1'), true), 0);
    EXPECT_EQ(codfis::valoreNelControllo(QLatin1Char('1'), false), 1);

    const QString piccole = CalcoloCodFis("Rossi", "Maria", {1980, 7, 3}, "F", "h501");
    EXPECT_EQ(piccole, QStringLiteral("RSSMRA80L43h501E"));
    for (char l = 'A'; l <= 'Z'; ++l) {
        QString codice = piccole;
        codice[15] = QLatin1Char(l);
        EXPECT_FALSE(fatturapa::codiceFiscaleValido(codice)) << codice.toStdString();
    }
}

// The tables stand in one file: a copy written back beside a caller would
// be one a test of the other caller never reaches.
TEST(ControlloCodFis, TheTablesAreWrittenOnce)
{
    const QStringList dispari = testsupport::sorgentiCon(QRegularExpression(QStringLiteral("B1A0KKPPLL")));
    const QStringList pari = testsupport::sorgentiCon(QRegularExpression(QStringLiteral("A0B1C2D3E4")));
    const QStringList valori = testsupport::sorgentiCon(
        QRegularExpression(QStringLiteral("\\b1,\\s*0,\\s*5,\\s*7,\\s*9,\\s*13\\b")));
    const QStringList una = {QStringLiteral("src/reference/ControlloCodFis.cpp")};
    EXPECT_EQ(dispari, una);
    EXPECT_EQ(pari, una);
    EXPECT_EQ(valori, QStringList());
}

} // namespace
