#include "Percorsi.h"

#include "TestSupport.h"

void scriviDitta(const Emittente &d)
{
    testsupport::addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
                        {{"Ragione Sociale", d.ragioneSociale},
                         {"Indirizzo", d.indirizzo},
                         {"CAP", d.cap},
                         {"Città", d.citta},
                         {"Provincia", d.provincia},
                         {"Partita iva", d.partitaIva},
                         {"Codice Fiscale", d.codiceFiscale}});
}
