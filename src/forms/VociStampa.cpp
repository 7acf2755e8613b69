/*
 * Builds the items of a printed page and draws them in two passes over the same list. The first
 * pass applies the font changes and measures the value boxes, to learn how far each item must move
 * down, then puts the printer's settings back. The second pass applies the same changes again and
 * prints each item at its shifted height. Both passes must see the same fonts, widths and line
 * limits, or the space made would not match the text printed.
 */
#include "VociStampa.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>

#include "Stampa.h"

namespace voce {

// An empty name, a size of 0 and an unset option each mean "leave as it is", so an item can change
// one property and keep the rest.
moduli::VoceStampa font(const QString &nome, int punti, std::optional<bool> grassetto,
                        std::optional<bool> corsivo)
{
    moduli::VoceStampa v;
    v.tipo = moduli::VoceStampa::Carattere;
    v.nome = nome;
    v.punti = punti;
    v.grassetto = grassetto;
    v.corsivo = corsivo;
    return v;
}

moduli::VoceStampa font(int punti, std::optional<bool> grassetto, std::optional<bool> corsivo)
{
    return font(QString(), punti, grassetto, corsivo);
}

// stile(true, {}) turns bold on and touches neither italic, family nor size.
moduli::VoceStampa stile(std::optional<bool> grassetto, std::optional<bool> corsivo)
{
    return font(QString(), 0, grassetto, corsivo);
}

moduli::VoceStampa spaziatura(float mm)
{
    moduli::VoceStampa v;
    v.tipo = moduli::VoceStampa::Spaziatura;
    v.larghezza = mm;
    return v;
}

moduli::VoceStampa testo(float x, float y, const QString &t)
{
    moduli::VoceStampa v;
    v.tipo = moduli::VoceStampa::Testo;
    v.x = x;
    v.y = y;
    v.testo = t;
    return v;
}

// The limit is cut to whole millimetres when printed: 120.7 becomes 120.
moduli::VoceStampa centrato(float x, float y, const QString &t, float larghezzaMax)
{
    moduli::VoceStampa v = testo(x, y, t);
    v.tipo = moduli::VoceStampa::Centrato;
    v.larghezza = larghezzaMax;
    return v;
}

moduli::VoceStampa regola(float x, float y, float larghezza)
{
    moduli::VoceStampa v;
    v.tipo = moduli::VoceStampa::Regola;
    v.x = x;
    v.y = y;
    v.larghezza = larghezza;
    return v;
}

moduli::VoceStampa riquadro(float x, float y, float larghezza, float altezza)
{
    moduli::VoceStampa v = regola(x, y, larghezza);
    v.tipo = moduli::VoceStampa::Riquadro;
    v.altezza = altezza;
    return v;
}

moduli::VoceStampa immagine(float x, float y)
{
    moduli::VoceStampa v;
    v.tipo = moduli::VoceStampa::Immagine;
    v.x = x;
    v.y = y;
    return v;
}

moduli::VoceStampa inRiquadro(float x, float y, float larghezza, const QString &t, int righe)
{
    moduli::VoceStampa v = testo(x, y, t);
    v.tipo = moduli::VoceStampa::Casella;
    v.larghezza = larghezza;
    v.righe = righe;
    return v;
}

// The width covers caption and value together. At x 20 with width 170 and a caption 30 mm wide,
// the value's box starts at 50 and is 140 wide, so the right edge stays at 190.
moduli::VoceStampa dopoDidascalia(float x, float y, float larghezza, const QString &didascalia,
                                  const QString &valore, int righe)
{
    moduli::VoceStampa v = inRiquadro(x, y, larghezza, valore, righe);
    v.didascalia = didascalia;
    return v;
}

// Works on its own copy of the list, so the caller's items stay as they were. Fixed items neither
// move nor push others down.
QList<moduli::VoceStampa> fissi(QList<moduli::VoceStampa> voci)
{
    for (moduli::VoceStampa &v : voci)
        v.fisso = true;
    return voci;
}

} // namespace voce

namespace {

// Shared by the measuring and the drawing pass, so that both apply a change in the same way.
void imposta(Stampa &objStampa, const moduli::VoceStampa &v)
{
    if (v.tipo == moduli::VoceStampa::Spaziatura) {
        objStampa.SpaziaturaLinea(v.larghezza);
        return;
    }
    if (!v.nome.isEmpty())
        objStampa.FontName(v.nome);
    if (v.punti > 0)
        objStampa.Fontsize(qint16(v.punti));
    if (v.grassetto)
        objStampa.FontBold(*v.grassetto);
    if (v.corsivo)
        objStampa.FontItalic(*v.corsivo);
}

// How far each item moves down: the lines the boxes above it take beyond
// their text's own. Boxes on one line move what is below by the most of them.
QList<float> spostamenti(Stampa &objStampa, const QList<moduli::VoceStampa> &voci)
{
    // The measuring walk below changes these settings, so they are kept to let drawing start from
    // the same state.
    const QString nome = objStampa.FontName();
    const qint16 punti = objStampa.Fontsize();
    const bool grassetto = objStampa.FontBold();
    const bool corsivo = objStampa.FontItalic();
    const float spaziatura = objStampa.SpaziaturaLinea();
    // Boxes share an entry only when their y is equal. The map is sorted by y, which the summing
    // loop below relies on.
    QMap<float, float> oltre; // a line's y -> the height its boxes add
    for (const moduli::VoceStampa &v : voci) {
        if (v.tipo == moduli::VoceStampa::Carattere || v.tipo == moduli::VoceStampa::Spaziatura)
            imposta(objStampa, v);
        if (v.tipo != moduli::VoceStampa::Casella || v.fisso)
            continue;
        // The page already has room for the text's own lines.
        const int proprie = int(v.testo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))).size());
        const float dopo = v.didascalia.isEmpty() ? 0 : objStampa.TextWidth(v.didascalia);
        // The width, line limit and fit must be the same as in the PrintBox call of stampaVoci.
        const int n = objStampa.RigheBox(v.larghezza - dopo, v.testo, v.righe, Stampa::BoxFit::Shrink);
        // A one-line text that wraps onto three lines at a step of 5 mm adds 10 mm. If another box
        // at the same y adds 5, the line still adds 10.
        if (n > proprie)
            oltre[v.y] = std::max(oltre.value(v.y), float(n - proprie) * objStampa.PassoRiga());
    }
    objStampa.FontName(nome);
    objStampa.Fontsize(punti);
    objStampa.FontBold(grassetto);
    objStampa.FontItalic(corsivo);
    objStampa.SpaziaturaLinea(spaziatura);
    QList<float> out;
    for (const moduli::VoceStampa &v : voci) {
        float giu = 0;
        // Sums what the lines above add, comparing the original positions. With 10 mm added at y
        // 100 and 5 at y 120, an item at 110 moves by 10 and one at 130 by 15. The half millimetre
        // keeps an item at 100.4 level with the box at 100.
        if (!v.fisso)
            for (auto it = oltre.cbegin(); it != oltre.cend() && it.key() < v.y - 0.5f; ++it)
                giu += it.value();
        // Fixed items get a 0 too, so the result has one entry per item and can be read by the
        // same index.
        out << giu;
    }
    return out;
}

} // namespace

void moduli::stampaVoci(Stampa &objStampa, const QList<moduli::VoceStampa> &voci, const QImage &picture)
{
    // The printer keeps its settings across jobs: what an earlier printout
    // left must not show on this page.
    objStampa.FontUnderline(false);
    objStampa.ForeColor(0);
    objStampa.DrawStyle(0);
    // Worked out for the whole list before anything is drawn, because an item may come before the
    // box that pushes it down.
    const QList<float> giu = spostamenti(objStampa, voci);
    for (qsizetype i = 0; i < voci.size(); ++i) {
        const moduli::VoceStampa &v = voci.at(i);
        const float y = v.y + giu.at(i);
        switch (v.tipo) {
        case moduli::VoceStampa::Carattere:
        case moduli::VoceStampa::Spaziatura:
            imposta(objStampa, v);
            break;
        case moduli::VoceStampa::Testo:
            objStampa.PrintLeft(v.x, y, v.testo, 0, 0);
            break;
        case moduli::VoceStampa::Centrato:
            objStampa.PrintCentre(v.x, y, v.testo, qint16(v.larghezza));
            break;
        case moduli::VoceStampa::Casella: {
            float dopo = 0;
            if (!v.didascalia.isEmpty()) {
                objStampa.PrintLeft(v.x, y, v.didascalia, 0, 0);
                // Measured in the font now in force, as in the first pass, so the value starts
                // where the caption ends.
                dopo = objStampa.TextWidth(v.didascalia);
            }
            objStampa.PrintBox(v.x + dopo, y, v.larghezza - dopo, v.testo, Stampa::BoxAlign::Left, v.righe,
                               Stampa::BoxFit::Shrink);
            break;
        }
        case moduli::VoceStampa::Regola:
            objStampa.DrawWidth(1);
            objStampa.PrintShape(v.x, y, v.larghezza, 0, 0);
            break;
        case moduli::VoceStampa::Riquadro:
            objStampa.DrawWidth(1);
            objStampa.PrintShape(v.x, y, v.larghezza, v.altezza, 0);
            break;
        case moduli::VoceStampa::Immagine:
            if (!picture.isNull())
                objStampa.PrintPicture(v.x, y, picture, 0, 0);
            break;
        }
    }
}
