// Windows of a fixed border keep their size under a window manager: once
// shown, no maximise or minimise button and a size that cannot change.
#include <functional>

#include "ShellTestUtil.h"

#include "Scadenziario.h"
#include "frmAbout.h"
#include "frmAutentica.h"
#include "frmAutoNoleggio.h"
#include "frmCanali.h"
#include "frmCercaCliente.h"
#include "frmCercaFornitori.h"
#include "frmCercaLocalita.h"
#include "frmCodiceFiscale.h"
#include "frmElContratti.h"
#include "frmElenco.h"
#include "frmElenco1.h"
#include "frmEsenzioneIpt.h"
#include "frmGestPass.h"
#include "frmLogin.h"
#include "frmModTT.h"
#include "frmParametri.h"
#include "frmPrenotazione.h"
#include "frmRivenditori.h"
#include "frmSceltaAnno.h"
#include "frmScadenzeAttive.h"
#include "frmTabPostit.h"
#include "frmTargaProva.h"
#include "frmVeicoli.h"

using namespace shelltest;

namespace {

// The windows are made one by one without a log-in or a main window before them, so what
// addParametri() stores has to be there before the test body makes the first.
class FinestreFisse : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addParametri();
    }
};

} // namespace

TEST_F(FinestreFisse, FixedBorderWindowsCanNeitherStretchNorMaximise)
{
    // One row for each window. The opener is a function, so a window is made only when its turn
    // comes and the one before it has been closed.
    struct Caso {
        const char *nome;
        std::function<Form *()> apri;
        // True unless a row says otherwise: the rows that end in false are the windows expected to
        // have no close box.
        bool chiusura = true; // a close box in the title bar
    };
    const Caso casi[] = {
        {"frmLogin", [] { return form<frmLogin>(); }},
        {"frmCanali", [] { return form<frmCanali>(); }},
        {"frmParametri", [] { return form<frmParametri>(); }},
        {"frmRivenditori", [] { return form<frmRivenditori>(); }},
        {"frmGestPass", [] { return form<frmGestPass>(); }},
        {"frmAbout", [] { return form<frmAbout>(); }},
        {"frmAutentica", [] { return form<frmAutentica>(); }},
        {"frmTabPostit", [] { return form<frmTabPostit>(); }},
        {"frmCodiceFiscale", [] { return form<frmCodiceFiscale>(); }},
        {"frmCercaLocalita", [] { return form<frmCercaLocalita>(); }, false},
        {"frmCercaCliente", [] { return form<frmCercaCliente>(); }, false},
        {"frmCercaFornitori", [] { return form<frmCercaFornitori>(); }, false},
        {"frmScadenzeAttive", [] { return form<frmScadenzeAttive>(); }},
        {"frmScadenziarioAtt", [] { return form<frmScadenziarioAtt>(); }},
        {"frmElenco", [] { return form<frmElenco>(); }},
        {"frmElenco1", [] { return form<frmElenco1>(); }},
        {"frmSceltaAnno", [] { return form<frmSceltaAnno>(); }},
        {"frmTargaProva", [] { return form<frmTargaProva>(); }},
        {"frmModTT", [] { return form<frmModTT>(); }},
        {"frmEsenzioneIpt", [] { return form<frmEsenzioneIpt>(); }},
        {"frmElContratti", [] { return form<frmElContratti>(); }},
        {"frmPrenotazione", [] { return form<frmPrenotazione>(); }, false},
        {"frmVeicoli", [] { return form<frmVeicoli>(); }},
        {"frmAutoNoleggio", [] { return form<frmAutoNoleggio>(); }, false},
    };
    for (const Caso &c : casi) {
        Form *w = c.apri();
        // A window that cannot be made ends the whole test, as the lines below use the pointer; a
        // failed EXPECT only marks its window and the loop goes on.
        ASSERT_NE(w, nullptr) << c.nome;
        w->show();
        testsupport::pump();
        EXPECT_TRUE(w->bordoFisso()) << c.nome;
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint) << c.nome;
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint) << c.nome;
        // With this hint Qt puts in the title bar only the buttons asked for by name, so the
        // absent maximise and minimise hints really mean no such buttons.
        EXPECT_TRUE(f & Qt::CustomizeWindowHint) << c.nome;
        EXPECT_EQ(bool(f & Qt::WindowCloseButtonHint), c.chiusura) << c.nome;
        // Equal minimum and maximum sizes are what keeps a Qt window from stretching; the next
        // check makes sure it is shown at that very size.
        EXPECT_EQ(w->minimumSize(), w->maximumSize()) << c.nome;
        EXPECT_EQ(w->size(), w->minimumSize()) << c.nome;
        // Nothing the layout needs is cut.
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << c.nome;
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << c.nome;

        // A window manager's maximise cannot stretch it.
        const QSize prima = w->size();
        // Both ways to grow are tried: a window of 400 by 300 is asked to become 700 by 500, then
        // to fill the screen, and must still be 400 by 300.
        w->resize(prima + QSize(300, 200));
        w->showMaximized();
        testsupport::pump();
        EXPECT_EQ(w->size(), prima) << c.nome;
        w->close();
        testsupport::pump();
    }
}
