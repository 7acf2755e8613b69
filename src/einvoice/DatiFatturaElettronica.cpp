/*
 * Maps each invoice register to its database file, table and mark, and converts an invoice
 * reference to text and back. Both writers go through unisci(), which joins number, mark and year;
 * leggiRiferimento() takes such text apart, finding the register again from the mark.
 */
#include "DatiFatturaElettronica.h"

#include <QRegularExpression>

QString databaseRegistro(RegistroFatture r)
{
    switch (r) {
    case RegistroFatture::FattureIva:
        return QStringLiteral("FattureIva.mdb");
    case RegistroFatture::FattureIva1:
        return QStringLiteral("FattureIva1.mdb");
    case RegistroFatture::FattureEsenti:
        return QStringLiteral("FattureEsenti.mdb");
    }
    return {};
}

QString tabellaRegistro(RegistroFatture r)
{
    // FattureIva and FattureIva1 share a table name, so only the database file tells them apart.
    return r == RegistroFatture::FattureEsenti ? QStringLiteral("FattureEsenti")
                                               : QStringLiteral("FattureIva");
}

QString marcaRegistro(RegistroFatture r)
{
    switch (r) {
    case RegistroFatture::FattureIva:
        return {};
    case RegistroFatture::FattureIva1:
        return QStringLiteral("P");
    case RegistroFatture::FattureEsenti:
        return QStringLiteral("M");
    }
    return {};
}

namespace {

QString unisci(RegistroFatture r, const QString &numero, const QString &anno, QChar separatore)
{
    QStringList parti{numero.trimmed()};
    // Empty parts are skipped so that no separator is doubled: 12 and 2024 give 12/P/2024 for
    // FattureIva1 but 12/2024 for FattureIva.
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
    // The back-reference demands the same separator on both sides of the mark: "12/p/2024"
    // matches, "12/P 2024" does not, nor does a number with no separator after it.
    static const QRegularExpression forma(
        QStringLiteral("^\\s*([0-9]+)\\s*([ /])\\s*(?:([PM])\\s*\\2\\s*)?([^ /]*?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = forma.match(testo);
    if (!m.hasMatch())
        return std::nullopt;
    RiferimentoFattura r;
    r.numero = m.captured(1);
    // The separator alone carries this flag, mirroring testoRiferimento().
    r.dallaPratica = m.captured(2) == QLatin1String("/");
    const QString marca = m.captured(3).toUpper();
    r.registro = marca == QLatin1String("P")   ? RegistroFatture::FattureIva1
                 : marca == QLatin1String("M") ? RegistroFatture::FattureEsenti
                                               : RegistroFatture::FattureIva;
    r.anno = m.captured(4);
    return r;
}
