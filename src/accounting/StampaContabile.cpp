/*
 * Reads cash movements out of a recordset, sums them with a check for overflow, and prints them as
 * a paged table. The two printouts differ in columns, title and balance line, and both leave the
 * paging to `stampaLista`, which measures a row before printing it so that it moves whole to the
 * next page. `saldoMovimenti` and `movimentoOltreIlSaldo` share one running sum, so a refused
 * balance and the movement named for it agree.
 */
#include "StampaContabile.h"

#include <algorithm>

#include "Importo.h"
#include "Conversions.h"
#include "Database.h"
#include "Format.h"
#include "Parse.h"
#include "Recordset.h"
#include "Stampa.h"

namespace scadenze {

namespace {

// The lines a row's cell may take.
constexpr int kRigheCella = 12;

// A value prints inside its column's box: text from x, wrapped inside it; an
// amount ending at x, printed smaller when it is wider.
struct Colonna {
    const char *intestazione;
    float xIntestazione;
    float x;
    float larghezza;
    bool destra;
    // Exactly one of the two pointers is set in a column: where `testo` is null, `importo` is
    // followed without a test.
    QString Movimento::*testo; // nullptr for an amount
    std::optional<Currency> Movimento::*importo;
};

// A missing amount gives an empty text, which the print loop skips.
QString cella(const std::optional<Currency> &c)
{
    return c ? importo::mostra(*c) : QString();
}

bool stampaLista(Stampa &s, float margine, const QString &titolo, const QList<Colonna> &colonne,
                 const QList<Movimento> &movimenti, const std::optional<QString> &saldo)
{
    s.Titolo(titolo);
    s.Orientation(2);
    const auto testata = [&](float lunghezzaRegola) {
        s.FontName(QStringLiteral("Arial"));
        s.FontBold(false);
        s.Fontsize(10);
        // A long name in the title takes the room above the headings.
        s.PrintRiquadro(margine, 5, s.PageWidth() - 2 * margine, 9.5f, titolo, Stampa::BoxAlign::Centre);
        s.Fontsize(8);
        s.FontBold(true);
        for (const Colonna &c : colonne)
            s.PrintLeft(c.xIntestazione, 15, QString::fromUtf8(c.intestazione));
        s.FontBold(false);
        s.DrawWidth(2);
        s.PrintShape(margine, 19, lunghezzaRegola, 0);
    };
    // Has to run before `NewPage` or `EndDoc`, since it writes the number of the page still open.
    const auto piede = [&](qint16 punti) {
        s.FontBold(false);
        s.Fontsize(punti);
        s.PrintCentre(s.PageWidth() / 2, s.PageHeight() - 10,
                      QStringLiteral("Pagina n. ") + QString::number(s.Page()));
    };
    testata(265);
    float y = 23;
    for (const Movimento &m : movimenti) {
        // The rows are measured at this size, so it must match the one used for printing below, or
        // the height kept for the row would be wrong.
        s.Fontsize(8);
        // A name, a causal or a bank takes more lines rather than be cut; a
        // description too, and then ends in "…"; an identifier, a date or an
        // amount prints smaller to stay whole.
        const auto adatta = [](const Colonna &c) {
            return c.testo == &Movimento::descrizione ? Stampa::BoxFit::Mark : Stampa::BoxFit::Shrink;
        };
        const auto righe = [](const Colonna &c) { return c.destra ? 1 : kRigheCella; };
        // Starts at 1 so that a row without text still takes a line; the amounts are left out
        // because they are held to one.
        int n = 1;
        for (const Colonna &c : colonne)
            if (c.testo)
                n = std::max(n, s.RigheBox(c.larghezza, m.*(c.testo), righe(c), adatta(c)));
        const float altezza = 4 + float(n - 1) * s.PassoRiga();
        // A row that ends exactly at 184 still fits. One-line rows are 4 high and start at 23, so
        // the last on a page stands at 179 and ends at 183, which makes 40 rows.
        if (y + altezza > 184) {
            piede(8);
            s.NewPage();
            testata(270);
            y = 23;
        }
        s.Fontsize(8);
        for (const Colonna &c : colonne) {
            const QString t = c.testo ? m.*(c.testo) : cella(m.*(c.importo));
            if (t.isEmpty())
                continue;
            // For an amount `x` is the right edge: Avere of the account statement, x 277 and width
            // 29, gets the box from 248 to 277.
            if (c.destra)
                s.PrintBox(c.x - c.larghezza, y, c.larghezza, t, Stampa::BoxAlign::Right, 1,
                           Stampa::BoxFit::Shrink);
            else
                s.PrintBox(c.x, y, c.larghezza, t, Stampa::BoxAlign::Left, righe(c), adatta(c));
        }
        y += altezza;
    }
    // The place is counted from the foot of the page, so it does not depend on where the rows
    // ended.
    if (saldo) {
        s.FontBold(true);
        s.Fontsize(12);
        s.PrintBox(245, s.PageHeight() - 15, s.PageWidth() - 245 - margine, QStringLiteral("SALDO ") + *saldo,
                   Stampa::BoxAlign::Left, 1, Stampa::BoxFit::Shrink);
    }
    piede(7);
    return s.EndDoc();
}

} // namespace

QList<Movimento> leggiMovimenti(const Recordset &rs)
{
    QList<Movimento> out;
    const auto indice = [&rs](const char *nome) { return rs.fieldIndex(QString::fromLatin1(nome)); };
    const int iData = indice("DataMovimento"), iNome = indice("Nominativo"), iCaus = indice("TipoOperazione"),
              iDesc = indice("Descrizione"), iNum = indice("Noperazione"), iIst = indice("Istituto"),
              iScad = indice("ScadenzaOp"), iDare = indice("Dare"), iAvere = indice("Avere");
    const auto data = [](const QVariant &v) { return dataconv::formatDate(v); };
    const auto somma = [](const QVariant &v) { return importo::daValore(v); };
    const int n = rs.recordCount();
    for (int i = 0; i < n; ++i) {
        // A field with a negative position, one the recordset lacks, reads as an empty value, so
        // the other columns are still filled.
        const auto v = [&](int f) { return f < 0 ? QVariant() : rs.valueAt(i, f); };
        // The values are matched to Movimento by position, so this order must follow its
        // declaration.
        out.append({data(v(iData)), CStr(v(iNome)), CStr(v(iCaus)), CStr(v(iDesc)), CStr(v(iNum)),
                    CStr(v(iIst)), data(v(iScad)), somma(v(iDare)), somma(v(iAvere))});
    }
    return out;
}

namespace {

// The running balance, Dare added and Avere taken away movement by
// movement; nullopt at the first movement it cannot hold, whose position
// goes into `oltre` (-1 when it holds to the end).
std::optional<Currency> saldoProgressivo(const QList<Movimento> &movimenti, qsizetype &oltre)
{
    oltre = -1;
    std::optional<Currency> saldo = Currency();
    for (qsizetype i = 0; i < movimenti.size(); ++i) {
        const Movimento &m = movimenti.at(i);
        // Dare 100 followed by a movement with Avere 30 gives 100 and then 70; a missing amount
        // leaves the balance as it is.
        if (m.dare)
            saldo = importo::somma(*saldo, *m.dare);
        // Avere is tried only if Dare has left a balance: a sum that overflows on Dare stops
        // there, even if the Avere of the same movement would have brought it back.
        if (saldo && m.avere)
            saldo = importo::differenza(*saldo, *m.avere);
        if (!saldo) {
            oltre = i;
            return std::nullopt;
        }
    }
    return saldo;
}

} // namespace

qsizetype movimentoOltreIlSaldo(const QList<Movimento> &movimenti)
{
    qsizetype oltre = -1;
    saldoProgressivo(movimenti, oltre);
    return oltre;
}

std::optional<Currency> saldoMovimenti(const QList<Movimento> &movimenti)
{
    // The position is needed by the call and then dropped. An empty list gives zero, not nullopt.
    qsizetype oltre = -1;
    return saldoProgressivo(movimenti, oltre);
}

bool stampaPrimaNota(Stampa &s, float margineSinistro, const QString &dal, const QString &al,
                     const QList<Movimento> &movimenti)
{
    // Up to Istituto each box ends one unit before the next begins: 16 + 18 = 34, then 35.
    // Widening a column means moving those after it.
    const QList<Colonna> colonne = {
        {"Data Mov.", 16, 16, 18, false, &Movimento::dataMovimento, nullptr},
        {"Nominativo", 35, 35, 39, false, &Movimento::nominativo, nullptr},
        {"Causale", 75, 75, 39, false, &Movimento::causale, nullptr},
        {"Descrizione", 115, 115, 59, false, &Movimento::descrizione, nullptr},
        {"N° Effetto", 175, 175, 19, false, &Movimento::numero, nullptr},
        {"Istituto", 195, 195, 29, false, &Movimento::istituto, nullptr},
        {"Scad. Oper.", 225, 225, 15, false, &Movimento::scadenza, nullptr},
        // Wide enough for an amount of billions at 6 points.
        {"Dare", 250, 257, 17.5f, true, nullptr, &Movimento::dare},
        {"Avere", 270, 277, 18, true, nullptr, &Movimento::avere},
    };
    // The period in its written form; a bound left empty leaves its place
    // empty, the words stay ("Stampa Contabile  dal  al ").
    const auto giorno = [](const QString &testo) {
        // Text that is not a date is printed as typed, without the outer spaces.
        const std::optional<QDate> d = dataconv::parseDate(testo.trimmed());
        return d ? dataconv::formatDate(*d) : testo.trimmed();
    };
    const QString titolo =
        QStringLiteral("Stampa Contabile  dal ") + giorno(dal) + QStringLiteral(" al ") + giorno(al);
    // Nothing is summed here, so amounts too large to add up do not stop this printout.
    return stampaLista(s, margineSinistro, titolo, colonne, movimenti, std::nullopt);
}

bool stampaEstrattoConto(Stampa &s, float margineSinistro, Conto conto, const QString &nome,
                         const QList<Movimento> &movimenti)
{
    const QList<Colonna> colonne = {
        {"Data Movimento", 16, 16, 23, false, &Movimento::dataMovimento, nullptr},
        {"Descrizione", 40, 40, 79, false, &Movimento::descrizione, nullptr},
        {"N Titolo", 120, 120, 29, false, &Movimento::numero, nullptr},
        {"Banca", 150, 150, 59, false, &Movimento::istituto, nullptr},
        {"Scadenza", 210, 210, 19, false, &Movimento::scadenza, nullptr},
        {"Dare", 240, 247, 17.5f, true, nullptr, &Movimento::dare},
        {"Avere", 270, 277, 29, true, nullptr, &Movimento::avere},
    };
    const QString titolo = (conto == Conto::Cliente ? QStringLiteral("Stampa Contabile Cliente: ")
                                                    : QStringLiteral("Stampa Contabile Fornitore: ")) +
                           QLatin1Char(' ') + nome;
    // Worked out before the first call on `s`, so a refused statement leaves nothing half printed.
    const std::optional<Currency> saldo = saldoMovimenti(movimenti);
    if (!saldo)
        return false;
    return stampaLista(s, margineSinistro, titolo, colonne, movimenti, importo::mostra(*saldo));
}

} // namespace scadenze
