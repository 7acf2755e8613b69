/*
 * Holds the fixed facts of the invoice registers and turns an invoice's number, register and year
 * into text and back. Lookups go through one static table, so a register's file, table and mark
 * come from its row. Both written forms are joined by unisci(), and leggiRiferimento() takes them
 * apart again, recognising the register by its mark.
 */
#include "RegistriFatture.h"

#include <QRegularExpression>
#include <QStringList>

namespace registrifatture {

const QList<DatiRegistro> &registriFatture()
{
    // FattureIva and FattureIva1 have the same table name in different files, so a table name
    // alone does not identify a register. The first row is also what datiRegistro() falls back on.
    static const QList<DatiRegistro> registri = {
        {RegistroFatture::FattureIva, QStringLiteral("FattureIva.mdb"), QStringLiteral("FattureIva"),
         QString(), QStringLiteral("Fatture Iva"), 1, controlliregistro::kPraticaFattureIva,
         controlliregistro::kScadenzeFattureIva, controlliregistro::kGrigliaFattureIva,
         QStringLiteral("Fatt. IVA"), QStringLiteral("Fatture IVA")},
        {RegistroFatture::FattureIva1, QStringLiteral("FattureIva1.mdb"), QStringLiteral("FattureIva"),
         QStringLiteral("P"), QStringLiteral("Fatture Provvigioni"), 0, QString(),
         controlliregistro::kScadenzeFattureIva1, controlliregistro::kGrigliaFattureIva1,
         QStringLiteral("Fatt. Provv. P"), QStringLiteral("Fatture provvigioni")},
        {RegistroFatture::FattureEsenti, QStringLiteral("FattureEsenti.mdb"), QStringLiteral("FattureEsenti"),
         QStringLiteral("M"), QStringLiteral("Fatture Iva Assolta"), 3,
         controlliregistro::kPraticaFattureEsenti, controlliregistro::kScadenzeFattureEsenti,
         controlliregistro::kGrigliaFattureEsenti, QStringLiteral("Fatt. Margine M"),
         QStringLiteral("Fatture con IVA assolta (margine)")},
    };
    return registri;
}

const DatiRegistro &datiRegistro(RegistroFatture r)
{
    for (const DatiRegistro &d : registriFatture())
        if (d.registro == r)
            return d;
    return registriFatture().first();
}

QString databaseRegistro(RegistroFatture r)
{
    return datiRegistro(r).database;
}

QString tabellaRegistro(RegistroFatture r)
{
    return datiRegistro(r).tabella;
}

QString marcaRegistro(RegistroFatture r)
{
    return datiRegistro(r).marca;
}

namespace {

QString unisci(RegistroFatture r, const QString &numero, const QString &anno, QChar separatore)
{
    QStringList parti{numero.trimmed()};
    if (!marcaRegistro(r).isEmpty())
        parti << marcaRegistro(r);
    if (!anno.trimmed().isEmpty())
        parti << anno.trimmed();
    return parti.join(separatore);
}

} // namespace

QString numeroDocumento(RegistroFatture r, const QString &numero, const QString &anno)
{
    return unisci(r, numero, anno, QLatin1Char('/'));
}

QString testoRiferimento(const RiferimentoFattura &r)
{
    return unisci(r.registro, r.numero, r.anno, r.dallaPratica ? QLatin1Char('/') : QLatin1Char(' '));
}

std::optional<RiferimentoFattura> leggiRiferimento(const QString &testo)
{
    // The separator is captured and must come again after a mark, so "12/P/2026" is read but "12/P
    // 2026" is not. Blanks around a slash are absorbed: "12 / 2026" counts as written with
    // slashes. A bare "12" has no separator and gives nullopt.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([0-9]+)\\s*([ /])\\s*(?:([PM])\\s*\\2\\s*)?([^ /]*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(testo);
    if (!m.hasMatch())
        return std::nullopt;
    RiferimentoFattura r;
    r.numero = m.captured(1);
    r.dallaPratica = m.captured(2) == QLatin1String("/");
    const QString marca = m.captured(3).toUpper();
    r.registro = RegistroFatture::FattureIva;
    // Rows without a mark are skipped, so a text that carries none stays with FattureIva.
    for (const DatiRegistro &d : registriFatture())
        if (!d.marca.isEmpty() && d.marca == marca)
            r.registro = d.registro;
    r.anno = m.captured(4);
    return r;
}

} // namespace registrifatture
