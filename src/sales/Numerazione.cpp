#include "Numerazione.h"

#include <QLineEdit>

#include "DataControl.h"
#include "Database.h"
#include "NumeroDigitato.h"
#include "NumeroSuccessivo.h"

namespace vendite {

bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato)
{
    Recordset *rs = dati.recordset();
    if (!rs)
        return false;
    const bool nuovo = rs->editMode() == EditMode::Add;
    return dati.save(nonSalvato, [&](Database &db) {
        // A number typed over the proposal stays: the record's checks took it.
        if (nuovo && !numeroDigitato(&numero))
            numero.setText(
                QString::number(numeroSuccessivo(db, tabella, campo, RegolaNumero::SopraIlMassimo)));
    });
}

} // namespace vendite
