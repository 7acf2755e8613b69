#pragma once
// The issuer of a document that goes to a third party: the company of
// Intestazione, named on the page in the letterhead's place whenever the
// letterhead picture is not the company's own (missing, or the picture the
// program ships), so that every such document says who issued it.
#include <QImage>
#include <QString>
#include <initializer_list>

class Stampa;

struct Emittente {
    QString ragioneSociale; // empty for a sole trader: Cognome and Nome instead
    QString nome;
    QString cognome;
    QString indirizzo;
    QString civico;
    QString cap;
    QString citta;
    QString provincia;
    QString partitaIva;
    QString codiceFiscale;
};

// The company's name from its parts (business name, surname, first name),
// each without its outer blanks, joined by one blank: an empty part leaves
// no blank.
QString nomeDaParti(std::initializer_list<QString> parti);

// The first record of Intestazione in Tabelle.mdb of the data folder; empty
// when there is none or it cannot be read.
Emittente emittenteDellaDitta();
// The letterhead picture of the data folder as it is now: null when missing
// or still the shipped one.
QImage marchioAttuale();

// The letterhead: the company's own picture when it has one (at its own size,
// never past larghezza x altezza), else the issuer's name in bold (on two
// lines when long) and its address, town, VAT number and fiscal code, in the
// box from (x, y) larghezza wide. Nothing when there is neither. Returns the
// height printed, mm.
float StampaEmittente(Stampa &s, float x, float y, float larghezza, float altezza, const Emittente &h,
                      const QImage &logo);
