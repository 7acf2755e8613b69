/*
 * Brings plates, fiscal codes, VAT numbers and recipient codes to one comparable form and refuses
 * those that do not fit their box. formaPerSql casts the kind and hands over to formaMemorizzata,
 * which normalises the text with chiaveIdentificativo before it picks the check for that kind. The
 * checks rely on that order, since they test for upper-case A to Z only. A refusal travels back as
 * text in the Forma, for the caller to act on.
 */
#include "Identificativi.h"

#include <QStringList>

namespace sqlfn {

QString chiaveIdentificativo(const QString &testo)
{
    QString s;
    s.reserve(testo.size());
    // U+200B and U+FEFF have no width and isSpace does not count them as blanks, so they are named
    // here; left in, two values that look the same would compare as different.
    for (const QChar c : testo.toUpper())
        if (!c.isSpace() && c != QChar(0x200B) && c != QChar(0xFEFF))
            s += c;
    return s;
}

} // namespace sqlfn

namespace identificativi {

namespace {

bool lettera(QChar c)
{
    // Lower-case and accented letters fail, so callers must pass text already in upper case.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool cifra(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The member states whose VAT numbers are written with their letters in
// front, some followed by a letter of the number (the Austrian "ATU…").
bool prefissoEuropeo(const QString &sigla)
{
    static const QStringList ue = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "EL",
                                   "ES", "FI", "FR", "HR", "HU", "IE", "IT", "LT", "LU",
                                   "LV", "MT", "NL", "PL", "PT", "RO", "SE", "SI", "SK"};
    return ue.contains(sigla);
}

QString rifiuto(const QString &testo)
{
    return QString::fromLatin1(kRifiuto) + testo;
}

Forma partitaIva(const QString &s, const QString &nazione, bool conNazione, const QString &casella,
                 const QString &casellaNazione)
{
    // Two letters in front of a digit are a country's; letters that go on
    // (a fiscal code held as the number, the Swiss "CHE…") are the number's.
    if (s.size() < 3 || !lettera(s.at(0)) || !lettera(s.at(1)))
        return {s, {}};
    const QString coppia = s.left(2);
    // No NAZIONE, or one that names no country: an Italian number's letters
    // go, nothing is refused.
    const QString sigla = conNazione ? siglaNazione(nazione) : QString();
    // With no country to compare, "IT01234567890" becomes "01234567890", while "DE123456789" stays
    // whole.
    if (sigla.isEmpty())
        return {coppia == QLatin1String("IT") && cifra(s.at(2)) ? s.mid(2) : s, {}};
    // With "AT - AUSTRIA", "ATU12345678" becomes "U12345678" although a letter follows the pair;
    // "CHE123456789" with "CH" stays whole, because CH is not in the list.
    if (coppia == sigla && (cifra(s.at(2)) || prefissoEuropeo(sigla)))
        return {s.mid(2), {}};
    if (!cifra(s.at(2)))
        return {s, {}};
    // Two letters, then a digit, and another country in NAZIONE: "DE123456789" under "IT - ITALIA"
    // ends here.
    return {s,
            rifiuto(QStringLiteral("la casella \"%1\" comincia con \"%2\", che non è la sigla della casella "
                                   "\"%3\" (%4): scrivere il numero senza quelle lettere o correggere la "
                                   "nazione.")
                        .arg(casella, coppia, casellaNazione, nazione.trimmed()))};
}

Forma codiceDestinatario(const QString &s, const QString &casella)
{
    // A box holding only blanks is already empty by now, so it passes too.
    if (s.isEmpty())
        return {s, {}};
    const bool setteLettereOCifre =
        s.size() == 7 && std::all_of(s.cbegin(), s.cend(), [](QChar c) { return lettera(c) || cifra(c); });
    if (setteLettereOCifre)
        return {s, {}};
    return {s, rifiuto(QStringLiteral("la casella \"%1\" deve essere vuota o di 7 lettere o cifre "
                                      "(scritto \"%2\", %3 caratteri).")
                           .arg(casella, s)
                           .arg(s.size()))};
}

} // namespace

QString siglaNazione(const QString &nazione)
{
    const QString n = nazione.trimmed().toUpper();
    // A letter in third place means a word and not a code: "IT - ITALIA" gives "IT", "ITALIA"
    // gives nothing.
    if (n.size() >= 2 && lettera(n.at(0)) && lettera(n.at(1)) && (n.size() == 2 || !n.at(2).isLetter()))
        return n.left(2);
    return {};
}

Forma formaMemorizzata(Identificativo forma, const QString &valore, const QString &nazione, bool conNazione,
                       const QString &casella, const QString &casellaNazione)
{
    const QString s = sqlfn::chiaveIdentificativo(valore);
    switch (forma) {
    case Identificativo::Nessuno:
        // This kind returns valore and not s, so blanks and case are kept.
        return {valore, {}};
    case Identificativo::Codice:
        return {s, {}};
    case Identificativo::PartitaIva:
        return partitaIva(s, nazione, conNazione, casella, casellaNazione);
    case Identificativo::CodiceDestinatario:
        return codiceDestinatario(s, casella);
    }
    // Reached when formaPerSql casts a number that matches no case: the value is normalised but
    // not checked.
    return {s, {}};
}

Forma formaPerSql(int forma, const QString &valore, const QString &nazione, bool conNazione,
                  const QString &casella, const QString &casellaNazione, bool tollera)
{
    const Forma f =
        formaMemorizzata(Identificativo(forma), valore, nazione, conNazione, casella, casellaNazione);
    if (f.rifiuto.isEmpty() || !tollera)
        return f;
    // A refused value keeps its original text, not the normalised one; accepted values are
    // normalised even with tollera.
    return {valore, {}};
}

} // namespace identificativi
