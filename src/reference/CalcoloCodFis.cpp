/*
 * Builds a fiscal code from left to right: three letters of the surname, three of the name, two
 * year digits, a month letter, two day digits and the place code, fifteen characters with a
 * four-character `comune`. The check letter comes last, because each character's value depends on
 * its place in the finished text.
 */
#include "CalcoloCodFis.h"

#include "ControlloCodFis.h"

namespace {

const QString vocali = QStringLiteral("AEIOU");
const QString consonanti = QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ");

// Collects vowels and consonants; stops once `maxConsonants` are found (0 = never).
void separa(const QString &text, QString &voc, QString &cons, int maxConsonants)
{
    // Blanks, apostrophes and accented letters are in neither set and drop out.
    for (const QChar c : text.toUpper()) {
        if (vocali.contains(c))
            voc += c;
        else if (consonanti.contains(c)) {
            cons += c;
            if (maxConsonants > 0 && cons.size() == maxConsonants)
                return;
        }
    }
}

// Fo gives F, then O, then the filler: FOX.
QString parteCognome(const QString &cognome)
{
    QString voc, cons;
    separa(cognome, voc, cons, 3);
    QString r = cons;
    if (r.size() < 3)
        r += voc.left(3 - r.size());
    return r.leftJustified(3, QLatin1Char('X'));
}

// Four or more consonants give the first, third and fourth: Roberta has R, B, R, T and yields RRT.
// Luca has only two and yields LCU.
QString parteNome(const QString &nome)
{
    QString voc, cons;
    separa(nome, voc, cons, 0);
    if (cons.size() >= 4)
        return QString(cons[0]) + cons[2] + cons[3];
    if (cons.size() == 3)
        return cons;
    return QString(cons + voc).left(3).leftJustified(3, QLatin1Char('X'));
}

// `pos` counts from 0, so an even `pos` is an odd place.
int valore(const QString &text, int pos)
{
    // Past the end the character is empty and counts 0; one the table does
    // not hold counts 16383, as the code's first calculator counted it.
    if (pos >= text.size())
        return 0;
    return codfis::valoreNelControllo(text[pos], pos % 2 == 0).value_or(16383);
}

} // namespace

QString CalcoloCodFis(const QString &cognome, const QString &nome, const QDate &nascita, const QString &sesso,
                      const QString &comune)
{
    static const QString mesi = QStringLiteral("ABCDEHLMPRST");

    // A woman's day is raised by 40: the 5th becomes 45.
    const int giorno = nascita.day() + (sesso.toUpper() == QLatin1String("F") ? 40 : 0);
    QString code = parteCognome(cognome) + parteNome(nome) +
                   QString::number(nascita.year()).rightJustified(4, QLatin1Char('0')).right(2) +
                   mesi[nascita.month() - 1] + QString::number(giorno).rightJustified(2, QLatin1Char('0')) +
                   comune;

    int somma = 0;
    for (int k = 0; k < 15; ++k)
        somma += valore(code, k);
    return code + codfis::letteraDiControllo(somma);
}
