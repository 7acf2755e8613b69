/*
 * Prints the vehicle listings from a table of definitions, each holding a title, columns, per-row
 * amounts and totals, all driven through one printing loop. costruisci() fills the table on first
 * use and definizioneElenco() finds an entry by its code. StampaElenco() then reads rows from a
 * source one ahead of the row it prints, so that it can choose the page break and the next page's
 * title. Each row's amounts are worked out first, printed by CelleElenco, and added up by
 * TotaliElenco, which splits taxable and VAT parts at the end. The loop depends on order:
 * orientation before cell widths, title before font size, footer before a new page.
 */
#include "ElencoStampa.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Format.h"
#include "Generale.h"
#include "Importo.h"
#include "Parse.h"
#include "Stampa.h"

namespace elenchi {

namespace {

QVariant campo(const RigaElenco &riga, const QString &nome)
{
    return riga.value(nome);
}

QString testoCampo(const RigaElenco &riga, const QString &nome)
{
    return StrNonNull(campo(riga, nome));
}

// Only a value held as a date or a date with time prints; a null, or a date kept as text, gives an
// empty cell.
QString dataCampo(const RigaElenco &riga, const QString &nome)
{
    const QVariant v = campo(riga, nome);
    if (isNull(v))
        return {};
    const int tipo = v.metaType().id();
    if (tipo != QMetaType::QDate && tipo != QMetaType::QDateTime)
        return {};
    return dataconv::formatDate(v);
}

// Make, one blank and model; an empty half leaves the blank. `taglio` > 0
// cuts the joined text to that many characters, the last one the mark of
// the cut.
QString veicolo(const RigaElenco &riga, int taglio)
{
    const QString v = testoCampo(riga, QStringLiteral("Marca")) + QLatin1Char(' ') +
                      testoCampo(riga, QStringLiteral("Modello"));
    // Zero, the default of colVeicolo(), means no cut, and a text of exactly `taglio` characters
    // stays whole.
    if (taglio <= 0 || v.size() <= taglio)
        return v;
    // One place is kept for the mark: with `taglio` 40 a text of 41 characters keeps 39 and the
    // mark, 40 in all.
    QString corto = v.left(taglio - 1);
    // QString counts UTF-16 units, so the cut can fall inside a surrogate pair; the lone first
    // half would print as a broken character and is dropped.
    if (corto.back().isHighSurrogate())
        corto.chop(1);
    // Trimming keeps a blank from standing between the last word and the mark.
    return corto.trimmed() + QChar(0x2026);
}

// Surname first. The blank is added even when both fields are empty, so this text is not empty for
// CelleElenco, which measures and prints it like another.
QString cliente(const RigaElenco &riga)
{
    return testoCampo(riga, QStringLiteral("IntCognome")) + QLatin1Char(' ') +
           testoCampo(riga, QStringLiteral("IntNome"));
}

// --- Column builders ----------------------------------------------------------

ColonnaElenco colVeicolo(int taglio = 0)
{
    return {QStringLiteral("Veicolo"),
            25,
            25,
            ColonnaElenco::Sinistra,
            [taglio](const RigaElenco &r, const ImportiRiga &) { return veicolo(r, taglio); },
            {QStringLiteral("Marca"), QStringLiteral("Modello")}};
}

// The field name decides what happens to a text too long for its cell: Targa and Km are kept whole
// as identifiers, Fornitore and Canale wrap as names, and others, such as Colore, are cut with a
// mark.
ColonnaElenco colTesto(const char *intestazione, float x, const char *nomeCampo)
{
    const QString nome = QString::fromLatin1(nomeCampo);
    return {QString::fromUtf8(intestazione),
            x,
            x,
            ColonnaElenco::Sinistra,
            [nome](const RigaElenco &r, const ImportiRiga &) { return testoCampo(r, nome); },
            {nome},
            nome == QLatin1String("Targa") || nome == QLatin1String("Km"),
            nome == QLatin1String("Fornitore") || nome == QLatin1String("Canale")};
}

// Both fields are declared because a row source is asked only for the fields listed in the
// definition; the last flag lets the client wrap as a name.
ColonnaElenco colCliente(float x)
{
    return {QStringLiteral("Cliente"),
            x,
            x,
            ColonnaElenco::Sinistra,
            [](const RigaElenco &r, const ImportiRiga &) { return cliente(r); },
            {QStringLiteral("IntCognome"), QStringLiteral("IntNome")},
            false,
            true};
}

// A negative `x` puts the cells under the start of their heading. The register passes 122 with
// right alignment instead: the heading starts at 105 and the dates end at 122.
ColonnaElenco colData(const char *intestazione, float xIntestazione, const char *nomeCampo, float x = -1,
                      ColonnaElenco::Allineamento a = ColonnaElenco::Sinistra)
{
    const QString nome = QString::fromLatin1(nomeCampo);
    return {QString::fromUtf8(intestazione),
            xIntestazione,
            x < 0 ? xIntestazione : x,
            a,
            [nome](const RigaElenco &r, const ImportiRiga &) { return dataCampo(r, nome); },
            {nome},
            true};
}

// The two positions mean different things: the heading starts at `xIntestazione`, while the
// figures end at `x`. With 270 and 279 the amounts grow leftwards from 279.
ColonnaElenco colImporto(const char *intestazione, float xIntestazione, float x, const char *nomeCampo)
{
    const QString nome = QString::fromLatin1(nomeCampo);
    return {
        QString::fromUtf8(intestazione),
        xIntestazione,
        x,
        ColonnaElenco::Destra,
        [nome](const RigaElenco &r, const ImportiRiga &) { return importo::mostra(importoCampo(r, nome)); },
        {nome},
        true};
}

// The cell shows slot `indice` of what the definition's `calcola` made for the row, so the index
// must match the slots that function fills. It declares no field of its own; costruisci() adds the
// price fields these amounts need.
ColonnaElenco colCalcolato(const char *intestazione, float xIntestazione, float x, int indice)
{
    return {QString::fromUtf8(intestazione),
            xIntestazione,
            x,
            ColonnaElenco::Destra,
            [indice](const RigaElenco &, const ImportiRiga &i) { return importo::mostra(i[indice]); },
            {},
            true};
}

// --- Titles -------------------------------------------------------------------

using Titolo = std::function<QString(const DatiElenco &, int, const RigaElenco *)>;

Titolo fisso(const char *testo)
{
    const QString t = QString::fromUtf8(testo);
    return [t](const DatiElenco &, int, const RigaElenco *) { return t; };
}

// Prefix, DAL, " al ", AL and, when given, " per " and the channel.
Titolo periodo(const char *prefisso, bool conCanale = false)
{
    // The prefix must bring its own "dal " at the end, since only " al " is put between the two
    // dates.
    const QString p = QString::fromUtf8(prefisso);
    return [p, conCanale](const DatiElenco &d, int, const RigaElenco *) {
        QString t = p + d.filtro.dal + QStringLiteral(" al ") + d.filtro.al;
        if (conCanale)
            t += QStringLiteral(" per ") + d.filtro.canale;
        return t;
    };
}

// Prefix, name, " dal ", from-date, `al` and to-date (frmElenco1's listings).
Titolo nomePeriodo(const char *prefisso, const char *al)
{
    // The prefix is read as UTF-8 because one of them holds an accented letter ("Proprietà"),
    // which Latin-1 would garble.
    const QString p = QString::fromUtf8(prefisso);
    const QString a = QString::fromLatin1(al);
    return [p, a](const DatiElenco &d, int, const RigaElenco *) -> QString {
        return p + d.filtro.canale + QStringLiteral(" dal ") + d.filtro.dal + a + d.filtro.al;
    };
}

// Prefix and a field of the record current when the title is printed; with
// none current (an empty listing, the page after the last row) the channel
// or name the rows were filtered by.
Titolo daRecordCorrente(const char *prefisso, const char *nomeCampo)
{
    const QString p = QString::fromUtf8(prefisso);
    const QString nome = QString::fromLatin1(nomeCampo);
    return [p, nome](const DatiElenco &d, int, const RigaElenco *corrente) -> QString {
        // On the first page the current record is the one at `rigaCorrente`; on a later page it is
        // the first row that page will hold, so the title can change from page to page.
        return p + (corrente ? testoCampo(*corrente, nome) : d.filtro.canale);
    };
}

// --- Per-row amounts ------------------------------------------------------------

const QString kPrezzoAcquisto = QStringLiteral("PrezzoAcquisto");
const QString kPrezzoVendita = QStringLiteral("PrezzoVendita");

// A gross amount split into slots `k` (taxable) and `k + 1` (VAT).
void scorporaIn(ImportiCalcolati &i, size_t k, const std::optional<Currency> &lordo, Currency aliquota)
{
    // Without an amount, or when it cannot be split, both slots and their quotes are left as they
    // were: a half-filled pair cannot arise.
    const auto parti = lordo ? importo::scorpora(*lordo, aliquota) : std::nullopt;
    if (!parti)
        return;
    i.celle[k] = parti->imponibile;
    i.celle[k + 1] = parti->iva;
    // Both slots remember the same whole gross, not their own part. TotaliElenco adds these
    // grosses and splits the sum, so the quotes must be set together with the cells.
    i.quote[k] = {Parte::Imponibile, *lordo};
    i.quote[k + 1] = {Parte::Iva, *lordo};
}

// [0] taxable, [1] VAT of a VAT-inclusive field.
std::function<ImportiCalcolati(const RigaElenco &, Currency)> scorporo(const QString &nome)
{
    return [nome](const RigaElenco &r, Currency aliquota) {
        ImportiCalcolati i;
        scorporaIn(i, 0, importoCampo(r, nome), aliquota);
        return i;
    };
}

// Passes the row's calculated amounts on to the totals. Where a slot has a quote,
// TotaliElenco::aggiungi() takes the gross from the quote and ignores the amount passed here.
ImportiRiga stessi(const RigaElenco &, const ImportiRiga &i)
{
    return i;
}

// For a listing that adds up a stored field as it stands. Only slot 0 is filled, the one
// soloImponibile and valoreMagazzino() print; a row without the amount leaves it empty and the
// total skips it.
std::function<ImportiRiga(const RigaElenco &, const ImportiRiga &)> sommaCampo(const QString &nome)
{
    return [nome](const RigaElenco &r, const ImportiRiga &) {
        ImportiRiga i;
        i[0] = importoCampo(r, nome);
        return i;
    };
}

// Margin-scheme sale: [2] margin, [0] its taxable part, [1] its VAT.
ImportiCalcolati margine(const RigaElenco &r, Currency aliquota)
{
    ImportiCalcolati i;
    const auto acquisto = importoCampo(r, kPrezzoAcquisto);
    const auto vendita = importoCampo(r, kPrezzoVendita);
    // Both prices are needed: with one missing there is no margin, and all three cells stay empty.
    const auto m = acquisto && vendita ? importo::differenza(*vendita, *acquisto) : std::nullopt;
    // The VAT is inside the margin, not on top of it: bought at 10,000 and sold at 11,220, the
    // margin is 1,220, which at 22% gives 1,000 taxable and 220 VAT.
    scorporaIn(i, 0, m, aliquota);
    // The margin shows only when its split succeeded, so the three slots are filled together or
    // not at all.
    if (i.celle[0])
        i.celle[2] = m;
    return i;
}

// The purchase and sales register (code 2): [0] purchase taxable, [1]
// purchase VAT, [2] sale taxable, [3] sale VAT. Only an explicit False in
// IvaAcquisto is a purchase with VAT.
ImportiCalcolati registroIva(const RigaElenco &r, Currency aliquota)
{
    ImportiCalcolati i;
    const QVariant ivaAcquisto = campo(r, QStringLiteral("IvaAcquisto"));
    const bool conIva = !isNull(ivaAcquisto) && !ivaAcquisto.toBool();
    const auto acquisto = importoCampo(r, kPrezzoAcquisto);
    const auto vendita = importoCampo(r, kPrezzoVendita);
    if (conIva) {
        scorporaIn(i, 0, acquisto, aliquota);
        scorporaIn(i, 2, vendita, aliquota);
    } else {
        // Under the margin scheme the prices go whole into the taxable slots. They get no quote,
        // so the totals add them as they stand instead of taking VAT out of them.
        i.celle[0] = acquisto;
        i.celle[1] = Currency();
        i.celle[2] = vendita;
        // VAT is due on the difference alone: bought at 5,000 and sold at 6,220, the 1,220 between
        // them gives 220 at 22%. With either price missing the sale VAT stays empty.
        const auto m = acquisto && vendita ? importo::differenza(*vendita, *acquisto) : std::nullopt;
        const auto parti = m ? importo::scorpora(*m, aliquota) : std::nullopt;
        if (parti) {
            i.celle[3] = parti->iva;
            // The quote holds the margin, not the sale price, so the VAT total splits the margins
            // of these rows together with the full sale prices of the rows sold with VAT.
            i.quote[3] = {Parte::Iva, *m};
        }
    }
    return i;
}

// --- Totals blocks ----------------------------------------------------------------

const QList<RigaTotale> imponibileEIva = {
    {QStringLiteral("TOTALE IMPONIBILE "), 220, 279, 16, 0},
    {QStringLiteral("TOTALE IVA "), 220, 279, 12, 1, true},
};
// Slot 0 holds the plain sum of the costs here, because margineAcquisto() pairs this block with
// sommaCampo().
const QList<RigaTotale> soloImponibile = {
    {QStringLiteral("TOTALE IMPONIBILE "), 220, 279, 16, 0},
};

// A total past what an amount holds prints empty, never a wrapped figure.
QString totale(const std::optional<Currency> &c)
{
    return importo::mostra(c);
}

void valoreMagazzino(Stampa &s, const std::array<std::optional<Currency>, 4> &t)
{
    s.Fontsize(12);
    s.FontBold(false);
    // This height is fixed, not measured from the bottom edge. Listing 1 ends its pages at 270,
    // which keeps its rows above the total; raising that threshold would bring them together.
    s.PrintRight(196, 280, QStringLiteral("Valore Totale Magazzino  ") + totale(t[0]));
}

void totaliRegistroIva(Stampa &s, const std::array<std::optional<Currency>, 4> &t)
{
    s.Fontsize(9);
    s.FontBold(true);
    // The four totals form one string so that they shrink together, by the same measure, when the
    // line is too long for the page.
    const QString riga = QStringLiteral("TOTALE IMPONIBILE ACQUISTI") + QStringLiteral("  ") + totale(t[0]) +
                         QStringLiteral("  -  ") + QStringLiteral("TOTALE IVA ACQUISTI") +
                         QStringLiteral("   ") + totale(t[1]) + QStringLiteral("  -  ") +
                         QStringLiteral("TOTALE IMPONIBILE VENDITE") + QStringLiteral("   ") + totale(t[2]) +
                         QStringLiteral("  -  ") + QStringLiteral("TOTALE IVA VENDITE") +
                         QStringLiteral("   ") + totale(t[3]);
    // Four totals near a billion each still keep to the paper.
    s.PrintBox(20, s.PageHeight() - 16, s.PageWidth() - 30, riga, Stampa::BoxAlign::Left, 1,
               Stampa::BoxFit::Shrink);
    s.FontBold(false);
}

// --- The table ----------------------------------------------------------------------

constexpr float regolaVerticale = 180;
constexpr float regolaOrizzontale = 270;

DefinizioneElenco base(int codice, const char *procedura, int orientamento, Titolo titolo,
                       QList<ColonnaElenco> colonne)
{
    DefinizioneElenco e;
    e.codice = codice;
    e.procedura = QString::fromLatin1(procedura);
    e.orientamento = orientamento;
    e.titolo = std::move(titolo);
    e.colonne = std::move(colonne);
    // Orientation 1 is the upright page, with the shorter rule under the headings. A listing that
    // wants another length changes it after this call, as 2000 does.
    const float regola = orientamento == 1 ? regolaVerticale : regolaOrizzontale;
    e.regolaPrimaPagina = regola;
    e.regolaPagineSeguenti = regola;
    return e;
}

// Each listing starts from base() and then changes what differs. An entry is copied when it is
// appended, so changes to a local `e` must come before `t << e`, and later ones go through
// t.last(). Codes must stay unique, because definizioneElenco() stops at the first match.
QList<DefinizioneElenco> costruisci()
{
    QList<DefinizioneElenco> t;
    const QList<ColonnaElenco> stockVerticale = {colVeicolo(), colTesto("Targa", 70, "Targa"),
                                                 colTesto("Fornitore", 100, "Fornitore"),
                                                 colData("Data Carico", 170, "DataCarico")};
    // The VAT column reads slot 1, so a listing with these columns must also set a `calcola` that
    // fills it; conIva() does.
    const QList<ColonnaElenco> acquistiConIva = {
        colVeicolo(),
        colTesto("Targa", 100, "Targa"),
        colTesto("Fornitore", 130, "Fornitore"),
        colData("Data Carico", 200, "DataCarico"),
        colCalcolato("Importo Iva", 240, 255, 1),
        colImporto("Costo", 270, 279, "PrezzoAcquisto"),
    };
    const QList<ColonnaElenco> acquistiMargine = {
        colVeicolo(),
        colTesto("Targa", 100, "Targa"),
        colTesto("Fornitore", 130, "Fornitore"),
        colData("Data Carico", 200, "DataCarico"),
        colImporto("Costo", 270, 279, "PrezzoAcquisto"),
    };
    // The columns, the split, the sums and the totals block go together: scorporo() fills slots 0
    // and 1, stessi() passes them on, and imponibileEIva prints the same two.
    auto conIva = [&](int codice, const char *procedura, Titolo titolo) {
        DefinizioneElenco e = base(codice, procedura, 2, std::move(titolo), acquistiConIva);
        e.calcola = scorporo(kPrezzoAcquisto);
        e.somma = stessi;
        e.totali7 = imponibileEIva;
        e.usaAliquota = true;
        return e;
    };
    // No `calcola` here: the cost column reads the stored field, and sommaCampo() adds that same
    // field, so no VAT rate enters these listings.
    auto margineAcquisto = [&](int codice, const char *procedura, Titolo titolo) {
        DefinizioneElenco e = base(codice, procedura, 2, std::move(titolo), acquistiMargine);
        e.somma = sommaCampo(kPrezzoAcquisto);
        e.totali7 = soloImponibile;
        return e;
    };

    // 0: price list of the stock.
    t << base(0, "StampaListino", 2, fisso("Listino Veicoli in giacenza"),
              {colVeicolo(), colTesto("Targa", 120, "Targa"), colTesto("Colore", 150, "Colore"),
               colData("Immatricolazione", 200, "DataImmatricolazione"), colTesto("Km", 250, "Km"),
               colImporto("Prezzo", 270, 279, "PrezzoEsposto")});

    // 1: stock entered in the period, with its value.
    {
        DefinizioneElenco e = base(1, "StampaGiacenza", 1, fisso("Veicoli in giacenza"),
                                   {colVeicolo(40), colTesto("Targa", 93, "Targa"),
                                    colData("Immatric.", 108, "DataImmatricolazione"),
                                    colData("Data Carico", 125, "DataCarico"),
                                    colImporto("Costo", 187, 196, "PrezzoAcquisto")});
        // Must stay below the 280 at which valoreMagazzino() prints the total.
        e.sogliaPagina = 270;
        e.somma = sommaCampo(kPrezzoAcquisto);
        e.bloccoProprio = valoreMagazzino;
        t << e;
    }

    // 2000: bought in the period.
    {
        DefinizioneElenco e = base(
            2000, "StampaAcquistati", 1, periodo("Veicoli acquistati dal "),
            {colVeicolo(40), colTesto("Targa", 93, "Targa"),
             colData("Immatric.", 108, "DataImmatricolazione"), colData("Data Carico", 125, "DataCarico"),
             colImporto("Costo", 150, 158, "PrezzoAcquisto"), colImporto("Spese", 168, 177, "CostiSostenuti"),
             colImporto("Prezzo", 187, 196, "PrezzoEsposto")});
        // This listing sets no totals, so its rows may run further down than those of listing 1,
        // to just above the footer.
        e.sogliaPagina = 280;
        // Across the whole page: the paper cuts it at its edge.
        e.regolaPrimaPagina = regolaOrizzontale;
        e.regolaPagineSeguenti = regolaOrizzontale;
        t << e;
    }

    // 2: purchase and sales VAT register of the vehicles sold.
    {
        // The title is the caller's label as it stands; neither the period nor the channel is
        // added to it.
        DefinizioneElenco e =
            base(2, "StampaRegistroIva", 2,
                 [](const DatiElenco &d, int, const RigaElenco *) { return d.etichetta; },
                 {colVeicolo(41),
                  colTesto("Targa", 90, "Targa"),
                  colData("Data Acquisto", 105, "DataFatturaAcquisto", 122, ColonnaElenco::Destra),
                  colTesto("Canale", 128, "Canale"),
                  colCalcolato("Acquisto", 160, 170, 0),
                  colCalcolato("Iva Acquisto", 175, 190, 1),
                  colData("Data Vendita", 200, "DataVendita"),
                  {QStringLiteral("N. Fatt."),
                   225,
                   233,
                   ColonnaElenco::Destra,
                   [](const RigaElenco &r, const ImportiRiga &) {
                       // Written out in full because colTesto() makes left-aligned columns only,
                       // and this number ends at 233.
                       return testoCampo(r, QStringLiteral("NumFatturaVendita"));
                   },
                   {QStringLiteral("NumFatturaVendita")},
                   true},
                  colCalcolato("Vendita", 247, 255, 2),
                  colCalcolato("Iva Vendita", 267, 282, 3)});
        // For the first page only: StampaElenco() goes to size 8 from the second page on and has
        // the texts measured again.
        e.corpoPrimaPagina = 7;
        // registroIva() fills four slots that the columns above and totaliRegistroIva() read by
        // index, so their order must change in all three places together.
        e.calcola = registroIva;
        e.somma = stessi;
        e.bloccoProprio = totaliRegistroIva;
        e.usaAliquota = true;
        t << e;
    }

    t << conIva(100, "StampaAcquistatiIva", periodo("Veicoli acquistati con Iva dal "));
    t << margineAcquisto(200, "StampaAcquistatiMargine", periodo("Veicoli acquistati con margine dal "));

    {
        DefinizioneElenco e =
            base(3, "StampaScadenzaBollo", 1, periodo("Veicoli con bollo in scadenza dal "), stockVerticale);
        // Index 3 is the loading date in stockVerticale; reordering that list would replace the
        // wrong column here.
        e.colonne[3] = colData("Data Scadenza Bollo", 170, "DataScadenzaBollo");
        t << e;
    }
    t << base(4, "StampaContoVendita", 1, fisso("Veicoli in conto vendita"), stockVerticale);
    t << base(5, "StampaGiacenzaCanale", 1, daRecordCorrente("Veicoli in giacenza per canale ", "Canale"),
              stockVerticale);
    // The title reads Canale but no column shows it, so without this line a row source would not
    // be asked for it. It must directly follow the entry it completes, since it changes the last
    // one appended.
    t.last().campi << QStringLiteral("Canale");
    t << base(6, "StampaGiacenzaFornitore", 1,
              daRecordCorrente("Veicoli in giacenza acquistati da ", "Fornitore"), stockVerticale);
    // A column already brings this field, and the double is removed below; naming it here keeps
    // the title working should that column go.
    t.last().campi << QStringLiteral("Fornitore");

    t << base(7, "StampaGiacenzaRivenditore", 1, nomePeriodo("Elenco Veicoli in Giacenza a ", "al "),
              stockVerticale);
    t << base(8, "StampaVendutiRivenditore", 1, nomePeriodo("Elenco Veicoli Venduti da ", "al "),
              {colVeicolo(), colTesto("Targa", 70, "Targa"), colCliente(100),
               colData("Data Vendita", 170, "DataVendita")});
    t << base(9, "StampaVendutiFinanziaria", 1,
              nomePeriodo("Elenco Veicoli Venduti con finanziamento ", " al "),
              {colVeicolo(), colTesto("Targa", 70, "Targa"), colCliente(100),
               colImporto("Prezzo Vendita", 170, 190, "PrezzoVendita")});
    t << base(10, "StampaCertificatiAgenzia", 2, nomePeriodo("Elenco Certificati di Proprietà ", " al "),
              {colVeicolo(), colTesto("Targa", 120, "Targa"), colTesto("Tipo Pratica", 150, "LavoroAgenzia"),
               colData("Data Consegna", 200, "DataCdp"), colData("Data Ritiro", 230, "DataRitCdp"),
               colImporto("Prezzo", 270, 279, "ImportoPagamento")});

    t << conIva(18, "StampaGiacenzaIva", fisso("Veicoli in giacenza con Iva"));
    t << margineAcquisto(19, "StampaGiacenzaMargine", fisso("Veicoli in giacenza con margine"));
    t << conIva(55, "StampaAcquistiIvaCanale", periodo("Veicoli acquistati con Iva dal ", true));

    // 56: sold through one channel; only the first page's title says "Totale".
    t << base(56, "StampaVenditeCanale", 2,
              [](const DatiElenco &d, int pagina, const RigaElenco *) -> QString {
                  return (pagina == 1 ? QStringLiteral("Totale veicoli venduti dal ")
                                      : QStringLiteral("Veicoli venduti dal ")) +
                         d.filtro.dal + QStringLiteral(" al ") + d.filtro.al + QStringLiteral(" per ") +
                         d.filtro.canale;
              },
              {colVeicolo(), colTesto("Targa", 120, "Targa"), colCliente(150),
               colData("Data Vendita", 230, "DataFattVendita"),
               colImporto("Prezzo", 270, 279, "PrezzoVendita")});

    {
        DefinizioneElenco e =
            base(500, "StampaVenditeIva", 2, periodo("Veicoli venduti con Iva dal "),
                 {colVeicolo(), colTesto("Targa", 100, "Targa"), colCliente(130),
                  colData("Data Vendita", 200, "DataVendita"), colCalcolato("Importo Iva", 240, 255, 1),
                  colImporto("Prezzo", 270, 279, "PrezzoVendita")});
        // As for the purchases with VAT, but the sale price is the one split; slot 0 has no column
        // and shows only in the total.
        e.calcola = scorporo(kPrezzoVendita);
        e.somma = stessi;
        e.totali7 = imponibileEIva;
        e.usaAliquota = true;
        t << e;
    }
    {
        DefinizioneElenco e = base(
            600, "StampaVenditeMargine", 2, periodo("Veicoli venduti con margine dal "),
            {colVeicolo(), colTesto("Targa", 85, "Targa"), colCliente(105),
             colData("Data Vendita", 180, "DataVendita"), colImporto("Acquisto", 210, 220, "PrezzoAcquisto"),
             colImporto("Vendita", 230, 240, "PrezzoVendita"), colCalcolato("Margine", 250, 260, 2),
             colCalcolato("Importo Iva", 270, 285, 1)});
        // The columns read slots 2 and 1. Slot 0, the taxable part of the margin, appears only in
        // the totals block.
        e.calcola = margine;
        e.somma = stessi;
        e.totali7 = imponibileEIva;
        e.usaAliquota = true;
        t << e;
    }

    // What a row keeps: the fields of the cells, of the amounts and of the titles.
    for (DefinizioneElenco &e : t) {
        for (const ColonnaElenco &c : e.colonne)
            e.campi += c.campi;
        // Calculated columns declare no field, so what the amount functions read is added here for
        // each listing that has one. A new function that reads a further field needs it added too,
        // or a source that obeys the list will not supply it.
        if (e.calcola || e.somma)
            e.campi << kPrezzoAcquisto << kPrezzoVendita << QStringLiteral("IvaAcquisto");
        // PrezzoAcquisto, for one, can come both from its column and from the line above.
        e.campi.removeDuplicates();
    }
    return t;
}

// --- The frame ------------------------------------------------------------------------

void intestazioni(const DefinizioneElenco &e, Stampa &s)
{
    s.FontBold(true);
    for (const ColonnaElenco &c : e.colonne)
        if (!c.intestazione.isEmpty())
            s.PrintLeft(c.xIntestazione, 15, c.intestazione);
    s.FontBold(false);
}

// The rule lies at 19, between the headings at 15 and the first row at 23; a shape of no height is
// a line.
void regola(Stampa &s, float lunghezza)
{
    s.DrawWidth(2);
    s.PrintShape(15, 19, lunghezza, 0);
}

// Prints the number of the page now open, so it must come before NewPage(). It sets no font: the
// size is the one the caller left.
void pieDiPagina(Stampa &s)
{
    s.PrintCentre(s.PageWidth() / 2, s.PageHeight() - 10,
                  QStringLiteral("Pagina n. ") + QString::number(s.Page()) +
                      QStringLiteral("        Data di stampa ") + dataconv::formatDate(QDate::currentDate()));
}

// Leaves the font at Arial 10, not bold, so the caller must set the body size again before the
// headings. The size is set before measuring because the width test depends on it.
void titolo(const DefinizioneElenco &e, const DatiElenco &d, Stampa &s, int pagina,
            const RigaElenco *corrente)
{
    s.FontName(QStringLiteral("Arial"));
    s.Fontsize(10);
    s.FontBold(false);
    // A long name or channel in the title prints smaller, whole, in the
    // room above the column headings.
    const QString t = e.titolo(d, pagina, corrente);
    if (s.TextWidth(t) <= s.PageWidth() - 20)
        s.PrintCentre(s.PageWidth() / 2, 5, t);
    else
        s.PrintRiquadro(10, 5, s.PageWidth() - 20, 9.5f, t, Stampa::BoxAlign::Centre);
}

} // namespace

// Amounts are brought to whole cents as they are read, before being printed, split or summed, so
// that a column and its total start from the same figures: a stored 12.3449 counts as 12.34.
std::optional<Currency> importoCampo(const RigaElenco &riga, const QString &nome)
{
    const std::optional<Currency> c = importo::daValore(riga.value(nome));
    return c ? std::optional<Currency>(importo::alCent(*c)) : std::nullopt;
}

// Built at the first call and constant afterwards, so references and pointers into it stay valid
// while the program runs.
const QList<DefinizioneElenco> &definizioniElenchi()
{
    static const QList<DefinizioneElenco> tabella = costruisci();
    return tabella;
}

// Null for a code not in the table, which the caller must check. The pointer belongs to the static
// table and must not be deleted.
const DefinizioneElenco *definizioneElenco(int codice)
{
    for (const DefinizioneElenco &e : definizioniElenchi())
        if (e.codice == codice)
            return &e;
    return nullptr;
}

namespace {

// The rows a caller holds, as a source.
class RigheInMemoria : public RigheElenco
{
public:
    // Keeps a reference, not a copy: the list must outlive this object, as `d.righe` does during
    // the call in StampaElenco().
    explicit RigheInMemoria(const QList<RigaElenco> &righe) : m_righe(righe) {}
    // The wanted fields are ignored, since the rows are already whole. False past the end is what
    // stops the printing loop, and it leaves `riga` untouched.
    bool leggi(qsizetype pos, const QStringList &, RigaElenco &riga) override
    {
        if (pos < 0 || pos >= m_righe.size())
            return false;
        riga = m_righe.at(pos);
        return true;
    }

private:
    const QList<RigaElenco> &m_righe;
};

// The lines a name may take in its cell.
constexpr int kRigheNome = 6;

// How wide a left cell may print: up to the next column's start (its
// heading for an amount printed right), or to the paper's edge for the
// last column; 0 for no limit.
qint16 larghezzaCella(const DefinizioneElenco &e, qsizetype indice, float larghezzaPagina)
{
    const ColonnaElenco &c = e.colonne.at(indice);
    if (c.allineamento != ColonnaElenco::Sinistra)
        return 0;
    float bordo = larghezzaPagina - 10;
    for (qsizetype k = indice + 1; k < e.colonne.size(); ++k) {
        const ColonnaElenco &dopo = e.colonne.at(k);
        // A left column begins where its heading or its cells do, whichever comes first. Of a
        // right one only the heading's start is known, because its figures grow leftwards by their
        // own length.
        const float inizio = dopo.allineamento == ColonnaElenco::Sinistra
                                 ? std::min(dopo.x, dopo.xIntestazione)
                                 : dopo.xIntestazione;
        // The first column that starts further right sets the edge: Veicolo at 25 followed by
        // Targa at 70 gets 70 - 25 - 1 = 44. The result is at least 1, so that a narrow cell is
        // not taken for the 0 that means no limit.
        if (inizio > c.x) {
            bordo = std::min(bordo, inizio);
            break;
        }
    }
    // A blank's width before the next column.
    return qint16(std::max(1.0f, std::floor(bordo - c.x - 1)));
}

// The widths of one column's texts already measured: the same make and
// model, or the same date, is measured once per printout. A bounded table,
// so that a long listing keeps its memory flat, large enough for the days of
// a few decades.
class TestiCheEntrano
{
public:
    // Widths are kept by text alone and hold for the font size at which they were measured; after
    // a change of size svuota() must be called.
    float larghezza(const Stampa &s, const QString &testo)
    {
        const auto it = m_larghezze.constFind(testo);
        if (it != m_larghezze.cend())
            return *it;
        const float w = s.TextWidth(testo);
        // A full table is emptied whole rather than entry by entry; the only cost is measuring
        // some texts again.
        if (m_larghezze.size() >= kMassimo)
            m_larghezze.clear();
        m_larghezze.insert(testo, w);
        return w;
    }
    void svuota() { m_larghezze.clear(); }

private:
    static constexpr qsizetype kMassimo = 16384;
    QHash<QString, float> m_larghezze;
};

} // namespace

// For rows already in memory. They are wrapped as a source so that both forms share the one loop
// below, with the same return values.
int StampaElenco(const DefinizioneElenco &e, const DatiElenco &d, Stampa &s,
                 const AvanzamentoElenco &avanzamento)
{
    RigheInMemoria righe(d.righe);
    return StampaElenco(e, d, righe, s, avanzamento);
}

namespace {

// A listing's cells: how wide each may print, what its texts measure, and
// one row printed across them.
class CelleElenco
{
public:
    // The page width is read once, here, so the orientation must already be set. The definition
    // and the printer are kept by reference and must outlive this object.
    CelleElenco(const DefinizioneElenco &e, Stampa &s) : m_e(e), m_s(s), m_misure(size_t(e.colonne.size()))
    {
        for (qsizetype k = 0; k < e.colonne.size(); ++k)
            m_larghezze << larghezzaCella(e, k, s.PageWidth());
    }

    // The lines a row takes: a name too long for its cell wraps.
    int righeDi(const RigaElenco &r, Currency aliquota)
    {
        // The amounts are needed even to count lines, because spazioDi() narrows a name by the
        // width of the figure printed beside it.
        const ImportiCalcolati calcolati = m_e.calcola ? m_e.calcola(r, aliquota) : ImportiCalcolati{};
        int n = 1;
        for (qsizetype k = 0; k < m_e.colonne.size(); ++k) {
            const ColonnaElenco &c = m_e.colonne.at(k);
            if (!c.nome || m_larghezze.at(k) <= 0)
                continue;
            const QString testo = c.valore(r, calcolati.celle);
            const float spazio = spazioDi(k, r, calcolati.celle);
            // Room, line limit and fit are the same ones stampa() passes to PrintBox. They must
            // stay equal, or the page break would be chosen for a height other than the one
            // printed.
            if (!testo.isEmpty() && m_misure[size_t(k)].larghezza(m_s, testo) > spazio)
                n = std::max(n, m_s.RigheBox(spazio, testo, righeCella(c), adattaCella(c)));
        }
        return n;
    }

    // Prints a row's cells at `y`; the lines it took.
    int stampa(const RigaElenco &riga, const ImportiRiga &importi, float y)
    {
        int righeRiga = 1;
        // Where the row's text so far ends: a cell printed right grows
        // leftwards only up to it.
        float fine = m_e.colonne.isEmpty() ? 15 : m_e.colonne.first().x - 1;
        for (qsizetype k = 0; k < m_e.colonne.size(); ++k) {
            const ColonnaElenco &c = m_e.colonne.at(k);
            const QString testo = c.valore(riga, importi);
            // An empty cell does not move `fine`, so a figure further right may spread over its
            // room.
            if (testo.isEmpty())
                continue;
            const float w = m_misure[size_t(k)].larghezza(m_s, testo);
            if (c.allineamento == ColonnaElenco::Destra) {
                // If the text before ends at 262 and the figure must end at 279, it has 279 - 262
                // - 1 = 16; a wider one is shrunk into that room rather than printed over its
                // neighbour.
                const float spazio = c.x - fine - 1;
                if (w <= spazio)
                    m_s.PrintRight(c.x, y, testo);
                else
                    m_s.PrintBox(fine + 1, y, spazio, testo, Stampa::BoxAlign::Right, 1,
                                 Stampa::BoxFit::Shrink);
                fine = c.x;
                continue;
            }
            const float spazio = spazioDi(k, riga, importi);
            if (spazio <= 0 || w <= spazio) {
                m_s.PrintLeft(c.x, y, testo);
                fine = c.x + w;
            } else {
                // A name takes more lines rather than be cut or shrunk
                // unreadable; an identifier stays on one line (a second one
                // only below 6 points); a description ends in "…".
                const int n = m_s.PrintBox(c.x, y, spazio, testo, Stampa::BoxAlign::Left, righeCella(c),
                                           adattaCella(c));
                righeRiga = std::max(righeRiga, n);
                // A wrapped or shortened text may fill its cell, so the cell's end is taken as the
                // limit for the next figure.
                fine = c.x + spazio;
            }
        }
        return righeRiga;
    }

    // The texts measure anew at another size.
    void dimenticaMisure()
    {
        // Only the text widths depend on the font; the cell widths come from the page and the
        // columns and are kept.
        for (TestiCheEntrano &t : m_misure)
            t.svuota();
    }

private:
    // A name wraps across its whole cell: beside an amount printed right it
    // stops where the row's amount begins, so that the amount prints whole.
    float spazioDi(qsizetype k, const RigaElenco &r, const ImportiRiga &importi)
    {
        const ColonnaElenco &c = m_e.colonne.at(k);
        float spazio = m_larghezze.at(k);
        // Only a name with a column after it can give way to a figure; other cells keep the width
        // found by larghezzaCella().
        if (!c.nome || spazio <= 0 || k + 1 >= m_e.colonne.size())
            return spazio;
        const ColonnaElenco &dopo = m_e.colonne.at(k + 1);
        const QString cifra =
            dopo.allineamento == ColonnaElenco::Destra ? dopo.valore(r, importi) : QString();
        // In listing 9 the client starts at 100 and the price ends at 190. A price 25 wide leaves
        // 190 - 2 - 25 - 100 = 63, less than the cell's own 69, so the name wraps at 63.
        if (!cifra.isEmpty())
            spazio = std::min(spazio, dopo.x - 2 - m_misure[size_t(k + 1)].larghezza(m_s, cifra) - c.x);
        // A very wide figure could bring the room to zero or less, which stampa() would read as no
        // limit and print the name across the figure.
        return std::max(spazio, 1.0f);
    }
    // righeDi() and stampa() both take the limit from here, which keeps the counted lines and the
    // printed ones in step.
    static int righeCella(const ColonnaElenco &c) { return c.nome ? kRigheNome : (c.intero ? 2 : 1); }
    static Stampa::BoxFit adattaCella(const ColonnaElenco &c)
    {
        return c.nome     ? Stampa::BoxFit::Shrink
               : c.intero ? Stampa::BoxFit::Identificativo
                          : Stampa::BoxFit::Mark;
    }

    const DefinizioneElenco &m_e;
    Stampa &m_s;
    std::vector<TestiCheEntrano> m_misure;
    QList<qint16> m_larghezze;
};

// A listing's running totals: amounts summed as they stand, the split parts
// summed as grosses and split once at the end.
class TotaliElenco
{
public:
    // A slot with a quote adds its gross and ignores `aggiunte`; one without adds the amount as it
    // stands. In the register both kinds of row meet in one slot, so the two sums are kept apart.
    void aggiungi(const ImportiRiga &aggiunte, const ImportiCalcolati &calcolati)
    {
        for (size_t k = 0; k < m_totali.size(); ++k) {
            const QuotaLorda &q = calcolati.quote[k];
            if (q.parte != Parte::Cifra) {
                m_parti[k] = q.parte;
                // An empty sum means that it went past what an amount can hold. It stays empty
                // from then on, since adding later rows to a restarted sum would print a wrong
                // total.
                if (m_lordi[k])
                    m_lordi[k] = importo::somma(*m_lordi[k], q.lordo);
            } else if (aggiunte[k] && m_totali[k]) {
                m_totali[k] = importo::somma(*m_totali[k], *aggiunte[k]);
            }
        }
    }

    // Each split part's total is that part of the summed grosses.
    ImportiRiga finali(Currency aliquota) const
    {
        ImportiRiga totali = m_totali;
        for (size_t k = 0; k < totali.size(); ++k) {
            // A slot with no split part is already complete, and one whose plain sum overflowed
            // stays empty whatever its grosses are.
            if (m_parti[k] == Parte::Cifra || !totali[k])
                continue;
            // Split once, on the sum, so that cents do not drift: at 22%, ten grosses of 0.10 have
            // 0.08 taxable each, 0.80 if added, while their sum of 1.00 splits into 0.82 and 0.18.
            const auto split = m_lordi[k] ? importo::scorpora(*m_lordi[k], aliquota) : std::nullopt;
            // Adds the split part to the amounts summed as they stand. In the register's slot 2, a
            // sale with VAT of 1,220 and a margin sale of 5,000 give 1,000 + 5,000 = 6,000.
            totali[k] = split ? importo::somma(*totali[k], m_parti[k] == Parte::Imponibile ? split->imponibile
                                                                                           : split->iva)
                              : std::nullopt;
        }
        return totali;
    }

private:
    // Zeros, not empty values: empty is kept for an overflow, and a listing without rows totals
    // zero. `m_lordi` copies this member, so it must be declared after it.
    ImportiRiga m_totali{Currency(), Currency(), Currency(), Currency()};
    ImportiRiga m_lordi = m_totali; // of the split parts
    std::array<Parte, 4> m_parti{};
};

void stampaTotali(const DefinizioneElenco &e, Stampa &s, const ImportiRiga &totali)
{
    s.Fontsize(7);
    s.FontBold(false);
    // A listing's own block replaces the standard lines altogether and sets its own font.
    if (e.bloccoProprio) {
        e.bloccoProprio(s, totali);
        return;
    }
    // A line marked `restoDelLordo` prints its label without a figure when the taxable total in
    // slot 0 is empty, so a VAT total does not stand there alone.
    for (const RigaTotale &t : e.totali7) {
        const float yt = s.PageHeight() - t.distanzaDalFondo;
        // Every split is whole cents, so the VAT total is already the
        // rest of the gross once the taxable total is taken off it.
        const std::optional<Currency> cifra =
            t.restoDelLordo && !totali[0] ? std::nullopt : totali[size_t(t.totale)];
        s.PrintLeft(t.xEtichetta, yt, t.etichetta);
        s.PrintRight(t.xImporto, yt, totale(cifra));
    }
}

} // namespace

// Returns the number of pages, 0 when EndDoc() fails, or -1 when `avanzamento` answers false and
// the document is dropped. The callback may be empty; otherwise it is asked once for each page,
// before anything is drawn on it.
int StampaElenco(const DefinizioneElenco &e, const DatiElenco &d, RigheElenco &righe, Stampa &s,
                 const AvanzamentoElenco &avanzamento)
{
    if (avanzamento && !avanzamento(1)) {
        s.KillDoc();
        return -1;
    }
    RigaElenco corrente;
    // A negative position, or one the source cannot read, means no current record; the title then
    // falls back on the filter.
    const bool conCorrente = d.rigaCorrente >= 0 && righe.leggi(d.rigaCorrente, e.campi, corrente);

    s.Titolo(e.titolo(d, 1, conCorrente ? &corrente : nullptr));
    s.Orientation(e.orientamento);
    titolo(e, d, s, 1, conCorrente ? &corrente : nullptr);
    // Set after titolo(), which leaves size 10, and before the cells, whose texts are measured at
    // the size in force.
    s.Fontsize(qint16(e.corpoPrimaPagina));
    intestazioni(e, s);
    regola(s, e.regolaPrimaPagina);

    CelleElenco celle(e, s);
    TotaliElenco totali;
    float y = 23;
    int numero = 1;
    RigaElenco riga, prossima;
    // `riga` is the row to print and `prossima` the one after it. With no first row the loop is
    // skipped, yet the title, headings, totals and footer still print.
    bool ancora = righe.leggi(0, e.campi, riga);
    for (qsizetype i = 0; ancora; ++i) {
        // The row's number stands at 15, left of the first column at 25.
        s.PrintLeft(15, y, QString::number(numero));
        const ImportiCalcolati calcolati = e.calcola ? e.calcola(riga, d.aliquotaIva) : ImportiCalcolati{};
        const int righeRiga = celle.stampa(riga, calcolati.celle, y);
        if (e.somma)
            totali.aggiungi(e.somma(riga, calcolati.celle), calcolati);
        ancora = righe.leggi(i + 1, e.campi, prossima);
        // The first line takes 4 and each further one PassoRiga(): a row whose name fills three
        // lines moves down by 4 plus two steps.
        y += 4 + float(righeRiga - 1) * s.PassoRiga();
        ++numero;
        // A row of several lines goes whole on the next page.
        if (y >= e.sogliaPagina ||
            (ancora &&
             y + float(celle.righeDi(prossima, d.aliquotaIva) - 1) * s.PassoRiga() >= e.sogliaPagina)) {
            // Reaching the threshold breaks the page even after the last row, so the totals then
            // go on a page of their own under the title and headings.
            pieDiPagina(s);
            s.NewPage();
            if (avanzamento && !avanzamento(s.Page())) {
                s.KillDoc();
                return -1;
            }
            // The next row is passed because it will be the first on this page; after the last row
            // there is none.
            titolo(e, d, s, s.Page(), ancora ? &prossima : nullptr);
            s.Fontsize(8);
            // The widths kept so far belong to the first page's size. On later pages emptying them
            // again only costs new measuring.
            if (e.corpoPrimaPagina != 8)
                celle.dimenticaMisure();
            intestazioni(e, s);
            regola(s, e.regolaPagineSeguenti);
            y = 23;
        }
        // The row read ahead becomes the current one without a copy; the old one left in
        // `prossima` is replaced by the next read.
        std::swap(riga, prossima);
    }

    // The totals must use the same rate as the rows, or the split of the summed grosses would not
    // match the cells above.
    stampaTotali(e, s, totali.finali(d.aliquotaIva));
    // A listing's own totals block may leave size 9 or 12, so the footer's font is set again.
    s.Fontsize(7);
    s.FontBold(false);
    pieDiPagina(s);
    // Read before EndDoc() closes the document.
    const int pagine = s.Page();
    return s.EndDoc() ? pagine : 0;
}

} // namespace elenchi
