/*
 * Decides which invoice numbers may be proposed, stored or printed. Three sources count: the
 * register's own invoices, the electronic files and the numbers kept at printing. Proposing skips
 * past them, while numeroNonLibero tests a given number against them and returns the operator's
 * message.
 */
#include "NumerazioneFattura.h"

#include "Database.h"
#include "FatturaElettronica.h"
#include "Generale.h"
#include "Recordset.h"

using namespace registrifatture;
using regolefatture::numerazioneFatture;

namespace fatture {

NumeroFattura prossimoNumeroFattura(Database &db, RegistroFatture registro, const QDate &data)
{
    NumeroFattura n;
    // An invalid QDate gives an empty year, so the caller must pass a real date.
    n.anno = data.toString(QStringLiteral("yyyy"));
    n.numero = numeroSuccessivo(db, numerazioneFatture(tabellaRegistro(registro), n.anno),
                                fatturaelettronica::numeriConFile(registro, n.anno));
    return n;
}

NumeroFattura prossimoNumeroFattura(RegistroFatture registro, const QDate &data)
{
    return prossimoNumeroFattura(*Database::open(databaseRegistro(registro)), registro, data);
}

bool numeroConFile(RegistroFatture registro, qint64 numero, const QString &anno)
{
    return fatturaelettronica::numeriConFile(registro, anno).contains(numero);
}

void tieniNumeroStampato(RegistroFatture registro, qint64 numero, const QString &anno)
{
    ::tieniNumero(*Database::open(databaseRegistro(registro)),
                  numerazioneFatture(tabellaRegistro(registro), anno.trimmed()), numero);
}

std::optional<QString> numeroTenutoPerLaStampa(RegistroFatture registro, qint64 numero, const QString &anno)
{
    // The number is kept before anything prints, so no paper can exist without its record. Only a
    // DbError becomes a message.
    try {
        tieniNumeroStampato(registro, numero, anno);
    } catch (const DbError &e) {
        return QStringLiteral("La fattura NON è stata stampata: il suo numero non si può registrare come "
                              "stampato:\n%1")
            .arg(e.message());
    }
    return std::nullopt;
}

bool fatturaStampata(RegistroFatture registro, qint64 numero, const QString &anno)
{
    // The year is trimmed as in tieniNumeroStampato, so both reach the same numbering.
    return ::numeroTenuto(*Database::open(databaseRegistro(registro)),
                          numerazioneFatture(tabellaRegistro(registro), anno.trimmed()), numero);
}

QString numeroGiaDato(RegistroFatture registro, qint64 numero, const QString &anno)
{
    // The file is tested first, so a number with both a file and a printout is reported as used
    // electronically.
    if (numeroConFile(registro, numero, anno))
        return QStringLiteral("è già stato usato per una fattura elettronica");
    if (fatturaStampata(registro, numero, anno))
        return QStringLiteral("è già stato stampato su una fattura");
    return {};
}

QString numeroNonLibero(Database &db, RegistroFatture registro, qint64 numero, const QString &anno,
                        const QString &casella, bool numeroProprio,
                        const std::function<bool(Recordset &)> &proprio)
{
    NumeriTabella numeri = regolefatture::numerazioneFatture(tabellaRegistro(registro), anno);
    // The literal %1 holds the number's place in the text shown to the operator.
    numeri.mostrato = numeroDocumento(registro, QStringLiteral("%1"), anno);
    if (const auto usato = numeroGiaUsato(db, numeri, casella, numero, proprio))
        return *usato;
    // An invoice saved again under its own number stops here; otherwise its own printout or file
    // would make that number refused.
    if (numeroProprio)
        return {};
    if (const QString dato = numeroGiaDato(registro, numero, anno); !dato.isEmpty())
        return QStringLiteral("Il numero %1 %2 e non si può dare di nuovo: cambiare il numero !!!")
            .arg(numeroDocumento(registro, QString::number(numero), anno), dato);
    return {};
}

} // namespace fatture
