// Every declaration's page on the print recorder: the window filled as an
// operator would, "Stampa" pressed, the page read back item by item.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "Dichiarazione.h"
#include "FormsTestUtil.h"
#include "PrintLayoutChecks.h"
#include "Printer.h"
#include "Stampa.h"
#include "frmAllegato2.h"
#include "frmAllegatoD.h"
#include "frmEsenzioneIpt.h"
#include "frmModTT.h"
#include "frmRappresentante.h"
#include "frmResidenza.h"
#include "frmTargaProva.h"

using namespace formstest;

namespace {

// Builds the text expected for a rectangle: "R", then left, top, width and height. Pages are
// compared as strings, so the spelling here must match what printLines gives for the recorded
// item. The height defaults to 0 because nearly all the rectangles expected here are writing
// rules; the ruled box at the top of the TT page is the one that passes a height.
QString R(double x, double y, double w, double h = 0)
{
    return QStringLiteral("R|%1|%2|%3|%4").arg(mm(x), mm(y), mm(w), mm(h));
}
// Builds the text expected for a left-aligned line: "T|L", position, point size, style, then the
// words. The style is "B", "I", "BI", or "-" for plain. The centred titles of the trade-plate page
// begin "T|C" and are written by hand. The font name is not part of the line, which is why
// fontiAttesi checks it apart.
QString T(double x, double y, int pt, const char *stile, const QString &testo)
{
    // The page's words go in with the last arg() call, after the numbers. That call fills both of
    // its places in one pass, so a percent sign followed by a digit inside the words would be kept
    // as text and not taken for a place to fill.
    return QStringLiteral("T|L|%1|%2|%3|%4|%5").arg(mm(x), mm(y)).arg(pt).arg(QLatin1String(stile), testo);
}

// The privacy notice of the registry body from y, 7 points, plain.
QStringList informativa(double y)
{
    // Six printed lines, 3 mm apart, so a notice starting at 256 has its last line at 271. The
    // pieces of text inside one T() are joined by the compiler: a break between them in the source
    // is not a break on the page, and moving words from one T() to another changes what is
    // expected.
    return {
        T(15, y, 7, "-",
          "INFORMATIVA D.lgs n.196/2003: si informa che, ai sensi dell'art.13 del decreto legislativo "
          "n.196/2003, "
          "i dati personali raccolti saranno trattati, anche con"),
        T(15, y + 3, 7, "-",
          "strumenti informatici, esclusivamente nell'ambito del procedimento per il quale questa "
          "dichiarazione "
          "viene resa."),
        T(15, y + 6, 7, "-",
          "Titolare del trattamento dei dati personali è l'Automobile Club d'Italia, via Marsala 8, 00185 "
          "Roma."),
        T(15, y + 9, 7, "-",
          "Responsabili del trattamento sono: ACI Informatica SpA (Via Fiume delle Perle 24, 00144 Roma) per "
          "il "
          "trattamento automatizzato dei dati; il Dirigente Generale"),
        T(15, y + 12, 7, "-",
          "della Direzione Centrale Servizi Delegati (Via Marsala 8, 00185 Roma) per il trattamento manuale "
          "ed "
          "automatizzato dei dati personali confluiti nell'archivio"),
        T(15, y + 15, 7, "-",
          "PRA, al quale è possibile inviare le richieste di cui all'art.7 del decreto legislativo "
          "n.196/2003."),
    };
}

// Fixture shared by the page tests: stampa() fills a window, presses its button and gives the page
// back as strings, while the recorder keeps the full items for whatever the strings leave out,
// such as fonts, picture sizes and line widths.
class Pagine : public FormsTest
{
protected:
    // Fills the boxes, prints once, and returns the page.
    QStringList stampa(Dichiarazione *w, const moduli::Valori &valori)
    {
        // Only the boxes named in valori are written. The others keep what the window put there or
        // what an earlier call left, so stampa(w, {}) prints the same window again and a test can
        // change two boxes and leave the rest alone.
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            w->setTesto(it.key(), it.value());
        // Forgets the earlier print, so that the count of one job below concerns this press alone.
        // It also means the items read after stampa() are those of the latest page.
        rec.clear();
        w->cdmStampa->click();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this method
        // has a page to return. The test on the next line therefore has to keep last() away from
        // an empty list.
        EXPECT_EQ(rec.jobs().size(), 1);
        if (!rec.jobs().isEmpty()) {
            // The job must be closed as well as started, and the whole declaration must fit on a
            // single page.
            EXPECT_TRUE(rec.jobs().last().ended);
            EXPECT_EQ(rec.jobs().last().pages, 1);
            EXPECT_EQ(rec.jobs().last().settings.paperSize, 9);
            EXPECT_EQ(rec.jobs().last().settings.orientation, 1);
        }
        // The strings come in the order the items were recorded, so the comparisons in the tests
        // check the drawing order along with the content.
        return printLines(rec);
    }
    // Checks that the page's texts use only the fonts named. It does not check the reverse: a name
    // in the list that no text uses goes unnoticed, and a page without texts passes.
    void fontiAttesi(const QStringList &nomi)
    {
        // Reads the recorder and not the returned strings, so it must run after the print it is
        // meant for and before the next call to stampa(), which clears the items.
        for (const PrintItem &i : rec.items()) {
            if (i.kind == PrintItem::Text) {
                EXPECT_TRUE(nomi.contains(i.fontName))
                    << i.fontName.toStdString() << " " << i.text.toStdString();
            }
        }
    }
    // As a member it is built with the fixture and lasts as long as the test, so prints made at
    // any point of the test body are recorded. Each test gets its own.
    ScopedPrintRecorder rec;
};

} // namespace

// Compares the whole page in one go. The plate is typed but has no line of its own on this
// declaration, and the capacity "Proprietario" is printed although the test never types it.
TEST_F(Pagine, Allegato2EveryItemInPlace)
{
    // The window is created here and not through form<>(), so the test keeps the pointer and
    // closes it itself with unload() at the end.
    auto *w = new frmAllegato2;
    const QStringList page = stampa(w, {{"Targa", "AB123CD"},
                                        {"Sottoscritto", "D'ANGELO LUCìA"},
                                        {"LuogoNascita", "Sant'Agata"},
                                        {"DataNascita", "01/01/1980"},
                                        {"LuogoResidenza", "Napoli"},
                                        {"IndirizzoResidenza", "Via Verdi 3"},
                                        {"ComboDocumento", "Patente"},
                                        {"NDocumento", "NA123"},
                                        {"DataRilascio", "02/02/2020"},
                                        {"EnteRilascio", "Motorizzazione"},
                                        {"Veicolo", "FIAT PANDA  Telaio ZFA312000"}});
    // The list follows the drawing order: first the fixed captions and the rules under them, then
    // the values, which start again from the top at 55. The dealer's name, the address at 179 and
    // the town before the date are not typed: they come from the agency record, as the test that
    // deletes that record shows.
    const QStringList atteso = {
        T(150, 10, 9, "BI", "Allegato 2 alla Circolare B59/2000"),
        T(50, 30, 14, "B", "DICHIARAZIONE SOSTITUTIVA DI ATTO NOTORIO"),
        T(75, 36, 12, "-", "(Art. 47 D.P.R. 28 Dicembre 2000, n° 445)"),
        T(15, 55, 10, "I", "Il/La sottoscritto/a"),
        R(45, 60, 145),
        T(15, 67, 10, "I", "nato/a a"),
        T(140, 67, 10, "I", "il"),
        R(30, 72, 160),
        T(15, 79, 10, "I", "residente a"),
        R(32, 84, 158),
        T(15, 91, 10, "I", "in"),
        R(22, 96, 168),
        T(15, 103, 10, "I", "in possesso di Documento"),
        T(140, 103, 10, "I", "N°"),
        R(55, 108, 135),
        T(15, 115, 10, "I", "rilasciato il"),
        T(100, 115, 10, "I", "da"),
        R(35, 120, 155),
        T(15, 127, 10, "I", "in qualità di (*)"),
        R(40, 132, 150),
        T(15, 139, 10, "I", "del veicolo / telaio"),
        R(45, 144, 145),
        T(15, 151, 10, "I",
          "consapevole delle sanzioni penali, nel caso di dichiarazioni non veritiere, di formazione o uso "
          "di atti "
          "falsi, richiamate"),
        T(15, 158, 10, "I", "dall'art. 76 del D.P.R. 445 del 28 Dicembre 2000"),
        T(100, 165, 10, "B", "DICHIARA"),
        T(15, 172, 10, "I", "di aver acquistato il veicolo in Italia, presso"),
        T(15, 179, 10, "I", "corrente in"),
        T(15, 186, 10, "I",
          "Dichiaro di essere informato, ai sensi e per gli effetti di cui all'art. 10 della legge 675/96 "
          "che i "
          "dati personali raccolti"),
        T(15, 193, 10, "I",
          "saranno trattati, anche con strumenti informatici, esclusivamente nell'ambito del procedimento "
          "per il "
          "quale la presente"),
        T(15, 200, 10, "I", "dichiarazione viene resa."),
        T(130, 215, 10, "I", "FIRMA DEL DICHIARANTE (**)"),
        T(125, 230, 10, "I", QString(35, '_')),
        R(15, 270, 180),
        T(15, 272, 8, "I",
          "(*)    Indicare la qualità di proprietà ovvero il titolo e la carica in base alla quale il "
          "dichiarante "
          "agisce in nome e per conto della Impresa, Società"),
        T(15, 275, 8, "I", "        o Ente proprietario del veicolo"),
        T(15, 278, 8, "I",
          "(**)  La firma non necessita di autenticazione e deve essere apposta per esteso ed in modo "
          "leggibile"),
        T(45, 55, 10, "I", "D'ANGELO LUCìA"),
        T(30, 67, 10, "I", "Sant'Agata"),
        T(145, 67, 10, "I", "01/01/1980"),
        T(32, 79, 10, "I", "Napoli"),
        T(22, 91, 10, "I", "Via Verdi 3"),
        T(55, 103, 10, "I", "Patente"),
        T(145, 103, 10, "I", "NA123"),
        T(35, 115, 10, "I", "02/02/2020"),
        T(105, 115, 10, "I", "Motorizzazione"),
        T(40, 127, 10, "I", "Proprietario"),
        T(45, 139, 10, "I", "FIAT PANDA  Telaio ZFA312000"),
        T(80, 172, 10, "I", "Autosalone Rossi S.r.l. Mario Rossi"),
        T(31, 179, 10, "I", "Via Roma 1 - 00100 - Roma - RM"),
        T(15, 210, 10, "I", "Roma " + oggi()),
    };
    // One comparison covers missing, extra, moved and reordered items. The second operand only
    // matters on failure, when it writes out the page that was really printed.
    EXPECT_EQ(page, atteso) << asText(page);
    fontiAttesi({"Times New Roman"});
    // R() does not carry the pen width, so the thickness of the rules is checked on the recorded
    // items.
    for (const PrintItem &i : rec.items()) {
        if (i.kind == PrintItem::Rect) {
            EXPECT_EQ(i.drawWidth, 1);
        }
    }
    // Pressed again: the same page.
    EXPECT_EQ(stampa(w, {}), atteso);
    // Done last, since the second print just above still needs the window and what was typed in
    // it.
    w->unload();
}

// Several boxes can end up in one line here: the name, the capacity and the company make the
// single text at 55, and the kind of vehicle is set inside the sentence at 148. The plate is
// printed only because the vehicle's description contains it.
TEST_F(Pagine, AllegatoDEveryItemInPlace)
{
    auto *w = new frmAllegatoD;
    const QStringList page = stampa(w, {{"Targa", "AB123CD"},
                                        {"Sottoscritto", "Luca Neri"},
                                        {"LuogoNascita", "Bari"},
                                        {"DataNascita", "03/03/1970"},
                                        {"ComboQualita", "Amministratore"},
                                        {"Societa", "Autosalone Rossi S.r.l. Mario Rossi"},
                                        {"ComboDocumento", "Passaporto"},
                                        {"NDocumento", "YA1"},
                                        {"DataRilascio", "04/04/2021"},
                                        {"EnteRilascio", "Questura"},
                                        {"Veicolo", "BMW X1    telaio WBA1    targato AB123CD"},
                                        {"ComboTipo", "usato"},
                                        {"Nazione", "Germania"},
                                        {"NFattura", "F-77"},
                                        {"DataFattura", "02/03/2026"},
                                        {"Km", "45000"}});
    // The full width between the margins, in millimetres. A rule under a value starts after its
    // caption and ends at 190, so its width is lu less a correction: from 45 it is 180 - 35 = 145,
    // from 85 it is 180 - 75 = 105. Only the rule above the foot notes uses all of it, from 15 to
    // 195.
    const double lu = 180;
    // The captions leave a gap at 148, between "DICHIARA" at 141 and "DICHIARA ALTRESI'" at 155.
    // The sentence holding the typed kind of vehicle fills it, and stands among the values further
    // down the list because it is drawn with them.
    const QStringList atteso = {
        T(150, 10, 9, "BI", "Allegato D alla Circolare B64/2000"),
        T(50, 30, 14, "B", "DICHIARAZIONE SOSTITUTIVA DI ATTO NOTORIO"),
        T(75, 36, 12, "-", "(Art. 47 D.P.R. 28 Dicembre 2000, n° 445)"),
        T(15, 55, 10, "I", "Il/La sottoscritto/a"),
        R(45, 60, lu - 35),
        T(15, 67, 10, "I", "nato/a a"),
        T(140, 67, 10, "I", "il"),
        R(30, 72, lu - 20),
        T(15, 79, 10, "I", "in possesso di Documento"),
        T(140, 79, 10, "I", "N°"),
        R(55, 84, lu - 45),
        T(15, 91, 10, "I", "rilasciato il"),
        T(100, 91, 10, "I", "da"),
        R(35, 96, lu - 25),
        T(15, 103, 10, "I", "in qualità di sottoscrittore della fattura di acquisto intracomunitario del"),
        T(15, 115, 10, "I", "veicolo / telaio"),
        R(40, 120, lu - 30),
        T(15, 127, 10, "I",
          "consapevole delle sanzioni penali, nel caso di dichiarazioni non veritiere, di formazione o uso "
          "di atti "
          "falsi, richiamate"),
        T(15, 134, 10, "I", "dall'art. 76 del D.P.R. 445 del 28 Dicembre 2000"),
        T(100, 141, 10, "B", "DICHIARA"),
        T(93, 155, 10, "B", "DICHIARA ALTRESI'"),
        T(15, 162, 10, "I",
          "di avere assolto gli obblighi I.V.A. sull'acquisto intracomunitario del veicolo;"),
        T(15, 169, 10, "I", "che suddetto veicolo è stato acquistato in (**)"),
        R(85, 176, lu - 75),
        T(15, 183, 10, "I", "come da fattura N°"),
        T(80, 183, 10, "I", "del"),
        R(45, 188, lu - 35),
        T(15, 195, 10, "I", "che il veicolo, a tale data, risultava aver percorso Km"),
        R(95, 200, lu - 85),
        T(15, 207, 10, "I",
          "Dichiaro di essere informato, ai sensi e per gli effetti di cui all'art. 10 della legge 675/96 "
          "che i "
          "dati personali raccolti"),
        T(15, 214, 10, "I",
          "saranno trattati, anche con strumenti informatici, esclusivamente nell'ambito del procedimento "
          "per il "
          "quale la presente"),
        T(15, 221, 10, "I", "dichiarazione viene resa."),
        T(130, 238, 10, "I", "FIRMA DEL DICHIARANTE (***)"),
        T(125, 257, 10, "I", QString(35, '_')),
        R(15, 270, lu),
        T(15, 272, 8, "I", "(*)    NUOVO / USATO"),
        T(15, 275, 8, "I", "(**)  indicare lo stato di provenienza"),
        T(15, 278, 8, "I",
          "(***) La firma non necessita di autenticazione e deve essere apposta per esteso ed in modo "
          "leggibile"),
        T(45, 55, 10, "I",
          "Luca Neri in qualità di Amministratore della Autosalone Rossi S.r.l. Mario Rossi"),
        T(30, 67, 10, "I", "Bari"),
        T(145, 67, 10, "I", "03/03/1970"),
        T(55, 79, 10, "I", "Passaporto"),
        T(145, 79, 10, "I", "YA1"),
        T(35, 91, 10, "I", "04/04/2021"),
        T(105, 91, 10, "I", "Questura"),
        T(40, 115, 10, "I", "BMW X1    telaio WBA1    targato AB123CD"),
        T(15, 148, 10, "I",
          "che detto veicolo è da considerarsi (*) usato ai sensi dell'art. 38/4 del D.L. 30 agosto 1993 n° "
          "331"),
        T(85, 169, 10, "I", "Germania"),
        T(45, 183, 10, "I", "F-77"),
        T(85, 183, 10, "I", "02/03/2026"),
        T(95, 195, 10, "I", "45000"),
        T(15, 230, 10, "I", "Roma, " + oggi()),
    };
    // The order counts too: drawing a value together with its caption would put the ink in the
    // same places and still fail here.
    EXPECT_EQ(page, atteso) << asText(page);
    fontiAttesi({"Times New Roman"});
    w->unload();
}

// The two sentences are composed from the boxes and the agency record and broken into lines by the
// program, so their position depends on the measured line height. They are therefore checked one
// by one, while the fixed items are compared as strings.
TEST_F(Pagine, TargaProvaComposesTheTwoTextsUnderTheLogo)
{
    // The logo comes from the data folder.
    QImage logo(96, 48, QImage::Format_RGB32);
    // A QImage made from a size and a format starts with undefined pixels; the fill gives the file
    // a definite content.
    logo.fill(Qt::red);
    // The picture has to be in the data folder, under this name, before the print. It is a fatal
    // check because without the file the first item expected below could not be there.
    ASSERT_TRUE(logo.save(QDir(dataDir()).filePath("Marchio.bmp")));
    auto *w = new frmTargaProva;
    const QStringList page = stampa(w, {{"Targa", "X1234"},
                                        {"Combo1", "La Sottoscritta"},
                                        {"Sottoscritto", "Anna Bruni"},
                                        {"Combo2", "nata a"},
                                        {"LuogoNascita", "Lecce"},
                                        {"DataNascita", "05/05/1975"},
                                        {"LuogoResidenza", "Roma"},
                                        {"IndirizzoResidenza", "Via Appia 9"},
                                        {"Combo3", "amministratore unico"},
                                        {"Qualita", "Paolo D'Amico"}});
    // Seven fixed items and at least one line for each of the two sentences make 9. With fewer,
    // comparing the parts below would only add noise.
    ASSERT_GE(page.size(), 9);
    // The picture, the two centred titles and the two signature places are drawn before the
    // sentences, so they are the first seven items whatever the sentences say.
    const QStringList fissi = page.mid(0, 7);
    EXPECT_EQ(fissi, (QStringList{"P|15|5", "T|C|105|70|16|B|DELEGA TARGA PROVA", "T|C|105|140|14|B|DELEGO",
                                  T(40, 215, 10, "I", "IL TITOLARE"), T(15, 230, 10, "I", QString(35, '_')),
                                  T(140, 215, 10, "I", "CLIENTE"), T(125, 230, 10, "I", QString(35, '_'))}))
        << asText(page);
    // The string for a picture gives its position only. The size in pixels, 96 by 48 as made
    // above, shows that it is this test's file that was printed.
    EXPECT_EQ(rec.items().first().pictureSize, QSize(96, 48));
    // Each line trimmed, one under the other 3 mm apart beyond the line height.
    const QStringList testi = {
        "La Sottoscritta Anna Bruni nata a Lecce il 05/05/1975 residente in",
        "Roma alla Via Appia 9 in qualità di amministratore unico della",
        "Autosalone Rossi S.r.l.ROSSIMARIO con sede in Roma alla Via Roma 1",
        "con P. Iva 01234567890",
        "il sig. Paolo D'Amico a circolare con la targa prova X1234",
        "di proprietà della suddetta ditta.",
    };
    // Top of the sentence each line belongs to: the first four lines are the sentence starting at
    // 90, the last two the one starting at 150.
    const double inizi[] = {90, 90, 90, 90, 150, 150};
    // How many lines of the same sentence stand above this one. The count starts again from 0 at
    // the fifth line, where the second sentence begins.
    const int righeSopra[] = {0, 1, 2, 3, 0, 1};
    for (int k = 0; k < testi.size(); ++k) {
        // The pointer is used by the checks below, hence the fatal assertion; on failure it shows
        // the line looked for and the whole page.
        const PrintItem *i = rec.findText(testi[k]);
        ASSERT_NE(i, nullptr) << testi[k].toStdString() << asText(page);
        EXPECT_NEAR(i->xMm, 15, 0.01);
        // The line height is taken from the recorded item because it depends on the font. The
        // fourth line, for example, is expected at 90 + 3 * (height + 3) and the sixth at 150 + 1
        // * (height + 3).
        EXPECT_NEAR(i->yMm, inizi[k] + righeSopra[k] * (i->hMm + 3), 0.01) << testi[k].toStdString();
        EXPECT_EQ(i->fontSize, 14);
        EXPECT_TRUE(i->italic && !i->bold);
    }
    // Seven fixed items and six lines make 13. This catches an extra item, or a sentence that
    // broke into more lines than expected, which looking up each line by its words would miss.
    EXPECT_EQ(page.size(), 7 + testi.size()) << asText(page);
    fontiAttesi({"Times New Roman"});
    w->unload();
}

// Needs a data folder where Marchio.bmp does not exist, so it must not share the folder the test
// above writes to.
TEST_F(Pagine, TargaProvaWithoutLogoPrintsTheRest)
{
    auto *w = new frmTargaProva;
    // Nothing is typed: the page is printed with whatever the window holds when it is created,
    // which is enough for the fixed items checked here.
    const QStringList page = stampa(w, {});
    EXPECT_FALSE(page.isEmpty());
    // With the picture left out, the first item is already a text. No blank picture item may take
    // its place.
    EXPECT_FALSE(page.first().startsWith("P|"));
    EXPECT_TRUE(page.contains("T|C|105|70|16|B|DELEGA TARGA PROVA")) << asText(page);
    // A missing logo is passed over in silence: the operator is not stopped by a message box.
    EXPECT_TRUE(messages().isEmpty());
    w->unload();
}

// Here the name, the birthplace and the residence are items of their own, placed where their
// caption ends, while other values share one text with the caption. The capacity "Legale
// Rappresentante" is printed although the test does not type it.
TEST_F(Pagine, EsenzioneIptEveryItemInPlace)
{
    auto *w = new frmEsenzioneIpt;
    const QStringList page = stampa(w, {{"Targa", "AB123CD"},
                                        {"Sottoscritto", "D'ANGELO LUCìA"},
                                        {"LuogoNascita", "Sant'Agata"},
                                        {"DataNascita", "01/01/1980"},
                                        {"LuogoResidenza", "Napoli     in via  Via Verdi 3"},
                                        {"Ditta", "Auto Sud S.n.c."},
                                        {"Sede", "Salerno"},
                                        {"CodiceFiscale", "09876543210"},
                                        {"Registro", "Salerno"}});
    // Not const, since the privacy notice is added below. Positions such as 51.54 come from the
    // width of the caption in this font: 51.54 - 15 = 36.54 mm for "Il/La sottoscritto/a" with its
    // trailing blanks. Changing the caption, its blanks or the font moves the value. The rules end
    // at 192, as 45 + 147 shows, except the short one under the plate, which runs from 48 to 67.
    QStringList atteso = {
        "P|65|5",
        T(15, 75, 10, "-", "Il/La sottoscritto/a         "),
        T(51.54, 75, 10, "-", "D'ANGELO LUCìA"),
        R(45, 79, 147),
        T(15, 87, 10, "-", "nato/a  "),
        T(26.79, 87, 10, "-", "Sant'Agata"),
        R(27, 91, 165),
        T(140, 87, 10, "-", "il  01/01/1980"),
        T(15, 99, 10, "-", "residente a    "),
        T(36.42, 99, 10, "-", "Napoli     in via  Via Verdi 3"),
        R(34, 103, 158),
        T(15, 111, 10, "-", "nella qualità di  Legale Rappresentante"),
        R(39, 115, 153),
        T(75, 117, 7, "-", "(socio accomandatario, presidente pro-tempore, institore, ecc.)"),
        T(15, 123, 10, "-",
          "consapevole delle sanzioni penali previste nel caso di dichiarazioni non veritiere dall'art.76 "
          "del "
          "D.P.R. 445/2000"),
        T(95, 130, 15, "B", "DICHIARA"),
        T(15, 140, 10, "-", "che la società/ditta individuale  Auto Sud S.n.c."),
        R(65, 144, 127),
        T(15, 152, 10, "-", "con sede a  Salerno"),
        T(95, 152, 10, "-", "in   "),
        R(34, 156, 158),
        // The register's value in a box of its own after the caption: its
        // second line starts under the value.
        T(15, 165, 10, "-", "è iscritta nel registro delle imprese di  "),
        T(74.33, 165, 10, "-", "Salerno"),
        T(120, 165, 10, "-", "Partita Iva  09876543210"),
        R(74, 169, 118),
        T(15, 177, 10, "-", "che la società/ditta svolge l'attività di commercio di veicoli usati;"),
        T(15, 189, 10, "-", "che il veicolo targato  AB123CD  viene acquistato per la rivendita;"),
        R(48, 193, 19),
        T(15, 201, 10, "-",
          "che la società/ditta ha i requisiti previsti per l'applicazione dell'art. 36, comma 10, L.85/95 e "
          "dell'art.56, comma 6,"),
        T(15, 213, 10, "-",
          "D.Lgs.446/97 e richiede pertanto l'esenzione dall'I.P.T.; che la società/imprenditore non si "
          "trova in "
          "stato di fallimento,"),
        T(15, 225, 10, "-", "concordato preventivo o amministrazione controllata"),
        T(15, 235, 10, "-", "Roma " + oggi()),
        T(130, 233, 10, "-", "FIRMA DEL DICHIARANTE"),
        T(120, 243, 10, "-", QString(71, '.')),
    };
    // The notice is the last thing drawn, so it goes at the end of the list. Starting at 256, its
    // sixth line falls at 271.
    atteso << informativa(256);
    EXPECT_EQ(page, atteso) << asText(page);
    fontiAttesi({"Arial"});
    // The heading at its own size: 401 x 154 pixels at 96 dpi.
    EXPECT_EQ(rec.items().first().pictureSize, QSize(401, 154));
    // 401 * 25.4 / 96 is about 106.1 mm. The tolerance leaves room for rounding to the printer's
    // units.
    EXPECT_NEAR(rec.items().first().wMm, 401 * 25.4 / 96, 0.1);
    w->unload();
}

// The only page here that uses two fonts. After comparing the full page, the test prints the same
// window three more times to try the forms of the line that gives the signer's capacity.
TEST_F(Pagine, ModTTEveryItemInPlaceAndTheCapacityLine)
{
    auto *w = new frmModTT;
    // Destinazione is left out on purpose or not, but the page still has an item for it: the text
    // at 40, 135 is a single blank. The expected list has to include it, or the comparison fails.
    const moduli::Valori valori = {{"Targa", "AB123CD"},
                                   {"UfficioProvinciale", "Napoli"},
                                   {"Sottoscritto", "D'ANGELO LUCìA"},
                                   {"LuogoNascita", "Sant'Agata"},
                                   {"DataNascita", "01/01/1980"},
                                   {"LuogoResidenza", "Napoli in Via Verdi 3"},
                                   {"Veicolo", "FIAT PANDA  Telaio n° ZFA312000"},
                                   {"Uso", "proprio"},
                                   {"StudioConsulenza", "Studio Bianchi Via Po 2 Torino"},
                                   {"TipoConsulenza", "passaggio di proprietà"}};
    const QStringList page = stampa(w, valori);
    // Same use as on the D declaration: the rules under the values end at 190, so the one starting
    // at 120 is 180 - 110 = 70 wide. The box round the heading has that width too, but starts at
    // 15 and is 10 high.
    const double lu = 180;
    const QStringList atteso = {
        R(15, 15, lu - 110, 10),
        T(20, 18, 10, "-", "DA ALLEGARE AL MOD. TT 2119"),
        T(150, 18, 10, "-", "MOD. TT 2120"),
        T(70, 45, 14, "-", "AL DIPARTIMENTO DEI TRASPORTI TERRESTRI"),
        T(70, 55, 14, "-", "Ufficio Provinciale di "),
        R(120, 62, lu - 110),
        T(15, 75, 10, "I", "Il/La sottoscritto/a"),
        R(45, 80, lu - 35),
        T(15, 87, 10, "I", "nato/a a"),
        T(140, 87, 10, "I", "il"),
        R(30, 92, lu - 20),
        T(15, 99, 10, "I", "residente a"),
        R(32, 104, lu - 22),
        T(15, 111, 10, "I", "in qualità di"),
        R(35, 116, lu - 25),
        T(15, 123, 10, "I", "del veicolo / telaio"),
        R(45, 128, lu - 35),
        T(15, 135, 10, "I", "destinazione"),
        T(90, 135, 10, "I", "uso"),
        T(140, 135, 10, "I", "targa"),
        R(35, 140, lu - 25),
        T(15, 147, 10, "I",
          "consapevole delle sanzioni penali, nel caso di dichiarazioni non veritiere, di formazione o uso "
          "di atti "
          "falsi, richiamate"),
        T(15, 159, 10, "I",
          "dall'art. 76 del D.P.R. 445 del 28 Dicembre 2000, n° 445 e successive modifiche e integrazioni, "
          "di aver "
          "dato incarico"),
        T(15, 171, 10, "I", "allo studio di consulenza"),
        R(55, 176, lu - 45),
        T(15, 183, 10, "I", "per l'espletamento di tutte le formalità inerenti a"),
        R(90, 188, lu - 80),
        T(15, 195, 10, "I", "del su indicato veicolo"),
        T(15, 207, 10, "I",
          "Dichiaro di essere informato, ai sensi e per gli effetti di cui all'art. 10 della legge 675/96 "
          "che i "
          "dati personali raccolti"),
        T(15, 219, 10, "I",
          "saranno trattati, anche con strumenti informatici, esclusivamente nell'ambito del procedimento "
          "per il "
          "quale la presente"),
        T(130, 245, 10, "-", "FIRMA DEL DICHIARANTE"),
        T(120, 260, 10, "-", QString(35, '_')),
        T(125, 55, 14, "-", "Napoli"),
        T(50, 75, 10, "-", "D'ANGELO LUCìA"),
        T(35, 87, 10, "-", "Sant'Agata"),
        T(150, 87, 10, "-", "01/01/1980"),
        T(35, 99, 10, "-", "Napoli in Via Verdi 3"),
        T(40, 111, 10, "-", "Proprietario"),
        T(50, 123, 10, "-", "FIAT PANDA  Telaio n° ZFA312000"),
        T(40, 135, 10, "-", " "),
        T(100, 135, 10, "-", "proprio"),
        T(150, 135, 10, "-", "AB123CD"),
        T(60, 171, 10, "-", "Studio Bianchi Via Po 2 Torino"),
        T(95, 183, 10, "-", "passaggio di proprietà"),
        T(15, 230, 10, "-", "Roma " + oggi()),
    };
    // Made before the loop below, which prints again and so replaces the items that fontiAttesi
    // reads.
    EXPECT_EQ(page, atteso) << asText(page);
    fontiAttesi({"Arial", "Times New Roman"});

    // The capacity line names the company when there is one, blanks included.
    const struct {
        // What goes in the box of the signer's capacity.
        const char *qualita;
        // What goes in the company box. Only an empty text counts as no company: a single blank
        // takes the long form, and the line then has three blanks in a row, one after "della", the
        // typed one, and one before "proprietaria".
        const char *ditta;
        // The whole line expected at 40, 111.
        const char *riga;
    } casi[] = {
        {"Amministratore", "Auto Sud S.n.c.", "Amministratore della Auto Sud S.n.c. proprietaria"},
        {"Proprietario", "", "Proprietario"},
        {"Socio", " ", "Socio della   proprietaria"},
    };
    // Both boxes are written at each turn, so no case inherits the company of the one before. The
    // remaining boxes keep the values typed for the full page.
    for (const auto &c : casi) {
        const QStringList p = stampa(w, {{"Qualita", c.qualita}, {"Ditta", c.ditta}});
        // Only this line is looked for, since the rest of the page was compared above.
        EXPECT_TRUE(p.contains(T(40, 111, 10, "-", c.riga))) << c.riga << asText(p);
    }
    w->unload();
}

// Unlike the tax-exemption page, which has the same opening captions, each caption here is one
// text with its value, so no position depends on the width of a caption. Both alternatives marked
// "O" are always expected, whichever boxes are filled.
TEST_F(Pagine, ResidenzaEveryItemInPlace)
{
    auto *w = new frmResidenza;
    const QStringList page = stampa(w, {{"Targa", "AB123CD"},
                                        {"Sottoscritto", "D'ANGELO LUCìA"},
                                        {"LuogoNascita", "Sant'Agata"},
                                        {"DataNascita", "01/01/1980"},
                                        {"LuogoResidenza", "Napoli in Via Verdi 3"},
                                        {"Sede", "Salerno"},
                                        {"Indirizzo", "Corso Italia 4"}});
    QStringList atteso = {
        "P|65|5",
        T(15, 75, 10, "-", "Il/La sottoscritto/a         D'ANGELO LUCìA"),
        T(15, 87, 10, "-", "nato/a  Sant'Agata"),
        T(140, 87, 10, "-", "il  01/01/1980"),
        T(15, 99, 10, "-", "ai fini della richiesta della formalità relativa al veicolo targato:  AB123CD"),
        T(15, 111, 10, "B",
          "consapevole delle sanzioni penali previste nel caso di dichiarazioni non veritiere dall'art. 76 "
          "del "
          "D.P.R. 445/2000"),
        T(95, 123, 10, "B", "DICHIARA"),
        T(15, 135, 10, "-",
          "O che i dati riportati nel documento di riconoscimento (documento di riconoscimento, visura "
          "camerale, "
          "atto costitutivo"),
        T(15, 141, 10, "-", "    societario ecc.), sono aggiornati alla data odierna."),
        T(15, 153, 10, "-", "O di essere residente in    Napoli in Via Verdi 3"),
        T(15, 165, 10, "-", "O che la sede legale dell'impresa/società è in  Salerno  in Corso Italia 4"),
        T(15, 210, 10, "-", "Roma " + oggi()),
        T(130, 215, 10, "-", "FIRMA DEL DICHIARANTE"),
        T(120, 225, 10, "-", QString(71, '.')),
    };
    // The notice starts at 245 on this page, 11 mm higher than on the tax-exemption page, and its
    // last line is at 260.
    atteso << informativa(245);
    EXPECT_EQ(page, atteso) << asText(page);
    fontiAttesi({"Arial"});
    // Each declaration with a heading has a picture of its own at the same place, so only the
    // pixel size tells whether the right one was printed.
    EXPECT_EQ(rec.items().first().pictureSize, QSize(420, 155));
    w->unload();
}

// The box Rappresentante is filled with a text that must not reach the paper. No expected line
// contains it, so the full comparison fails if it is ever printed.
TEST_F(Pagine, RappresentanteEveryItemInPlace)
{
    auto *w = new frmRappresentante;
    const QStringList page = stampa(w, {{"Targa", "AB123CD"},
                                        {"Sottoscritto", "D'ANGELO LUCìA"},
                                        {"LuogoNascita", "Sant'Agata"},
                                        {"DataNascita", "01/01/1980"},
                                        {"LuogoResidenza", "Napoli in Via Verdi 3"},
                                        {"Rappresentante", "non stampato"},
                                        {"Ditta", "Auto Sud S.n.c."},
                                        {"Sede", "Salerno"},
                                        {"Indirizzo", "Corso Italia 4"},
                                        {"CodiceFiscale", "09876543210"},
                                        {"Qualita", "socio"},
                                        {"TipoConsulenza", "radiazione"}});
    // The name, the birthplace and the residence start at the same fractions of a millimetre as on
    // the tax-exemption page, because caption and font are the same. The rules again end at 192:
    // 110 + 82, 59 + 133, 72 + 120.
    QStringList atteso = {
        "P|65|5",
        T(15, 75, 10, "-", "Il/La sottoscritto/a         "),
        T(51.54, 75, 10, "-", "D'ANGELO LUCìA"),
        R(45, 79, 147),
        T(15, 87, 10, "-", "nato/a  "),
        T(26.79, 87, 10, "-", "Sant'Agata"),
        R(27, 91, 165),
        T(140, 87, 10, "-", "il  01/01/1980"),
        T(15, 99, 10, "-", "residente a    "),
        T(36.42, 99, 10, "-", "Napoli in Via Verdi 3"),
        R(34, 103, 158),
        T(15, 111, 10, "-",
          "consapevole delle sanzioni penali previste nel caso di dichiarazioni non veritiere dall'art.76 "
          "del "
          "D.P.R. 445/2000"),
        T(95, 119, 15, "B", "DICHIARA"),
        T(15, 127, 10, "-", "di essere legale rappresentante della società/associazione  Auto Sud S.n.c."),
        R(110, 131, 82),
        T(15, 139, 10, "-", "con sede a  Salerno"),
        T(95, 139, 10, "-", "in  Corso Italia 4"),
        R(34, 143, 158),
        T(15, 154, 10, "-", "Codice Fiscale / Partita Iva  09876543210"),
        R(59, 158, 133),
        T(15, 166, 10, "-", "in qualità di  socio"),
        R(35, 170, 157),
        T(75, 172, 7, "-", "(socio accomandatario, presidente pro-tempore, institore, ecc.)"),
        T(15, 178, 10, "-", "ai fini della richiesta della pratica di  radiazione"),
        R(72, 182, 120),
        T(15, 190, 10, "-", "relativa al veicolo targato  AB123CD"),
        R(57, 194, 135),
        T(15, 210, 10, "-", "Roma " + oggi()),
        T(130, 215, 10, "-", "FIRMA DEL DICHIARANTE"),
        T(120, 225, 10, "-", QString(71, '.')),
    };
    atteso << informativa(245);
    EXPECT_EQ(page, atteso) << asText(page);
    fontiAttesi({"Arial"});
    // The pixel size that tells this heading from those of the other two declarations, which are
    // placed at the same point.
    EXPECT_EQ(rec.items().first().pictureSize, QSize(347, 155));
    w->unload();
}

// An agency table without rows must neither stop the print nor raise a message. The agency's
// values become empty texts, and the fixed punctuation around them stays.
TEST_F(Pagine, WithoutTheAgencyRecordThePagePrintsWithoutItsData)
{
    // The record is deleted before the window is created, so it is missing both when the window
    // opens and when it prints.
    Database::open("Tabelle.mdb")->execute("delete from [Intestazione]");
    auto *w = new frmAllegato2;
    const QStringList page = stampa(w, {});
    // Four empty values, joined by " - ", leave three separators in a row. With the record the
    // same line reads street, postcode, town and province.
    EXPECT_TRUE(page.contains(T(31, 179, 10, "I", " -  -  - "))) << asText(page);
    // The town is empty but the blank that separates it from the date is still printed.
    EXPECT_TRUE(page.contains(T(15, 210, 10, "I", " " + oggi())));
    EXPECT_TRUE(messages().isEmpty());
    w->unload();
}

// Each page with the longest values a real archive holds: a sentence wraps
// inside the margins and moves what is below it; a plate, a chassis number,
// a fiscal code, a VAT number or a date is printed whole on one line; no
// text crosses another or leaves the paper, and the foot stays in place.
TEST(PagineLunghe, ValuesWrapInsideTheMarginsAndIdentifiersStayWhole)
{
    // These must come out unbroken. They are kept in names of their own because they serve twice:
    // inside the longer values below and as the texts searched for on the page.
    const QString targa = "MG823QW", telaio = "WDB9066331S123456789012AB", partitaIva = "02345678901",
                  nascita = "29/02/1984";
    // A long name with an apostrophe. Its first word is also what the margin check looks for to
    // recognise a line holding this value, so changing the name means changing that check.
    const QString nome = "Dell'Acqua Sforza Visconti di Modrone Castelbarco Maria Ludovica Benedetta";
    const QString citta = "San Valentino in Abruzzo Citeriore";
    const QString via = "Via Sant'Antonio da Padova e dei Santissimi Martiri Cristiani 1234/B";
    const QString ditta =
        "Società Cooperativa Autotrasporti, Noleggi e Commercio Veicoli dell'Alto Sangro a r.l.";
    // One set of values serves the seven declarations. The keys are the names of the boxes;
    // several belong to some declarations only. The vehicle's description holds both the chassis
    // number and the plate, far enough along to fall near a line break.
    const moduli::Valori v = {
        {"Targa", targa},
        {"Sottoscritto", nome},
        {"Combo1", "La Sottoscritta"},
        {"Combo2", "nata a"},
        {"Combo3", "amministratore unico"},
        {"LuogoNascita", "Trinità d'Agultu e Vignola"},
        {"DataNascita", nascita},
        {"LuogoResidenza", citta + " in " + via},
        {"IndirizzoResidenza", via},
        {"ComboQualita", "Amministratore"},
        {"Societa", ditta},
        {"ComboDocumento", "Carta d'Identità"},
        {"NDocumento", "AX1234567"},
        {"DataRilascio", "02/01/2020"},
        {"EnteRilascio", "Comune di " + citta},
        {"Veicolo", "Mercedes-Benz Veicoli Commerciali Sprinter 319 CDI Furgone Tetto Alto    telaio " +
                        telaio + "    targato " + targa},
        {"ComboTipo", "USATO"},
        {"Nazione", "Repubblica Federale di Germania"},
        {"NFattura", "99999"},
        {"DataFattura", "31/12/2026"},
        {"Km", "123.456"},
        {"Qualita", nome},
        {"Rappresentante", "Legale Rappresentante"},
        {"Ditta", ditta},
        {"Sede", citta},
        {"Indirizzo", via},
        {"Registro", citta},
        {"CodiceFiscale", partitaIva},
        {"Destinazione", "TRASPORTO DI PERSONE"},
        {"Uso", "USO PROPRIO E DI TERZI CON CONDUCENTE"},
        {"StudioConsulenza", ditta + " " + via + " " + citta},
        {"TipoConsulenza", "Trasferimento di proprietà e reimmatricolazione del veicolo"},
        {"UfficioProvinciale", citta},
    };
    // The agency's data are long as well, since the pages print them inside their sentences. They
    // are passed directly to the page functions: this test opens no window and reads no database.
    const moduli::DatiAgenzia a = {ditta, "", "Rossi", "Mario", partitaIva, via, "66040", citta, "PE"};
    using Pagina = QList<moduli::VoceStampa> (*)(const moduli::Valori &, const moduli::DatiAgenzia &,
                                                 const moduli::Impaginato &);
    // The page functions share one signature, so a table of pointers can run them through the same
    // checks. A new declaration needs a row with the identifiers it prints: listing one that the
    // page does not print makes the case fail.
    const struct {
        const char *nome;
        Pagina pagina;
        QStringList interi; // printed whole, each on one line
        bool sulleRegole;   // the vehicle's values on rules
    } casi[] = {
        {"TargaProva", &moduli::paginaTargaProva, {targa, nascita}, false},
        {"AllegatoD", &moduli::paginaAllegatoDStampata, {telaio, targa, nascita}, true},
        {"Allegato2", &moduli::paginaAllegato2, {telaio, nascita}, true},
        {"EsenzioneIpt", &moduli::paginaEsenzioneIpt, {targa, partitaIva, nascita}, false},
        {"ModTT", &moduli::paginaModTT, {targa, telaio, nascita}, true},
        {"Residenza", &moduli::paginaResidenza, {targa, nascita}, false},
        {"Rappresentante", &moduli::paginaRappresentante, {targa, partitaIva, nascita}, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Declared before the Stampa object, so the recorder is in place when printing starts and,
        // as locals are destroyed in reverse order, is still there when that object goes.
        ScopedPrintRecorder rec;
        Stampa s;
        // Two steps: the page function only computes the items, with their lines already broken,
        // and stampaVoci draws them on the printer object.
        moduli::stampaVoci(s, c.pagina(v, a, moduli::Impaginato{}));
        // Closes the job before it is examined; no button does it here as in the window tests.
        s.EndDoc();
        ASSERT_EQ(rec.jobs().size(), 1);
        const RecordedJob &job = rec.jobs().first();
        // Long values push down what follows them, but never on to a second page.
        EXPECT_EQ(job.pages, 1);
        // The list has one entry for each text that crosses another or leaves the paper, whose
        // size is taken from the job's own settings. Empty means the layout holds.
        const QStringList errori = testsupport::testiSovrapposti(job.items, job.settings.paperMm());
        EXPECT_TRUE(errori.isEmpty()) << errori.join(u'\n').toStdString();
        // What holds a value keeps to the right margin, and to the end of
        // the rule it sits on; the vehicle's lines sit on a rule, none
        // hangs below it.
        // A rule: a level line, or a rectangle too thin to hold anything.
        struct Regola {
            // Height of the rule and its left and right ends, in millimetres from the paper's
            // edges.
            double y, da, a;
        };
        QList<Regola> regole;
        // A line counts as level when its two heights differ by less than 0.01. Its ends are put
        // in order because it may have been drawn from right to left. Rectangles under 1 mm high
        // are the rules of the pages that draw them as boxes; a taller one is a frame and is left
        // out.
        for (const PrintItem &l : job.items) {
            if (l.kind == PrintItem::Line && std::abs(l.yMm - l.y2Mm) < 0.01)
                regole.append({l.yMm, std::min(l.xMm, l.x2Mm), std::max(l.xMm, l.x2Mm)});
            else if (l.kind == PrintItem::Rect && l.hMm < 1)
                regole.append({l.yMm, l.xMm, l.xMm + l.wMm});
        }
        // Finds a rule for a text: below the middle of the text, less than 6 mm under its bottom,
        // and overlapping it sideways. A text at 55 that is 4 high accepts rules between 57 and
        // 65, so one at 60 is found and one at 72 is not.
        const auto regolaSotto = [&regole](const PrintItem &t) -> std::optional<Regola> {
            // The first match in drawing order is taken, not the nearest.
            for (const Regola &r : regole)
                if (r.y > t.yMm + t.hMm * 0.5 && r.y < t.yMm + t.hMm + 6 && r.da < t.xMm + t.wMm &&
                    r.a > t.xMm)
                    return r;
            return std::nullopt;
        };
        // Only texts that hold one of the long values are examined, recognised by a piece of each.
        // The fixed sentences have line breaks of their own and are not held to this margin.
        for (const PrintItem &i : rec.texts()) {
            if (i.text.contains("Dell'Acqua") || i.text.contains(citta) || i.text.contains("Sant'Antonio") ||
                i.text.contains(targa) || i.text.contains(telaio) || i.text.contains(partitaIva)) {
                // The right margin is 195, that is 15 + 180; the extra hundredth absorbs rounding.
                EXPECT_LE(i.xMm + i.wMm, 195.01) << i.text.toStdString();
                const std::optional<Regola> r = regolaSotto(i);
                // Rules under values reach 190 or 192, so they pass this limit. The short rule
                // under the plate on the tax-exemption page ends near 67 and does not bind the
                // words printed after it.
                if (r && r->a > 185) { // a rule to the line's end, not one under a word
                    EXPECT_LE(i.xMm + i.wMm, r->a + 0.01) << i.text.toStdString();
                }
                // Reported without stopping, so that one run lists each vehicle line lacking a
                // rule. It applies only to the pages marked as having the vehicle on rules;
                // elsewhere the plate stands inside a plain sentence.
                if (!r && c.sulleRegole && (i.text.contains(telaio) || i.text.contains(targa)))
                    ADD_FAILURE() << "senza regola sotto: " << i.text.toStdString();
            }
        }
        for (const QString &intero : c.interi) {
            // The search goes text by text: an identifier broken over two lines is in neither of
            // them whole and is not found. One whole occurrence is enough.
            const QStringList testi = rec.textStrings();
            EXPECT_TRUE(std::any_of(testi.cbegin(), testi.cend(),
                                    [&](const QString &t) { return t.contains(intero); }))
                << intero.toStdString() << "\n"
                << testi.join(u'\n').toStdString();
        }
        // The name is all there, over as many lines as it takes.
        EXPECT_TRUE(rec.textStrings().join(u' ').simplified().contains(nome));
    }
}

// Every declaration checks what was typed before it prints, as a save
// would: each of its date boxes (and the kilometres) holding no real value
// stops "Stampa" with a message naming the box, no job starts, and every
// box keeps its text.
TEST_F(Pagine, NoDeclarationPrintsADateOrKilometresThatAreNone)
{
    // Functions and not windows, so that each window exists only during its own turn. The common
    // return type lets the lambdas, which return pointers to different classes, sit in one array.
    const std::function<Dichiarazione *()> finestre[] = {
        [] { return new frmAllegato2; },      [] { return new frmAllegatoD; },
        [] { return new frmEsenzioneIpt; },   [] { return new frmModTT; },
        [] { return new frmRappresentante; }, [] { return new frmResidenza; },
        [] { return new frmTargaProva; },
    };
    for (const auto &apri : finestre) {
        Dichiarazione *w = apri();
        // The name for the trace comes from the window itself, so the window has to be created
        // first.
        SCOPED_TRACE(w->config().nome.toStdString());
        // A box that has nothing to do with the check, filled so that the loop can see a refusal
        // leaves it untouched.
        w->setTesto("Sottoscritto", QStringLiteral("D'ANGELO LUCÌA MARIA ANTONIETTA"));
        // Counts the boxes tried, because a window in which none is recognised would otherwise
        // pass without testing anything.
        int controllate = 0;
        for (const moduli::CasellaDichiarazione &c : w->config().caselle) {
            // Boxes are recognised by name, so a new date box is covered as soon as its name
            // starts with "Data". One named differently would be skipped.
            const bool data = c.nome.startsWith("Data");
            if (!data && c.nome != "Km")
                continue;
            SCOPED_TRACE(c.nome.toStdString());
            ++controllate;
            // A month that does not exist, a day that its month does not have, and a word. The
            // kilometres box ignores these and gets "12mila" in all three turns.
            for (const char *sbagliato : {"32/13/1980", "31/02/2027", "ieri"}) {
                const QString testo = QString::fromUtf8(data ? sbagliato : "12mila");
                w->setTesto(c.nome, testo);
                // Both lists are emptied before each press, so what is counted below belongs to
                // this value alone.
                rec.clear();
                messages().clear();
                w->cdmStampa->click();
                EXPECT_TRUE(rec.jobs().isEmpty());
                // Exactly one message: the window stops at the wrong box and does not add a second
                // message. The check is fatal because the next line reads the first entry.
                ASSERT_EQ(messages().size(), 1);
                // The label is taken from the window's own configuration, without the blanks round
                // it, so the message must use the words the operator sees beside the box.
                EXPECT_EQ(messages().at(0).text,
                          QStringLiteral("%1 nella casella \"%2\": %3 !!!")
                              .arg(data ? QStringLiteral("Data non valida (gg/mm/aaaa)")
                                        : QStringLiteral("Chilometri non validi"),
                                   c.etichetta.trimmed(), testo));
                EXPECT_EQ(w->testo(c.nome), testo);
                EXPECT_EQ(w->testo("Sottoscritto"), QStringLiteral("D'ANGELO LUCÌA MARIA ANTONIETTA"));
            }
            // The box is put right before going on to the next. Left wrong, it could be the one
            // named when the next box is tried. 29/02/1980 is a real leap day, so the check must
            // not be too strict either.
            w->setTesto(c.nome, data ? "29/02/1980" : "145.000");
        }
        // Each of the seven windows has at least one box to try.
        EXPECT_GT(controllate, 0);
        // Put right, it prints.
        rec.clear();
        // The last refusal's message is still in the list and would fail the check that the
        // corrected page prints in silence.
        messages().clear();
        w->cdmStampa->click();
        EXPECT_EQ(rec.jobs().size(), 1);
        EXPECT_TRUE(messages().isEmpty()) << testsupport::messageTexts().join(" | ").toStdString();
        w->unload();
    }
}

// The page prints a date as typed: one not written dd/mm/yyyy ("1/1/27":
// 1927 or 2027?) is refused before anything prints, naming its box as the
// window labels it, with the focus in it; written in full it prints as typed.
TEST_F(Pagine, ADateNotWrittenInFullIsRefusedNamingItsBox)
{
    // The labels are written out here instead of being read from the configuration, because they
    // differ between windows: "DATA NASCITA" on one, "DATA DI NASCITA" on others. The test above
    // would follow a changed label without noticing; this one does not.
    const struct {
        const char *finestra;
        std::function<Dichiarazione *()> apri;
        const char *casella, *etichetta;
    } finestre[] = {
        {"B59", [] { return new frmAllegato2; }, "DataRilascio", "DATA RILASCIO"},
        {"B64", [] { return new frmAllegatoD; }, "DataNascita", "DATA NASCITA"},
        {"DELEGA TARGA PROVA", [] { return new frmTargaProva; }, "DataNascita", "DATA DI NASCITA"},
        {"residence", [] { return new frmResidenza; }, "DataNascita", "DATA DI NASCITA"},
    };
    for (const auto &f : finestre) {
        Dichiarazione *w = f.apri();
        // A widget has the focus only while its window is the active one, so the window is shown,
        // activated and waited for before hasFocus() can mean anything.
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        // One or two digits missing, a year of two digits, or dots for slashes are each enough for
        // a refusal. The certificate requests behave differently: there "9/9/99" is completed to
        // 09/09/1999 when the request is saved.
        for (const char *breve : {"1/1/27", "30/4/80", "9/9/99", "01/01/27", "1.1.2027"}) {
            SCOPED_TRACE(std::string(f.finestra) + " " + breve);
            // Written again at each turn, since a refusal leaves the earlier text in the box.
            w->setTesto(QString::fromLatin1(f.casella), QString::fromLatin1(breve));
            rec.clear();
            testsupport::messages().clear();
            w->cdmStampa->click();
            // Lets pending events run, so that the move of the focus is complete when it is
            // checked.
            testsupport::pump();
            EXPECT_TRUE(rec.jobs().isEmpty());
            ASSERT_EQ(testsupport::messages().size(), 1);
            EXPECT_EQ(testsupport::messages().first().text,
                      QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"%1\": %2 !!!")
                          .arg(QString::fromLatin1(f.etichetta), QString::fromLatin1(breve)));
            // The focus must be in the very box the message names, ready to be corrected.
            EXPECT_TRUE(w->casella(QString::fromLatin1(f.casella))->hasFocus());
        }
        // The same day in full, in the same window after five refusals: they must leave nothing
        // behind that blocks a good print.
        w->setTesto(QString::fromLatin1(f.casella), QStringLiteral("01/01/2027"));
        rec.clear();
        testsupport::messages().clear();
        w->cdmStampa->click();
        EXPECT_EQ(rec.jobs().size(), 1) << testsupport::messageTexts().join('|').toStdString();
        // Looks for the date anywhere on the page, because each declaration prints it in a
        // different place or inside a sentence.
        EXPECT_TRUE(printLines(rec).join('\n').contains(QStringLiteral("01/01/2027")));
        w->unload();
    }
}
