#pragma once
// The instalments filed against an invoice (Crediti of scadenze.mdb, named
// by the invoice's number as printed and its year), which go with the
// invoice when it is deleted.
//
// Contract: cancellaConRate() deletes the invoice and its instalments, both
// or neither. The instalments are moved first into a note of scadenze.mdb;
// then the invoice is deleted with a token of the same operation in its
// register; then note and token go. A failure in between puts the
// instalments back and is thrown. A crash in between leaves the note: at the
// next start completaRateInSospeso() finds the token (the invoice is gone:
// the instalments go too) or not (they are put back), so an instalment never
// names an invoice that does not exist.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "Currency.h"
#include "Schema.h"

#include "RegistriFatture.h"

class Database;

namespace fatture {

struct RataFattura {
    QDate scadenza;                  // invalid when the record has none
    std::optional<Currency> importo; // nullopt when the record has none
    QString debitore = {};           // whose it is, as the book names it
};

// The fields of an instalment of Crediti, in their order: the table and the
// note that keeps an instalment while its invoice is being deleted are made
// of the same ones, so an instalment put back loses nothing.
const QList<FieldDef> &campiRata();

// Declares the note in scadenze.mdb and the token table of each register
// file. Called with declareInvoicingTables().
void declareRateTables();

// The instalments of the invoice `numero`/`anno` of `registro`, by due date.
// Throws DbError.
QList<RataFattura> rateDellaFattura(registrifatture::RegistroFatture registro, const QString &numero,
                                    const QString &anno);

// What the delete question adds for the instalments: empty when there are none.
QString descrizioneRate(const QList<RataFattura> &rate);

// Deletes the invoice through `cancellaFattura`, which deletes it in a
// transaction of the register `db` and calls the function it is given
// inside that same transaction; and the instalments of the invoice. Throws
// DbError; nothing is then changed.
void cancellaConRate(Database &db, registrifatture::RegistroFatture registro, const QString &numero,
                     const QString &anno,
                     const std::function<void(const std::function<void()> &segna)> &cancellaFattura);

// At start-up: completes or undoes the deletes a crash left half done.
// Returns how many it found.
int completaRateInSospeso();

} // namespace fatture
