#include "NumeroSuccessivo.h"

#include "Database.h"
#include "Recordset.h"

namespace {

qint64 comeNumero(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    bool ok = false;
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

qint64 numeroSuccessivo(Database &db, const QString &tabella, const QString &campo, RegolaNumero regola)
{
    switch (regola) {
    case RegolaNumero::SopraIlMassimo:
        return comeNumero(db.scalar(QStringLiteral("select max([%1]) from [%2]").arg(campo, tabella))) + 1;
    case RegolaNumero::DopoLUltimo: {
        auto rs = db.openRecordset(tabella, RecordsetType::Table);
        if (rs->bof() && rs->eof())
            return 1;
        rs->moveLast();
        return rs->eof() ? 1 : comeNumero(rs->value(campo)) + 1;
    }
    }
    return 1;
}
