#pragma once
// The program's own list of printouts. Each area registers every printout it
// has, with a routine that fills it from a sample of values and prints it on
// a Stampa object, so a check over all printouts (one that prints each with
// long values and with ordinary ones) covers one added later as well.
#include <QList>
#include <QString>
#include <functional>

#include "Currency.h"
#include "Emittente.h"

class Stampa;

// The values a printout is filled with: a customer, a company, a vehicle, an
// amount, a description. Each printout takes what it prints from here and
// makes the rest from it (a second name, a second amount).
struct CampioneStampa {
    QString cognome, nome;  // the person
    QString ragioneSociale; // a company (customer, supplier, seller)
    QString indirizzo, cap, citta, provincia;
    QString luogoNascita, dataNascita;
    QString codiceFiscale, partitaIva;
    QString telefono;
    QString marca, modello, targa, telaio, colore;
    QString descrizione; // a free text of a document line
    QString note;        // a multi-line text
    QString numero;      // a document's number
    QString data;        // dd/MM/yyyy
    Currency importo;    // an amount
    int righe = 3;       // rows of a listing or lines of a document
    // The company that issues a document (Intestazione): named on every
    // document that goes to a third party.
    Emittente ditta;
};

struct StampaRegistrata {
    QString nome; // as the operator knows it ("Fattura", "Elenco 2000")
    std::function<void(Stampa &, const CampioneStampa &)> stampa;
    // A printer's test sheet: its ruler runs past the paper's edge on
    // purpose, to show where the printer stops.
    bool provaStampante = false;
    // A document that goes to a third party (invoice, transport document,
    // order, quote, contract): it names its issuer.
    bool aTerzi = false;
    // A window printed as shown: the routine fills the window on the data
    // folder with the sample and presses the window's own print button; the
    // printout is the window's picture.
    bool finestra = false;
};

// Adds a printout; a second one of the same name replaces the first.
void registraStampa(const QString &nome, std::function<void(Stampa &, const CampioneStampa &)> stampa,
                    bool provaStampante = false);
// Adds a document that goes to a third party.
void registraDocumentoATerzi(const QString &nome,
                             std::function<void(Stampa &, const CampioneStampa &)> stampa);
// Adds a window printed as shown (its Stampa argument goes unused).
void registraFinestraStampata(const QString &nome,
                              std::function<void(Stampa &, const CampioneStampa &)> stampa);
// Every printout registered, in the order of registration.
const QList<StampaRegistrata> &stampeRegistrate();
