// The fleet register and the fleet entry from a dossier.
#include <QComboBox>
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>

#include "DBGrid.h"
#include "DataControl.h"
#include "SalesTestUtil.h"
#include "SqlFunctions.h"
#include "frmAutoNoleggio.h"
#include "frmPratica.h"
#include "frmVeicoli.h"

using namespace salestest;

namespace {

class Flotta : public SalesTest
{
protected:
    static int conta()
    {
        return leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select count(*) from [Veicoli]")).toInt();
    }
};

TEST_F(Flotta, RegisterAddsSortsAndDeletes)
{
    frmVeicoli *w = form<frmVeicoli>();
    w->show();
    const struct {
        const char *marca, *modello, *targa;
    } veicoli[] = {{"Zeta", "Alfa", "CC333CC"}, {"Alfa", "Zeta", "AA111AA"}};
    for (const auto &v : veicoli) {
        w->cmdInserisci->click();
        QTest::keyClicks(w->txtFields(0), QString::fromUtf8(v.marca));
        w->txtFields(1)->setText(QString::fromUtf8(v.modello));
        w->txtFields(2)->setText(QString::fromUtf8(v.targa));
        w->txtFields(20)->setText(QStringLiteral("45,5"));
        w->Check(3)->setChecked(true);
        ASSERT_TRUE(w->salva());
    }
    EXPECT_EQ(conta(), 2);
    EXPECT_DOUBLE_EQ(leggi(QStringLiteral("Veicoli.mdb"),
                           QStringLiteral("select sum([ImportoGiornaliero]) from [Veicoli]"))
                         .toDouble(),
                     91);
    EXPECT_EQ(w->DBGrid1->columns().at(1).caption, QString());
    w->ordinaPerColonna(1); // the untitled column: by model
    EXPECT_EQ(w->DBGrid1->cellText(0, 1), QStringLiteral("Alfa"));
    w->ordinaPerColonna(0);
    EXPECT_EQ(w->DBGrid1->cellText(0, 0), QStringLiteral("Alfa"));

    // A daily rate that is no amount stops the save with a message.
    w->cmdModifica->click();
    w->txtFields(20)->setText(QStringLiteral("tanto"));
    EXPECT_FALSE(w->salva());
    EXPECT_EQ(testsupport::messages().size(), 1);
    w->datPrimaryRS->updateControls();

    w->datPrimaryRS->moveLast();
    w->cmdCancella->click();
    EXPECT_EQ(conta(), 1);
    EXPECT_EQ(w->txtFields(0)->text(), QStringLiteral("Alfa"));
    w->cmdCancella->click();
    EXPECT_EQ(conta(), 0);
    testsupport::messages().clear();
    w->cmdCancella->click(); // empty: says so, deletes nothing
    w->cmdModifica->click();
    EXPECT_EQ(testsupport::messages().size(), 2);
}

// Each heading of the fleet's list walks an index of its column in the
// Italian order: a large fleet is never read whole to show its first rows.
TEST_F(Flotta, EachHeadingWalksAnIndexInTheItalianOrder)
{
    static const char *const marche[] = {"ŠKODA",  "FIAT",  "Citroën", "ALFA ROMEO",
                                         "àbarth", "Skoda", "D'ORO"};
    static const char *const modelli[] = {"Zoé", "PANDA", "c3", "Élysée", "500", "Ypsilon"};
    auto db = Database::open(QStringLiteral("Veicoli.mdb"));
    {
        Database::Transaction tx(*db);
        for (int i = 0; i < 300; ++i)
            db->execute(QStringLiteral("INSERT INTO Veicoli (Marca, Modello, Targa) VALUES (?, ?, ?)"),
                        {QString::fromUtf8(marche[(i * 5) % 7]), QString::fromUtf8(modelli[(i * 7) % 6]),
                         QStringLiteral("AB%1CD").arg(i, 3, 10, QLatin1Char('0'))});
        tx.commit();
    }
    frmVeicoli *w = form<frmVeicoli>();
    w->show();
    const char *const colonne[] = {"Marca", "Modello", "Targa"};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(colonne[c]);
        QStringList mostrati;
        const auto plans = testsupport::plansOf(db->handle(), QStringLiteral("Veicoli"), [&] {
            w->ordinaPerColonna(c);
            for (int r = 0; r < 20; ++r)
                mostrati << w->DBGrid1->cellText(r, c);
            mostrati << w->DBGrid1->cellText(w->DBGrid1->rowCountShown() - 1, c);
        });
        for (const auto &p : plans) {
            EXPECT_FALSE(p.plan.contains(QRegularExpression(QStringLiteral("SCAN Veicoli(?! USING)"))) ||
                         p.plan.contains(QStringLiteral("TEMP B-TREE")))
                << p.sql.toStdString() << "\n"
                << p.plan.toStdString();
        }
        QStringList tutti;
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QStringLiteral("SELECT \"%1\" FROM Veicoli ORDER BY \"%1\" COLLATE %2, rowid")
                                   .arg(QLatin1String(colonne[c]), QLatin1String(sqlfn::kCollation))
                                   .toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(db->handle(), sql.constData(), -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW)
            tutti << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        ASSERT_EQ(tutti.size(), 300);
        EXPECT_EQ(mostrati, tutti.mid(0, 20) << tutti.last());
    }
}

// An empty fleet has no record: its boxes take no typing, Salva has nothing
// to save, and Chiudi asks nothing and stores nothing; Aggiungi is the way on.
TEST_F(Flotta, AnEmptyFleetHasNoRecordThatSalvaOrChiudiCouldStore)
{
    frmVeicoli *w = form<frmVeicoli>();
    w->show();
    EXPECT_EQ(w->datPrimaryRS->stato(), StatoRecord::Nessuno);
    QLineEdit *marca = w->txtFields(0);
    EXPECT_TRUE(marca->isReadOnly() || !marca->isEnabled());
    marca->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(marca, "Fiat");
    EXPECT_EQ(marca->text(), QString());
    testsupport::messages().clear();
    EXPECT_FALSE(w->salva());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_TRUE(testsupport::messages()[0].text.startsWith(QStringLiteral("Nessun record da salvare")))
        << testsupport::messages()[0].text.toStdString();
    testsupport::messages().clear();
    testsupport::answerNext({vb::Yes});
    w->cmdChiudi->click();
    testsupport::pump();
    EXPECT_EQ(testsupport::messageTexts(), QStringList());
    EXPECT_EQ(conta(), 0);
    EXPECT_FALSE(formLoaded<frmVeicoli>());
}

// Left typed, a vehicle never stored is named in the question; a stored
// one changed is asked about as every register asks.
TEST_F(Flotta, TheQuestionOnLeavingNamesANewVehicle)
{
    for (const bool nuovo : {true, false}) {
        SCOPED_TRACE(nuovo ? "new" : "stored");
        frmVeicoli *w = form<frmVeicoli>();
        w->show();
        if (nuovo) {
            w->cmdInserisci->click();
            w->txtFields(0)->setText(QStringLiteral("Citroën"));
        } else {
            w->datPrimaryRS->moveLast();
            w->cmdModifica->click();
            w->txtFields(1)->setText(QStringLiteral("C3 Aircross"));
        }
        testsupport::messages().clear();
        testsupport::answerNext({nuovo ? vb::Yes : vb::No});
        EXPECT_TRUE(w->unload());
        testsupport::pump();
        EXPECT_EQ(testsupport::messageTexts(),
                  QStringList{nuovo ? QStringLiteral("Il nuovo veicolo non è stato salvato.\nSalvarlo ???")
                                    : QStringLiteral("Salvare ???")});
        EXPECT_EQ(conta(), 1);
    }
}

TEST_F(Flotta, EntryFromTheDossierStoresWhatItShows)
{
    frmAutoNoleggio *a = form<frmAutoNoleggio>();
    a->txtFields(14)->setText(QStringLiteral("C"));
    a->txtFields(0)->setText(QStringLiteral("39.90"));
    // No dossier open: nothing is stored.
    EXPECT_FALSE(a->inserisci());
    EXPECT_EQ(conta(), 0);

    // A new dossier, as "INSERIMENTO PRATICA" opens it.
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->nuovaPratica());
    p->Combo(5)->setEditText(QStringLiteral("FIAT"));
    p->Text(7)->setText(QStringLiteral("Panda 1.2"));
    p->txtFields(27)->setText(QStringLiteral("AB123CD"));
    p->txtFields(55)->setText(QStringLiteral("12000"));
    testsupport::answerNext({vb::No});
    EXPECT_FALSE(a->inserisci());
    EXPECT_EQ(conta(), 0);
    EXPECT_TRUE(a->inserisci()); // Yes, and Yes to storing the new dossier first
    // Pressed again with nothing typed: the vehicle just entered is not entered twice.
    testsupport::messages().clear();
    EXPECT_FALSE(a->inserisci());
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{QStringLiteral("Il veicolo della pratica è già stato inserito nella flotta !!!")});
    EXPECT_EQ(conta(), 1);
    // Typed again, it is stored again: nothing checks the plate.
    a->txtFields(0)->setText(QStringLiteral("42,50"));
    EXPECT_TRUE(a->inserisci());
    EXPECT_EQ(conta(), 2);
    EXPECT_EQ(
        leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select [Modello] from [Veicoli]")).toString(),
        QStringLiteral("Panda 1.2"));
    EXPECT_DOUBLE_EQ(
        leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select [ImportoGiornaliero] from [Veicoli]"))
            .toDouble(),
        39.9);
    a->txtFields(0)->setText(QStringLiteral("molto"));
    EXPECT_FALSE(a->inserisci());
    EXPECT_EQ(conta(), 2);
}

// The dossier's KM goes into the fleet only as the fleet's own register
// takes kilometres: the same bound as the rental letter, named by the box.
// A kilometre count the dossier itself cannot store never gets as far: the
// dossier is stored before its vehicle enters the fleet.
TEST_F(Flotta, EntryRefusesTheDossiersKilometresTheFleetWouldNotTake)
{
    const struct {
        const char *km;
        bool preso;
    } casi[] = {
        {"12mila", false}, {"3.000.000.000", false}, {"2147483648", false}, {"-5", false},
        {"12,5", false},   {"999.999", true},        {"45.000", true},      {"", true},
    };
    frmAutoNoleggio *a = form<frmAutoNoleggio>();
    a->txtFields(14)->setText(QStringLiteral("C"));
    a->txtFields(0)->setText(QStringLiteral("1.250,00"));
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->nuovaPratica());
    p->Combo(5)->setEditText(QStringLiteral("CITROËN"));
    p->Text(7)->setText(QStringLiteral("C3 Aircross 1.2 PureTech Shine Pack"));
    p->txtFields(27)->setText(QStringLiteral("GH567JK"));
    int attesi = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.km);
        p->txtFields(55)->setText(QString::fromUtf8(c.km));
        testsupport::messages().clear();
        EXPECT_EQ(a->inserisci(), c.preso);
        attesi += c.preso ? 1 : 0;
        EXPECT_EQ(conta(), attesi);
        if (c.preso) {
            EXPECT_EQ(leggi(QStringLiteral("Veicoli.mdb"),
                            QStringLiteral("select [Km] from [Veicoli] order by [IdVeicolo] desc"))
                          .toString(),
                      QString::fromUtf8(c.km));
            continue;
        }
        ASSERT_EQ(testsupport::messages().size(), 2);
        EXPECT_EQ(testsupport::messages().at(1).text,
                  QStringLiteral("Chilometri non validi nella casella \"KM\": %1 !!!")
                      .arg(QString::fromUtf8(c.km)));
        EXPECT_EQ(p->focusWidget(), p->txtFields(55));
        EXPECT_EQ(p->txtFields(55)->text(), QString::fromUtf8(c.km));
        // Plain code storing the same vehicle refuses it too.
        vendite::VeicoloFlotta v = vendite::veicoloDaPratica(*p);
        EXPECT_THROW(vendite::inserisciVeicolo(v), DbError);
        EXPECT_EQ(conta(), attesi);
    }
}

} // namespace

namespace {

// The dossier's "FLOTTA NOLEGGIO" opens the fleet entry in front, on the
// dossier it shows, and a second press brings the same window back.
// Chiudi over a typed category or daily amount asks as every way out does:
// Annulla stays with the values, No closes storing nothing. Untouched, it
// closes without a word.
TEST_F(Flotta, ChiudiOverTypedValuesAsksBeforeDroppingThem)
{
    frmAutoNoleggio *a = form<frmAutoNoleggio>();
    a->show();
    testsupport::messages().clear();
    a->Command2->click();
    testsupport::pump();
    EXPECT_TRUE(testsupport::messages().isEmpty());
    EXPECT_FALSE(formLoaded<frmAutoNoleggio>());

    a = form<frmAutoNoleggio>();
    a->show();
    a->txtFields(14)->setText(QStringLiteral("Cabrio"));
    a->txtFields(0)->setText(QStringLiteral("1.239,90"));
    testsupport::answerNext({vb::Cancel});
    a->Command2->click();
    testsupport::pump();
    ASSERT_TRUE(formLoaded<frmAutoNoleggio>());
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].text, QStringLiteral("Salvare ???"));
    EXPECT_EQ(a->txtFields(14)->text(), QStringLiteral("Cabrio"));
    testsupport::answerNext({vb::No});
    a->Command2->click();
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmAutoNoleggio>());
    EXPECT_EQ(conta(), 0);
}

TEST_F(Flotta, TheDossierButtonOpensTheEntryOnTheDossierShown)
{
    // Without the sales area the button stays disabled.
    frmPratica::apriFlotta() = nullptr;
    EXPECT_FALSE(form<frmPratica>()->cmdFlotta()->isEnabled());
    form<frmPratica>()->unload();
    testsupport::pump();

    vendite::collegaFlotta();
    frmPratica *p = form<frmPratica>();
    p->show();
    QPushButton *b = p->cmdFlotta();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text().remove(QLatin1Char('&')), QStringLiteral("FLOTTA NOLEGGIO"));
    ASSERT_TRUE(b->isEnabled());
    EXPECT_FALSE(formLoaded<frmAutoNoleggio>());
    b->click();
    ASSERT_TRUE(formLoaded<frmAutoNoleggio>());
    frmAutoNoleggio *a = form<frmAutoNoleggio>();
    EXPECT_TRUE(a->isVisible());
    // Titled as the button that opened it, not with a designer's default.
    EXPECT_EQ(a->windowTitle(), b->text().remove(QLatin1Char('&')));
    EXPECT_FALSE(a->isMinimized());

    p->Combo(5)->setEditText(QStringLiteral("LANCIA"));
    p->txtFields(27)->setText(QStringLiteral("EF456GH"));
    a->txtFields(0)->setText(QStringLiteral("50"));
    EXPECT_TRUE(a->inserisci());
    EXPECT_EQ(
        leggi(QStringLiteral("Veicoli.mdb"), QStringLiteral("select [Targa] from [Veicoli]")).toString(),
        QStringLiteral("EF456GH"));

    a->showMinimized();
    b->click();
    EXPECT_EQ(form<frmAutoNoleggio>(), a);
    EXPECT_FALSE(a->isMinimized());
}

} // namespace

namespace {

// The entry's record is a new fleet record on its data control, read by
// every way out as Inserisci reads it: untouched it goes without a word and
// Inserisci stores nothing, typed it is asked about (Escape included).
// Stored, the next record proposes the same values, untouched: leaving asks
// nothing, and Inserisci does not enter the same vehicle again until
// something is typed.
TEST_F(Flotta, TheEntryIsANewRecordOfTheSharedControlOnEveryWayOut)
{
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->nuovaPratica());
    p->Combo(5)->setEditText(QStringLiteral("FIAT"));
    p->txtFields(27)->setText(QStringLiteral("AB123CD"));
    frmAutoNoleggio *a = form<frmAutoNoleggio>();
    a->show();
    EXPECT_EQ(a->Data1->stato(), StatoRecord::Nuovo);
    EXPECT_FALSE(a->Data1->qualcosaDigitato());
    testsupport::messages().clear();
    EXPECT_FALSE(a->inserisci());
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{QStringLiteral("Digitare la categoria o l'importo giornaliero del veicolo !!!")});
    testsupport::messages().clear();
    QTest::keyClick(a->txtFields(14), Qt::Key_Escape);
    testsupport::pump();
    EXPECT_TRUE(testsupport::messages().isEmpty());
    EXPECT_FALSE(formLoaded<frmAutoNoleggio>());
    EXPECT_EQ(conta(), 0);

    a = form<frmAutoNoleggio>();
    a->show();
    QTest::keyClicks(a->txtFields(14), QStringLiteral("Cabrio"));
    EXPECT_TRUE(a->Data1->qualcosaDigitato());
    testsupport::answerNext({vb::Cancel});
    QTest::keyClick(a->txtFields(14), Qt::Key_Escape);
    testsupport::pump();
    ASSERT_TRUE(formLoaded<frmAutoNoleggio>());
    EXPECT_EQ(testsupport::messageTexts(), QStringList{QStringLiteral("Salvare ???")});

    a->txtFields(0)->setText(QStringLiteral("45"));
    testsupport::answerNext({vb::Yes, vb::Yes});
    ASSERT_TRUE(a->inserisci()) << testsupport::messageTexts().join('|').toStdString();
    EXPECT_EQ(conta(), 1);
    EXPECT_EQ(a->Data1->stato(), StatoRecord::Nuovo);
    EXPECT_FALSE(a->Data1->qualcosaDigitato());
    EXPECT_EQ(a->txtFields(14)->text(), QStringLiteral("Cabrio"));
    EXPECT_EQ(a->txtFields(0)->text(), QStringLiteral("45,00"));
    testsupport::messages().clear();
    EXPECT_FALSE(a->inserisci());
    EXPECT_EQ(conta(), 1);
    a->close();
    testsupport::pump();
    EXPECT_EQ(testsupport::messageTexts(),
              QStringList{QStringLiteral("Il veicolo della pratica è già stato inserito nella flotta !!!")});
    EXPECT_FALSE(formLoaded<frmAutoNoleggio>());
}

} // namespace
