// The sales windows' printouts, printed by their own buttons.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "Importo.h"
#include "Digita.h"
#include "Percorsi.h"
#include "Preventivo.h"
#include "TestSupport.h"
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
        {k::Cliente, c.cognome + QLatin1Char(' ') + c.nome},
        {k::IndirizzoCliente, c.indirizzo},
        {k::CittaCliente, c.citta},
        {k::CapCliente, c.cap},
        {k::ProvCliente, c.provincia},
        {k::PIvaCliente, c.partitaIva},
        {k::CFCliente, c.codiceFiscale},
        {k::Colli, QStringLiteral("1")},
        {k::Peso, QStringLiteral("1.250")},
        {k::DataTrasporto, c.data},
        {k::OraTrasporto, QStringLiteral("10:30")},
        {k::Quantita, QStringLiteral("1")},
        {k::Vettore, c.ragioneSociale},
        {k::IndirizzoVettore, QStringLiteral("Zona Industriale Campo di Marte, Strada Provinciale ") + c.cap},
    };
    const QList<std::pair<int, QString>> descrizioni = {
        {k::Tipo, QStringLiteral("A")},
        {k::Trasporto, QStringLiteral("Mittente con automezzo proprio e rimorchio")},
        {k::Aspetto, c.colore + QStringLiteral(" in buono stato")},
        {k::Causale, c.descrizione.left(100)}, // as long as the archive keeps it
    };
    // Typed: each box takes what its declaration lets it hold.
    const auto scrivi = [w](int casella, const QString &testo) {
        QLineEdit *box = w->txtFields(casella);
        box->clear();
        box->insert(testo);
        return box->text();
    };
    Tenuto t;
    for (const auto &[casella, testo] : interi)
        t.interi << scrivi(casella, testo);
    for (const auto &[casella, testo] : descrizioni)
        t.descrizioni << scrivi(casella, testo);
    w->Commento->setPlainText(c.marca + QLatin1Char(' ') + c.modello + QStringLiteral(" telaio ") + c.telaio +
                              QLatin1Char('\n') + c.descrizione);
    t.interi << c.telaio;
    t.descrizioni << c.marca << c.modello << c.descrizione;
    w->Command2->click();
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
    w->Command(8)->click();
    return {{cliente, telefono}, {c.marca, c.modello, c.colore}};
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
    const Tenuto t{{scriviInCasella(w->txtFields(k::Nominativo), c.ragioneSociale),
                    scriviInCasella(w->txtFields(k::Prezzo1), importo::mostra(c.importo))},
                   {scriviInCasella(w->txtFields(k::Descrizione1), c.marca + QLatin1Char(' ') + c.modello +
                                                                       QLatin1Char(' ') + c.descrizione)}};
    w->cmdStampaPreventivo->click();
    return t;
}

} // namespace

void percorsiVendite(Percorsi &p)
{
    p.insert(QStringLiteral("Preventivo"), &dalPreventivo);
    p.insert(QStringLiteral("Documento di trasporto"), &dalTrasporto);
    p.insert(QStringLiteral("Prenotazioni"), &dallePrenotazioni);
}
