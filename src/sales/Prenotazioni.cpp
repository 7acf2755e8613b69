#include "Prenotazioni.h"

#include <algorithm>

#include "Stampa.h"

namespace vendite {

namespace {

// Positions given in twips, printed in millimetres.
constexpr float mm(int twips)
{
    return float(twips) * 25.4f / 1440.0f;
}

// The right end of a row: as far from the paper's right edge as the rows
// begin from its left one (A4, 11906 twips wide).
constexpr int fineRiga = 11906 - 600 + 60;

// The rule: character 175 of Windows-1252, the macron, across the rows'
// width; smaller where the face would take it past them.
void riga(Stampa &s, float y, int volte)
{
    s.PrintBox(mm(600), y, mm(fineRiga - 60 - 600), QString(volte, QChar(0x00AF)), Stampa::BoxAlign::Left, 1,
               Stampa::BoxFit::Shrink);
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
        riga(s, y, 105);
        fine(h);
        s.FontBold(false);
        s.Fontsize(8);
    }
};

} // namespace

// The lines a customer's name may take.
constexpr int kRigheCliente = 4;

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
    const auto nuovaPagina = [&](float h) {
        riga(s, p.y, 130);
        s.NewPage();
        p.y = 15.0f + 6 * h;
        p.testata();
        contatore = 0;
    };
    for (const RigaPrenotazione &r : righe) {
        const float h = s.TextHeight(QStringLiteral("X"));
        // Each value in its column: the vehicle and its colour are cut at the
        // next column, with their mark; the customer takes more lines (its
        // row as much taller), the telephone prints smaller to stay whole.
        const auto colonna = [&](int da, int a, const QString &testo, Stampa::BoxFit adatta, int n) {
            return s.PrintBox(mm(da), p.y, mm(a - da - 60), testo, Stampa::BoxAlign::Left, n, adatta);
        };
        const int righeCliente =
            std::max(s.RigheBox(mm(9500 - 7000 - 60), r.cliente, kRigheCliente, Stampa::BoxFit::Shrink), 1);
        // A row that would reach the paper's last 15 mm starts the next page.
        if (contatore > 0 && p.y + float(righeCliente + 1) * h > 297 - 15)
            nuovaPagina(h);
        colonna(600, 4000, r.marca + QLatin1Char(' ') + r.modello, Stampa::BoxFit::Mark, 1);
        colonna(4000, 7000, r.colore, Stampa::BoxFit::Mark, 1);
        colonna(7000, 9500, r.cliente, Stampa::BoxFit::Shrink, kRigheCliente);
        colonna(9500, fineRiga, r.telefono, Stampa::BoxFit::Shrink, 1);
        p.fine(h * float(righeCliente));
        if (++contatore == righePerPagina)
            nuovaPagina(h);
    }
    riga(s, p.y, 130);
    return s.EndDoc();
}

} // namespace vendite
