// Under a window manager every window the program opens or points to comes
// to the front, restored, over the maximised main window: the period
// chooser of the suspension menu entries (also after its message is
// closed), the suspension list brought back by "Modifica/Stampa Esenzione",
// the windows the main window's buttons open again, and a typed contract
// asked about from the dossier. These run on an X
// server under openbox (ctest "finestre_davanti"); headless they are skipped.
#include <QAction>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ContrattiFinestre.h"
#include "ShellTestUtil.h"
#include "frmContratto.h"
#include "frmEsenzione.h"
#include "frmPratica.h"
#include "frmPrimaNota.h"
#include "frmSceltaAnno.h"
#include "frmscadenzascelta.h"

using namespace shelltest;
using testsupport::messages;

namespace {

class FinestreDavanti : public ShellTest
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server with a window manager (ctest finestre_davanti)";
        ShellTest::SetUp();
        addParametri();
        m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m, 30000));
        messages().clear();
    }
    void TearDown() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        // The recorded answers again, instead of the boxes on screen.
        testsupport::initHeadless();
        ShellTest::TearDown();
    }

    // The window on top at its own centre, as the X server stacks them, active
    // and not minimised; the limit is far from what a loaded machine takes.
    static bool davanti(QWidget *w)
    {
        return QTest::qWaitFor(
            [w] {
                if (!w->isVisible() || w->isMinimized() || !w->isActiveWindow())
                    return false;
                return QApplication::topLevelAt(w->mapToGlobal(w->rect().center())) == w;
            },
            30000);
    }

    // Real message boxes, each closed with OK as the operator would, after it
    // has been on screen for a moment.
    static void messaggiVeri()
    {
        setMsgAnswerer({});
        auto *t = new QTimer(qApp);
        t->setInterval(300);
        QObject::connect(t, &QTimer::timeout, t, [t] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                messages().append({box->text(), 0, box->windowTitle(), box->parentWidget()});
                if (QAbstractButton *ok =
                        box->defaultButton() ? box->defaultButton() : box->buttons().value(0))
                    ok->click();
            }
        });
        t->start();
        QObject::connect(qApp, &QObject::destroyed, t, &QTimer::stop);
        s_timer = t;
    }
    static void fineMessaggi()
    {
        delete s_timer;
        s_timer = nullptr;
    }

    void scegli(const char *voce)
    {
        QAction *a = m->voce(QString::fromLatin1(voce));
        ASSERT_NE(a, nullptr) << voce;
        a->trigger();
    }

    MDIForm1 *m = nullptr;
    static inline QTimer *s_timer = nullptr;
};

TEST_F(FinestreDavanti, ThePeriodChooserOfTheMenuStaysInFrontAfterItsMessage)
{
    for (const char *voce : {"mnuEsenzioneManuale", "mnuAciCorrente"}) {
        SCOPED_TRACE(voce);
        messaggiVeri();
        scegli(voce);
        fineMessaggi();
        ASSERT_EQ(messages().size(), 1);
        ASSERT_TRUE(formLoaded<frmSceltaAnno>());
        EXPECT_TRUE(davanti(form<frmSceltaAnno>()));
        // The main window over it, as a click on it would: the menu brings the
        // chooser back.
        m->activateWindow();
        m->raise();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m, 30000));
        messages().clear();
    }
}

TEST_F(FinestreDavanti, AMinimisedListComesBackRestoredFromTheChooser)
{
    addRow("Esenzione.mdb", "Intese", {{"Anno", "2026"}, {"Quadrimestre", "1"}});
    addRow("Esenzione.mdb", "Esenzione",
           {{"Anno", "2026"}, {"Quadrimestre", "1"}, {"Operazione", "A"}, {"Targa", "AB 123 CD"}});
    frmSceltaAnno *c = form<frmSceltaAnno>();
    c->mostraDavanti();
    c->TxtAnno->setText("2026");
    c->TxtQuadri->setText("1");
    c->Command2->click();
    ASSERT_TRUE(formLoaded<frmEsenzione>());
    frmEsenzione *lista = form<frmEsenzione>();
    ASSERT_TRUE(davanti(lista));
    lista->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([lista] { return lista->isMinimized(); }, 30000));
    c->mostraDavanti();
    ASSERT_TRUE(davanti(c));
    c->Command2->click();
    EXPECT_TRUE(davanti(lista));
    // The window manager maps it first and tells it is maximised after.
    EXPECT_TRUE(QTest::qWaitFor([lista] { return lista->isMaximized(); }, 30000));
}

// The main window's buttons bring back a window left minimised or behind.
TEST_F(FinestreDavanti, TheMainWindowsButtonsBringTheirWindowBack)
{
    struct Caso {
        const char *bottone;
        std::function<Form *()> finestra;
    };
    const Caso casi[] = {
        {"Command15", [] { return static_cast<Form *>(form<frmPrimaNota>()); }},
        {"Command18", [] { return static_cast<Form *>(form<frmscadenzascelta>()); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.bottone);
        auto *b = m->findChild<QPushButton *>(QString::fromLatin1(c.bottone));
        ASSERT_NE(b, nullptr);
        b->click();
        Form *w = c.finestra();
        ASSERT_TRUE(davanti(w));
        w->showMinimized();
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->isMinimized(); }, 30000));
        m->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m, 30000));
        b->click();
        EXPECT_TRUE(davanti(w));
        w->unload();
        testsupport::pump();
    }
}

// The question about a contract typed and minimised, asked when the
// dossier's CONTRATTO is pressed, comes up over the contract, restored in
// front; after Annulla the contract stays there as typed.
TEST_F(FinestreDavanti, ATypedContractIsAskedAboutInFrontOfTheDossier)
{
    vendite::collegaContratti();
    const QVariant id =
        addRow("Pratiche.mdb", "Pratica", {{"Targa", "AB 123 CD"}, {"Modello", "Panda"}}, "IdPratica");
    frmPratica *p = form<frmPratica>();
    ASSERT_TRUE(p->apriPratica(id, "2"));
    p->cmdContratto()->click();
    frmContratto *c = form<frmContratto>();
    ASSERT_TRUE(davanti(c));
    c->txtFields(vendite::casellacontratto::Colore)->setText("Verde");
    c->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([c] { return c->isMinimized(); }, 30000));
    p->mostraDavanti();
    ASSERT_TRUE(davanti(p));

    testsupport::answerNext({vb::Cancel});
    p->cmdContratto()->click();
    ASSERT_EQ(messages().size(), 1);
    // Made from the dossier, never stored: the question names it.
    EXPECT_EQ(messages().first().text, "Il nuovo contratto non è stato salvato.\nSalvarlo ???");
    EXPECT_EQ(messages().first().sopra, c);
    EXPECT_TRUE(davanti(c));
    EXPECT_EQ(c->txtFields(vendite::casellacontratto::Colore)->text(), "Verde");
    testsupport::answerNext({vb::No});
    c->unload();
}

} // namespace
