#pragma once
#include <QList>
#include <QString>
#include <utility>

struct CampioneStampa;

namespace vendite {

// The sales and rental printouts in the program's list of printouts.
void registraStampeVendite();

// The purchase order's and the rental letter's boxes (their box numbers)
// filled with a sample's values, each of its kind: what the list's sample
// printout shows, and what a test types into the window.
QList<std::pair<int, QString>> caselleOrdineCampione(const CampioneStampa &c);
QList<std::pair<int, QString>> caselleNoleggioCampione(const CampioneStampa &c);
} // namespace vendite
