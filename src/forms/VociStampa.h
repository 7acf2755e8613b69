#pragma once
// A printed form as data: the page is a list of items (fonts, texts, rules,
// boxes, the heading picture) in drawing order, and one routine walks it on
// a Stampa object. Positions are millimetres from the paper's top-left edge.
//
// A value (a name, an address, a sentence with the values in it) is a box:
// it wraps onto the lines it may take and prints smaller beyond them, never
// cut. Each line a box takes beyond its text's own lines moves down
// everything placed below its first line, except the items fixed to the
// page's foot.
#include <QImage>
#include <QList>
#include <QString>
#include <optional>

class Stampa;

namespace moduli {

struct VoceStampa {
    enum Tipo {
        Carattere,  // font changes: nome, punti, grassetto, corsivo (unset: unchanged)
        Spaziatura, // extra space between the lines of a multi-line text (mm in larghezza)
        Testo,      // PrintLeft at x, y; several lines at each CR
        Centrato,   // PrintCentre on x, shortened to larghezza mm when > 0
        Regola,     // a rule larghezza mm long at x, y (DrawWidth 1)
        Riquadro,   // a rectangle larghezza x altezza at x, y (DrawWidth 1)
        Immagine,   // the form's picture at its own size
        Casella     // a value in a box larghezza mm wide, on at most `righe` lines
    };
    Tipo tipo = Testo;
    float x = 0;
    float y = 0;
    QString testo;
    float larghezza = 0;
    float altezza = 0;
    QString nome;
    int punti = 0;
    std::optional<bool> grassetto;
    std::optional<bool> corsivo;
    int righe = 1; // Casella: the lines it may wrap onto (1: an identifier, only smaller)
    // Casella: a caption printed at x before the value; the value's box
    // starts where it ends, so that a second line starts under the value.
    QString didascalia;
    bool fisso = false; // at the page's foot: never moved down
};

} // namespace moduli

// Builders that keep the page tables short.
namespace voce {
moduli::VoceStampa font(const QString &nome, int punti, std::optional<bool> grassetto = {},
                        std::optional<bool> corsivo = {});
moduli::VoceStampa font(int punti, std::optional<bool> grassetto = {}, std::optional<bool> corsivo = {});
moduli::VoceStampa stile(std::optional<bool> grassetto, std::optional<bool> corsivo);
moduli::VoceStampa spaziatura(float mm);
moduli::VoceStampa testo(float x, float y, const QString &t);
moduli::VoceStampa centrato(float x, float y, const QString &t, float larghezzaMax = 0);
moduli::VoceStampa regola(float x, float y, float larghezza);
moduli::VoceStampa riquadro(float x, float y, float larghezza, float altezza);
moduli::VoceStampa immagine(float x, float y);
moduli::VoceStampa inRiquadro(float x, float y, float larghezza, const QString &t, int righe = 2);
// A value after its caption, in a box from the caption's end to x + larghezza.
moduli::VoceStampa dopoDidascalia(float x, float y, float larghezza, const QString &didascalia,
                                  const QString &valore, int righe = 2);
// The same items, fixed to the page's foot.
QList<moduli::VoceStampa> fissi(QList<moduli::VoceStampa> voci);
} // namespace voce

namespace moduli {

// Draws the items in order on objStampa; `picture` is what an Immagine item
// prints (nothing when null). Printer failures are told by Stampa itself,
// item by item, and the walk goes on. Does not end the job.
void stampaVoci(Stampa &objStampa, const QList<VoceStampa> &voci, const QImage &picture = {});
} // namespace moduli
