// The shipped places: foreign states and former municipalities with the days
// their codes were valid, the code chosen by the birth date, and what an
// existing data folder gets on start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "CalcoloCodFis.h"
#include "Database.h"
#include "Recordset.h"
#include "ReferenceTables.h"
#include "TestSupport.h"

namespace {

class LuoghiNascita : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        riferimenti::declareReferenceTables();
    }
    static int righe(const QString &sql, const QVariantList &params = {})
    {
        return Database::open("Comuni.mdb")->scalar(sql, params).toInt();
    }
};

TEST_F(LuoghiNascita, FiscalCodesOfPeopleBornAbroadAndInFormerMunicipalities)
{
    riferimenti::loadReferenceData();
    DatabasePtr comuni = Database::open("Comuni.mdb");
    struct Caso {
        const char *cognome, *nome, *sesso;
        QDate nascita;
        const char *luogo, *provincia, *atteso;
    };
    // Expected codes worked out by hand from the rules.
    const Caso casi[] = {
        {"Rossi", "Mario", "M", QDate(1980, 1, 1), "Germania", "EE", "RSSMRA80A01Z112F"},
        {"Muller", "Anna", "F", QDate(1990, 12, 12), "germania", "EE", "MLLNNA90T52Z112M"},
        {"Hoxha", "Arben", "M", QDate(1975, 5, 15), "ALBANIA", "EE", "HXHRBN75E15Z100C"},
        // merged into Tremezzina in 2014
        {"Bianchi", "Luigi", "M", QDate(1950, 3, 10), "Mezzegra", "CO", "BNCLGU50C10F181T"},
        // one name, a code before the merger of 2014 and another after it
        {"Verdi", "Giuseppe", "M", QDate(1950, 1, 1), "BELLAGIO", "CO", "VRDGPP50A01A744Y"},
        {"Verdi", "Giuseppe", "M", QDate(2015, 1, 1), "BELLAGIO", "CO", "VRDGPP15A01M335V"},
        // a municipality of 1929-1947 and the one of the same name made in 2014
        {"Neri", "Giovanni", "M", QDate(1935, 6, 12), "TREMEZZINA", "CO", "NREGNN35H12L370Q"},
        {"Neri", "Giovanni", "M", QDate(2020, 6, 12), "TREMEZZINA", "CO", "NREGNN20H12M341G"},
        {"Rossi", "Mario", "M", QDate(1980, 1, 1), "Roma", "RM", "RSSMRA80A01H501U"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.luogo) + " " + c.atteso);
        const auto luogo = riferimenti::luogoAllaData(*comuni, QString::fromUtf8(c.luogo), c.nascita);
        ASSERT_TRUE(luogo.has_value());
        EXPECT_EQ(luogo->provincia, c.provincia);
        EXPECT_EQ(CalcoloCodFis(c.cognome, c.nome, c.nascita, c.sesso, luogo->codice), c.atteso);
    }
    EXPECT_FALSE(riferimenti::luogoAllaData(*comuni, "Atlantide", QDate(1980, 1, 1)).has_value());
    // Every foreign state is in province "EE" with a Z code, and only they.
    int stati = 0, fuoriPosto = 0;
    auto rs = comuni->openRecordset("SELECT [COMU_PROV], [COMU_COD] FROM [Comuni]", RecordsetType::Snapshot);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const bool ee = rs->value("COMU_PROV").toString() == "EE";
        const bool z = rs->value("COMU_COD").toString().startsWith('Z');
        stati += ee;
        fuoriPosto += ee != z;
    }
    EXPECT_GT(stati, 200);
    EXPECT_EQ(fuoriPosto, 0);
}

TEST_F(LuoghiNascita, ChoiceAmongCodesOfOneName)
{
    DatabasePtr comuni = Database::open("Comuni.mdb");
    const QString sql = "INSERT INTO [Comuni] ([COMU_DESCR], [COMU_PROV], [COMU_COD], [COMU_DAL], [COMU_AL]) "
                        "VALUES (?, ?, ?, ?, ?)";
    const QVariant aperto;
    comuni->execute(sql, {"ANTICO", "AA", "A001", QDate(1861, 1, 1), QDate(1900, 1, 1)});
    comuni->execute(sql, {"ANTICO", "AA", "A002", QDate(1900, 1, 1), QDate(1950, 1, 1)});
    comuni->execute(sql, {"NUOVO", "BB", "B001", QDate(1920, 1, 1), aperto});
    comuni->execute(sql, {"NUOVO", "CC", "B002", aperto, aperto});
    struct Caso {
        const char *nome;
        QDate nascita;
        const char *codice;
    };
    const Caso casi[] = {
        {"antico", QDate(1899, 12, 31), "A001"},
        {"ANTICO", QDate(1900, 1, 1), "A002"}, // the day of the change: the new code
        {"ANTICO", QDate(1980, 1, 1), "A002"}, // none valid: the one that ended last
        {"ANTICO", QDate(1800, 1, 1), "A002"}, // none valid yet: the one that ended last too
        {"NUOVO", QDate(1930, 1, 1), "B001"},  // both valid: the first stored
        {"NUOVO", QDate(1910, 1, 1), "B002"},  // before the first began: the other
        {"NUOVO", QDate(), "B001"},            // no date: the first stored
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.nome) + " " + c.nascita.toString().toStdString());
        const auto luogo = riferimenti::luogoAllaData(*comuni, c.nome, c.nascita);
        ASSERT_TRUE(luogo.has_value());
        EXPECT_EQ(luogo->codice, c.codice);
    }
}

TEST_F(LuoghiNascita, AnExistingFolderGetsOnlyWhatIsMissing)
{
    // A folder filled from the earlier list: current municipalities without
    // dates, one name the operator spelt his own way.
    DatabasePtr comuni = Database::open("Comuni.mdb");
    const QString sql = "INSERT INTO [Comuni] ([COMU_DESCR], [COMU_PROV], [COMU_COD]) VALUES (?, ?, ?)";
    comuni->execute(sql, {"ROMA", "RM", "H501"});
    comuni->execute(sql, {"SOVIZZO", "VI", "I879"});
    comuni->execute(sql, {"BELLAGIO (LAGO)", "CO", "M335"});
    Database::open("Cap.mdb")->execute(
        "INSERT INTO [Codici] ([Località], [Cap], [Provincia]) VALUES (?, ?, ?)", {"ROMA", "00100", "RM"});

    riferimenti::loadReferenceData();
    const int dopo = righe("SELECT COUNT(*) FROM [Comuni]");
    EXPECT_GT(dopo, 9900);
    EXPECT_EQ(righe("SELECT COUNT(*) FROM [Comuni] WHERE [COMU_COD] = 'H501'"), 1);
    EXPECT_EQ(comuni->scalar("SELECT [COMU_DESCR] FROM [Comuni] WHERE [COMU_COD] = 'M335'").toString(),
              "BELLAGIO (LAGO)");
    EXPECT_EQ(comuni->scalar("SELECT [COMU_AL] FROM [Comuni] WHERE [COMU_COD] = 'I879'").toDate(),
              QDate(2024, 1, 22));
    // Sovizzo got a new code in 2024: the date picks it.
    EXPECT_EQ(riferimenti::luogoAllaData(*comuni, "Sovizzo", QDate(2024, 6, 1))->codice, "M436");
    EXPECT_EQ(riferimenti::luogoAllaData(*comuni, "Sovizzo", QDate(1970, 6, 1))->codice, "I879");
    EXPECT_EQ(righe("SELECT COUNT(*) FROM [Comuni] WHERE [COMU_COD] = 'Z112'"), 1);
    // The places with postcodes are left as they were.
    EXPECT_EQ(Database::open("Cap.mdb")->scalar("SELECT COUNT(*) FROM [Codici]").toInt(), 1);

    // A second start adds nothing.
    riferimenti::loadReferenceData();
    EXPECT_EQ(righe("SELECT COUNT(*) FROM [Comuni]"), dopo);
}

// A start compares the list with the table only when the list changed: a
// place the operator removed stays removed while the list is the same, and
// comes back with the next list, even one of the same size.
TEST_F(LuoghiNascita, TheListIsComparedOnlyWhenItChanged)
{
    const QString lista = QDir(dataDir()).filePath("comuni-di-prova.tsv");
    const auto scrivi = [&lista](const QByteArray &testo) {
        QFile f(lista);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo);
    };
    const QByteArray base = "ROMA\tRM\tH501\t00118\nFORL\xc3\x8c\tFC\tD704\t47121\n"
                            "CANT\xc3\x99\tCO\tB639\t22063\n";
    scrivi(base);
    DatabasePtr comuni = Database::open("Comuni.mdb");
    const QString cancella = "DELETE FROM [Comuni] WHERE [COMU_COD] = ?";
    const QString quanti = "SELECT COUNT(*) FROM [Comuni] WHERE [COMU_COD] = ?";

    riferimenti::loadReferenceData(lista);
    ASSERT_EQ(righe("SELECT COUNT(*) FROM [Comuni]"), 3);
    EXPECT_EQ(comuni->scalar("SELECT [COMU_DESCR] FROM [Comuni] WHERE [COMU_COD] = 'D704'").toString(),
              QString::fromUtf8("FORL\xc3\x8c"));

    comuni->execute(cancella, {"D704"});
    riferimenti::loadReferenceData(lista);
    EXPECT_EQ(righe(quanti, {"D704"}), 0) << "the same list is not compared again";

    struct Caso {
        const char *nome;
        QByteArray lista;
        const char *nuovo; // a code only the new list has
    };
    const Caso casi[] = {
        {"a place added", base + "D'ALBA\tCN\tA124\t12051\n", "A124"},
        // same size, one letter changed: the size alone does not tell
        {"same size", QByteArray(base).replace("H501", "H502"), "H502"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        comuni->execute(cancella, {"D704"});
        scrivi(c.lista);
        riferimenti::loadReferenceData(lista);
        EXPECT_EQ(righe(quanti, {"D704"}), 1) << "a changed list is compared";
        EXPECT_EQ(righe(quanti, {c.nuovo}), 1);
    }

    // An emptied table is filled again from the very same list.
    comuni->execute("DELETE FROM [Comuni]");
    riferimenti::loadReferenceData(lista);
    EXPECT_EQ(righe(quanti, {"D704"}), 1);
}

} // namespace
