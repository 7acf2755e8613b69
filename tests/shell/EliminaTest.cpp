// Deleting needs a deliberate answer: every delete question has No as its
// default button, and no window opens with the focus on a delete button,
// so Enter, Enter deletes nothing.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <functional>

#include "MDIForm1.h"
#include "PictureButton.h"
#include "Scadenziario.h"
#include "ShellTestUtil.h"
#include "frmAutoNoleggio.h"
#include "frmContratto.h"
#include "frmElContratti.h"
#include "frmElencoPratiche.h"
#include "frmEsenzione.h"
#include "frmEsenzione1.h"
#include "frmFatturaIva1.h"
#include "frmListInc.h"
#include "frmListIncGiac.h"
#include "frmTabPostit.h"
#include "frmTrasporto.h"

using namespace shelltest;
using testsupport::messages;

namespace {

class EliminaTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addParametri();
    }
};

// A delete button as the operator reads it.
bool scrittaElimina(const QWidget *w)
{
    // qobject_cast of a null pointer gives null, so a window without a focus widget comes out as
    // false here.
    const auto *b = qobject_cast<const QAbstractButton *>(w);
    if (!b)
        return false;
    // The ampersand marks the shortcut letter and is not seen by the operator: " &Elimina" becomes
    // "ELIMINA" and matches. Only the start is compared, so longer captions beginning with either
    // word count too.
    const QString t = b->text().remove(QLatin1Char('&')).trimmed().toUpper();
    return t.startsWith(QStringLiteral("ELIMINA")) || t.startsWith(QStringLiteral("CANCELLA"));
}

// Takes a snapshot of the visible top-level forms, leaving out the main window, which has to stay
// open while the others are checked and closed. A form that is loaded but hidden is not in the
// list.
QList<Form *> finestreAperte()
{
    QList<Form *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(w); f && f->isVisible() && !qobject_cast<MDIForm1 *>(f))
            out << f;
    return out;
}

// Every window open now: the focus is on no delete button, and each delete
// button there is one the window marked as such.
void controllaAperte(const QString &come)
{
    for (Form *f : finestreAperte()) {
        const QString nome = come + QStringLiteral(" → ") + QString::fromLatin1(f->metaObject()->className());
        // focusWidget() gives the child that would get the focus once the window is activated, so
        // the check does not depend on the window being active. It may be null.
        QWidget *fuoco = f->focusWidget();
        // The text is streamed only when the expectation fails, so the cast in it is not
        // dereferenced while the check passes, when the focus may be absent or on something other
        // than a button.
        EXPECT_FALSE(scrittaElimina(fuoco) || cancellazione(fuoco))
            << nome.toStdString() << " opens with the focus on "
            << qobject_cast<QAbstractButton *>(fuoco)->text().toStdString();
        for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
            // The check goes one way: a delete caption requires the mark, while a marked button
            // with another caption passes.
            if (scrittaElimina(b)) {
                EXPECT_TRUE(cancellazione(b)) << nome.toStdString() << ": " << b->objectName().toStdString();
            }
        }
    }
}

void chiudiTutte()
{
    // The list is complete before the first close, so closing a form does not disturb the loop.
    for (Form *f : finestreAperte())
        f->close();
    testsupport::pump();
}

} // namespace

TEST_F(EliminaTest, NoWindowOpensWithTheFocusOnADeleteButton)
{
    addRow(QStringLiteral("Pratiche.mdb"), QStringLiteral("Pratica"), {{"NumRif", 1}, {"Marca", "Fiat"}});
    MDIForm1 *m = form<MDIForm1>();
    ASSERT_TRUE(m->avvia());
    m->show();
    testsupport::pump();

    // Every launcher of the main window but the program's end, every entry
    // of its menu but the about box.
    int provate = 0;
    for (PictureButton *b : m->findChildren<PictureButton *>()) {
        // click() on a disabled button does nothing, so there would be no window to check.
        if (b->objectName() == QStringLiteral("Command2") || !b->isEnabled())
            continue;
        b->click();
        testsupport::pump();
        // Checking and counting come before chiudiTutte, since a closed window is no longer in the
        // list.
        controllaAperte(b->objectName());
        // Windows are counted, not launchers: a click that opens two adds 2, one that opens
        // nothing adds 0.
        provate += int(finestreAperte().size());
        chiudiTutte();
    }
    QMenu *menu = m->findChild<QMenu *>(QStringLiteral("mnuAltreFunzioni"));
    ASSERT_NE(menu, nullptr);
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || a->objectName() == QStringLiteral("mnuInformazioni"))
            continue;
        a->trigger();
        testsupport::pump();
        controllaAperte(a->objectName());
        provate += int(finestreAperte().size());
        chiudiTutte();
    }
    // With no window open controllaAperte expects nothing and passes, so this minimum keeps the
    // test from succeeding on launchers that open nothing.
    EXPECT_GE(provate, 40);

    // Windows opened from other windows.
    const std::function<Form *()> altre[] = {
        [] { return form<frmScadenziarioAtt>(); }, [] { return form<frmScadenziarioPass>(); },
        [] { return form<frmEsenzione>(); },       [] { return form<frmEsenzione1>(); },
        [] { return form<frmContratto>(); },       [] { return form<frmAutoNoleggio>(); },
    };
    for (const auto &apri : altre) {
        Form *f = apri();
        f->show();
        testsupport::pump();
        // The label is the same for all of these; the class name after the arrow tells which
        // window failed.
        controllaAperte(QStringLiteral("diretta"));
        chiudiTutte();
    }
}

TEST_F(EliminaTest, EveryDeleteQuestionHasNoAsItsDefaultAndNoKeepsTheRecord)
{
    struct Caso {
        const char *finestra;
        QString database, tabella;
        QVariantMap record;
        // A function rather than a window, so that the form is asked for only after its record has
        // been added.
        std::function<Form *()> apri;
        QString domanda;
        QString nome; // what names the record in the question
    };
    const QString pratica = QStringLiteral("Cancellare questa Pratica ???");
    const Caso casi[] = {
        {"ELABORA TOTALI",
         "Pratiche.mdb",
         "Pratica",
         {{"NumRif", 1}, {"Venduta", false}},
         [] { return form<frmListInc>(); },
         pratica,
         "1"},
        {"ELABORA GIACENZA",
         "Pratiche.mdb",
         "Pratica",
         {{"NumRif", 1}, {"Venduta", false}},
         [] { return form<frmListIncGiac>(); },
         pratica,
         "1"},
        {"ELABORA NOLEGGIO",
         "Noleggio.mdb",
         "Noleggio",
         {{"Cognome", "Rossi"}},
         [] { return form<frmElencoPratiche>(); },
         pratica,
         "Rossi"},
        {"contratti",
         "Contratti.mdb",
         "Contratti",
         {{"NContratto", 1}},
         [] { return form<frmElContratti>(); },
         "Cancellare questo contratto ???",
         "1"},
        {"trasporto",
         "Trasporto.mdb",
         "Trasporto",
         {{"Numero", 1}},
         [] { return form<frmTrasporto>(); },
         "Cancellare questo documento ???",
         "Documento n° 1"},
        {"fatture",
         "FattureIva1.mdb",
         "FattureIva",
         {{"NumeroFattura", 1}, {"TipoFattura", "2026"}},
         [] { return form<frmFatturaIva1>(); },
         "Cancellare questa fattura ???",
         "Fattura n° 1"},
        {"postit",
         "Postit.mdb",
         "Postit",
         {{"Codice", 1}, {"Status", "N"}},
         [] { return form<frmTabPostit>(); },
         "Cancellare questo memo ???",
         "1"},
    };
    for (const Caso &c : casi) {
        addRow(c.database, c.tabella, c.record);
        // Counted after the insertion and compared with itself later, not with a fixed 1, because
        // the first two cases both add a row to Pratica.
        const int prima = rowCount(c.database, c.tabella);
        Form *f = c.apri();
        f->show();
        testsupport::pump();
        QAbstractButton *elimina = nullptr;
        // If several buttons are marked, the last one found is the one pressed.
        for (QAbstractButton *b : f->findChildren<QAbstractButton *>())
            if (cancellazione(b))
                elimina = b;
        ASSERT_NE(elimina, nullptr) << c.finestra;
        // Messages left from opening the window are dropped, so the count and index 0 below refer
        // to the click alone.
        messages().clear();
        // The answer is queued before the click, because the question is asked while click() is
        // still running.
        testsupport::answerNext({vb::No});
        elimina->click();
        testsupport::pump();
        // An assertion, not an expectation, because the lines below read messages()[0]; a failure
        // ends the whole test, later cases included.
        ASSERT_EQ(messages().size(), 1) << c.finestra;
        // The question, then what it deletes on a line of its own.
        const QStringList righe = messages()[0].text.split(QLatin1Char('\n'));
        EXPECT_EQ(righe.value(0), c.domanda) << c.finestra;
        // value(1) gives an empty string when the question has a single line, so a missing name
        // fails here instead of reading out of range. Case is ignored: "ROSSI" satisfies "Rossi".
        EXPECT_TRUE(righe.value(1).contains(c.nome, Qt::CaseInsensitive))
            << c.finestra << ": " << messages()[0].text.toStdString();
        EXPECT_EQ(messages()[0].title, QStringLiteral("Cancella")) << c.finestra;
        // The whole style is compared. The second button of a Yes/No box is No, so Enter alone
        // answers No.
        EXPECT_EQ(messages()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2) << c.finestra;
        EXPECT_EQ(rowCount(c.database, c.tabella), prima) << c.finestra;
        chiudiTutte();
    }
}
