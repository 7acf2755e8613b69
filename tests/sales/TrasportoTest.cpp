// Transport documents: numbers of the whole table with the last suffix, the
// fill from the dossier with that plate, and the printed page.
#include <QTest>
#include <functional>

#include "PrintRecorder.h"
#include "Printer.h"
#include "SalesTestUtil.h"
#include "Stampa.h"
#include "StampaBolla.h"
#include "NoleggioLogic.h"
#include "TestSupport.h"
#include "frmTrasporto.h"

using namespace salestest;

namespace {

class Trasporto : public SalesTest
{
protected:
    void TearDown() override
    {
        frmTrasporto::setScelta({});
        SalesTest::TearDown();
    }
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
    EXPECT_TRUE(w->Picture2->isEnabled());
    EXPECT_FALSE(w->Picture6->isEnabled());
    // Another document stored meanwhile takes 10: this one is saved as 11.
    addRow(QStringLiteral("Trasporto.mdb"), QStringLiteral("Trasporto"), {{QStringLiteral("Numero"), 10}});
    w->txtFields(4)->setText(QStringLiteral("Sant'Elia"));
    ASSERT_TRUE(w->salva());
    EXPECT_EQ(leggi(QStringLiteral("Trasporto.mdb"),
                    QStringLiteral("select [Numero] from [Trasporto] where [Cliente] = ?"),
                    {QStringLiteral("Sant'Elia")})
                  .toInt(),
              11);
    EXPECT_FALSE(w->Picture2->isEnabled());
}

TEST_F(Trasporto, PlateFillsTheConsigneeAndTheGoods)
{
    pratica(12, "AB123CD", "ROSSI", "ZFA000111");
    pratica(13, "EF456GH", "BIANCHI", "ZFA000222");
    pratica(14, "EF456GH", "VERDI", "ZFA000333");
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());
    w->txtFields(11)->setText(QStringLiteral("Bisarca"));

    w->txtFields(2)->setText(QStringLiteral("AB*"));
    EXPECT_FALSE(w->compilaDaTarga());
    EXPECT_EQ(testsupport::messageTexts(), QStringList{QStringLiteral("Targa non trovata !!!")});
    EXPECT_EQ(w->txtFields(2)->text(), QStringLiteral("AB*"));

    w->txtFields(2)->setText(QStringLiteral(" ab123cd"));
    ASSERT_TRUE(w->compilaDaTarga());
    EXPECT_EQ(w->txtFields(3)->text(), QStringLiteral("12"));
    EXPECT_EQ(w->txtFields(4)->text(), QStringLiteral("ROSSI "));
    EXPECT_EQ(w->txtFields(9)->text(), QStringLiteral("01234567890"));
    EXPECT_EQ(w->txtFields(10)->text(), QStringLiteral("RSSMRA80A01H501U"));
    EXPECT_EQ(w->txtFields(18)->text(), QStringLiteral("1"));
    EXPECT_EQ(
        w->Commento->toPlainText(),
        QStringLiteral("N° 1 veicolo:\nMarca/Modello: FIAT Panda\nTarga:  ab123cd\nTelaio n°: ZFA000111"));
    EXPECT_EQ(w->txtFields(11)->text(), QStringLiteral("Bisarca"));

    // Two dossiers with one plate: the operator picks.
    QStringList offerte;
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
    d.tipo = QString();
    d.data = QStringLiteral("1/2/2024");
    d.descrizione = QStringLiteral("N° 1 veicolo:\nTarga: AB123CD");
    d.quantita = QStringLiteral("1");
    ScopedPrintRecorder rec;
    Stampa s;
    s.Orientation(2);
    ASSERT_TRUE(vendite::StampaBolla(s, d));
    ASSERT_EQ(rec.jobs().size(), 1);
    EXPECT_EQ(rec.jobs().first().pages, 1);
    const auto mm = [](int twips) { return twips * 25.4 / 1440.0; };
    const PrintItem *numero = rec.findText(QStringLiteral("7 / "));
    ASSERT_NE(numero, nullptr);
    EXPECT_NEAR(numero->xMm, mm(3480), 0.05);
    EXPECT_NEAR(numero->yMm, mm(5610), 0.05);
    EXPECT_NE(rec.findText(QStringLiteral("01/02/2024")), nullptr);
    EXPECT_NE(rec.findText(QStringLiteral("P.Iva: ")), nullptr);
    EXPECT_NE(rec.findText(QStringLiteral("Targa: AB123CD")), nullptr);
    EXPECT_NE(rec.findText(QStringLiteral("Firma Destinatario")), nullptr);
    int linee = 0;
    for (const PrintItem &i : rec.jobs().first().items)
        linee += i.kind == PrintItem::Line || i.kind == PrintItem::Rect;
    EXPECT_EQ(linee, 12);
    EXPECT_EQ(Printer::instance().settings().orientation, 1);
}

TEST_F(Trasporto, WindowPrintsAsShownAndAsPdfWithoutAPrinter)
{
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());
    w->txtFields(4)->setText(QStringLiteral("Nicolò D'Àrco"));
    Printer::instance().restoreDefaults();
    Printer::instance().setRecorder(nullptr);
    EXPECT_TRUE(w->stampa());
    const QString pdf = Printer::instance().lastPdfFile();
    ASSERT_FALSE(pdf.isEmpty());
    if (const QByteArray copia = qgetenv("RUK_SCREENS"); !copia.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(copia) + QStringLiteral("/trasporto.pdf"));
}

} // namespace

// The plate typed, with blanks around and in any case, is looked up in the
// index of the trimmed plate: the document's dossier and the fleet vehicle
// whose kilometres a rental letter writes. No look-up reads the table.
TEST_F(Trasporto, PlateLookUpsReadTheIndexOfTheTrimmedPlate)
{
    pratica(12, " AB123CD ", "ROSSI", "ZFA000111");
    for (int n = 0; n < 40; ++n)
        pratica(100 + n, QStringLiteral("ZZ%1AA").arg(n, 3, 10, QLatin1Char('0')).toUtf8().constData(),
                "BIANCHI", "ZFA000999");
    addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
           {{QStringLiteral("Targa"), QStringLiteral("ab123cd ")}});
    frmTrasporto *w = form<frmTrasporto>();
    w->show();
    ASSERT_TRUE(w->aggiungi());

    struct {
        const char *archivio, *tabella;
        std::function<void()> cerca;
    } casi[] = {
        {"Pratiche.mdb", "Pratica",
         [&] {
             w->txtFields(2)->setText(QStringLiteral("ab123cd "));
             EXPECT_TRUE(w->compilaDaTarga());
             EXPECT_EQ(w->txtFields(3)->text(), QStringLiteral("12"));
         }},
        {"Veicoli.mdb", "Veicoli",
         [&] {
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
            EXPECT_FALSE(p.plan.contains(QStringLiteral("SCAN ") + tabella)) << p.sql.toStdString() << "\n"
                                                                             << p.plan.toStdString();
            dallIndice += p.plan.contains(tabella + QStringLiteral(".Targa.trim")) ? 1 : 0;
        }
        EXPECT_GT(dallIndice, 0);
    }
}
