#pragma once
// The table of cases of the invoice registers' numbering, shared by the
// invoice windows' tests and the dossier's invoice tab tests: each case
// fills a register (and the record of electronic files) and says what the
// next invoice dated today must be: the year of its date, one above that
// year's highest number.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "Database.h"
#include "RegistriFatture.h"
#include "TestSupport.h"

namespace numerazionetest {

// Years are counted from today's: 0 this year, -1 the year before, so that
// the cases hold across a year change.
struct CasoNumerazione {
    const char *nome;
    QList<std::pair<int, int>> fatture; // number and year, in table order
    QList<std::pair<int, int>> conFile; // numbers that had a file (invoice gone or not)
    qint64 atteso;                      // for an invoice dated today
    int annoAtteso = 0;
};

inline QString annoDiOggi()
{
    return QString::number(QDate::currentDate().year());
}

inline QString anno(int scarto)
{
    return QString::number(QDate::currentDate().year() + scarto);
}

inline const QList<CasoNumerazione> &casiNumerazione()
{
    static const QList<CasoNumerazione> casi = {
        {"registro vuoto", {}, {}, 1},
        {"cambio d'anno", {{41, -1}, {7, 0}}, {}, 8},
        // A late invoice of last year, entered last, does not pull today's into its year.
        {"fattura tardiva dell'anno prima", {{7, 0}, {41, -1}}, {}, 8},
        {"solo l'anno prima", {{41, -1}}, {}, 1},
        {"solo l'anno dopo", {{3, 1}}, {}, 1},
        {"buchi", {{1, 0}, {2, 0}, {5, 0}}, {}, 6},
        {"fuori ordine", {{9, 0}, {3, 0}}, {}, 10},
        {"numero cancellato con file", {{1, 0}, {2, 0}}, {{3, 0}}, 4},
        {"numeri con file di fila", {{1, 0}}, {{2, 0}, {3, 0}, {5, 0}}, 4},
        {"file di un altro anno", {{1, 0}}, {{2, -1}}, 2},
    };
    return casi;
}

// Empties the three registers and the record of files, then fills
// `registro` and the files of the case.
inline void prepara(registrifatture::RegistroFatture registro, const CasoNumerazione &c)
{
    for (registrifatture::RegistroFatture r :
         {registrifatture::RegistroFatture::FattureIva, registrifatture::RegistroFatture::FattureIva1,
          registrifatture::RegistroFatture::FattureEsenti})
        Database::open(registrifatture::databaseRegistro(r))
            ->execute(QStringLiteral("delete from [%1]").arg(registrifatture::tabellaRegistro(r)));
    Database::open(QStringLiteral("Tabelle.mdb"))
        ->execute(QStringLiteral("delete from [FileFatturaElettronica]"));
    for (const auto &[numero, scarto] : c.fatture)
        testsupport::addRow(
            registrifatture::databaseRegistro(registro), registrifatture::tabellaRegistro(registro),
            {{QStringLiteral("NumeroFattura"), numero}, {QStringLiteral("TipoFattura"), anno(scarto)}});
    for (const auto &[numero, scarto] : c.conFile)
        testsupport::addRow(
            QStringLiteral("Tabelle.mdb"), QStringLiteral("FileFatturaElettronica"),
            {{QStringLiteral("Registro"), registrifatture::databaseRegistro(registro)},
             {QStringLiteral("NumeroFattura"), QString::number(numero)},
             {QStringLiteral("TipoFattura"), anno(scarto)},
             {QStringLiteral("NomeFile"), QStringLiteral("IT01234567890_%1.xml").arg(numero)}});
}

} // namespace numerazionetest
