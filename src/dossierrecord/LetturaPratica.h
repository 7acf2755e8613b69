#pragma once
// A stored dossier (`Pratica` of Pratiche.mdb) read as the snapshot the
// dossier window gives (PraticaSnapshot.h): the one reader for the areas
// that fill their boxes from a dossier found by its plate. The names of the
// fields read are written here once.
//
// A Null field reads as empty, a field that cannot be read too; a date as
// "dd/mm/yyyy" (a text that is no date: empty); an amount "#,##0.00"; a
// Yes/No field as checked or not. The plate reaches SQL only as a bound
// value. Database failures throw DbError.
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "Currency.h"
#include "PraticaSnapshot.h"

class Database;
class Recordset;

namespace letturapratica {

enum class TipoCampo { Testo, Data, Importo, SiNo };

// One stored field and the member of the snapshot it fills.
struct Campo {
    QString nome;
    TipoCampo tipo = TipoCampo::Testo;
    QString PraticaSnapshot::*testo = nullptr;        // Testo, Data, Importo
    Qt::CheckState PraticaSnapshot::*stato = nullptr; // SiNo
};
// The fields a look-up by plate gives, and the key (IdPratica) besides.
const QList<Campo> &campi();

// The current record of `rs` (a recordset over `Pratica`).
PraticaSnapshot praticaCorrente(const Recordset &rs);

// An amount field of the current record exactly as stored (no rounding);
// nullopt when Null, unreadable or not an amount field of campi().
std::optional<Currency> importo(const Recordset &rs, QString PraticaSnapshot::*membro);

// The keys (field `chiave`, in ascending order) of the rows of `tabella`
// whose plate (field Targa) is `targa`, both compared upper-cased without
// blanks (sqlfn::chiaveIdentificativo): the one rule of every plate
// look-up of the program. Wildcards (*, ?, #, [, %, _) and apostrophes are
// plain characters, an empty plate finds nothing. One statement, read from
// the index of the plates' compare form (IndexDef::identificativo).
QList<QVariant> chiaviConTarga(Database &db, const QString &tabella, const QString &chiave,
                               const QString &targa);

// Calls `ciascuna` on every dossier with that plate, in table order.
void perTarga(Database &pratiche, const QString &targa,
              const std::function<void(const Recordset &)> &ciascuna);
// The dossiers with that plate, in table order.
QList<PraticaSnapshot> conTarga(Database &pratiche, const QString &targa);

} // namespace letturapratica
