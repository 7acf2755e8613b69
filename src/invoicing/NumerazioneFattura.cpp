#include "NumerazioneFattura.h"

#include "Database.h"
#include "FatturaElettronica.h"
#include "Generale.h"
#include "Recordset.h"

namespace fatture {

NumeroFattura prossimoNumeroFattura(Database &db, RegistroFatture registro, const QDate &oggi)
{
    const QString tabella = tabellaRegistro(registro);
    NumeroFattura n;
    n.anno = oggi.toString(QStringLiteral("yyyy"));
    {
        auto rs = db.openRecordset(tabella, RecordsetType::Table);
        if (!(rs->bof() && rs->eof())) {
            rs->moveLast();
            const QString anno = StrNonNull(rs->value(QStringLiteral("TipoFattura")));
            if (!anno.trimmed().isEmpty())
                n.anno = anno;
        }
    }
    const QVariant massimo = db.scalar(
        QStringLiteral("select max([NumeroFattura]) from [%1] where [TipoFattura] = ?").arg(tabella),
        {n.anno});
    bool ok = false;
    const qint64 alto = massimo.isNull() ? 0 : massimo.toString().toLongLong(&ok);
    n.numero = ok ? alto + 1 : 1;
    const QSet<qint64> conFile = fatturaelettronica::numeriConFile(registro, n.anno);
    while (conFile.contains(n.numero))
        ++n.numero;
    return n;
}

NumeroFattura prossimoNumeroFattura(RegistroFatture registro, const QDate &oggi)
{
    return prossimoNumeroFattura(*Database::open(databaseRegistro(registro)), registro, oggi);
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

bool numeroConFile(RegistroFatture registro, qint64 numero, const QString &anno)
{
    return fatturaelettronica::numeriConFile(registro, anno).contains(numero);
}

} // namespace fatture
