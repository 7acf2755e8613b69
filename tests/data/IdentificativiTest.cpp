// Plates, fiscal codes and VAT numbers: one compare form, and a column
// declared as an identifier stored in one form whoever writes it (a
// recordset, a statement, another program with the extension), a VAT
// number's letters of another country refused naming both boxes.
#include <sqlite3.h>

#include "DataTestUtil.h"
#include "Identificativi.h"

using namespace datatest;

namespace {

// The compare form, and the SQL function the statements and the link table
// use, on the same cases.
TEST_F(DataTest, ChiaveIdentificativoUnaSolaFormaInCodiceEInSql)
{
    // Each row gives a text as it may be typed and its one compare form: blanks go, inside the
    // text too, and letters go to upper case, accented and Greek ones included. Other signs stay,
    // so "nl 8888.88.888 b01" keeps its points and becomes NL8888.88.888B01.
    const struct {
        const char *nome;
        QString testo, atteso;
    } casi[] = {
        {"blanks and case", QStringLiteral("ab 123 cd"), QStringLiteral("AB123CD")},
        {"blanks around", QStringLiteral("  ab123cd\t"), QStringLiteral("AB123CD")},
        {"no-break blank", QStringLiteral("AB\u00a0123 CD"), QStringLiteral("AB123CD")},
        {"narrow no-break and ideographic blanks", QStringLiteral("AB\u202f123\u3000CD"),
         QStringLiteral("AB123CD")},
        {"zero-width blank", QStringLiteral("AB\u200b123CD"), QStringLiteral("AB123CD")},
        {"line break inside", QStringLiteral("rss mra\n80a01 h501u"), QStringLiteral("RSSMRA80A01H501U")},
        {"accented letters", QStringLiteral("àè 123 ìò"), QStringLiteral("ÀÈ123ÌÒ")},
        {"another script", QStringLiteral("αβ 12 γ"), QStringLiteral("ΑΒ12Γ")},
        {"letters inside a number kept", QStringLiteral("nl 8888.88.888 b01"),
         QStringLiteral("NL8888.88.888B01")},
        {"empty", QString(), QString()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(sqlfn::chiaveIdentificativo(c.testo), c.atteso);
        // The same text goes through SQLite as a bound parameter. toString() turns a NULL answer
        // into an empty text, so the empty row holds whether the function gives back NULL or an
        // empty string.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT chiaveidentificativo(?)"), {c.testo}).toString(),
                  c.atteso);
    }
    // Asked apart from the rows because toString() would hide the difference: NULL has to stay
    // NULL, not become an empty text.
    EXPECT_TRUE(db->scalar(QStringLiteral("SELECT chiaveidentificativo(NULL)")).isNull());
}

// A plain TEST, since formaMemorizzata is called with no archive: it is handed the value, the
// nation and whether the table has a nation column at all, and gives back either the form to store
// in valore or a message in rifiuto.
TEST(FormaMemorizzata, OgniFormaDiColonna)
{
    using identificativi::formaMemorizzata;
    const QString piva = QStringLiteral("PARTITA IVA");
    const QString naz = QStringLiteral("NAZIONE");
    // The nation decides what happens to leading letters. With "DE - GERMANIA", "de 123456789"
    // loses them and is stored as 123456789; with "IT - ITALIA" the same number is refused. With
    // no nation to compare, Italian letters still come off, but DE or FR stay in the value.
    const struct {
        const char *nome;
        Identificativo forma;
        QString valore, nazione;
        bool conNazione;
        QString atteso; // empty: refused
    } casi[] = {
        {"plate", Identificativo::Codice, "ab 123 cd", {}, false, "AB123CD"},
        {"Italian VAT with its letters", Identificativo::PartitaIva, "it 01234567897", "IT - ITALIA", true,
         "01234567897"},
        {"Italian VAT, NAZIONE empty", Identificativo::PartitaIva, "IT01234567897", {}, true, "01234567897"},
        {"Italian VAT, table with no NAZIONE",
         Identificativo::PartitaIva,
         "IT 01234567897",
         {},
         false,
         "01234567897"},
        {"German VAT with its letters", Identificativo::PartitaIva, "de 123456789", "DE - GERMANIA", true,
         "123456789"},
        {"Austrian VAT, a letter after the country's", Identificativo::PartitaIva, "ATU12345678",
         "AT - AUSTRIA", true, "U12345678"},
        {"Swiss number, its letters the number's", Identificativo::PartitaIva, "CHE-123.456.789",
         "CH - SVIZZERA", true, "CHE-123.456.789"},
        {"fiscal code held as the VAT number", Identificativo::PartitaIva, "rss mra 80a01 h501u",
         "IT - ITALIA", true, "RSSMRA80A01H501U"},
        {"digits only", Identificativo::PartitaIva, "01234 567 897", "IT - ITALIA", true, "01234567897"},
        {"another country's letters", Identificativo::PartitaIva, "DE123456789", "IT - ITALIA", true, {}},
        {"Italian letters for a French customer",
         Identificativo::PartitaIva,
         "IT01234567897",
         "FR - FRANCIA",
         true,
         {}},
        {"another country's letters, table with no NAZIONE",
         Identificativo::PartitaIva,
         "DE123456789",
         {},
         false,
         "DE123456789"},
        {"another country's letters, NAZIONE left empty",
         Identificativo::PartitaIva,
         "FR40303265045",
         {},
         true,
         "FR40303265045"},
        {"recipient code", Identificativo::CodiceDestinatario, "m5uxcr1", {}, false, "M5UXCR1"},
        {"recipient code of a private customer",
         Identificativo::CodiceDestinatario,
         "0000000",
         {},
         false,
         "0000000"},
        {"recipient code empty", Identificativo::CodiceDestinatario, "", {}, false, ""},
        {"a public office's code, six characters",
         Identificativo::CodiceDestinatario,
         "UFABC1",
         {},
         false,
         {}},
        {"recipient code with a dash", Identificativo::CodiceDestinatario, "ABC-123", {}, false, {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        const auto f = formaMemorizzata(c.forma, c.valore, c.nazione, c.conNazione, piva, naz);
        // An empty atteso means a refusal only when a value was given: the row with an empty
        // recipient code has both empty and must be accepted, giving back an empty form.
        const bool rifiutato = !c.valore.isEmpty() && c.atteso.isEmpty();
        if (rifiutato) {
            EXPECT_FALSE(f.rifiuto.isEmpty());
            EXPECT_TRUE(f.rifiuto.startsWith(QLatin1String(identificativi::kRifiuto)))
                << f.rifiuto.toStdString();
            // A refused VAT number has to name its own box and, below, the nation's, since either
            // may be the wrong one; a recipient code is judged without the nation.
            EXPECT_TRUE(f.rifiuto.contains(QStringLiteral("\"PARTITA IVA\"")) ||
                        c.forma == Identificativo::CodiceDestinatario);
            if (c.forma == Identificativo::PartitaIva) {
                EXPECT_TRUE(f.rifiuto.contains(QStringLiteral("\"NAZIONE\""))) << f.rifiuto.toStdString();
            }
        } else {
            EXPECT_TRUE(f.rifiuto.isEmpty()) << f.rifiuto.toStdString();
            EXPECT_EQ(f.valore, c.atteso);
        }
    }
}

const QString kArchivio = QStringLiteral("Anagrafe.mdb");
const QString kTabella = QStringLiteral("Soggetti");

// Builds the same table with or without the identifier declarations. Names, types and sizes agree
// in both forms, so an archive made with one can be opened with the other, which the test of
// earlier rows relies on.
TableDef soggetti(bool dichiarati)
{
    TableDef t;
    t.database = kArchivio;
    t.name = kTabella;
    const FieldDef targa{QStringLiteral("Targa"), FieldType::Text, 10};
    const FieldDef piva{QStringLiteral("PIva"), FieldType::Text, 16};
    const FieldDef dest{QStringLiteral("CodiceDest"), FieldType::Text, 7};
    // For the VAT number identificativo also takes the column that holds the nation and that
    // column's label. The column is Nazione, while the refusals quote the label NAZIONE; the other
    // two kinds need no second column.
    t.fields = {{QStringLiteral("Id"), FieldType::Counter},
                {QStringLiteral("Nazione"), FieldType::Text, 60},
                dichiarati ? identificativo(targa, Identificativo::Codice, QStringLiteral("TARGA")) : targa,
                dichiarati ? identificativo(piva, Identificativo::PartitaIva, QStringLiteral("PARTITA IVA"),
                                            QStringLiteral("Nazione"), QStringLiteral("NAZIONE"))
                           : piva,
                dichiarati ? identificativo(dest, Identificativo::CodiceDestinatario,
                                            QStringLiteral("CODICE DESTINATARIO"))
                           : dest};
    return t;
}

// Opens a second archive beside the one of DataTest, with a Soggetti table whose identifiers are
// declared, and reads its rows back for the tests to compare.
class IdentificativiTest : public DataTest
{
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // The definition has to be known before the archive is opened, as no test creates the
        // table itself: it is there once open() returns.
        Schema::add(soggetti(true));
        anagrafe = Database::open(kArchivio);
    }
    void TearDown() override
    {
        anagrafe.reset();
        DataTest::TearDown();
    }
    QStringList riga(int id)
    {
        auto rs = anagrafe->openRecordset(QStringLiteral("SELECT * FROM Soggetti WHERE Id = ?"),
                                          RecordsetType::Snapshot, {id});
        // An Id with no row gives an empty list, and value(0) on it an empty text, so a missing
        // row fails the comparison instead of reading out of range.
        if (rs->eof())
            return {};
        return {rs->value(QStringLiteral("Targa")).toString(), rs->value(QStringLiteral("PIva")).toString(),
                rs->value(QStringLiteral("CodiceDest")).toString()};
    }
    std::shared_ptr<Database> anagrafe;
};

// Every path that writes the table: a recordset's add and edit, a statement's
// insert and update, another program with the program's extension.
TEST_F(IdentificativiTest, OgniScritturaNellaFormaUnica)
{
    {
        auto rs = anagrafe->openRecordset(kTabella);
        rs->addNew();
        rs->setValue(QStringLiteral("Nazione"), QStringLiteral("IT - ITALIA"));
        rs->setValue(QStringLiteral("Targa"), QStringLiteral("ab 123 cd"));
        rs->setValue(QStringLiteral("PIva"), QStringLiteral("it 01234567897"));
        rs->setValue(QStringLiteral("CodiceDest"), QStringLiteral("m5uxcr1"));
        rs->update();
    }
    EXPECT_EQ(riga(1), (QStringList{"AB123CD", "01234567897", "M5UXCR1"}));
    {
        auto rs = anagrafe->openRecordset(kTabella);
        rs->edit();
        rs->setValue(QStringLiteral("Targa"), QStringLiteral("ef\u00a0456 gh"));
        rs->update();
        // What the recordset shows after the write is what is stored.
        EXPECT_EQ(rs->value(QStringLiteral("Targa")).toString(), QStringLiteral("EF456GH"));
    }
    EXPECT_EQ(riga(1).value(0), QStringLiteral("EF456GH"));
    anagrafe->execute(
        QStringLiteral("INSERT INTO Soggetti (Nazione, Targa, PIva) VALUES (?, ?, ?)"),
        {QStringLiteral("DE - GERMANIA"), QStringLiteral("xy 99"), QStringLiteral("de 123456789")});
    EXPECT_EQ(riga(2), (QStringList{"XY99", "123456789", ""}));
    anagrafe->execute(QStringLiteral("UPDATE Soggetti SET Targa = ? WHERE Id = 2"), {QStringLiteral("zz 1")});
    EXPECT_EQ(riga(2).value(0), QStringLiteral("ZZ1"));
    // A NAZIONE changed to the number's own country takes its letters off.
    anagrafe->execute(
        QStringLiteral("UPDATE Soggetti SET PIva = 'AT U12345678', Nazione = 'DE' WHERE Id = 2"));
    // Only Nazione is written, yet PIva has to change with it: the stored form depends on both
    // columns, so a rule that ran only on writes of PIva would leave the country's letters in
    // place.
    anagrafe->execute(QStringLiteral("UPDATE Soggetti SET Nazione = 'AT - AUSTRIA' WHERE Id = 2"));
    EXPECT_EQ(riga(2).value(1), QStringLiteral("U12345678"));
    anagrafe.reset();
    Database::closeAll();
    sqlite3 *altro = openAsAnotherProgram(Database::filePath(kArchivio).toUtf8().constData());
    ASSERT_TRUE(altro);
    char *errore = nullptr;
    // The insert goes straight through sqlite3_exec, so the form cannot come from
    // Database::execute. It gives no Nazione: with none to compare, the Italian letters still come
    // off.
    EXPECT_EQ(sqlite3_exec(altro, "INSERT INTO Soggetti (Targa, PIva) VALUES ('kl 77', 'IT 01234567897')",
                           nullptr, nullptr, &errore),
              SQLITE_OK)
        << (errore ? errore : "");
    sqlite3_free(errore);
    sqlite3_close(altro);
    anagrafe = Database::open(kArchivio);
    EXPECT_EQ(riga(3), (QStringList{"KL77", "01234567897", ""}));
}

// A refused value stores nothing, by any path, and the message names the
// boxes; the row before it stays as it was.
TEST_F(IdentificativiTest, RifiutoNominaLeCaselle)
{
    const struct {
        const char *nome;
        QString nazione, piva, dest;
        QStringList caselle;
    } casi[] = {
        {"another country's letters", "IT - ITALIA", "DE123456789", "", {"\"PARTITA IVA\"", "\"NAZIONE\""}},
        {"a public office's recipient code",
         "IT - ITALIA",
         "01234567897",
         "UFABC1",
         {"\"CODICE DESTINATARIO\""}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        auto rs = anagrafe->openRecordset(kTabella);
        rs->addNew();
        rs->setValue(QStringLiteral("Nazione"), c.nazione);
        rs->setValue(QStringLiteral("PIva"), c.piva);
        rs->setValue(QStringLiteral("CodiceDest"), c.dest);
        try {
            rs->update();
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            for (const QString &casella : c.caselle)
                EXPECT_TRUE(e.message().contains(casella)) << e.message().toStdString();
            EXPECT_TRUE(e.message().startsWith(QLatin1String(identificativi::kRifiuto)))
                << e.message().toStdString();
        }
        rs->cancelUpdate();
        EXPECT_THROW(
            anagrafe->execute(QStringLiteral("INSERT INTO Soggetti (Nazione, PIva, CodiceDest) VALUES "
                                             "(?, ?, ?)"),
                              {c.nazione, c.piva, c.dest}),
            DbError);
        EXPECT_EQ(anagrafe->scalar(QStringLiteral("SELECT count(*) FROM Soggetti")).toInt(), 0);
    }
    // A change that would leave the number another country's.
    anagrafe->execute(
        QStringLiteral("INSERT INTO Soggetti (Nazione, PIva) VALUES ('FR - FRANCIA', 'FR 123')"));
    // France's letters come off for a French customer. The row has Id 1, so the refused inserts
    // above used up none.
    EXPECT_EQ(riga(1).value(1), QStringLiteral("123"));
    // The statement names only PIva, so DE123 has to be judged against the FR - FRANCIA already
    // stored in the row.
    EXPECT_THROW(anagrafe->execute(QStringLiteral("UPDATE Soggetti SET PIva = 'DE123' WHERE Id = 1")),
                 DbError);
    // Both columns change at once and the new nation counts: judged against the old France, FR1
    // would have been accepted and stored as 1; beside Switzerland it is refused.
    EXPECT_THROW(
        anagrafe->execute(QStringLiteral("UPDATE Soggetti SET Nazione = 'CH - SVIZZERA', PIva = 'FR1' "
                                         "WHERE Id = 1")),
        DbError);
    EXPECT_EQ(riga(1).value(1), QStringLiteral("123"));
}

// Rows stored before the column was declared are put in the form once, at
// the first start that knows it; one the rule refuses stays as it was.
TEST_F(IdentificativiTest, RigheDiPrimaNellaFormaAlPrimoAvvio)
{
    anagrafe.reset();
    Database::closeAll();
    QFile::remove(Database::filePath(kArchivio));
    // Takes the place of the definition given in SetUp, so the columns are plain text and the
    // inserts below store what they are given, "ufabc1" included, which a declared column would
    // refuse.
    Schema::add(soggetti(false));
    anagrafe = Database::open(kArchivio);
    anagrafe->execute(QStringLiteral("INSERT INTO Soggetti (Nazione, Targa, PIva, CodiceDest) VALUES "
                                     "('IT - ITALIA', 'ab 123 cd', 'it 01234567897', 'ufabc1')"));
    anagrafe->execute(QStringLiteral("INSERT INTO Soggetti (Nazione, Targa, PIva) VALUES "
                                     "('IT - ITALIA', 'ef 456 gh', 'de 123456789')"));
    anagrafe.reset();
    Database::closeAll();
    Schema::add(soggetti(true));
    anagrafe = Database::open(kArchivio);
    // Each value is judged by itself: the plate and the VAT number of the row change although its
    // recipient code is refused. That code stays exactly as written, not even put in upper case.
    EXPECT_EQ(riga(1), (QStringList{"AB123CD", "01234567897", "ufabc1"}));
    // The German letters clash with IT - ITALIA, so the number keeps its blank and its lower case,
    // while the plate beside it is still converted.
    EXPECT_EQ(riga(2), (QStringList{"EF456GH", "de 123456789", ""}));
}

} // namespace
