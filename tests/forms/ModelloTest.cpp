// The ownership-certificate requests: the register (add, edit, save,
// delete), the Enter order, the plate look-up and the two print buttons
// that lay the request out on the layout windows.
#include <QKeyEvent>
#include <functional>
#include <QPlainTextEdit>
#include <QTest>

#include "DBGrid.h"
#include "FormsTestUtil.h"
#include "Parse.h"
#include "StorageFaults.h"
#include "frmModello.h"
#include "frmUtility.h"
#include "frmUtility1.h"

using namespace formstest;

namespace {

QList<QVariantMap> richieste()
{
    return testsupport::rowsOf("Modelli.mdb", "Modello1");
}

class Modello : public FormsTest
{
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        w = form<frmModello>();
        w->show();
        testsupport::pump();
    }
    void invio(int casella)
    {
        QWidget *box = w->txtFields(casella);
        box->setFocus();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &e);
        testsupport::pump();
    }
    frmModello *w = nullptr;
};

} // namespace

TEST_F(Modello, AddEditSaveAndDeleteARequest)
{
    // At opening: browsing, boxes closed, "SALVA" off.
    EXPECT_FALSE(w->txtFields(0)->isEnabled());
    EXPECT_FALSE(w->cmdAggiorna->isEnabled());
    EXPECT_TRUE(w->cmdStampa->isEnabled());

    w->cmdInserisci->click();
    EXPECT_TRUE(w->txtFields(22)->isEnabled());
    for (QPushButton *b :
         {w->cmdInserisci, w->cmdModifica, w->cmdStampa, w->cmdStampa1, w->cmdCancella, w->cmdChiudi})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(w->cmdAggiorna->isEnabled());
    w->setTesto(0, "Napoli");
    w->setTesto(21, "AB123CD");
    w->setTesto(3, "D'ANGELO");
    w->setTesto(19, "1500");
    w->setTesto(22, "Venditore: Rossi\nAcquirente: Bianchi");
    w->cmdAggiorna->click();
    ASSERT_EQ(richieste().size(), 1);
    EXPECT_EQ(richieste()[0]["Cognome"].toString(), "D'ANGELO");
    EXPECT_EQ(richieste()[0]["Dichiarazione"].toString().replace("\r\n", "\n"),
              "Venditore: Rossi\nAcquirente: Bianchi");
    EXPECT_FALSE(w->txtFields(0)->isEnabled());
    EXPECT_EQ(w->DBGrid1->rowCountShown(), 1);

    w->cmdInserisci->click();
    w->setTesto(21, "ZZ111ZZ");
    w->setTesto(3, "SECONDA");
    w->cmdAggiorna->click();
    ASSERT_EQ(richieste().size(), 2);
    EXPECT_EQ(w->testo(21), "ZZ111ZZ"); // the request just stored stays on screen

    w->cmdModifica->click();
    EXPECT_TRUE(w->txtFields(3)->isEnabled());
    w->setTesto(3, "CORRETTA");
    w->cmdAggiorna->click();
    EXPECT_EQ(richieste()[1]["Cognome"].toString(), "CORRETTA");
    EXPECT_EQ(richieste()[0]["Cognome"].toString(), "D'ANGELO");

    w->cmdCancella->click();
    ASSERT_EQ(richieste().size(), 1);
    EXPECT_EQ(w->testo(21), "AB123CD");
    w->cmdCancella->click();
    EXPECT_TRUE(richieste().isEmpty());
    // Nothing left: deleting or modifying again harms nothing.
    w->cmdCancella->click();
    w->cmdModifica->click();
    EXPECT_FALSE(w->cmdAggiorna->isEnabled());
}

// A price that is no amount is refused by its box's name, and a request
// the table refuses is told so: either way the request stays on screen, in
// edit, as typed. The price is stored as an amount and shown as one.
TEST_F(Modello, AValueTheTableRefusesKeepsTheRequestOnScreen)
{
    w->cmdInserisci->click();
    w->setTesto(3, "D'ANNUNZIO");
    const struct {
        const char *prezzo;
        const char *messaggio;
    } rifiutati[] = {
        {"non è un prezzo", "Importo non valido nella casella \"PREZZO\": non è un prezzo !!!"},
        {"-1.500,50", "Importo negativo non ammesso nella casella \"PREZZO\": -1.500,50 !!!"},
        {"1.000.000.000.000,00", "Importo troppo grande (al massimo 999.999.999.999,99) nella casella "
                                 "\"PREZZO\": 1.000.000.000.000,00 !!!"},
    };
    for (const auto &r : rifiutati) {
        SCOPED_TRACE(r.prezzo);
        messages().clear();
        w->setTesto(19, QString::fromUtf8(r.prezzo));
        w->cmdAggiorna->click();
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, QString::fromUtf8(r.messaggio));
        EXPECT_EQ(w->focusWidget(), w->txtFields(19));
        EXPECT_EQ(w->testo(19), QString::fromUtf8(r.prezzo));
        EXPECT_TRUE(richieste().isEmpty());
        EXPECT_TRUE(w->cmdAggiorna->isEnabled());
        EXPECT_EQ(w->testo(3), "D'ANNUNZIO");
    }

    w->setTesto(19, "12500000,5");
    testsupport::refuseWrites("Modelli.mdb", "Modello1");
    messages().clear();
    w->cmdAggiorna->click();
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().last().text.startsWith("Salvataggio non riuscito"));
    EXPECT_TRUE(richieste().isEmpty());
    EXPECT_TRUE(w->cmdAggiorna->isEnabled());
    EXPECT_EQ(w->testo(3), "D'ANNUNZIO");

    Database::open("Modelli.mdb")->execute("DROP TRIGGER rifiuta_ins_Modello1");
    w->cmdAggiorna->click();
    ASSERT_EQ(richieste().size(), 1);
    EXPECT_EQ(richieste()[0]["Prezzo"].toDouble(), 12500000.5);
    EXPECT_EQ(w->testo(19), "12.500.000,50");
}

TEST_F(Modello, EnterMovesThroughTheBoxesAndOnlyThePlateLooksUp)
{
    addPratica(praticaCompleta());
    w->cmdInserisci->click();
    const int passi[][2] = {{0, 21},  {1, 2},   {2, 3},   {3, 5},   {5, 4},   {4, 6},   {6, 7},
                            {7, 8},   {8, 10},  {10, 9},  {9, 11},  {11, 12}, {12, 13}, {13, 14},
                            {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}, {19, 20}};
    for (const auto &p : passi) {
        invio(p[0]);
        EXPECT_EQ(QApplication::focusWidget(), w->txtFields(p[1])) << p[0] << " -> " << p[1];
    }
    // "PARTE/I" holding a plate is only text: leaving it looks nothing up.
    w->setTesto(22, "AB123CD");
    w->txtFields(22)->setFocus();
    w->txtFields(0)->setFocus();
    testsupport::pump();
    EXPECT_EQ(w->testo(3), "");
    EXPECT_TRUE(messages().isEmpty());

    // Enter in the plate box: the buyer in the owner's boxes, then box 1.
    w->setTesto(21, "ab123cd");
    invio(21);
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(1));
    const QStringList attesi = {"D'ANGELO",   "LUCìA",       "F",     "DNGLCU80A41H501X", "Sant'Agata",
                                "01/01/1980", "Via Verdi 3", "80100", "Napoli",           "NA"};
    const int caselle[] = {3, 4, 6, 7, 8, 9, 11, 13, 14, 16};
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(w->testo(caselle[k]), attesi[k]) << caselle[k];
    EXPECT_EQ(w->testo(20),
              "D'ANGELO LUCìA nato a Sant'Agata il 01/01/1980 residente in Napoli alla Via Verdi 3");
    EXPECT_EQ(w->testo(22), "AB123CD");
}

TEST_F(Modello, APlateNotFoundAndANullBirthDate)
{
    addPratica({{"Targa", "NN000NN"}, {"IntCognome", "SOLO"}});
    w->cmdInserisci->click();
    w->setTesto(21, "NN000NN");
    invio(21);
    EXPECT_EQ(w->testo(3), "SOLO");
    EXPECT_EQ(w->testo(9), "");
    EXPECT_EQ(w->testo(20), "SOLO  nato a  il  residente in  alla ");
    w->setTesto(5, "S.p.A.");
    // Not found: said, the owner's boxes emptied, the focus stays, the rest kept.
    w->setTesto(21, "XX999XX");
    invio(21);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0].text, "Targa non trovata !!!");
    EXPECT_EQ(QApplication::focusWidget(), w->txtFields(21));
    EXPECT_EQ(w->testo(3), "");
    EXPECT_EQ(w->testo(20), "");
    EXPECT_EQ(w->testo(5), "S.p.A.");
    EXPECT_EQ(w->testo(21), "XX999XX");
}

TEST_F(Modello, ThePrintButtonsLayTheRequestOutOnTheirOwnLayout)
{
    w->cmdInserisci->click();
    for (int i = 0; i <= 22; ++i)
        w->setTesto(i, QStringLiteral("v%1").arg(i));
    // Boxes with a short field hold what fits.
    w->setTesto(6, "F");
    w->setTesto(10, "NA");
    w->setTesto(16, "RM");
    w->setTesto(19, "1500");
    w->setTesto(9, "01/02/1970"); // a birth date is a day
    w->cmdAggiorna->click();
    ASSERT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
    // A stored layout of Flag: the fiscal code at 3690 from the top, 480 from the left.
    layout::salva("Flag", layout::posizioniDisegno());
    {
        auto rs = Database::open("Coordinate.mdb")->openRecordset("Flag");
        rs->edit();
        rs->setValue("CodiceFiscx", 4005.0);
        rs->setValue("CodiceFiscY", 600.0);
        rs->update();
    }
    w->cmdStampa->click();
    ASSERT_TRUE(formLoaded<frmUtility>());
    frmUtility *u = form<frmUtility>();
    EXPECT_TRUE(u->isVisible());
    EXPECT_EQ(u->Label(9)->text(), "V7"); // the fiscal code stored in its one form
    EXPECT_EQ(u->Label(9)->geometry().topLeft(), QPoint(tw(600), tw(4005)));
    EXPECT_EQ(u->Label(2)->text(), "v0");
    EXPECT_EQ(u->Label(1)->text(), "v21");
    EXPECT_EQ(u->Label(21)->text(), "1.500,00");
    EXPECT_EQ(u->Label(23)->text(), "v22");
    EXPECT_FALSE(formLoaded<frmUtility1>());

    // "STAMPA 1": the second layout, made from the designed places.
    w->cmdStampa1->click();
    frmUtility1 *u1 = form<frmUtility1>();
    EXPECT_EQ(u1->Label(9)->geometry().topLeft(), QPoint(tw(480), tw(3690)));
    EXPECT_EQ(u1->Label(22)->text(), "v20");

    // Dragged without "Salva", "STAMPA" again puts the label back.
    u->posiziona(9, 9000, 9000);
    w->setTesto(19, "");
    w->cmdStampa->click();
    EXPECT_EQ(u->Label(9)->geometry().topLeft(), QPoint(tw(600), tw(4005)));
    EXPECT_EQ(u->Label(21)->text(), "");
}

// What the certificate prints is stored in its one form, however typed: a
// short birth date in full (never "il 9/9/99"), the fiscal code in capitals
// without blanks, the price as an amount; the layout shows the same.
TEST_F(Modello, WhatTheCertificatePrintsIsStoredInItsOneForm)
{
    const struct {
        int casella;
        const char *campo; // nullptr: an amount, read back as a number
        int etichetta;     // its label on the layout
        const char *digitato;
        const char *mostrato;
    } casi[] = {
        {9, "DataNascita", 12, "9/9/99", "09/09/1999"},
        {9, "DataNascita", 12, "010280", "01/02/1980"},
        {7, "CodiceFiscale", 9, "rss mra 80a01 h501u", "RSSMRA80A01H501U"},
        {19, nullptr, 21, "1500", "1.500,00"},
        {19, nullptr, 21, "99999999,9", "99.999.999,90"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.digitato);
        w->cmdInserisci->click();
        w->setTesto(3, QStringLiteral("SANTORO D'ARAGONA"));
        QTest::keyClicks(w->txtFields(c.casella), QString::fromUtf8(c.digitato));
        messages().clear();
        w->cmdAggiorna->click();
        ASSERT_TRUE(messages().isEmpty()) << messages().first().text.toStdString();
        const QVariantMap salvata = richieste().last();
        if (c.campo)
            EXPECT_EQ(salvata[c.campo].toString(), QString::fromUtf8(c.mostrato));
        else
            EXPECT_EQ(salvata["Prezzo"].toDouble(),
                      dataconv::parseNumber(QString::fromUtf8(c.mostrato)).value());
        EXPECT_EQ(w->testo(c.casella), QString::fromUtf8(c.mostrato));
        w->cmdStampa->click();
        EXPECT_EQ(form<frmUtility>()->Label(c.etichetta)->text(), QString::fromUtf8(c.mostrato));
        form<frmUtility>()->close();
    }
}

namespace {

// Every way out of a request checks its birth date: a day that does not
// exist is named by its box and nothing is stored.
TEST_F(Modello, ABirthDateThatIsNoDayIsRefusedOnEveryWayOut)
{
    const struct {
        const char *via;
        std::function<void(frmModello *)> esci;
    } vie[] = {
        {"SALVA", [](frmModello *f) { f->cmdAggiorna->click(); }},
        {"CHIUDI", [](frmModello *f) { f->chiudi(); }},
        {"the close box", [](frmModello *f) { f->close(); }},
    };
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        ASSERT_TRUE(formLoaded<frmModello>());
        w->aggiungi();
        w->setTesto(3, QStringLiteral("Rossi"));
        w->setTesto(9, QStringLiteral("31/02/2026"));
        testsupport::messages().clear();
        v.esci(w);
        testsupport::pump();
        ASSERT_TRUE(formLoaded<frmModello>()) << "the window closed";
        ASSERT_FALSE(testsupport::messages().isEmpty());
        EXPECT_EQ(
            testsupport::messages().last().text,
            QStringLiteral("Data non valida (gg/mm/aaaa) nella casella \"DATA DI NASCITA\": 31/02/2026 !!!"));
        EXPECT_EQ(w->focusWidget(), w->txtFields(9));
        EXPECT_TRUE(richieste().isEmpty());
        w->datPrimaryRS->updateControls();
    }
}

TEST_F(Modello, ARequestAddedAndLeftIsAskedAboutOrDroppedUntouched)
{
    const struct {
        const char *caso;
        const char *comune; // nothing typed when null
        int risposta;       // 0: no question
        int richieste;
        bool chiusa;
    } casi[] = {
        {"untouched", nullptr, 0, 0, true},
        {"typed, No", "Chieti", vb::No, 0, true},
        {"typed, Annulla", "Chieti", vb::Cancel, 0, false},
        {"typed, Sì", "Chieti", vb::Yes, 1, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        if (!formLoaded<frmModello>()) {
            w = form<frmModello>();
            w->show();
        }
        w->aggiungi();
        if (c.comune)
            w->setTesto(8, QString::fromUtf8(c.comune));
        testsupport::messages().clear();
        if (c.risposta)
            testsupport::answerNext({c.risposta});
        w->close();
        testsupport::pump();
        if (c.risposta) {
            ASSERT_EQ(testsupport::messages().size(), 1);
            EXPECT_EQ(testsupport::messages().first().text, QStringLiteral("Salvare ???"));
        } else {
            EXPECT_TRUE(testsupport::messages().isEmpty())
                << testsupport::messages().first().text.toStdString();
        }
        EXPECT_EQ(richieste().size(), c.richieste);
        EXPECT_EQ(formLoaded<frmModello>(), !c.chiusa);
        if (formLoaded<frmModello>())
            w->datPrimaryRS->updateControls();
    }
}

} // namespace
