#pragma once
// A customer of `Clienti` (Clienti.mdb) as the customer picker hands it to
// the window that asked: every field as text, Null as empty.
#include <QString>

class Recordset;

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

    // The current customer of `rs`. Throws DbError when there is none.
    static ClienteScelto da(const Recordset &rs);
};
