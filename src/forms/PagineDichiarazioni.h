#pragma once
// The printed pages of the seven declaration windows and what their plate
// look-up puts in their boxes, as plain data: each page is the table of its
// print items (VociStampa.h), built from the texts of the window's boxes
// (by box name), the agency's own record and the day of printing.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "PraticaSnapshot.h"
#include "VociStampa.h"

namespace moduli {

// The texts of a window's boxes by box name ("Sottoscritto"); a missing box
// reads as the empty text.
using Valori = QHash<QString, QString>;

// The agency's own record (Intestazione); a Null field is the empty text.
struct DatiAgenzia {
    QString ragioneSociale, nominativo, cognome, nome, partitaIva;
    QString indirizzo, cap, citta, provincia;
};

// Page geometry of the window's print object: left margin and usable width
// (ImpostaPagina) and the paper's width, mm.
struct Impaginato {
    float margineSinistro = 15;
    float larghezzaUtile = 180;
    float larghezzaPagina = 210;
    QDate oggi = QDate::currentDate();
};

// What each window's look-up writes, by box name, from the dossier found
// (letturapratica::praticaCorrente: a field it could not read is empty, a date
// "dd/mm/yyyy"). Called with an empty
// PraticaSnapshot it names the looked-up boxes with empty texts: that is what
// a plate not found leaves in them.
Valori ricercaAllegatoD(const PraticaSnapshot &p, const DatiAgenzia &a);
Valori ricercaAllegato2(const PraticaSnapshot &p);
Valori ricercaEsenzioneIpt(const PraticaSnapshot &p);
Valori ricercaModTT(const PraticaSnapshot &p);
Valori ricercaResidenza(const PraticaSnapshot &p); // frmRappresentante fills the same boxes

// The two composed texts of the trade-plate delegation (lines split by CR).
QString testoDichiaranteTargaProva(const Valori &v, const DatiAgenzia &a);
QString testoDelegaTargaProva(const Valori &v);

QList<VoceStampa> paginaTargaProva(const Valori &v, const DatiAgenzia &a, const Impaginato &i);
QList<VoceStampa> paginaAllegatoD(const Valori &v, const DatiAgenzia &a, const Impaginato &i);
QList<VoceStampa> paginaAllegato2(const Valori &v, const DatiAgenzia &a, const Impaginato &i);
QList<VoceStampa> paginaEsenzioneIpt(const Valori &v, const DatiAgenzia &a, const Impaginato &i);
QList<VoceStampa> paginaModTT(const Valori &v, const DatiAgenzia &a, const Impaginato &i);
QList<VoceStampa> paginaResidenza(const Valori &v, const DatiAgenzia &a, const Impaginato &i);
QList<VoceStampa> paginaRappresentante(const Valori &v, const DatiAgenzia &a, const Impaginato &i);

// The place-and-date text: the agency's town, `separatore`, today.
QString luogoEData(const DatiAgenzia &a, const QString &separatore, const QDate &oggi);

} // namespace moduli
