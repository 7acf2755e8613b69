#pragma once
// An invoice and the sold marks of the dossier it sells: two files
// (the register's and Pratiche.mdb), stored as one.
//
// Contract: salvaFatturaEPratica() stores both or neither. The dossier's
// marks are committed first together with a note of what they were; then
// the invoice is committed with a token of the same operation in its
// register; then note and token go. A failure in between puts the marks
// back and is thrown. A crash in between leaves the note: at the next
// start completaVenditeInSospeso() finds the token (the invoice was stored:
// the pair is complete) or not (the marks are put back), so a dossier never
// names an invoice that does not exist.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "RegistriFatture.h"

class Database;

namespace fatture {

// A dossier's sold marks (Pratica of Pratiche.mdb).
struct MarchiPratica {
    QVariant fatturaVendita;    // FatturaVendita
    QVariant numFatturaVendita; // NumFatturaVendita: the sale reference, naming the register
    QVariant dataFattVendita;   // DataFattVendita
    QVariant dataFattVendita1;  // DataFattVendita1
    QVariant venduta;           // Venduta
};

// Declares the note in Pratiche.mdb and the token table of each register
// file. Called with declareInvoicingTables().
void declareVenditaTables();

// Stores through `registro` (the register's file, in a transaction opened
// here) what `scriviFattura` writes (an invoice saved or deleted), and on
// each dossier of `idPratiche` the marks that `marchi` makes of its current
// ones. Throws DbError when either cannot be stored; nothing is then
// changed.
void salvaFatturaEPratiche(Database &registro, const QList<QVariant> &idPratiche,
                           const std::function<MarchiPratica(const MarchiPratica &prima)> &marchi,
                           const std::function<void()> &scriviFattura);

// A stored invoice that sells a dossier, as the dossier's sale reference
// and sale date name it.
struct FatturaDiVendita {
    registrifatture::RiferimentoFattura riferimento;
    QVariant data; // DataFattura
};

// The latest (by date, then by register order) stored invoice of any of the
// three registers, other than `escluso`, whose record names the dossier
// `numRif` and whose type marks its dossier sold (or that the dossier's own
// invoice tab made); nullopt when there is none. Throws DbError.
std::optional<FatturaDiVendita> altraFatturaDiVendita(const QString &numRif,
                                                      const registrifatture::RiferimentoFattura &escluso);

// At start-up, before any window: completes or undoes the pairs a crash
// left half stored. Returns how many it found.
int completaVenditeInSospeso();

// Everything the start-up sequence completes of what a crash interrupted:
// these pairs and the electronic invoices' files.
void completaOperazioniInSospeso();

} // namespace fatture
