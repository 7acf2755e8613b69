#pragma once
// The layout of the ownership certificate: where each of the 23 values of a
// request stands on the pre-printed form, as the first row of a table of
// Coordinate.mdb (Flag, or Flag1 for the second layout). A label's top is
// stored in its field ending in X, its left in the field ending in Y, both
// in twips from the layout window's top-left corner.
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

namespace layout {

struct Etichetta {
    int label;                    // Label1 .. Label23
    const char *campoX;           // top
    const char *campoY;           // left
    int casella;                  // index of the request's box (txtFields) it shows
    int left, top, width, height; // as designed, twips
    bool destra;                  // text aligned to the right
};

// In the order the certificate buttons work through them: Label2, Label1,
// then Label3 to Label23.
const QList<Etichetta> &etichette();

// Top and left of each label, in the order of etichette(), twips.
struct Posizione {
    int top = 0;
    int left = 0;
    bool operator==(const Posizione &o) const { return top == o.top && left == o.left; }
};
// As designed: where the labels stand until a layout is stored.
QList<Posizione> posizioniDisegno();

// Reads the positions from the first row of `tabella`. A table without a row
// gets one with the designed positions first. Throws DbError (no
// Coordinate.mdb, a field missing or not a number).
QList<Posizione> leggiPosizioni(const QString &tabella);
// Stores the positions in the first row, in one transaction. Throws DbError.
void salva(const QString &tabella, const QList<Posizione> &posizioni);

// A pointer position within a label, in twips, rounded to whole twips with
// halves going to the even neighbour.
int arrotonda(double twips);

// Where a dragged label goes: `grab` is the point of the label where it was
// pressed, `mouse` where the pointer is now (both within the label),
// `posizione` the label's top-left, `finestra` the surface's size and
// `margine` the room kept free at the right and bottom edges (all twips).
// The label stays wholly inside the surface; one not smaller than it stays
// where it is.
QPoint trascina(QPoint posizione, QSize etichetta, QPoint mouse, QPoint grab, QSize finestra, int margine);

// The caption of each label from the request's 23 box texts (index = box):
// the price (box 19) as "#,##0.00", the others as they are.
QStringList didascalie(const QStringList &caselle);

} // namespace layout
