// The one way into the dossier on screen: every box the snapshot reads is a
// box of the window, each read once into a member of its own, unsaved edits
// and memo lines as they stand; the named buttons are the right ones.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>

#include "PraticaLogic.h"
#include "PraticaSnapshot.h"
#include "PraticaTestUtil.h"

using namespace praticatest;
namespace C = casellapratica;

namespace {

// Checks PraticaSnapshot, the copy of what the dossier window shows, against the widgets and the
// stored record behind it. The table C::vociSnapshot() links a box name to a text member or a
// check-state member, and it is walked twice: once to prove the table itself consistent, once to
// compare members with boxes after edits. Further tests follow the record key through opening,
// starting and saving a dossier, and match the button accessors to their captions. The fixture
// adds nothing to PraticaTest and just groups the tests.
class PraticaSnapshotTest : public PraticaTest
{
};

} // namespace

TEST_F(PraticaSnapshotTest, EveryEntryIsABoxOfTheWindowReadOnceIntoItsOwnMember)
{
    frmPratica *w = form<frmPratica>();
    QSet<QString> boxes;
    // Pointers to members can be compared but have no ready hash for a QSet, so plain lists
    // searched with contains() record the members already taken.
    QList<QString PraticaSnapshot::*> testi;
    QList<Qt::CheckState PraticaSnapshot::*> stati;
    for (const C::Voce &v : C::vociSnapshot()) {
        EXPECT_FALSE(boxes.contains(v.box)) << v.box.toStdString();
        boxes.insert(v.box);
        QWidget *box = w->findChild<QWidget *>(v.box);
        ASSERT_NE(box, nullptr) << v.box.toStdString();
        // Exactly one of the two pointers must be set: both null or both set makes the two
        // comparisons equal and stops the test before the branch below relies on the choice.
        ASSERT_NE(v.testo == nullptr, v.stato == nullptr) << v.box.toStdString();
        if (v.testo) {
            EXPECT_TRUE(qobject_cast<QLineEdit *>(box) || qobject_cast<QComboBox *>(box) ||
                        qobject_cast<QPlainTextEdit *>(box))
                << v.box.toStdString();
            EXPECT_FALSE(testi.contains(v.testo)) << v.box.toStdString();
            testi.append(v.testo);
        } else {
            EXPECT_NE(qobject_cast<QCheckBox *>(box), nullptr) << v.box.toStdString();
            EXPECT_FALSE(stati.contains(v.stato)) << v.box.toStdString();
            stati.append(v.stato);
        }
    }
    // No bound box escapes the snapshot.
    for (const pratica::Casella &c : pratica::caselle())
        EXPECT_TRUE(boxes.contains(c.box)) << c.box.toStdString() << " " << c.field.toStdString();
}

TEST_F(PraticaSnapshotTest, ReadsTheBoxesAsTheyStandUnsavedEditsIncluded)
{
    const QVariant id = addPratica({{"NumRif", 12}, {"Targa", "AB123CD"}, {"Telaio", "ZFA000"}});
    frmPratica *w = apri(id);
    w->casella(C::Targa)->setText("XY987ZW"); // typed, not saved
    w->casella(C::PrezzoVendita)->setText("1.500,00");
    w->txtCognome()->setText("D'ARCO");
    w->Combo(5)->setCurrentText("FIAT");
    w->memo(C::Lavori)->setPlainText("tagliando\nfreni");
    // The two memos are given different line breaks, a bare \n above and \r\n here; the snapshot
    // must deliver \r\n for both.
    w->memo(C::nome(C::TipoPagamento))->setPlainText("contanti\r\nassegno");
    w->Check(4)->setCheckState(Qt::PartiallyChecked);
    w->findChild<QLineEdit *>(C::prezzoRiga(4))->setText("10,00");

    const PraticaSnapshot p = w->snapshot();
    // The number and telaio were not edited, so they show that values loaded from the stored row
    // arrive beside the typed ones.
    EXPECT_EQ(p.numRif, "12");
    EXPECT_EQ(p.targa, "XY987ZW");
    EXPECT_EQ(p.telaio, "ZFA000");
    EXPECT_EQ(p.prezzoVendita, "1.500,00");
    EXPECT_EQ(p.intCognome, "D'ARCO");
    EXPECT_EQ(p.marca, "FIAT");
    EXPECT_EQ(p.lavori, "tagliando\r\nfreni");
    EXPECT_EQ(p.tipoPagamento, "contanti\r\nassegno");
    EXPECT_EQ(p.ivaAcquisto, Qt::PartiallyChecked);
    EXPECT_EQ(p.prezzi[4], "10,00");

    // Every member holds the text of its own box.
    for (const C::Voce &v : C::vociSnapshot()) {
        // The member is reached through the pointer in the table, so an entry that pairs a box
        // with another box's member fails here when their contents differ.
        if (v.testo)
            EXPECT_EQ(p.*v.testo, C::testoCasella(w, v.box)) << v.box.toStdString();
        else
            EXPECT_EQ(p.*v.stato, C::stato(w, v.box)) << v.box.toStdString();
    }
}

// The key is the stored record's: none while a new dossier is typed, its
// own once saved.
TEST_F(PraticaSnapshotTest, CarriesTheKeyOfTheStoredRecordOnly)
{
    addPratica({{"NumRif", 4}});
    const QVariant id = addPratica({{"NumRif", 12}, {"Targa", "AB123CD"}});
    frmPratica *w = apri(id);
    EXPECT_EQ(w->snapshot().idPratica.toLongLong(), id.toLongLong());
    w->nuovaPratica();
    EXPECT_TRUE(w->snapshot().idPratica.isNull());
    ASSERT_TRUE(w->salva()) << messaggi();
    const QVariant nuova = ultimaPratica({"IdPratica"}).value("IdPratica");
    // Had the new dossier been saved over the open one, the last row would still carry the old key
    // and the final comparison would pass; this check rules that out.
    ASSERT_NE(nuova.toLongLong(), id.toLongLong());
    EXPECT_EQ(w->snapshot().idPratica.toLongLong(), nuova.toLongLong());
}

TEST_F(PraticaSnapshotTest, NamedButtonsAreTheButtonsOfTheirCaptions)
{
    frmPratica *w = form<frmPratica>();
    const QList<QPair<QPushButton *, QString>> bottoni = {
        {w->cmdCreaFattura(), "Crea Fattura"},
        {w->cmdSalvaFattura(), "Salva Fattura"},
        {w->cmdStampaFattura(), "Stampa Fattura"},
        {w->cmdFatturaElettronica(), "Crea Fattura Elettronica"},
        {w->cmdResponsabilita(), "DICH. RESPONSABILITA'"},
        {w->cmdGaranzia(), "GARANZIA"},
        {w->cmdSchedaGaranzia(), "SCHEDA GARANZIA"},
        {w->cmdDichiarazionePermuta(), "DICHIARAZIONE VEICOLO IN PERMUTA"},
        {w->cmdContratto(), "CONTRATTO"},
        {w->cmdComunicazioneVendita(), "COMUNICAZIONE VENDITA"},
        {w->cmdInserisciEsenzione(), "INSERISCI IN ESENZIONE"},
    };
    for (const auto &[b, caption] : bottoni) {
        ASSERT_NE(b, nullptr) << caption.toStdString();
        EXPECT_EQ(b->text(), caption);
    }
    for (int n = 1; n <= 3; ++n) {
        ASSERT_NE(w->optArchivio(n), nullptr) << n;
        EXPECT_EQ(w->optArchivio(n)->text(), QStringLiteral("ARCHIVIO %1").arg(n));
    }
}
