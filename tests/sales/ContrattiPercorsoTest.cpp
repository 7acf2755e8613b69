// The contract windows as the operator meets them: the contract from the
// dossier, the contract list and the reservations, each at its own size, at
// 1280x800 and maximised, typed into with Shift, Ctrl, apostrophes and
// accents. The windows and the documents are kept when RUK_SCREENS names a
// folder.
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTest>

#include "ContrattiFinestre.h"
#include "ContrattiTables.h"
#include "Contratto.h"
#include "DataControl.h"
#include "PraticaTestUtil.h"
#include "frmContratto.h"
#include "frmElContratti.h"
#include "frmPrenotazione.h"

using namespace praticatest;
using namespace vendite::casellacontratto;
using testsupport::messages;

namespace {

// RUK_SOURCE_DIR has to come from the build as a string literal, because the compiler joins it to
// the text after it.
const QString kTemplates = QStringLiteral(RUK_SOURCE_DIR "/resources/templates");

// Returns an empty string when RUK_SCREENS is unset, and the callers take that as "keep nothing".
// The bytes of the variable are read in the local encoding, so a folder name with accents
// survives.
QString cartellaFoto()
{
    return QString::fromLocal8Bit(qgetenv("RUK_SCREENS"));
}

// The events are pumped before the grab so that pending layouts and repaints reach the picture.
// The pump also runs when no folder is named, so a run with pictures and one without go through
// the same steps. The folder has to exist already, as saving a picture creates none.
void foto(QWidget *w, const QString &nome)
{
    testsupport::pump();
    if (!cartellaFoto().isEmpty())
        w->grab().save(cartellaFoto() + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

// Every visible box lies inside what the window shows (inside its scroll
// area's viewport when it scrolls) and is not squeezed below its own height.
void controllaCaselle(QWidget *w, const QString &misura)
{
    for (QLineEdit *b : w->findChildren<QLineEdit *>()) {
        // Boxes on hidden parts have no meaningful place. The line edit inside an editable combo
        // box is sized by the combo, so it is passed over too.
        if (!b->isVisibleTo(w) || qobject_cast<QComboBox *>(b->parentWidget()))
            continue;
        // The height is checked before the search for a scroll area, so a squeezed box fails in a
        // scrolling window as well.
        EXPECT_GE(b->height(), b->minimumSizeHint().height())
            << b->objectName().toStdString() << " at " << misura.toStdString();
        // Climbs from the box to the window. Without a scroll area on the way fin stays w, and the
        // position check below applies.
        QWidget *fin = w;
        for (QWidget *p = b->parentWidget(); p && p != w; p = p->parentWidget())
            if (auto *s = qobject_cast<QScrollArea *>(p))
                fin = s->viewport();
        if (fin != w)
            continue; // a scrolling window shows the rest on scrolling
        // The box's corner is in its own coordinates; mapTo brings it into the window's, however
        // deeply its containers are nested.
        const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w->rect().contains(r)) << b->objectName().toStdString() << " at " << misura.toStdString();
    }
}

// Shows, photographs and checks the window at three sizes, pumping after each change so that the
// layout has settled before anything is measured. It ends in the normal state, so the steps that
// follow do not go on in a maximised window.
void treMisure(QWidget *w, const QString &nome)
{
    w->showNormal();
    testsupport::pump();
    foto(w, nome + QStringLiteral("_normale"));
    controllaCaselle(w, QStringLiteral("normale"));
    w->resize(1280, 800);
    testsupport::pump();
    foto(w, nome + QStringLiteral("_1280x800"));
    controllaCaselle(w, QStringLiteral("1280x800"));
    w->showMaximized();
    testsupport::pump();
    foto(w, nome + QStringLiteral("_massimizzata"));
    controllaCaselle(w, QStringLiteral("massimizzata"));
    w->showNormal();
}

class ContrattiPercorso : public PraticaTest
{
protected:
    void SetUp() override
    {
        // The contract tables are declared before the base SetUp runs, while the files and the row
        // below go in after it, into dataDir(). Keep this order.
        vendite::declareContrattiTables();
        PraticaTest::SetUp();
        QDir(dataDir()).mkpath(QStringLiteral("Docs"));
        // QFile::copy refuses to overwrite, so a file already there fails here. A failed ASSERT in
        // SetUp also keeps the test body from running.
        for (const QString &name : {QStringLiteral("Contratto.rtf"), QStringLiteral("Consenso.Rtf")})
            ASSERT_TRUE(QFile::copy(kTemplates + "/" + name, QDir(dataDir()).filePath(name)));
        for (const QString &name : {QStringLiteral("Sfondo.bmp"), QStringLiteral("Marchio.bmp")})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RUK_SOURCE_DIR "/resources/pictures/") + name,
                                    QDir(dataDir()).filePath(name)));
        // This town is what the contract window is expected to propose as the place of the
        // contract.
        addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
               {{QStringLiteral("Città"), QStringLiteral("Forlì")}});
        vendite::collegaContratti();
        // Drops whatever the preparation reported, so the list holds the messages of the test
        // alone.
        messages().clear();
    }
};

TEST_F(ContrattiPercorso, ContractListAndReservationsAsTheOperatorMeetsThem)
{
    // The figures are chosen for the total checked further down: 12500 for the price, 350 for the
    // payment and 1500 typed later as an option make 14.350,00. The surname with an apostrophe and
    // the accented first name have to come back joined as "D'Angelo Niccolò".
    const QVariant id = addPratica({{"Targa", "AB 123 CD"},
                                    {"Marca", "Citroën"},
                                    {"Modello", "C3"},
                                    {"IntCognome", "D'Angelo"},
                                    {"IntNome", "Niccolò"},
                                    {"PrezzoVendita", 12500},
                                    {"ImportoPagamento", 350}});
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->apriPratica(id, "2"));
    p->cmdContratto()->click();
    ASSERT_TRUE(formLoaded<frmContratto>());
    frmContratto *c = form<frmContratto>();
    EXPECT_EQ(c->txtFields(LocalitaContratto)->text(), "Forlì");
    EXPECT_EQ(c->txtFields(Nominativo)->text(), "D'Angelo Niccolò");
    c->activateWindow();
    // Keyboard focus belongs to the active window, so the test waits for the activation before it
    // sets the focus and types.
    EXPECT_TRUE(QTest::qWaitForWindowActive(c));

    // Shift types capitals and the apostrophe; Ctrl+A then typing replaces.
    TextBox *ente = c->txtFields(RilasciatoDa);
    ente->setFocus();
    QTest::keyClicks(ente, QStringLiteral("COMUNE DI L'AQUILA"), Qt::ShiftModifier);
    EXPECT_EQ(ente->text(), "COMUNE DI L'AQUILA");
    QTest::keyClick(ente, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ente, QStringLiteral("Comune di Forl"));
    // The accented letter is inserted at the cursor, which the typing has left at the end of the
    // text.
    ente->insert(QStringLiteral("ì"));
    EXPECT_EQ(ente->text(), "Comune di Forlì");
    TextBox *costo = c->txtFields(Opzione1Costo);
    costo->setFocus();
    QTest::keyClick(costo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(costo, QStringLiteral("1500"));
    // Moving the focus away makes the cost box lose it. After the pump the typed 1500 has to read
    // 1.500,00 and the total has to include it.
    c->txtFields(Nota2)->setFocus();
    testsupport::pump();
    EXPECT_EQ(costo->text(), "1.500,00");
    EXPECT_EQ(c->txtFields(TotalePrezzo)->text(), "14.350,00");
    QTest::keyClicks(c->txtFields(Nota2), QStringLiteral("Consegna dopo l'estate, pi"));
    c->txtFields(Nota2)->insert(QStringLiteral("ù tagliando"));
    treMisure(c, QStringLiteral("contratto"));

    ASSERT_TRUE(c->salva());
    ASSERT_TRUE(c->stampaContratto()) << messages().size();
    // The plate AB 123 CD appears in the file name without its blanks.
    const QString documento = QDir(dataDir()).filePath("Docs/1_AB123CD_contratto.doc");
    ASSERT_TRUE(QFile::exists(documento));
    if (!cartellaFoto().isEmpty()) {
        // The old copy is removed first because QFile::copy does not replace an existing file.
        QFile::remove(cartellaFoto() + "/contratto.rtf");
        QFile::copy(documento, cartellaFoto() + "/contratto.rtf");
    }
    // The contract window is closed here so that, further down, finding it loaded proves that the
    // list opened it, and its texts are those that were saved.
    c->unload();
    testsupport::pump();

    vendite::apriElencoContratti();
    frmElContratti *l = form<frmElContratti>();
    treMisure(l, QStringLiteral("elenco_contratti"));
    l->visualizza();
    ASSERT_TRUE(formLoaded<frmContratto>());
    EXPECT_EQ(form<frmContratto>()->txtFields(RilasciatoDa)->text(), "Comune di Forlì");
    EXPECT_EQ(form<frmContratto>()->txtFields(Nota2)->text(), "Consegna dopo l'estate, più tagliando");
    form<frmContratto>()->unload();

    vendite::apriPrenotazioni();
    frmPrenotazione *r = form<frmPrenotazione>();
    // The data folder's background picture covers the window's colour.
    EXPECT_EQ(r->palette().brush(QPalette::Window).texture().size(), QSize(128, 128));
    r->aggiungi();
    r->Text3->setFocus();
    QTest::keyClicks(r->Text3, QStringLiteral("CITRO"), Qt::ShiftModifier);
    r->Text3->insert(QStringLiteral("ËN"));
    r->txtFields(0)->setFocus();
    QTest::keyClicks(r->txtFields(0), QStringLiteral("Dell'Acqua Nicol"));
    r->txtFields(0)->insert(QStringLiteral("ò"));
    treMisure(r, QStringLiteral("prenotazioni"));
    ASSERT_TRUE(r->salva());
    // Read from the record set after the save, not from the boxes: the customer was typed in box 0
    // and the make in Text3.
    EXPECT_EQ(r->datPrimaryRS->recordset()->value("Cliente").toString(), "Dell'Acqua Nicolò");
    EXPECT_EQ(r->datPrimaryRS->recordset()->value("Marca").toString(), "CITROËN");
}

} // namespace
