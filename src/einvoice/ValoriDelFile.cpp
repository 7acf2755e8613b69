/*
 * Checks tax codes by their check digit or letter, reads two-letter codes out of list entries and
 * rewrites typed text with permitted characters. The two checks take a code exactly as given,
 * without trimming or changing case, while the code readers trim first and return capitals. Where
 * a result is optional, nullopt means the input was refused, and an empty string is an ordinary
 * result for blank input.
 */
#include "ValoriDelFile.h"

#include "ControlloCodFis.h"

#include <QRegularExpression>

namespace fatturapa {

namespace {

// Accepts only the ASCII digits, not those of other scripts. An empty string passes, so the caller
// tests the length itself.
bool soloCifre(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

std::optional<QString> codiceDueLettere(const QString &voce)
{
    const QString t = voce.trimmed();
    if (t.isEmpty())
        return QString();
    // The hyphen needs a blank before it, and another after it if text follows: "FC - Forlì" gives
    // FC, but "FC-Forlì" and "Forlì" are refused. The second alternative accepts "FC -", which is
    // what trimming leaves of an entry without a name.
    static const QRegularExpression re(QStringLiteral("^([A-Za-z]{2})(\\s+-\\s.*|\\s+-)?$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toUpper();
}

} // namespace

bool partitaIvaValida(const QString &codice)
{
    if (codice.size() != 11 || !soloCifre(codice))
        return false;
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int d = codice[i].unicode() - '0';
        // Every second digit is doubled, less 9 when above 9. For 1234567890 the digits left alone
        // add up to 25 and the doubled ones to 4+8+3+7+0 = 22, so the sum is 47 and the check
        // digit 3.
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        somma += d;
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - somma % 10) % 10 == codice[10].unicode() - '0';
}

bool codiceFiscaleValido(const QString &codice)
{
    if (codice.size() == 11)
        return partitaIvaValida(codice);
    static const QRegularExpression re(QStringLiteral(
        "^[A-Z]{6}[0-9LMNPQRSTUV]{2}[A-EHLMPR-T][0-9LMNPQRSTUV]{2}[A-Z][0-9LMNPQRSTUV]{3}[A-Z]$"));
    if (!re.match(codice).hasMatch())
        return false;
    // The form above lets through only characters the check's tables hold.
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        // The flag is true for indexes 0, 2 and so on up to 14, which are the odd positions when
        // counting from one.
        const std::optional<int> v = codfis::valoreNelControllo(codice[i], i % 2 == 0);
        if (!v)
            return false;
        somma += *v;
    }
    return codice[15] == codfis::letteraDiControllo(somma);
}

std::optional<QString> codiceNazione(const QString &voce)
{
    // The full name has to be caught first, because codiceDueLettere() would refuse it.
    if (voce.trimmed().compare(QStringLiteral("ITALIA"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IT");
    return codiceDueLettere(voce);
}

std::optional<QString> codiceProvincia(const QString &voce)
{
    return codiceDueLettere(voce);
}

std::optional<QString> testoAmmesso(const QString &valore, bool soloAscii, QString *rifiutato)
{
    const char16_t limite = soloAscii ? 0x7E : 0xFF;
    QString out;
    out.reserve(valore.size());
    for (const QChar c : valore) {
        // The replacements come before the limit test, since the no-break space lies within
        // Latin-1 and would otherwise be kept.
        switch (c.unicode()) {
        case 0x20AC:
            out += QStringLiteral("EUR");
            continue;
        case 0x2018:
        case 0x2019:
        case 0x201A:
        case 0x201B:
        case 0x2032:
            out += QLatin1Char('\'');
            continue;
        case 0x201C:
        case 0x201D:
        case 0x201E:
        case 0x201F:
        case 0x2033:
            out += QLatin1Char('"');
            continue;
        case 0x2010:
        case 0x2011:
        case 0x2012:
        case 0x2013:
        case 0x2014:
        case 0x2015:
        case 0x2212:
            out += QLatin1Char('-');
            continue;
        case 0x2026:
            out += QStringLiteral("...");
            continue;
        case 0x00A0:
            out += QLatin1Char(' ');
            continue;
        default:
            break;
        }
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) {
            out += QLatin1Char(' ');
            continue;
        }
        if (c.unicode() <= limite) {
            out += c;
            continue;
        }
        // A letter with an accent the character set lacks keeps its letter.
        const QString base = QString(c).normalized(QString::NormalizationForm_KD);
        bool ok = !base.isEmpty();
        QString tenuti;
        for (const QChar b : base) {
            if (b.category() == QChar::Mark_NonSpacing)
                continue;
            if (b.unicode() > limite || b.unicode() < 0x20) {
                ok = false;
                break;
            }
            tenuti += b;
        }
        if (!ok || tenuti.isEmpty()) {
            if (rifiutato)
                *rifiutato = c;
            return std::nullopt;
        }
        out += tenuti;
    }
    // Collapses the blanks put in for line ends and control characters and trims both ends, so a
    // text of blanks alone gives an empty string, not nullopt.
    return out.simplified();
}

} // namespace fatturapa
