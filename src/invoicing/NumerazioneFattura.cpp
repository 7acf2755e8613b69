/*
 * Works out the next invoice number and tells whether a number is taken. Both answers rest on the
 * rules built by numerazioneFatture, so they agree on what counts as the same year. Numbers that
 * had an electronic file come from a separate list, which numeroOccupato does not consult: a
 * number typed by hand needs numeroConFile as well.
 */
#include "NumerazioneFattura.h"

#include "Database.h"
#include "FatturaElettronica.h"
#include "Generale.h"
#include "Recordset.h"

namespace fatture {

NumeriTabella numerazioneFatture(const QString &tabella, const QString &anno)
{
    return {tabella,
            QStringLiteral("NumeroFattura"),
            kNumeroFatturaMassimo,
            QStringLiteral("TipoFattura"),
            anno,
            QStringLiteral("un'altra fattura"),
            {}};
}

NumeroFattura prossimoNumeroFattura(Database &db, RegistroFatture registro, const QDate &data)
{
    NumeroFattura n;
    // The date alone picks the year: 31/12/2023 counts in "2023", the day after in "2024".
    n.anno = data.toString(QStringLiteral("yyyy"));
    n.numero = numeroSuccessivo(db, numerazioneFatture(tabellaRegistro(registro), n.anno),
                                fatturaelettronica::numeriConFile(registro, n.anno));
    return n;
}

NumeroFattura prossimoNumeroFattura(RegistroFatture registro, const QDate &data)
{
    return prossimoNumeroFattura(*Database::open(databaseRegistro(registro)), registro, data);
}

bool numeroOccupato(Database &db, const QString &tabella, qint64 numero, const QString &anno,
                    const QByteArray &escluso)
{
    // With an empty bookmark no record is left out.
    return numeroGiaUsato(db, numerazioneFatture(tabella, anno), QString(), numero,
                          [&escluso](Recordset &r) { return !escluso.isEmpty() && r.bookmark() == escluso; })
        .has_value();
}

bool numeroConFile(RegistroFatture registro, qint64 numero, const QString &anno)
{
    return fatturaelettronica::numeriConFile(registro, anno).contains(numero);
}

} // namespace fatture
