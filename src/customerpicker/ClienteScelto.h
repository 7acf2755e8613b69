#pragma once
// A customer of `Clienti` (Clienti.mdb) as the customer picker hands it to
// the window that asked: every field as text, Null as empty.
#include <QString>

class Recordset;

namespace registri {

struct ClienteScelto {
    QString idCliente;
    QString denominazione;
    QString cognome;
    QString nome;
    QString indirizzo;
    QString citta;
    QString cap;
    QString provincia; // the list entry, "AG - Agrigento"
    QString telefono;
    QString dataNascita; // dd/mm/yyyy
    QString luogoNascita;
    QString codiceFiscale;
    QString partitaIva;

    // No company name means a private customer.
    bool privato() const { return denominazione.trimmed().isEmpty(); }

    // "cognome nome", a company's person too.
    QString cognomeNome() const { return cognome + QLatin1Char(' ') + nome; }
    // The name an invoice is made out to: "cognome nome" for a private
    // customer, the company name otherwise.
    QString intestazione() const { return privato() ? cognomeNome() : denominazione; }
    // The province code, as every province box and printout takes it (see
    // registri::siglaProvincia).
    QString siglaProvincia() const;

    // The current customer of `rs`. Throws DbError when there is none.
    static ClienteScelto da(const Recordset &rs);
};

} // namespace registri
