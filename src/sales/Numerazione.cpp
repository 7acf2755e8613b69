#include "Numerazione.h"

#include "Database.h"

int prossimoNumero(Database &db, const QString &tabella, const QString &campo)
{
    // Names are the program's own, never typed text.
    const QVariant massimo = db.scalar(QStringLiteral("select max([%1]) from [%2]").arg(campo, tabella));
    bool ok = false;
    const int n = massimo.toInt(&ok);
    return ok ? n + 1 : 1;
}
