#include "CalcoloCodFis.h"

namespace {

const QString vocali = QStringLiteral("AEIOU");
const QString consonanti = QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ");

// Collects vowels and consonants; stops once `maxConsonants` are found (0 = never).
void separa(const QString &text, QString &voc, QString &cons, int maxConsonants)
{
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

QString parteCognome(const QString &cognome)
{
    QString voc, cons;
    separa(cognome, voc, cons, 3);
    QString r = cons;
    if (r.size() < 3)
        r += voc.left(3 - r.size());
    return r.leftJustified(3, QLatin1Char('X'));
}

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

int valore(const QString &table, const QString &text, int pos)
{
    // Past the end the character is empty and counts as the first entry.
    const int p = pos < text.size() ? table.indexOf(text[pos]) + 1 : 1;
    return ((p - 1) & 32766) / 2;
}

} // namespace

QString CalcoloCodFis(const QString &cognome, const QString &nome, const QDate &nascita, const QString &sesso,
                      const QString &comune)
{
    static const QString mesi = QStringLiteral("ABCDEHLMPRST");
    static const QString dispari = QStringLiteral("B1A0KKPPLLC2QQD3RRE4VVOOSSF5TTG6UUH7MMI8NNJ9WWZZYYXX");
    static const QString pari = QStringLiteral("A0B1C2D3E4F5G6H7I8J9KKLLMMNNOOPPQQRRSSTTUUVVWWXXYYZZ");

    const int giorno = nascita.day() + (sesso.toUpper() == QLatin1String("F") ? 40 : 0);
    QString code = parteCognome(cognome) + parteNome(nome) +
                   QString::number(nascita.year()).rightJustified(4, QLatin1Char('0')).right(2) +
                   mesi[nascita.month() - 1] + QString::number(giorno).rightJustified(2, QLatin1Char('0')) +
                   comune;

    int somma = 0;
    for (int k = 0; k < 15; ++k)
        somma += valore(k % 2 == 0 ? dispari : pari, code, k);
    return code + QChar(u'A' + somma % 26);
}
