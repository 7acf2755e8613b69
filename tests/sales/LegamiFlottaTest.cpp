// What the rental letter and the dossier write into the fleet, and the
// numbers of letters and dossiers: the fleet takes only what is stored, its
// odometer never goes back, a fleet vehicle never comes from a dossier that
// is then abandoned, and a deleted letter's or dossier's number is never
// given to the next one.
#include <QComboBox>
#include <QTest>

#include "DataControl.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "SalesTestUtil.h"
#include "frmAutoNoleggio.h"
#include "frmElencoPratiche.h"
#include "frmListInc.h"
#include "frmPratica.h"
#include "frmPraticaNolo.h"

using namespace salestest;
using namespace noleggio::casellanoleggio;
using testsupport::answerNext;
using testsupport::messages;

namespace {

// The fixture starts each test with one fleet vehicle at "8.000" kilometres. The tests then drive
// the real windows through their boxes and buttons, while kmParco and conta read the archives
// directly, so what is checked is what was stored and not what a window shows.
class LegamiFlotta : public SalesTest
{
protected:
    void SetUp() override
    {
        SalesTest::SetUp();
        m_veicolo = addRow(QStringLiteral("Veicoli.mdb"), QStringLiteral("Veicoli"),
                           {{QStringLiteral("Marca"), QStringLiteral("CITROËN")},
                            {QStringLiteral("Modello"), QStringLiteral("C3 Aircross 1.2 PureTech Shine")},
                            {QStringLiteral("Targa"), QStringLiteral("GH567JK")},
                            {QStringLiteral("Km"), QStringLiteral("8.000")}},
                           QStringLiteral("IdVeicolo"));
    }
    // There is no where clause, so this has a clear meaning only while the fleet holds a single
    // row. The value comes back as text, so its spelling is compared too: "9.500" would not match
    // "9500".
    static QString kmParco()
    {
        return leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select [Km] from [Veicoli]")).toString();
    }
    static int conta(const char *database, const char *tabella)
    {
        return leggi(QString::fromLatin1(database),
                     QStringLiteral("select count(*) from [%1]").arg(QString::fromLatin1(tabella)))
            .toInt();
    }
    // Key of the vehicle added in SetUp, which ties a letter to it, either in a stored row or
    // through the IdVeicolo box.
    QVariant m_veicolo;
};

} // namespace

TEST_F(LegamiFlotta, KilometresReachTheFleetOnlyFromTheStoredLetterAndNeverGoBack)
{
    // Nuova starts an unsaved letter. Cambiata opens a stored one at "8.200" and types over it.
    // Salvata stores the case's kilometres beforehand and types nothing, so the button meets a
    // letter without changes.
    enum class Lettera { Nuova, Cambiata, Salvata };
    // Each case starts with the fleet at "8.000". The spellings matter: "12.000" must count as
    // more than "8.000", which a comparison as text would deny, and "7000" must count as less,
    // which reading the dot as a decimal point would deny. In that last case the letter keeps 7000
    // and the fleet stays at 8.000.
    const struct {
        const char *nome;
        Lettera lettera;
        const char *km;      // typed in "Km alla Consegna"
        int risposta;        // to "Salvare la pratica ???"
        const char *parco;   // the fleet's kilometres after
        const char *salvati; // the letter's stored kilometres after ("-": no letter)
    } casi[] = {
        {"nuova, non salvata", Lettera::Nuova, "9.500", vb::No, "8.000", "-"},
        {"nuova, salvata", Lettera::Nuova, "9.500", vb::Yes, "9.500", "9.500"},
        {"cambiata più in basso, non salvata", Lettera::Cambiata, "7000", vb::No, "8.000", "8.200"},
        {"cambiata più in basso, salvata", Lettera::Cambiata, "7000", vb::Yes, "8.000", "7000"},
        {"cambiata più in alto, salvata", Lettera::Cambiata, "12.000", vb::Yes, "12.000", "12.000"},
        {"salvata, uguale", Lettera::Salvata, "8.200", vb::Yes, "8.200", "8.200"},
        {"salvata, più in basso", Lettera::Salvata, "7.999", vb::Yes, "8.000", "7.999"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // All cases share one test, so both archives go back to the start each time. Without this
        // the 9.500 saved by the second case would still be there when the third expects 8.000.
        Database::open(QStringLiteral("Veicoli.mdb"))
            ->execute(QStringLiteral("update [Veicoli] set [Km] = '8.000'"));
        Database::open(QStringLiteral("Noleggio.mdb"))->execute(QStringLiteral("delete from [Noleggio]"));
        frmPraticaNolo *w = form<frmPraticaNolo>();
        QVariant id;
        if (c.lettera == Lettera::Nuova) {
            ASSERT_TRUE(w->nuovaLettera());
        } else {
            // The row goes straight into the table, so its 8.200 has not reached the fleet. A No
            // to the changed letter must therefore leave the fleet at 8.000, not at the 8.200
            // already stored.
            id = addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
                        {{QStringLiteral("NLettera"), 1},
                         {QStringLiteral("Cognome"), QStringLiteral("D'ANGELO")},
                         {QStringLiteral("IdVeicolo"), m_veicolo},
                         {QStringLiteral("Targa"), QStringLiteral("GH567JK")},
                         {QStringLiteral("KmVeicoloConsegna"),
                          QString::fromUtf8(c.lettera == Lettera::Salvata ? c.km : "8.200")}},
                        QStringLiteral("IdNoleggio"));
            ASSERT_TRUE(w->apriLettera(id));
        }
        w->show();
        if (c.lettera != Lettera::Salvata) {
            w->txtFields(Cognome)->setText(QStringLiteral("D'ANGELO"));
            w->IdVeicolo->setText(m_veicolo.toString());
            w->txtFields(Targa)->setText(QStringLiteral("GH567JK"));
            w->txtFields(KmVeicoloConsegna)->setText(QString::fromUtf8(c.km));
        }
        messages().clear();
        // The answer has to be in place before the click, because the question comes up while the
        // click is being handled.
        answerNext({c.risposta});
        w->Command4->click();
        EXPECT_EQ(kmParco(), QString::fromUtf8(c.parco));
        const QString salvati = leggi(QStringLiteral("Noleggio.mdb"),
                                      QStringLiteral("select [KmVeicoloConsegna] from [Noleggio]"))
                                    .toString();
        // The count decides for "-", so a missing letter is not confused with a stored one whose
        // kilometres are empty.
        EXPECT_EQ(conta("Noleggio.mdb", "Noleggio") == 0 ? QStringLiteral("-") : salvati,
                  QString::fromUtf8(c.salvati));
        // A letter with changes is asked about first; what was done is said.
        ASSERT_FALSE(messages().isEmpty());
        if (c.lettera != Lettera::Salvata) {
            EXPECT_TRUE(messages().first().text.endsWith(QStringLiteral("Salvare la pratica ???")));
        }
        if (c.lettera == Lettera::Salvata || c.risposta == vb::Yes) {
            // The expected message follows from the table: 8.200 typed and 8.200 in the fleet
            // means "aggiornati", while 7.999 against a fleet still at 8.000 means "sono meno".
            const bool aggiornati = QString::fromUtf8(c.parco) == QString::fromUtf8(c.km);
            EXPECT_TRUE(messages().last().text.contains(aggiornati ? QStringLiteral("aggiornati")
                                                                   : QStringLiteral("sono meno")))
                << messages().last().text.toStdString();
        } else {
            // After No the question is the only message: nothing was stored, so no outcome is
            // announced.
            EXPECT_EQ(messages().size(), 1);
        }
        // A refused case still has typed changes in its window. The No answers let it close
        // without storing them before the next case begins.
        answerNext({vb::No, vb::No});
        w->unload();
        testsupport::pump();
    }
}

TEST_F(LegamiFlotta, AFleetVehicleComesOnlyFromAStoredDossier)
{
    // Fills a new dossier and leaves it unsaved. It uses EXPECT because the ASSERT macros return
    // without a value, which a lambda returning a pointer cannot do.
    const auto nuovaPratica = [] {
        frmPratica *p = form<frmPratica>();
        EXPECT_TRUE(p->nuovaPratica());
        p->Combo(5)->setEditText(QStringLiteral("ALFA ROMEO"));
        p->Text(7)->setText(QStringLiteral("Giulietta 1.6 JTDm"));
        p->txtFields(27)->setText(QStringLiteral("FZ321PQ"));
        p->txtFields(55)->setText(QStringLiteral("45.000"));
        return p;
    };
    // Plate and kilometres are not typed in this window. They have to come from the open dossier,
    // as the check for FZ321PQ shows further down.
    frmAutoNoleggio *a = form<frmAutoNoleggio>();
    a->txtFields(14)->setText(QStringLiteral("C"));
    a->txtFields(0)->setText(QStringLiteral("49,90"));

    // No to the dossier's save: nothing in the fleet, and the dossier
    // abandoned leaves nothing behind.
    frmPratica *p = nuovaPratica();
    messages().clear();
    // The answers are used in order: Yes to the first question of inserisci, No to the dossier's
    // save, which is why the save question is looked for at index 1.
    answerNext({vb::Yes, vb::No});
    EXPECT_FALSE(a->inserisci());
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(messages().at(1).text.contains(QStringLiteral("Salvare la pratica ???")));
    EXPECT_EQ(conta("Veicoli.mdb", "Veicoli"), 1);
    answerNext({vb::No});
    p->unload();
    testsupport::pump();
    EXPECT_EQ(conta("Pratiche.mdb", "Pratica"), 0);
    EXPECT_EQ(conta("Veicoli.mdb", "Veicoli"), 1);

    // Yes: the dossier is stored first, then the vehicle enters the fleet.
    p = nuovaPratica();
    answerNext({vb::Yes, vb::Yes});
    EXPECT_TRUE(a->inserisci());
    EXPECT_EQ(conta("Pratiche.mdb", "Pratica"), 1);
    EXPECT_EQ(conta("Veicoli.mdb", "Veicoli"), 2);
    // The kilometres typed in the dossier arrive in the fleet with their dot, as the same text.
    EXPECT_EQ(leggi(QStringLiteral("Veicoli.mdb"),
                    QStringLiteral("select [Km] from [Veicoli] where [Targa] = 'FZ321PQ'"))
                  .toString(),
              QStringLiteral("45.000"));

    // A stored dossier without changes is not asked again.
    a->txtFields(0)->setText(QStringLiteral("59,90"));
    messages().clear();
    answerNext({vb::Yes});
    EXPECT_TRUE(a->inserisci());
    EXPECT_EQ(messages().size(), 1);
    // The second insertion of the same dossier adds a row of its own instead of updating the
    // earlier one, so the fleet goes from 2 to 3.
    EXPECT_EQ(conta("Veicoli.mdb", "Veicoli"), 3);
}

TEST_F(LegamiFlotta, ADeletedLastLetterOrDossierKeepsItsNumber)
{
    // Letters: the last one deleted from the rental list.
    for (int n : {1, 2, 3})
        addRow(QStringLiteral("Noleggio.mdb"), QStringLiteral("Noleggio"),
               {{QStringLiteral("NLettera"), n},
                {QStringLiteral("Cognome"), QStringLiteral("ROSSI %1").arg(n)}});
    // Numbers 1, 2 and 3 were written straight into the table. Once 3 is deleted the highest left
    // is 2, so a number worked out from the rows alone would be 3 again, and the 4 expected below
    // proves that the deleted one is remembered.
    frmElencoPratiche *lettere = form<frmElencoPratiche>();
    lettere->show();
    // This moves the list to the record that "Elimina" will act on. If it failed, another letter
    // would be deleted, so the test stops here.
    ASSERT_TRUE(lettere->DataList->findFirst(QStringLiteral("[NLettera] = ?"), {3}));
    answerNext({vb::Yes});
    lettere->Command(11)->click();
    ASSERT_EQ(conta("Noleggio.mdb", "Noleggio"), 2);
    frmPraticaNolo *w = form<frmPraticaNolo>();
    ASSERT_TRUE(w->nuovaLettera());
    EXPECT_EQ(w->txtFields(NLettera)->text(), QStringLiteral("4"));
    w->txtFields(Cognome)->setText(QStringLiteral("dell'Orto"));
    ASSERT_TRUE(w->salva());
    // The stored number is checked as well as the proposal, since the save could assign a
    // different one. The doubled apostrophe is SQL's way of writing the single one in the name.
    EXPECT_EQ(leggi(QStringLiteral("Noleggio.mdb"),
                    QStringLiteral("select [NLettera] from [Noleggio] where [Cognome] = 'dell''Orto'"))
                  .toInt(),
              4);

    // Dossiers: the last one deleted from "Elenco Pratiche".
    for (int n : {1, 2, 3})
        addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"),
               {{QStringLiteral("NumRif"), n}, {QStringLiteral("Targa"), QStringLiteral("AA00%1BB").arg(n)}});
    frmListInc *pratiche = form<frmListInc>();
    pratiche->show();
    ASSERT_TRUE(pratiche->DataList->findFirst(QStringLiteral("[NumRif] = ?"), {3}));
    answerNext({vb::Yes});
    pratiche->Command(11)->click();
    ASSERT_EQ(conta("Pratiche.mdb", "Pratica"), 2);
    // The dossier window is opened only after the deletion, so its proposal has to take the
    // missing 3 into account.
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->nuovaPratica());
    EXPECT_EQ(p->Text(1)->text(), QStringLiteral("4"));
    p->txtFields(27)->setText(QStringLiteral("ZA999ZZ"));
    ASSERT_TRUE(p->salva());
    EXPECT_EQ(leggi(QStringLiteral("Pratiche.mdb"),
                    QStringLiteral("select [NumRif] from [Pratica] where [Targa] = 'ZA999ZZ'"))
                  .toInt(),
              4);
}
