/*
 * Splits the text at its line ends, keeps a line that already fits with its blanks untouched, and
 * otherwise fills lines word by word, measuring each trial line with the caller's function.
 */
#include "ACapo.h"

QStringList aCapo(const QString &testo, float larghezza, const std::function<float(const QString &)> &misura)
{
    QString normale = testo;
    // The pair goes first, or each CR LF would become two line ends.
    normale.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList righe;
    for (const QString &riga : normale.split(QLatin1Char('\n'))) {
        if (misura(riga) <= larghezza) {
            righe << riga;
            continue;
        }
        QString corrente;
        for (const QString &parola : riga.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString prova = corrente.isEmpty() ? parola : corrente + QLatin1Char(' ') + parola;
            if (misura(prova) <= larghezza) {
                corrente = prova;
                continue;
            }
            if (!corrente.isEmpty())
                righe << corrente;
            corrente = parola;
            // A word wider than the column is cut where it fills a line.
            while (corrente.size() > 1 && misura(corrente) > larghezza) {
                // The whole piece is already known to be too wide. Stopping at 1 means each pass
                // takes at least one character, so the loop ends even in a very narrow column.
                qsizetype n = corrente.size() - 1;
                while (n > 1 && misura(corrente.left(n)) > larghezza)
                    --n;
                righe << corrente.left(n);
                corrente = corrente.mid(n);
            }
        }
        if (!corrente.isEmpty())
            righe << corrente;
    }
    return righe;
}
