#pragma once
// The printouts reached through their windows, as the operator prints them:
// a fixture fills the window (or the records it reads) with the sample's
// values and presses the window's own print button. Each area's file adds
// its printouts to the map under their registered names.
#include <QMap>
#include <QStringList>
#include <functional>

#include "Emittente.h"
#include "RegistroStampe.h"

// What a window held when its print button was pressed: the values that
// must print whole and those that may end in "…", as its boxes took them;
// and those the printout must show, each of a box's lines (a payment's
// terms), whole or ending in "…".
struct Tenuto {
    QStringList interi, descrizioni, mostrati;
};
using Percorso = std::function<Tenuto(const CampioneStampa &)>;

using Percorsi = QMap<QString, Percorso>;

class QAbstractButton;

// How the paths press a window's print button: once, or as an operator who
// presses it again while it prints (the second click of a double click and
// a Return reach the program while the printout is drawn; a double click's
// second press and a Return follow right after).
enum class Pressione { Una, Doppia };
void pressione(Pressione p);
// Presses a window's print button as set; counts the presses.
void premi(QAbstractButton *pulsante);
int pressioni();

// The issuer as the operator entered it in INTESTAZIONE, each text as long
// as its field takes it: the windows read it from there. Returns it as
// stored.
Emittente scriviDitta(const Emittente &d);

// Each area's printouts reached through their windows.
void percorsiVendite(Percorsi &p);
void percorsiAltri(Percorsi &p);
void percorsiFatture(Percorsi &p);
void percorsiCertificato(Percorsi &p);
