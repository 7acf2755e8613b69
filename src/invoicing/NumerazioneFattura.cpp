#include "NumerazioneFattura.h"

#include "Database.h"
#include "Generale.h"
#include "Recordset.h"

namespace fatture {

NumeroFattura prossimoNumero(Database &db, const QString &tabella, const QDate &oggi)
{
    NumeroFattura n;
    n.anno = oggi.toString(QStringLiteral("yyyy"));
    auto rs = db.openRecordset(tabella, RecordsetType::Table);
    if (rs->recordCount() == 0)
        return n;
    const QVariant massimo = db.scalar(QStringLiteral("select max([NumeroFattura]) from [%1]").arg(tabella));
    n.numero = massimo.isValid() && !massimo.isNull() ? massimo.toLongLong() + 1 : 1;
    rs->moveLast();
    const QString anno = StrNonNull(rs->value(QStringLiteral("TipoFattura")));
    if (!anno.trimmed().isEmpty())
        n.anno = anno;
    return n;
}

bool numeroOccupato(Database &db, const QString &tabella, qint64 numero, const QString &anno,
                    const QByteArray &escluso)
{
    auto rs = db.openRecordset(
        QStringLiteral("select * from [%1] where [NumeroFattura] = ? and [TipoFattura] = ?").arg(tabella),
        RecordsetType::Snapshot, {numero, anno});
    for (; !rs->eof(); rs->moveNext())
        if (escluso.isEmpty() || rs->bookmark() != escluso)
            return true;
    return false;
}

} // namespace fatture
