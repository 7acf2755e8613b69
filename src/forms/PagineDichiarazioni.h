#pragma once
// The printed pages of the seven declaration windows and what their plate
// look-up puts in their boxes, as plain data: each page is the table of its
// print items (VociStampa.h), built from the texts of the window's boxes
// (by box name), the agency's own record and the day of printing.
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include "VociStampa.h"

// The texts of a window's boxes by box name ("Sottoscritto"); a missing box
// reads as the empty text.
using Valori = QHash<QString, QString>;

// The agency's own record (Intestazione); a Null field is the empty text.
struct DatiAgenzia {
    QString ragioneSociale, nominativo, cognome, nome, partitaIva;
    QString indirizzo, cap, citta, provincia;
};

// The dossier fields the forms read, as text. A field the look-up could not
// read (Null, a bad date) is empty; the birth date is "dd/mm/yyyy".
struct DatiPratica {
    QString targa, marca, modello, telaio, km;
    QString numeroFatturaAcquisto, dataFatturaAcquisto;
    QString intCognome, intNome, sesso, codiceFiscale, luogoNascita, dataNascita;
    QString indirizzo, cap, citta, provincia;
    QString agenzia, indirizzoAgenzia, cittaAgenzia, lavoroAgenzia;
};

// Page geometry of the window's print object: left margin and usable width
// (ImpostaPagina) and the paper's width, mm.
struct Impaginato {
    float margineSinistro = 15;
    float larghezzaUtile = 180;
    float larghezzaPagina = 210;
    QDate oggi = QDate::currentDate();
};

namespace moduli {

// What each window's look-up writes, by box name. Called with an empty
// DatiPratica it names the looked-up boxes with empty texts: that is what
// a plate not found leaves in them.
Valori ricercaAllegatoD(const DatiPratica &p, const DatiAgenzia &a);
Valori ricercaAllegato2(const DatiPratica &p);
Valori ricercaEsenzioneIpt(const DatiPratica &p);
Valori ricercaModTT(const DatiPratica &p);
Valori ricercaResidenza(const DatiPratica &p); // frmRappresentante fills the same boxes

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
