#pragma once
// A stored dossier's plate changed: the records that name the dossier by its
// plate or copy it are asked through the declared links. A link that refuses
// (an invoice copies the plate it was issued for) refuses the change, naming
// the invoice; the links that carry (the car-tax suspension rows) take the
// new plate; the attachments, named after the plate, are renamed with it.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "Legami.h"

class Database;

namespace pratica {

struct CambioTarga {
    QString vecchia, nuova;
    legami::Cambio cambio;
};

// Reads the stored dossier `idPratica` from `pratiche`; nullopt-like empty
// plan (no change) when the plate stays. Throws DbError naming the refusal.
CambioTarga pianoCambioTarga(Database &pratiche, const QVariant &idPratica, const QString &nuovaTarga);

// Stores the dossier through `scriviPratica` (one transaction of
// `pratiche` that calls the function it is given inside it) and carries the
// new plate to the children in other archives, both or neither: a failure
// carries them back, a crash between the two files' commits is completed
// or undone at the next start. Throws DbError; nothing is then changed.
void salvaConCambioTarga(Database &pratiche, const CambioTarga &c,
                         const std::function<void(const std::function<void()> &segna)> &scriviPratica);

// Renames the attachments of the old plate in `cartellaImg` after the new
// one; a name the new plate already has is left as it is. Returns those left.
QStringList rinominaAllegati(const QString &cartellaImg, const QString &vecchia, const QString &nuova);

} // namespace pratica
