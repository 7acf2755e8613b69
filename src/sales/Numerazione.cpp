#include "Numerazione.h"

#include <QLineEdit>

#include "DataControl.h"
#include "Database.h"

int prossimoNumero(Database &db, const QString &tabella, const QString &campo)
{
    // Names are the program's own, never typed text.
    const QVariant massimo = db.scalar(QStringLiteral("select max([%1]) from [%2]").arg(campo, tabella));
    bool ok = false;
    const int n = massimo.toInt(&ok);
    return ok ? n + 1 : 1;
}

bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato)
{
    Recordset *rs = dati.recordset();
    if (!rs)
        return false;
    const bool nuovo = rs->editMode() == EditMode::Add;
    return dati.save(nonSalvato, [&](Database &db) {
        if (nuovo)
            numero.setText(QString::number(prossimoNumero(db, tabella, campo)));
    });
}
