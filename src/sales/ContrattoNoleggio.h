#pragma once
// The printed rental contract: page 1 the letter form with the dossier's
// values at their places, page 2 the rental conditions with the agency's
// name and address in their gaps. Plain data in, one print job out; always
// portrait, whatever orientation the printer was left in.
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

class Stampa;

namespace vendite {

struct DatiContrattoNoleggio {
    QHash<int, QString> caselle;                                          // txtFields(n) text, as shown
    QString ragioneSociale, nominativo, indirizzo, cap, citta, provincia; // company header
    QString partitaIva, codiceFiscale;                                    // the issuer's numbers
    QImage pagina1, testata, pagina2;
};

// A text in its box on the page: cut at the box, or (intera) never cut and
// printed smaller to fit the lines the box has.
struct VoceContratto {
    float x = 0; // mm from the paper's top-left edge
    float y = 0;
    QString testo;
    float larghezza = 0; // mm from x
    int righe = 1;
    bool intera = false;
    // A one-line box's value too long for its line goes on small lines from
    // `sopra` mm above it, under its caption: two, or this many where the
    // next row's caption leaves room.
    float sopra = 1.2f;
    int righePiccole = 2;
    // A box with a caption above its line: the mm of its lower rule. A value
    // that needs more small lines than fit under the caption starts on the
    // caption's own line, after it. 0 for the other boxes.
    float fondo = 0;
};

// The 67 texts of page 1 and the 5 of page 2, in printing order.
QList<VoceContratto> vociPagina1(const DatiContrattoNoleggio &d);
QList<VoceContratto> vociPagina2(const DatiContrattoNoleggio &d);

// The drawn page pictures shipped with the program (A4 at 120 dpi).
QImage paginaContratto(int pagina);

// Prints both pages as one job; false when the job did not reach its output
// (the operator has been told). A missing picture prints without it.
bool StampaContrattoNoleggio(Stampa &stampa, const DatiContrattoNoleggio &d);

} // namespace vendite
