/*
 * Fills the data structure of each sales and rental printout from one CampioneStampa and hands it
 * to the function that prints it. registraStampeVendite() only puts titles and functions in the
 * list; the filling happens when the list calls a function with a printer and a sample. The
 * purchase order and the rental letter get their boxes as pairs of box number and text, built by
 * two functions of their own and then inserted into the document's map. The texts come from the
 * sample or are fixed here, so no archive is read.
 */
#include "StampeVendite.h"

#include "ContrattoNoleggio.h"
#include "Importo.h"
#include "NoleggioLogic.h"
#include "OrdineAcquisto.h"
#include "Parse.h"
#include "Prenotazioni.h"
#include "RegistroStampe.h"
#include "StampaBolla.h"
#include "StampaPreventivo.h"
#include "StampaProva.h"

namespace vendite {
namespace {

// Surname first, then the name, with one space between: Rossi and Mario give "Rossi Mario". The
// space is there even when one of the two is empty.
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

// Several boxes share one sample value: the plate serves both the vehicle sold and the one traded
// in, and the town is also the contract's place and the issuer of the document.
QList<std::pair<int, QString>> vendite::caselleOrdineCampione(const CampioneStampa &c)
{
    namespace k = casellacontratto;
    // Formatted once and repeated in the amount boxes. TotalePrezzo takes it too, so the sample's
    // total is not the sum of the costs above it.
    const QString importo = importo::mostra(c.importo);
    return {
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
}

// The second driver repeats the hirer's own values, so the two groups of boxes print alike.
QList<std::pair<int, QString>> vendite::caselleNoleggioCampione(const CampioneStampa &c)
{
    namespace k = noleggio::casellanoleggio;
    // Every box with a value of its kind: the hirer and the second driver,
    // their places, documents and numbers, the vehicle, the periods and the
    // amounts.
    const QString importo = importo::mostra(c.importo);
    const QString documento = QStringLiteral("Carta d'Identità");
    // Made from the sample's town: "Roma" gives "Comune di Roma", for both drivers.
    const QString ente = QStringLiteral("Comune di ") + c.citta;
    return {
        {k::NLettera, c.numero},
        {k::DataLettera, c.data},
        {k::AgenziaInizioNolo, c.ditta.ragioneSociale},
        {k::Denominazione, c.ragioneSociale},
        {k::Indirizzo, c.indirizzo},
        {k::Citta, c.citta},
        {k::Cap, c.cap},
        {k::Provincia, c.provincia},
        {k::PIva, c.partitaIva},
        {k::Cognome, c.cognome},
        {k::Nome, c.nome},
        {k::LuogoNascita, c.luogoNascita},
        {k::DataNascita, c.dataNascita},
        {k::LuogoResidenza, c.citta},
        {k::IndirizzoResidenza, c.indirizzo},
        {k::CapResidenza, c.cap},
        {k::ProvinciaResidenza, c.provincia},
        {k::Cittadinanza, QStringLiteral("Italiana")},
        {k::TipoDocumento, documento},
        {k::EnteRilascio, ente},
        {k::NDocumento, c.numero},
        {k::ScadenzaDocumento, c.data},
        {k::Telefono, c.telefono},
        {k::Cellulare, c.telefono},
        {k::CognomeGuidatore, c.cognome},
        {k::NomeGuidatore, c.nome},
        {k::LuogoNascitaGuidatore, c.luogoNascita},
        {k::DataNascitaGuidatore, c.dataNascita},
        {k::LuogoResidenzaGuidatore, c.citta},
        {k::IndirizzoResidenzaGuidatore, c.indirizzo},
        {k::ProvinciaResidenzaGuidatore, c.provincia},
        {k::CittadinanzaGuidatore, QStringLiteral("Italiana")},
        {k::TipoDocumentoGuidatore, documento},
        {k::EnteRilascioGuidatore, ente},
        {k::NDocumentoGuidatore, c.numero},
        {k::ScadenzaDocumentoGuidatore, c.data},
        {k::TelefonoGuidatore, c.telefono},
        {k::CellulareGuidatore, c.telefono},
        {k::NoteNoleggio, c.note},
        {k::Veicolo, veicolo(c)},
        {k::Colore, c.colore},
        {k::Alimentazione, QStringLiteral("Gasolio")},
        {k::Targa, c.targa},
        {k::CodiceMCD, c.telaio},
        {k::KmVeicoloIniziali, QStringLiteral("123.456")},
        {k::KmVeicoloConsegna, QStringLiteral("123.456")},
        {k::CarburanteIniziale, QStringLiteral("1/2")},
        {k::CarburanteConsegna, QStringLiteral("1/2")},
        {k::LuogoRitiro, c.citta},
        {k::DataRitiro, c.data},
        {k::OraRitiro, QStringLiteral("10:30")},
        {k::LuogoConsegna, c.citta},
        {k::DataConsegna, c.data},
        {k::OraConsegna, QStringLiteral("18:00")},
        {k::CategoriaVeicolo, c.descrizione},
        {k::PeriodoNoleggio, c.descrizione},
        {k::LongRent, c.descrizione},
        {k::NotePeriodo, c.note},
        {k::TotaleCostoNoleggio, importo},
        {k::Caparra, importo},
        {k::ModalitaPagamento, c.descrizione},
        {k::CartaCredito, QStringLiteral("4111 1111 1111 1111")},
        {k::NAutorizzazione, c.numero},
        {k::ScadenzaCarta, QStringLiteral("12/2030")},
        {k::ImportoAutorizzato, importo},
        {k::FranchigiaDanni, importo},
        {k::FranchigiaFurto, QStringLiteral("10")},
        {k::StatoVeicolo, c.note},
    };
}

// The functions registered here capture nothing and work only on their two arguments, so they can
// run long after this one has returned. A new printout needs its own registration here to enter
// the list.
void vendite::registraStampeVendite()
{
    using namespace vendite;
    // The customer's name, address and tax codes come from the sample's person, the sender's from
    // c.ditta.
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
        // Two lines in one text: vehicle and chassis number first, the sample's description after
        // the line break.
        d.descrizione =
            veicolo(c) + QStringLiteral(" telaio ") + c.telaio + QLatin1Char('\n') + c.descrizione;
        d.quantita = QStringLiteral("1");
        d.mezzo = QStringLiteral("Mittente");
        d.aspetto = QStringLiteral("Autoveicolo");
        d.causale = QStringLiteral("Vendita");
        d.colli = QStringLiteral("1");
        d.peso = QStringLiteral("1.250");
        // The goods leave on the document's own date.
        d.dataTrasporto = c.data;
        d.oraTrasporto = QStringLiteral("10:30");
        d.vettore = c.ragioneSociale;
        // The carrier's address is one text here, street and town, without postcode or province;
        // the customer's has a field for each part.
        d.indirizzoVettore = c.indirizzo + QLatin1Char(' ') + c.citta;
        StampaBolla(s, d);
    });
    registraDocumentoATerzi(QStringLiteral("Preventivo"), [](Stampa &s, const CampioneStampa &c) {
        DatiStampaPreventivo d;
        d.numero = c.numero;
        d.data = c.data;
        // Vehicle and description stay on one line here, parted by a space, where the transport
        // document breaks the line.
        d.descrizione = veicolo(c) + QLatin1Char(' ') + c.descrizione;
        d.prezzo = importo::mostra(c.importo);
        d.ditta = c.ditta;
        StampaPreventivo(s, d);
    });
    // The sheet's texts are fixed by vociProva(), so the sample goes unused. The result of
    // StampaProva() is dropped: the operator has already been told of a failure.
    registraStampa(
        QStringLiteral("Foglio di prova"), [](Stampa &s, const CampioneStampa &) { StampaProva(s); }, true);
    // Both parts print from the same data on the same printer, the order first and the general
    // conditions after it, as the contract window does. Logo and margins, which that window sets,
    // are not set here.
    registraDocumentoATerzi(QStringLiteral("Ordine d'acquisto"), [](Stampa &s, const CampioneStampa &c) {
        DatiOrdine d;
        d.ditta = c.ditta;
        for (const auto &[casella, valore] : caselleOrdineCampione(c))
            d.contratto.caselle.insert(casella, valore);
        d.cittaAzienda = c.ditta.citta; // the company's town, as the window takes it
        // A sample date that cannot be parsed becomes a null QDate instead of stopping the
        // printout.
        d.oggi = dataconv::parseDate(c.data).value_or(QDate());
        StampaOrdineAcquisto(s, d);
        StampaCondizioniGenerali(s, d);
    });
    // Two parties meet here: the boxes describe the hirer and the second driver, while the fields
    // set after them describe the company that rents out.
    registraDocumentoATerzi(QStringLiteral("Contratto di noleggio"), [](Stampa &s, const CampioneStampa &c) {
        DatiContrattoNoleggio d;
        for (const auto &[casella, valore] : caselleNoleggioCampione(c))
            d.caselle.insert(casella, valore);
        d.ragioneSociale = c.ditta.ragioneSociale;
        // The exception among these fields: the name is the customer's, not the company's.
        d.nominativo = nominativo(c);
        d.indirizzo = c.ditta.indirizzo;
        d.cap = c.ditta.cap;
        d.citta = c.ditta.citta;
        d.provincia = c.ditta.provincia;
        d.partitaIva = c.ditta.partitaIva;
        d.codiceFiscale = c.ditta.codiceFiscale;
        StampaContrattoNoleggio(s, d);
    });
    // stampaPrenotazioni() takes only the rows, so the printer passed in is left unnamed and
    // unused.
    registraStampa(QStringLiteral("Prenotazioni"), [](Stampa &, const CampioneStampa &c) {
        QList<RigaPrenotazione> righe;
        // Each row is the same booking, repeated to fill the list: c.righe = 3 gives three equal
        // rows, and zero or less gives an empty list, which is still passed on.
        for (int i = 0; i < c.righe; ++i)
            righe.append({c.marca, c.modello, c.colore, nominativo(c), c.telefono});
        stampaPrenotazioni(righe);
    });
}
