/*
 * Reads typed amounts, shows them and does VAT arithmetic on Currency, whose raw unit is a
 * ten-thousandth. Typed amounts go through leggi, which rounds the digits straight to cents, while
 * rates and stored values keep their four decimals through leggiAliquota and daValore. Sums and
 * products are worked out in 128 bits, rounded by dividi where a division is needed, and checked
 * against kMassimo before they are narrowed to 64 bits. Nothing is kept between calls, so the
 * functions can be called in any order.
 */
#include "Importo.h"

#include "Parse.h"

#include <cmath>

namespace importo {

namespace {

using Intero = __int128;

constexpr std::int64_t kRawPerCent = 100;
constexpr std::int64_t kRawPerUnita = 10000;
// A rate of 100 % in raw units.
constexpr std::int64_t kCentoPercento = 100 * kRawPerUnita;

// n / d rounded half away from zero; d ≠ 0.
Intero dividi(Intero n, Intero d)
{
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const Intero assoluto = n < 0 ? -n : n;
    // Half the divisor is added before a truncating division, with both sides doubled so that an
    // odd d loses nothing: 5 / 2 gives (10 + 2) / 4 = 3. The sign goes back on afterwards, so -5 /
    // 2 gives -3.
    const Intero q = (assoluto * 2 + d) / (d * 2);
    return n < 0 ? -q : q;
}

bool entro(Intero raw)
{
    return raw <= kMassimo.raw() && raw >= -kMassimo.raw();
}

std::optional<Currency> daCentesimi(Intero centesimi)
{
    // The test must come before the cast, which would drop the high bits of a value too large for
    // 64 bits and leave a plausible wrong amount.
    if (centesimi > kMassimo.raw() / kRawPerCent || centesimi < -(kMassimo.raw() / kRawPerCent))
        return std::nullopt;
    return Currency::fromCents(std::int64_t(centesimi));
}

// The C-locale decimal ("-1234.565") in cents, rounded once on every digit
// typed; nullopt when far beyond any amount.
std::optional<Intero> centesimiDaDecimale(const QByteArray &d)
{
    const char *p = d.constData();
    const char *const fine = p + d.size();
    bool negativo = false;
    if (p < fine && (*p == '-' || *p == '+')) {
        negativo = *p == '-';
        ++p;
    }
    Intero intero = 0;
    for (; p < fine && *p >= '0' && *p <= '9'; ++p) {
        intero = intero * 10 + (*p - '0');
        // Stopping at 2^80 leaves room in 128 bits for the next digit and for the × 100 below,
        // however long the text is.
        if (intero > Intero(1) << 80)
            return std::nullopt;
    }
    Intero centesimi = intero * 100;
    if (p < fine && *p == '.') {
        ++p;
        int cifre = 0;
        bool oltreMeta = false; // the digits past the cents are half or more
        for (; p < fine && *p >= '0' && *p <= '9'; ++p, ++cifre) {
            // The third decimal alone settles the rounding, since later digits cannot bring the
            // rest across the half: "1234.565" gives 123400 + 50 + 6, then one more for the 5, so
            // 123457.
            if (cifre < 2)
                centesimi += (*p - '0') * (cifre == 0 ? 10 : 1);
            else if (cifre == 2)
                oltreMeta = *p >= '5';
        }
        if (oltreMeta)
            ++centesimi;
    }
    // Characters left over, such as a second point, make the whole text unreadable.
    if (p != fine)
        return std::nullopt;
    // The sign comes after the rounding, so "-0.005" becomes -1 cent, away from zero.
    return negativo ? -centesimi : centesimi;
}

QString cifreRaggruppate(const QString &cifre, bool gruppi)
{
    if (!gruppi)
        return cifre;
    QString out;
    const qsizetype n = cifre.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A point goes in where the digits still to come are a multiple of three: "1234567" gets
        // one before the 2 and one before the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += cifre.at(i);
    }
    return out;
}

} // namespace

std::optional<Currency> leggi(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return std::nullopt;
    const auto decimale = dataconv::normaliseNumber(testo);
    if (!decimale)
        return std::nullopt;
    // The typed digits are rounded directly: "0,00499996" gives 0,00, whereas a first rounding to
    // four decimals would make it 0,0050 and then 0,01.
    const auto centesimi = centesimiDaDecimale(*decimale);
    if (!centesimi)
        return std::nullopt;
    return daCentesimi(*centesimi);
}

// Call it only after leggi has refused the text: whatever normaliseNumber can read is reported
// here as too large.
QString rifiuto(const QString &testo, const QString &casella)
{
    // In the one wording of a refused box: what, the box, the text.
    if (dataconv::normaliseNumber(testo))
        return QStringLiteral("Importo troppo grande nella casella \"%2\": %1 !!!")
            .arg(testo.trimmed(), casella);
    return QStringLiteral("Importo non valido nella casella \"%2\": %1 !!!").arg(testo.trimmed(), casella);
}

std::optional<Currency> leggiAliquota(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return std::nullopt;
    return dataconv::parseAmount(testo);
}

Currency alCent(Currency c)
{
    return Currency::fromCents(std::int64_t(dividi(c.raw(), kRawPerCent)));
}

std::optional<Currency> daValore(const QVariant &valore)
{
    if (dataconv::isNull(valore))
        return std::nullopt;
    if (valore.metaType() == QMetaType::fromType<Currency>())
        return valore.value<Currency>();
    switch (valore.metaType().id()) {
    case QMetaType::QString:
        // Read as a rate so that "4,1234" keeps its four decimals; leggi would make it 4,12.
        return leggiAliquota(valore.toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        bool ok = false;
        const double d = valore.toDouble(&ok);
        // The range is tested on the double, before the conversion to raw units; NaN and the
        // infinities are turned away as well.
        if (!ok || !std::isfinite(d) || std::fabs(d) > kMassimo.toDouble())
            return std::nullopt;
        return Currency::fromDouble(d);
    }
    default:
        return std::nullopt;
    }
}

QString mostra(Currency c, const QString &formato)
{
    // The number part of the pattern, and the text around it.
    qsizetype inizio = -1;
    for (qsizetype i = 0; i < formato.size(); ++i)
        if (formato.at(i) == QLatin1Char('#') || formato.at(i) == QLatin1Char('0')) {
            inizio = i;
            break;
        }
    // A pattern with neither '#' nor '0' has no number part, so the default pattern is used and
    // its text is dropped.
    if (inizio < 0)
        return mostra(c);
    qsizetype fine = inizio;
    while (fine < formato.size() && QStringLiteral("#0,.").contains(formato.at(fine)))
        ++fine;
    const QString prima = formato.left(inizio);
    const QString dopo = formato.mid(fine);
    const QString numero = formato.mid(inizio, fine - inizio);
    const qsizetype punto = numero.indexOf(QLatin1Char('.'));
    const QString parteIntera = punto < 0 ? numero : numero.left(punto);
    const QString parteDecimale = punto < 0 ? QString() : numero.mid(punto + 1);
    const bool gruppi = parteIntera.contains(QLatin1Char(','));
    // A '0' is a digit that must appear, a '#' one that may: "#,##0.00" asks for at least one
    // whole digit and exactly two decimals.
    const qsizetype minimoIntero = parteIntera.count(QLatin1Char('0'));
    const qsizetype minimoDecimali = parteDecimale.count(QLatin1Char('0'));
    const qsizetype decimali = minimoDecimali + parteDecimale.count(QLatin1Char('#'));

    // The magnitude rounded to the pattern's decimals (at most four are held).
    Intero scala = 1;
    for (qsizetype i = 0; i < decimali && i < 4; ++i)
        scala *= 10;
    const Intero raw = c.raw();
    // 1234,565 with two decimals: 12345650 / (10000 / 100) is 123456,5, rounded to 123457 and then
    // split into 1234 and 57. Rounding before the split lets 0,999 carry over into 1,00.
    const Intero arrotondato = dividi(raw < 0 ? -raw : raw, kRawPerUnita / scala);
    const Intero unita = arrotondato / scala;
    QString frazione;
    if (decimali > 0) {
        const Intero resto = arrotondato % scala;
        frazione = QStringLiteral("%1").arg(qulonglong(resto), int(std::min<qsizetype>(decimali, 4)), 10,
                                            QLatin1Char('0'));
        while (frazione.size() < decimali)
            frazione += QLatin1Char('0');
        // Optional decimals lose their trailing zeros, down to the count of '0': "0.0##" shows one
        // and a half as "1,5", not "1,500".
        while (frazione.size() > minimoDecimali && frazione.endsWith(QLatin1Char('0')))
            frazione.chop(1);
    }
    // A zero whole part starts out empty and only a '0' in the pattern brings it back: "#.00"
    // shows half a unit as ",50".
    QString cifre = unita == 0 ? QString() : QString::number(qulonglong(unita));
    while (cifre.size() < minimoIntero)
        cifre.prepend(QLatin1Char('0'));
    QString testo = cifreRaggruppate(cifre, gruppi);
    if (!frazione.isEmpty())
        testo += QLatin1Char(',') + frazione;
    // The minus goes before the literal text, as in "-€ 5,00".
    const bool negativo = raw < 0 && arrotondato != 0;
    return (negativo ? QStringLiteral("-") : QString()) + prima + testo + dopo;
}

QString mostra(const std::optional<Currency> &c, const QString &formato)
{
    return c ? mostra(*c, formato) : QString();
}

QString decimale(Currency c)
{
    const std::int64_t centesimi = alCent(c).raw() / kRawPerCent;
    // The sign is written apart from the digits because -5 / 100 is 0 and would lose it: -5 cents
    // must give "-0.05".
    const std::uint64_t assoluto = centesimi < 0 ? 0 - std::uint64_t(centesimi) : std::uint64_t(centesimi);
    return (centesimi < 0 ? QStringLiteral("-") : QString()) + QString::number(assoluto / 100) +
           QLatin1Char('.') + QStringLiteral("%1").arg(assoluto % 100, 2, 10, QLatin1Char('0'));
}

QString riscrivi(const QString &testo)
{
    const std::optional<Currency> c = leggi(testo);
    return c ? mostra(*c) : testo;
}

std::optional<Currency> somma(Currency a, Currency b)
{
    // In 128 bits the sum of two 64-bit values cannot wrap, so entro sees the true figure.
    const Intero s = Intero(a.raw()) + b.raw();
    if (!entro(s))
        return std::nullopt;
    return Currency::fromRaw(std::int64_t(s));
}

std::optional<Currency> differenza(Currency a, Currency b)
{
    const Intero s = Intero(a.raw()) - b.raw();
    if (!entro(s))
        return std::nullopt;
    return Currency::fromRaw(std::int64_t(s));
}

std::optional<Currency> somma(std::initializer_list<Currency> addendi)
{
    Intero s = 0;
    for (const Currency c : addendi) {
        s += c.raw();
        if (!entro(s))
            return std::nullopt;
    }
    return Currency::fromRaw(std::int64_t(s));
}

std::optional<Currency> somma(std::initializer_list<std::optional<Currency>> addendi)
{
    Intero s = 0;
    for (const std::optional<Currency> &c : addendi) {
        // A missing addend refuses the whole sum, so an unreadable field is not silently counted
        // as zero.
        if (!c)
            return std::nullopt;
        s += c->raw();
        if (!entro(s))
            return std::nullopt;
    }
    return Currency::fromRaw(std::int64_t(s));
}

// For 100,00 at 22 %: 1000000 × 220000 / 10^8 = 2200 cents, so 22,00.
std::optional<Currency> iva(Currency imponibile, Currency aliquota)
{
    // Raw units times raw units of a percent: 10^8 of them make a cent.
    return daCentesimi(
        dividi(Intero(imponibile.raw()) * aliquota.raw(), Intero(kCentoPercento) * kRawPerCent));
}

std::optional<Currency> imponibileDaLordo(Currency lordo, Currency aliquota)
{
    const Intero divisore = Intero(kCentoPercento) + aliquota.raw();
    // A rate of -100 % or lower would divide by zero or turn the sign of the result.
    if (divisore <= 0)
        return std::nullopt;
    // For 122,00 at 22 %: 1220000 × 1000000 / (1220000 × 100) = 10000 cents, so 100,00.
    return daCentesimi(dividi(Intero(lordo.raw()) * kCentoPercento, divisore * kRawPerCent));
}

std::optional<Scorporo> scorpora(Currency lordo, Currency aliquota)
{
    const std::optional<Currency> imponibile = imponibileDaLordo(lordo, aliquota);
    // Taken by subtraction, never from the rate: 100,00 at 22 % gives 81,97 and leaves 18,03.
    const std::optional<Currency> iva = imponibile ? differenza(lordo, *imponibile) : std::nullopt;
    if (!iva)
        return std::nullopt;
    return Scorporo{*imponibile, *iva};
}

std::optional<Currency> proporzione(Currency importo, std::int64_t num, std::int64_t den)
{
    if (den == 0)
        return std::nullopt;
    // Multiplying first leaves a single rounding: a third of 100,00 is 1000000 / 300, so 3333
    // cents. Shares are rounded one by one, so three of these make 99,99.
    return daCentesimi(dividi(Intero(importo.raw()) * num, Intero(den) * kRawPerCent));
}

} // namespace importo
