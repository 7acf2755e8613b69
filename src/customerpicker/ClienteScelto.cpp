/*
 * Fills a ClienteScelto from the current record of a recordset and gives its province code.
 */
#include "ClienteScelto.h"

#include "frmClientiListe.h"

#include "Generale.h"
#include "Recordset.h"

namespace registri {

QString ClienteScelto::siglaProvincia() const
{
    // Qualified, because the bare name would find this method, which takes no argument.
    return registri::siglaProvincia(provincia);
}

ClienteScelto ClienteScelto::da(const Recordset &rs)
{
    // Field names are decoded as UTF-8 because "Città" is not plain ASCII.
    auto campo = [&rs](const char *nome) { return StrNonNull(rs.value(QString::fromUtf8(nome))); };
    ClienteScelto c;
    c.idCliente = campo("IdCliente");
    c.denominazione = campo("Denominazione");
    c.cognome = campo("Cognome");
    c.nome = campo("Nome");
    c.indirizzo = campo("Indirizzo");
    c.citta = campo("Città");
    c.cap = campo("CAP");
    c.provincia = campo("Provincia");
    c.telefono = campo("Telefono");
    c.dataNascita = campo("DataNascita");
    c.luogoNascita = campo("LuogoNascita");
    c.codiceFiscale = campo("CFisc");
    c.partitaIva = campo("PIva");
    return c;
}

} // namespace registri
