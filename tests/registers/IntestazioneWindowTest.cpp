#include <functional>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "DataControl.h"
#include "Database.h"
#include "MsgBox.h"
#include "EvidenziaCampo.h"
#include "RegisterTestUtil.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "frmIntestazione.h"

using namespace regtest;
using namespace registri;
using testsupport::messages;

namespace {

class IntestazioneWindowTest : public RegistriTest
{
protected:
    // As the main window opens it.
    static frmIntestazione *apri()
    {
        form<frmIntestazione>()->preparaRecord();
        return showForm<frmIntestazione>();
    }
    static QVariant campo(const char *field) { return firstValue("Tabelle.mdb", "Intestazione", field); }
};

TEST_F(IntestazioneWindowTest, AnEmptyTableOpensOnANewRecordThatSaveCreates)
{
    frmIntestazione *w = apri();
    EXPECT_EQ(w->txtFields(0)->text(), "");
    QTest::keyClicks(w->txtFields(0), "AUTO ROSSI SRL");
    w->txtFields(6)->setText("Città di Castello");
    w->Combo1->setEditText("RF19");
    w->Combo2->setCurrentIndex(0);
    w->Command1->click();
    testsupport::pump();

    EXPECT_FALSE(formLoaded<frmIntestazione>());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(rowCount("Tabelle.mdb", "Intestazione"), 1);
    EXPECT_EQ(campo("Ragione Sociale").toString(), "AUTO ROSSI SRL");
    EXPECT_EQ(campo("Città").toString(), "Città di Castello");
    EXPECT_EQ(campo("RegimeFiscale").toString(), "RF19");
    EXPECT_EQ(campo("SocioUnico").toString(), "SU");
}

// The short codes have boxes of their own size: each still shows a value as
// long as its field takes (a fiscal code, a VAT number, a phone number).
TEST_F(IntestazioneWindowTest, ShortBoxesShowTheirWholeValue)
{
    frmIntestazione *w = apri();
    for (TextBox *box : w->txtFields.items()) {
        if (box->maxLength() > 20)
            continue;
        SCOPED_TRACE(box->objectName().toStdString());
        const QString widest(box->maxLength(), QLatin1Char('W'));
        box->setText(widest);
        EXPECT_LE(box->fontMetrics().horizontalAdvance(widest), box->contentsRect().width() - 4);
    }
}

TEST_F(IntestazioneWindowTest, ARecordIsShownAndOverwrittenKeepingNominativo)
{
    addRow("Tabelle.mdb", "Intestazione",
           {{"Ragione Sociale", "VECCHIA SRL"},
            {"Nazione", "SM"},
            {"Nominativo", "Mario Bianchi"},
            {"StatoLiq", "LN"}});
    frmIntestazione *w = apri();
    EXPECT_EQ(w->txtFields(0)->text(), "VECCHIA SRL");
    EXPECT_EQ(w->txtFields(8)->text(), "SM"); // the record's, not the design "IT"
    EXPECT_EQ(w->Combo3->currentText(), "LN");

    w->txtFields(0)->selectAll();
    QTest::keyClicks(w->txtFields(0), "NUOVA SRL");
    w->Command1->click();
    testsupport::pump();

    EXPECT_EQ(rowCount("Tabelle.mdb", "Intestazione"), 1);
    EXPECT_EQ(campo("Ragione Sociale").toString(), "NUOVA SRL");
    EXPECT_EQ(campo("Nominativo").toString(), "Mario Bianchi");
    EXPECT_EQ(campo("StatoLiq").toString(), "LN");
}

TEST_F(IntestazioneWindowTest, ARefusedSaveSaysSoAndKeepsTheWindowOpen)
{
    addRow("Tabelle.mdb", "Intestazione", {{"Ragione Sociale", "VECCHIA SRL"}});
    frmIntestazione *w = apri();
    refuseWrites("Tabelle.mdb", "Intestazione");
    w->txtFields(0)->selectAll();
    QTest::keyClicks(w->txtFields(0), "NUOVA SRL");
    w->Command1->click();
    testsupport::pump();

    ASSERT_TRUE(formLoaded<frmIntestazione>());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().text.contains("non riuscito"));
    EXPECT_EQ(w->txtFields(0)->text(), "NUOVA SRL");
    EXPECT_EQ(campo("Ragione Sociale").toString(), "VECCHIA SRL");
}

TEST_F(IntestazioneWindowTest, BoxesAreHighlightedCyanAndComboBoxesAreNot)
{
    frmIntestazione *w = apri();
    w->txtFields(4)->setFocus();
    EXPECT_EQ(w->txtFields(4)->palette().color(QPalette::Base), QColor(192, 255, 255));
    // The highlight follows the focus to the drop-down: the box turns white,
    // the drop-down is not coloured.
    w->Combo1->setFocus();
    EXPECT_EQ(w->evidenziaCampo()->remembered(), w->txtFields(4));
    EXPECT_EQ(w->txtFields(4)->palette().color(QPalette::Base), QColor(255, 255, 255));
    EXPECT_NE(w->Combo1->palette().color(QPalette::Base), QColor(192, 255, 255));
}

// CAPITALE SOCIALE holds an amount: text that is none is refused on Salva
// and on the close box alike, naming the box, and the window keeps every
// box as typed; a second close asks before anything typed is given up.
TEST_F(IntestazioneWindowTest, AShareCapitalThatIsNoAmountIsRefusedOnEveryWayOut)
{
    const QString rifiuto =
        QStringLiteral("Importo non valido nella casella \"CAPITALE SOCIALE\": diecimila !!!");
    const struct {
        const char *via;
        std::function<void(frmIntestazione *)> esci;
    } vie[] = {
        {"Salva", [](frmIntestazione *w) { w->Command1->click(); }},
        {"the close box", [](frmIntestazione *w) { w->close(); }},
    };
    for (const auto &v : vie) {
        SCOPED_TRACE(v.via);
        Database::open("Tabelle.mdb")->execute("delete from [Intestazione]");
        addRow("Tabelle.mdb", "Intestazione",
               {{"Ragione Sociale", "AUTO D'AGOSTINO & FIGLI S.R.L."}, {"CapitaleSociale", "50.000,00"}});
        frmIntestazione *w = apri();
        w->txtFields(6)->setText(QStringLiteral("Sant'Agata de' Goti"));
        w->txtFields(17)->setText("diecimila");
        messages().clear();
        v.esci(w);
        testsupport::pump();
        ASSERT_TRUE(formLoaded<frmIntestazione>());
        // The close box asks first; Sì meets the same check as Salva.
        const QStringList chiesto = {QStringLiteral("Salvare ???"), rifiuto};
        EXPECT_EQ(testsupport::messageTexts(),
                  std::string(v.via) == "Salva" ? QStringList{rifiuto} : chiesto);
        EXPECT_EQ(w->focusWidget(), w->txtFields(17));
        EXPECT_EQ(w->txtFields(17)->text(), "diecimila");
        EXPECT_EQ(w->txtFields(6)->text(), QStringLiteral("Sant'Agata de' Goti"));
        EXPECT_EQ(campo("CapitaleSociale").toString(), "50.000,00");
        EXPECT_EQ(campo("Città").toString(), "");

        if (std::string(v.via) == "Salva") {
            // The close box checks as Salva did.
            messages().clear();
            w->close();
            testsupport::pump();
            ASSERT_TRUE(formLoaded<frmIntestazione>());
            EXPECT_EQ(testsupport::messageTexts(), chiesto);
        }
        // Closed again as it is: asked, and Annulla keeps it all.
        messages().clear();
        testsupport::answerNext({vb::Cancel});
        w->close();
        testsupport::pump();
        ASSERT_TRUE(formLoaded<frmIntestazione>());
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_EQ(messages().at(0).text, QStringLiteral("Salvare ???"));
        EXPECT_EQ(w->txtFields(17)->text(), "diecimila");

        // Put right, the same way out stores it.
        w->txtFields(17)->setText("1.250.000,50");
        messages().clear();
        v.esci(w);
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmIntestazione>()) << testsupport::messageTexts().join(" | ").toStdString();
        EXPECT_EQ(campo("CapitaleSociale").toString(), "1.250.000,50");
        EXPECT_EQ(campo("Città").toString(), QStringLiteral("Sant'Agata de' Goti"));
    }
}

} // namespace

// Tab follows the layout: REGIME FISCALE right after the name frame, SOCIO
// UNICO and STATO LIQUIDAZIONE after CAPITALE SOCIALE, then the button;
// Shift+Tab walks the same road back.
TEST_F(IntestazioneWindowTest, TabFollowsTheLayout)
{
    frmIntestazione *w = apri();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QStringList atteso;
    for (int i : {9, 10, 0, 1, 2, 3})
        atteso << w->txtFields(i)->objectName();
    atteso << "Combo1";
    for (int i : {4, 5, 6, 7, 8, 18, 11, 12, 13, 14, 15, 16, 17})
        atteso << w->txtFields(i)->objectName();
    atteso << "Combo2"
           << "Combo3"
           << "Command1";
    const auto fuoco = [] {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("-");
    };

    w->txtFields(9)->setFocus(Qt::TabFocusReason);
    QStringList avanti{fuoco()};
    for (qsizetype i = 1; i < atteso.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        avanti << fuoco();
    }
    EXPECT_EQ(avanti, atteso);

    QStringList indietro{fuoco()};
    for (qsizetype i = 1; i < atteso.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        indietro.prepend(fuoco());
    }
    EXPECT_EQ(indietro, atteso);
}
