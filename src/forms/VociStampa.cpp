#include "VociStampa.h"

#include "Stampa.h"

namespace voce {

VoceStampa font(const QString &nome, int punti, std::optional<bool> grassetto, std::optional<bool> corsivo)
{
    VoceStampa v;
    v.tipo = VoceStampa::Carattere;
    v.nome = nome;
    v.punti = punti;
    v.grassetto = grassetto;
    v.corsivo = corsivo;
    return v;
}

VoceStampa font(int punti, std::optional<bool> grassetto, std::optional<bool> corsivo)
{
    return font(QString(), punti, grassetto, corsivo);
}

VoceStampa stile(std::optional<bool> grassetto, std::optional<bool> corsivo)
{
    return font(QString(), 0, grassetto, corsivo);
}

VoceStampa spaziatura(float mm)
{
    VoceStampa v;
    v.tipo = VoceStampa::Spaziatura;
    v.larghezza = mm;
    return v;
}

VoceStampa testo(float x, float y, const QString &t)
{
    VoceStampa v;
    v.tipo = VoceStampa::Testo;
    v.x = x;
    v.y = y;
    v.testo = t;
    return v;
}

VoceStampa centrato(float x, float y, const QString &t, float larghezzaMax)
{
    VoceStampa v = testo(x, y, t);
    v.tipo = VoceStampa::Centrato;
    v.larghezza = larghezzaMax;
    return v;
}

VoceStampa regola(float x, float y, float larghezza)
{
    VoceStampa v;
    v.tipo = VoceStampa::Regola;
    v.x = x;
    v.y = y;
    v.larghezza = larghezza;
    return v;
}

VoceStampa riquadro(float x, float y, float larghezza, float altezza)
{
    VoceStampa v = regola(x, y, larghezza);
    v.tipo = VoceStampa::Riquadro;
    v.altezza = altezza;
    return v;
}

VoceStampa immagine(float x, float y)
{
    VoceStampa v;
    v.tipo = VoceStampa::Immagine;
    v.x = x;
    v.y = y;
    return v;
}

} // namespace voce

void stampaVoci(Stampa &objStampa, const QList<VoceStampa> &voci, const QImage &picture)
{
    // The printer keeps its settings across jobs: what an earlier printout
    // left must not show on this page.
    objStampa.FontUnderline(false);
    objStampa.ForeColor(0);
    objStampa.DrawStyle(0);
    for (const VoceStampa &v : voci) {
        switch (v.tipo) {
        case VoceStampa::Carattere:
            if (!v.nome.isEmpty())
                objStampa.FontName(v.nome);
            if (v.punti > 0)
                objStampa.Fontsize(qint16(v.punti));
            if (v.grassetto)
                objStampa.FontBold(*v.grassetto);
            if (v.corsivo)
                objStampa.FontItalic(*v.corsivo);
            break;
        case VoceStampa::Spaziatura:
            objStampa.SpaziaturaLinea(v.larghezza);
            break;
        case VoceStampa::Testo:
            objStampa.PrintLeft(v.x, v.y, v.testo, 0, 0);
            break;
        case VoceStampa::Centrato:
            objStampa.PrintCentre(v.x, v.y, v.testo, qint16(v.larghezza));
            break;
        case VoceStampa::Regola:
            objStampa.DrawWidth(1);
            objStampa.PrintShape(v.x, v.y, v.larghezza, 0, 0);
            break;
        case VoceStampa::Riquadro:
            objStampa.DrawWidth(1);
            objStampa.PrintShape(v.x, v.y, v.larghezza, v.altezza, 0);
            break;
        case VoceStampa::Immagine:
            if (!picture.isNull())
                objStampa.PrintPicture(v.x, v.y, picture, 0, 0);
            break;
        }
    }
}
