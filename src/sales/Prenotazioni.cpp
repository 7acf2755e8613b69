#include "Prenotazioni.h"

#include "Stampa.h"

namespace vendite {

namespace {

// Positions given in twips, printed in millimetres.
constexpr float mm(int twips)
{
    return float(twips) * 25.4f / 1440.0f;
}

// The rule: character 175 of Windows-1252, the macron.
QString riga(int volte)
{
    return QString(volte, QChar(0x00AF));
}

struct Pagina {
    Stampa &s;
    float y;
    void fine(float altezza) { y += altezza; }
    void testata()
    {
        s.FontName(QStringLiteral("Arial"));
        s.FontBold(true);
        s.Fontsize(9);
        const float h = s.TextHeight(QStringLiteral("X"));
        s.PrintLeft(mm(600), y, QStringLiteral("Veicolo"));
        s.PrintLeft(mm(4000), y, QStringLiteral("Colore"));
        s.PrintLeft(mm(7000), y, QStringLiteral("Cliente"));
        s.PrintLeft(mm(9500), y, QStringLiteral("Telefono"));
        fine(h);
        s.PrintLeft(mm(600), y, riga(105));
        fine(h);
        s.FontBold(false);
        s.Fontsize(8);
    }
};

} // namespace

bool stampaPrenotazioni(const QList<RigaPrenotazione> &righe)
{
    Stampa s;
    s.Titolo(QStringLiteral("Elenco Veicoli in Prenotazione"));
    s.FontName(QStringLiteral("Arial"));
    s.FontBold(true);
    s.Fontsize(12);
    Pagina p{s, 15.0f};
    const float h12 = s.TextHeight(QStringLiteral("X"));
    p.fine(h12);
    s.PrintLeft(mm(3900), p.y, QStringLiteral("Elenco Veicoli in Prenotazione"));
    p.fine(2 * h12);
    p.testata();
    int contatore = 0;
    for (const RigaPrenotazione &r : righe) {
        const float h = s.TextHeight(QStringLiteral("X"));
        s.PrintLeft(mm(600), p.y, r.marca + QLatin1Char(' ') + r.modello);
        s.PrintLeft(mm(4000), p.y, r.colore);
        s.PrintLeft(mm(7000), p.y, r.cliente);
        s.PrintLeft(mm(9500), p.y, r.telefono);
        p.fine(h);
        if (++contatore == righePerPagina) {
            s.PrintLeft(mm(600), p.y, riga(130));
            s.NewPage();
            p.y = 15.0f + 6 * h;
            p.testata();
            contatore = 0;
        }
    }
    s.PrintLeft(mm(600), p.y, riga(130));
    return s.EndDoc();
}

} // namespace vendite
