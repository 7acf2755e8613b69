#pragma once
// The table of cases of the invoice registers' numbering, shared by the
// invoice windows' tests and the dossier's invoice tab tests: each case
// fills a register (and the record of electronic files) and says what the
// next invoice must be.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include "Database.h"
#include "DatiFatturaElettronica.h"
#include "TestSupport.h"

namespace numerazionetest {

struct CasoNumerazione {
    const char *nome;
    QList<std::pair<int, QString>> fatture; // number and year, in table order
    QList<std::pair<int, QString>> conFile; // numbers that had a file (invoice gone or not)
    qint64 atteso;
    QString annoAtteso; // empty: today's year
};

inline QString annoDiOggi()
{
    return QString::number(QDate::currentDate().year());
}

inline const QList<CasoNumerazione> &casiNumerazione()
{
    static const QList<CasoNumerazione> casi = {
        {"registro vuoto", {}, {}, 1, {}},
        {"cambio d'anno", {{41, "2023"}, {7, "2024"}}, {}, 8, "2024"},
        {"ultimo dell'anno prima", {{7, "2024"}, {41, "2023"}}, {}, 42, "2023"},
        {"buchi", {{1, "2024"}, {2, "2024"}, {5, "2024"}}, {}, 6, "2024"},
        {"fuori ordine", {{9, "2024"}, {3, "2024"}}, {}, 10, "2024"},
        {"numero cancellato con file", {{1, "2024"}, {2, "2024"}}, {{3, "2024"}}, 4, "2024"},
        {"numeri con file di fila", {{1, "2024"}}, {{2, "2024"}, {3, "2024"}, {5, "2024"}}, 4, "2024"},
        {"file di un altro anno", {{1, "2024"}}, {{2, "2023"}}, 2, "2024"},
    };
    return casi;
}

// Empties the three registers and the record of files, then fills
// `registro` and the files of the case.
inline void prepara(RegistroFatture registro, const CasoNumerazione &c)
{
    for (RegistroFatture r :
         {RegistroFatture::FattureIva, RegistroFatture::FattureIva1, RegistroFatture::FattureEsenti})
        Database::open(databaseRegistro(r))
            ->execute(QStringLiteral("delete from [%1]").arg(tabellaRegistro(r)));
    Database::open(QStringLiteral("Tabelle.mdb"))
        ->execute(QStringLiteral("delete from [FileFatturaElettronica]"));
    for (const auto &[numero, anno] : c.fatture)
        testsupport::addRow(
            databaseRegistro(registro), tabellaRegistro(registro),
            {{QStringLiteral("NumeroFattura"), numero}, {QStringLiteral("TipoFattura"), anno}});
    for (const auto &[numero, anno] : c.conFile)
        testsupport::addRow(
            QStringLiteral("Tabelle.mdb"), QStringLiteral("FileFatturaElettronica"),
            {{QStringLiteral("Registro"), databaseRegistro(registro)},
             {QStringLiteral("NumeroFattura"), QString::number(numero)},
             {QStringLiteral("TipoFattura"), anno},
             {QStringLiteral("NomeFile"), QStringLiteral("IT01234567890_%1.xml").arg(numero)}});
}

} // namespace numerazionetest
