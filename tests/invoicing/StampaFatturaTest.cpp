// The paper invoice of the three invoice windows: every type code on the
// print recorder against its rows, places and texts; the title, the amounts,
// the logo and the empty invoice; and one PDF per window, read back with
// pdftotext and rendered with pdftoppm.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <vector>

#include "PrintLayoutChecks.h"
#include "PrintLines.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "Stampa.h"
#include "StampaFattura.h"
#include "TestSupport.h"

using fatture::DatiStampaFattura;
using fatture::FinestraFattura;
using testsupport::messages;

namespace {

using testsupport::asText;
using testsupport::mm;
using testsupport::printLines;

// The invoice most tests start from; they change single fields and rely on the rest. The amounts
// are typed in different ways ("10000", "1234,5", "12.200,00") so that the page has to format
// them.
DatiStampaFattura fattura(const QString &tipo = "2")
{
    DatiStampaFattura d;
    // A new QImage has undefined pixels, hence the fill. The logo becomes the first item of the
    // page, and its 150 × 60 size is checked by the font and rule test.
    d.logo = QImage(150, 60, QImage::Format_RGB32);
    d.logo.fill(Qt::darkBlue);
    d.cliente = "D'ANNUNZIO NICCOLÒ";
    d.indirizzo = "VIA DELL'ORSO 3";
    d.cap = "20121";
    d.citta = "MILANO";
    d.provincia = "MI";
    d.partitaIva = "01234567890";
    d.codiceFiscale = "DNNNCC80A01F205X";
    d.tipoDocumento = "TD01 - Fattura";
    d.numero = "7";
    d.anno = "2026";
    d.data = "14/12/2026";
    d.descrizione = "Vendita veicolo FIAT PANDA targa AB123CD";
    d.tipo = tipo;
    d.imponibile = "10000";
    d.esente = "1234,5";
    d.iva = "2200";
    // 23% on half of 10.000,00, which is the rate the notes of types 4 and 5 show. Type 15 divides
    // the same amount by a fifth, 2.000,00, and so shows 57,50%.
    d.ritenuta = "1150";
    d.totale = "12.200,00";
    d.aliquotaIva = "22";
    d.aliquotaDisabili = "4";
    d.pagamento = "Bonifico bancario";
    return d;
}

// The amounts of fattura() as the page shows them. Change them together with that function, or the
// expected pages no longer match.
const char *const IMP = "10.000,00";
const char *const ES = "1.234,50";
const char *const IVA = "2.200,00";
const char *const TOT = "12.200,00";

// The page down to the rule under the net-to-pay band: the same for every type
// but the description amount.
QStringList pianoFisso(const QString &importoDescrizione, FinestraFattura finestra = FinestraFattura::Veicoli)
{
    // The number carries the register's mark of the commission and margin-scheme windows.
    const QString numero = finestra == FinestraFattura::Provvigioni ? "7 / P / 2026"
                           : finestra == FinestraFattura::Margine   ? "7 / M / 2026"
                                                                    : "7 / 2026";
    // In printing order and in millimetres: P is a picture, T a text with alignment, x, y, size,
    // style and words, R a rule with x, y, width and height. For a text aligned right, x is its
    // right edge. The title is item 7, a position that several tests read or remove directly.
    return {
        "P|13|5",
        "T|L|113|65|10|-|Spett.le",
        "T|L|113|70|10|-|D'ANNUNZIO NICCOLÒ",
        "T|L|113|75|10|-|VIA DELL'ORSO 3",
        "T|L|113|80|10|-|20121 MILANO MI",
        "T|L|113|85|10|-|P.Iva: 01234567890",
        "T|L|113|90|10|-|Cod.Fisc.: DNNNCC80A01F205X",
        "T|L|13|102|10|-|Fattura n.° " + numero + "  del 14/12/2026",
        "R|13|125|180|0",
        "T|L|58|126|9|BI|Descrizione",
        "T|L|165|126|9|BI|Totale",
        "R|13|130|180|0",
        "T|L|13|133|8|I|Vendita veicolo FIAT PANDA targa AB123CD",
        "R|145|125|0|61",
        "R|146|125|0|61",
        "T|R|193|133|10|I|€   " + importoDescrizione,
        "R|13|186|180|0",
        "R|37|186|0|23",
        "T|L|13|186|7|I|Imponibile €",
        "R|45|186|0|23",
        "T|L|38|186|7|I|% Iva",
        "R|65|186|0|23",
        "T|L|46|186|7|I|Imposta €",
        "T|L|66|186|7|I|Descrizione",
        "R|13|194|180|0",
        "R|13|199|180|0",
        "R|13|204|180|0",
        "R|13|209|180|0",
        "R|145|209|0|47",
        "R|146|209|0|47",
        "T|L|147|209|7|I|Totale Imponibile €",
        "R|146|216|47|0",
        "T|L|147|216|7|I|Totale non Imponibile €",
        "R|146|223|47|0",
        "T|L|147|223|7|I|Totale Imposta €",
        "R|146|230|47|0",
        "T|L|147|230|7|I|Ritenuta €",
        "R|146|237|47|0",
        "T|L|147|237|7|I|Totale Fattura €",
        "R|13|244|180|0",
        "T|L|13|210|6|I|Pagamento",
        "T|L|147|244|8|I|Netto a Pagare €",
        "R|13|256|180|0",
    };
}

// Prints once and returns the page as lines. The caller must have installed rec beforehand and
// must give a fresh one for each call, because exactly one job is expected in it.
QStringList stampa(const DatiStampaFattura &d, FinestraFattura f, PrintRecorder &rec)
{
    Stampa s;
    EXPECT_TRUE(fatture::StampaFattura(d, f, s));
    EXPECT_EQ(rec.jobs().size(), 1);
    // last() on an empty list is not allowed, so a print that started no job fails on the count
    // above instead of crashing here.
    if (!rec.jobs().isEmpty()) {
        EXPECT_TRUE(rec.jobs().last().ended);
        EXPECT_EQ(rec.jobs().last().pages, 1);
    }
    return printLines(rec);
}

// The message list is shared by the whole program and is emptied before each test, so that a
// message left by an earlier one isn't counted.
class StampaFatturaTest : public ::testing::Test
{
protected:
    void SetUp() override { messages().clear(); }
};

// The notes are compared character by character with the page, blanks and dots included.
const char *const kMargine =
    "Iva assolta art. 36 del D.L. 41/95 conversione legge 85/95 - Regime del margine Beni Usati";
const char *const kArt10 = "Non soggetto a Iva Art. 10 punti 1 e 9 D.P.R. 633/72 e succ.modif.";
const char *const kArt15 = "Esente Iva Art.15 D.P.R. 633/72 e succ. modif.";
const char *const kDisabili =
    "Aliquota ridotta portatori di handicap al 4 % art. 1c. 1-2 L. 97/86 e art. 8 c. 3 L. 449/97";

// What one type code prints from one window, beyond the fixed frames. The rows hold amount, rate,
// tax and note in the order of the summary's columns.
struct Caso {
    const char *tipo;
    FinestraFattura finestra;
    const char *importoDescrizione;
    std::array<const char *, 4> riga1; // amount, rate, tax, note; "" prints nothing
    int yRiga2;                        // 0: no second row
    std::array<const char *, 4> riga2;
    // Also differs by type: 5 and 15 print no tax and give IMPONIBILE as the invoice total, while
    // the net to pay stays the stored TOTALE.
    const char *totaleFattura; // nullptr: the type prints no summary and no totals
    const char *notaRitenuta;  // "" none
};

constexpr FinestraFattura V = FinestraFattura::Veicoli;
constexpr FinestraFattura P = FinestraFattura::Provvigioni;
constexpr FinestraFattura M = FinestraFattura::Margine;

// The stored amounts are the same in each case, so the differences come from the type and the
// window alone. Code "30" shows it: from the vehicle window it prints the free invoice's two rows,
// from the margin window just the frames.
const Caso kCasi[] = {
    // The free invoice: an amount in ESENTE is excluded under art. 15, as the agency fees.
    {"1", P, IMP, {IMP, "22 %", IVA, "Iva al 22 %"}, 196, {ES, "0 %", "0,00", kArt15}, TOT, ""},
    {"2", V, IMP, {IMP, "22 %", IVA, "Iva al 22 %"}, 0, {}, TOT, ""},
    {"13", P, IMP, {IMP, "22 %", IVA, "Iva al 22 %"}, 195, {ES, "", "", "Importo escluso art. 15"}, TOT, ""},
    {"3", M, IMP, {IMP, "", IVA, kMargine}, 0, {}, TOT, ""},
    {"3", V, IMP, {IMP, "", IVA, kMargine}, 0, {}, TOT, ""},
    {"12", V, IMP, {IMP, "", IVA, kMargine}, 195, {ES, "", "", "Importo esente art. 15"}, TOT, ""},
    {"14",
     V,
     IMP,
     {IMP, "22 %", IVA, ""},
     195,
     {ES, "", "", "Fuori campo Iva ex ART. 13, COMMA 3, DPR 633/72"},
     TOT,
     ""},
    {"4", P, IMP, {IMP, "22 %", IVA, "Iva al 22 %"}, 0, {}, TOT, "Ritenuta del 23,00% sul 50% imponibile"},
    {"5", V, IMP, {IMP, "0 %", "0,00", kArt10}, 0, {}, IMP, "Ritenuta del 23,00% sul 50% imponibile"},
    // The rate the stored amounts give: 1.150,00 on a fifth of 10.000,00.
    {"15", P, IMP, {IMP, "0 %", "0,00", kArt10}, 0, {}, IMP, "Ritenuta del 57,50% sul 20% imponibile"},
    // The non-taxable types show their amount, which stands in Esente, also
    // in the description row.
    {"6", V, ES, {ES, "0 %", "0,00", "Non Imponibile ai sensi Art. 8 D.P.R. 633/72"}, 0, {}, TOT, ""},
    {"7",
     V,
     ES,
     {ES, "0 %", "0,00",
      "Iva non imponibile ai sensi Art. 41 D.P.R. 331/93 - L. 427/03 - Operazione non Imponibile"},
     0,
     {},
     TOT,
     ""},
    {"16",
     P,
     ES,
     {ES, "0 %", "0,00", "Iva non imponibile ai sensi Art. 15 D.P.R. 633/72 - Operazione non Imponibile"},
     0,
     {},
     TOT,
     ""},
    {"11",
     P,
     ES,
     {ES, "0 %", "0,00", "Iva non imponibile ai sensi Art. 8 lett. C DPR n. 633/1972"},
     0,
     {},
     TOT,
     ""},
    {"8", V, IMP, {IMP, "22 %", IVA, "Iva al 22 %"}, 196, {ES, "0 %", "0,00", kArt15}, TOT, ""},
    {"9", V, IMP, {IMP, "4 %", IVA, kDisabili}, 0, {}, TOT, ""},
    {"10", P, IMP, {IMP, "4 %", IVA, kDisabili}, 196, {ES, "0 %", "0,00", kArt15}, TOT, ""},
    // Rental and free invoices of the vehicle window print as the sale types.
    {"20", V, IMP, {IMP, "22 %", IVA, "Iva al 22 %"}, 0, {}, TOT, ""},
    {"30", V, IMP, {IMP, "22 %", IVA, "Iva al 22 %"}, 196, {ES, "0 %", "0,00", kArt15}, TOT, ""},
    // Codes without a section: the frames alone. The code is compared as it
    // is, and "20"/"30" are codes of the vehicle window only.
    {"", V, IMP, {}, 0, {}, nullptr, ""},
    {"01", P, IMP, {}, 0, {}, nullptr, ""},
    {" 1", P, IMP, {}, 0, {}, nullptr, ""},
    {"3 ", M, IMP, {}, 0, {}, nullptr, ""},
    {"17", P, IMP, {}, 0, {}, nullptr, ""},
    {"20", P, IMP, {}, 0, {}, nullptr, ""},
    {"30", M, IMP, {}, 0, {}, nullptr, ""},
};

// What the type adds after the frames, payment text included.
QStringList sezioneAttesa(const Caso &c)
{
    QStringList out;
    // Without a section the payment text is still printed, but in italics rather than in the bold
    // italics that close a full page.
    if (!c.totaleFattura) {
        out << "T|L|13|214|8|I|Bonifico bancario";
        return out;
    }
    // Builds one summary row. Amount, rate and tax end at 30, 44 and 62 mm, left of the column
    // rules at 37, 45 and 65; the note starts at 66.
    auto riga = [&out](int y, const std::array<const char *, 4> &celle) {
        const int x[] = {30, 44, 62};
        // A row given as {} holds null pointers and an omitted cell an empty text. Both mean
        // nothing printed, so the pointer is tested before its first character.
        for (int i = 0; i < 3; ++i)
            if (celle[size_t(i)] && *celle[size_t(i)])
                out << QStringLiteral("T|R|%1|%2|8|I|%3")
                           .arg(x[i])
                           .arg(y)
                           .arg(QString::fromUtf8(celle[size_t(i)]));
        if (celle[3] && *celle[3])
            out << QStringLiteral("T|L|66|%1|8|I|%2").arg(y).arg(QString::fromUtf8(celle[3]));
    };
    riga(190, c.riga1);
    if (c.yRiga2)
        riga(c.yRiga2, c.riga2);
    // Amounts outside VAT (exempt, excluded, not subject) above 77,47: the
    // stamp duty, as the electronic invoice has it.
    static const QStringList conBollo = {"13", "12", "14", "5", "15", "16", "8", "10", "1", "30"};
    // Being in the list is enough here, since both 10.000,00 and 1.234,50 are far above the
    // threshold. The limit itself is tried in TheStampDutyPrintsFromTheCentAboveItsThreshold.
    if (conBollo.contains(QLatin1String(c.tipo)))
        out << "T|R|30|205|8|I|2,00"
            << "T|L|66|205|8|I|Imposta di bollo assolta in modo virtuale";
    // The totals column shows the three boxes whatever the type, even where the summary row left
    // one out: type 2 has no exempt row but still shows 1.234,50 here.
    out << QStringLiteral("T|R|190|212|8|I|") + IMP << QStringLiteral("T|R|190|219|8|I|") + ES
        << QStringLiteral("T|R|190|226|8|I|") + IVA;
    // Ends at 144 mm, just left of the double rule, on the same line as the withholding amount.
    if (*c.notaRitenuta)
        out << QStringLiteral("T|R|144|233|8|I|") + c.notaRitenuta;
    // The net to pay comes from TOTALE and not from the invoice total above it. For type 5 the two
    // read 12.200,00 and 10.000,00.
    out << "T|R|190|233|8|I|1.150,00" << QStringLiteral("T|R|190|240|8|I|") + c.totaleFattura
        << QStringLiteral("T|R|190|248|8|BI|") + TOT << "T|L|13|214|8|BI|Bonifico bancario";
    return out;
}

// Used in the failure output and in the names of the PDF copies kept by the last PDF test.
const char *nomeFinestra(FinestraFattura f)
{
    switch (f) {
    case FinestraFattura::Veicoli:
        return "veicoli";
    case FinestraFattura::Provvigioni:
        return "provvigioni";
    case FinestraFattura::Margine:
        return "margine";
    }
    // Reached just by a value outside the enumerators. With no default in the switch, compilers
    // that check it can point out a window added later.
    return "?";
}

} // namespace

TEST_F(StampaFatturaTest, EveryTypePrintsItsRowsNoteAndTotals)
{
    for (const Caso &c : kCasi) {
        SCOPED_TRACE(std::string("tipo \"") + c.tipo + "\" finestra " + nomeFinestra(c.finestra));
        // A new recorder for each case: stampa() expects to find a single job in it.
        ScopedPrintRecorder rec;
        const QStringList page = stampa(fattura(c.tipo), c.finestra, rec);
        // The whole page is compared in order, so an item that is added, missing or moved fails as
        // much as a wrong text.
        const QStringList atteso = pianoFisso(c.importoDescrizione, c.finestra) + sezioneAttesa(c);
        EXPECT_EQ(page, atteso) << asText(page);
    }
    // Messages are cleared before the test and not between cases, so this covers the whole table.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StampaFatturaTest, EveryTextIsArialAndEveryRuleSolidAndThin)
{
    ScopedPrintRecorder rec;
    // Type 8 fills much of the page: two summary rows, two notes and the stamp duty.
    stampa(fattura("8"), FinestraFattura::Veicoli, rec);
    for (const PrintItem &i : rec.items()) {
        if (i.kind == PrintItem::Text) {
            EXPECT_EQ(i.fontName, "Arial") << i.text.toStdString();
        }
        if (i.kind == PrintItem::Rect) {
            EXPECT_EQ(i.drawWidth, 1);
            EXPECT_EQ(i.drawStyle, 0);
        }
    }
    // The logo keeps its size in pixels; it is recorded first, ahead of the texts.
    EXPECT_EQ(rec.items().first().pictureSize, QSize(150, 60));
}

// The routine is the same for the three windows: a code that all of them know
// prints the same page from each, but for the register's mark in the number.
TEST_F(StampaFatturaTest, TheSameInvoicePrintsTheSamePageFromEveryWindow)
{
    const QStringList titoli = {"T|L|13|102|10|-|Fattura n.° 7 / 2026  del 14/12/2026",
                                "T|L|13|102|10|-|Fattura n.° 7 / P / 2026  del 14/12/2026",
                                "T|L|13|102|10|-|Fattura n.° 7 / M / 2026  del 14/12/2026"};
    // Codes "20" and "30" are left out because the vehicle window alone knows them; from the other
    // two they would print bare frames.
    for (const char *tipo :
         {"1", "2", "13", "3", "12", "14", "4", "5", "15", "6", "7", "16", "11", "8", "9", "10"}) {
        QList<QStringList> pagine;
        for (FinestraFattura f :
             {FinestraFattura::Veicoli, FinestraFattura::Provvigioni, FinestraFattura::Margine}) {
            ScopedPrintRecorder rec;
            pagine << stampa(fattura(tipo), f, rec);
        }
        // The title is checked and then taken out, as it is the one line that may differ. What
        // remains must be equal item by item.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(pagine[i].value(7), titoli[i]) << tipo;
            pagine[i].removeAt(7);
        }
        EXPECT_EQ(pagine[0], pagine[1]) << tipo;
        EXPECT_EQ(pagine[0], pagine[2]) << tipo;
    }
}

TEST_F(StampaFatturaTest, ThePrintoutIsNamedWithItsRegistersMark)
{
    // The name of the print job has no blanks around the slashes, unlike the title on the page:
    // "7/P/2026" against "7 / P / 2026".
    const struct {
        FinestraFattura finestra;
        const char *nome;
    } casi[] = {
        {FinestraFattura::Veicoli, "Fattura 7/2026"},
        {FinestraFattura::Provvigioni, "Fattura 7/P/2026"},
        {FinestraFattura::Margine, "Fattura 7/M/2026"},
    };
    for (const auto &c : casi) {
        ScopedPrintRecorder rec;
        Stampa s;
        ASSERT_TRUE(fatture::StampaFattura(fattura("2"), c.finestra, s));
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_EQ(rec.jobs().last().title, QString::fromUtf8(c.nome));
    }
}

TEST_F(StampaFatturaTest, TitleByDocumentType)
{
    // Three document types decide the wording: TD01, TD04 and TD02. The others, an empty one
    // included, fall back to "Fattura".
    const struct {
        const char *documento;
        const char *titolo;
    } casi[] = {
        {"TD01 - Fattura", "Fattura n.° 7 / 2026  del 14/12/2026"},
        {"TD04 - Nota di credito", "Nota di credito n.° 7 / 2026  del 14/12/2026"},
        {"TD02 - Acconto/anticipo su fattura", "Fattura in acconto n.° 7 / 2026  del 14/12/2026"},
        // Any other document type, or none (invoices saved from the dossier
        // window carry none), still prints number and date.
        {"", "Fattura n.° 7 / 2026  del 14/12/2026"},
        {"TD05 - Nota di debito", "Fattura n.° 7 / 2026  del 14/12/2026"},
        {"TD24 - Fattura differita di cui all’art.21, comma 4, lett. a)",
         "Fattura n.° 7 / 2026  del 14/12/2026"},
        {"dall’estero", "Fattura n.° 7 / 2026  del 14/12/2026"},
    };
    for (const auto &c : casi) {
        DatiStampaFattura d = fattura();
        d.tipoDocumento = QString::fromUtf8(c.documento);
        ScopedPrintRecorder rec;
        const QStringList page = stampa(d, FinestraFattura::Veicoli, rec);
        // value(7) gives an empty string when the page is shorter, so a missing title shows up as
        // a failed comparison.
        EXPECT_EQ(page.value(7), QStringLiteral("T|L|13|102|10|-|") + QString::fromUtf8(c.titolo))
            << c.documento;
    }
}

TEST_F(StampaFatturaTest, AmountsAsNumbersAndTextsAsTyped)
{
    // Text that reads as a number is reformatted with thousands dots and two decimals; other text
    // such as "da definire" is printed unchanged. Zero is an amount and prints, an empty box
    // doesn't.
    const struct {
        const char *casella;
        const char *stampato; // "" prints nothing
    } casi[] = {
        {"1234,5", "1.234,50"},
        {"1000000", "1.000.000,00"},
        {"1.000.000,00", "1.000.000,00"},
        {"0", "0,00"},
        {"-1234,5", "-1.234,50"},
        {"da definire", "da definire"},
        {"", ""},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.casella);
        DatiStampaFattura d = fattura("2");
        d.imponibile = c.casella;
        ScopedPrintRecorder rec;
        const QStringList page = stampa(d, FinestraFattura::Veicoli, rec);
        const QString stampato = QString::fromUtf8(c.stampato);
        // The description row always shows the euro sign.
        EXPECT_TRUE(page.contains("T|R|193|133|10|I|€   " + stampato)) << asText(page);
        // The taxable amount appears in the summary row, ending at 30 mm, and in the totals
        // column, ending at 190 mm. Both must follow the same formatting.
        for (const char *posto : {"T|R|30|190|8|I|", "T|R|190|212|8|I|"}) {
            // contains() compares whole lines. For an empty box it therefore looks for an item
            // with no text, which must not be on the page.
            const bool c1 = page.contains(posto + stampato);
            EXPECT_EQ(c1, !stampato.isEmpty()) << posto << asText(page);
        }
        // Right-aligned: a long amount grows to the left of its place.
        const PrintItem *riga = rec.findText(stampato);
        // Left edge plus width is the right edge, and it stays at 30 mm for "0,00" as for
        // "1.000.000,00".
        if (riga && !stampato.isEmpty()) {
            EXPECT_NEAR(riga->xMm + riga->wMm, 30, 0.01);
        }
    }
}

// A free invoice prints the row of each amount it carries: ESENTE alone
// has no VAT row, IMPONIBILE alone no exempt row.
TEST_F(StampaFatturaTest, AFreeInvoicePrintsOnlyTheRowsOfItsAmounts)
{
    // A taxable amount of "0" counts as none, just like an empty box.
    const struct {
        const char *imponibile, *esente;
        bool rigaIva, rigaEsente;
    } casi[] = {
        {"", "1234,5", false, true},
        {"0", "1234,5", false, true},
        {"10000", "", true, false},
        {"10000", "1234,5", true, true},
    };
    // The free invoice has code "1" in the commission window and "30" in the vehicle window. Both
    // lead to the same section, so the cases run on each.
    for (const auto &finestra :
         {std::pair{"1", FinestraFattura::Provvigioni}, {"30", FinestraFattura::Veicoli}})
        for (const auto &c : casi) {
            SCOPED_TRACE(std::string(finestra.first) + " imponibile \"" + c.imponibile + "\" esente \"" +
                         c.esente + "\"");
            DatiStampaFattura d = fattura(finestra.first);
            d.imponibile = c.imponibile;
            d.esente = c.esente;
            // The VAT is emptied along with an empty IMPONIBILE. With "0" it stays at 2200 and the
            // row must still be missing: the taxable amount decides, not the tax.
            if (!*c.imponibile)
                d.iva.clear();
            ScopedPrintRecorder rec;
            const QStringList page = stampa(d, finestra.second, rec);
            // The rate and the note stand for the whole VAT row, as they are its fixed texts.
            EXPECT_EQ(page.contains("T|R|44|190|8|I|22 %"), c.rigaIva) << asText(page);
            EXPECT_EQ(page.contains("T|L|66|190|8|I|Iva al 22 %"), c.rigaIva) << asText(page);
            // The exempt row stays at 196 mm even when no VAT row is above it; it doesn't move up
            // to 190.
            EXPECT_EQ(page.contains(QStringLiteral("T|L|66|196|8|I|") + kArt15), c.rigaEsente)
                << asText(page);
        }
}

// The stamp duty prints from the first cent above 77,47 of the amount
// outside VAT, whether the type keeps it as exempt or as taxable; a type
// wholly inside VAT never prints it.
TEST_F(StampaFatturaTest, TheStampDutyPrintsFromTheCentAboveItsThreshold)
{
    // Exactly 77,47 prints no stamp duty, 77,48 does. Type 2 has nothing outside VAT, so not even
    // a million brings it.
    const struct {
        const char *tipo;
        const char *importo;
        bool bollo;
    } casi[] = {
        {"13", "77,47", false}, {"13", "77,48", true}, {"8", "77,47", false},
        {"8", "77,48", true},   {"2", "77,48", false}, {"2", "1.000.000,00", false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.importo);
        DatiStampaFattura d = fattura(c.tipo);
        // The same amount goes in both boxes, so a case holds whichever of the two the type counts
        // as outside VAT.
        d.imponibile = c.importo;
        d.esente = c.importo;
        ScopedPrintRecorder rec;
        const QStringList page = stampa(d, FinestraFattura::Veicoli, rec);
        // Note and amount are separate items on the page and have to appear or stay away together.
        EXPECT_EQ(page.contains("T|L|66|205|8|I|Imposta di bollo assolta in modo virtuale"), c.bollo)
            << asText(page);
        EXPECT_EQ(page.contains("T|R|30|205|8|I|2,00"), c.bollo) << asText(page);
    }
}

TEST_F(StampaFatturaTest, AddresseeLinesAsTheBoxesHoldThem)
{
    DatiStampaFattura d = fattura();
    d.partitaIva.clear();
    d.codiceFiscale.clear();
    d.citta.clear();
    ScopedPrintRecorder rec;
    const QStringList page = stampa(d, FinestraFattura::Veicoli, rec);
    // Items 4 to 6 of the page. The blanks between postcode, town and province are fixed, so an
    // empty town leaves two of them, and the labels print even with nothing after them.
    EXPECT_EQ(page.mid(4, 3), (QStringList{"T|L|113|80|10|-|20121  MI",
                                           "T|L|113|85|10|-|P.Iva: ", "T|L|113|90|10|-|Cod.Fisc.: "}))
        << asText(page);
}

TEST_F(StampaFatturaTest, DescriptionAndPaymentOfSeveralLines)
{
    DatiStampaFattura d = fattura();
    // Typed in a box (LF) or stored (CR LF), with blanks around the lines.
    d.descrizione = "Vendita veicolo\n  FIAT PANDA  \r\nTarga AB123CD";
    // The payment text is split into lines like the description, starting at 214 mm.
    d.pagamento = "Bonifico\na 30 giorni";
    ScopedPrintRecorder rec;
    Stampa s;
    ASSERT_TRUE(fatture::StampaFattura(d, FinestraFattura::Veicoli, s));
    const PrintItem *primo = rec.findText("Vendita veicolo");
    const PrintItem *secondo = rec.findText("FIAT PANDA");
    const PrintItem *terzo = rec.findText("Targa AB123CD");
    // Finding each line as a text of its own already shows that the breaks were honoured and the
    // outer blanks removed. The pointers are dereferenced below, so a missing one ends the test.
    ASSERT_TRUE(primo && secondo && terzo);
    EXPECT_NEAR(primo->yMm, 133, 0.01);
    // Lines advance by the height of the text itself, so the third stands two heights under the
    // first.
    EXPECT_NEAR(secondo->yMm, 133 + primo->hMm, 0.01);
    EXPECT_NEAR(terzo->yMm, 133 + 2 * primo->hMm, 0.01);
    // The second line was typed with two leading blanks; starting at 13 mm, it was trimmed and not
    // just printed with them.
    EXPECT_NEAR(secondo->xMm, 13, 0.01);
    const PrintItem *bonifico = rec.findText("Bonifico");
    const PrintItem *giorni = rec.findText("a 30 giorni");
    ASSERT_TRUE(bonifico && giorni);
    EXPECT_NEAR(bonifico->yMm, 214, 0.01);
    EXPECT_NEAR(giorni->yMm, 214 + bonifico->hMm, 0.01);
    // The style must hold for the later lines too, not for the first alone.
    EXPECT_TRUE(giorni->bold && giorni->italic);
}

TEST_F(StampaFatturaTest, ALongDescriptionOrPaymentWrapsLeftOfTheDoubleRule)
{
    // Two ways of breaking a line: at the blanks between words, and inside a word that is wider
    // than the column and has no blank to break at.
    const struct {
        const char *caso, *descrizione, *pagamento;
    } casi[] = {
        {"the plate look-up's line",
         "PROVVIGIONI SU VENDITA VEICOLO  PANDA 1.2 LOUNGE TARGA: AB123CD TELAIO N.: ZFA31200000123456 "
         "Nicolò's",
         "Bonifico bancario a trenta giorni data fattura fine mese presso la Banca dell'Adriatico filiale di "
         "Pescara"},
        {"one word wider than the column",
         "ZFA31200000123456ZFA31200000123456ZFA31200000123456ZFA31200000123456XYZ",
         "IT60X0542811101000000123456IT60X0542811101000000123456IT60X0542811101000000123456"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        DatiStampaFattura d = fattura();
        d.descrizione = QString::fromUtf8(c.descrizione);
        d.pagamento = QString::fromUtf8(c.pagamento);
        ScopedPrintRecorder rec;
        Stampa s;
        ASSERT_TRUE(fatture::StampaFattura(d, FinestraFattura::Veicoli, s));
        // Puts the left column back together between two heights. Its limits keep out the
        // neighbours: 132 to 180 skips the headings at 126 and 186, 213 to 240 skips "Pagamento"
        // at 210.
        const auto leggiDa = [&](double yDa, double yA) {
            QString letto;
            double yPrima = 0;
            for (const PrintItem &i : rec.items()) {
                // Wrapped lines start at 13 mm. Texts further right belong to other columns.
                if (i.kind != PrintItem::Text || i.xMm > 20 || i.yMm < yDa || i.yMm > yA)
                    continue;
                // 145 mm is the first line of the double rule, where the amounts begin.
                EXPECT_LE(i.xMm + i.wMm, 145.0) << i.text.toStdString();
                // Items come in printing order, so rising heights mean that the pieces are joined
                // in reading order and no two lines share a place.
                EXPECT_GT(i.yMm, yPrima) << i.text.toStdString(); // one under another
                yPrima = i.yMm;
                letto += i.text;
            }
            // A break swallows the blank it falls on. Blanks are dropped from both sides of the
            // comparison, so that it tests whether any letter was lost and not where the lines
            // end.
            return letto.remove(QLatin1Char(' '));
        };
        EXPECT_EQ(leggiDa(132, 180), QString::fromUtf8(c.descrizione).remove(QLatin1Char(' ')));
        EXPECT_EQ(leggiDa(213, 240), QString::fromUtf8(c.pagamento).remove(QLatin1Char(' ')));
    }
}

TEST_F(StampaFatturaTest, ThePageDoesNotDependOnAnEarlierPrintout)
{
    QStringList pulita;
    {
        // In a block of its own, so that this recorder is gone before the next one is installed.
        ScopedPrintRecorder rec;
        pulita = stampa(fattura("10"), FinestraFattura::Veicoli, rec);
    }
    ScopedPrintRecorder rec;
    Stampa s;
    // Settings that a previous printout could leave on a kept Stampa. The routine has to set its
    // own font, size, rules and line spacing before it draws, or the page would differ from the
    // clean one.
    s.FontName("Courier New");
    s.FontBold(true);
    s.Fontsize(20);
    s.DrawWidth(5);
    s.DrawStyle(2);
    s.SpaziaturaLinea(3);
    ASSERT_TRUE(fatture::StampaFattura(fattura("10"), FinestraFattura::Veicoli, s));
    EXPECT_EQ(printLines(rec), pulita);
}

TEST_F(StampaFatturaTest, WithoutLogoTheCompanyStandsInItsPlace)
{
    DatiStampaFattura d = fattura();
    // A null image is how a missing logo is told.
    d.logo = QImage();
    d.ditta.ragioneSociale = "AUTO SANT'ANNA S.R.L.";
    d.ditta.indirizzo = "VIA GARIBALDI";
    d.ditta.civico = "12";
    d.ditta.cap = "10121";
    d.ditta.citta = "TORINO";
    d.ditta.provincia = "TO";
    d.ditta.partitaIva = "09876543210";
    ScopedPrintRecorder rec;
    const QStringList page = stampa(d, FinestraFattura::Veicoli, rec);
    // Four company lines take the place of the single picture item, and "Spett.le" follows at its
    // usual height: the rest of the page doesn't move.
    EXPECT_EQ(page.mid(0, 5),
              (QStringList{"T|L|13|8|12|B|AUTO SANT'ANNA S.R.L.", "T|L|13|14|9|-|VIA GARIBALDI 12",
                           "T|L|13|18.5|9|-|10121 TORINO TO", "T|L|13|23|9|-|P.Iva: 09876543210",
                           "T|L|113|65|10|-|Spett.le"}))
        << asText(page);
    EXPECT_TRUE(messages().isEmpty());

    // A sole trader: surname and name.
    d.ditta.ragioneSociale.clear();
    // Surname and name count when the company name is empty, joined in that order.
    d.ditta.cognome = "ROSSI";
    d.ditta.nome = "MARIO";
    ScopedPrintRecorder rec2;
    // A second recorder, because the first one already holds a job and stampa() accepts just one.
    EXPECT_EQ(stampa(d, FinestraFattura::Veicoli, rec2).value(0), "T|L|13|8|12|B|ROSSI MARIO");
}

// A new folder: no letterhead and no company yet. Nothing stands in for
// them, and the page prints with no error about a picture.
TEST_F(StampaFatturaTest, WithoutLogoAndCompanyThePagePrintsWithoutAnError)
{
    DatiStampaFattura d = fattura();
    d.logo = QImage();
    ScopedPrintRecorder rec;
    const QStringList page = stampa(d, FinestraFattura::Veicoli, rec);
    // The first message is read for the output only if the check fails, that is, when the list has
    // at least one.
    EXPECT_TRUE(messages().isEmpty()) << messages()[0].text.toStdString();
    QStringList atteso = pianoFisso(IMP);
    // Takes out the picture, the first item. What is left must then begin the page with nothing in
    // its place.
    atteso.removeFirst();
    // Compares the frames alone; the rows of the type follow them and are covered elsewhere.
    EXPECT_EQ(page.mid(0, atteso.size()), atteso) << asText(page);
}

TEST_F(StampaFatturaTest, AnEmptyInvoiceIsToldAndStartsNoJob)
{
    DatiStampaFattura d;
    // Logo, VAT rate and document type are present, yet the invoice still counts as empty: none of
    // them makes it worth printing.
    d.logo = fattura().logo;
    d.aliquotaIva = "22";
    d.tipoDocumento = "TD01 - Fattura";
    ScopedPrintRecorder rec;
    std::unique_ptr<Stampa> objStampa;
    // This overload makes the Stampa when the pointer is null. An empty invoice is refused before
    // that, so the pointer stays null and no job is begun.
    EXPECT_FALSE(fatture::StampaFattura(d, FinestraFattura::Margine, objStampa));
    EXPECT_TRUE(rec.jobs().isEmpty());
    EXPECT_FALSE(objStampa);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Nessuna fattura da stampare !!!");

    // A new invoice with its number only is printed.
    d.numero = "8";
    // Goes on with the same null pointer, which shows that a refusal doesn't prevent a later
    // print.
    EXPECT_TRUE(fatture::StampaFattura(d, FinestraFattura::Margine, objStampa));
    // One job in all, as the refused call added none to this recorder.
    EXPECT_EQ(rec.jobs().size(), 1);
}

TEST_F(StampaFatturaTest, TheWindowsPrintObjectIsMadeOnceAndKept)
{
    ScopedPrintRecorder rec;
    std::unique_ptr<Stampa> objStampa;
    ASSERT_TRUE(fatture::StampaFattura(fattura("20"), FinestraFattura::Veicoli, objStampa));
    ASSERT_TRUE(objStampa);
    // Keeps just the address for the comparison; the object remains owned by objStampa.
    const Stampa *primo = objStampa.get();
    ASSERT_TRUE(fatture::StampaFattura(fattura("20"), FinestraFattura::Veicoli, objStampa));
    EXPECT_EQ(objStampa.get(), primo);
    // Both prints go to one recorder as separate jobs, with equally many items: the kept object
    // carries nothing over from the first page to the second.
    ASSERT_EQ(rec.jobs().size(), 2);
    EXPECT_EQ(rec.jobs()[0].items.size(), rec.jobs()[1].items.size());
}

TEST_F(StampaFatturaTest, SectionOfEachCodeByWindow)
{
    // The section picks the rows to print. In the vehicle window rental "20" is printed as "2" and
    // free "30" as "1", while "13" stands for itself. An empty section, as for "3 " with its
    // blank, leaves the frames alone.
    EXPECT_EQ(fatture::sezioneFattura("20", FinestraFattura::Veicoli), "2");
    EXPECT_EQ(fatture::sezioneFattura("30", FinestraFattura::Veicoli), "1");
    EXPECT_EQ(fatture::sezioneFattura("20", FinestraFattura::Provvigioni), "");
    EXPECT_EQ(fatture::sezioneFattura("13", FinestraFattura::Veicoli), "13");
    EXPECT_EQ(fatture::sezioneFattura("3", FinestraFattura::Margine), "3");
    EXPECT_EQ(fatture::sezioneFattura("3 ", FinestraFattura::Margine), "");
}

// ---- As a PDF --------------------------------------------------------------------

namespace {

// A word of the PDF with its box in millimetres from the top left corner, the same measure the
// layout uses.
struct ParolaPdf {
    QString testo;
    double xMin, yMin, xMax, yMax;
};

QList<ParolaPdf> parolePdf(const QString &pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", pdf, "-"});
    // A program that is missing, slow or failing gives an empty list, which the test reports as
    // pdftotext having produced nothing.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression tag(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    // pdftotext gives points, 72 to the inch. The left margin at 36.85 points becomes 13 mm.
    constexpr double mmPerPt = 25.4 / 72;
    QList<ParolaPdf> out;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString t = m.captured(5);
        // The output is HTML, where an apostrophe may be written as an entity; undone here, so
        // that "D'ANNUNZIO" can be found as typed.
        t.replace("&apos;", "'").replace("&amp;", "&").replace("&quot;", "\"");
        out.append({t, m.captured(1).toDouble() * mmPerPt, m.captured(2).toDouble() * mmPerPt,
                    m.captured(3).toDouble() * mmPerPt, m.captured(4).toDouble() * mmPerPt});
    }
    return out;
}

// The word with this text whose top is nearest to y mm (pdftotext reads the
// page in its own order).
const ParolaPdf *parola(const QList<ParolaPdf> &parole, const QString &testo, double y)
{
    // The same word can stand in several places, as 10.000,00 does in the description row, the
    // summary and the totals, so the height chooses. Null when the word is absent. The pointer
    // looks into the caller's list and is valid as long as that is.
    const ParolaPdf *migliore = nullptr;
    for (const ParolaPdf &p : parole)
        if (p.testo == testo && (!migliore || std::abs(p.yMin - y) < std::abs(migliore->yMin - y)))
            migliore = &p;
    return migliore;
}

// The page rendered at 150 dpi.
QImage immagine(const QString &pdf, const QString &dir)
{
    // With -singlefile the image is named after the base alone, without a page number. Each call
    // on the same folder overwrites the previous image.
    const QString base = QDir(dir).filePath("pagina");
    QProcess p;
    p.start("pdftoppm", {"-png", "-r", "150", "-singlefile", pdf, base});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage(base + ".png");
}

// Share of pixels that are not white on the row nearest to y mm, from x1 to
// x2 mm (the darkest of three rows, as a thin rule may fall between two).
double scuro(const QImage &img, double yMm, double x1Mm, double x2Mm)
{
    // About 5.9 pixels to the millimetre: the rule at 125 mm falls on row 738, and rows 737 to 739
    // are examined.
    constexpr double px = 150 / 25.4;
    double migliore = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        const int y = int(std::lround(yMm * px)) + dy;
        int n = 0, tot = 0;
        // Counts the pixels darker than 200 out of 255, so a rule softened to grey still counts.
        // The heights passed must be on the page, as pixel() needs valid coordinates.
        for (int x = int(x1Mm * px); x <= int(x2Mm * px); ++x, ++tot)
            if (qGray(img.pixel(x, y)) < 200)
                ++n;
        migliore = std::max(migliore, tot ? double(n) / tot : 0);
    }
    return migliore;
}

// Prints to real files in a data folder. With no recorder installed the pages go to the printer's
// PDF output, and the defaults are restored before and after so that other tests are not affected.
class StampaFatturaPdfTest : public testsupport::DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        messages().clear();
        Printer::instance().setRecorder(nullptr);
        Printer::instance().restoreDefaults();
    }
    void TearDown() override
    {
        Printer::instance().restoreDefaults();
        DataFolderTest::TearDown();
    }
};

} // namespace

TEST_F(StampaFatturaPdfTest, OnePagePerWindowReadsBackInPlace)
{
    // The sign of x tells which edge to check: 113 is a left edge, -193 a right edge at 193 mm.
    // Zero checks the height alone, for words inside a sentence whose place depends on the font.
    struct Attesa {
        const char *testo;
        double x; // left edge; < 0: right edge at -x
        double y;
    };
    const struct {
        FinestraFattura finestra;
        const char *tipo;
        std::vector<Attesa> proprie;
    } casi[] = {
        // A rental invoice: now with its VAT row and totals.
        {FinestraFattura::Veicoli, "20", {{"al", 0, 190}, {"12.200,00", -190, 240}}},
        {FinestraFattura::Provvigioni, "4", {{"imponibile", -144, 233}, {"sul", 0, 233}}},
        {FinestraFattura::Margine, "3", {{"assolta", 0, 190}, {"2.200,00", -62, 190}}},
    };
    // pdftotext splits texts at the blanks, so single words are expected: the amount of the
    // description row is found without its euro sign.
    const Attesa comuni[] = {
        {"Spett.le", 113, 65}, {"D'ANNUNZIO", 113, 70},  {"Fattura", 13, 102},    {"Descrizione", 58, 126},
        {"Vendita", 13, 133},  {"10.000,00", -193, 133}, {"Imponibile", 13, 186}, {"Netto", 147, 244},
        {"Bonifico", 13, 214}, {"1.234,50", -190, 219},
    };
    QTemporaryDir immagini;
    ASSERT_TRUE(immagini.isValid());
    for (const auto &c : casi) {
        SCOPED_TRACE(nomeFinestra(c.finestra));
        Stampa s;
        ASSERT_TRUE(fatture::StampaFattura(fattura(c.tipo), c.finestra, s));
        // Available once the print has returned; the file lies under "Stampe" in the data folder.
        const QString file = Printer::instance().lastPdfFile();
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_TRUE(file.startsWith(QDir(dataDir()).filePath("Stampe")));
        const QList<ParolaPdf> parole = parolePdf(file);
        ASSERT_FALSE(parole.isEmpty()) << "pdftotext produced nothing";
        std::vector<Attesa> attese(std::begin(comuni), std::end(comuni));
        attese.insert(attese.end(), c.proprie.begin(), c.proprie.end());
        for (const Attesa &a : attese) {
            // Asserted before its edges are read, since the word may be missing.
            const ParolaPdf *p = parola(parole, QString::fromUtf8(a.testo), a.y);
            ASSERT_NE(p, nullptr) << a.testo;
            if (a.x > 0) {
                EXPECT_NEAR(p->xMin, a.x, 0.6) << a.testo;
            } else if (a.x < 0) {
                EXPECT_NEAR(p->xMax, -a.x, 0.6) << a.testo;
            }
            // Word boxes follow the font and not the drawn ink, hence a tolerance of less than a
            // millimetre, much smaller than the 5 mm between the summary rows.
            EXPECT_NEAR(p->yMin, a.y, 0.8) << a.testo;
        }

        // As an image: the rules are drawn across the page, the page is white
        // between them.
        const QImage img = immagine(file, immagini.path());
        ASSERT_FALSE(img.isNull()) << "pdftoppm produced nothing";
        // Measured from 14 to 192 mm, just inside the frame of 13 to 193, so that its ends don't
        // matter.
        for (double y : {125.0, 130.0, 186.0, 209.0, 244.0, 256.0})
            EXPECT_GT(scuro(img, y, 14, 192), 0.95) << "rule at " << y;
        // This rule belongs to the totals column and starts at 146 mm, so it is measured from
        // there and not across the page.
        EXPECT_GT(scuro(img, 216, 147, 192), 0.95);
        // 120 mm lies between the title and the frame, 270 mm below the last rule: both have to be
        // white.
        EXPECT_LT(scuro(img, 120, 14, 192), 0.01);
        EXPECT_LT(scuro(img, 270, 14, 192), 0.01);

        // Kept for a look when asked.
        const QString copia = qEnvironmentVariable("RUK_STAMPE_COPIA");
        // Nothing is copied unless the variable is set.
        if (!copia.isEmpty()) {
            QDir().mkpath(copia);
            const QString nome = QDir(copia).filePath(QString("fattura-%1").arg(nomeFinestra(c.finestra)));
            // QFile::copy refuses to replace an existing file, so the copy of an earlier run is
            // removed first.
            QFile::remove(nome + ".pdf");
            QFile::copy(file, nome + ".pdf");
            img.save(nome + ".png");
        }
    }
    EXPECT_TRUE(messages().isEmpty());
}

// Long values: the addressee wraps whole inside its block, amounts of
// millions stay whole inside their cells, and no text runs over another or
// off the paper, for the types with one or two summary rows.
TEST_F(StampaFatturaTest, LongValuesStayInsideTheirBoxes)
{
    const QString cliente = "SOCIETÀ COOPERATIVA AUTOTRASPORTATORI RIUNITI DELL'ADRIATICO E DEL MOLISE "
                            "A RESPONSABILITÀ LIMITATA";
    const QString indirizzo = "VIA DEL CONSORZIO INDUSTRIALE DELLA VAL PESCARA ZONA ARTIGIANALE SUD "
                              "CAPANNONE 12 INTERNO 4";
    // Types 2 and 4 have one summary row, 13 and 8 two; 4 also has the withholding note beside the
    // totals.
    for (const char *tipo : {"2", "13", "8", "4"}) {
        SCOPED_TRACE(tipo);
        DatiStampaFattura d = fattura(tipo);
        d.cliente = cliente;
        d.indirizzo = indirizzo;
        d.imponibile = "25123456,78";
        d.esente = "3123456,78";
        d.iva = "5527160,49";
        d.ritenuta = "2889197,53";
        d.totale = "33773773,83";
        ScopedPrintRecorder rec;
        Stampa s;
        ASSERT_TRUE(fatture::StampaFattura(d, FinestraFattura::Veicoli, s));
        // Compared with an empty list rather than counted, so that a failure shows which texts
        // collide or leave the A4 sheet.
        EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());
        // The addressee is whole, on lines inside the block.
        QStringList righe;
        // The block runs from 113 mm to the right edge at 193. The heights leave out "Spett.le" at
        // 65 and the title at 102, and the small margins absorb rounding.
        for (const PrintItem &i : rec.texts())
            if (i.xMm >= 112.9 && i.yMm >= 69 && i.yMm < 100) {
                righe << i.text;
                EXPECT_LE(i.xMm + i.wMm, 193.01) << i.text.toStdString();
            }
        // Lines are joined with the blank that the break took away. The text must begin with name
        // and address; postcode, town and tax codes follow.
        EXPECT_TRUE(righe.join(' ').startsWith(cliente + ' ' + indirizzo)) << righe.join('|').toStdString();
        // Amounts whole, inside the frame and their columns.
        for (const char *importo : {"25.123.456,78", "5.527.160,49", "33.773.773,83"}) {
            // Found as one text, so not shortened or split. The summary amount ends at 30 mm and
            // the frame begins at 13, which leaves 17 mm for "25.123.456,78".
            const PrintItem *i = rec.findText(importo);
            ASSERT_NE(i, nullptr) << importo;
            EXPECT_GE(i->xMm, 13) << importo;
        }
        // The tax is printed twice. A left edge under 65 mm picks the one in the summary, whose
        // column runs from 45 to 65, and not the one in the totals that ends at 190.
        for (const PrintItem &i : rec.texts())
            if (i.text == "5.527.160,49" && i.xMm < 65) { // the summary row's tax, right of the rate's rule
                EXPECT_GE(i.xMm, 45) << i.text.toStdString();
            }
    }
}
