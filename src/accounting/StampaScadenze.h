#pragma once
// The printed deadline list: one page per 39 rows of one line, fewer when
// a long name takes two (an empty list prints
// one page with the title and headings), each page the title "Elenco
// Scadenze", the five headings, two rules and the rows, in the positions of
// the list's layout page. Takes plain rows; prints on the window's Stampa.
#include <QList>
#include <QString>

class Stampa;

namespace scadenze {

struct RigaScadenza {
    QString scadenza; // "dd/mm/yyyy", empty when unset
    QString nominativo;
    QString fattura;
    QString dataFattura; // "dd/mm/yyyy", empty when unset
    QString importo;     // "#,##0.00", empty when unset
};

constexpr int righePerPaginaScadenze = 39; // of one line

// Draws every page and ends the job; false when the output failed.
bool stampaScadenze(Stampa &s, const QList<RigaScadenza> &righe);

} // namespace scadenze
