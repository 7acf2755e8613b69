#pragma once
// The customer an invoice is made out to, as every invoice page prints it:
// the part of the print record that the invoice windows' page and the
// dossier tab's page share. Filled in one place, from whatever holds it.
#include <QString>

namespace fatture {

struct DestinatarioStampa {
    QString indirizzo;     // street and number, one text
    QString cap;           // postal code
    QString citta;         // town
    QString provincia;     // province, as typed
    QString partitaIva;    // VAT number, empty for a private person
    QString codiceFiscale; // fiscal code, empty for a foreign company

    // Takes the customer from `fonte`, any record that names these fields as
    // this one does: an invoice window's boxes, the printouts' sample, the
    // other page's print record.
    template <class Fonte> void prendiDestinatario(const Fonte &fonte)
    {
        indirizzo = fonte.indirizzo;
        cap = fonte.cap;
        citta = fonte.citta;
        provincia = fonte.provincia;
        partitaIva = fonte.partitaIva;
        codiceFiscale = fonte.codiceFiscale;
    }
};

} // namespace fatture
