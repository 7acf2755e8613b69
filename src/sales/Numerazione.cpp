#include "Numerazione.h"

#include <QLineEdit>

#include "DataControl.h"
#include "Database.h"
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
        if (nuovo)
            numero.setText(
                QString::number(numeroSuccessivo(db, tabella, campo, RegolaNumero::SopraIlMassimo)));
    });
}

} // namespace vendite
