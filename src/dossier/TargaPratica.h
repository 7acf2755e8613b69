#pragma once
// A stored dossier's plate changed: what names the dossier by its plate
// is asked by the data control through the declared links (an invoice
// refuses, the car-tax suspension rows take the new plate); the
// attachments, named after the plate, are renamed with it here.
#include <QString>
#include <QStringList>
#include <QVariant>

class Database;

namespace pratica {

// The plate the stored dossier `idPratica` has in `pratiche`; empty when
// there is none. Throws DbError.
QString targaSalvata(Database &pratiche, const QVariant &idPratica);

// Renames the attachments of the old plate in `cartellaImg` after the new
// one; a name the new plate already has is left as it is. Returns those left.
QStringList rinominaAllegati(const QString &cartellaImg, const QString &vecchia, const QString &nuova);

} // namespace pratica
