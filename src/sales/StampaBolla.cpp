#include "StampaBolla.h"

#include <algorithm>

#include "CarattereStampa.h"
#include "Conversions.h"
#include "Emittente.h"
#include "Stampa.h"

namespace vendite {

namespace {

// The layout is drawn in twips, as the document was designed.
constexpr float mm(int twips)
{
    return float(twips) * 25.4f / 1440.0f;
}

struct Riga {
    int x1, y1, x2, y2;
};

const Riga righe[] = {
    {480, 6600, 10890, 6600},    {480, 6900, 10910, 6900},   {480, 6600, 480, 15150},
    {10890, 6600, 10890, 15150}, {8670, 6600, 8670, 15150},  {480, 12360, 10890, 12360},
    {480, 13110, 10910, 13110},  {480, 13740, 10910, 13740}, {2370, 12360, 2370, 13740},
    {5430, 12360, 5430, 13740},  {480, 14430, 10910, 14430}, {480, 15150, 10910, 15150},
};

// Where the transport box's frame begins, twips from the top.
constexpr int kRiquadroTrasporto = 12360;

struct Didascalia {
    const char *testo;
    int x, y, w;
    float punti;
    bool grassetto, corsivo, centrata;
};

const Didascalia didascalie[] = {
    {"Spett.le", 6360, 3540, 4125, 9.75f, true, false, false},
    {"Documento di Trasporto n°:", 420, 5610, 3045, 11.25f, true, false, false},
    {"Data :", 420, 5940, 1545, 11.25f, true, false, false},
    {"Descrizione", 540, 6630, 1755, 11.25f, true, true, false},
    {"Quantità", 8970, 6630, 1755, 11.25f, true, true, true},
    {"Trasporto a mezzo", 480, 12360, 1845, 8.25f, false, true, false},
    {"Aspetto dei Beni", 2370, 12360, 1755, 8.25f, false, true, false},
    {"Causale del Trasporto", 5430, 12360, 3105, 8.25f, false, true, false},
    {"N° Colli", 8670, 12360, 1995, 8.25f, false, true, false},
    {"Peso Kg", 480, 13110, 1845, 8.25f, false, true, false},
    {"Data Trasporto", 2370, 13110, 2025, 8.25f, false, true, false},
    {"Ora Trasporto", 5430, 13110, 1485, 8.25f, false, true, false},
    {"Firma Trasportatore", 8670, 13110, 2025, 8.25f, false, true, false},
    {"Vettore", 480, 13740, 2325, 8.25f, false, true, false},
    {"Firma Vettore", 8670, 13740, 2025, 8.25f, false, true, false},
    {"Indirizzo Vettore", 480, 14430, 2325, 8.25f, false, true, false},
    {"Firma Destinatario", 8670, 14430, 2025, 8.25f, false, true, false},
};

enum class Allinea { Sinistra, Destra };

// A value in its box on one line, at its label's place and width: a
// description is cut at the box's end, any other value prints smaller to
// stay whole. Its start is never lost, whichever side it keeps to.
void valore(Stampa &s, const QString &testo, int x, int y, int w, float punti, bool grassetto,
            Allinea a = Allinea::Sinistra, Stampa::BoxFit adatta = Stampa::BoxFit::Shrink, int righeMax = 1)
{
    if (testo.isEmpty())
        return;
    carattere(s, false, grassetto, punti);
    const QString riga = testo.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    // A value that needs it takes a second line above, below its caption.
    const int n = std::min(s.RigheBox(mm(w), riga, righeMax, adatta), righeMax);
    s.PrintBox(mm(x), mm(y) - float(std::max(n, 1) - 1) * s.PassoRiga(), mm(w), riga,
               a == Allinea::Destra ? Stampa::BoxAlign::Right : Stampa::BoxAlign::Left, righeMax, adatta);
}

// The consignee's lines, one under the other from y (twips): each wraps onto
// the lines it is given, and what follows moves down. Returns where the next
// goes.
int destinatario(Stampa &s, const QString &testo, int x, int y, int w, int quante = 2)
{
    constexpr int riga = 270;
    carattere(s, false, true, 9.75f);
    const int stampate =
        testo.trimmed().isEmpty()
            ? 1
            : s.PrintBox(mm(x), mm(y), mm(w), testo, Stampa::BoxAlign::Left, quante, Stampa::BoxFit::Shrink);
    return y + std::max(stampate, 1) * riga;
}

} // namespace

QString dataBolla(const QString &testo)
{
    if (testo.trimmed().isEmpty())
        return {};
    const auto d = parseDate(testo);
    return d ? dataconv::formatDate(*d) : testo;
}

bool StampaBolla(Stampa &s, const DatiBolla &d)
{
    s.Orientation(1);
    s.PaperSize(9);
    s.Titolo(QStringLiteral("Documento di trasporto ") + d.numero);
    s.FontName(QStringLiteral("Arial"));
    // The letterhead or, without the company's own, the company named in its frame.
    StampaEmittente(s, mm(450), mm(210), mm(10500), mm(2700), d.ditta, d.logo);
    for (const Didascalia &c : didascalie) {
        carattere(s, c.corsivo, c.grassetto, c.punti);
        const QString t = QString::fromUtf8(c.testo);
        // The transport box's captions start at a corner of their frame:
        // just inside it, off its lines.
        const int dentro = c.y >= kRiquadroTrasporto ? 60 : 0;
        if (c.centrata)
            s.PrintCentre(mm(c.x + c.w / 2), mm(c.y + dentro / 2), t);
        else
            s.PrintLeft(mm(c.x + dentro), mm(c.y + dentro / 2), t);
    }
    // The consignee wraps, and moves the fiscal data below it down: the left
    // column has nothing at this height.
    // The name, as long as its archive keeps it, may take four lines.
    int y = destinatario(s, d.cliente, 6360, 3810, 4845, 4);
    y = destinatario(s, d.indirizzo, 6360, y, 4845);
    y = destinatario(s, d.cap + QStringLiteral(" ") + d.citta + QStringLiteral(" ") + d.provincia, 6360, y,
                     4845);
    y += 180;
    valore(s, QStringLiteral("P.Iva: ") + d.piva, 6360, y, 4905, 9.75f, true);
    valore(s, QStringLiteral("Cod.Fisc.: ") + d.codFisc, 6360, y + 300, 4905, 9.75f, true);
    valore(s, d.numero + QStringLiteral(" / ") + d.tipo, 3480, 5610, 2655, 11.25f, true);
    valore(s, dataBolla(d.data), 3480, 5940, 1395, 11.25f, true);
    if (!d.descrizione.isEmpty()) {
        // Wrapped inside the box, as many lines as it holds; what does not
        // fit is cut at the box's end.
        carattere(s, false, false, 9.75f);
        const int massimo = int((mm(12360) - mm(7020)) / s.PassoRiga());
        s.PrintBox(mm(510), mm(7020), mm(7905), d.descrizione, Stampa::BoxAlign::Left, massimo,
                   Stampa::BoxFit::Mark);
    }
    valore(s, d.quantita, 8970, 6990, 1755, 9.75f, false, Allinea::Destra);
    valore(s, d.mezzo, 570, 12810, 1665, 9.75f, true, Allinea::Destra, Stampa::BoxFit::Mark, 2);
    valore(s, d.aspetto, 2430, 12810, 2865, 9.75f, false, Allinea::Destra, Stampa::BoxFit::Mark, 2);
    valore(s, d.causale, 5550, 12810, 2955, 9.75f, false, Allinea::Destra, Stampa::BoxFit::Mark, 2);
    valore(s, d.colli, 8850, 12810, 1695, 9.75f, false);
    valore(s, d.peso, 600, 13440, 1455, 9.75f, false);
    valore(s, d.dataTrasporto, 2430, 13440, 2775, 9.75f, false, Allinea::Destra);
    valore(s, d.oraTrasporto, 5490, 13440, 2055, 9.75f, false, Allinea::Destra);
    valore(s, d.vettore, 540, 14070, 8085, 8.25f, false);
    valore(s, d.indirizzoVettore, 540, 14850, 8085, 8.25f, false);
    s.DrawWidth(1);
    for (const Riga &r : righe)
        s.PrintShape(mm(r.x1), mm(r.y1), mm(r.x2 - r.x1), mm(r.y2 - r.y1));
    s.FontBold(false);
    s.FontItalic(false);
    return s.EndDoc();
}

} // namespace vendite
