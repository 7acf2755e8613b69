#include "StampeVendite.h"

#include "ContrattoNoleggio.h"
#include "Importo.h"
#include "OrdineAcquisto.h"
#include "Parse.h"
#include "Prenotazioni.h"
#include "RegistroStampe.h"
#include "StampaBolla.h"
#include "StampaPreventivo.h"
#include "StampaProva.h"

namespace vendite {
namespace {

QString nominativo(const CampioneStampa &c)
{
    return c.cognome + QLatin1Char(' ') + c.nome;
}

QString veicolo(const CampioneStampa &c)
{
    return c.marca + QLatin1Char(' ') + c.modello;
}

} // namespace
} // namespace vendite

void vendite::registraStampeVendite()
{
    using namespace vendite;
    registraDocumentoATerzi(QStringLiteral("Documento di trasporto"), [](Stampa &s, const CampioneStampa &c) {
        DatiBolla d;
        d.ditta = c.ditta;
        d.cliente = nominativo(c);
        d.indirizzo = c.indirizzo;
        d.cap = c.cap;
        d.citta = c.citta;
        d.provincia = c.provincia;
        d.piva = c.partitaIva;
        d.codFisc = c.codiceFiscale;
        d.numero = c.numero;
        d.tipo = QStringLiteral("Vendita");
        d.data = c.data;
        d.descrizione =
            veicolo(c) + QStringLiteral(" telaio ") + c.telaio + QLatin1Char('\n') + c.descrizione;
        d.quantita = QStringLiteral("1");
        d.mezzo = QStringLiteral("Mittente");
        d.aspetto = QStringLiteral("Autoveicolo");
        d.causale = QStringLiteral("Vendita");
        d.colli = QStringLiteral("1");
        d.peso = QStringLiteral("1.250");
        d.dataTrasporto = c.data;
        d.oraTrasporto = QStringLiteral("10:30");
        d.vettore = c.ragioneSociale;
        d.indirizzoVettore = c.indirizzo + QLatin1Char(' ') + c.citta;
        StampaBolla(s, d);
    });
    registraDocumentoATerzi(QStringLiteral("Preventivo"), [](Stampa &s, const CampioneStampa &c) {
        DatiStampaPreventivo d;
        d.numero = c.numero;
        d.data = c.data;
        d.descrizione = veicolo(c) + QLatin1Char(' ') + c.descrizione;
        d.prezzo = importo::mostra(c.importo);
        StampaPreventivo(s, d);
    });
    registraStampa(
        QStringLiteral("Foglio di prova"), [](Stampa &s, const CampioneStampa &) { StampaProva(s); }, true);
    registraDocumentoATerzi(QStringLiteral("Ordine d'acquisto"), [](Stampa &s, const CampioneStampa &c) {
        namespace k = casellacontratto;
        DatiOrdine d;
        d.ditta = c.ditta;
        const QString importo = importo::mostra(c.importo);
        d.contratto.caselle = {
            {k::NContratto, c.numero},
            {k::DataContratto, c.data},
            {k::LocalitaContratto, c.citta},
            {k::Marca, veicolo(c)},
            {k::Colore, c.colore},
            {k::Targa, c.targa},
            {k::DataImmatricolazione, c.data},
            {k::Telaio, c.telaio},
            {k::Nominativo, nominativo(c)},
            {k::Natoil, c.dataNascita},
            {k::ComuneNascita, c.luogoNascita},
            {k::Citta, c.citta},
            {k::Domicilio, c.indirizzo},
            {k::Cap, c.cap},
            {k::Provincia, c.provincia},
            {k::Tel, c.telefono},
            {k::PIvaCliente, c.partitaIva},
            {k::TipoPagamento, c.note},
            {k::NDocumento, c.numero},
            {k::RilasciatoIl, c.data},
            {k::RilasciatoDa, c.citta},
            {k::VeicoloPermuta, veicolo(c)},
            {k::TargaPermuta, c.targa},
            {k::KilometriPermuta, QStringLiteral("123.456")},
            {k::ImportoConcordato, importo},
            {k::Opzione1, c.descrizione},
            {k::Opzione1Costo, importo},
            {k::Opzione2, c.descrizione},
            {k::Opzione2Costo, importo},
            {k::Opzione3, c.descrizione},
            {k::Opzione3Costo, importo},
            {k::TotalePassaggio, importo},
            {k::ImportoPermuta, importo},
            {k::Acconto, importo},
            {k::Nota1, c.descrizione},
            {k::Nota2, c.descrizione},
            {k::Chiavi, QStringLiteral("2")},
            {k::TotalePrezzo, importo},
        };
        d.cittaAzienda = c.citta;
        d.oggi = dataconv::parseDate(c.data).value_or(QDate());
        StampaOrdineAcquisto(s, d);
        StampaCondizioniGenerali(s, d);
    });
    registraDocumentoATerzi(QStringLiteral("Contratto di noleggio"), [](Stampa &s, const CampioneStampa &c) {
        DatiContrattoNoleggio d;
        // Every box holds a text; the dates and amounts their own.
        for (int n = 0; n < 70; ++n)
            d.caselle.insert(n, n % 2 ? nominativo(c) : c.descrizione);
        for (int n : {1, 13, 27})
            d.caselle.insert(n, c.data);
        for (int n : {58, 59, 65, 66})
            d.caselle.insert(n, importo::mostra(c.importo));
        d.caselle.insert(5, c.targa);
        d.caselle.insert(38, c.note);
        d.ragioneSociale = c.ditta.ragioneSociale;
        d.nominativo = nominativo(c);
        d.indirizzo = c.ditta.indirizzo;
        d.cap = c.ditta.cap;
        d.citta = c.ditta.citta;
        d.provincia = c.ditta.provincia;
        d.partitaIva = c.ditta.partitaIva;
        d.codiceFiscale = c.ditta.codiceFiscale;
        StampaContrattoNoleggio(s, d);
    });
    registraStampa(QStringLiteral("Prenotazioni"), [](Stampa &, const CampioneStampa &c) {
        QList<RigaPrenotazione> righe;
        for (int i = 0; i < c.righe; ++i)
            righe.append({c.marca, c.modello, c.colore, nominativo(c), c.telefono});
        stampaPrenotazioni(righe);
    });
}
