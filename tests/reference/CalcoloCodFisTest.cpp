#include <gtest/gtest.h>

#include "CalcoloCodFis.h"

namespace {

struct Case {
    const char *cognome;
    const char *nome;
    QDate nascita;
    const char *sesso;
    const char *comune;
    const char *atteso;
};

const QDate jan1(1980, 1, 1);
const QDate jul3(1980, 7, 3);

const Case cases[] = {
    {"Rossi", "Mario", jan1, "M", "H501", "RSSMRA80A01H501U"},
    {"Rossi", "Maria", jul3, "F", "H501", "RSSMRA80L43H501I"},
    // only a lone "F" in either case means a woman
    {"Rossi", "Mario", jul3, "f", "H501", "RSSMRA80L43H501I"},
    {"Rossi", "Mario", jul3, "X", "H501", "RSSMRA80L03H501E"},
    {"Rossi", "Mario", jul3, "", "H501", "RSSMRA80L03H501E"},
    {"Rossi", "Mario", jul3, "Femmina", "H501", "RSSMRA80L03H501E"},
    // short and empty names are padded
    {"", "", jul3, "M", "H501", "XXXXXX80L03H501M"},
    {"D'Amico", "Gianfranco", jul3, "M", "H501", "DMCGFR80L03H501G"},
    // accented letters are skipped, not read as plain vowels
    {"Bianchi", "Zoè", jul3, "F", "H501", "BNCZOX80L43H501B"},
    // the municipality code goes in unchecked
    {"Rossi", "Maria", jul3, "F", "", "RSSMRA80L43O"},
    {"Rossi", "Maria", jul3, "F", "h501", "RSSMRA80L43h501E"},
};

TEST(CalcoloCodFis, ExamplesFromTheRules)
{
    for (const Case &c : cases) {
        EXPECT_EQ(CalcoloCodFis(QString::fromUtf8(c.cognome), QString::fromUtf8(c.nome), c.nascita,
                                QString::fromUtf8(c.sesso), QString::fromUtf8(c.comune)),
                  QString::fromUtf8(c.atteso))
            << c.cognome << " " << c.nome << " " << c.sesso << " " << c.comune;
    }
}

TEST(CalcoloCodFis, NameAndSurnameParts)
{
    EXPECT_TRUE(CalcoloCodFis("Fo", "Ugo", jul3, "M", "H501").startsWith("FOXGUO"));
    // a five-character code: 17 characters, check over the first 15 only
    const QString five = CalcoloCodFis("Rossi", "Maria", jul3, "F", "H5012");
    EXPECT_EQ(five.size(), 17);
    EXPECT_EQ(five.left(16), "RSSMRA80L43H5012");
}

} // namespace
