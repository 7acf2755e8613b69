#include "Numerazione.h"

#include <QLineEdit>

#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"

int prossimoNumero(Database &db, const QString &tabella, const QString &campo)
{
    // Names are the program's own, never typed text.
    const QVariant massimo = db.scalar(QStringLiteral("select max([%1]) from [%2]").arg(campo, tabella));
    bool ok = false;
    const int n = massimo.toInt(&ok);
    return ok ? n + 1 : 1;
}

bool iniziaNuovo(DataControl &dati)
{
    if (!dati.addNew())
        return false;
    const Recordset *rs = dati.recordset();
    return rs && rs->editMode() == EditMode::Add;
}

bool eliminaCorrente(DataControl &dati)
{
    Recordset *rs = dati.recordset();
    if (!rs)
        return false;
    if (rs->editMode() == EditMode::Add) {
        dati.remove();
        return true;
    }
    if (!rs->eof() && !rs->bof()) {
        dati.remove();
        dati.moveAfterDelete();
    }
    return false;
}

bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato)
{
    Recordset *rs = dati.recordset();
    if (!rs)
        return false;
    try {
        auto db = dati.database();
        Database::Transaction transazione(*db);
        if (rs->editMode() == EditMode::Add)
            numero.setText(QString::number(prossimoNumero(*db, tabella, campo)));
        dati.updateRecord();
        transazione.commit();
    } catch (const DbError &e) {
        setHourglass(false);
        MsgBox(QStringLiteral("Salvataggio non riuscito: ") + e.message() + QLatin1Char('\n') + nonSalvato,
               vb::Critical);
        return false;
    }
    const QByteArray scritto = rs->lastModified();
    if (scritto.isEmpty() || !dati.setBookmark(scritto))
        dati.reposition();
    return true;
}
