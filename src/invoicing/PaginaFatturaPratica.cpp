/*
 * Prints a dossier's invoice on one page. The data are first gathered from the dossier window into
 * a DatiStampaFatturaPratica, then drawn on a Stampa by the overload that knows nothing of the
 * window, so the page can also be printed from data filled in elsewhere. Positions are fixed and
 * the blocks share their edges, so moving one means moving its neighbours. The font is state of
 * the Stampa: each text takes the settings left by the calls before it, which makes the order of
 * calls matter.
 */
#include "StampaFatturaPratica.h"

#include <QLabel>
#include <QPixmap>
#include <QRadioButton>

#include "Importo.h"
#include "ACapo.h"
#include "DatiFatturaElettronica.h"
#include "FatturaPratica.h"
#include "Format.h"
#include "Generale.h"
#include "Stampa.h"
#include "PraticaSnapshot.h"
#include "frmPratica.h"

namespace {

const QString kEuro = QStringLiteral("€   ");

void carattere(Stampa &s, bool corsivo, bool grassetto, qint16 punti)
{
    s.FontItalic(corsivo);
    s.FontBold(grassetto);
    s.Fontsize(punti);
}

void riga(Stampa &s, float x, float y, float larghezza)
{
    // Zero height leaves a horizontal rule; colonna gets a vertical one from zero width.
    s.PrintShape(x, y, larghezza, 0, 0);
}

void colonna(Stampa &s, float x, float y, float altezza)
{
    s.PrintShape(x, y, 0, altezza, 0);
}

} // namespace

// Each string is one printed line, broken by hand because the page does not wrap these. They start
// at 110 and step by 3, so the fifth lies at 122, just above the frame at 125: a sixth would run
// into it.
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

void StampaFatturaPratica(const DatiStampaFatturaPratica &d, Stampa &s)
{
    // Blank parts bring no slash: number 12 of 2024 without a mark gives "Fattura 12/2024", and
    // without a year "Fattura 12".
    QString titolo = QStringLiteral("Fattura ") + d.numero.trimmed();
    if (!d.marcaRegistro.trimmed().isEmpty())
        titolo += QStringLiteral("/") + d.marcaRegistro.trimmed();
    if (!d.anno.trimmed().isEmpty())
        titolo += QStringLiteral("/") + d.anno.trimmed();
    s.Titolo(titolo);
    s.PrintPicture(13, 5, d.logo, 0, 0);
    carattere(s, false, false, 10);
    s.FontName(QStringLiteral("Arial"));

    // Customer and title
    s.PrintLeft(113, 65, QStringLiteral("Spett.le"), 0, 0);
    s.PrintLeft(113, 70, d.cognome + QLatin1Char(' ') + d.nome, 0, 0);
    s.PrintLeft(113, 75, d.indirizzo, 0, 0);
    s.PrintLeft(113, 80, d.cap + QLatin1Char(' ') + d.citta + QLatin1Char(' ') + d.provincia, 0, 0);
    s.PrintLeft(113, 85, QStringLiteral("P.Iva: ") + d.partitaIva, 0, 0);
    s.PrintLeft(113, 90, QStringLiteral("Cod.Fisc.: ") + d.codiceFiscale, 0, 0);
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

    // Texts stay left of the double rule: the first line and the payment
    // terms, which have room below, wrap; the other lines are cut at the rule.
    constexpr qint16 kLarghezza = 145 - 1 - 13;
    // The width is 131: from the left margin at 13 to 144, one short of the rule at 145. TextWidth
    // is asked at each call, so the font must be set before the text is wrapped, or the breaks
    // fall in the wrong places.
    const auto aCapoAllaRiga = [&s](const QString &t) {
        return aCapo(t, kLarghezza, [&s](const QString &r) { return s.TextWidth(r); })
            .join(QStringLiteral("\r\n"));
    };

    // The lines' frame
    s.DrawStyle(0);
    s.DrawWidth(1);
    riga(s, 13, 125, 180);
    carattere(s, true, true, 9);
    s.PrintLeft(58, 126, QStringLiteral("Descrizione"), 0, 0);
    riga(s, 13, 130, 180);
    carattere(s, true, false, 9);
    s.PrintLeft(165, 126, QStringLiteral("Totale"), 0, 0);
    // The first line starts at 135 and its price stands at 146. The second line comes at 153,
    // which bounds the room for the wrapped text.
    s.PrintLeft(13, 135, aCapoAllaRiga(d.descrizioni[0]), 0, 0);
    s.PrintRight(190, 146, kEuro + importo::riscrivi(d.prezzi[0]), 0, 0);
    for (int i = 1; i < 5; ++i) {
        const float y = 153 + 5 * (i - 1);
        s.PrintLeft(13, y, d.descrizioni[size_t(i)], 0, kLarghezza);
        if (d.prezzi[size_t(i)] != QLatin1String("0,00"))
            s.PrintRight(190, y, kEuro + importo::riscrivi(d.prezzi[size_t(i)]), 0, 0);
    }
    // From 125 a height of 75 brings the double rule down to 200, where the summary block begins.
    colonna(s, 145, 125, 75);
    colonna(s, 146, 125, 75);

    // Summary block and totals column
    s.FontBold(false);
    s.Fontsize(10);
    s.FontItalic(true);
    s.Fontsize(7);
    riga(s, 13, 200, 180);
    // The summary's columns run from 200 to 223. Their rules at 37, 45 and 65 bound the amounts
    // printed further down, which end at 30, 44 and 62.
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
    // The rows of the totals start at 223, 230, 237, 244 and 251. The fifth gets no rule of its
    // own, since the full-width one at 258 closes it.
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

    // With VAT the rate, under the margin scheme the legal note; a grey
    // margin box prints neither and no amount.
    if (d.ivaMargine != Qt::PartiallyChecked) {
        // The font goes back to 8 points without bold here, whatever the labels above used last.
        carattere(s, true, false, 8);
        s.PrintRight(30, 204, importo::riscrivi(d.imponibile), 0, 0);
        // A rate that could not be read leaves its column blank, while the amounts are still
        // printed.
        if (d.ivaMargine == Qt::Unchecked && d.aliquotaIva)
            s.PrintRight(44, 204, *d.aliquotaIva + QStringLiteral(" %"), 0, 0);
        s.PrintRight(62, 204, importo::riscrivi(d.iva), 0, 0);
        if (d.ivaMargine == Qt::Checked)
            s.PrintLeft(
                66, 204,
                QStringLiteral("Iva assolta art. 36 del D.L. 41/95 conversione legge 85/95 - Regime del "
                               "margine Beni Usati"),
                0, 0);
        // Each amount sits 3 below the top of its row: 226 for the taxable amount (row 223), 240
        // for the tax (row 237), 254 for the total (row 251). A change to the rows' step must be
        // carried over here.
        s.PrintRight(190, 226, importo::riscrivi(d.imponibile), 0, 0);
        s.PrintRight(190, 240, importo::riscrivi(d.iva), 0, 0);
        s.PrintRight(190, 254, importo::riscrivi(d.totale), 0, 0);
        s.FontBold(true);
        s.PrintRight(190, 262, importo::riscrivi(d.totale), 0, 0);
    }
    // Printed for a grey margin box too. The terms are measured and drawn in the font left by the
    // code above, which is bold only when the amounts were printed.
    s.PrintLeft(13, 260, aCapoAllaRiga(d.pagamento), 0, 0);
    s.EndDoc();
}

// Reads the window without changing it. A null window gives the empty data of a fresh
// DatiStampaFatturaPratica.
DatiStampaFatturaPratica datiStampaFatturaPratica(const frmPratica *w)
{
    DatiStampaFatturaPratica d;
    if (!w)
        return d;
    if (const QLabel *logo = w->Image1())
        d.logo = logo->pixmap().toImage();
    // One snapshot feeds all the text fields, so they show the same moment of the dossier.
    const PraticaSnapshot p = w->snapshot();
    d.cognome = p.intCognome;
    d.nome = p.intNome;
    d.indirizzo = p.indirizzoIntestatario;
    d.cap = p.capIntestatario;
    d.citta = p.cittaIntestatario;
    d.provincia = p.provIntestatario;
    d.partitaIva = p.pIvaIntestatario;
    d.codiceFiscale = p.codFiscIntestatario;
    d.numero = p.numeroFattura;
    d.anno = p.annoFattura;
    // The mark is set only when the fourth archive button is chosen; otherwise it stays empty and
    // the heading goes straight from number to year.
    if (const QRadioButton *o = w->optArchivio(3); o && o->isChecked())
        d.marcaRegistro = marcaRegistro(RegistroFatture::FattureEsenti);
    d.data = p.dataFattura;
    d.descrizioni = p.descrizioni;
    d.prezzi = p.prezzi;
    d.imponibile = p.imponibile;
    d.iva = p.iva;
    d.totale = p.totale;
    d.pagamento = p.pagamentoFattura;
    d.ivaMargine = p.ivaAcquisto;
    // No value leaves aliquotaIva unset, which the page tells apart from a rate of zero.
    if (const std::optional<QVariant> iva = fatturapratica::ivaParametri(w))
        d.aliquotaIva = CStr(*iva);
    return d;
}

void StampaFatturaPratica(frmPratica *w)
{
    if (!w)
        return;
    const DatiStampaFatturaPratica dati = datiStampaFatturaPratica(w);
    StampaFatturaPratica(dati, fatturapratica::oggettoStampa(w));
}
