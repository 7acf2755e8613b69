#pragma once
// The plate look-up of the official forms: the dossiers (Pratica of
// Pratiche.mdb) whose plate is the typed one, both upper-cased without
// blanks; wildcards and apostrophes are plain characters. The plate
// reaches SQL only as a bound value.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PagineDichiarazioni.h"

namespace cercapratica {

// The dossiers with that plate, in table order; empty for an empty plate.
// Throws DbError when Pratiche.mdb or its table cannot be read.
QList<PraticaSnapshot> praticheConTarga(const QString &targa);

// Chooses among several dossiers with one plate: the index picked, or -1
// when the operator cancelled. The default asks with a list of the
// dossiers' buyers and vehicles; tests install their own.
using Scelta = std::function<int(const QList<PraticaSnapshot> &)>;
void setScelta(Scelta scelta);
int scegli(const QList<PraticaSnapshot> &pratiche);

// The whole look-up of a window: the dossier to fill the boxes from, or
// nothing. A plate not found says "Targa non trovata !!!"; a database that
// cannot be read says so. An empty plate looks nothing up and says nothing.
enum class EsitoTarga { Trovata, NonTrovata, Annullata, Vuota, Errore };
struct Risultato {
    EsitoTarga esito = EsitoTarga::Vuota;
    PraticaSnapshot pratica;
};
Risultato cerca(const QString &targa);

// A line that tells one dossier from the others in the picker.
QString descrizione(const PraticaSnapshot &p);

} // namespace cercapratica
