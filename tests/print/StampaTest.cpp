// The print class on a recording printer: positions in mm, alignment,
// line splitting, shortening, shapes, pictures, and that no setting stays
// from one printout to the next.
#include <QImage>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "Marchio.h"
#include "PrintRecorder.h"
#include "PrintService.h"
#include "Printer.h"
#include "Stampa.h"
#include "TestSupport.h"

namespace {

constexpr double eps = 1e-3;

class StampaTest : public ::testing::Test
{
protected:
    void SetUp() override { testsupport::messages().clear(); }
    QList<PrintItem> texts() const { return recorder.texts(); }
    QList<PrintItem> ofKind(PrintItem::Kind kind) const
    {
        QList<PrintItem> result;
        for (const PrintItem &i : recorder.items())
            if (i.kind == kind)
                result.append(i);
        return result;
    }

    ScopedPrintRecorder recorder; // default settings, installed for the test
};

TEST_F(StampaTest, UnprintableMarginIsSubtractedFromEveryPosition)
{
    recorder.setMargins(4.2, 5, 4.2, 5);
    Stampa s;
    EXPECT_FLOAT_EQ(s.OffsetX(), -4.2f);
    EXPECT_FLOAT_EQ(s.OffsetY(), -5.0f);
    // The position starts at the paper's top-left corner.
    EXPECT_NEAR(s.CurrentX(), 0, eps);
    EXPECT_NEAR(s.CurrentY(), 0, eps);

    s.PrintLeft(20, 100, "Spett.le", 0, 0);
    s.PrintShape(13, 125, 180, 0, 0);
    ASSERT_EQ(texts().size(), 1);
    const PrintItem t = texts().first();
    EXPECT_NEAR(t.xMm, 20, eps);
    EXPECT_NEAR(t.yMm, 100, eps);
    EXPECT_NEAR(t.printerX, 15.8, eps);
    EXPECT_NEAR(t.printerY, 95, eps);
    const PrintItem rule = ofKind(PrintItem::Rect).first();
    EXPECT_NEAR(rule.xMm, 13, eps);
    EXPECT_NEAR(rule.yMm, 125, eps);
    EXPECT_NEAR(rule.wMm, 180, eps);
    EXPECT_NEAR(rule.hMm, 0, eps);
}

TEST_F(StampaTest, MultiLineLeftTextIndentsFirstLineAndSpacesLines)
{
    recorder.setMargins(4.2, 3, 4.2, 3);
    Stampa s;
    s.SpaziaturaLinea(1);
    const float h = s.TextHeight("X");
    s.PrintLeft(20, 100, "Prima riga\r\n  Seconda riga", 5, 0);

    const auto t = texts();
    ASSERT_EQ(t.size(), 2);
    EXPECT_EQ(t[0].text, "Prima riga");
    EXPECT_NEAR(t[0].printerX, 20.8, eps);
    EXPECT_NEAR(t[0].printerY, 100 - 3, eps);
    EXPECT_EQ(t[1].text, "Seconda riga");
    EXPECT_NEAR(t[1].printerX, 15.8, eps);
    EXPECT_NEAR(t[1].printerY, 100 - 3 + h + 1, eps);
    EXPECT_EQ(t[0].align, PrintAlign::Left);
}

TEST_F(StampaTest, RightTextEndsAtXPosAndFirstLineIndentsLeft)
{
    recorder.setMargins(4.2, 0, 4.2, 0);
    Stampa s;
    s.PrintRight(190, 146, "€   1.500,00", 0, 0);
    const PrintItem amount = texts().last();
    EXPECT_NEAR(amount.printerX, 190 - 4.2 - amount.wMm, eps);
    EXPECT_NEAR(amount.xMm + amount.wMm, 190, eps);
    EXPECT_EQ(amount.align, PrintAlign::Right);

    s.PrintRight(190, 160, "uno\r\ndue", 7, 0);
    const auto t = texts();
    ASSERT_EQ(t.size(), 3);
    EXPECT_NEAR(t[1].xMm + t[1].wMm, 183, eps);
    EXPECT_NEAR(t[2].xMm + t[2].wMm, 190, eps);
}

TEST_F(StampaTest, CentreTextIsCentredOnXPosWithoutIndent)
{
    Stampa s;
    s.PrintCentre(105, 30, "SCHEDA PRATICA\r\nseconda", 0);
    for (const PrintItem &t : texts()) {
        EXPECT_NEAR(t.xMm + t.wMm / 2, 105, eps) << t.text.toStdString();
        EXPECT_EQ(t.align, PrintAlign::Centre);
    }
}

// The one call every printout uses for a value in a column or box.
TEST_F(StampaTest, TextInABoxNeverCrossesTheBox)
{
    using A = Stampa::BoxAlign;
    using F = Stampa::BoxFit;
    recorder.setMargins(5, 5, 5, 5);
    Stampa s;
    const float giusta = s.TextWidth("Cassa di Risparmio");
    const QString banca = "Cassa di Risparmio della Provincia di Chieti S.p.A. - Filiale di Pescara Centro";
    const QString iban = "IT60X0542811101000000123456";
    const QString operazione = "OP-2026/000000000000000000000000000000000000123"; // 47 characters
    const QString segno(QChar(0x2026));
    const auto senzaBianchi = [](QString t) { return t.remove(u' ').remove(u'\n').remove(u'\r'); };
    // Three names, any two wider than the box even at 6 points, together
    // narrower than its two lines.
    const QString nomi = "Giovanbattista Ermenegildo Bartolomeo";
    s.Fontsize(6);
    const float perDueRighe = s.TextWidth(nomi) * 0.55f;
    s.Fontsize(10);
    const struct {
        const char *caso;
        QString testo;
        float larghezza;
        A allinea;
        int righeMax;
        F adatta;
        QStringList righe; // as printed; empty: not checked
        bool rimpicciolito;
    } casi[] = {
        {"short", "Rossi", 40, A::Left, 1, F::Shrink, {"Rossi"}, false},
        {"own blanks kept", "Cliente:  ROSSI", 40, A::Left, 1, F::Shrink, {"Cliente:  ROSSI"}, false},
        {"exact fit", "Cassa di Risparmio", giusta, A::Right, 1, F::Shrink, {"Cassa di Risparmio"}, false},
        {"two lines, smaller", banca, 60, A::Left, 2, F::Shrink, {}, true},
        {"wraps whole", banca, 80, A::Centre, 3, F::Shrink, {}, false},
        {"amount too wide", "5.123.456,78", 15, A::Right, 1, F::Shrink, {"5.123.456,78"}, true},
        {"name kept whole", banca, 100, A::Left, 1, F::Shrink, {banca}, true},
        // A word longer than its line: smaller while it fits at 6 points,
        // broken at the line's end only below that.
        {"IBAN smaller, whole", iban, 40, A::Left, 3, F::Shrink, {iban}, true},
        {"IBAN broken at 6 points", iban, 20, A::Left, 3, F::Shrink, {}, true},
        {"operation number over five lines", operazione, 22, A::Left, 5, F::Shrink, {}, true},
        {"plate on one line", "AB 123 CD", 12, A::Left, 1, F::Shrink, {"AB 123 CD"}, true},
        // An identifier is not wrapped at its blanks while it can be read.
        {"plate with room below", "AB 123 CD", 12, A::Left, 2, F::Identificativo, {"AB 123 CD"}, true},
        {"chassis number broken at 6 points",
         "ZAREAEBN5K7612345678901AB",
         15,
         A::Left,
         3,
         F::Identificativo,
         {},
         true},
        // Whole words that need more lines than the box has at 6 points:
        // the lines filled to their ends, the words broken there.
        {"names filled to the ends of the lines", nomi, perDueRighe, A::Left, 2, F::Shrink, {}, true},
        // Too long for its lines even at 6 points: marked, the layout's fault.
        {"too long even at the smallest size", banca, 30, A::Left, 1, F::Shrink, {}, true},
        {"one long word past its lines", QString(60, u'W'), 20, A::Left, 2, F::Shrink, {}, true},
        {"line breaks",
         "Via Roma 1\r\n65100 Pescara\rPE",
         40,
         A::Left,
         3,
         F::Shrink,
         {"Via Roma 1", "65100 Pescara", "PE"},
         false},
        {"more lines than the box", "uno\ndue\ntre", 40, A::Left, 2, F::Shrink, {"uno", "due\u2026"}, true},
        {"description keeps its size", banca, 30, A::Left, 2, F::Mark, {}, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        recorder.clear();
        s.Fontsize(10);
        const float x = 100, y = 50;
        const int n = s.PrintBox(x, y, c.larghezza, c.testo, c.allinea, c.righeMax, c.adatta);
        const QList<PrintItem> t = texts();
        EXPECT_EQ(n, t.size());
        ASSERT_FALSE(t.isEmpty());
        EXPECT_LE(t.size(), c.righeMax);
        QStringList stampate;
        for (const PrintItem &i : t) {
            stampate << i.text;
            EXPECT_GE(i.xMm, x - eps) << i.text.toStdString();
            EXPECT_LE(i.xMm + i.wMm, x + c.larghezza + eps) << i.text.toStdString();
            EXPECT_EQ(i.fontSize < 10, c.rimpicciolito) << i.fontSize;
            EXPECT_GE(i.fontSize, kPuntiMinimi) << i.text.toStdString();
        }
        if (!c.righe.isEmpty()) {
            EXPECT_EQ(stampate, c.righe);
        } else if (stampate.last().endsWith(segno)) { // marked where it stops
            EXPECT_TRUE(senzaBianchi(c.testo).startsWith(senzaBianchi(stampate.join("")).chopped(1)));
        } else { // whole, wrapped
            EXPECT_EQ(senzaBianchi(stampate.join("")), senzaBianchi(c.testo));
        }
        // Marked only when the lines cannot hold it at 6 points.
        const bool segnato = stampate.last().endsWith(segno);
        EXPECT_EQ(segnato, QString(c.caso).contains("smallest") || QString(c.caso).contains("past its") ||
                               QString(c.caso).contains("more lines") || c.adatta == F::Mark);
        // A word is broken only at 6 points.
        if (c.adatta != F::Mark && stampate.size() > 1 && !c.testo.contains(u' ')) {
            EXPECT_EQ(t.first().fontSize, kPuntiMinimi);
        }
        if (c.allinea == A::Right) {
            EXPECT_NEAR(t.first().xMm + t.first().wMm, x + c.larghezza, eps);
        }
        for (int i = 1; i < t.size(); ++i)
            EXPECT_GT(t[i].yMm, t[i - 1].yMm + t[i - 1].hMm - eps);
        // The size goes back after the call.
        EXPECT_EQ(s.Fontsize(), 10);
    }
    // A size below 6 points asked prints at 6, and is given back after.
    recorder.clear();
    s.Fontsize(4);
    s.PrintBox(20, 20, 40, "Rossi");
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts().first().fontSize, kPuntiMinimi);
    EXPECT_EQ(s.Fontsize(), 4);
    s.Fontsize(10);
    // Never past the page, whatever the box says.
    recorder.clear();
    s.PrintBox(s.PageWidth() - 10, 10, 100, banca);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_LE(texts().first().xMm + texts().first().wMm, 210 + eps); // A4's edge
}

// A description may be cut, and then says so; a layout that places what
// follows a wrapped text learns its lines before printing it.
TEST_F(StampaTest, CutDescriptionIsMarkedAndLinesAreKnownBeforePrinting)
{
    using F = Stampa::BoxFit;
    recorder.setMargins(5, 5, 5, 5);
    Stampa s;
    s.Fontsize(10);
    const QString segno(QChar(0x2026));
    const QString lunga = "Ritiro dell'usato Alfa Romeo Giulietta 1.6 JTDm-2 Distinctive telaio "
                          "ZAR94000007123456789AB con garanzia dodici mesi e passaggio di proprietà";
    const struct {
        const char *caso;
        QString testo;
        float larghezza;
        int righeMax;
        F adatta;
        bool segnato;
    } casi[] = {
        {"fits, no mark", "Tagliando e revisione", 80, 1, F::Mark, false},
        {"one line, cut", lunga, 50, 1, F::Mark, true},
        {"three lines, cut", lunga, 40, 3, F::Mark, true},
        {"wraps whole", lunga, 90, 4, F::Mark, false},
        {"one long word", QString(40, u'W'), 25, 2, F::Mark, true},
        {"a name past its lines at 6 points", lunga, 50, 2, F::Shrink, true},
        {"shrunk onto two lines", lunga, 100, 2, F::Shrink, false},
        {"empty", QString(), 50, 2, F::Mark, false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        recorder.clear();
        const int attese = s.RigheBox(c.larghezza, c.testo, c.righeMax, c.adatta);
        const int n = s.PrintBox(20, 40, c.larghezza, c.testo, Stampa::BoxAlign::Left, c.righeMax, c.adatta);
        const QList<PrintItem> t = texts();
        EXPECT_EQ(attese, n);
        EXPECT_EQ(n, t.size());
        EXPECT_LE(n, c.righeMax);
        for (const PrintItem &i : t)
            EXPECT_LE(i.xMm + i.wMm, 20 + c.larghezza + eps) << i.text.toStdString();
        if (t.isEmpty())
            continue;
        EXPECT_EQ(t.last().text.endsWith(segno), c.segnato) << t.last().text.toStdString();
        QString primo = t.first().text; // the text's own start
        if (primo.endsWith(segno))
            primo.chop(1);
        EXPECT_TRUE(c.testo.startsWith(primo)) << primo.toStdString();
    }
    // One line's step: the face's line height and the spacing.
    s.SpaziaturaLinea(2);
    EXPECT_NEAR(s.PassoRiga(), s.TextHeight("X") + 2, eps);
    s.SpaziaturaLinea(0);
    // An identifier is never cut: narrower than the box, it prints smaller.
    recorder.clear();
    s.PrintIntero(20, 60, 35, "ZAR94000007123456789AB", Stampa::BoxAlign::Right);
    ASSERT_EQ(texts().size(), 1);
    EXPECT_EQ(texts().first().text, "ZAR94000007123456789AB");
    EXPECT_LT(texts().first().fontSize, 10);
    EXPECT_NEAR(texts().first().xMm + texts().first().wMm, 55, eps);
}

// The shipped letterhead names no seller and gives way to the company's
// data; a dealer's own picture, even one of the same size, prints.
TEST(MarchioTest, OnlyTheShippedPictureGivesWay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("Marchio.bmp");
    QImage diSerie(":/ruk-print/Marchio.bmp");
    ASSERT_FALSE(diSerie.isNull());
    QImage simile = diSerie.convertToFormat(QImage::Format_RGB32);
    simile.setPixelColor(0, 0, Qt::red);
    const struct {
        const char *caso;
        std::function<bool()> prepara;
        bool cede;
    } casi[] = {
        {"shipped", [&] { return QFile::copy(":/ruk-print/Marchio.bmp", file); }, true},
        {"own of the same size", [&] { return simile.save(file, "BMP"); }, false},
        {"missing", [] { return true; }, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        QFile::remove(file);
        ASSERT_TRUE(c.prepara());
        EXPECT_EQ(marchioDellaDitta(file).isNull(), c.cede);
        EXPECT_EQ(marchioDiSerie(file), c.cede && QFile::exists(file));
    }
}

// A multi-line box holds LF; older data and pasted text hold CR LF or CR.
TEST_F(StampaTest, LinesSplitAtEveryKindOfLineBreak)
{
    struct Case {
        const char *text;
        QStringList lines;
    };
    const QList<Case> cases = {
        {"uno\r\ndue", {"uno", "due"}},
        {"uno\rdue", {"uno", "due"}},
        {"uno\ndue", {"uno", "due"}},
        {"Prima riga\n   Seconda riga   ", {"Prima riga", "Seconda riga"}}, // each line trimmed
        {"uno\r\ndue\ntre\rquattro", {"uno", "due", "tre", "quattro"}},     // mixed in one text
        {"  uno  ", {"  uno  "}},                                           // one line keeps its blanks
        {"uno\n", {"uno", ""}},         // a break at the end: an empty last line
        {"a\r\n\r\nb", {"a", "", "b"}}, // empty lines stay
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "", "b"}}, // CR LF then LF: two breaks
        {"a\n\rb", {"a", "", "b"}},   // LF then CR: two breaks, not one
        {"", {""}},
    };
    Stampa s;
    const float h = s.TextHeight("x");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        recorder.clear();
        s.PrintLeft(10, 10, QString::fromUtf8(c.text), 0, 0);
        EXPECT_EQ(recorder.textStrings(), c.lines);
        // one under another
        const QList<PrintItem> lines = recorder.texts();
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_NEAR(lines[i].yMm, 10 + i * h, eps);
        EXPECT_NEAR(s.TextHeight(QString::fromUtf8(c.text)), h * float(c.lines.size()), eps);
    }
    // Right and centred texts split the same way.
    recorder.clear();
    s.PrintRight(190, 10, "uno\ndue", 0, 0);
    s.PrintCentre(105, 30, "tre\nquattro", 0);
    EXPECT_EQ(recorder.textStrings(), QStringList({"uno", "due", "tre", "quattro"}));
    EXPECT_NEAR(s.TextWidth("corto\nmolto piu' lungo"), s.TextWidth("molto piu' lungo"), eps);
}

TEST_F(StampaTest, NegativeCoordinatesKeepThePrinterPosition)
{
    Stampa s;
    s.SpaziaturaLinea(2);
    const float h = s.TextHeight("X");
    s.PrintLeft(30, 50, "primo", 0, 0);
    // After a line the printer is at the left edge, one line lower.
    s.PrintLeft(-1, -1, "a\r\nb", 9, 0);
    s.PrintLeft(40, -1, "c", 0, 0);
    s.PrintLeft(-1, 200, "d", 0, 0);
    const auto t = texts();
    ASSERT_EQ(t.size(), 5);
    EXPECT_NEAR(t[1].xMm, 0, eps); // Rientro has no effect without XPos
    EXPECT_NEAR(t[1].yMm, 50 + h, eps);
    EXPECT_NEAR(t[2].yMm, 50 + 2 * h, eps); // plain line height, no spacing
    EXPECT_NEAR(t[3].xMm, 40, eps);
    EXPECT_NEAR(t[3].yMm, 50 + 3 * h, eps);
    EXPECT_NEAR(t[4].xMm, 0, eps);
    EXPECT_NEAR(t[4].yMm, 200, eps);
}

// A line wider than WidthMax keeps the rule of a box's line: smaller while
// it can be read, then marked with "…" where it stops, whatever its
// alignment; never a character dropped without the mark.
TEST_F(StampaTest, WidthMaxShrinksThenMarksTheLineWhateverItsAlignment)
{
    Stampa s;
    s.FontName("Courier New"); // every character equally wide
    s.Fontsize(10);
    const float cw = s.TextWidth("0");
    ASSERT_GT(cw, 1.5f);
    const qint16 stretta = qint16(std::ceil(6 * cw + 0.01)); // six characters at 10 points
    const QString dieci = "1234567890";
    const QString venti = "IT60X054281110100000"; // an IBAN's start: no blank to wrap at
    const QString segno(QChar(0x2026));
    enum class Come { Left, Centre, Right };
    const struct {
        const char *caso;
        Come come;
        QString testo;
        qint16 larghezza;
        QString stampato; // empty: the start of the text, then "…"
        bool rimpicciolito;
    } casi[] = {
        {"fits", Come::Left, dieci, 40, dieci, false},
        {"no limit", Come::Left, dieci, 0, dieci, false},
        {"negative limit", Come::Right, dieci, -1, dieci, false},
        {"smaller, whole", Come::Left, dieci, stretta, dieci, true},
        {"smaller, whole, centred", Come::Centre, dieci, stretta, dieci, true},
        {"smaller, whole, right", Come::Right, dieci, stretta, dieci, true},
        {"too long at 6 points", Come::Left, venti, stretta, {}, true},
        {"too long at 6 points, centred", Come::Centre, venti, stretta, {}, true},
        {"too long at 6 points, right: the start kept", Come::Right, venti, stretta, {}, true},
        {"narrower than any character", Come::Right, dieci, 1, "", true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        recorder.clear();
        const float x = 100;
        switch (c.come) {
        case Come::Left:
            s.PrintLeft(x, 20, c.testo, 0, c.larghezza);
            break;
        case Come::Centre:
            s.PrintCentre(x, 20, c.testo, c.larghezza);
            break;
        case Come::Right:
            s.PrintRight(x, 20, c.testo, 0, c.larghezza);
            break;
        }
        EXPECT_EQ(s.Fontsize(), 10); // the size goes back
        const auto t = texts();
        ASSERT_EQ(t.size(), 1);
        const PrintItem &i = t[0];
        if (c.stampato.isNull()) {
            ASSERT_TRUE(i.text.endsWith(segno)) << i.text.toStdString();
            EXPECT_TRUE(c.testo.startsWith(i.text.chopped(1))) << i.text.toStdString();
            EXPECT_GT(i.text.size(), 5);
        } else {
            EXPECT_EQ(i.text, c.stampato);
        }
        if (i.text.isEmpty())
            continue;
        EXPECT_EQ(i.fontSize < 10, c.rimpicciolito) << i.fontSize;
        EXPECT_GE(i.fontSize, kPuntiMinimi);
        if (c.larghezza > 0) {
            EXPECT_LE(i.wMm, c.larghezza + eps);
        }
        // The edge it is placed by is that of the line as printed.
        if (c.come == Come::Left) {
            EXPECT_NEAR(i.xMm, x, eps);
        } else if (c.come == Come::Right) {
            EXPECT_NEAR(i.xMm + i.wMm, x, eps);
        } else {
            EXPECT_NEAR(i.xMm + i.wMm / 2, x, eps);
        }
    }
}

// A box of a height keeps its band: the text at the largest size whose
// lines, as many as the band holds, take it whole; past 6 points a word
// breaks at the line's end rather than be cut.
TEST_F(StampaTest, ABoxOfAHeightKeepsItsBandAndTheWholeText)
{
    Stampa s;
    const QString titolo = "Elenco Veicoli Venduti da Società Cooperativa Autotrasporti, Noleggi e "
                           "Commercio Veicoli Industriali dell'Alto Sangro e della Valle del Sagittario";
    const QString parola = QString("DellAcquaSforzaViscontidiModroneCastelbarco").repeated(4);
    const auto senzaBianchi = [](QString t) { return t.remove(u' '); };
    const struct {
        const char *caso;
        QString testo;
        float larghezza, altezza;
        int righe; // as printed; 0: not checked
        bool rimpicciolito;
    } casi[] = {
        {"fits as it is", "Elenco Veicoli Venduti", 100, 10, 1, false},
        {"two lines at its own size", titolo, 190, 10, 2, false},
        {"smaller to fit the band", titolo, 120, 6, 0, true},
        {"one line only: smaller", "Elenco Veicoli Venduti da Rossi", 40, 4, 1, true},
        {"one word broken at 6 points", parola, 60, 10, 0, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        recorder.clear();
        s.Fontsize(10);
        const float x = 5, y = 30;
        s.PrintRiquadro(x, y, c.larghezza, c.altezza, c.testo, Stampa::BoxAlign::Centre);
        EXPECT_EQ(s.Fontsize(), 10);
        const auto t = texts();
        ASSERT_FALSE(t.isEmpty());
        if (c.righe > 0) {
            EXPECT_EQ(t.size(), c.righe);
        }
        QString tutto;
        for (const PrintItem &i : t) {
            tutto += i.text;
            EXPECT_GE(i.xMm, x - eps);
            EXPECT_LE(i.xMm + i.wMm, x + c.larghezza + eps);
            EXPECT_LE(i.yMm + i.hMm, y + c.altezza + eps);
            EXPECT_EQ(i.fontSize < 10, c.rimpicciolito) << i.fontSize;
            EXPECT_GE(i.fontSize, kPuntiMinimi);
        }
        EXPECT_EQ(senzaBianchi(tutto), senzaBianchi(c.testo)); // whole, never marked
    }
}

// A word too long for any line even at 6 points starts at the end of the
// line before it, after the words that fit there: the postcode does not
// keep a line of its own while the town runs out of lines.
TEST_F(StampaTest, AWordTooLongForAnyLineStartsAfterTheWordsBeforeIt)
{
    Stampa s;
    s.Fontsize(10);
    const QString citta = "SanValentinoinAbruzzoCiteriorefrazioneSambucetodiChietiScalo";
    for (const QString &prima : {QString("66040"), QString("66040 PE")}) {
        SCOPED_TRACE(prima.toStdString());
        recorder.clear();
        const int n = s.PrintBox(100, 50, 25, prima + " " + citta, Stampa::BoxAlign::Left, 3);
        const QStringList righe = recorder.textStrings();
        ASSERT_EQ(n, righe.size());
        ASSERT_FALSE(righe.isEmpty());
        EXPECT_TRUE(righe.first().startsWith(prima + " ")) << righe.first().toStdString();
        EXPECT_EQ(QString(righe.join("")).remove(u' '), QString(prima + citta).remove(u' '));
    }
}

TEST_F(StampaTest, SpaziaturaLineaStoresOneForANegativeValue)
{
    Stampa s;
    EXPECT_EQ(s.SpaziaturaLinea(), 0.0f);
    s.SpaziaturaLinea(2.5f);
    EXPECT_EQ(s.SpaziaturaLinea(), 2.5f);
    s.SpaziaturaLinea(-3);
    EXPECT_EQ(s.SpaziaturaLinea(), 1.0f);
}

TEST_F(StampaTest, FontNamesMapToLiberationAndUnknownNamesAreIgnored)
{
    struct Case {
        const char *name;
        const char *family;
    };
    const QList<Case> cases = {
        {"Arial", "Liberation Sans"},
        {"MS Sans Serif", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
    };
    Stampa s;
    for (const Case &c : cases) {
        s.FontName(c.name);
        EXPECT_EQ(s.FontName(), c.name);
        s.PrintLeft(10, 10, c.name, 0, 0);
        EXPECT_EQ(texts().last().fontFamily, c.family);
    }
    s.FontName("Arial");
    s.FontName("Carattere Inesistente 123");
    EXPECT_EQ(s.FontName(), "Arial");
    s.PrintLeft(10, 10, "x", 0, 0);
    EXPECT_EQ(texts().last().fontFamily, "Liberation Sans");
}

// Every setting is the object's own and starts again from the defaults after
// each printout: a landscape printout leaves the next one in portrait.
TEST_F(StampaTest, NoSettingCarriesOverToTheNextPrintout)
{
    Stampa a;
    auto tutto = [](Stampa &s) {
        s.FontName("Times New Roman");
        s.Fontsize(14);
        s.FontBold(true);
        s.FontItalic(true);
        s.FontUnderline(true);
        s.ForeColor(0x0000FF);
        s.DrawWidth(3);
        s.DrawStyle(2);
        s.PaperSize(8);
        s.Orientation(2);
        s.PrintQuality(-4);
        s.Copies(2);
        s.ColorMode(1);
    };
    tutto(a);
    Stampa b; // another window's object, made while a's settings stand
    a.PrintLeft(10, 20, "a", 0, 0);
    b.PrintLeft(10, 10, "b nel lavoro di a", 0, 0);
    b.PrintShape(10, 30, 50, 0, 0);
    a.PrintShape(10, 40, 50, 0, 0);
    a.EndDoc();
    a.PrintLeft(10, 10, "a dopo la fine", 0, 0);
    a.PrintShape(10, 20, 50, 0, 0);
    a.EndDoc();
    tutto(a);
    a.PrintLeft(10, 10, "abbandonato", 0, 0);
    a.KillDoc();
    a.PrintLeft(10, 10, "a dopo l'abbandono", 0, 0);
    a.EndDoc();
    b.PrintLeft(10, 10, "b dopo a", 0, 0);
    b.EndDoc();

    struct Expect {
        int job, item;
        bool own; // drawn with a's settings (else the defaults)
    };
    const Expect expected[] = {{0, 0, true},  {0, 1, false}, {0, 2, false}, {0, 3, true},
                               {1, 0, false}, {1, 1, false}, {3, 0, false}, {4, 0, false}};
    ASSERT_EQ(recorder.jobs().size(), 5);
    for (const Expect &e : expected) {
        const PrintItem &i = recorder.jobs()[e.job].items.at(e.item);
        SCOPED_TRACE(i.text.toStdString() + " job " + std::to_string(e.job) + " item " +
                     std::to_string(e.item));
        if (i.kind == PrintItem::Text) {
            EXPECT_EQ(i.fontFamily, e.own ? "Liberation Serif" : "Liberation Sans");
            EXPECT_EQ(i.fontSize, e.own ? 14 : 10);
            EXPECT_EQ(i.bold, e.own);
            EXPECT_EQ(i.italic, e.own);
            EXPECT_EQ(i.underline, e.own);
            EXPECT_EQ(i.color, e.own ? 0x0000FF : 0);
        } else {
            EXPECT_EQ(i.drawWidth, e.own ? 3 : 1);
            EXPECT_EQ(i.drawStyle, e.own ? 2 : 0);
        }
    }
    EXPECT_FALSE(a.FontItalic());
    EXPECT_EQ(a.FontName(), "Arial");
    EXPECT_EQ(a.PaperSize(), 9);
    EXPECT_EQ(a.Copies(), 1);
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        const PrinterSettings &set = recorder.jobs()[j].settings;
        const bool own = j == 0 || j == 2; // the jobs a began with its settings
        EXPECT_EQ(set.paperSize, own ? 8 : 9);
        EXPECT_EQ(set.orientation, own ? 2 : 1);
        EXPECT_EQ(set.printQuality, own ? -4 : -3);
        EXPECT_EQ(set.copies, own ? 2 : 1);
        EXPECT_EQ(set.colorMode, own ? 1 : 2);
    }
    EXPECT_EQ(Printer::instance().settings().orientation, 1);
    // An object that set landscape and never printed leaves others in portrait.
    Stampa c;
    c.Orientation(2);
    b.PrintLeft(10, 10, "b dopo un orizzontale mai stampato", 0, 0);
    b.EndDoc();
    EXPECT_EQ(recorder.jobs().last().settings.orientation, 1);
}

TEST_F(StampaTest, SettersRefuseValuesThePrinterCannotTake)
{
    Stampa s;
    EXPECT_FALSE(s.PaperSize(70000)); // does not fit 16 bits
    EXPECT_EQ(s.PaperSize(), 9);
    EXPECT_FALSE(s.PrintQuality(-40000));
    EXPECT_FALSE(s.Orientation(3));
    EXPECT_FALSE(s.DrawStyle(7));
    EXPECT_FALSE(s.DrawWidth(0));
    EXPECT_FALSE(s.Fontsize(0));
    EXPECT_FALSE(s.Copies(0));
    s.PrintLeft(10, 10, "x", 0, 0);
    EXPECT_EQ(recorder.jobs().last().settings.orientation, 1);
    EXPECT_EQ(recorder.jobs().last().settings.paperSize, 9);
    EXPECT_TRUE(s.Copies(2));
    EXPECT_EQ(s.Copies(), 2);

    s.ForeColor(0x0000FF);
    EXPECT_EQ(s.ForeColor(), 0x0000FF);
    s.ForeColor(-2147483643); // a system colour: the printer takes black
    EXPECT_EQ(s.ForeColor(), 0);
}

TEST_F(StampaTest, RoundedShapeIsEightPiecesClockwiseWithLimitedRadius)
{
    Stampa s;
    s.PrintShape(10, 20, 40, 20, 50); // radius reduced to half the shorter side
    const auto arcs = ofKind(PrintItem::Arc);
    const auto lines = ofKind(PrintItem::Line);
    ASSERT_EQ(arcs.size(), 4);
    ASSERT_EQ(lines.size(), 4);
    for (const PrintItem &a : arcs)
        EXPECT_NEAR(a.radiusMm, 10, eps);
    // A stadium: the short edges have no length.
    EXPECT_NEAR(lines[1].y2Mm - lines[1].yMm, 0, eps);

    recorder.clear();
    s.PrintShape(100, 100, 20, 20, 5);
    const auto items = recorder.items();
    ASSERT_EQ(items.size(), 8);
    const double pi = 3.14159265;
    struct Piece {
        PrintItem::Kind kind;
        double x, y, x2, y2, a0, a1;
    };
    const Piece expected[] = {
        {PrintItem::Line, 105, 100, 115, 100, 0, 0}, {PrintItem::Arc, 115, 105, 0, 0, 0, pi / 2},
        {PrintItem::Line, 120, 105, 120, 115, 0, 0}, {PrintItem::Arc, 115, 115, 0, 0, 3 * pi / 2, 2 * pi},
        {PrintItem::Line, 115, 120, 105, 120, 0, 0}, {PrintItem::Arc, 105, 115, 0, 0, pi, 3 * pi / 2},
        {PrintItem::Line, 100, 115, 100, 105, 0, 0}, {PrintItem::Arc, 105, 105, 0, 0, pi / 2, pi},
    };
    for (int i = 0; i < 8; ++i) {
        const PrintItem &it = items[i];
        const Piece &e = expected[i];
        EXPECT_EQ(it.kind, e.kind) << i;
        EXPECT_NEAR(it.xMm, e.x, eps) << i;
        EXPECT_NEAR(it.yMm, e.y, eps) << i;
        if (e.kind == PrintItem::Line) {
            EXPECT_NEAR(it.x2Mm, e.x2, eps) << i;
            EXPECT_NEAR(it.y2Mm, e.y2, eps) << i;
        } else {
            EXPECT_NEAR(it.radiusMm, 5, eps) << i;
            EXPECT_NEAR(it.startAngle, e.a0, 1e-6) << i;
            EXPECT_NEAR(it.endAngle, e.a1, 1e-6) << i;
        }
    }
    // Left at the bottom-right corner.
    EXPECT_NEAR(s.CurrentX(), 120, eps);
    EXPECT_NEAR(s.CurrentY(), 120, eps);
}

TEST_F(StampaTest, SquareShapeIsOneRectangleAndLeavesPositionAtItsCorner)
{
    recorder.setMargins(3, 4, 3, 4);
    Stampa s;
    s.PrintShape(13, 200, 180, 23, 0);
    const auto rects = ofKind(PrintItem::Rect);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_NEAR(rects[0].xMm, 13, eps);
    EXPECT_NEAR(rects[0].yMm, 200, eps);
    EXPECT_NEAR(rects[0].wMm, 180, eps);
    EXPECT_NEAR(rects[0].hMm, 23, eps);
    EXPECT_NEAR(s.CurrentX(), 193, eps);
    EXPECT_NEAR(s.CurrentY(), 223, eps);
}

TEST_F(StampaTest, PictureSizeFollowsHeightAndWidth)
{
    QImage image(100, 50, QImage::Format_RGB32); // 96 dpi: 26.46 x 13.23 mm
    image.fill(Qt::red);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    const double ownW = 100 * 25.4 / 96, ownH = 50 * 25.4 / 96;
    struct Case {
        float height, width;
        double expectW, expectH;
    };
    const QList<Case> cases = {
        {0, 0, ownW, ownH}, {0, 30, 30, ownH}, {20, 0, ownW, 20}, {20, 30, 30, 20}, {-1, 30, ownW, ownH},
    };
    Stampa s;
    for (const Case &c : cases) {
        recorder.clear();
        s.CurrentX(50);
        s.CurrentY(60);
        s.PrintPicture(13, 5, image, c.height, c.width);
        const auto pics = ofKind(PrintItem::Picture);
        ASSERT_EQ(pics.size(), 1);
        EXPECT_NEAR(pics[0].xMm, 13, eps);
        EXPECT_NEAR(pics[0].yMm, 5, eps);
        EXPECT_NEAR(pics[0].wMm, c.expectW, 0.01) << c.height << "," << c.width;
        EXPECT_NEAR(pics[0].hMm, c.expectH, 0.01) << c.height << "," << c.width;
        EXPECT_NEAR(s.CurrentX(), 50, eps); // position unchanged
        EXPECT_NEAR(s.CurrentY(), 60, eps);
    }
}

TEST_F(StampaTest, PictureOfAControlAndAnEmptyControl)
{
    QLabel logo;
    QPixmap pixmap(40, 20);
    pixmap.fill(Qt::blue);
    logo.setPixmap(pixmap);
    Stampa s;
    s.PrintPicture(13, 5, &logo, 0, 0);
    ASSERT_EQ(ofKind(PrintItem::Picture).size(), 1);
    EXPECT_EQ(ofKind(PrintItem::Picture)[0].pictureSize, QSize(40, 20));
    EXPECT_TRUE(testsupport::messages().isEmpty());

    QLabel empty; // logo file missing: the class reports it and the printout goes on
    s.PrintPicture(13, 5, &empty, 0, 0);
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].title, "VaziVezuz");
    EXPECT_TRUE(
        testsupport::messages()[0].text.startsWith("Errore nella routine di stampa\nErrore numero: 481\n"));
    s.PrintLeft(10, 10, "dopo", 0, 0);
    EXPECT_EQ(recorder.textStrings(), QStringList({"dopo"}));
}

TEST_F(StampaTest, FailureInsideAMultiLineTextIsShownOnceAndStopsThatCall)
{
    Stampa s;
    recorder.failAt(2, "Carta esaurita");
    s.PrintLeft(10, 10, "uno\r\ndue\r\ntre", 0, 0);
    EXPECT_EQ(recorder.textStrings(), QStringList({"uno"}));
    ASSERT_EQ(testsupport::messages().size(), 1);
    const MsgRecord &m = testsupport::messages()[0];
    // What the printer says, in its own words: no error number.
    EXPECT_EQ(m.text, "Carta esaurita");
    EXPECT_EQ(m.title, "VaziVezuz");
    EXPECT_EQ(m.style, vb::OKOnly | vb::Exclamation);
    // The caller goes on with its next call.
    s.PrintLeft(10, 30, "quattro", 0, 0);
    EXPECT_EQ(recorder.textStrings(), QStringList({"uno", "quattro"}));
}

TEST_F(StampaTest, FailureInsideAShapeStopsTheRemainingPieces)
{
    Stampa s;
    recorder.failAt(3);
    s.PrintShape(10, 10, 40, 20, 5);
    EXPECT_EQ(recorder.items().size(), 2);
    EXPECT_EQ(testsupport::messages().size(), 1);
}

TEST_F(StampaTest, PagesJobsAndAbandon)
{
    Stampa s;
    EXPECT_EQ(s.Page(), 1);
    s.PrintLeft(10, 10, "pagina uno", 0, 0);
    s.NewPage();
    EXPECT_EQ(s.Page(), 2);
    // A new page starts at the top-left of the printable area.
    EXPECT_NEAR(Printer::instance().position().x(), 0, eps);
    EXPECT_NEAR(Printer::instance().position().y(), 0, eps);
    s.PrintLeft(10, 10, "pagina due", 0, 0);
    EXPECT_TRUE(s.EndDoc());
    EXPECT_EQ(s.Page(), 1);
    ASSERT_EQ(recorder.jobs().size(), 1);
    EXPECT_EQ(recorder.jobs()[0].pages, 2);
    EXPECT_TRUE(recorder.jobs()[0].ended);
    EXPECT_EQ(recorder.findText("pagina due")->page, 2);

    s.PrintLeft(10, 10, "da buttare", 0, 0);
    s.KillDoc();
    ASSERT_EQ(recorder.jobs().size(), 2);
    EXPECT_TRUE(recorder.jobs()[1].killed);
    EXPECT_FALSE(recorder.jobs()[1].ended);

    // EndDoc with nothing drawn sends nothing.
    EXPECT_TRUE(s.EndDoc());
    EXPECT_EQ(recorder.jobs().size(), 2);
}

TEST_F(StampaTest, PageWidthIsPrintableWidthPlusTwiceTheLeftMargin)
{
    struct Case {
        double left, right;
        float pageWidth, larghezza;
    };
    const QList<Case> cases = {
        {4, 4, 210, 180}, // 202 mm printable
        {0, 0, 210, 180},
        {4, 6, 208, 178}, // not the paper: the right margin is not measured
    };
    for (const Case &c : cases) {
        recorder.setMargins(c.left, 5, c.right, 5);
        std::unique_ptr<Stampa> objStampa;
        float MargineSinistro = 0, LarghezzaUtile = 0;
        ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale);
        ASSERT_TRUE(objStampa);
        EXPECT_NEAR(objStampa->PageWidth(), c.pageWidth, eps);
        EXPECT_NEAR(objStampa->PageHeight(), 297, eps);
        EXPECT_EQ(MargineSinistro, 15.0f);
        EXPECT_NEAR(LarghezzaUtile, c.larghezza, eps);
    }
}

TEST_F(StampaTest, ImpostaPaginaSetsQualityPaperAndOrientationOfItsVariant)
{
    Stampa s;
    s.PaperSize(8);
    s.Orientation(2);
    s.PrintQuality(-1);
    const Impaginazione landscape = ImpostaPagina(s, Orientamento::Invariata);
    EXPECT_NEAR(landscape.LarghezzaUtile, 297 - 30, eps);
    s.PrintLeft(10, 10, "x", 0, 0);
    const PrinterSettings &orizzontale = recorder.jobs().last().settings;
    EXPECT_EQ(orizzontale.printQuality, -3);
    EXPECT_EQ(orizzontale.paperSize, 9);
    EXPECT_EQ(orizzontale.orientation, 2); // left to the printout
    s.KillDoc();

    s.Orientation(2);
    const Impaginazione portrait = ImpostaPagina(s, Orientamento::Verticale);
    EXPECT_NEAR(portrait.LarghezzaUtile, 180, eps);
    s.PrintLeft(10, 10, "x", 0, 0);
    EXPECT_EQ(recorder.jobs().last().settings.orientation, 1);
    s.KillDoc();

    // The window keeps its object: a second set-up does not make a new one.
    std::unique_ptr<Stampa> objStampa;
    float m = 0, l = 0;
    ImpostaPagina(objStampa, m, l, Orientamento::Verticale);
    Stampa *first = objStampa.get();
    ImpostaPagina(objStampa, m, l, Orientamento::Verticale);
    EXPECT_EQ(objStampa.get(), first);
}

// The printer draws from the printable area the object measured, so a text
// lands where it was asked even when the printer's margins changed in between
// (a print service that was not answering when the window opened); the next
// job measures again.
TEST_F(StampaTest, OnePrintableAreaForOffsetsAndDrawing)
{
    recorder.setMargins(4, 4, 4, 4);
    Stampa s;
    recorder.setMargins(6, 6, 6, 6);
    EXPECT_FLOAT_EQ(s.OffsetX(), -4.0f);
    s.PrintLeft(20, 20, "x", 0, 0);
    EXPECT_NEAR(texts().first().printerX, 16, eps);
    EXPECT_NEAR(texts().first().xMm, 20, eps);
    EXPECT_NEAR(texts().first().yMm, 20, eps);
    s.EndDoc();
    EXPECT_FLOAT_EQ(s.OffsetX(), -6.0f);
    s.PrintLeft(20, 20, "y", 0, 0);
    EXPECT_NEAR(texts().last().printerX, 14, eps);
    EXPECT_NEAR(texts().last().xMm, 20, eps);
    Stampa fresh;
    EXPECT_FLOAT_EQ(fresh.OffsetX(), -6.0f);
}

// Margins unequal on every side: a landscape printout made by an object
// measured in portrait measures again for its orientation, so its title at
// the top of the page stays on the paper.
TEST_F(StampaTest, OffsetsFollowTheOrientationThePrintoutSets)
{
    recorder.setMargins(3, 5, 7, 9); // portrait paper: left, top, right, bottom
    Stampa s;
    EXPECT_FLOAT_EQ(s.OffsetX(), -3.0f);
    EXPECT_FLOAT_EQ(s.OffsetY(), -5.0f);
    EXPECT_NEAR(s.PageWidth(), 210 - 3 - 7 + 2 * 3, eps);
    s.Orientation(2);
    // turned a quarter anticlockwise: the paper's bottom margin on the left, its left on top
    EXPECT_FLOAT_EQ(s.OffsetX(), -9.0f);
    EXPECT_FLOAT_EQ(s.OffsetY(), -3.0f);
    EXPECT_NEAR(s.PageWidth(), 297 - 9 - 5 + 2 * 9, eps);
    EXPECT_NEAR(s.PageHeight(), 210 - 3 - 7 + 2 * 3, eps);
    s.PrintCentre(s.PageWidth() / 2, 5, "TITOLO", 0);
    const PrintItem t = texts().first();
    EXPECT_NEAR(t.yMm, 5, eps);
    EXPECT_NEAR(t.printerY, 2, eps);
    EXPECT_NEAR(t.xMm + t.wMm / 2, s.PageWidth() / 2, eps);
    s.EndDoc();
    EXPECT_FLOAT_EQ(s.OffsetX(), -3.0f); // back to portrait
}

TEST_F(StampaTest, CurrentPositionReadsBackWithoutTheOffset)
{
    recorder.setMargins(4.2, 3.5, 4.2, 3.5);
    Stampa s;
    s.CurrentX(50);
    s.CurrentY(70);
    EXPECT_NEAR(s.CurrentX(), 50, eps);
    EXPECT_NEAR(s.CurrentY(), 70, eps);
    EXPECT_NEAR(Printer::instance().position().x(), 45.8, eps);
    EXPECT_NEAR(Printer::instance().position().y(), 66.5, eps);
}

TEST_F(StampaTest, TextMetricsGrowWithSizeAndLines)
{
    Stampa s;
    s.FontName("Arial");
    s.Fontsize(10);
    const float h10 = s.TextHeight("Ag");
    const float w10 = s.TextWidth("Fattura");
    EXPECT_NEAR(h10, 10 * 0.3528 * 1.15, 0.3); // about 4 mm
    EXPECT_NEAR(s.TextHeight("uno\r\ndue"), 2 * h10, eps);
    EXPECT_NEAR(s.TextHeight("uno\ndue"), 2 * h10, eps);
    EXPECT_NEAR(s.TextWidth("corto\r\nmolto piu' lungo"), s.TextWidth("molto piu' lungo"), eps);
    s.Fontsize(20);
    EXPECT_NEAR(s.TextWidth("Fattura"), 2 * w10, 0.15);
    EXPECT_GT(s.FontCount(), 0);
    EXPECT_FALSE(s.Fonts(0).isEmpty());
    EXPECT_TRUE(s.Fonts(-1).isEmpty());
}

TEST_F(StampaTest, PrintWindowPrintsTheWindowImageOnAJobOfItsOwn)
{
    recorder.setMargins(5, 5, 5, 5);
    QWidget small;
    small.resize(400, 300);
    EXPECT_TRUE(printWindow(&small, "Codice fiscale Rossi Mario"));
    QWidget wide;
    wide.resize(2000, 1000); // larger than the page: scaled to fit
    EXPECT_TRUE(printWindow(&wide, QString()));

    ASSERT_EQ(recorder.jobs().size(), 2);
    EXPECT_EQ(recorder.jobs()[0].title, "Codice fiscale Rossi Mario");
    EXPECT_EQ(recorder.jobs()[1].title, "Stampa"); // a printout without a name
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^Codice fiscale Rossi Mario \d{8}-\d{6}$)"))
                    .match(recorder.jobs()[0].jobName)
                    .hasMatch())
        << recorder.jobs()[0].jobName.toStdString();
    const PrintItem a = recorder.jobs()[0].items.at(0);
    EXPECT_EQ(a.kind, PrintItem::Picture);
    EXPECT_TRUE(recorder.jobs()[0].ended);
    // 10 mm inside the paper's edges, where every printer prints.
    EXPECT_NEAR(a.xMm, 10, eps);
    EXPECT_NEAR(a.yMm, 10, eps);
    EXPECT_NEAR(a.wMm, 400 * 25.4 / 96, 0.01);
    EXPECT_NEAR(a.hMm, 300 * 25.4 / 96, 0.01);
    const PrintItem b = recorder.jobs()[1].items.at(0);
    EXPECT_NEAR(b.xMm, 10, eps);
    EXPECT_NEAR(b.wMm, 190, 0.01);
    EXPECT_NEAR(b.hMm, 95, 0.01);
}

// A box whose text is longer than it shows prints from the text's start,
// whatever part the cursor left in view; the box is left as it was.
TEST_F(StampaTest, PrintWindowShowsEachBoxFromItsStart)
{
    QWidget w;
    w.resize(300, 60);
    auto *cognome = new QLineEdit(QString::fromUtf8("DELL'ACQUA SANT'ÀNGELO SFORZA VISCONTI DI MODRONE"), &w);
    cognome->setGeometry(10, 10, 120, 30);
    auto *altro = new QPushButton("Stampa", &w);
    altro->setGeometry(200, 10, 80, 30);
    w.show();
    altro->setFocus();
    QApplication::processEvents();
    const QRect box = cognome->geometry();
    const auto riquadro = [&box](const QImage &i) {
        return i.copy(box).convertToFormat(QImage::Format_RGB32);
    };
    cognome->setCursorPosition(0);
    const QImage dallInizio = riquadro(w.grab().toImage());
    cognome->end(false);
    ASSERT_NE(riquadro(w.grab().toImage()), dallInizio);
    ASSERT_TRUE(printWindow(&w, "Codice fiscale"));
    ASSERT_EQ(recorder.jobs().size(), 1);
    EXPECT_EQ(riquadro(recorder.jobs()[0].items.at(0).picture), dallInizio);
    EXPECT_EQ(cognome->cursorPosition(), cognome->text().size());
}

// A PDF in Stampe is named after its job; the name stays inside the folder.
// A window printed as shown has no text selected and no focus frame, and is
// left as it was: the selection back, the focus back, no box left.
TEST_F(StampaTest, PrintWindowShowsNoSelectionNorFocus)
{
    QWidget w;
    w.resize(300, 100);
    auto *cognome = new QLineEdit("ROSSI", &w);
    cognome->setGeometry(10, 10, 200, 30);
    auto *nome = new QLineEdit("MARIO", &w);
    nome->setGeometry(10, 50, 200, 30);
    int lasciate = 0;
    QObject::connect(cognome, &QLineEdit::editingFinished, [&lasciate] { ++lasciate; });
    w.show();
    w.activateWindow();
    cognome->setFocus();
    cognome->selectAll();
    QApplication::processEvents();
    const auto evidenziati = [&w](const QImage &img) {
        const QImage i = img.convertToFormat(QImage::Format_RGB32);
        const QRgb colori[] = {w.palette().color(QPalette::Active, QPalette::Highlight).rgb(),
                               w.palette().color(QPalette::Inactive, QPalette::Highlight).rgb()};
        int n = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                n += i.pixel(x, y) == colori[0] || i.pixel(x, y) == colori[1];
        return n;
    };
    ASSERT_GT(evidenziati(w.grab().toImage()), 0); // the selection is drawn on screen
    ASSERT_TRUE(printWindow(&w, "Codice fiscale"));
    ASSERT_EQ(recorder.jobs().size(), 1);
    const QImage stampata = recorder.jobs()[0].items.at(0).picture;
    ASSERT_FALSE(stampata.isNull());
    EXPECT_EQ(evidenziati(stampata), 0);
    EXPECT_EQ(cognome->selectedText(), "ROSSI");
    EXPECT_TRUE(cognome->hasFocus() || QApplication::focusWidget() == cognome);
    EXPECT_FALSE(cognome->isReadOnly());
    EXPECT_EQ(lasciate, 0);
}

TEST(PrintJobNameTest, FileNamesKeepSafeCharactersOnly)
{
    struct Case {
        const char *printout;
        const char *time;
        const char *stem;
    };
    const Case cases[] = {
        {"Fattura 3/2026", "20261214-141800", "Fattura 3-2026 20261214-141800"},
        {"Elenco Veicoli in Prenotazione", "20261214-141800",
         "Elenco Veicoli in Prenotazione 20261214-141800"},
        {"../../etc/passwd", "20261214-141800", "-..-etc-passwd 20261214-141800"},
        {"..", "", "Stampa"},
        {"Contratto: \"N. 4\" *?<>|", "20261214-141800", "Contratto N. 4 20261214-141800"},
        {"C:\\Stampe\\x", "", "C-Stampe-x"},
        {"Perché l'età\tconta", "", "Perché letà conta"},
        {"", "", "Stampa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printout);
        const PrintJobName n{QString::fromUtf8(c.printout), QString::fromUtf8(c.time)};
        EXPECT_EQ(n.fileStem(), QString::fromUtf8(c.stem));
        EXPECT_FALSE(n.fileStem().contains(u'/'));
    }
    // A disk with shorter names: the name to its measure, the time kept.
    for (const qsizetype massimo : {110, 64, 48}) {
        SCOPED_TRACE(massimo);
        const PrintJobName n{QStringLiteral("Ordine d'acquisto Dell'Acqua Sforza Visconti di Modrone "
                                            "Castelbarco Sant'Angelo de' Medici Pallavicino Trivulzio è"),
                             QStringLiteral("20261214-141800")};
        const QString stem = n.fileStem(massimo);
        EXPECT_LE(stem.toUtf8().size(), massimo);
        EXPECT_GE(stem.toUtf8().size(), massimo - 2) << stem.toStdString();
        EXPECT_TRUE(stem.startsWith(QStringLiteral("Ordine dacquisto DellAcqua "))) << stem.toStdString();
        EXPECT_TRUE(stem.endsWith(QStringLiteral(" 20261214-141800"))) << stem.toStdString();
    }
    // A name of a printout longer than a file name holds: shortened to 200
    // bytes whatever its letters, the time kept.
    for (const QString &lungo :
         {QString(300, u'è'), QString(QStringLiteral("Ordine d'acquisto ") + QString(250, u'A'))}) {
        const QString stem = PrintJobName{lungo, QStringLiteral("20261214-141800")}.fileStem();
        EXPECT_LE(stem.toUtf8().size(), 200);
        EXPECT_GT(stem.toUtf8().size(), 190);
        EXPECT_TRUE(stem.endsWith(QStringLiteral(" 20261214-141800")));
        EXPECT_TRUE(QString(lungo).remove(u'\'').startsWith(stem.chopped(16)));
    }
    EXPECT_EQ((PrintJobName{QStringLiteral("Fattura 3/2026"), QStringLiteral("20261214-141800")}.full()),
              "Fattura 3/2026 20261214-141800");
}

TEST(PrintServiceReasonTest, EnglishReasonsAreSaidInItalianWithTheOriginal)
{
    struct Case {
        const char *english;
        const char *italian;
    };
    const Case cases[] = {
        {"Host is down", "la stampante è spenta o non raggiungibile (Host is down)"},
        {"Destination \"RukPDF\" is not accepting jobs.",
         "la stampante non accetta lavori (Destination \"RukPDF\" is not accepting jobs.)"},
        {"Connection refused", "collegamento rifiutato (Connection refused)"},
        {"The printer is not responding.", "la stampante non risponde (The printer is not responding.)"},
        {"No such file or directory", "il servizio non è in esecuzione (No such file or directory)"},
        {"Service Unavailable", "il servizio di stampa non è disponibile (Service Unavailable)"},
        {"Request Entity Too Large",
         "la stampa è troppo grande per il servizio di stampa (Request Entity Too Large)"},
        // The printer is busy with another job, not away.
        {"Waiting for printer to finish.",
         "in attesa che la stampante finisca il lavoro (Waiting for printer to finish.)"},
        {"Waiting for printer to become available.",
         "in attesa che la stampante sia disponibile (Waiting for printer to become available.)"},
        {"Qualcosa di nuovo", "Qualcosa di nuovo"}, // unknown: as it is
        {"  ", ""},
        {"Success", ""}, // nothing to say
    };
    for (const Case &c : cases)
        EXPECT_EQ(printservice::italianReason(QString::fromUtf8(c.english)), QString::fromUtf8(c.italian))
            << c.english;
}

} // namespace
