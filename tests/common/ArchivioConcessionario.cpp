/*
 * Writes fixed rows of a dealer's archive through addRow, one row for each function called. The
 * functions share no state and are tied only by the values they write: the key returned by
 * clienteConcessionario is meant to be passed as the owner to praticaConcessionario, so the
 * customer is added first. The owner's name, address and tax code are spelled out again in the
 * dossier, and a change to one has to be repeated in the other.
 */
#include "ArchivioConcessionario.h"

#include "TestSupport.h"

namespace testsupport {

void parametriConcessionario()
{
    // CodiceTrasmittente is the same number as the company's Partita iva and Codice Fiscale in
    // intestazioneConcessionario.
    addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Parametri"),
           {{"IVA", 22},
            {"IVADisabili", 4},
            {"Ritenuta di acconto", 23},
            {"Euro", true},
            {"IdPaese", "IT"},
            {"CodiceTrasmittente", "01234567897"}});
}

void intestazioneConcessionario()
{
    addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
           {{"Ragione Sociale", "Autosalone Sant'Anna di Nicolò Fabbri & C. S.a.s."},
            {"Partita iva", "01234567897"},
            {"Codice Fiscale", "01234567897"},
            {"Nazione", "IT - ITALIA"},
            {"RegimeFiscale", "RF01"},
            {"Indirizzo", "Via Emilia per Cesena"},
            {"Civico", "112/b"},
            {"CAP", "47121"},
            {"Città", "Forlì"},
            {"Provincia", "FC"},
            {"CapitaleSociale", "10.000,00"}});
}

QString clienteConcessionario()
{
    return addRow(QStringLiteral("Clienti.mdb"), QStringLiteral("Clienti"),
                  {{"Cognome", "D'Annunzio"},
                   {"Nome", "Nicolò"},
                   {"CFisc", "DNNNCL70A01L219V"},
                   {"Nazione", "IT - ITALIA"},
                   {"CodiceDest", "0000000"},
                   {"Indirizzo", "Via Po"},
                   {"Civico", "3"},
                   {"CAP", "10100"},
                   {"Città", "Torino"},
                   {"Provincia", "TO - Torino"}},
                  QStringLiteral("IdCliente"))
        .toString();
}

void praticaConcessionario(int rif, const QString &targa, const QString &cliente, const QVariantMap &veicolo)
{
    // The dossier keeps street and number in one field, "Via Po 3", and the bare province code
    // "TO", where the customer's row has "Via Po", "3" and "TO - Torino".
    QVariantMap campi = {{"NumRif", rif},
                         {"Targa", targa},
                         {"IntCognome", "D'Annunzio"},
                         {"IntNome", "Nicolò"},
                         {"IndirizzoIntestatario", "Via Po 3"},
                         {"CapIntestatario", "10100"},
                         {"CittaIntestatario", "Torino"},
                         {"ProvIntestatario", "TO"},
                         {"CodFiscIntestatario", "DNNNCL70A01L219V"},
                         {"CodIntestatario", cliente},
                         {"TipoPagamento", "Bonifico a 30 giorni"}};
    // Inserted after the defaults, so the caller wins: a TipoPagamento or a Targa in `veicolo`
    // replaces the one set above.
    campi.insert(veicolo);
    addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), campi);
}

} // namespace testsupport
