#pragma once
// The replacement lists of the dossier window's documents, from the dossier
// as its window shows it (frmPratica::snapshot()) and from the company
// header (Intestazione).
#include <QDateTime>

#include "CompilaDocumento.h"
#include "PraticaSnapshot.h"

namespace documentipratica {

struct Intestazione {
    QString ragioneSociale, nominativo, cognome, nome, indirizzo, citta;
};

// Templates and output names.
inline const QString modelloResponsabilita = QStringLiteral("Responsabilita.rtf");
inline const QString modelloSchedaGaranzia = QStringLiteral("Scheda Garanzia.rtf");
inline const QString modelloGaranzia = QStringLiteral("Garanzia.rtf");
inline const QString modelloPermuta = QStringLiteral("Permuta.rtf");
inline const QString modelloProcura = QStringLiteral("Procura.rtf");
// numRif + "_" + kind + ".doc" (kind: responsabilita, garanzia, permuta, procura).
QString nomeDocumento(const QString &numRif, const QString &tipo);

modelli::Sostituzioni responsabilita(const PraticaSnapshot &p, const Intestazione &h,
                                     const QDateTime &adesso);
modelli::Sostituzioni garanzia(const PraticaSnapshot &p, const Intestazione &h);
modelli::Sostituzioni permuta(const PraticaSnapshot &p, const Intestazione &h);
modelli::Sostituzioni procura(const PraticaSnapshot &p, const Intestazione &h);

// The whole click of each button: list, template, output name.
bool dichiarazioneResponsabilita(const PraticaSnapshot &p, const Intestazione &h);
bool schedaGaranzia();
bool certificatoGaranzia(const PraticaSnapshot &p, const Intestazione &h);
bool dichiarazionePermuta(const PraticaSnapshot &p, const Intestazione &h);

} // namespace documentipratica
