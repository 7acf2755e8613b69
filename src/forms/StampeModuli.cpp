#include "StampeModuli.h"

#include "PagineDichiarazioni.h"
#include "Parse.h"
#include "RegistroStampe.h"
#include "Stampa.h"
#include "frmAllegatoD.h"

namespace moduli {

namespace {

using Pagina = QList<VoceStampa> (*)(const Valori &, const DatiAgenzia &, const Impaginato &);

// Every box of the declarations as the sample fills it.
Valori valori(const CampioneStampa &c)
{
    const QString nominativo = c.cognome + QLatin1Char(' ') + c.nome;
    const QString veicolo = c.marca + QLatin1Char(' ') + c.modello + QStringLiteral("    telaio ") +
                            c.telaio + QStringLiteral("    targato ") + c.targa;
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

DatiAgenzia agenzia(const CampioneStampa &c)
{
    return {c.ragioneSociale, QString(), c.cognome, c.nome,     c.partitaIva,
            c.indirizzo,      c.cap,     c.citta,   c.provincia};
}

} // namespace

void registraStampeModuli()
{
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
            const Impaginazione p = ImpostaPagina(s, Orientamento::Verticale);
            Impaginato i;
            i.margineSinistro = p.MargineSinistro;
            i.larghezzaUtile = p.LarghezzaUtile;
            i.larghezzaPagina = s.PageWidth();
            i.oggi = dataconv::parseDate(c.data).value_or(QDate());
            s.Titolo(nome);
            stampaVoci(s, pagina(valori(c), agenzia(c), i));
            s.EndDoc();
        });
    }
}

} // namespace moduli
