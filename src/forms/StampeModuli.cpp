/*
 * Fills the list of printouts with nine entries that draw from a sample record instead of a
 * customer's dossier. Two entries drive the real windows: they fill the request form, click
 * through to its layout and press that layout's print button. The other seven turn the sample into
 * box texts and agency data, hand both to a page function with the page geometry, and draw the
 * returned items on the Stampa they are given. The box texts come from one shared map, so a key
 * must match the box name the page functions look up.
 */
#include "StampeModuli.h"

#include "Importo.h"
#include "PagineDichiarazioni.h"
#include "Parse.h"
#include "RegistroStampe.h"
#include "Stampa.h"
#include "frmAllegatoD.h"
#include "frmModello.h"
#include "frmUtility.h"
#include "frmUtility1.h"

namespace moduli {

namespace {

using Pagina = QList<VoceStampa> (*)(const Valori &, const DatiAgenzia &, const Impaginato &);

// The sample's person and company stand in for the agency's own record. The values are matched to
// DatiAgenzia by position and are all strings, so a swapped pair would still compile and print in
// the wrong place. The empty second value is nominativo, while cognome and nome are given
// separately.
DatiAgenzia agenzia(const CampioneStampa &c)
{
    return {c.ragioneSociale, QString(), c.cognome, c.nome,     c.partitaIva,
            c.indirizzo,      c.cap,     c.citta,   c.provincia};
}

// The request of an ownership certificate as the operator fills it.
void richiesta(frmModello *m, const CampioneStampa &c)
{
    namespace k = casellamodello;
    const QString nominativo = c.cognome + QLatin1Char(' ') + c.nome;
    // Each pair is a box index and its text, so a box is tied to its value here and not by its
    // place in the list.
    const QList<std::pair<int, QString>> caselle = {
        {k::Ufficio, QStringLiteral("Ufficio Provinciale ACI di ") + c.citta},
        {k::Formalita, c.descrizione},
        {k::Codice, c.numero},
        {k::Cognome, c.cognome},
        {k::Nome, c.nome},
        {k::TipoSocieta, c.ragioneSociale},
        {k::Sesso, QStringLiteral("F")},
        {k::CodiceFiscale, c.codiceFiscale},
        {k::ComuneNascita, c.luogoNascita},
        {k::DataNascita, c.dataNascita},
        {k::ProvNascita, c.provincia},
        {k::Indirizzo, c.indirizzo},
        {k::NumeroCivico, QStringLiteral("1234/B")},
        {k::Cap, c.cap},
        {k::CittaResidenza, c.citta},
        {k::FrazioneResidenza, c.citta},
        {k::ProvResidenza, c.provincia},
        {k::SoggFavore, c.ragioneSociale},
        {k::NCertificato, c.numero},
        {k::Prezzo, importo::mostra(c.importo)},
        {k::Acquirente, nominativo + QStringLiteral(" nata a ") + c.luogoNascita + QStringLiteral(" il ") +
                            c.dataNascita + QStringLiteral(" residente in ") + c.citta +
                            QStringLiteral(" alla ") + c.indirizzo},
        {k::Targa, c.targa},
        {k::Dichiarazione, c.note},
    };
    for (const auto &[casella, testo] : caselle)
        m->setTesto(casella, testo);
}

} // namespace

// The callbacks capture their values by copy, because the tables and loop variables here are gone
// once this function returns.
void registraStampeModuli()
{
    // The certificate's two layouts, each opened by its button of the
    // request window and printed as shown by its own "Stampa".
    const struct {
        const char *nome;
        bool secondo;
    } certificati[] = {{"Modello NP-1B", false}, {"Modello NP-1B secondo modello", true}};
    for (const auto &certificato : certificati) {
        const bool secondo = certificato.secondo;
        registraFinestraStampata(
            QString::fromUtf8(certificato.nome), [secondo](Stampa &, const CampioneStampa &c) {
                // The order matters: the request is filled before its button is clicked, since
                // that click opens the layout, and only then can the layout's own Command3 be
                // pressed. The Stampa argument is left unnamed because this route prints through
                // the window.
                frmModello *m = form<frmModello>();
                m->show();
                richiesta(m, c);
                (secondo ? m->cmdStampa1 : m->cmdStampa)->click();
                // The two layouts are different classes, so one side is cast to their common base
                // to give the conditional a single type.
                FinestraLayout *f =
                    secondo ? static_cast<FinestraLayout *>(form<frmUtility1>()) : form<frmUtility>();
                f->Command3->click();
                f->unload();
            });
    }
    // One table row per page, all with the same function signature. Allegato D goes through
    // paginaAllegatoDStampata, while the other six point straight at the functions declared in
    // PagineDichiarazioni.h.
    const struct {
        const char *nome;
        Pagina pagina;
    } pagine[] = {
        {"Delega targa prova", &moduli::paginaTargaProva},
        {"Allegato D B64/2000", &paginaAllegatoDStampata},
        {"Allegato 2 B59/2000", &moduli::paginaAllegato2},
        {"Dichiarazione esenzione IPT", &moduli::paginaEsenzioneIpt},
        {"Modello TT2120", &moduli::paginaModTT},
        {"Dichiarazione di residenza", &moduli::paginaResidenza},
        {"Dichiarazione legale rappresentante", &moduli::paginaRappresentante},
    };
    for (const auto &m : pagine) {
        const QString nome = QString::fromUtf8(m.nome);
        const Pagina pagina = m.pagina;
        registraStampa(nome, [nome, pagina](Stampa &s, const CampioneStampa &c) {
            // The page is set up first, and the width is read from the Stampa afterwards, so the
            // geometry handed to the page function is that of the sheet being printed. All the
            // defaults of Impaginato are replaced.
            const Impaginazione p = ImpostaPagina(s, Orientamento::Verticale);
            Impaginato i;
            i.margineSinistro = p.MargineSinistro;
            i.larghezzaUtile = p.LarghezzaUtile;
            i.larghezzaPagina = s.PageWidth();
            // The day comes from the sample and not from the clock, so the printout does not
            // change from one day to the next. A text that does not parse gives a null date, not
            // today's.
            i.oggi = dataconv::parseDate(c.data).value_or(QDate());
            s.Titolo(nome);
            // stampaVoci leaves the job open, so EndDoc must follow it.
            stampaVoci(s, pagina(valoriCampione(c), agenzia(c), i));
            s.EndDoc();
        });
    }
}

} // namespace moduli

// Every box of the declarations as the sample fills it.
moduli::Valori moduli::valoriCampione(const CampioneStampa &c)
{
    const QString nominativo = c.cognome + QLatin1Char(' ') + c.nome;
    // With marca A, modello B, telaio C and targa D this gives "A B    telaio C    targato D".
    const QString veicolo = c.marca + QLatin1Char(' ') + c.modello + QStringLiteral("    telaio ") +
                            c.telaio + QStringLiteral("    targato ") + c.targa;
    // One map serves all the pages, and a box left out of it reads as empty text. Some boxes share
    // a sample field: NDocumento and NFattura both take numero, DataRilascio and DataFattura both
    // take data.
    return {
        {"Targa", c.targa},
        {"Sottoscritto", nominativo},
        {"Combo1", QStringLiteral("La Sottoscritta")},
        {"Combo2", QStringLiteral("nata a")},
        {"Combo3", QStringLiteral("amministratore unico")},
        {"LuogoNascita", c.luogoNascita},
        {"DataNascita", c.dataNascita},
        {"LuogoResidenza", c.citta + QStringLiteral(" in ") + c.indirizzo},
        {"IndirizzoResidenza", c.indirizzo},
        {"ComboQualita", QStringLiteral("Amministratore")},
        {"Societa", c.ragioneSociale},
        {"ComboDocumento", QStringLiteral("Carta d'Identità")},
        {"NDocumento", c.numero},
        {"DataRilascio", c.data},
        {"EnteRilascio", QStringLiteral("Comune di ") + c.citta},
        {"Veicolo", veicolo},
        {"ComboTipo", QStringLiteral("USATO")},
        {"Nazione", QStringLiteral("Repubblica Federale di Germania")},
        {"NFattura", c.numero},
        {"DataFattura", c.data},
        {"Km", QStringLiteral("123.456")},
        {"Qualita", nominativo},
        {"Rappresentante", QStringLiteral("Legale Rappresentante")},
        {"Ditta", c.ragioneSociale},
        {"Sede", c.citta},
        {"Indirizzo", c.indirizzo},
        {"Registro", c.citta},
        {"CodiceFiscale", c.partitaIva},
        {"Destinazione", QStringLiteral("TRASPORTO DI PERSONE")},
        {"Uso", QStringLiteral("USO PROPRIO E DI TERZI CON CONDUCENTE")},
        {"StudioConsulenza", c.ragioneSociale + QLatin1Char(' ') + c.indirizzo + QLatin1Char(' ') + c.citta},
        {"TipoConsulenza", c.descrizione},
        {"UfficioProvinciale", c.citta},
    };
}
