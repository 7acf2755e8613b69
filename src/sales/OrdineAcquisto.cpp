#include "OrdineAcquisto.h"

#include <algorithm>
#include <cmath>

#include "CondizioniGenerali.h"
#include "Importo.h"
#include "Parse.h"
#include "Emittente.h"
#include "Stampa.h"

namespace vendite {

using namespace casellacontratto;

namespace {

struct RigaImporto {
    float y;
    const char *etichetta; // nullptr: the text of the description box
    int casellaEtichetta;
    int casellaImporto;
};

const RigaImporto kImporti[] = {
    {153, "Prezzo Concordato", -1, ImportoConcordato}, {165, "Costo Passaggio  ", -1, TotalePassaggio},
    {177, nullptr, Opzione1, Opzione1Costo},           {189, nullptr, Opzione2, Opzione2Costo},
    {201, nullptr, Opzione3, Opzione3Costo},           {213, "Totale Fornitura ", -1, TotalePrezzo},
    {225, "Importo Permuta  ", -1, ImportoPermuta},    {237, "Importo Acconto  ", -1, Acconto},
};
const int kRigaTotale = 5;
// Where the amounts' labels may begin: right of them the amounts, left the payment terms.
constexpr float kInizioEtichette = 90;

QString oggi(const DatiOrdine &d)
{
    return dataconv::formatDate(d.oggi);
}

} // namespace

QString righePagamento(const QString &testo)
{
    QString t = testo;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

void StampaOrdineAcquisto(Stampa &s, const DatiOrdine &d)
{
    const DatiContratto &c = d.contratto;
    const float x = d.margineSinistro;
    const float centro = s.PageWidth() / 2;
    s.Titolo(QStringLiteral("Ordine d'acquisto ") + c[Nominativo].trimmed());

    // Above the title, which is at 60 mm.
    StampaEmittente(s, x, 5, std::min(d.larghezzaUtile, 110.0f), 50, d.ditta, d.logo);

    s.FontName(QStringLiteral("Times New Roman"));
    s.FontBold(true);
    s.Fontsize(16);
    s.FontItalic(true);
    s.PrintCentre(centro, 60, QStringLiteral("ORDINE D'ACQUISTO"), 100);

    s.Fontsize(10);
    s.FontBold(false);
    s.FontItalic(false);
    s.FontName(QStringLiteral("Arial"));
    // The company's town is never cut: a long one wraps above the customer.
    s.PrintBox(x, 70, d.larghezzaUtile, d.cittaAzienda + " " + oggi(d), Stampa::BoxAlign::Left, 2,
               Stampa::BoxFit::Shrink);
    // The customer's sentences wrap onto a second line, which the 10 mm
    // between them leave room for; a name or a code is never cut.
    const auto frase = [&](float y, const QString &testo) {
        s.PrintBox(x, y, d.larghezzaUtile, testo, Stampa::BoxAlign::Left, 2, Stampa::BoxFit::Shrink);
    };
    frase(80, "Il/La sig./ra  " + c[Nominativo] + " nato/a a " + c[ComuneNascita] + " il " + c[Natoil] +
                  " residente in " + c[Citta]);
    frase(90, "alla " + c[Domicilio] + " - telefono " + c[Tel] + " - Cod. Fisc./P. Iva " + c[PIvaCliente]);
    frase(100, "documento " + c[TipoDocumento] + QStringLiteral(" n° ") + c[NDocumento] + " rilasciato da " +
                   c[RilasciatoDa] + " il " + c[RilasciatoIl]);

    s.FontItalic(true);
    s.Fontsize(9);
    s.PrintLeft(x, 110,
                QStringLiteral("con il presente atto si impegna ad acquistare il seguente veicolo "
                               "usato o nuovo alle condizioni generali sotto esposte"));

    s.FontName(QStringLiteral("Times New Roman"));
    s.Fontsize(16);
    s.FontBold(true);
    s.PrintCentre(centro, 120, QStringLiteral("Veicolo"), 100);

    s.FontName(QStringLiteral("Arial"));
    s.Fontsize(9);
    s.FontBold(false);
    s.DrawWidth(1);
    s.PrintShape(x, 130, d.larghezzaUtile, 0, 0);
    s.PrintLeft(x, 132, QStringLiteral("Marca / Modello"));
    s.PrintLeft(90, 132, QStringLiteral("Targa"));
    s.PrintLeft(120, 132, QStringLiteral("Immatricolazione"));
    s.PrintLeft(150, 132, QStringLiteral("Telaio"));
    s.FontBold(true);
    // Each in its column: the make and model cut at the next one, the
    // identifiers smaller to stay whole.
    const auto colonna = [&](float da, float a, const QString &testo, Stampa::BoxFit adatta) {
        s.PrintBox(da, 138, a - da - 1, testo, Stampa::BoxAlign::Left, 1, adatta);
    };
    colonna(x, 90, c[Marca], Stampa::BoxFit::Mark);
    colonna(90, 120, c[Targa], Stampa::BoxFit::Shrink);
    colonna(120, 150, c[DataImmatricolazione], Stampa::BoxFit::Shrink);
    colonna(150, x + d.larghezzaUtile + 1, c[Telaio], Stampa::BoxFit::Shrink);
    s.FontBold(false);
    s.DrawWidth(1);
    s.PrintShape(x, 143, d.larghezzaUtile, 0, 0);

    s.PrintLeft(x, 165, QStringLiteral("PAGAMENTO:"));
    // The payment terms left of the amounts' labels, down to the notes:
    // every line of them, smaller when they need more room.
    const QString pagamento = righePagamento(c[TipoPagamento]);
    const float largoPagamento = kInizioEtichette - 2 - x;
    const qint16 puntiPagamento = s.Fontsize();
    for (qint16 punti = puntiPagamento; punti >= qint16(kPuntiMinimi); --punti) {
        s.Fontsize(punti);
        const int righeSpazio = int((245 - 170) / s.PassoRiga());
        if (punti == qint16(kPuntiMinimi) ||
            s.RigheBox(largoPagamento, pagamento, righeSpazio + 1, Stampa::BoxFit::Mark) <= righeSpazio) {
            s.PrintBox(x, 170, largoPagamento, pagamento, Stampa::BoxAlign::Left, righeSpazio,
                       Stampa::BoxFit::Mark);
            break;
        }
    }
    s.Fontsize(puntiPagamento);

    for (int i = 0; i < int(std::size(kImporti)); ++i) {
        const RigaImporto &r = kImporti[i];
        if (i == kRigaTotale)
            s.FontBold(true);
        const QString etichetta = r.etichetta ? QString::fromUtf8(r.etichetta) : c[r.casellaEtichetta];
        // An extra item too long for its line takes a second one above it,
        // between the rule of the row before and its own.
        const int righe = s.RigheBox(150 - kInizioEtichette, etichetta, 2, Stampa::BoxFit::Shrink);
        s.PrintBox(kInizioEtichette, r.y - float(std::max(righe, 1) - 1) * s.PassoRiga(),
                   150 - kInizioEtichette, etichetta, Stampa::BoxAlign::Right, 2, Stampa::BoxFit::Shrink);
        s.PrintBox(155, r.y, 40, importo::riscrivi(c[r.casellaImporto]), Stampa::BoxAlign::Right, 1,
                   Stampa::BoxFit::Shrink);
        s.PrintShape(155, r.y + 5, d.larghezzaUtile - 140, 0, 0);
        if (i == kRigaTotale)
            s.FontBold(false);
    }

    s.PrintLeft(x, 250, QStringLiteral("NOTE"));
    s.PrintBox(x, 255, d.larghezzaUtile, c[Nota1], Stampa::BoxAlign::Left, 1, Stampa::BoxFit::Mark);
    s.PrintShape(x, 260, d.larghezzaUtile, 0, 0);
    s.PrintBox(x, 265, d.larghezzaUtile, c[Nota2], Stampa::BoxAlign::Left, 1, Stampa::BoxFit::Mark);
    s.PrintShape(x, 270, d.larghezzaUtile, 0, 0);
}

bool StampaCondizioniGenerali(Stampa &s, const DatiOrdine &d)
{
    s.NewPage();
    s.FontName(QStringLiteral("Times New Roman"));
    s.FontItalic(false);
    s.Fontsize(16);
    s.PrintCentre(s.PageWidth() / 2, 10, QStringLiteral("CONDIZIONI GENERALI"), 100);

    s.Fontsize(9);
    s.SpaziaturaLinea(1);
    // The clauses' lines end 15 mm from the paper's right edge: the one that
    // names the vehicle, the only one of variable length, prints smaller
    // there and, past 6 points, ends in "…".
    const auto larghezza = qint16(std::floor(s.PageWidth() - 20 - 15));
    int pagina = 2;
    for (const Clausola &c : condizioniGenerali(d.contratto[Marca])) {
        if (c.pagina != pagina) {
            s.NewPage();
            pagina = c.pagina;
        }
        s.PrintLeft(20, c.y, c.righe.join(QLatin1Char('\r')), 0, larghezza);
    }

    const QString data = QStringLiteral("Data  ") + oggi(d);
    s.PrintLeft(20, 190, data);
    s.PrintLeft(110, 190, QStringLiteral("Firma del Cliente    ________________________________"));
    s.PrintLeft(
        20, 200,
        QStringLiteral("Nel dare atto che l'ordine è stato conferito alle modalità previste, si porgono "
                       "distinti saluti"));
    s.PrintLeft(20, 210, data);
    s.PrintLeft(110, 210, QStringLiteral("Firma del Venditore ________________________________"));
    return s.EndDoc();
}

} // namespace vendite
