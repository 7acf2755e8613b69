#pragma once
// The replacement lists of the dossier window's documents, from the texts of
// its boxes as they stand and from the company header (Intestazione).
#include <QDateTime>

#include "CompilaDocumento.h"

namespace documentipratica {

struct Intestazione {
    QString ragioneSociale, nominativo, cognome, nome, indirizzo, citta;
};

struct DatiDocumento {
    QString numRif;                                   // NumRif
    QString cognome, nome;                            // IntCognome, IntNome
    QString luogoNascita, dataNascita;                // LuogoIntestatario, NascitaIntestatario
    QString cittaIntestatario, indirizzoIntestatario; // CittaIntestatario, IndirizzoIntestatario
    QString marca, modello;                           // Marca, Modello
    QString targa, telaio;                            // Targa, Telaio
    QString immatricolazione, km, dataVendita;        // DataImmatricolazione, Km, DataVendita
    QString marcaPermuta, targaPermuta;               // MarcaPermuta, TargaPermuta
    QString fornitore, cittaFornitore;                // Fornitore, CittaFornitore
    QString indirizzoFornitore, piFornitore, cv;      // IndirizzoFornitore, PiFornitore, Cv
};

// Templates and output names.
inline const QString modelloResponsabilita = QStringLiteral("Responsabilita.rtf");
inline const QString modelloSchedaGaranzia = QStringLiteral("Scheda Garanzia.rtf");
inline const QString modelloGaranzia = QStringLiteral("Garanzia.rtf");
inline const QString modelloPermuta = QStringLiteral("Permuta.rtf");
inline const QString modelloProcura = QStringLiteral("Procura.rtf");
// numRif + "_" + kind + ".doc" (kind: responsabilita, garanzia, permuta, procura).
QString nomeDocumento(const QString &numRif, const QString &tipo);

modelli::Sostituzioni responsabilita(const DatiDocumento &v, const Intestazione &h, const QDateTime &adesso);
modelli::Sostituzioni garanzia(const DatiDocumento &v, const Intestazione &h);
modelli::Sostituzioni permuta(const DatiDocumento &v, const Intestazione &h);
modelli::Sostituzioni procura(const DatiDocumento &v, const Intestazione &h);

// The whole click of each button: list, template, output name.
bool dichiarazioneResponsabilita(const DatiDocumento &v, const Intestazione &h);
bool schedaGaranzia();
bool certificatoGaranzia(const DatiDocumento &v, const Intestazione &h);
bool dichiarazionePermuta(const DatiDocumento &v, const Intestazione &h);

} // namespace documentipratica
