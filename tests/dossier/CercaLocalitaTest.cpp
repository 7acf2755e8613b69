// The place picker opened from the dossier window's five address blocks:
// "Inserisci" fills the block of its mode and nothing else, "Chiudi" fills
// nothing, an empty list copies nothing.
#include <QTest>

#include "DBGrid.h"
#include "DataControl.h"
#include "PraticaTestUtil.h"
#include "frmCercaLocalita.h"

using namespace praticatest;
using testsupport::messages;

namespace {

// The boxes of the five blocks, as the dossier window names them.
const QList<int> tutteLeCaselle = {4, 5, 24, 23, 28, 29, 31, 32, 30, 38, 39, 40, 14, 16, 17};

// Adds three places to the dossier fixture and two helpers: one opens a dossier with its address
// boxes marked, the other opens the picker from one of the blocks.
class CercaLocalita : public PraticaTest
{
protected:
    void SetUp() override
    {
        PraticaTest::SetUp();
        // Two complete places and one with nothing but a name. The searches rely on this set: "ro"
        // fits ROMA alone, "rav" RAVENNA alone, and an empty text all three.
        addRow("Cap.mdb", "Codici", {{"Località", "ROMA"}, {"Cap", "00118"}, {"Provincia", "RM"}});
        addRow("Cap.mdb", "Codici", {{"Località", "RAVENNA"}, {"Cap", "48121"}, {"Provincia", "RA"}});
        addRow("Cap.mdb", "Codici", {{"Località", "SENZA DATI"}});
    }

    // The dossier window with every address box marked, so that a box
    // filled by mistake shows.
    frmPratica *dossier()
    {
        const QVariant id = addPratica({{"NumRif", 1}});
        frmPratica *w = apri(id);
        for (int i : tutteLeCaselle)
            w->txtFields(i)->setText(QStringLiteral("prima"));
        return w;
    }

    // The dossier's picker button of a block, with the block's town typed.
    frmCercaLocalita *apriPicker(frmPratica *w, int bottone, int citta, const QString &testo)
    {
        // The town has to be in its box before the click, because the picker starts its search
        // from that text.
        w->txtFields(citta)->setText(testo);
        w->Command(bottone)->click();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(formLoaded<frmCercaLocalita>());
        return form<frmCercaLocalita>();
    }
};

} // namespace

TEST_F(CercaLocalita, InserisciFillsTheBlockOfItsMode)
{
    struct Caso {
        int bottone;
        std::array<int, 3> caselle; // town, postcode, province
    };
    // The box numbers follow no pattern, so they are spelled out. For button 23 the town is 31,
    // the postcode 32 and the province 30.
    const Caso casi[] = {
        {21, {4, 5, 24}}, {22, {23, 28, 29}}, {23, {31, 32, 30}}, {26, {38, 39, 40}}, {25, {14, 16, 17}},
    };
    frmPratica *w = dossier();
    for (const Caso &c : casi) {
        // Marks the boxes again in every round; otherwise the ROMA filled in for button 21 would
        // still be there and fail the round of button 22.
        for (int i : tutteLeCaselle)
            w->txtFields(i)->setText(QStringLiteral("prima"));
        // Small letters find the places stored in capitals.
        frmCercaLocalita *picker = apriPicker(w, c.bottone, c.caselle[0], QStringLiteral("ro"));
        ASSERT_EQ(picker->DBGrid1->rowCountShown(), 1) << c.bottone;
        EXPECT_TRUE(picker->Command1->isEnabled());
        // No row is selected by the test: with a single result the picker already has one to
        // insert.
        picker->Command1->click();
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmCercaLocalita>()) << c.bottone;
        // Goes through all fifteen boxes, not just the three of the block, so a value written to a
        // neighbouring block is caught too.
        for (int i : tutteLeCaselle) {
            QString atteso = QStringLiteral("prima");
            if (i == c.caselle[0])
                atteso = QStringLiteral("ROMA");
            else if (i == c.caselle[1])
                atteso = QStringLiteral("00118");
            else if (i == c.caselle[2])
                atteso = QStringLiteral("RM");
            EXPECT_EQ(w->txtFields(i)->text(), atteso) << "button " << c.bottone << " box " << i;
        }
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(CercaLocalita, ChosenRowWithoutPostcodeOrProvinceGivesEmptyBoxes)
{
    frmPratica *w = dossier();
    frmCercaLocalita *picker = apriPicker(w, 23, 31, QString());
    ASSERT_EQ(picker->DBGrid1->rowCountShown(), 3);
    EXPECT_EQ(picker->DBGrid1->columns().at(0).caption, "Località");
    EXPECT_EQ(picker->DBGrid1->columns().at(1).caption, "Provincia");
    EXPECT_EQ(picker->DBGrid1->columns().at(2).caption, "CAP");
    // The row is looked up by its text, so the test does not depend on the order of the list; -1
    // means not found and stops the test below.
    int riga = -1;
    for (int r = 0; r < picker->DBGrid1->rowCountShown(); ++r)
        if (picker->DBGrid1->cellText(r, 0) == "SENZA DATI")
            riga = r;
    ASSERT_GE(riga, 0);
    picker->DBGrid1->setCurrentIndex(picker->DBGrid1->model()->index(riga, 0));
    picker->Command1->click();
    EXPECT_EQ(w->txtFields(31)->text(), "SENZA DATI");
    // The box held "prima" before. A missing postcode has to empty it, or the old one would stay
    // beside the new town.
    EXPECT_EQ(w->txtFields(32)->text(), "");
    EXPECT_EQ(w->txtFields(30)->text(), "");
}

TEST_F(CercaLocalita, ChiudiFillsNothing)
{
    frmPratica *w = dossier();
    frmCercaLocalita *picker = apriPicker(w, 21, 4, QStringLiteral("RA"));
    EXPECT_EQ(picker->windowTitle(), "CERCA LOCALITA");
    // The ampersand marks the shortcut letter in a Qt button text. It is removed from a copy, so
    // the button itself does not change.
    EXPECT_EQ(picker->Command2->text().remove(QLatin1Char('&')), "Chiudi");
    picker->Command2->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmCercaLocalita>());
    // The town keeps the unfinished text typed by the operator, as closing neither completes nor
    // clears it.
    EXPECT_EQ(w->txtFields(4)->text(), "RA");
    EXPECT_EQ(w->txtFields(5)->text(), "prima");
    EXPECT_EQ(w->txtFields(24)->text(), "prima");
}

// By keyboard: Enter on the place's row chooses it as Inserisci does;
// Escape closes the picker as Chiudi does, copying nothing.
TEST_F(CercaLocalita, EnterOnARowChoosesItAndEscapeClosesAsChiudi)
{
    // The last two fields are the expected contents of boxes 4 and 5. For Escape they are what was
    // there before: the typed "ro" and the mark.
    const struct {
        const char *caso;
        Qt::Key tasto;
        const char *citta, *cap;
    } casi[] = {
        {"Enter", Qt::Key_Return, "ROMA", "00118"},
        {"Enter of the keypad", Qt::Key_Enter, "ROMA", "00118"},
        {"Escape", Qt::Key_Escape, "ro", "prima"},
    };
    frmPratica *w = dossier();
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        // The round before may have left 00118 here, which would hide a key that copies nothing.
        w->txtFields(5)->setText(QStringLiteral("prima"));
        frmCercaLocalita *picker = apriPicker(w, 21, 4, QStringLiteral("ro"));
        ASSERT_EQ(picker->DBGrid1->rowCountShown(), 1);
        picker->DBGrid1->setFocus(Qt::TabFocusReason);
        // Qt reports the keypad's Enter as a key of its own with the keypad modifier, so both
        // Enter keys are tried.
        QTest::keyClick(picker->DBGrid1, c.tasto,
                        c.tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        testsupport::pump();
        EXPECT_FALSE(formLoaded<frmCercaLocalita>());
        EXPECT_EQ(w->txtFields(4)->text(), QString::fromUtf8(c.citta));
        EXPECT_EQ(w->txtFields(5)->text(), QString::fromUtf8(c.cap));
    }
    EXPECT_TRUE(messages().isEmpty()) << messaggi();
}

TEST_F(CercaLocalita, NothingFoundCopiesNothingAndStaysOpen)
{
    frmPratica *w = dossier();
    frmCercaLocalita *picker = apriPicker(w, 22, 23, QStringLiteral("ZZ"));
    EXPECT_EQ(picker->DBGrid1->rowCountShown(), 0);
    // With no row to take, the button gives a message and leaves the window open, so the operator
    // can search again.
    picker->Command1->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages().first().text, "Nessuna località selezionata !!!");
    EXPECT_TRUE(formLoaded<frmCercaLocalita>());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(w->txtFields(28)->text(), "prima");

    // Another block's button reuses the open picker with its own mode.
    picker = apriPicker(w, 26, 38, QStringLiteral("rav"));
    // Text1 shows the mode, 4 for button 26. Had the mode of button 22 remained, RAVENNA would
    // have gone into box 23.
    EXPECT_EQ(picker->Text1->text(), "4");
    picker->Command1->click();
    EXPECT_EQ(w->txtFields(38)->text(), "RAVENNA");
    EXPECT_EQ(w->txtFields(39)->text(), "48121");
    EXPECT_EQ(w->txtFields(40)->text(), "RA");
    // The block that opened the picker first keeps its typed text, so the earlier mode has no
    // effect left.
    EXPECT_EQ(w->txtFields(23)->text(), "ZZ");
}
