/*
 * Gives the window tests a data folder with known rows and the gestures that drive the window.
 * SetUp fills the databases, apri opens the window on the last invoice, and nuova runs the add
 * path: type, Aggiungi, plate, then the focus-out event that starts the look-up. Tests then read
 * the outcome back through registro and campoPratica, so they check what was stored as well as
 * what the boxes show. The rates and prices written by SetUp determine the totals the tests
 * expect.
 */
#pragma once
// Fixture of the vehicle invoice window: a data folder with dossiers bought
// with VAT and under the margin scheme, sold and unsold, two dossiers with
// one plate, two rental letters and one customer; helpers that act as the
// operator does.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTest>
#include <QVariantMap>

#include "DataControl.h"
#include "Database.h"
#include "DossierTables.h"
#include "FatturaElettronica.h"
#include "Format.h"
#include "Generale.h"
#include "InvoicingTables.h"
#include "NoleggioTable.h"
#include "Recordset.h"
#include "RegistersTables.h"
#include "ClientiTable.h"
#include "TestSupport.h"
#include "frmFatturaVeicoli.h"

namespace fatturetest {

using testsupport::addRow;
using testsupport::oggi;

// Returns the IdPratica of the new row, which campoPratica takes to read the dossier back.
inline QVariant pratica(const QVariantMap &valori)
{
    return addRow("Pratiche.mdb", "Pratica", valori, "IdPratica");
}

// Opens a new snapshot on each call, so it sees what the last save wrote. A missing row gives a
// text, not a null: as a bool that text is true and isNull is false, so a check that a dossier is
// unsold or unmarked fails if the row itself is gone.
inline QVariant campoPratica(const QVariant &id, const QString &campo)
{
    auto rs =
        Database::open("Pratiche.mdb")
            ->openRecordset("select * from Pratica where [IdPratica] = ?", RecordsetType::Snapshot, {id});
    return rs->eof() ? QVariant(QStringLiteral("<nessuna>")) : rs->value(campo);
}

// The invoices of the register, in table order, as maps of their fields.
inline QList<QVariantMap> registro()
{
    return testsupport::rowsOf("FattureIva.mdb", "FattureIva");
}

// Delivers the event directly, so the box's handler has finished when this returns. The real
// keyboard focus does not move.
inline void lascia(QWidget *box)
{
    QFocusEvent ev(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &ev);
}

inline void invio(QWidget *box)
{
    QTest::keyClick(box, Qt::Key_Return);
}

// Replaces what a box holds by typing, as the operator does.
inline void digita(QLineEdit *box, const QString &testo)
{
    // Deleting is a step of its own because typing an empty text sends no key: digita(box, "")
    // must still leave the box empty.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, testo);
}

class FatturaVeicoliTest : public testsupport::WindowTest
{
protected:
    // Keys of the dossiers, filled by SetUp and used to read the marks of one exact row.
    QVariant idIva, idMargine, idVenduta, idDoppia1, idDoppia2;

    void SetUp() override
    {
        // A name before :: is looked up among namespaces and types only, so this finds the
        // namespace pratica and not the helper function of the same name.
        pratica::declareDossierTables();
        declareInvoicingTables();
        vendite::declareNoleggioTable();
        registri::declareRegistersTables();
        registri::declareClientiTable();
        fatturaelettronica::declareEinvoiceTables();
        DataFolderTest::SetUp();
        // These rates give the figures of the tests: 22 splits 10.000,00 into 8.196,72 and
        // 1.803,28, 4 splits it into 9.615,38 and 384,62, and 23 on half of 1.000,00 withholds
        // 115,00. The row must exist before CaricaParametri runs.
        addRow("Tabelle.mdb", "Parametri", {{"IVA", 22}, {"IVADisabili", 4}, {"Ritenuta di acconto", 23}});
        addRow("Tabelle.mdb", "Intestazione", {{"Ragione Sociale", "Autosalone Sant'Anna S.r.l."}});
        CaricaParametri();
        // IvaAcquisto false is the value that type 2 accepts and type 3 refuses. The price 10000
        // and the payment 1500 differ, so a total shows which of the two a type bills.
        idIva = pratica({{"NumRif", 101},
                         {"Targa", "AB123CD"},
                         {"Marca", "Fiat"},
                         {"Modello", "Punto"},
                         {"Telaio", "T1"},
                         {"IvaAcquisto", false},
                         {"PrezzoVendita", 10000},
                         {"ImportoPagamento", 1500},
                         {"IntCognome", "ROSSI"},
                         {"IntNome", "MARIO"},
                         {"IndirizzoIntestatario", "VIA PO 3"},
                         {"CapIntestatario", "10100"},
                         {"CittaIntestatario", "TORINO"},
                         {"ProvIntestatario", "TO"},
                         {"CodFiscIntestatario", "RSSMRA70A01L219X"},
                         {"CodIntestatario", 7},
                         {"Finanziaria", "Banca Uno"},
                         {"TipoPagamento", "Bonifico a 30 giorni"}});
        // IvaAcquisto true is the margin case: type 3 accepts it, types 2, 9 and 16 refuse it. Its
        // 8500 is never split, so VAT stays 0,00.
        idMargine = pratica({{"NumRif", 102},
                             {"Targa", "MG456HH"},
                             {"Marca", "Lancia"},
                             {"Modello", "Ypsilon"},
                             {"Telaio", "T2"},
                             {"IvaAcquisto", true},
                             {"PrezzoVendita", 8500},
                             {"IntCognome", "D'ANNUNZIO"},
                             {"IntNome", "GABRIELE"}});
        // Already sold, by an invoice that has no row in the register: only the text "7 2025",
        // number and year, names it.
        idVenduta = pratica({{"NumRif", 103},
                             {"Targa", "SO789LD"},
                             {"Marca", "Opel"},
                             {"Modello", "Corsa"},
                             {"IvaAcquisto", false},
                             {"PrezzoVendita", 5000},
                             {"Venduta", true},
                             {"FatturaVendita", 1},
                             {"NumFatturaVendita", "7 2025"}});
        // The two prices, 1000 and 2000, tell which dossier of the shared plate was taken.
        idDoppia1 =
            pratica({{"NumRif", 104}, {"Targa", "DU111PL"}, {"IvaAcquisto", false}, {"PrezzoVendita", 1000}});
        idDoppia2 =
            pratica({{"NumRif", 105}, {"Targa", "DU111PL"}, {"IvaAcquisto", false}, {"PrezzoVendita", 2000}});
        // The cost includes VAT: 610 becomes 500,00 plus 110,00.
        addRow("Noleggio.mdb", "Noleggio",
               {{"NLettera", 55},
                {"Cognome", "D'Angelo"},
                {"Nome", "Nicolò"},
                {"IndirizzoResidenza", "Via Àdige 2"},
                {"CapResidenza", "00100"},
                {"LuogoResidenza", "Roma"},
                {"ProvinciaResidenza", "Roma"},
                {"PIva", "DNGNCL80A01H501X"},
                {"IdCliente", 9},
                {"Veicolo", "Fiat Panda"},
                {"Targa", "ZZ999ZZ"},
                {"TotaleCostoNoleggio", 610}});
        // Marked Fatturata with no invoice in the register, so looking it up asks before filling
        // anything.
        addRow("Noleggio.mdb", "Noleggio",
               {{"NLettera", 56},
                {"Denominazione", "Noleggi Sant'Elia S.r.l."},
                {"Indirizzo", "Corso Italia 5"},
                {"Cap", "20100"},
                {"Citta", "Milano"},
                {"Provincia", "MI"},
                {"PIva", "01234567890"},
                {"Fatturata", true},
                {"TotaleCostoNoleggio", 1220}});
        // The province holds code and name together; the invoice must show just the code, MI.
        addRow("Clienti.mdb", "Clienti",
               {{"Cognome", "Bianchi"},
                {"Nome", "Anna"},
                {"CFisc", "BNCNNA80A41F205Z"},
                {"Indirizzo", "Via Verdi 1"},
                {"Città", "Milano"},
                {"CAP", "20100"},
                {"Provincia", "MI - Milano"}});
    }

    frmFatturaVeicoli *apri()
    {
        frmFatturaVeicoli *w = form<frmFatturaVeicoli>();
        w->vaiAllUltima();
        w->show();
        return w;
    }

    // Chooses the type, presses Aggiungi, types the plate and leaves its box.
    void nuova(frmFatturaVeicoli *w, int opzione, const QString &targa)
    {
        // The type comes first because Aggiungi refuses to start an invoice while no option is
        // chosen.
        w->Option(opzione)->click();
        w->cmdInserisci->click();
        QTest::keyClicks(w->txtFields(10), targa);
        lascia(w->txtFields(10));
    }

    // Amounts that add up for every type whose total is IMPONIBILE + IVA,
    // and a buyer where none was filled: an invoice is stored only with an
    // amount and its addressee.
    static void importi(FormFattura *w)
    {
        // Overwrites the totals a look-up may have filled, but keeps a buyer already there, so a
        // test can still check whose invoice was stored.
        w->Text3->setText("100,00");
        w->Text4->setText("22,00");
        w->Text5->setText("122,00");
        if (w->txtFields(fatture::casellafattura::Cliente)->text().trimmed().isEmpty())
            w->txtFields(fatture::casellafattura::Cliente)->setText("Esposito Ciro");
    }

    static QString anno() { return QDate::currentDate().toString("yyyy"); }
};

} // namespace fatturetest
