#include "PaginaFatturaPratica.h"

#include <algorithm>

#include "CarattereStampa.h"
#include "Emittente.h"
#include "Importo.h"
#include "Stampa.h"

namespace fatture {

namespace {

const QString kEuro = QStringLiteral("€   ");

void riga(Stampa &s, float x, float y, float larghezza)
{
    s.PrintShape(x, y, larghezza, 0, 0);
}

void colonna(Stampa &s, float x, float y, float altezza)
{
    s.PrintShape(x, y, 0, altezza, 0);
}

} // namespace

QStringList condizioniGeneraliVendita()
{
    return {
        QStringLiteral(
            "CONDIZIONI GENERALI DI VENDITA: 1. Non si accettano reclami trascorsi otto giorni dal "
            "ricevimento di quanto fornito - 2. La merce viaggia a rischio e pericolo del Cliente anche "
            "se convenuta"),
        QStringLiteral(
            "franco a destino - 3. Salvo patto espresso, tutti i prezzi si intendono franco sede della "
            "Ditta venditrice - 4. In caso di  ritardo  del  pagamento  decorreranno  gli  interessi  "
            "commerciali nella misura"),
        QStringLiteral(
            "del  saggio  dello sconto aumentato di  tre  punti - 5. Per qualsiasi  controversia  si  "
            "adirà  all'autorita  giudiziaria  nel territorio della ditta venditrice - 6. Non  si "
            "rilasciano  quietanze  separate: per"),
        QStringLiteral(
            "regolare il saldo si prega di rimandare la fattura. Comunicateci eventuali errori/omissioni "
            "relativi ai Vostri dati anagrafici e fiscali. Senza  Vostre comunicazioni resteranno "
            "validi quelli qui riportati"),
        QStringLiteral("ritenendoci liberi da ogni responsabilità e sanzione"),
    };
}

namespace {

// Texts stay left of the double rule: the first line and the payment terms
// wrap in the room they have below; the other lines are cut at the rule.
constexpr float kLarghezza = 145 - 1 - 13;

// An amount right-aligned between two edges, smaller rather than cut.
void importoA(Stampa &s, float destra, float sinistra, float y, const QString &t)
{
    s.PrintBox(sinistra, y, destra - sinistra, t, Stampa::BoxAlign::Right, 1, Stampa::BoxFit::Shrink);
}

// The issuer, the customer, the invoice's number and date, the conditions.
void intestazione(const DatiStampaFatturaPratica &d, Stampa &s)
{
    // Left of the addressee, above the document's title.
    StampaEmittente(s, 13, 5, 97, 55, d.ditta, d.logo);
    carattere(s, false, false, 10);
    s.FontName(QStringLiteral("Arial"));

    // Customer and title. The name wraps onto three lines, the address and
    // the town onto a second one, inside the frame's width, and move what
    // follows down;
    // the fiscal numbers print smaller rather than be cut.
    constexpr float kCliente = 113, kFineCliente = 193;
    s.PrintLeft(kCliente, 65, QStringLiteral("Spett.le"), 0, 0);
    const float h = s.PassoRiga();
    float yCliente = 70;
    const auto cliente = [&](const QString &t, int righe) {
        const int n = s.PrintBox(kCliente, yCliente, kFineCliente - kCliente, t, Stampa::BoxAlign::Left,
                                 righe, Stampa::BoxFit::Shrink);
        yCliente += 5 + float(std::max(n, 1) - 1) * h;
    };
    cliente(d.cognome + QLatin1Char(' ') + d.nome, 3);
    cliente(d.indirizzo, 2);
    cliente(d.cap + QLatin1Char(' ') + d.citta + QLatin1Char(' ') + d.provincia, 2);
    cliente(QStringLiteral("P.Iva: ") + d.partitaIva, 1);
    cliente(QStringLiteral("Cod.Fisc.: ") + d.codiceFiscale, 1);
    // The register's mark between number and year, as in the electronic invoice.
    const QString marca = d.marcaRegistro.isEmpty() ? QString() : d.marcaRegistro + QStringLiteral(" / ");
    s.PrintLeft(13, 102,
                QStringLiteral("Fattura n° ") + d.numero + QStringLiteral(" / ") + marca + d.anno +
                    QStringLiteral("  del ") + d.data,
                0, 0);

    carattere(s, true, false, 6);
    s.FontName(QStringLiteral("Arial"));
    const QStringList condizioni = condizioniGeneraliVendita();
    for (int i = 0; i < condizioni.size(); ++i)
        s.PrintLeft(13, 110 + 3 * i, condizioni[i], 0, 0);
}

// The lines' frame, their descriptions and prices.
void righeFattura(const DatiStampaFatturaPratica &d, Stampa &s)
{
    s.DrawStyle(0);
    s.DrawWidth(1);
    riga(s, 13, 125, 180);
    carattere(s, true, true, 9);
    s.PrintLeft(58, 126, QStringLiteral("Descrizione"), 0, 0);
    riga(s, 13, 130, 180);
    carattere(s, true, false, 9);
    s.PrintLeft(165, 126, QStringLiteral("Totale"), 0, 0);
    // Line 1 down to where line 2 begins.
    const int righePrima = int((153 - 135) / s.PassoRiga());
    s.PrintBox(13, 135, kLarghezza, d.descrizioni[0], Stampa::BoxAlign::Left, righePrima,
               Stampa::BoxFit::Mark);
    importoA(s, 190, 147, 146, kEuro + importo::riscrivi(d.prezzi[0]));
    for (int i = 1; i < 5; ++i) {
        const float yRiga = 153 + 5 * (i - 1);
        s.PrintBox(13, yRiga, kLarghezza, d.descrizioni[size_t(i)], Stampa::BoxAlign::Left, 1,
                   Stampa::BoxFit::Mark);
        if (d.prezzi[size_t(i)] != QLatin1String("0,00"))
            importoA(s, 190, 147, yRiga, kEuro + importo::riscrivi(d.prezzi[size_t(i)]));
    }
    colonna(s, 145, 125, 75);
    colonna(s, 146, 125, 75);
}

// The summary row's and the totals column's frame and labels.
void riquadroTotali(Stampa &s)
{
    s.FontBold(false);
    s.Fontsize(10);
    s.FontItalic(true);
    s.Fontsize(7);
    riga(s, 13, 200, 180);
    colonna(s, 37, 200, 23);
    s.PrintLeft(13, 200, QStringLiteral("Imponibile €"), 0, 0);
    colonna(s, 45, 200, 23);
    s.PrintLeft(38, 200, QStringLiteral("% Iva"), 0, 0);
    colonna(s, 65, 200, 23);
    s.PrintLeft(46, 200, QStringLiteral("Imposta €"), 0, 0);
    s.PrintLeft(66, 200, QStringLiteral("Descrizione"), 0, 0);
    for (float y : {208.f, 213.f, 218.f, 223.f})
        riga(s, 13, y, 180);
    colonna(s, 145, 223, 47);
    colonna(s, 146, 223, 47);
    const char *etichette[] = {"Totale Imponibile €", "Totale non Imponibile €", "Totale Imposta €",
                               "Ritenuta €", "Totale Fattura €"};
    for (int i = 0; i < 5; ++i) {
        const float y = 223 + 7 * i;
        s.PrintLeft(147, y, QString::fromUtf8(etichette[i]), 0, 0);
        if (i < 4)
            riga(s, 146, y + 7, 47);
    }
    riga(s, 13, 258, 180);
    s.Fontsize(6);
    s.PrintLeft(13, 258, QStringLiteral("Pagamento"), 0, 0);
    s.Fontsize(8);
    s.PrintLeft(147, 258, QStringLiteral("Netto a Pagare €"), 0, 0);
    riga(s, 13, 270, 180);
}

// With VAT the rate, under the margin scheme the legal note; a grey margin
// box prints neither and no amount.
void importiTotali(const DatiStampaFatturaPratica &d, Stampa &s)
{
    if (d.ivaMargine != Qt::PartiallyChecked) {
        carattere(s, true, false, 8);
        // Each amount inside its column of the summary row.
        importoA(s, 30, 13.5f, 204, importo::riscrivi(d.imponibile));
        if (d.ivaMargine == Qt::Unchecked && d.aliquotaIva)
            importoA(s, 44, 37.5f, 204, *d.aliquotaIva + QStringLiteral(" %"));
        importoA(s, 62, 45.5f, 204, importo::riscrivi(d.iva));
        if (d.ivaMargine == Qt::Checked)
            s.PrintLeft(
                66, 204,
                QStringLiteral("Iva assolta art. 36 del D.L. 41/95 conversione legge 85/95 - Regime del "
                               "margine Beni Usati"),
                0, 0);
        importoA(s, 190, 147, 226, importo::riscrivi(d.imponibile));
        importoA(s, 190, 147, 240, importo::riscrivi(d.iva));
        importoA(s, 190, 147, 254, importo::riscrivi(d.totale));
        s.FontBold(true);
        importoA(s, 190, 147, 262, importo::riscrivi(d.totale));
    }
}

} // namespace

void StampaFatturaPratica(const DatiStampaFatturaPratica &d, Stampa &s)
{
    QString titolo = QStringLiteral("Fattura ") + d.numero.trimmed();
    if (!d.marcaRegistro.trimmed().isEmpty())
        titolo += QStringLiteral("/") + d.marcaRegistro.trimmed();
    if (!d.anno.trimmed().isEmpty())
        titolo += QStringLiteral("/") + d.anno.trimmed();
    s.Titolo(titolo);
    intestazione(d, s);
    righeFattura(d, s);
    riquadroTotali(s);
    importiTotali(d, s);
    // The payment terms under their label, down to the closing rule.
    const int righePagamento = int((270 - 261) / s.PassoRiga());
    s.PrintBox(13, 261, kLarghezza, d.pagamento, Stampa::BoxAlign::Left, righePagamento,
               Stampa::BoxFit::Mark);
    s.EndDoc();
}

} // namespace fatture
