// The check of every declared link over a data folder: a folder whose
// records name one another finds nothing; each way a link breaks is found
// and named.
#include <QDate>

#include "Database.h"
#include "Legami.h"
#include "TestSupport.h"
#include "TutteLeTabelle.h"

using testsupport::addRow;

namespace {

class VerificaLegami : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        programma::declareAllTables();
        DataFolderTest::SetUp();
        cliente = addRow("Clienti.mdb", "Clienti",
                         {{"Cognome", "Sant'Agata"}, {"Nome", "Niccolò"}, {"CFisc", "SNTNCC70A01D969X"}},
                         "IdCliente")
                      .toString();
        addRow("Pratiche.mdb", "Pratica",
               {{"NumRif", 5},
                {"Targa", "ST678UV"},
                {"Marca", "ALFA ROMEO"},
                {"NumFatturaVendita", "12 2026"},
                {"DataFattVendita", QDate(2026, 3, 4)},
                {"Venduta", true}});
        addRow("FattureIva.mdb", "FattureIva",
               {{"NumeroFattura", 12},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 3, 4)},
                {"Targa", "ST678UV"},
                {"Riferimento Pratica", "5"},
                {"FlagFattura", "3"},
                {"Cliente", "SANT'AGATA NICCOLÒ"},
                {"CodiceCliente", cliente}});
        for (const QDate &scadenza : {QDate(2026, 4, 30), QDate(2026, 5, 31)})
            addRow("scadenze.mdb", "Crediti",
                   {{"Numero Registrazione", scadenza.month()},
                    {"IdFattura", "12/2026"},
                    {"TipoFattura", "2026"},
                    {"DataFattura", QDate(2026, 3, 4)},
                    {"Debitore", "SANT'AGATA NICCOLÒ"},
                    {"Scadenza", scadenza},
                    {"Importo", 1220}});
        const int veicolo =
            addRow("Veicoli.mdb", "Veicoli", {{"Marca", "CITROËN"}, {"Targa", "FL333ET"}}, "IdVeicolo")
                .toInt();
        addRow("Noleggio.mdb", "Noleggio",
               {{"NLettera", 7},
                {"IdCliente", cliente.toInt()},
                {"IdVeicolo", veicolo},
                {"Targa", "FL 333 ET"}});
        addRow("FattureIva.mdb", "FattureIva",
               {{"NumeroFattura", 13},
                {"TipoFattura", "2026"},
                {"DataFattura", QDate(2026, 3, 5)},
                {"Targa", "7"},
                {"Riferimento Pratica", "7"},
                {"FlagFattura", "20"},
                {"Cliente", "SANT'AGATA NICCOLÒ"},
                {"CodiceCliente", cliente}});
        addRow(
            "PrimaNota.mdb", "PrimaNota",
            {{"DataMovimento", QDate(2026, 3, 5)}, {"Descrizione", "Acconto"}, {"CodCli", cliente.toInt()}});
        addRow("Esenzione.mdb", "Esenzione", {{"Targa", "ST678UV"}, {"Anno", "2026"}, {"Quadrimestre", "1"}});
    }

    static QStringList rotture()
    {
        QStringList out;
        for (const legami::Rottura &r : legami::verificaLegami())
            out << r.testo();
        return out;
    }

    QString cliente;
};

TEST_F(VerificaLegami, UnArchivioCheSiNominaBeneNonHaRotture)
{
    EXPECT_EQ(rotture(), QStringList());
}

TEST_F(VerificaLegami, OgniModoDiRompereUnLegameENominato)
{
    struct Caso {
        const char *come;
        const char *sql;
        const char *archivio;
        const char *atteso;   // a fragment of the one line expected
        QVariant valore = {}; // bound to the statement's ?
    };
    const Caso casi[] = {
        {"the invoice renumbered alone", "update FattureIva set NumeroFattura = 15 where NumeroFattura = 12",
         "FattureIva.mdb",
         "la vendita della pratica (Fatture Iva): pratica n° 5 (targa ST678UV) nomina la fattura «12 2026», "
         "che non c'è"},
        {"the invoice's customer changed alone",
         "update FattureIva set Cliente = 'ROSSI' where NumeroFattura = 12", "FattureIva.mdb",
         "ha Debitore «SANT'AGATA NICCOLÒ», la fattura «12/2026|2026» ha «ROSSI»"},
        {"the invoice's date changed alone", "update FattureIva set DataFattura = ? where NumeroFattura = 12",
         "FattureIva.mdb", "pratica n° 5 (targa ST678UV) ha DataFattVendita", QDate(2026, 3, 9)},
        {"a second invoice of one number",
         "insert into FattureIva (NumeroFattura, TipoFattura) values (12, '2026')", "FattureIva.mdb",
         "è di 2 record che hanno la stessa chiave"},
        {"the dossier deleted", "delete from Pratica", "Pratiche.mdb",
         "le fatture della pratica (Fatture Iva): fattura n° 12/2026 (SANT'AGATA NICCOLÒ) nomina la pratica "
         "«5»"},
        {"the dossier's plate changed alone", "update Pratica set Targa = 'ST679UV'", "Pratiche.mdb",
         "le righe di sospensione del bollo della pratica"},
        {"an instalment of an invoice never made",
         "insert into Crediti (IdFattura, TipoFattura, Debitore) values ('77', '', 'BIANCHI')",
         "scadenze.mdb", "nomina la fattura «77|», che non c'è"},
        {"a commission invoice's instalment with no invoice",
         "insert into Crediti (IdFattura, TipoFattura, Debitore) values ('4/P/2026', '2026', 'BIANCHI')",
         "scadenze.mdb", "le scadenze della fattura (Fatture Provvigioni)"},
        {"the customer deleted", "delete from Clienti", "Clienti.mdb", "lettera di noleggio n° 7"},
        {"the fleet vehicle's plate changed alone", "update Veicoli set Targa = 'FL444ET'", "Veicoli.mdb",
         "le lettere di noleggio del veicolo: lettera di noleggio n° 7"},
        {"the rental letter deleted", "delete from Noleggio", "Noleggio.mdb",
         "la fattura della lettera di noleggio: fattura n° 13/2026"},
        {"two dossiers sold with one invoice",
         "insert into Pratica (NumRif, Targa, NumFatturaVendita) values (6, 'AB123CD', '12/2026')",
         "Pratiche.mdb", "è il secondo per «12 2026»"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.come);
        Database::closeAll();
        // Each case on the whole clean folder.
        ASSERT_EQ(legami::verificaLegami().size(), 0);
        auto db = Database::open(QString::fromUtf8(c.archivio));
        {
            Database::Transaction tx(*db);
            db->execute(QString::fromUtf8(c.sql),
                        c.valore.isValid() ? QVariantList{c.valore} : QVariantList{});
            const QStringList trovate = rotture();
            const QString atteso = QString::fromUtf8(c.atteso);
            EXPECT_TRUE(std::any_of(trovate.begin(), trovate.end(), [&](const QString &t) {
                return t.contains(atteso);
            })) << trovate.join('\n').toStdString();
            // Rolled back: the next case starts clean.
        }
    }
}

TEST_F(VerificaLegami, UnCambioPortatoAiFigliLasciaIlegamiSani)
{
    const legami::Riga prima =
        testsupport::rowsOf("FattureIva.mdb", "select * from FattureIva where NumeroFattura = 12").value(0);
    legami::Riga dopo = prima;
    dopo.insert("NumeroFattura", 15);
    dopo.insert("DataFattura", QDate(2026, 3, 9));
    dopo.insert("Cliente", "D'ANNUNZIO GABRIELE");
    int portati = 0;
    for (const legami::Legame *l : legami::legamiDelPadre("FattureIva.mdb", "FattureIva")) {
        ASSERT_EQ(l->cambio, legami::Azione::Porta) << l->nome.toStdString();
        EXPECT_TRUE(legami::cambiaPerIlLegame(*l, prima, dopo)) << l->nome.toStdString();
        portati += legami::portaAiFigli(*Database::open(l->figlio.archivio), *l, prima, dopo);
    }
    EXPECT_EQ(portati, 3);
    Database::open("FattureIva.mdb")
        ->execute(
            "update FattureIva set NumeroFattura = 15, DataFattura = ?, Cliente = ? where NumeroFattura = 12",
            {QDate(2026, 3, 9), QStringLiteral("D'ANNUNZIO GABRIELE")});
    EXPECT_EQ(rotture(), QStringList());
    const QVariantMap pratica = testsupport::rowsOf("Pratiche.mdb", "Pratica").value(0);
    EXPECT_EQ(pratica["NumFatturaVendita"].toString(), "15 2026");
    for (const QVariantMap &rata : testsupport::rowsOf("scadenze.mdb", "Crediti")) {
        EXPECT_EQ(rata["IdFattura"].toString(), "15/2026");
        EXPECT_EQ(rata["Debitore"].toString(), "D'ANNUNZIO GABRIELE");
        EXPECT_EQ(rata["DataFattura"].toDate(), QDate(2026, 3, 9));
    }
}

} // namespace
