#pragma once
// Values as long as an Italian archive holds them, for printouts that must
// keep every text inside its box and on the paper.
#include <QString>

namespace testsupport::lunghi {

// A company's name of about ninety characters, and a person's.
inline const QString ditta = QStringLiteral(
    "Autotrasporti e Noleggi dell'Adriatico di D'Annunzio Pierluigi & Figli S.n.c. in liquidazione");
inline const QString cognome = QStringLiteral("Dell'Acqua Bianchi Sant'Angelo de' Medici");
inline const QString nome = QStringLiteral("Maria Addolorata Filomena Niccolò");
inline const QString indirizzo =
    QStringLiteral("Via della Circonvallazione Nord-Orientale di Sant'Egidio alla Vibrata 1234/B scala C");
inline const QString citta = QStringLiteral("San Giovanni Teatino frazione Sambuceto di Chieti Scalo");
inline const QString telaio = QStringLiteral("ZAREAEBN5K7612345678901AB"); // 25 characters
inline const QString targa = QStringLiteral("MG823QW");
inline const QString codiceFiscale = QStringLiteral("DLLMDD70A41H501X");
inline const QString partitaIva = QStringLiteral("01234567890");
inline const QString importo = QStringLiteral("999.999.999,99");
inline const QString marca = QStringLiteral("Alfa Romeo");
inline const QString modello =
    QStringLiteral("Giulia 2.9 V6 Bi-Turbo Quadrifoglio AT8 Competizione Rosso Etna");

} // namespace testsupport::lunghi
