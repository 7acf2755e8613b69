// Every listing printed from one archive on the print recorder: title,
// headings, the rows' cells, the totals block and the page foot, one row of
// a table per listing; then the page breaks of every listing with a page
// exactly full and one row more.
#include <QLabel>
#include <algorithm>
#include <QPushButton>

#include "AvanzamentoStampa.h"
#include "DBGrid.h"
#include "ElenchiTestUtil.h"
#include "ElencoStampa.h"
#include "FiltroElenchi.h"
#include "PrintLayoutChecks.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "Stampa.h"
#include "frmElenchi.h"

using namespace elenchitest;
using namespace elenchi;

namespace {

// filtro decides how the rest of a case is read. At -1, sql and codice go straight into the
// selection and modo, dal, al and canale are not looked at. At 0 or 1 those four texts pass
// through preparaFiltro and sql is not read, which is why it may be null there.
struct Caso {
    const char *nome;
    // Selection: a filter mode (frmElenco or frmElenco1) with its typed
    // texts, or a statement of the main window's openers.
    int filtro; // 0 frmElenco, 1 frmElenco1, -1 direct
    // The mode as the filter window holds it. An empty text is a valid mode too: "vendite tra due
    // date" passes it and expects code 2.
    const char *modo;
    const char *dal;
    const char *al;
    const char *canale;
    const char *sql;
    // An input when filtro is -1, an expectation otherwise: the code that preparaFiltro must have
    // chosen. In both cases it also decides the font size and the length of the rule expected on
    // the page.
    const char *codice;
    // Expectations.
    int orientamento;
    const char *titolo;
    const char *intestazioni; // "x:text" joined by ';'
    // The exact number of rows, not a minimum. The line after the last one must be empty, and the
    // totals block is looked for only below it.
    int righe;
    const char *riga1;  // cells of the first row, "A|x|text" joined by ';'
    const char *riga2;  // of the second row, empty when not checked
    // Listed in print order. An empty text is checked as well: it says that nothing may be printed
    // between the last row and the page foot.
    const char *totali; // "A|x|y|pt|B|text" joined by ';'
};

// The start of the period for the rows that righeComplete builds. The cases of the table spell
// their own dates, and the member dal of Caso is a separate thing.
const QString dal = QStringLiteral("01/01/2024");

// The amounts follow from 22 per cent VAT included in the price. A purchase of 12.200,00 holds
// 2.200,00 and one of 1.000,00 holds 180,33, together 2.380,33 on a taxable 10.819,67. On a margin
// sale the VAT lies in the gain alone: 12.440,00 less 10.000,00 leaves 2.440,00, which is 2.000,00
// plus 440,00. Listing 2 adds that sale's whole 12.440,00 to the other's taxable 12.000,00, hence
// 24.440,00.
const Caso casi[] = {
    {"listino", -1, "", "", "", "",
     "select * from [Pratica] where [Venduta] = False order by [Marca],[Modello]", "0", 2,
     "Listino Veicoli in giacenza", "25:Veicolo;120:Targa;150:Colore;200:Immatricolazione;250:Km;270:Prezzo",
     2,
     "L|15|1;L|25|ALFA ROMEO GIULIA;L|120|EF333EE;L|150|ROSSO;L|200|05/03/2020;L|250|12000;R|279|12.500,00",
     "L|15|2;L|25|BMW X1", ""},
    {"giacenze annuali", 0, "10000", "01/01/2024", "31/01/2024", "", nullptr, "1", 1, "Veicoli in giacenza",
     "25:Veicolo;93:Targa;108:Immatric.;125:Data Carico;187:Costo", 1,
     "L|15|1;L|25|ALFA ROMEO GIULIA;L|93|EF333EE;L|108|05/03/2020;L|125|31/01/2024;R|196|1.000,00", "",
     "R|196|280|12|-|Valore Totale Magazzino  1.000,00"},
    {"acquisti tra due date", 0, "2000", "01/01/2024", "31/01/2024", "", nullptr, "2000", 1,
     "Veicoli acquistati dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;93:Targa;108:Immatric.;125:Data Carico;150:Costo;168:Spese;187:Prezzo", 3,
     "L|15|1;L|25|LANCIA YPSILON;L|93|CD222CC;L|125|01/01/2024;R|158|10.000,00",
     "L|15|2;L|25|FIAT PANDA;L|93|AB111AA;L|108|03/05/2019;L|125|10/01/2024;R|158|12.200,00;R|177|300,00;"
     "R|196|15.000,00",
     ""},
    {"vendite tra due date", 0, "", "01/01/2024", "31/01/2024", "", nullptr, "2", 2,
     "Elenco Veicoli Venduti dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;90:Targa;105:Data Acquisto;128:Canale;160:Acquisto;175:Iva Acquisto;200:Data Vendita;225:N. "
     "Fatt.;247:Vendita;267:Iva Vendita",
     3,
     "L|15|1;L|25|LANCIA YPSILON;L|90|CD222CC;R|122|01/01/2024;L|128|L'AQUILA;R|170|10.000,00;R|190|0,00;"
     "L|200|01/01/2024;R|233|8;R|255|12.440,00;R|282|440,00",
     "L|15|2;L|25|OPEL CORSA;L|90|GH555GG;R|122|31/12/2023;L|128|SEDE;L|200|15/01/2024;R|233|9",
     "L|20|194|9|B|TOTALE IMPONIBILE ACQUISTI  20.000,00  -  TOTALE IVA ACQUISTI   2.200,00  -  TOTALE "
     "IMPONIBILE VENDITE   24.440,00  -  TOTALE IVA VENDITE   3.080,00"},
    {"acquisti iva", 0, "100", "01/01/2024", "31/01/2024", "", nullptr, "100", 2,
     "Veicoli acquistati con Iva dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;100:Targa;130:Fornitore;200:Data Carico;240:Importo Iva;270:Costo", 2,
     "L|15|1;L|25|FIAT PANDA;L|100|AB111AA;L|130|AUTO ROSSI;L|200|10/01/2024;R|255|2.200,00;R|279|12.200,00",
     "L|15|2;L|25|ALFA ROMEO GIULIA;L|100|EF333EE;L|130|AUTO "
     "ROSSI;L|200|31/01/2024;R|255|180,33;R|279|1.000,00",
     "L|220|194|7|-|TOTALE IMPONIBILE ;R|279|194|7|-|10.819,67;L|220|198|7|-|TOTALE IVA "
     ";R|279|198|7|-|2.380,33"},
    // The margin listing prints the dossier without plate and supplier and goes on.
    {"acquisti margine", 0, "200", "01/01/2024", "29/02/2024", "", nullptr, "200", 2,
     "Veicoli acquistati con margine dal 01/01/2024 al 29/02/2024",
     "25:Veicolo;100:Targa;130:Fornitore;200:Data Carico;270:Costo", 2,
     "L|15|1;L|25|LANCIA YPSILON;L|100|CD222CC;L|130|PRIVATO;L|200|01/01/2024;R|279|10.000,00",
     "L|15|2;L|25|BMW X1;L|200|01/02/2024;R|279|2.500,50",
     "L|220|194|7|-|TOTALE IMPONIBILE ;R|279|194|7|-|12.500,50"},
    {"scadenza bollo", 0, "3", "01/01/2024", "31/01/2024", "", nullptr, "3", 1,
     "Veicoli con bollo in scadenza dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;70:Targa;100:Fornitore;170:Data Scadenza Bollo", 1,
     "L|15|1;L|25|ALFA ROMEO GIULIA;L|70|EF333EE;L|100|AUTO ROSSI;L|170|01/01/2024", "", ""},
    {"conto vendita", -1, "", "", "", "",
     "select * from [Pratica] where [Venduta] = False and [ContoVendita] = True", "4", 1,
     "Veicoli in conto vendita", "25:Veicolo;70:Targa;100:Fornitore;170:Data Carico", 1,
     "L|15|1;L|25|ALFA ROMEO GIULIA;L|70|EF333EE;L|100|AUTO ROSSI;L|170|31/01/2024", "", ""},
    {"giacenze per canale", 0, "4", "", "", "L'AQUILA", nullptr, "5", 1,
     "Veicoli in giacenza per canale L'AQUILA", "25:Veicolo;70:Targa;100:Fornitore;170:Data Carico", 1,
     "L|15|1;L|25|BMW X1;L|170|01/02/2024", "", ""},
    {"in carico da fornitore", 1, "1", "", "", "AUTO ROSSI", nullptr, "6", 1,
     "Veicoli in giacenza acquistati da AUTO ROSSI", "25:Veicolo;70:Targa;100:Fornitore;170:Data Carico", 1,
     "L|15|1;L|25|ALFA ROMEO GIULIA;L|70|EF333EE;L|100|AUTO ROSSI;L|170|31/01/2024", "", ""},
    {"in giacenza a rivenditore", 1, "2", "01/01/2024", "31/01/2024", "GARAGE SUD", nullptr, "7", 1,
     "Elenco Veicoli in Giacenza a GARAGE SUD dal 01/01/2024al 31/01/2024",
     "25:Veicolo;70:Targa;100:Fornitore;170:Data Carico", 1, "L|15|1;L|25|BMW X1;L|170|01/02/2024", "", ""},
    {"venduti da rivenditore", 1, "3", "01/01/2024", "31/01/2024", "GARAGE SUD", nullptr, "8", 1,
     "Elenco Veicoli Venduti da GARAGE SUD dal 01/01/2024al 31/01/2024",
     "25:Veicolo;70:Targa;100:Cliente;170:Data Vendita", 2,
     "L|15|1;L|25|FIAT PANDA;L|70|AB111AA;L|100|D'ANGELO NICOLÒ;L|170|31/01/2024",
     "L|15|2;L|25|LANCIA YPSILON;L|70|CD222CC;L|100|BIANCHI ANNA;L|170|01/01/2024", ""},
    {"venduti con finanziaria", 1, "4", "01/01/2024", "31/01/2024", "FIN SPA", nullptr, "9", 1,
     "Elenco Veicoli Venduti con finanziamento FIN SPA dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;70:Targa;100:Cliente;170:Prezzo Vendita", 2,
     "L|15|1;L|25|FIAT PANDA;L|70|AB111AA;L|100|D'ANGELO NICOLÒ;R|190|14.640,00", "", ""},
    {"certificati agenzia", 1, "5", "01/01/2024", "31/01/2024", "AG. NORD", nullptr, "10", 2,
     "Elenco Certificati di Proprietà AG. NORD dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;120:Targa;150:Tipo Pratica;200:Data Consegna;230:Data Ritiro;270:Prezzo", 1,
     "L|15|1;L|25|LANCIA "
     "YPSILON;L|120|CD222CC;L|150|RADIAZIONE;L|200|20/01/2024;L|230|25/01/2024;R|279|80,50",
     "", ""},
    {"giacenze con iva", -1, "", "", "", "",
     "select * from [Pratica] where [Venduta] = False and [IvaAcquisto] = False order by [Marca],[Modello]",
     "18", 2, "Veicoli in giacenza con Iva",
     "25:Veicolo;100:Targa;130:Fornitore;200:Data Carico;240:Importo Iva;270:Costo", 1,
     "L|15|1;L|25|ALFA ROMEO GIULIA;L|100|EF333EE;L|130|AUTO "
     "ROSSI;L|200|31/01/2024;R|255|180,33;R|279|1.000,00",
     "",
     "L|220|194|7|-|TOTALE IMPONIBILE ;R|279|194|7|-|819,67;L|220|198|7|-|TOTALE IVA ;R|279|198|7|-|180,33"},
    {"giacenze con margine", -1, "", "", "", "",
     "select * from [Pratica] where [Venduta] = False and [IvaAcquisto] = True order by [Marca],[Modello]",
     "19", 2, "Veicoli in giacenza con margine",
     "25:Veicolo;100:Targa;130:Fornitore;200:Data Carico;270:Costo", 1,
     "L|15|1;L|25|BMW X1;L|200|01/02/2024;R|279|2.500,50", "",
     "L|220|194|7|-|TOTALE IMPONIBILE ;R|279|194|7|-|2.500,50"},
    {"acquisti canale", 0, "8000", "01/01/2024", "31/01/2024", "SEDE", nullptr, "55", 2,
     "Veicoli acquistati con Iva dal 01/01/2024 al 31/01/2024 per SEDE",
     "25:Veicolo;100:Targa;130:Fornitore;200:Data Carico;240:Importo Iva;270:Costo", 2,
     "L|15|1;L|25|FIAT PANDA;L|100|AB111AA;L|130|AUTO ROSSI;L|200|10/01/2024;R|255|2.200,00;R|279|12.200,00",
     "",
     "L|220|194|7|-|TOTALE IMPONIBILE ;R|279|194|7|-|10.819,67;L|220|198|7|-|TOTALE IVA "
     ";R|279|198|7|-|2.380,33"},
    {"vendite canale", 0, "9000", "01/01/2024", "31/01/2024", "SEDE", nullptr, "56", 2,
     "Totale veicoli venduti dal 01/01/2024 al 31/01/2024 per SEDE",
     "25:Veicolo;120:Targa;150:Cliente;230:Data Vendita;270:Prezzo", 2,
     "L|15|1;L|25|OPEL CORSA;L|120|GH555GG;L|150|VERDI",
     "L|15|2;L|25|FIAT PANDA;L|120|AB111AA;"
     "L|150|D'ANGELO NICOLÒ;L|230|01/02/2024;R|279|14.640,00",
     ""},
    // The dossier without prices prints empty cells and adds nothing.
    {"vendite iva", 0, "5000", "01/01/2024", "31/01/2024", "", nullptr, "500", 2,
     "Veicoli venduti con Iva dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;100:Targa;130:Cliente;200:Data Vendita;240:Importo Iva;270:Prezzo", 2,
     "L|15|1;L|25|OPEL CORSA;L|100|GH555GG;L|130|VERDI;L|200|15/01/2024",
     "L|15|2;L|25|FIAT PANDA;L|100|AB111AA;L|130|D'ANGELO "
     "NICOLÒ;L|200|31/01/2024;R|255|2.640,00;R|279|14.640,00",
     "L|220|194|7|-|TOTALE IMPONIBILE ;R|279|194|7|-|12.000,00;L|220|198|7|-|TOTALE IVA "
     ";R|279|198|7|-|2.640,00"},
    {"vendite margine", 0, "6000", "01/01/2024", "31/01/2024", "", nullptr, "600", 2,
     "Veicoli venduti con margine dal 01/01/2024 al 31/01/2024",
     "25:Veicolo;85:Targa;105:Cliente;180:Data Vendita;210:Acquisto;230:Vendita;250:Margine;270:Importo Iva",
     1,
     "L|15|1;L|25|LANCIA YPSILON;L|85|CD222CC;L|105|BIANCHI "
     "ANNA;L|180|01/01/2024;R|220|10.000,00;R|240|12.440,00;"
     "R|260|2.440,00;R|285|440,00",
     "",
     "L|220|194|7|-|TOTALE IMPONIBILE ;R|279|194|7|-|2.000,00;L|220|198|7|-|TOTALE IVA "
     ";R|279|198|7|-|440,00"},
};

// Empty parts are dropped so that an empty expectation becomes an empty list, equal to a page with
// no such lines, and not a list holding one empty string. The text is read as UTF-8 for cells such
// as "NICOLÒ". A semicolon always separates, so no expected cell can contain one.
QStringList dividi(const char *s)
{
    return QString::fromUtf8(s).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A cell "L|x|text" compared with the texts of a row; "VERDI" matches the
// cell "VERDI " (surname, blank, no name).
QStringList normalizza(QStringList r)
{
    // The list came by value, so trimming in place leaves the caller's copy as it was. Only the
    // ends of a whole "L|x|text" are trimmed; blanks inside the text still count in the
    // comparison.
    for (QString &c : r)
        c = c.trimmed();
    return r;
}

} // namespace

// Adds nothing to ElenchiTest and only gives the archive listings a suite name of their own. The
// suites further down build their rows by hand and start with initHeadless instead.
class ElenchiStampa : public ElenchiTest
{
};

// Each case goes the way of the operator: a selection, the listing window opened on it, a click on
// Command1. What the recorder caught is then compared line by line. An EXPECT that fails lets the
// case go on, while an ASSERT ends the whole test, so the cases after it do not run.
TEST_F(ElenchiStampa, EveryListingFromTheArchive)
{
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        SelezioneElenco s;
        if (c.filtro < 0) {
            s.sql = QString::fromLatin1(c.sql);
            s.codice = QString::fromLatin1(c.codice);
            // A filler that must not reach the paper: the title expected on the page is the case's
            // titolo, for instance "Listino Veicoli in giacenza" for code 0.
            s.titolo = QStringLiteral("titolo");
        } else {
            const EsitoFiltro e = preparaFiltro(c.filtro == 0 ? modiElenco() : modiElenco1(),
                                                {QString::fromLatin1(c.modo), QString::fromLatin1(c.dal),
                                                 QString::fromLatin1(c.al), QString::fromUtf8(c.canale)});
            // The answer is a variant that may hold something other than a selection. This check
            // comes before std::get, which would throw on the wrong alternative.
            ASSERT_TRUE(std::holds_alternative<SelezioneElenco>(e));
            s = std::get<SelezioneElenco>(e);
            ASSERT_EQ(s.codice, QString::fromLatin1(c.codice));
        }
        frmElenchi *w = form<frmElenchi>();
        ASSERT_TRUE(w->apri(s));
        // The recorder has to exist before the click, because the click is what prints. It lives
        // for one pass of the loop, so the job counted below belongs to this case alone.
        ScopedPrintRecorder rec;
        w->Command1->click();
        // Ends the test when there is no job, since first() on an empty list is not allowed.
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_TRUE(rec.jobs().first().ended);
        EXPECT_EQ(rec.jobs().first().pages, 1);
        // Each text item is one line split by '|': kind, alignment, x, y, size, B or a dash, text.
        // The section() calls below pick their fields by those positions, counted from 0. The text
        // is taken as section 6 to the end, so a bar inside it would not cut it short.
        const QStringList p = printLines(rec, 1);
        const bool verticale = c.orientamento == 1;
        // A4 in millimetres, upright or on its side. The title and the foot are centred on half
        // the width, 105 or 148,5, and the foot stands 10 above the lower edge, at 287 or 200.
        const double larghezza = verticale ? 210 : 297, altezza = verticale ? 297 : 210;
        // Listing 2 has its first page headings in 7 points, all the others in 8. The pages after
        // the first are checked in APageExactlyFullAndOneRowMore, where 8 holds for listing 2 as
        // well.
        const QString corpo =
            QString::fromLatin1(c.codice) == QLatin1String("2") ? QStringLiteral("7") : QStringLiteral("8");

        // Title, headings and the rule.
        EXPECT_EQ(p.value(0),
                  QStringLiteral("T|C|%1|5|10|-|%2").arg(mm(larghezza / 2), QString::fromUtf8(c.titolo)));
        // Headings are recognised by their height alone, y = 15. Comparing the whole list in print
        // order catches a missing, an extra or a misplaced heading.
        QStringList intestazioni;
        for (const QString &l : p)
            if (l.section(QLatin1Char('|'), 3, 3) == QLatin1String("15"))
                intestazioni << l.section(QLatin1Char('|'), 2, 2) + QLatin1Char(':') +
                                    l.section(QLatin1Char('|'), 6);
        EXPECT_EQ(intestazioni, dividi(c.intestazioni));
        for (const QString &l : p)
            if (l.section(QLatin1Char('|'), 3, 3) == QLatin1String("15")) {
                EXPECT_TRUE(l.startsWith(QStringLiteral("T|L|"))) << l.toStdString();
                EXPECT_EQ(l.section(QLatin1Char('|'), 4, 5), corpo + QStringLiteral("|B")) << l.toStdString();
            }
        // Code 2000's rule runs across the page, past the portrait paper's edge.
        const bool regolaLunga = !verticale || QString::fromLatin1(c.codice) == QLatin1String("2000");
        EXPECT_TRUE(p.contains(QStringLiteral("R|15|19|%1|0").arg(regolaLunga ? 270 : 180)))
            << p.join('\n').toStdString();

        // Rows: every one numbered, the first ones cell by cell.
        for (int n = 1; n <= c.righe; ++n)
            EXPECT_TRUE(riga(p, 23 + 4 * (n - 1)).contains(QStringLiteral("L|15|%1").arg(n)));
        // Rows start at 23 and are 4 apart, so three rows stand at 23, 27 and 31, and 35 must be
        // empty. This is what catches a row too many; the loop above only proves that the numbered
        // rows are there.
        EXPECT_TRUE(riga(p, 23 + 4 * c.righe).isEmpty());
        EXPECT_EQ(normalizza(riga(p, 23)), dividi(c.riga1)) << p.join('\n').toStdString();
        // Tests the first character of the text: an empty riga2 leaves the second row unchecked
        // even where the listing has one, as in "venduti con finanziaria".
        if (*c.riga2) {
            EXPECT_EQ(normalizza(riga(p, 27)), dividi(c.riga2)) << p.join('\n').toStdString();
        }

        // The totals block, and the page foot last, in Arial 7.
        QStringList totali;
        for (const QString &l : p) {
            const double y = l.section(QLatin1Char('|'), 3, 3).toDouble();
            // The kind must be tested too. A rule has its length where a text has its y, so the
            // rule "R|15|19|180|0" of an upright page would otherwise pass for a line at height
            // 180. The strict upper limit leaves out the page foot, which stands exactly at
            // altezza - 10.
            if (l.startsWith(QStringLiteral("T|")) && y > 23 + 4 * c.righe && y < altezza - 10)
                totali << l.section(QLatin1Char('|'), 1);
        }
        EXPECT_EQ(totali, dividi(c.totali));
        EXPECT_EQ(p.last(), QStringLiteral("T|C|%1|%2|7|-|Pagina n. 1        Data di stampa %3")
                                .arg(mm(larghezza / 2), mm(altezza - 10), oggi()));
        EXPECT_EQ(rec.jobs().first().items.first().fontName, QStringLiteral("Arial"));
        // The window is unloaded at the end of each pass, before the next case opens its own.
        w->unload();
        testsupport::pump();
    }
}

// One listing of `n` rows, every field filled.
DatiElenco righeComplete(int n)
{
    // All fields are filled so that the same rows serve every listing, whichever columns it
    // prints. The rate is left at the default of DatiElenco.
    DatiElenco d;
    // Start, end and channel, as the titles print them: code 56 turns these into "dal 01/01/2024
    // al 31/12/2024 per SEDE".
    d.filtro = {dal, QStringLiteral("31/12/2024"), QStringLiteral("SEDE")};
    d.etichetta = QStringLiteral("Elenco");
    for (int i = 1; i <= n; ++i) {
        RigaElenco r;
        // The texts carry the number of their row, X1, X2 and so on, so a test can tell from a
        // printed text which record it came from.
        for (const char *campo : {"Marca", "Modello", "Targa", "Fornitore", "Canale", "Colore", "Km",
                                  "IntCognome", "IntNome", "NumFatturaVendita", "LavoroAgenzia"})
            r.insert(QString::fromLatin1(campo), QStringLiteral("X%1").arg(i));
        for (const char *campo : {"DataCarico", "DataVendita", "DataFattVendita", "DataFatturaAcquisto",
                                  "DataImmatricolazione", "DataScadenzaBollo", "DataCdp", "DataRitCdp"})
            r.insert(QString::fromLatin1(campo), g(1, 1, 2024));
        // Prices differ from row to row, 101 for the first and 102 for the second, and purchase
        // and sale are equal within a row.
        for (const char *campo :
             {"PrezzoAcquisto", "PrezzoVendita", "PrezzoEsposto", "CostiSostenuti", "ImportoPagamento"})
            r.insert(QString::fromLatin1(campo), QVariant::fromValue(Currency::fromUnits(100 + i)));
        // The flag alternates, false on odd rows and true on even ones, so a listing of two or
        // more rows meets both kinds.
        r.insert(QStringLiteral("IvaAcquisto"), i % 2 == 0);
        d.righe << r;
    }
    return d;
}

TEST(ElenchiPagine, APageExactlyFullAndOneRowMore)
{
    testsupport::initHeadless();
    // Walks the program's own definitions, not a list kept here, so a listing added there is
    // tested at once. It must then hold 40 rows a page or get its own number below.
    for (const DefinizioneElenco &e : definizioniElenchi()) {
        SCOPED_TRACE(e.codice);
        // The last row of a full page stands at 23 + 4 * (n - 1): 267 for 62 rows, 279 for 65 and
        // 179 for 40. The 40 does not depend on the paper: upright listings such as 3 to 9 turn
        // the page there too.
        const int perPagina = e.codice == 1 ? 62 : e.codice == 2000 ? 65 : 40;
        const double altezza = e.orientamento == 1 ? 297 : 210;
        {
            // Exactly full: the end block stands alone on page 2.
            ScopedPrintRecorder rec;
            Stampa s;
            // StampaElenco returns the number of pages. It is 2 although every row fits on the
            // first, because the page is turned after the last row that fills it and the end block
            // comes after that.
            EXPECT_EQ(StampaElenco(e, righeComplete(perPagina), s), 2);
            const QStringList p1 = printLines(rec, 1), p2 = printLines(rec, 2);
            EXPECT_TRUE(
                riga(p1, 23 + 4 * (perPagina - 1)).contains(QStringLiteral("L|15|%1").arg(perPagina)));
            EXPECT_TRUE(p1.last().endsWith(QStringLiteral("|Pagina n. 1        Data di stampa ") + oggi()));
            // The foot of a page that is followed by another is in 8 points, or 7 in listing 2.
            // The foot of the last page is in 7 everywhere, as checked for page 2 below and for
            // the single pages of the archive test.
            EXPECT_EQ(p1.last().section(QLatin1Char('|'), 4, 4), e.codice == 2 ? "7" : "8");
            EXPECT_TRUE(riga(p2, 23).isEmpty()) << p2.join('\n').toStdString();
            // A page without rows still gets its title, its rule and its foot.
            EXPECT_EQ(p2.value(0).section(QLatin1Char('|'), 0, 3),
                      QStringLiteral("T|C|%1|5").arg(mm(e.orientamento == 1 ? 105 : 148.5)));
            EXPECT_TRUE(p2.contains(
                QStringLiteral("R|15|19|%1|0").arg(e.orientamento == 1 && e.codice != 2000 ? 180 : 270)));
            EXPECT_EQ(p2.last(), QStringLiteral("T|C|%1|%2|7|-|Pagina n. 2        Data di stampa %3")
                                     .arg(mm(e.orientamento == 1 ? 105 : 148.5), mm(altezza - 10), oggi()));
            // Headings of later pages in the body font of 8.
            for (const QString &l : p2)
                if (l.section(QLatin1Char('|'), 3, 3) == QLatin1String("15")) {
                    EXPECT_EQ(l.section(QLatin1Char('|'), 4, 5), QStringLiteral("8|B"));
                }
        }
        {
            // One more: numbered on, at the top of page 2.
            ScopedPrintRecorder rec;
            Stampa s;
            // The additional row takes the place that was empty before, so the count stays at 2.
            // With 40 rows to a page, row 41 stands at y = 23 of the second page and keeps its
            // number.
            EXPECT_EQ(StampaElenco(e, righeComplete(perPagina + 1), s), 2);
            EXPECT_TRUE(riga(printLines(rec, 2), 23).contains(QStringLiteral("L|15|%1").arg(perPagina + 1)));
        }
    }
}

TEST(ElenchiPagine, CodeFiftySixSaysTotaleOnTheFirstPageOnly)
{
    testsupport::initHeadless();
    ScopedPrintRecorder rec;
    Stampa s;
    // 41 rows are one more than the 40 of a page, the shortest printout with a second title to
    // compare.
    StampaElenco(*definizioneElenco(56), righeComplete(41), s);
    EXPECT_EQ(printLines(rec, 1).value(0).section(QLatin1Char('|'), 6),
              QStringLiteral("Totale veicoli venduti dal 01/01/2024 al 31/12/2024 per SEDE"));
    EXPECT_EQ(printLines(rec, 2).value(0).section(QLatin1Char('|'), 6),
              QStringLiteral("Veicoli venduti dal 01/01/2024 al 31/12/2024 per SEDE"));
}

TEST(ElenchiPagine, ChannelAndSupplierTitlesFollowTheRecordOfEachPage)
{
    testsupport::initHeadless();
    DatiElenco d = righeComplete(41);
    // Counted from 0, so the current record is the third row and the first title says X3. The
    // second page begins with row 41 and its title takes the channel from there, X41.
    d.rigaCorrente = 2;
    ScopedPrintRecorder rec;
    Stampa s;
    StampaElenco(*definizioneElenco(5), d, s);
    EXPECT_EQ(printLines(rec, 1).value(0).section(QLatin1Char('|'), 6),
              QStringLiteral("Veicoli in giacenza per canale X3"));
    EXPECT_EQ(printLines(rec, 2).value(0).section(QLatin1Char('|'), 6),
              QStringLiteral("Veicoli in giacenza per canale X41"));
}

TEST(ElenchiImporti, TotalsAddTheUnroundedAmounts)
{
    testsupport::initHeadless();
    // Three prices of 100 at 22 per cent show the rule. Each cell shows 18,03, which three times
    // would make 54,09. The taxable parts are added unrounded instead, 300 / 1,22 = 245,9016,
    // printed as 245,90, and the VAT is the remainder, 54,10. The two lines therefore always add
    // up to the gross.
    struct Atteso {
        int codice;
        const char *aliquota;
        QList<double> prezzi;
        const char *cella; // VAT cell of the first row
        const char *imponibile;
        const char *iva;
    } casi[] = {
        {100, "22", {100, 100, 100}, "18,03", "245,90", "54,10"},
        {100, "22", {122}, "22,00", "100,00", "22,00"},
        {18, "21", {100, 100}, "17,36", "165,29", "34,71"},
        {55, "21", {1210}, "210,00", "1.000,00", "210,00"},
        {500, "22", {1000, 1000, 1000}, "180,33", "2.459,02", "540,98"},
        // The unrounded taxable parts add up to 1,7049…, rounded once: 1,70
        // (rounding each part to four decimals first gave 1,7050 and 1,71);
        // the VAT line is what the gross 2,08 leaves after it.
        {100, "22", {1.04, 1.04}, "0,19", "1,70", "0,38"},
        {500, "22", {1.04, 1.04}, "0,19", "1,70", "0,38"},
    };
    for (const Atteso &a : casi) {
        SCOPED_TRACE(a.codice);
        DatiElenco d;
        // The result is dereferenced at once, so each aliquota in the table has to be a text that
        // Currency::fromString can read.
        d.aliquotaIva = *Currency::fromString(QString::fromLatin1(a.aliquota));
        // The same price is put on both sides, so one table serves the purchase listings 100, 18
        // and 55 and the sales listing 500.
        for (double p : a.prezzi)
            d.righe << RigaElenco{{QStringLiteral("PrezzoAcquisto"), p},
                                  {QStringLiteral("PrezzoVendita"), p}};
        ScopedPrintRecorder rec;
        Stampa s;
        StampaElenco(*definizioneElenco(a.codice), d, s);
        const QStringList p = printLines(rec, 1);
        EXPECT_TRUE(riga(p, 23).contains(QStringLiteral("R|255|") + a.cella)) << p.join('\n').toStdString();
        EXPECT_TRUE(riga(p, 194).contains(QStringLiteral("R|279|") + a.imponibile))
            << p.join('\n').toStdString();
        EXPECT_TRUE(riga(p, 198).contains(QStringLiteral("R|279|") + a.iva)) << p.join('\n').toStdString();
    }
}

// The gain is 11400 - 12000 = -600. At 20 per cent included its VAT is -600 * 20 / 120 = -100,
// which leaves a taxable -500. The loss must be carried through all three figures, neither set to
// zero nor printed without its sign.
TEST(ElenchiImporti, MarginSalesBelowCostKeepTheirSign)
{
    testsupport::initHeadless();
    DatiElenco d;
    d.aliquotaIva = Currency::fromUnits(20);
    d.righe << RigaElenco{{QStringLiteral("PrezzoAcquisto"), 12000},
                          {QStringLiteral("PrezzoVendita"), 11400}};
    ScopedPrintRecorder rec;
    Stampa s;
    StampaElenco(*definizioneElenco(600), d, s);
    const QStringList p = printLines(rec, 1);
    EXPECT_TRUE(riga(p, 23).contains(QStringLiteral("R|260|-600,00")));
    EXPECT_TRUE(riga(p, 23).contains(QStringLiteral("R|285|-100,00")));
    EXPECT_TRUE(riga(p, 194).contains(QStringLiteral("R|279|-500,00")));
}

// Long texts stop at their column's edge: the start of the next column's
// heading (or cell), or the paper's edge for the last column; a listing that
// cuts its vehicle at a number of characters cuts there first, with its
// mark; a name takes more lines there, whole.
TEST(ElenchiImporti, LongTextsStopAtTheirColumnsEdge)
{
    testsupport::initHeadless();
    const QString marca = QStringLiteral("MERCEDES-BENZ VEICOLI COMMERCIALI"),
                  modello = QStringLiteral("SPRINTER 316 CDI FURGONE LUNGO");
    // 64 characters, well past the limits of 40 and 41, so every listing that cuts by number must
    // cut here.
    const QString intero = marca + QLatin1Char(' ') + modello;
    const QString lungo = QStringLiteral("CONCESSIONARIA AUTOMOBILI DEL CENTRO ITALIA SRL UNIPERSONALE");
    struct Caso {
        int codice;
        // The limit counts the mark: 40 means at most 39 characters of the text and then the mark,
        // hence the left(taglio - 1) below.
        int taglio;       // characters of the vehicle text, 0 none
        // The x of the heading that follows, as in the archive table: 93 is where "Targa" begins
        // in listing 1, 120 in the price list.
        float bordo;      // where the vehicle column ends
        float xFornitore; // the supplier or customer column, 0 none
        // Also the start of the next heading: in listing 600 the customer runs from 105 to 180,
        // where "Data Vendita" begins. It is not used when xFornitore is 0.
        float bordoFornitore;
    } casi[] = {
        {1, 40, 93, 0, 0},       {2000, 40, 93, 0, 0},   {2, 41, 90, 0, 0},       {3, 0, 70, 100, 170},
        {4, 0, 70, 100, 170},    {5, 0, 70, 100, 170},   {6, 0, 70, 100, 170},    {7, 0, 70, 100, 170},
        {8, 0, 70, 100, 170},    {9, 0, 70, 100, 170},   {100, 0, 100, 130, 200}, {55, 0, 100, 130, 200},
        {500, 0, 100, 130, 200}, {600, 0, 85, 105, 180}, {0, 0, 120, 0, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        DatiElenco d;
        d.righe << RigaElenco{{QStringLiteral("Marca"), marca},     {QStringLiteral("Modello"), modello},
                              {QStringLiteral("Fornitore"), lungo}, {QStringLiteral("IntCognome"), lungo},
                              {QStringLiteral("IntNome"), lungo},   {QStringLiteral("Targa"), "AB123CD"}};
        ScopedPrintRecorder rec;
        Stampa s;
        StampaElenco(*definizioneElenco(c.codice), d, s);
        // The plate is looked up by its full text, so finding it proves that it was not cut. The
        // vehicle may be cut, so it is looked up by its place, the first row at x = 25.
        const PrintItem *veicolo = nullptr, *targa = rec.findText(QStringLiteral("AB123CD"));
        QList<const PrintItem *> fornitore; // a name's lines, top to bottom
        for (const PrintItem &i : rec.texts()) {
            if (i.yMm == 23 && i.xMm == 25)
                veicolo = &i;
            // Takes every line at or below the first row in that column, because a long name goes
            // on underneath. With a single row of data these lines all belong to one name.
            if (i.yMm >= 23 && c.xFornitore > 0 && i.xMm == c.xFornitore)
                fornitore << &i;
        }
        ASSERT_TRUE(veicolo);
        // A text cut at its column's edge ends with a mark that says so.
        const QChar segno(0x2026);
        // Takes off one mark at the end, so that what remains can be tested as a beginning of the
        // full text.
        const auto senzaSegno = [segno](QString t) {
            if (t.endsWith(segno))
                t.chop(1);
            return t;
        };
        if (c.taglio) {
            // Cut at its number of characters, or before at its column's
            // edge, with the mark.
            EXPECT_TRUE(intero.left(c.taglio - 1).startsWith(senzaSegno(veicolo->text)))
                << veicolo->text.toStdString();
            EXPECT_TRUE(veicolo->text.endsWith(segno)) << veicolo->text.toStdString();
        } else {
            EXPECT_TRUE(intero.startsWith(senzaSegno(veicolo->text))) << veicolo->text.toStdString();
            // The mark and the cut go together: a text printed whole must not carry it, a
            // shortened one must.
            EXPECT_EQ(veicolo->text.endsWith(segno), veicolo->text != intero) << veicolo->text.toStdString();
        }
        // An almost empty text would pass the checks on its beginning and its width, so a minimum
        // is asked for as well.
        EXPECT_GT(veicolo->text.size(), 10);
        EXPECT_LE(veicolo->xMm + veicolo->wMm, c.bordo);
        ASSERT_TRUE(targa); // the plate stays whole
        if (c.xFornitore > 0) {
            // A name is never cut: it takes more lines inside its column.
            ASSERT_FALSE(fornitore.isEmpty());
            QStringList righe;
            for (const PrintItem *i : fornitore) {
                righe << i->text;
                EXPECT_LE(i->xMm + i->wMm, c.bordoFornitore) << i->text.toStdString();
            }
            // Listings 8, 9, 500 and 600 print the customer, surname and name with a blank
            // between. Both fields hold the same long text, so it is expected twice; the other
            // listings print the supplier once.
            const QString nome = c.codice == 8 || c.codice == 9 || c.codice == 500 || c.codice == 600
                                     ? lungo + QLatin1Char(' ') + lungo
                                     : lungo;
            // Joining the lines with one blank must give back the name exactly, so lines may break
            // only at blanks and no word may be lost or split.
            EXPECT_EQ(righe.join(QLatin1Char(' ')), nome);
        }
    }
}

// Identifiers and amounts are never cut: a plate, a date, the km and an
// amount near a billion print whole in every listing, smaller where their
// column is narrow, and no cell runs into another.
TEST(ElenchiImporti, PlatesDatesAndAmountsPrintWholeInEveryListing)
{
    testsupport::initHeadless();
    // In cents: 99999999999 is 999.999.999,99, the text kept in cifra.
    const Currency quasiUnMiliardo = Currency::fromCents(99999999999);
    const QString cifra = QStringLiteral("999.999.999,99");
    const QDate giorno(2026, 12, 31);
    RigaElenco r{{QStringLiteral("Marca"), QStringLiteral("Alfa Romeo")},
                 {QStringLiteral("Modello"), QStringLiteral("Giulietta")},
                 {QStringLiteral("Targa"), QStringLiteral("MG823QW")},
                 {QStringLiteral("Km"), QStringLiteral("1.234.567")},
                 {QStringLiteral("NumFatturaVendita"), QStringLiteral("12345/2026")},
                 {QStringLiteral("Fornitore"), QStringLiteral("Autoricambi Sant'Elpidio a Mare S.n.c.")},
                 {QStringLiteral("IntCognome"), QStringLiteral("D'Alessandro")},
                 {QStringLiteral("IntNome"), QStringLiteral("Niccolò")},
                 {QStringLiteral("IvaAcquisto"), false}};
    for (const char *data : {"DataCarico", "DataImmatricolazione", "DataScadenzaBollo", "DataVendita",
                             "DataFattVendita", "DataFatturaAcquisto", "DataCdp", "DataRitCdp"})
        r.insert(QString::fromLatin1(data), giorno);
    for (const char *prezzo :
         {"PrezzoAcquisto", "PrezzoVendita", "PrezzoEsposto", "CostiSostenuti", "ImportoPagamento"})
        r.insert(QString::fromLatin1(prezzo), QVariant::fromValue(quasiUnMiliardo));
    for (const DefinizioneElenco &e : definizioniElenchi()) {
        SCOPED_TRACE(e.codice);
        DatiElenco d;
        // The same row twice, so that a cell reaching below its own row has a neighbour to run
        // into.
        d.righe << r << r;
        ScopedPrintRecorder rec;
        Stampa s;
        StampaElenco(e, d, s);
        ASSERT_EQ(rec.jobs().size(), 1);
        const RecordedJob &job = rec.jobs().first();
        QList<PrintItem> righe; // the rows' cells, below the headings
        // The band from 23 to 30 holds the two rows, at 23 and 27, and leaves out the headings
        // above and the totals far below.
        for (const PrintItem &i : job.items)
            if (i.kind == PrintItem::Text && i.yMm >= 23 && i.yMm < 30)
                righe << i;
        // Only columns marked intero promise to print whole. The expected text comes from the
        // column's own valore, so it follows the definition if a format changes there. Columns
        // that name no campi, or give an empty text for this row, are passed over.
        for (const ColonnaElenco &c : e.colonne) {
            if (!c.intero)
                continue;
            const QString atteso =
                c.valore(r, ImportiRiga{quasiUnMiliardo, quasiUnMiliardo, quasiUnMiliardo, quasiUnMiliardo});
            if (atteso.isEmpty() || c.campi.isEmpty())
                continue;
            const bool trovato = std::any_of(righe.cbegin(), righe.cend(),
                                             [&](const PrintItem &i) { return i.text == atteso; });
            EXPECT_TRUE(trovato) << c.intestazione.toStdString() << ": " << atteso.toStdString();
        }
        EXPECT_TRUE(rec.findText(QStringLiteral("MG823QW")) != nullptr);
        // Looks at all items of the job, headings and totals included, against the paper size in
        // millimetres. Each text returned describes a fault, so an empty list is the pass.
        const QStringList errori = testsupport::testiSovrapposti(job.items, job.settings.paperMm());
        EXPECT_TRUE(errori.isEmpty()) << errori.join(u'\n').toStdString();
    }
    // The price list keeps the km and a price near a billion apart.
    ScopedPrintRecorder rec;
    Stampa s;
    DatiElenco d;
    d.righe << r;
    StampaElenco(*definizioneElenco(0), d, s);
    const PrintItem *km = rec.findText(QStringLiteral("1.234.567"));
    const PrintItem *prezzo = rec.findText(cifra);
    ASSERT_TRUE(km && prezzo);
    // The right end of the km must lie before the left end of the price. The price is
    // right-aligned, so a longer amount grows towards the km; its right end stays at 279, compared
    // with a small tolerance because widths are measured.
    EXPECT_LT(km->xMm + km->wMm, prezzo->xMm);
    EXPECT_NEAR(prezzo->xMm + prezzo->wMm, 279, 0.01);
}

TEST(ElenchiImporti, AnUnreadablePriceAddsNothingAndNeverRepeatsTheRowBefore)
{
    testsupport::initHeadless();
    DatiElenco d;
    // Two readable prices with a text and a null between them. If an unreadable price kept the
    // value of the row before, 122 would count three times and the sum would be 610 in place of
    // 366.
    for (const QVariant &prezzo : {QVariant(122), QVariant(QStringLiteral("abc")), QVariant(), QVariant(244)})
        d.righe << RigaElenco{{QStringLiteral("PrezzoAcquisto"), prezzo},
                              {QStringLiteral("PrezzoVendita"), prezzo},
                              {QStringLiteral("IvaAcquisto"), false}};
    // One listing with its totals on separate lines and one with everything in a single sentence,
    // since each prints its totals in its own way.
    for (int codice : {18, 2}) {
        SCOPED_TRACE(codice);
        ScopedPrintRecorder rec;
        Stampa s;
        StampaElenco(*definizioneElenco(codice), d, s);
        const QStringList p = printLines(rec, 1);
        // Rows 2 and 3: the number and the blank of the vehicle, no amount.
        EXPECT_EQ(normalizza(riga(p, 27)), (QStringList{"L|15|2", "L|25|"})) << p.join('\n').toStdString();
        EXPECT_EQ(normalizza(riga(p, 31)), (QStringList{"L|15|3", "L|25|"}));
        if (codice == 18) {
            // 122 + 244 = 366, which at 22 per cent included is 300,00 plus 66,00. No rate is set
            // in this test, so these figures also rest on the default of DatiElenco.
            EXPECT_TRUE(riga(p, 194).contains(QStringLiteral("R|279|300,00")));
            EXPECT_TRUE(riga(p, 198).contains(QStringLiteral("R|279|66,00")));
        } else {
            EXPECT_TRUE(riga(p, 194).value(0).endsWith(QStringLiteral(
                "TOTALE IMPONIBILE ACQUISTI  300,00  -  TOTALE IVA ACQUISTI   66,00  -  TOTALE "
                "IMPONIBILE VENDITE   300,00  -  TOTALE IVA VENDITE   66,00")));
        }
    }
}

// A long printout tells each page as it begins and stops when told: the
// pages are those of the printout without it, and a stopped one leaves no
// job behind.
TEST(ElenchiAvanzamento, PagesAreToldInOrderAndAStopDropsTheJob)
{
    testsupport::initHeadless();
    const DefinizioneElenco &e = *definizioneElenco(1);
    // Five full pages of 62 rows and three rows on a sixth, so 313 rows and 6 pages.
    const DatiElenco dati = righeComplete(62 * 5 + 3);
    QStringList senza;
    {
        ScopedPrintRecorder rec;
        Stampa s;
        EXPECT_EQ(StampaElenco(e, dati, s), 6);
        senza = rec.textStrings();
    }
    {
        ScopedPrintRecorder rec;
        Stampa s;
        QList<int> dette;
        // The comma makes the callback note the page and then return true, which means go on. The
        // pages must be told once each and in order, and the texts must equal those printed
        // without a callback.
        EXPECT_EQ(StampaElenco(e, dati, s, [&dette](int p) { return dette << p, true; }), 6);
        EXPECT_EQ(dette, (QList<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(rec.textStrings(), senza);
        ASSERT_EQ(rec.jobs().size(), 1);
        EXPECT_TRUE(rec.jobs().first().ended);
    }
    for (const int ferma : {1, 4}) {
        SCOPED_TRACE(ferma);
        ScopedPrintRecorder rec;
        Stampa s;
        // The callback refuses page `ferma`. With 1 the printout stops before the first page, with
        // 4 after three pages have been told and accepted. Both must return -1 in place of a page
        // count.
        EXPECT_EQ(StampaElenco(e, dati, s, [ferma](int p) { return p < ferma; }), -1);
        // The loop accepts a printout that left no job at all. If there is one, it must not have
        // been ended, and it must have been killed unless nothing was drawn on it.
        for (const RecordedJob &j : rec.jobs()) {
            EXPECT_FALSE(j.ended);
            EXPECT_TRUE(j.killed || j.items.isEmpty());
        }
    }
}

// The progress window appears only past the first pages, shows the page
// reached, and "Annulla" stops the printout.
TEST(ElenchiAvanzamento, TheWindowAppearsPastTheFirstPagesAndAnnullaStops)
{
    testsupport::initHeadless();
    AvanzamentoStampa w;
    // Up to and including kPagineSenzaFinestra the window only counts: avanza answers true and
    // nothing is shown. The next page is the first to make it visible.
    for (int p = 1; p <= AvanzamentoStampa::kPagineSenzaFinestra; ++p) {
        EXPECT_TRUE(w.avanza(p));
        EXPECT_FALSE(w.isVisible());
    }
    EXPECT_TRUE(w.avanza(AvanzamentoStampa::kPagineSenzaFinestra + 1));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Pagina->text().contains(QString::number(AvanzamentoStampa::kPagineSenzaFinestra + 1)));
    testsupport::child<QPushButton>(&w, QStringLiteral("Annulla"))->click();
    // The click itself stops nothing. It is the next call of avanza that answers false, and the
    // printing code ends the job on that answer.
    EXPECT_FALSE(w.avanza(AvanzamentoStampa::kPagineSenzaFinestra + 2));
    EXPECT_TRUE(w.annullata());
}

// "Annulla" pressed when the printout is drawn whole and on its way to the
// printer can no longer stop it: the window says so, and the job is not
// given up half-way.
TEST(ElenchiAvanzamento, AnnullaDuranteLInvioDiceCheLaStampaEGiaInviata)
{
    testsupport::initHeadless();
    AvanzamentoStampa w;
    // A printer that takes the job while the operator presses Annulla.
    class Lenta : public ScopedPrintRecorder
    {
    public:
        explicit Lenta(AvanzamentoStampa &finestra) : m_finestra(finestra) {}
        // Presses the button from inside endJob, the one moment when the printout is complete but
        // not yet delivered. The check on sending() makes sure the click really falls there.
        // Handing over to the base class afterwards lets the job end normally, so its result is
        // not altered by the click.
        bool endJob(QString *error) override
        {
            EXPECT_TRUE(Printer::instance().sending());
            m_finestra.Annulla->click();
            return ScopedPrintRecorder::endJob(error);
        }

    private:
        // A reference to the window declared before the recorder, which therefore outlives it.
        AvanzamentoStampa &m_finestra;
    } stampante(w);
    Stampa s;
    // Drawn with Stampa directly, without a listing, and two pages beyond the limit so that the
    // window is already on screen when the button is pressed.
    for (int p = 1; p <= AvanzamentoStampa::kPagineSenzaFinestra + 2; ++p) {
        ASSERT_TRUE(w.avanza(p));
        s.PrintLeft(20, 20, QStringLiteral("Pagina %1").arg(p));
        s.NewPage();
    }
    // The click happens during this call, which must still report success.
    EXPECT_TRUE(s.EndDoc());
    EXPECT_FALSE(Printer::instance().sending());
    // Two separate answers: annullata() stays false because nothing was stopped, while
    // annullataDopoLInvio() records that the operator tried too late.
    EXPECT_FALSE(w.annullata());
    EXPECT_TRUE(w.annullataDopoLInvio());
    EXPECT_TRUE(w.Pagina->text().contains(QStringLiteral("in invio alla stampante")))
        << w.Pagina->text().toStdString();
    ASSERT_EQ(stampante.jobs().size(), 1);
    EXPECT_TRUE(stampante.jobs().first().ended);
    EXPECT_FALSE(stampante.jobs().first().killed);
}
