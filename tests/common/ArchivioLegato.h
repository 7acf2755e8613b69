/*
 * Fills the archive parents first, because the keys of the customer, the fleet vehicle and the
 * supplier come back from addRow and are written into the rows that point to them. The other links
 * rest on repeated values: plates, dossier and letter numbers, and invoice numbers with their
 * year. Three sales go through one loop that differs only by register, and single rows for stock,
 * rental, cash book and transport follow. A number or date changed in one row must be changed in
 * all the rows that repeat it.
 */
#pragma once
// The archive of the link tests: every declared link has a child in it.
#include <QDate>
#include <QDir>
#include <QFile>

#include "Allegati.h"
#include "ArchivioConcessionario.h"
#include "RegistriFatture.h"
#include "TestSupport.h"

namespace testsupport {

// A dealer's archive in which every declared link has a child: a customer
// of the register, a dossier sold by a vehicle invoice with instalments and
// a suspension row, one sold by a commission invoice, one sold under the
// margin scheme, a fleet vehicle let by a letter billed by a rental invoice,
// and a cash-book movement.
inline void archivioLegato()
{
    using namespace registrifatture;
    parametriConcessionario();
    intestazioneConcessionario();
    // The key is kept as a number for the dossiers, the rental letter and the cash book, and
    // turned into text for the CodiceCliente of the invoices.
    const int cliente = addRow("Clienti.mdb", "Clienti",
                               {{"Cognome", "Sant'Agata"},
                                {"Nome", "Niccolò"},
                                {"CFisc", "SNTNCC70A01D969Y"},
                                {"Indirizzo", "Via dell'Università 12"},
                                {"Città", "Forlì"},
                                {"CAP", "47121"},
                                {"Provincia", "FC - Forlì-Cesena"}},
                               "IdCliente")
                            .toInt();
    // One sale: the dossier number, the vehicle, and the register and number of its invoice.
    // `tipo` goes into FlagFattura and is "3" in all three rows, so the register is what tells the
    // sales apart.
    struct Venduta {
        int rif;
        const char *targa, *marca;
        RegistroFatture registro;
        int numero;
        const char *tipo;
    };
    const Venduta vendute[] = {
        {5, "ST678UV", "ALFA ROMEO", RegistroFatture::FattureIva, 12, "3"},
        {6, "PR456CT", "CITROËN", RegistroFatture::FattureIva1, 4, "3"},
        {7, "MM203MM", "ŠKODA", RegistroFatture::FattureEsenti, 2, "3"},
    };
    // The same day is written again as the text "04/03/2026" in the dossier, and its year as
    // "2026" in the invoices and instalments.
    const QDate data(2026, 3, 4);
    for (const Venduta &v : vendute) {
        // The dossier names its invoice through testoRiferimento, built from the same register and
        // number used for the invoice row below. IvaAcquisto comes out true for dossier 7 alone,
        // the one in FattureEsenti.
        addRow(
            "Pratiche.mdb", "Pratica",
            {{"NumRif", v.rif},
             {"Targa", v.targa},
             {"Marca", v.marca},
             {"Modello", "GIULIETTA 1.6 JTDm Distinctive"},
             {"IvaAcquisto", v.registro == RegistroFatture::FattureEsenti},
             {"PrezzoVendita", 12200},
             {"IntCognome", "SANT'AGATA"},
             {"IntNome", "NICCOLÒ"},
             {"CodIntestatario", cliente},
             {"FatturaVendita", 1},
             {"NumFatturaVendita", testoRiferimento({v.registro, QString::number(v.numero), "2026", false})},
             {"DataFattVendita", data},
             {"DataFattVendita1", "04/03/2026"},
             {"Venduta", true}});
        // The link back: the invoice repeats the plate and has the dossier number as text, "5" for
        // the first sale. Its total of 12.200,00 is the PrezzoVendita of 12200.
        addRow(databaseRegistro(v.registro), tabellaRegistro(v.registro),
               {{"NumeroFattura", v.numero},
                {"TipoFattura", "2026"},
                {"DataFattura", data},
                {"Targa", v.targa},
                {"Riferimento Pratica", QString::number(v.rif)},
                {"FlagFattura", v.tipo},
                {"TipoDocumento", "TD01 - Fattura"},
                {"Cliente", "SANT'AGATA NICCOLÒ"},
                {"CodiceCliente", QString::number(cliente)},
                {"Marca", v.marca},
                {"Descrizione1", "Vendita veicolo usato"},
                // Margin scheme: the VAT is inside the price.
                {"Imponibile", "12.200,00"},
                {"Totale", "12.200,00"}});
        // Two instalments of 6100 make up the 12.200,00 of the invoice. The registration number is
        // ten times the dossier plus the month, giving 54 and 55, 64 and 65, 74 and 75. This stays
        // unique while the months have one digit: December for dossier 5 would give 62, the same
        // as February for dossier 6.
        for (const QDate &scadenza : {QDate(2026, 4, 30), QDate(2026, 5, 31)})
            addRow("scadenze.mdb", "Crediti",
                   {{"Numero Registrazione", v.rif * 10 + scadenza.month()},
                    {"Tipo Registrazione", "A"},
                    {"IdFattura", numeroDocumento(v.registro, QString::number(v.numero), "2026")},
                    {"TipoFattura", "2026"},
                    {"DataFattura", data},
                    {"Debitore", "SANT'AGATA NICCOLÒ"},
                    {"Scadenza", scadenza},
                    {"Importo", 6100}});
    }
    // The suspension row carries no dossier number; it meets dossier 5 through the plate.
    addRow(
        "Esenzione.mdb", "Esenzione",
        {{"NRecord", 1}, {"Operazione", "C"}, {"Targa", "ST678UV"}, {"Anno", "2026"}, {"Quadrimestre", "1"}});
    // In stock, with its car-tax suspension and a scanned document.
    addRow("Pratiche.mdb", "Pratica",
           {{"NumRif", 8},
            {"Targa", "RM111AA"},
            {"Marca", "LANCIA"},
            {"Modello", "Ypsilon Gold"},
            {"Venduta", false}});
    // NRecord is assigned by hand, so this second row takes 2.
    addRow(
        "Esenzione.mdb", "Esenzione",
        {{"NRecord", 2}, {"Operazione", "C"}, {"Targa", "RM111AA"}, {"Anno", "2026"}, {"Quadrimestre", "1"}});
    // mkpath also creates missing parent folders and succeeds when the folder is already there.
    QDir().mkpath(Allegati().cartellaImg());
    // The plate in the file name is all that ties this document to dossier 8. The QFile is local
    // and closed by its destructor, so its bytes are sure to be written out only once the function
    // returns.
    QFile libretto(QDir(Allegati().cartellaImg()).filePath("Libretto_RM111AA.pdf"));
    EXPECT_TRUE(libretto.open(QIODevice::WriteOnly));
    libretto.write("%PDF-1.4\n");
    const int veicolo =
        addRow("Veicoli.mdb", "Veicoli",
               {{"Marca", "FIAT"}, {"Modello", "Doblò Cargo"}, {"Targa", "GK318ZT"}}, "IdVeicolo")
            .toInt();
    // Letter 9 joins the customer and the fleet vehicle by their keys. Fatturata is true to agree
    // with the rental invoice that follows, whose total is the same 1220.
    addRow("Noleggio.mdb", "Noleggio",
           {{"NLettera", 9},
            {"DataLettera", "05/03/2026"},
            {"IdCliente", cliente},
            {"Cognome", "SANT'AGATA"},
            {"Nome", "NICCOLÒ"},
            {"IdVeicolo", veicolo},
            {"Targa", "GK318ZT"},
            {"TotaleCostoNoleggio", 1220},
            {"Fatturata", true}});
    // Takes 13 because the first sale already holds 12 in this register and year. Targa and
    // Riferimento Pratica both contain the letter's number, "9", and not a plate or a dossier. The
    // amounts agree with each other: 22 % of 1.000,00 is 220,00, for a total of 1.220,00.
    addRow("FattureIva.mdb", "FattureIva",
           {{"NumeroFattura", 13},
            {"TipoFattura", "2026"},
            {"DataFattura", QDate(2026, 3, 6)},
            {"Targa", "9"},
            {"Riferimento Pratica", "9"},
            {"FlagFattura", "20"},
            {"TipoDocumento", "TD01 - Fattura"},
            {"Cliente", "SANT'AGATA NICCOLÒ"},
            {"CodiceCliente", QString::number(cliente)},
            {"Descrizione1", "Anticipo su vettura"},
            {"Imponibile", "1.000,00"},
            {"Iva", "220,00"},
            {"Totale", "1.220,00"}});
    // A customer's movement: the amount is in Dare and the link is CodCli.
    addRow("PrimaNota.mdb", "PrimaNota",
           {{"DataMovimento", QDate(2026, 3, 6)},
            {"Nominativo", "SANT'AGATA NICCOLÒ"},
            {"Descrizione", "Acconto su vettura"},
            {"Dare", 1000},
            {"CodCli", cliente}});
    const int fornitore = addRow("Tabelle.mdb", "Fornitori",
                                 {{"Denominazione", "Carrozzeria dell'Àpice S.n.c."},
                                  {"Citta", "Santarcangelo di Romagna"},
                                  {"PIva", "02345678901"}},
                                 "Codice")
                              .toInt();
    // The supplier's counterpart, with the amount in Avere and the key just returned in CodFor.
    addRow("PrimaNota.mdb", "PrimaNota",
           {{"DataMovimento", QDate(2026, 3, 9)},
            {"Nominativo", "CARROZZERIA DELL'ÀPICE S.N.C."},
            {"Descrizione", "Saldo riparazione paraurti"},
            {"Avere", 850},
            {"CodFor", fornitore}});
    // The sold Alfa Romeo went to its buyer with a transport document.
    addRow("Trasporto.mdb", "Trasporto",
           {{"Numero", 31},
            {"Tipo", "2026"},
            {"Data", QDate(2026, 3, 7)},
            {"Targa", "ST678UV"},
            {"Riferimento Pratica", "5"},
            {"Cliente", "SANT'AGATA NICCOLÒ"},
            {"Causale", "Consegna veicolo venduto"}});
}

} // namespace testsupport
