#pragma once
// A stored invoice changed (number, year, date, customer): every record that
// names it or copies those values takes the new ones, both or neither.
//
// Contract: portaCambioFattura() asks the declared links of the invoice's
// register which children a change touches; a link that refuses the change
// while children name the invoice, or children already naming the new number,
// make the change refused (the reason names them). Otherwise each child
// archive is changed with a note of what it was, then the register is
// written with a token of the same operation, then notes and tokens go; a
// failure in between carries the children back and is thrown, and a crash
// in between is completed or undone at the next start
// (completaCambiInSospeso()).
#include <QList>
#include <QString>
#include <functional>

#include "Legami.h"
#include "RegistriFatture.h"

class Database;

namespace fatture {

using PianoCambio = legami::Cambio;

// What the change of the stored invoice `prima` into `dopo` does to the
// records that name it. Throws DbError when a child archive cannot be read.
PianoCambio pianoCambio(registrifatture::RegistroFatture registro, const legami::Riga &prima,
                        const legami::Riga &dopo);

// Carries the plan to the children and writes the invoice through
// `scriviRegistro` (a transaction of `registro`, calling the function it is
// given inside it). Throws DbError; nothing is then changed.
void portaCambioFattura(Database &registro, const PianoCambio &piano,
                        const std::function<void(const std::function<void()> &segna)> &scriviRegistro);

// The same for a change of any parent whose children `piano` carries
// (a dossier's plate to its car-tax suspension rows): `padre` is the
// parent's archive, written by `scriviPadre` in one transaction that calls
// the function it is given inside it. Throws DbError; nothing is then
// changed, and a crash between the two commits is completed or undone at
// the next start as above.
void portaCambio(Database &padre, const legami::Cambio &piano,
                 const std::function<void(const std::function<void()> &segna)> &scriviPadre);

// Declares the notes in the child archives and the tokens in the parents' archives.
void declareCambioTables();
// At start-up: completes or undoes the changes a crash left half done.
int completaCambiInSospeso();

} // namespace fatture
