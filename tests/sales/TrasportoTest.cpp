// Transport documents: numbers of the whole table with the last suffix, the
// fill from the dossier with that plate, and the printed page.
#include <QTest>
#include <functional>
#include <tuple>

#include "PrintLayoutChecks.h"
#include "PrintRecorder.h"
#include "Printer.h"
#include "SalesTestUtil.h"
#include "Stampa.h"
#include "StampaBolla.h"
#include "NoleggioLogic.h"
#include "TestSupport.h"
#include "ValoriLunghi.h"
#include "frmTrasporto.h"

using namespace salestest;

namespace {

class Trasporto : public SalesTest
{
protected:
    // The chooser is static and outlives the window. One test sets a function that refers to its
    // own local list, so it is removed before a later test could call it.
    void TearDown() override
    {
        frmTrasporto::setScelta({});
        SalesTest::TearDown();
    }
    // Stores one dossier. Make, model and tax data are the same for each, so a test tells its
    // dossiers apart by number, plate, surname and chassis.
    static void pratica(int numRif, const char *targa, const char *cognome, const char *telaio)
    {
        addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
               {{QStringLiteral("NumRif"), numRif},
                {QStringLiteral("Targa"), QString::fromUtf8(targa)},
                {QStringLiteral("Marca"), QStringLiteral("FIAT")},
                {QStringLiteral("Modello"), QStringLiteral("Panda")},
                {QStringLiteral("Telaio"), QString::fromUtf8(telaio)},
                {QStringLiteral("IntCognome"), QString::fromUtf8(cognome)},
                {QStringLiteral("PIvaIntestatario"), QStringLiteral("01234567890")},
                {QStringLiteral("CodFiscIntestatario"), QStringLiteral("RSSMRA80A01H501U")}});
    }
};

TEST_F(Trasporto, NumbersFollowTheHighestAndCopyItsSuffix)
{
    // The highest number is neither alone nor last: 9 with B comes first, and the row stored last
    // has no number and the suffix X. A next document of 10 with B therefore follows the highest
    // number, not the latest row.
    const struct {
        QVariant numero;
        const char *tipo;
    } righe[] = {{9, "B"}, {4, "A"}, {QVariant(), "X"}};
    for (const auto &r : righe)
        addRow(QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"),
               {{QStringLiteral("Numero"), r.numero}, {QStringLiteral("Tipo"), QString::fromUtf8(r.tipo)}});
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("10"));
    EXPECT_EQ(w->txtFields(1)->text(), QStringLiteral("B"));
    // Adding a document enables Picture2 and leaves Picture6 disabled; the save below disables
    // Picture2 again.
    EXPECT_TRUE(w->Picture2->isEnabled());
    EXPECT_FALSE(w->Picture6->isEnabled());
    // Another document stored meanwhile takes 10: this one is saved as 11.
    addRow(QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"), {{QStringLiteral("Numero"), 10}});
    // The apostrophe checks that a quote mark in a value does not upset the save. The name also
    // serves to find the row again.
    w->txtFields(4)->setText(QStringLiteral("Sant'Elia"));
    ASSERT_TRUE(w->salva());
    // The number is worked out again on saving: the box showed 10, but that is taken by now, so
    // the row holds 11.
    EXPECT_EQ(leggi(QStringLiteral("Trasporto.mdb"),
                    QStringLiteral("select [Numero] from [Trasporto] where [Cliente] = ?"),
                    {QStringLiteral("Sant'Elia")})
                  .toInt(),
              11);
    EXPECT_FALSE(w->Picture2->isEnabled());
}

TEST_F(Trasporto, PlateFillsTheConsigneeAndTheGoods)
{
    // One plate belongs to one dossier and the other to two, for the direct fill and for the
    // choice.
    pratica(12, "AB123CD", "ROSSI", "ZFA000111");
    pratica(13, "EF456GH", "BIANCHI", "ZFA000222");
    pratica(14, "EF456GH", "VERDI", "ZFA000333");
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());
    // Typed in a box that the look-up does not fill; it must still be there after a failed and a
    // successful look-up.
    w->txtFields(11)->setText(QStringLiteral("Bisarca"));

    // The asterisk is an ordinary character, not a wildcard: AB* must not find AB123CD. A failed
    // look-up leaves the typed text as it was.
    w->txtFields(2)->setText(QStringLiteral("AB*"));
    EXPECT_FALSE(w->compilaDaTarga());
    EXPECT_EQ(testsupport::messageTexts(), QStringList{QStringLiteral("Targa non trovata !!!")});
    EXPECT_EQ(w->txtFields(2)->text(), QStringLiteral("AB*"));

    // The leading blank and the small letters do not stop the match with AB123CD.
    w->txtFields(2)->setText(QStringLiteral(" ab123cd"));
    ASSERT_TRUE(w->compilaDaTarga());
    EXPECT_EQ(w->txtFields(3)->text(), QStringLiteral("12"));
    // The surname is followed by a blank; the dossier stored above sets no other part of the name.
    EXPECT_EQ(w->txtFields(4)->text(), QStringLiteral("ROSSI "));
    EXPECT_EQ(w->txtFields(9)->text(), QStringLiteral("01234567890"));
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(w->txtFields(18)->text(), QStringLiteral("1"));
    // The goods text uses the plate as typed, not as stored: after "Targa: " comes " ab123cd",
    // hence the two blanks.
    EXPECT_EQ(
        w->Commento->toPlainText(),
        QStringLiteral("N° 1 veicolo:\nMarca/Modello: FIAT Panda\nTarga:  ab123cd\nTelaio n°: ZFA000111"));
    EXPECT_EQ(w->txtFields(11)->text(), QStringLiteral("Bisarca"));

    // Two dossiers with one plate: the operator picks.
    QStringList offerte;
    // The chooser gets the entries offered and returns the index of the one picked. Index 1 is the
    // second, here VERDI's dossier. The list is kept so the number of entries can be checked
    // afterwards.
    frmTrasporto::setScelta([&offerte](const QStringList &voci) {
        offerte = voci;
        return 1;
    });
    w->txtFields(2)->setText(QStringLiteral("EF456GH"));
    ASSERT_TRUE(w->compilaDaTarga());
    EXPECT_EQ(offerte.size(), 2);
    EXPECT_EQ(w->txtFields(4)->text(), QStringLiteral("VERDI "));
}

TEST_F(Trasporto, PrintedPageCarriesTheValuesAtTheirPlaces)
{
    vendite::DatiBolla d;
    d.cliente = QStringLiteral("D'Amico");
    d.numero = QStringLiteral("7");
    // With an empty suffix the separator still prints, which gives the text "7 / " looked for
    // below.
    d.tipo = QString();
    // Day and month are typed with one digit; the page must show 01/02/2024.
    d.data = QStringLiteral("1/2/2024");
    d.descrizione = QStringLiteral("N° 1 veicolo:\nTarga: AB123CD");
    d.quantita = QStringLiteral("1");
    ScopedPrintRecorder rec;
    Stampa s;
    s.Orientation(2);
    ASSERT_TRUE(vendite::StampaBolla(s, d));
    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_EQ(rec.jobs().first().pages, 1);
    // There are 1440 twips to an inch of 25.4 mm, so 3480 twips are about 61.38 mm and 5610 about
    // 98.95 mm.
    const auto mm = [](int twips) { return twips * 25.4 / 1440.0; };
    const PrintItem *numero = rec.findText(QStringLiteral("7 / "));
    ASSERT_NE(numero, nullptr);
    EXPECT_NEAR(numero->xMm, mm(3480), 0.05);
    EXPECT_NEAR(numero->yMm, mm(5610), 0.05);
    EXPECT_NE(rec.findText(QStringLiteral("01/02/2024")), nullptr);
    // No tax number was given, yet its caption is printed.
    EXPECT_NE(rec.findText(QStringLiteral("P.Iva: ")), nullptr);
    // The description's line break splits it into separate texts, so its second line can be found
    // by itself.
    EXPECT_NE(rec.findText(QStringLiteral("Targa: AB123CD")), nullptr);
    EXPECT_NE(rec.findText(QStringLiteral("Firma Destinatario")), nullptr);
    int linee = 0;
    for (const PrintItem &i : rec.jobs().first().items)
        linee += i.kind == PrintItem::Line || i.kind == PrintItem::Rect;
    // Rules and boxes are counted together, so the total depends on how the frame is divided into
    // items; drawing a box as four lines would change it.
    EXPECT_EQ(linee, 12);
    // Orientation 2 was set before the print, so the 1 must come from the printout itself.
    EXPECT_EQ(Printer::instance().settings().orientation, 1);
}

// Long values: the consignee wraps whole onto two lines and moves the fiscal
// data down, the description wraps inside its box keeping the chassis
// number, and a right-aligned box keeps a text's start. Nothing crosses
// another text or the paper.
TEST_F(Trasporto, LongValuesWrapOrKeepTheirStartInsideTheirBoxes)
{
    namespace l = testsupport::lunghi;
    // Every box is filled, most with long values, so that each text is checked against its
    // neighbours.
    vendite::DatiBolla d;
    d.cliente = l::ditta;
    d.indirizzo = l::indirizzo;
    d.cap = QStringLiteral("66020");
    d.citta = l::citta;
    d.provincia = QStringLiteral("CH");
    d.piva = l::partitaIva;
    d.codFisc = l::codiceFiscale;
    d.numero = QStringLiteral("1234567");
    d.tipo = QStringLiteral("Vendita");
    d.data = QStringLiteral("31/12/2026");
    d.descrizione = QStringLiteral("N° 1 veicolo usato ") + l::marca + QLatin1Char(' ') + l::modello +
                    QStringLiteral(" - Targa: ") + l::targa + QStringLiteral(" - Telaio n°: ") + l::telaio;
    d.quantita = QStringLiteral("1");
    d.mezzo = QStringLiteral("Destinatario con mezzo proprio");
    d.aspetto = QStringLiteral("Veicolo usato a vista senza imballo alcuno");
    d.causale = QStringLiteral("Domicilio del cliente per la consegna del veicolo venduto");
    d.colli = QStringLiteral("1");
    d.peso = QStringLiteral("1.650");
    d.dataTrasporto = QStringLiteral("31/12/2026");
    d.oraTrasporto = QStringLiteral("10:30");
    d.vettore = l::ditta;
    d.indirizzoVettore = l::indirizzo + QStringLiteral(" - ") + l::citta;
    ScopedPrintRecorder rec;
    Stampa s;
    ASSERT_TRUE(vendite::StampaBolla(s, d));
    EXPECT_EQ(testsupport::testiSovrapposti(rec.items(), QSizeF(210, 297)), QStringList());

    const auto mm = [](int twips) { return twips * 25.4 / 1440.0; };
    // The texts printed inside a box, top to bottom, and whether all of them keep to it.
    const auto nelRiquadro = [&](int x, int y1, int y2, int w, bool *dentro) {
        QStringList righe;
        *dentro = true;
        // A text belongs to a box by its top left corner. The lower and right limits are
        // exclusive, so one starting on the far edge is left out. The 0.01 mm allows for rounding.
        for (const PrintItem &i : rec.items())
            if (i.kind == PrintItem::Text && i.yMm >= mm(y1) - 0.01 && i.yMm < mm(y2) &&
                i.xMm >= mm(x) - 0.01 && i.xMm < mm(x + w)) {
                // A text that starts in the box but runs past its right side is still listed, and
                // it clears the flag; the caller thus sees both the content and the overrun.
                righe << i.text;
                *dentro = *dentro && i.xMm + i.wMm <= mm(x + w) + 0.01;
            }
        return righe;
    };
    struct Riquadro {
        const char *cosa;
        int x, y1, y2, w; // twips
        QString testo;    // all of it prints, in order
    };
    // In millimetres the consignee's box ends at about 198.7 across (6360 + 4905 twips), and the
    // description's runs from about 123.8 to 217.0 down.
    const Riquadro riquadri[] = {
        {"consignee", 6360, 3810, 6600, 4905,
         d.cliente + d.indirizzo + d.cap + QLatin1Char(' ') + d.citta + QLatin1Char(' ') + d.provincia +
             QStringLiteral("P.Iva: ") + d.piva + QStringLiteral("Cod.Fisc.: ") + d.codFisc},
        {"description", 510, 7020, 12300, 7905, d.descrizione},
    };
    for (const Riquadro &r : riquadri) {
        SCOPED_TRACE(r.cosa);
        bool dentro = false;
        const QStringList righe = nelRiquadro(r.x, r.y1, r.y2, r.w, &dentro);
        EXPECT_TRUE(dentro) << righe.join(QLatin1Char('|')).toStdString();
        // Wrapping can drop blanks at a line's end, so both sides are compared without them. The
        // joined lines must then give the whole text, with no letter lost or moved.
        EXPECT_EQ(righe.join(QString()).remove(QLatin1Char(' ')), QString(r.testo).remove(QLatin1Char(' ')));
    }
    // Right-aligned boxes in the transport row: the start of the text is kept.
    for (const auto &[testo, x, w] : {std::tuple{d.mezzo, 570, 1665}, std::tuple{d.aspetto, 2430, 2865},
                                      std::tuple{d.causale, 5550, 2955}}) {
        SCOPED_TRACE(testo.toStdString());
        bool dentro = false;
        // The three boxes share one band, from 12500 to 13110 twips. The band starts below the
        // captions, so only the values are picked up.
        const QStringList righe = nelRiquadro(x, 12500, 13110, w, &dentro);
        ASSERT_EQ(righe.size(), 2);
        EXPECT_TRUE(dentro);
        // Two lines below its caption: whole, or cut at its end with the mark that tells so.
        QString stampato = righe.join(QString()).remove(QLatin1Char(' '));
        const QString intero = QString(testo).remove(QLatin1Char(' '));
        // The character 0x2026 is the ellipsis that marks a cut. It is taken off before checking
        // that what is left is the beginning of the full text.
        if (stampato.endsWith(QChar(0x2026))) {
            stampato.chop(1);
            EXPECT_TRUE(intero.startsWith(stampato)) << stampato.toStdString();
            // A cut must still leave something useful: of the 27 letters of "Destinatario con
            // mezzo proprio" at least 16 have to be printed.
            EXPECT_GE(stampato.size(), 16);
        } else {
            // Without the mark nothing may be missing.
            EXPECT_EQ(stampato, intero);
        }
    }
}

TEST_F(Trasporto, WindowPrintsAsShownAndAsPdfWithoutAPrinter)
{
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());
    // The new document is printed as it stands in the window, with accented letters and an
    // apostrophe in the name; the test does not save it first.
    w->txtFields(4)->setText(QStringLiteral("Nicolò D'Àrco"));
    Printer::instance().restoreDefaults();
    // No recorder and no chosen printer: the print must still succeed and leave a PDF.
    Printer::instance().setRecorder(nullptr);
    EXPECT_TRUE(w->stampa());
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(copia) + QStringLiteral("/trasporto.pdf"));
}

} // namespace

// The plate typed, with blanks around and in any case, is looked up in the
// index of the plates' compare form: the document's dossier and the fleet
// vehicle whose kilometres a rental letter writes. No look-up reads the table.
TEST_F(Trasporto, PlateLookUpsReadTheIndexOfThePlatesCompareForm)
{
    // Stored with blanks around it, so a plain comparison with the typed plate would miss it.
    pratica(12, " AB123CD ", "ROSSI", "ZFA000111");
    // Forty other dossiers, numbers 100 to 139, with plates from ZZ000AA to ZZ039AA. The temporary
    // bytes live until the call returns, and the helper makes its own string from them.
    for (int n = 0; n < 40; ++n)
        pratica(100 + n, QStringLiteral("ZZ%1AA").arg(n, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                "BIANCHI", "ZFA000999");
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Targa"), QStringLiteral("ab123cd ")}});
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());

    // Each case names the archive and table to watch and the action that must look the plate up
    // there.
    struct {
        const char *archivio, *tabella;
        std::function<void()> cerca;
    } casi[] = {
        {"Pratiche.mdb", "Pratica",
         [&] {
             // Small letters and a trailing blank against the stored " AB123CD ": dossier 12 must
             // still be found.
             w->txtFields(2)->setText(QStringLiteral("ab123cd "));
             EXPECT_TRUE(w->compilaDaTarga());
             EXPECT_EQ(w->txtFields(3)->text(), QStringLiteral("12"));
         }},
        {"Veicoli.mdb", "Veicoli",
         [&] {
             // The opposite case: capitals and a leading blank are typed, and the fleet holds
             // "ab123cd ". The result also shows that the vehicle was really updated.
             EXPECT_EQ(noleggio::aggiornaChilometri(*Database::open(QStringLiteral("Veicoli.mdb")), {},
                                                    QStringLiteral(" AB123CD"), QStringLiteral("12000")),
                       noleggio::EsitoKm::Aggiornato);
         }},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tabella);
        const QString tabella = QString::fromUtf8(c.tabella);
        const auto piani =
            testsupport::plansOf(Database::open(QString::fromUtf8(c.archivio))->handle(), tabella, c.cerca);
        int dallIndice = 0;
        for (const auto &p : piani) {
            // SCAN with the table's name means that rows are read one after another, which the
            // look-up must not need. The statement and its plan are printed on a failure.
            EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN ") + tabella)) << p.sql.toStdString() << "\n"
                                                                             << p.plan.toStdString();
            dallIndice += p.plan.contains(tabella + QStringLiteral(".Targa.chiave")) ? 1 : 0;
        }
        // Without this the test would pass if no statement was caught at all. At least one plan
        // has to name the index on the plate's compare form.
        EXPECT_GT(dallIndice, 0);
    }
}

// On an empty table Stampa and Elimina say there is no document: nothing
// printed, no question about a document that is not there.
TEST_F(Trasporto, StampaAndEliminaOnAnEmptyTableSayThereIsNoDocument)
{
    const struct {
        const char *pulsante;
        const char *messaggio;
    } casi[] = {
        {"Stampa", "Nessun documento da stampare !!!"},
        {"Elimina", "Nessun documento da eliminare !!!"},
    };
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    testsupport::pump();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.pulsante);
        testsupport::messages().clear();
        // A new recorder for each button, so a job from one case cannot count in the next.
        ScopedPrintRecorder rec;
        (QString::fromUtf8(c.pulsante) == QLatin1String("Stampa") ? w->Command2 : w->Command4)->click();
        testsupport::pump();
        // The list must hold this message and nothing else, which also rules out a question before
        // or after it.
        EXPECT_EQ(testsupport::messageTexts(), QStringList{QString::fromUtf8(c.messaggio)});
        EXPECT_TRUE(rec.jobs().isEmpty());
    }
    w->unload();
}
