// The plate look-up of the declaration windows: exact and bound, a plate not
// found said and its boxes emptied, Null values emptying their box, several
// dossiers with one plate picked by the operator.
#include <QKeyEvent>

#include "Dichiarazione.h"
#include "CercaPratica.h"
#include "FormsTestUtil.h"
#include "TestSupport.h"
#include "frmAllegato2.h"
#include "frmAllegatoD.h"
#include "frmEsenzioneIpt.h"
#include "frmModTT.h"
#include "frmRappresentante.h"
#include "frmResidenza.h"
#include "frmTargaProva.h"

using namespace formstest;

namespace {

// Runs the plate look-up through real windows. A test stores dossiers with addPratica, opens a
// declaration window, writes the plate and leaves its box, then reads the other boxes with testo
// and the recorded messages. Leaving the box is what starts the look-up, so setting the text alone
// proves nothing. The windows share the stored dossiers but compose their texts differently. The
// last test opens no window: it calls the dossier search directly and reads the query plans of its
// statements.
class RicercaTarga : public FormsTest
{
protected:
    // Makes a window of its own with new instead of asking form<W>() for one. The fixture keeps no
    // pointer to it, so the caller has to end with unload().
    template <class W> W *apri()
    {
        auto *w = new W;
        w->show();
        return w;
    }
    static void cerca(Dichiarazione *w, const QString &targa)
    {
        w->Targa->setText(targa);
        lasciaTarga(w->Targa);
    }
};

} // namespace

// One dossier gives a different text in each window: Napoli and Via Verdi 3 become "Napoli in Via
// Verdi 3" in frmModTT but "Napoli     in via  Via Verdi 3" in frmEsenzioneIpt. The runs of blanks
// belong to the expected values.
TEST_F(RicercaTarga, EveryWindowFillsItsOwnBoxesFromTheDossier)
{
    addPratica(praticaCompleta());
    // Each row holds a function that makes its window, so a window is built only when its turn
    // comes. The keys of attesi are the box names given to testo.
    const struct {
        std::function<Dichiarazione *()> apri;
        moduli::Valori attesi;
    } casi[] = {
        {[] { return new frmAllegato2; },
         {{"Sottoscritto", "D'ANGELO LUCìA"},
          {"LuogoNascita", "Sant'Agata"},
          {"DataNascita", "01/01/1980"},
          {"LuogoResidenza", "Napoli"},
          {"IndirizzoResidenza", "Via Verdi 3"},
          {"Veicolo", "FIAT PANDA  Telaio ZFA312000"},
          {"Qualita", "Proprietario"},
          {"NDocumento", " "}}},
        {[] { return new frmAllegatoD; },
         {{"Societa", "Autosalone Rossi S.r.l. Mario Rossi"},
          {"Veicolo", "FIAT PANDA    telaio ZFA312000    targato AB123CD"},
          {"NFattura", "F-77"},
          {"DataFattura", "02/03/2026"},
          {"Km", "45000"},
          {"Sottoscritto", ""}}},
        {[] { return new frmEsenzioneIpt; },
         {{"Sottoscritto", "D'ANGELO LUCìA"},
          {"LuogoNascita", "Sant'Agata"},
          {"DataNascita", "01/01/1980"},
          {"LuogoResidenza", "Napoli     in via  Via Verdi 3"},
          {"Rappresentante", "Legale Rappresentante"},
          {"Indirizzo", " "}}},
        {[] { return new frmModTT; },
         {{"Sottoscritto", "D'ANGELO LUCìA"},
          {"LuogoNascita", "Sant'Agata"},
          {"DataNascita", "01/01/1980"},
          {"LuogoResidenza", "Napoli in Via Verdi 3"},
          {"Veicolo", "FIAT PANDA  Telaio n° ZFA312000"},
          {"StudioConsulenza", "Studio Bianchi Via Po 2 Torino"},
          {"TipoConsulenza", "passaggio di proprietà"},
          {"Qualita", "Proprietario"},
          {"Destinazione", " "}}},
        {[] { return new frmResidenza; },
         {{"Sottoscritto", "D'ANGELO LUCìA"},
          {"LuogoNascita", "Sant'Agata"},
          {"DataNascita", "01/01/1980"},
          {"LuogoResidenza", "Napoli in Via Verdi 3"},
          {"Indirizzo", " "}}},
        {[] { return new frmRappresentante; },
         {{"Sottoscritto", "D'ANGELO LUCìA"},
          {"LuogoNascita", "Sant'Agata"},
          {"DataNascita", "01/01/1980"},
          {"LuogoResidenza", "Napoli in Via Verdi 3"},
          {"Rappresentante", "Legale Rappresentante"}}},
    };
    for (const auto &c : casi) {
        Dichiarazione *w = c.apri();
        w->show();
        SCOPED_TRACE(w->objectName().toStdString());
        // Small letters and blanks around: the same plate.
        cerca(w, " ab123cd ");
        // Only the boxes listed in the row are compared; a box missing from attesi goes unchecked.
        for (auto it = c.attesi.cbegin(); it != c.attesi.cend(); ++it)
            EXPECT_EQ(w->testo(it.key()), it.value()) << it.key().toStdString();
        // The plate is matched without case and outer blanks, but the box keeps what was typed.
        EXPECT_EQ(w->testo("Targa"), " ab123cd ");
        EXPECT_TRUE(messages().isEmpty());
        w->unload();
    }
}

TEST_F(RicercaTarga, APlateNotFoundSaysSoAndEmptiesOnlyTheLookedUpBoxes)
{
    addPratica(praticaCompleta());
    auto *w = apri<frmModTT>();
    // A plate that is found fills the boxes first, so the empty texts expected later can only come
    // from clearing them.
    cerca(w, "AB123CD");
    w->setTesto("UfficioProvinciale", "Napoli");
    w->setTesto("Uso", "proprio");
    // Wildcards and apostrophes are plain characters: no dossier has them.
    for (const QString targa : {"ZZ999ZZ", "AB*", "AB%", "AB123C_", "AB'123", "[AB123CD]"}) {
        messages().clear();
        // The round before left this box empty. Without a new text here, the check for "" would
        // pass from the second plate on even if nothing were cleared.
        w->setTesto("Sottoscritto", "resto");
        // As a LIKE pattern AB% would find the stored AB123CD, and the quote in AB'123 would end
        // an SQL literal. Each has to end in the plain not-found message instead.
        cerca(w, targa);
        ASSERT_EQ(messages().size(), 1) << targa.toStdString();
        EXPECT_EQ(messages()[0].text, "Targa non trovata !!!");
        for (const char *box : {"Sottoscritto", "LuogoNascita", "DataNascita", "LuogoResidenza", "Veicolo",
                                "StudioConsulenza", "TipoConsulenza"})
            EXPECT_EQ(w->testo(box), "") << box << " " << targa.toStdString();
        EXPECT_EQ(w->testo("Targa"), targa);
        EXPECT_EQ(w->testo("UfficioProvinciale"), "Napoli");
        EXPECT_EQ(w->testo("Uso"), "proprio");
        EXPECT_EQ(w->testo("Qualita"), "Proprietario");
    }
    w->unload();
}

TEST_F(RicercaTarga, NullValuesEmptyTheirBoxAndTheRestIsFilled)
{
    addPratica(praticaCompleta());
    // Only three columns are given, so the others have no value when the look-up reads them.
    QVariantMap vuota = {{"Targa", "EE555EE"}, {"IntCognome", "VERDI"}, {"CittaIntestatario", "Bari"}};
    addPratica(vuota);
    auto *w = apri<frmModTT>();
    // The full dossier goes in first, so that a value left over from it would show after the
    // second look-up.
    cerca(w, "AB123CD");
    ASSERT_EQ(w->testo("DataNascita"), "01/01/1980");
    // The next dossier has no birth date, no first name and no agency.
    cerca(w, "ee555ee");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(w->testo("Sottoscritto"), "VERDI ");
    EXPECT_EQ(w->testo("LuogoNascita"), "");
    EXPECT_EQ(w->testo("DataNascita"), "");
    EXPECT_EQ(w->testo("LuogoResidenza"), "Bari in ");
    // The fixed parts of a composed text stay when its values are Null: brand, blank, model, two
    // blanks and "Telaio n° " leave three blanks in front.
    EXPECT_EQ(w->testo("Veicolo"), "   Telaio n° ");
    EXPECT_EQ(w->testo("StudioConsulenza"), "  ");
    EXPECT_EQ(w->testo("TipoConsulenza"), "");
    w->unload();
}

TEST_F(RicercaTarga, SeveralDossiersWithOnePlateTheOperatorPicks)
{
    QVariantMap a = praticaCompleta();
    addPratica(a);
    a["IntCognome"] = "SECONDO";
    addPratica(a);
    int chiamate = 0;
    int risposta = 1;
    // Answers in the operator's place with an index into the list: 1 takes the second dossier, -1
    // cancels. risposta is captured by reference, so changing it later changes the next answer,
    // and the function is valid only while this test runs.
    cercapratica::setScelta([&](const QList<PraticaSnapshot> &p) {
        ++chiamate;
        EXPECT_EQ(p.size(), 2);
        return risposta;
    });
    auto *w = apri<frmAllegato2>();
    cerca(w, "AB123CD");
    EXPECT_EQ(chiamate, 1);
    EXPECT_EQ(w->testo("Sottoscritto"), "SECONDO LUCìA");
    // Cancelled: no dossier, so no box keeps the other one's data.
    risposta = -1;
    cerca(w, "AB123CD");
    EXPECT_EQ(chiamate, 2);
    EXPECT_EQ(w->testo("Sottoscritto"), "");
    EXPECT_EQ(w->testo("Veicolo"), "");
    // Cancelling empties the boxes as a missing plate does, but without the not-found message.
    EXPECT_TRUE(messages().isEmpty());
    w->unload();
}

TEST_F(RicercaTarga, WhenTheLookUpRunsAndWhenItDoesNot)
{
    addPratica(praticaCompleta());
    auto *w = apri<frmResidenza>();
    // An empty plate looks nothing up and keeps what was typed.
    w->setTesto("Sottoscritto", "scritto a mano");
    // Three blanks count as an empty plate.
    cerca(w, "   ");
    EXPECT_EQ(w->testo("Sottoscritto"), "scritto a mano");
    EXPECT_TRUE(messages().isEmpty());
    // Another window taking the focus (a message box) is no leaving.
    w->Targa->setText("AB123CD");
    // The box now holds a plate that has a dossier, so the focus reason alone keeps the look-up
    // from running.
    lasciaTarga(w->Targa, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(w->testo("Sottoscritto"), "scritto a mano");
    // Leaving again overwrites what was typed over the dossier's values.
    lasciaTarga(w->Targa);
    EXPECT_EQ(w->testo("Sottoscritto"), "D'ANGELO LUCìA");
    w->setTesto("Sottoscritto", "cambiato");
    // The plate has not changed since the last leaving, yet the look-up runs again.
    lasciaTarga(w->Targa);
    EXPECT_EQ(w->testo("Sottoscritto"), "D'ANGELO LUCìA");
    w->unload();
}

TEST_F(RicercaTarga, TheTradePlateIsNotADossierPlate)
{
    addPratica(praticaCompleta());
    auto *w = apri<frmTargaProva>();
    cerca(w, "AB123CD");
    // The dossier exists, so a look-up would fill this box, and one that missed would give a
    // message. The two checks together show that none ran.
    EXPECT_EQ(w->testo("Sottoscritto"), "");
    EXPECT_TRUE(messages().isEmpty());
    w->unload();
}

TEST_F(RicercaTarga, ClosingAndOpeningAgainShowsTheTextsAtOpening)
{
    addPratica(praticaCompleta());
    // Taken through form<>() and not apri(), because formLoaded<>() and form<>() are asked about
    // the same window below.
    auto *w = form<frmEsenzioneIpt>();
    w->show();
    cerca(w, "AB123CD");
    w->setTesto("Rappresentante", "Socio");
    w->cmdChiudi->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmEsenzioneIpt>());
    auto *nuova = form<frmEsenzioneIpt>();
    EXPECT_EQ(nuova->testo("Sottoscritto"), "");
    // "Socio" was typed over this text before closing; the reopened window is back to its opening
    // value.
    EXPECT_EQ(nuova->testo("Rappresentante"), "Legale Rappresentante");
    EXPECT_EQ(nuova->testo("Indirizzo"), " ");
    nuova->unload();
}

TEST_F(RicercaTarga, MaximumLengthsLimitOnlyWhatIsTyped)
{
    auto *w = apri<frmAllegato2>();
    w->Targa->setFocus();
    w->Targa->clear();
    // Thirteen characters go in as key presses and the box stops at ten.
    QTest::keyClicks(w->Targa, "AB123CDEFGHIJ");
    EXPECT_EQ(w->Targa->text(), "AB123CDEFG");
    auto *sottoscritto = qobject_cast<QLineEdit *>(w->casella("Sottoscritto"));
    ASSERT_NE(sottoscritto, nullptr);
    sottoscritto->setFocus();
    QTest::keyClicks(sottoscritto, "D'Angelo Luc");
    // The accented letter is a hand-built key press with key code 0; the line edit inserts the
    // text the event carries.
    QKeyEvent accentata(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("ì"));
    QApplication::sendEvent(sottoscritto, &accentata);
    QTest::keyClicks(sottoscritto, "a");
    EXPECT_EQ(sottoscritto->text(), "D'Angelo Lucìa");
    w->unload();
}

// A form's look-up, typed with blanks around and in any case, reads the index
// of the plates' compare form and never the table.
TEST_F(RicercaTarga, TheLookUpReadsTheIndexOfThePlatesCompareForm)
{
    QVariantMap p = praticaCompleta();
    // The stored plate has blanks and small letters and the one searched for has a trailing blank,
    // so the two match only in their compare form.
    p[QStringLiteral("Targa")] = QStringLiteral(" ab123cd ");
    addPratica(p);
    // Forty more dossiers, ZZ000AA to ZZ039AA, the number padded to three digits; none may be
    // found.
    for (int n = 0; n < 40; ++n)
        addPratica({{QStringLiteral("Targa"), QStringLiteral("ZZ%1AA").arg(n, 3, 10, QLatin1Char('0'))}});
    QList<PraticaSnapshot> trovate;
    const auto piani = testsupport::plansOf(
        Database::open(QStringLiteral("Pratiche.mdb"))->handle(), QStringLiteral("Pratica"),
        [&] { trovate = cercapratica::praticheConTarga(QStringLiteral("AB123CD ")); });
    ASSERT_EQ(trovate.size(), 1);
    EXPECT_EQ(trovate.first().marca, QStringLiteral("FIAT"));
    int dallIndice = 0;
    for (const auto &pn : piani) {
        EXPECT_FALSE(pn.plan.contains(QStringLiteral("SCAN Pratica"))) << pn.sql.toStdString() << "\n"
                                                                       << pn.plan.toStdString();
        dallIndice += pn.plan.contains(QStringLiteral("Pratica.Targa.chiave")) ? 1 : 0;
    }
    // Without this, a run that recorded no plan at all would pass the loop above.
    EXPECT_GT(dallIndice, 0);
}
