// The invoices' and the dossier's printouts, printed by their windows' own
// buttons from records stored as the archive keeps them.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "CasellePratica.h"
#include "FatturaPratica.h"
#include "Importo.h"
#include "MsgBox.h"
#include "Parse.h"
#include "Percorsi.h"
#include "PraticaSnapshot.h"
#include "Schema.h"
#include "TestSupport.h"
#include "frmFatturaIva1.h"
#include "frmFatturaSenza.h"
#include "frmFatturaVeicoli.h"
#include "frmPratica.h"

using registrifatture::RegistroFatture;

namespace {

// Stores a record with each text at most as long as its table declares it,
// as the archive keeps it.
QVariant archivia(const QString &db, const QString &tabella, QVariantMap valori, const QString &chiave = {})
{
    // The map is a copy, so cutting it leaves the caller's values alone. With a size of 10 a text
    // of 14 characters keeps its first 10. Fields of other types, fields with size 0 and tables
    // the schema does not know are stored as given.
    if (const TableDef *t = Schema::table(db, tabella))
        for (const FieldDef &f : t->fields)
            if (f.type == FieldType::Text && f.size > 0 && valori.contains(f.name))
                valori[f.name] = valori.value(f.name).toString().left(f.size);
    return testsupport::addRow(db, tabella, valori, chiave);
}

// The working parameters the invoice windows read their rates from, once.
void parametri()
{
    // A row already there is kept with the rates it has, so calling this for each invoice never
    // adds a second one.
    if (testsupport::rowsOf(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri")).isEmpty())
        testsupport::addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"),
                            {{"IVA", 22}, {"IVADisabili", 4}, {"Ritenuta di acconto", 23}});
}

QString nominativo(const CampioneStampa &c)
{
    return c.cognome + QLatin1Char(' ') + c.nome;
}

// An invoice of the register stored with the sample's values, shown as the
// main window opens its window (on the last invoice) and printed by its
// "Stampa". `cliente` is the customer as the invoice names it.
template <class W>
Tenuto dallaFattura(RegistroFatture registro, const char *tipo, const QString &cliente,
                    const CampioneStampa &c)
{
    namespace k = fatture::casellafattura;
    // The rates have to be stored before the window is made and shown.
    parametri();
    // The five amounts of the invoice are all this one text, so they do not add up and no sum can
    // be checked on them.
    const QString importo = importo::mostra(c.importo);
    // TipoFattura takes the last four characters of the date, so "31/12/2026" gives "2026". A date
    // that cannot be read is stored as a null date.
    archivia(registrifatture::databaseRegistro(registro), registrifatture::tabellaRegistro(registro),
             {{"NumeroFattura", c.numero.toLongLong()},
              {"TipoFattura", c.data.right(4)},
              {"DataFattura", dataconv::parseDate(c.data).value_or(QDate())},
              {"Targa", c.targa},
              {"TipoDocumento", QStringLiteral("TD01 - Fattura")},
              {"FlagFattura", QString::fromLatin1(tipo)},
              {"Cliente", cliente},
              {"IndirizzoCliente", c.indirizzo},
              {"CittaCliente", c.citta},
              {"CapCliente", c.cap},
              {"ProvCliente", c.provincia},
              {"PIvaCliente", c.partitaIva},
              {"CodFiscCliente", c.codiceFiscale},
              {"Marca", c.marca},
              {"Modello", c.modello},
              {"Telaio", c.telaio},
              {"Descrizione1",
               QString(c.marca + QLatin1Char(' ') + c.modello + QStringLiteral(" targata ") + c.targa +
                       QStringLiteral(" telaio ") + c.telaio + QLatin1Char('\n') + c.descrizione)},
              {"Imponibile", importo},
              {"Iva", importo},
              {"Esente", importo},
              {"Ritenuta", importo},
              {"Totale", importo},
              {"CondizioniPagamento", QStringLiteral("TP02 - Pagamento completo")},
              {"ModalitaPagamento", QStringLiteral("MP05 - Bonifico")},
              {"TipoPagamento", c.note}});
    W *w = form<W>();
    // The window shows the register's last invoice, so the one just stored has to be the last for
    // the sample's values to be printed.
    w->vaiAllUltima();
    w->show();
    premi(w->Command2);
    Tenuto t;
    // The expected texts are what the boxes show, not the sample's, and are read before unload()
    // closes the window.
    for (const int casella : {k::Cliente, k::IndirizzoCliente, k::CittaCliente, k::PIvaCliente,
                              k::CodFiscCliente, k::Targa, k::Telaio})
        t.interi << w->txtFields(casella)->text();
    t.descrizioni << w->Text6->toPlainText() << w->txtNote->toPlainText();
    w->unload();
    return t;
}

// A dossier sold to the sample's buyer, every value the sheet and the
// invoice tab show at its longest; its key.
QVariant praticaVenduta(const CampioneStampa &c)
{
    // A null date when the sample's cannot be read; every date of the dossier is this one.
    const QDate data = dataconv::parseDate(c.data).value_or(QDate());
    const double prezzo = c.importo.toDouble();
    // Naming IdPratica as the key makes the call return the new dossier's key, which apriPratica()
    // needs to open it.
    return archivia(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
                    {{"NumRif", c.numero.toLongLong()},
                     {"NumReg", c.numero},
                     {"DataCarico", data},
                     {"RepertorioAcquisto", c.numero},
                     {"NumeroBollaAcquisto", c.numero},
                     {"NumeroFatturaAcquisto", c.numero},
                     {"DataFatturaAcquisto", data},
                     {"Marca", c.marca},
                     {"Modello", c.modello},
                     {"Targa", c.targa},
                     {"Telaio", c.telaio},
                     {"Fornitore", c.ragioneSociale},
                     {"DataImmatricolazione", data},
                     {"DataScadenzaBollo", data},
                     {"DataScadenzaEsenzione", data},
                     {"PrezzoAcquisto", prezzo},
                     {"CostiRiparazioni", prezzo},
                     {"PrezzoEsposto", prezzo},
                     {"Lavori", c.note},
                     {"IvaAcquisto", false},
                     {"DataVendita", data},
                     {"PrezzoVendita", prezzo},
                     {"NumFatturaVendita", c.numero},
                     {"DataFattVendita", data},
                     {"Finanziaria", c.ragioneSociale},
                     {"Agenzia", QString(QStringLiteral("Agenzia Pratiche Auto ") + c.citta)},
                     {"IntCognome", c.cognome},
                     {"IntNome", c.nome},
                     {"IndirizzoIntestatario", c.indirizzo},
                     {"CittaIntestatario", c.citta},
                     {"CapIntestatario", c.cap},
                     {"ProvIntestatario", c.provincia},
                     {"PIvaIntestatario", c.partitaIva},
                     {"CodFiscIntestatario", c.codiceFiscale},
                     {"TelIntestatario", c.telefono},
                     {"TipoPagamento", c.note},
                     {"RepertorioNotaio", c.numero},
                     {"DataRepertorioNotaio", data},
                     {"DataScadenzaComunicazione", data},
                     {"MarcaPermuta", c.marca},
                     {"ModelloPermuta", c.modello},
                     {"TargaPermuta", c.targa},
                     {"ImportoPermuta", prezzo}},
                    QStringLiteral("IdPratica"));
}

frmPratica *apriPratica(const CampioneStampa &c)
{
    frmPratica *w = form<frmPratica>();
    // Each call stores a new dossier and opens that one. A failed EXPECT_TRUE does not stop the
    // function, so the caller gets the window even when the dossier did not open.
    EXPECT_TRUE(w->apriPratica(praticaVenduta(c), QStringLiteral("2")));
    return w;
}

// Closed without keeping what the window changed on the dossier.
void chiudi(frmPratica *w)
{
    // The answer is set before unload() because the question comes up inside it. The empty list
    // afterwards leaves no answer over for a later window, in case nothing was asked.
    testsupport::answerNext({vb::No});
    w->unload();
    testsupport::answerNext({});
}

// "STAMPA SCHEDA" of the dossier shown.
Tenuto dallaScheda(const CampioneStampa &c)
{
    frmPratica *w = apriPratica(c);
    premi(w->Command(2));
    // Taken while the window is still open, so the expected texts are those the dossier shows,
    // already cut to their fields.
    const PraticaSnapshot p = w->snapshot();
    // The lists follow the order of Tenuto's fields: the texts that must print whole, those that
    // may end in "…", and none to be looked for line by line.
    Tenuto t{{p.intCognome, p.intNome, p.telIntestatario, p.targa, p.telaio, p.fornitore, p.finanziaria,
              p.agenzia, p.targaPermuta},
             {p.marca, p.modello, p.marcaPermuta, p.modelloPermuta, p.lavori},
             {}};
    chiudi(w);
    return t;
}

// What a box holds after the operator typed it and left it.
QString scrivi(QWidget *w, const QString &nome, const QString &testo)
{
    // When no box has this name the expectation fails, both casts give null and an empty text is
    // returned.
    QWidget *box = w->findChild<QWidget *>(nome);
    EXPECT_NE(box, nullptr) << nome.toStdString();
    if (auto *l = qobject_cast<QLineEdit *>(box)) {
        l->setFocus();
        l->clear();
        // insert() puts the text through the box's validator and length limit as typing does,
        // while setText() would skip the validator.
        l->insert(testo);
        // The loss of focus is sent by hand, so that what the box does when it is left happens
        // even if the window never had the real focus. The text is read only afterwards, since it
        // may have been rewritten.
        QFocusEvent via(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(l, &via);
        return l->text();
    }
    if (auto *p = qobject_cast<QPlainTextEdit *>(box)) {
        // A box of several lines gets its text directly, with no loss of focus sent.
        p->setPlainText(testo);
        return p->toPlainText();
    }
    return {};
}

// The invoice tab: "ARCHIVIO 1", "Crea Fattura", the other lines typed, then
// "Stampa Fattura" (the invoice is stored first, as the window asks).
Tenuto dallaFatturaDellaPratica(const CampioneStampa &c)
{
    frmPratica *w = apriPratica(c);
    w->Option(16)->setChecked(true);
    // The invoice has to be created before its other lines are typed.
    w->Command(16)->click();
    Tenuto t;
    // Each division drops its remainder: a raw() of 12345678 becomes 123456 and then 1234 cents,
    // which is 12.34. The four typed lines share this price.
    const QString prezzo = importo::mostra(Currency::fromCents(c.importo.raw() / 100 / 100));
    for (int riga = 1; riga < 5; ++riga) {
        // The description is expected as the box kept it; the price is typed but not added to the
        // expected texts.
        t.descrizioni << scrivi(w, casellapratica::casellaDescrizione(riga), c.descrizione);
        scrivi(w, casellapratica::prezzoRiga(riga), prezzo);
    }
    premi(w->Command(17));
    // Worked out from the window as it stands after the printing, and before chiudi() drops its
    // changes.
    const fatturapratica::DatiFattura d = fatturapratica::datiFattura(w->snapshot());
    t.interi << d.cognome << d.nome << d.indirizzo << d.citta << d.partitaIva << d.codiceFiscale << d.targa
             << d.telaio;
    t.descrizioni << d.descrizioni[0] << d.marca << d.modello << d.tipoPagamento;
    chiudi(w);
    return t;
}

} // namespace

void percorsiFatture(Percorsi &p)
{
    // A path takes only the sample, so the lambda fixes the rest. Register, window and flag go
    // together: FattureIva with "2", FattureIva1 with "4", FattureEsenti with "3". Changing one
    // alone would store the invoice where its window does not look for it.
    p.insert(QStringLiteral("Fattura veicoli"), [](const CampioneStampa &c) {
        return dallaFattura<frmFatturaVeicoli>(RegistroFatture::FattureIva, "2", nominativo(c), c);
    });
    p.insert(QStringLiteral("Fattura provvigioni"), [](const CampioneStampa &c) {
        return dallaFattura<frmFatturaIva1>(RegistroFatture::FattureIva1, "4", c.ragioneSociale, c);
    });
    p.insert(QStringLiteral("Fattura del margine"), [](const CampioneStampa &c) {
        return dallaFattura<frmFatturaSenza>(RegistroFatture::FattureEsenti, "3", nominativo(c), c);
    });
    // These two already take just the sample, so they are entered without a lambda.
    p.insert(QStringLiteral("Scheda pratica"), &dallaScheda);
    p.insert(QStringLiteral("Fattura della pratica"), &dallaFatturaDellaPratica);
}
