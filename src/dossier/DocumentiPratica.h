#pragma once
// The replacement lists of the dossier window's documents, from the texts of
// its boxes as they stand and from the company header (Intestazione).
#include <QDateTime>

#include "CompilaDocumento.h"

namespace DocumentiPratica {

struct Intestazione {
    QString ragioneSociale, nominativo, cognome, nome, indirizzo, citta;
};

struct Valori {
    QString numRif;                                   // Text1
    QString cognome, nome;                            // txtCognome, txtNome
    QString luogoNascita, dataNascita;                // txtNascita, txtDataNascita
    QString cittaIntestatario, indirizzoIntestatario; // txtFields(31), txtFields(34)
    QString marca, modello;                           // Combo5, Text7
    QString targa, telaio;                            // txtFields(27), txtFields(2)
    QString immatricolazione, km, dataVendita;        // txtFields(65), (55), (74)
    QString marcaPermuta, targaPermuta;               // txtFields(22), txtFields(19)
    QString fornitore, cittaFornitore;                // Text5, txtFields(4)
    QString indirizzoFornitore, piFornitore, cv;      // txtFields(15), (58), (7)
};

// Templates and output names.
inline const QString modelloResponsabilita = QStringLiteral("Responsabilita.rtf");
inline const QString modelloSchedaGaranzia = QStringLiteral("Scheda Garanzia.rtf");
inline const QString modelloGaranzia = QStringLiteral("Garanzia.rtf");
inline const QString modelloPermuta = QStringLiteral("Permuta.rtf");
inline const QString modelloProcura = QStringLiteral("Procura.rtf");
// numRif + "_" + kind + ".doc" (kind: responsabilita, garanzia, permuta, procura).
QString nomeDocumento(const QString &numRif, const QString &tipo);

Sostituzioni responsabilita(const Valori &v, const Intestazione &h, const QDateTime &adesso);
Sostituzioni garanzia(const Valori &v, const Intestazione &h);
Sostituzioni permuta(const Valori &v, const Intestazione &h);
Sostituzioni procura(const Valori &v, const Intestazione &h);

// The whole click of each button: list, template, output name.
bool dichiarazioneResponsabilita(const Valori &v, const Intestazione &h);
bool schedaGaranzia();
bool certificatoGaranzia(const Valori &v, const Intestazione &h);
bool dichiarazionePermuta(const Valori &v, const Intestazione &h);

} // namespace DocumentiPratica
