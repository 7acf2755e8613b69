// "Salva Fattura" decided without a window: a number another invoice of the
// register holds, one stored by this tab a moment ago and one that had an
// electronic file are refused; a free one gives the dossier's sale boxes.
#include <gtest/gtest.h>

#include "Database.h"
#include "FatturaPratica.h"
#include "InvoicingTables.h"
#include "TestSupport.h"

using namespace registrifatture;

using namespace fatturapratica;

namespace {

class PianoFatturaPratica : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        // The invoicing tables are declared before the base SetUp runs, and the test then adds
        // rows to them and opens them by name.
        declareInvoicingTables();
        DataFolderTest::SetUp();
    }
};

// Stands in for the record read from the tab: ok is set as after a good reading, and number, year
// and date are the only other fields filled, so a case varies nothing else.
RecordFattura record(qint64 numero, const QString &anno, const QDate &data)
{
    RecordFattura r;
    r.ok = true;
    r.numero = numero;
    r.anno = anno;
    r.data = data;
    return r;
}

} // namespace

TEST_F(PianoFatturaPratica, RefusesANumberTakenAndNamesTheSaleOtherwise)
{
    // Invoice 5/2026 of each register is stored; 6/2026 of the vehicle
    // register had an electronic file before it was deleted.
    testsupport::addRow("FattureIva.mdb", "FattureIva",
                        {{"NumeroFattura", 5}, {"TipoFattura", "2026"}, {"Cliente", "D'Alessandro Nicolò"}});
    // Number 5 is taken here too, so the case that passes the other register's 5/2026 as last
    // stored must still be refused as another invoice's number.
    testsupport::addRow("FattureEsenti.mdb", "FattureEsenti",
                        {{"NumeroFattura", 5}, {"TipoFattura", "2026"}, {"Cliente", "Niccolò Sant'Angelo"}});
    // Neither register holds an invoice 6, so this row alone can cause the refusal of 6/2026. It
    // names FattureIva.mdb, which leaves 6/M/2026 free.
    testsupport::addRow("Tabelle.mdb", "FileFatturaElettronica",
                        {{"Registro", "FattureIva.mdb"},
                         {"NumeroFattura", "6"},
                         {"TipoFattura", "2026"},
                         {"NomeFile", "IT01234567890_00006.xml"}});
    const QDate data(2026, 11, 30);
    const FatturaSalvata cinque{RegistroFatture::FattureIva, 5, "2026"};

    struct Caso {
        const char *nome;
        RegistroFatture archivio;
        qint64 numero;
        // The invoice this tab stored last, or nullopt for none. It changes the refusal only when
        // register, number and year all match: 5/2026 is then "già stata salvata" instead of used
        // by another invoice.
        std::optional<FatturaSalvata> ultima;
        // Empty when the number is accepted. The reference below is expected either way, with /M/
        // between number and year for FattureEsenti.
        QString rifiuto;
        QString riferimento;
    };
    const Caso casi[] = {
        {"a free number", RegistroFatture::FattureIva, 7, std::nullopt, {}, "7/2026"},
        {"a free number of the margin scheme",
         RegistroFatture::FattureEsenti,
         6,
         std::nullopt,
         {},
         "6/M/2026"},
        {"a number another invoice holds", RegistroFatture::FattureIva, 5, std::nullopt,
         "Il numero 5/2026 della casella FATTURA N° è già usato da un'altra fattura: cambiare il numero !!!",
         "5/2026"},
        {"the invoice this tab stored", RegistroFatture::FattureIva, 5, cinque,
         "La fattura n° 5/2026 è già stata salvata !!!", "5/2026"},
        {"the same number stored in the other register", RegistroFatture::FattureEsenti, 5, cinque,
         "Il numero 5/M/2026 della casella FATTURA N° è già usato da un'altra fattura: cambiare il numero "
         "!!!",
         "5/M/2026"},
        {"a number that had an electronic file", RegistroFatture::FattureIva, 6, std::nullopt,
         "Il numero 6/2026 è già stato usato per una fattura elettronica e non si può dare di nuovo: "
         "cambiare "
         "il numero !!!",
         "6/2026"},
        {"the file's number in the other register",
         RegistroFatture::FattureEsenti,
         6,
         std::nullopt,
         {},
         "6/M/2026"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto db = Database::open(databaseRegistro(c.archivio));
        const PianoFattura p = pianoFattura(*db, c.archivio, record(c.numero, "2026", data), c.ultima);
        EXPECT_EQ(p.rifiuto, c.rifiuto);
        EXPECT_EQ(p.riferimento, c.riferimento);
        // Checked for refused numbers as well. Day 30 cannot pass for a month, so swapped parts
        // would show.
        EXPECT_EQ(p.dataVendita, "30/11/2026");
    }
}
