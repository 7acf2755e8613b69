/*
 * Saves a numbered record, choosing its number inside the storing transaction. The number passes
 * through the box: prossimo writes it there before the record is stored.
 */
#include "Numerazione.h"

#include <QLineEdit>

#include "AltroDocumento.h"
#include "DataControl.h"
#include "Database.h"
#include "NumeroDigitato.h"
#include "NumeroSuccessivo.h"
#include "Recordset.h"

namespace vendite {

bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato, const std::function<bool()> &altroDocumento)
{
    Recordset *rs = dati.recordset();
    if (!rs)
        return false;
    // Read before the save begins, while the record still shows whether it is being added.
    const bool nuovo = rs->editMode() == EditMode::Add;
    const auto prossimo = [&](Database &db) {
        numero.setText(QString::number(numeroSuccessivo(db, tabella, campo, RegolaNumero::SopraIlMassimo)));
    };
    if (!altroDocumento)
        return dati.save(nonSalvato, [&](Database &db) {
            // A number typed over the proposal stays: the record's checks took it.
            if (nuovo && !numeroDigitato(&numero))
                prossimo(db);
        });
    return dati.saveThrough(nonSalvato, [&](const std::function<void()> &store) {
        Recordset *scritto = dati.recordset();
        Database &db = *scritto->database();
        Database::Transaction transaction(db);
        if (!altroDocumento()) {
            if (nuovo && !numeroDigitato(&numero))
                prossimo(db);
            store();
        } else {
            // Another document takes a fresh number even if one was typed, since the stored
            // document keeps its own.
            prossimo(db);
            legami::scriviComeAltroDocumento(*scritto, campo, numero.text().toLongLong(), store);
        }
        // Reached only if storing did not throw, so number and record are committed together.
        transaction.commit();
    });
}

} // namespace vendite
