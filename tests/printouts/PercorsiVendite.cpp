// The sales windows' printouts, printed by their own buttons.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "Importo.h"
#include "Digita.h"
#include "Percorsi.h"
#include "Contratto.h"
#include "NoleggioLogic.h"
#include "Preventivo.h"
#include "StampeVendite.h"
#include "TestSupport.h"
#include "frmContratto.h"
#include "frmPraticaNolo.h"
#include "frmPrenotazione.h"
#include "frmPreventivi.h"
#include "frmTrasporto.h"

namespace {

// A new transport document typed in its window, stored and printed by its
// "Sta&mpa".
Tenuto dalTrasporto(const CampioneStampa &c)
{
    namespace k = vendite::casellatrasporto;
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    EXPECT_TRUE(w->aggiungi());
    const QList<std::pair<int, QString>> interi = {
        // The name and the town as long as the archive keeps them.
        {k::Cliente, QString(c.cognome + QLatin1Char(' ') + c.nome).left(255)},
        {k::IndirizzoCliente, c.indirizzo},
        {k::CittaCliente, c.citta.left(100)},
        {k::CapCliente, c.cap},
        {k::ProvCliente, c.provincia},
        {k::PIvaCliente, c.partitaIva},
        {k::CFCliente, c.codiceFiscale},
        {k::Colli, QStringLiteral("1")},
        {k::Peso, QStringLiteral("1.250")},
        {k::DataTrasporto, c.data},
        {k::OraTrasporto, QStringLiteral("10:30")},
        {k::Quantita, QStringLiteral("1")},
        {k::Vettore, c.ragioneSociale.left(100)},
        {k::IndirizzoVettore, QStringLiteral("Zona Industriale Campo di Marte, Strada Provinciale ") + c.cap},
    };
    const QList<std::pair<int, QString>> descrizioni = {
        {k::Tipo, QStringLiteral("A")},
        {k::Trasporto, QStringLiteral("Mittente con automezzo proprio e rimorchio")},
        {k::Aspetto, QString(c.colore + QStringLiteral(" in buono stato")).left(100)},
        {k::Causale, c.descrizione.left(100)}, // as long as the archive keeps it
    };
    // Typed: each box takes what its declaration lets it hold, the goods
    // first.
    Digitazione d(c);
    d.scrivi(w->Commento,
             c.marca + QLatin1Char(' ') + c.modello + QStringLiteral(" telaio ") + c.telaio +
                 QLatin1Char('\n') + c.descrizione,
             true);
    for (const auto &[casella, testo] : interi)
        d.scrivi(w->txtFields(casella), testo, false);
    for (const auto &[casella, testo] : descrizioni)
        d.scrivi(w->txtFields(casella), testo, true);
    Tenuto t = d.tenuto();
    t.interi << c.telaio;
    t.descrizioni << c.marca << c.modello;
    premi(w->Command2);
    return t;
}

// The reservations as the archive keeps them (each field at most its
// declared length), listed by the reservations window's "Stampa".
Tenuto dallePrenotazioni(const CampioneStampa &c)
{
    const QString cliente = QString(c.cognome + QLatin1Char(' ') + c.nome).left(40);
    const QString telefono = c.telefono.left(16);
    for (int i = 0; i < c.righe; ++i)
        testsupport::addRow(QStringLiteral("Archivio.mdb"), QStringLiteral("Prenotazione"),
                            {{"Marca", c.marca.left(100)},
                             {"Modello", c.modello.left(100)},
                             {"Colore", c.colore.left(100)},
                             {"Cliente", cliente},
                             {"TelCliente", telefono}});
    frmPrenotazione *w = form<frmPrenotazione>();
    w->show();
    premi(w->Command(8));
    return {{cliente, telefono}, {c.marca, c.modello, c.colore}, {}};
}

// A quote typed in its window: its first line (what the printout shows,
// with its price), stored and printed by "Stampa Preventivo".
Tenuto dalPreventivo(const CampioneStampa &c)
{
    namespace k = vendite::casellapreventivo;
    frmPreventivi *w = form<frmPreventivi>();
    w->show();
    w->aggiungi();
    scriviInCasella(w->txtMemo(k::Veicolo), c.marca + QLatin1Char(' ') + c.modello);
    Digitazione d(c);
    d.scrivi(w->txtFields(k::Nominativo), c.ragioneSociale, false);
    d.scrivi(w->txtFields(k::Prezzo1), importo::mostra(c.importo), false);
    d.scrivi(w->txtFields(k::Descrizione1),
             c.marca + QLatin1Char(' ') + c.modello + QLatin1Char(' ') + c.descrizione, true);
    premi(w->cmdStampaPreventivo);
    return d.tenuto();
}

// Payment terms of many lines, as long as the sample: its own lines, then
// the instalments.
QString pagamento(const CampioneStampa &c)
{
    QStringList righe = c.note.split(u'\n');
    for (qsizetype rata = righe.size() + 1; rata <= std::min(15, c.righe); ++rata)
        righe << QStringLiteral("Rata n. %1 di euro %2 con scadenza il giorno %3 del mese")
                     .arg(rata)
                     .arg(importo::mostra(c.importo))
                     .arg(rata);
    return righe.join(u'\n');
}

// A purchase order typed in the contract window, every box with its own
// value and the payment terms on many lines, printed by "Stampa Ordine"
// with the general conditions; the company of INTESTAZIONE issues it.
Tenuto dallOrdine(const CampioneStampa &c)
{
    namespace k = vendite::casellacontratto;
    frmContratto *w = form<frmContratto>();
    w->show();
    Digitazione d(c, {c.ditta.ragioneSociale, c.ditta.indirizzo, c.ditta.citta, c.ditta.partitaIva,
                      c.ditta.codiceFiscale});
    QString termini;
    for (const auto &[casella, valore] : vendite::caselleOrdineCampione(c))
        if (casella == k::TipoPagamento)
            termini = d.scrivi(w->findChild<QWidget *>(arrayName(QStringLiteral("txtFields"), casella)),
                               pagamento(c));
        else
            d.scrivi(w->txtFields(casella), valore);
    d.scrivi(w->Combo1, QStringLiteral("Carta d'Identità"), false);
    premi(w->cmdOrdine);
    Tenuto t = d.tenuto();
    t.mostrati = termini.split(u'\n'); // every line, none dropped
    return t;
}

// A new rental letter, every box typed with its own value, printed by
// "Stampa contratto" (the letter stored first, on "Sì").
Tenuto dalNoleggio(const CampioneStampa &c)
{
    frmPraticaNolo *w = form<frmPraticaNolo>();
    EXPECT_TRUE(w->nuovaLettera());
    w->show();
    Digitazione d(c, {c.ditta.ragioneSociale, c.ditta.indirizzo, c.ditta.citta, c.ditta.partitaIva,
                      c.ditta.codiceFiscale});
    for (const auto &[casella, valore] : vendite::caselleNoleggioCampione(c))
        d.scrivi(w->casella(casella), valore);
    premi(w->Command1);
    return d.tenuto();
}

} // namespace

void percorsiVendite(Percorsi &p)
{
    p.insert(QStringLiteral("Preventivo"), &dalPreventivo);
    p.insert(QStringLiteral("Documento di trasporto"), &dalTrasporto);
    p.insert(QStringLiteral("Prenotazioni"), &dallePrenotazioni);
    p.insert(QStringLiteral("Ordine d'acquisto"), &dallOrdine);
    p.insert(QStringLiteral("Contratto di noleggio"), &dalNoleggio);
}
