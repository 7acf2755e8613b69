// Every window of the program's own list (the main window's buttons and the
// entries of "Altre funzioni"), on each page of its tab controls, as it
// opens and again once Aggiungi has opened its boxes, walked with Tab alone:
// from any box the walk comes back to it having visited every enabled,
// shown box, grid and button once, never a locked box, in the order the eye
// reads the page (a rule of the test's own, from where the controls stand
// on the window); Shift+Tab walks the same way back. A window added later
// is covered without touching this test.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "ArchivioConcessionario.h"
#include "CasellaBloccata.h"
#include "ContrattiFinestre.h"
#include "ShellTestUtil.h"
#include "TutteLeTabelle.h"
#include "frmAutoNoleggio.h"

using namespace shelltest;
using testsupport::messages;

namespace {

// A window's own order where its Part gives one, or a control the walk
// cannot judge: the way in, the control's name, why.
struct Eccezione {
    const char *lanciatore;
    const char *controllo;
    const char *perche;
};
const std::vector<Eccezione> eccezioni = {};

// Pages whose order was written down by reading them on the screen, each
// control by name from the page's first box: what the walk must give,
// whatever way the program works it out.
struct Scritto {
    const char *lanciatore;
    const char *pagina;
    std::vector<const char *> ordine;
};
const std::vector<Scritto> scritti = {
    // Calcolo CF: the two codes are locked.
    {"Command20",
     "as it opens",
     {"txtCognome", "txtNome", "Text4", "Text1", "Text2", "txtDataNascita", "cmdElabora \"&Elabora\"",
      "cmdStampa \"&Stampa\"", "Command1 \"Es&ci\""}},
    // MODELLO TT/2120: DOCUMENTO GARANZIA stands above Stampa and Esci.
    {"Command12",
     "as it opens",
     {"Targa", "UfficioProvinciale", "Sottoscritto", "LuogoNascita", "DataNascita", "LuogoResidenza",
      "Qualita", "Ditta", "Veicolo", "Destinazione", "Uso", "StudioConsulenza", "TipoConsulenza",
      "cmdGaranzia \"&DOCUMENTO GARANZIA\"", "cdmStampa \"&Stampa\"", "cmdChiudi \"&Esci\""}},
};

bool eccezione(const QString &lanciatore, const QWidget *w)
{
    for (const Eccezione &e : eccezioni)
        if (lanciatore == QLatin1String(e.lanciatore) && w->objectName() == QLatin1String(e.controllo))
            return true;
    return false;
}

QString nome(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString n =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        n += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    return n;
}

// What the operator works with: boxes, lists, grids, buttons, tab bars.
bool controllo(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QTabBar *>(w);
}

// A control shown in `f` that takes the focus by Tab, locked or not; an
// editor inside another control (a grid's cell, a drop-down's text) is
// that control's.
bool posto(const QWidget *w, const QWidget *f)
{
    if (!controllo(w) || w->window() != f || !w->isVisible() ||
        (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    for (const QWidget *p = w->parentWidget(); p && p != f; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QComboBox *>(p))
            return false;
    return true;
}

// Option buttons of one group are one stop: their parent stands for them.
const QWidget *chi(const QWidget *w)
{
    auto *r = qobject_cast<const QRadioButton *>(w);
    return r && r->autoExclusive() ? r->parentWidget() : w;
}

// Boxes, then grids, then buttons and tab bars.
int genere(const QWidget *w)
{
    if (qobject_cast<const QAbstractItemView *>(w))
        return 1;
    if (qobject_cast<const QPushButton *>(w) || qobject_cast<const QToolButton *>(w) ||
        qobject_cast<const QTabBar *>(w))
        return 2;
    return 0;
}

// Reading order as the eye takes a page, stated here on its own and in the
// window's coordinates, apart from how the program works it out: going
// from `a` to `b` reads forward when `b` stands on the same line further
// right (tops within half the lower one's height), on a later line, in a
// column of its own to the right (a panel read after the one on its left),
// or is of a kind the page gives later (boxes, then grids, then buttons, the
// tab bar last). Once round the page it reads backward only at the wrap.
bool indietro(const QWidget *a, const QWidget *b, const QWidget *f)
{
    const QRect ra(a->mapTo(f, QPoint()), a->size()), rb(b->mapTo(f, QPoint()), b->size());
    if (genere(b) > genere(a) || (qobject_cast<const QTabBar *>(b) && !qobject_cast<const QTabBar *>(a)))
        return false;
    const int meta = std::max(1, std::min(ra.height(), rb.height()) / 2);
    if (std::abs(ra.top() - rb.top()) < meta)
        return rb.left() < ra.left();
    if (rb.top() > ra.top())
        return false;
    return rb.left() < ra.right();
}

class OrdineTab : public ProgrammaTest, public ::testing::WithParamInterface<Lanciatore>
{
protected:
    void SetUp() override
    {
        ProgrammaTest::SetUp();
        archivio();
        if (GetParam().nome == QLatin1String("Command2"))
            GTEST_SKIP() << "the program's end";
        m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        // A dialog of its own (a file or folder chooser) is closed as Annulla.
        m_guardia.emplace();
        setMsgAnswerer([](const MsgRecord &r) {
            messages().append(r);
            return vb::Cancel;
        });
        QSet<QWidget *> prima;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                prima.insert(w);
        lancia(*m, GetParam());
        testsupport::pump();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<Form *>(w);
                f && f != m && f->isVisible() && !prima.contains(f) && (!aperta || f->isActiveWindow()))
                aperta = f;
        if (!aperta)
            GTEST_SKIP() << "no window of its own: " << testsupport::messageTexts().join(" | ").toStdString();
        aperta->activateWindow();
        (void)QTest::qWaitForWindowActive(aperta, 1000);
    }

    void TearDown() override
    {
        m_guardia.reset();
        testsupport::initHeadless();
        ShellTest::TearDown();
    }

    void archivio()
    {
        testsupport::parametriConcessionario();
        testsupport::intestazioneConcessionario();
        const QString cliente = testsupport::clienteConcessionario();
        addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "Autoricambi Città di Castello S.r.l."}});
        addRow("Tabelle.mdb", "Agenzie", {{"Denominazione", "Pratiche Auto Sant'Eufemia"}});
        addRow("Tabelle.mdb", "Canali", {{"Canale", "Vendita diretta"}});
        addRow("Veicoli.mdb", "Veicoli",
               {{"Marca", "CITROËN"}, {"Modello", "Berlingo Van"}, {"Targa", "FY902LM"}});
        testsupport::praticaConcessionario(201, QStringLiteral("EE201EE"), cliente,
                                           {{"Marca", "ALFA ROMEO"},
                                            {"Modello", "GIULIETTA 1.6 JTDm Distinctive"},
                                            {"PrezzoVendita", 15900},
                                            {"DataCarico", QDate(2026, 3, 2)}});
    }

    // The stops of the page shown: enabled, not locked, a group of option
    // buttons as one; the exceptions left out.
    QList<const QWidget *> attese() const
    {
        QList<const QWidget *> out;
        for (QWidget *w : aperta->findChildren<QWidget *>())
            if (posto(w, aperta) && w->isEnabled() && !casellaBloccata(w) && !eccezione(GetParam().nome, w) &&
                !out.contains(chi(w)))
                out << chi(w);
        return out;
    }

    // The walk by `tasto` from the focus, until it comes back to where it
    // started or leaves the window.
    QList<QWidget *> giro(Qt::Key tasto, int passi) const
    {
        QList<QWidget *> out;
        QWidget *inizio = QApplication::focusWidget();
        for (int i = 0; i < passi; ++i) {
            QWidget *fw = QApplication::focusWidget();
            if (!fw || fw->window() != aperta)
                break;
            QTest::keyClick(fw, tasto);
            testsupport::pump();
            QWidget *ora = QApplication::focusWidget();
            if (!ora || ora->window() != aperta)
                break;
            // The control that holds the focus (a drop-down's text is the drop-down's).
            for (QWidget *p = ora; p && p != aperta; p = p->parentWidget())
                if (posto(p, aperta)) {
                    ora = p;
                    break;
                }
            out << ora;
            if (ora == inizio)
                break;
        }
        return out;
    }

    // One page as shown: the walk, what it misses, what it takes that it
    // should not, and where it reads backwards.
    void controllaPagina(const QString &pagina)
    {
        SCOPED_TRACE(pagina.toStdString());
        const QList<const QWidget *> stop = attese();
        if (stop.isEmpty())
            return;
        // From the first box the window gives, else its first stop.
        QWidget *primo = primaCasella(aperta);
        if (!primo || !primo->isVisible())
            primo = const_cast<QWidget *>(stop.first());
        primo->setFocus(Qt::TabFocusReason);
        testsupport::pump();
        QWidget *inizio = QApplication::focusWidget();
        ASSERT_NE(inizio, nullptr);
        for (QWidget *p = inizio; p && p != aperta; p = p->parentWidget())
            if (posto(p, aperta)) {
                inizio = p;
                break;
            }
        const QList<QWidget *> avanti = giro(Qt::Key_Tab, 3 * int(stop.size()) + 10);
        QStringList letti{nome(inizio)};
        for (QWidget *w : avanti)
            if (w != inizio)
                letti << nome(w);
        for (const Scritto &s : scritti)
            if (GetParam().nome == QLatin1String(s.lanciatore) && pagina == QString::fromUtf8(s.pagina)) {
                QStringList attesi;
                for (const char *c : s.ordine)
                    attesi << QString::fromUtf8(c);
                // Round the page from the first control written.
                if (const qsizetype da = letti.indexOf(attesi.value(0)); da > 0)
                    letti = letti.mid(da) + letti.first(da);
                EXPECT_EQ(letti.join(QStringLiteral(", ")).toStdString(),
                          attesi.join(QStringLiteral(", ")).toStdString())
                    << "not the order written by reading the page";
            }
        QStringList doppie, bloccate, fuori, indietroLetto, scelte;
        QSet<const QWidget *> visti;
        for (QWidget *w : avanti) {
            if (casellaBloccata(w))
                bloccate << nome(w);
            // A group of options is reached on the one chosen.
            if (auto *r = qobject_cast<QRadioButton *>(w); r && r->autoExclusive())
                for (QRadioButton *o :
                     r->parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
                    if (o != r && o->isChecked() && o->isEnabled() && o->isVisible())
                        scelte << nome(w) + QStringLiteral(" instead of ") + nome(o);
            if (visti.contains(chi(w)) && w != inizio)
                doppie << nome(w);
            visti.insert(chi(w));
            if (!stop.contains(chi(w)) && !eccezione(GetParam().nome, w))
                fuori << nome(w);
        }
        QStringList mancano;
        for (const QWidget *w : stop)
            if (!visti.contains(w))
                mancano << nome(w);
        EXPECT_FALSE(avanti.isEmpty() || avanti.last() != inizio)
            << "Tab does not come back to " << nome(inizio).toStdString();
        EXPECT_TRUE(mancano.isEmpty()) << "Tab never reaches: " << mancano.join(", ").toStdString();
        EXPECT_TRUE(bloccate.isEmpty()) << "locked boxes Tab stops on: " << bloccate.join(", ").toStdString();
        EXPECT_TRUE(doppie.isEmpty()) << "reached twice: " << doppie.join(", ").toStdString();
        EXPECT_TRUE(fuori.isEmpty()) << "stops that are no box: " << fuori.join(", ").toStdString();
        EXPECT_TRUE(scelte.isEmpty())
            << "option groups reached off their choice: " << scelte.join(", ").toStdString();
        // Once round the page reads backwards only where it wraps.
        QList<QWidget *> ciclo{inizio};
        ciclo += avanti;
        int salti = 0;
        for (qsizetype i = 1; i < ciclo.size(); ++i) {
            const QWidget *a = ciclo.at(i - 1), *b = ciclo.at(i);
            if (eccezione(GetParam().nome, a) || eccezione(GetParam().nome, b) || !indietro(a, b, aperta))
                continue;
            ++salti;
            indietroLetto << nome(a) + QStringLiteral(" -> ") + nome(b);
        }
        EXPECT_LE(salti, 1) << "Tab reads backwards more than once round the page: "
                            << indietroLetto.join(", ").toStdString();
        // Shift+Tab: the same walk the other way.
        inizio->setFocus(Qt::TabFocusReason);
        testsupport::pump();
        const QList<QWidget *> dietro = giro(Qt::Key_Backtab, 3 * int(stop.size()) + 10);
        QList<QWidget *> attesa(avanti.rbegin(), avanti.rend());
        if (!attesa.isEmpty()) {
            attesa.removeFirst();
            attesa << inizio;
        }
        QStringList a, d;
        for (QWidget *w : attesa)
            a << nome(w);
        for (QWidget *w : dietro)
            d << nome(w);
        EXPECT_EQ(d.join(QStringLiteral(", ")).toStdString(), a.join(QStringLiteral(", ")).toStdString())
            << "Shift+Tab does not walk back the way Tab came";
    }

    // Every page of the window as it stands, each tab control turned page by page.
    void controllaPagine(const QString &quando)
    {
        QList<QTabWidget *> schede;
        for (QTabWidget *t : aperta->findChildren<QTabWidget *>())
            if (t->isVisible())
                schede << t;
        controllaPagina(quando);
        for (const QPointer<QTabWidget> t : schede)
            for (int i = 0; t && aperta && i < t->count(); ++i) {
                if (!t->isTabEnabled(i) || !t->isTabVisible(i) || !t->isVisible())
                    continue;
                t->setCurrentIndex(i);
                testsupport::pump();
                controllaPagina(quando + QStringLiteral(", ") + t->objectName() + QStringLiteral(" page \"") +
                                t->tabText(i) + QLatin1Char('"'));
            }
    }

    MDIForm1 *m = nullptr;
    QPointer<Form> aperta;

private:
    std::optional<DialoghiAnnullati> m_guardia;
};

} // namespace

TEST_P(OrdineTab, OgniPaginaInOrdineDiLettura)
{
    controllaPagine(QStringLiteral("as it opens"));
    // The boxes Aggiungi opens are walked too, in the window's own record.
    const QSet<QWidget *> prima = [] {
        QSet<QWidget *> s;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                s.insert(w);
        return s;
    }();
    if (!aperta)
        return;
    QPointer<QAbstractButton> aggiungi = pulsante(aperta, {"aggiungi", "nuov", "inserisci"});
    if (!aggiungi)
        return;
    scegliTipo(aperta);
    aggiungi->click();
    testsupport::pump();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !prima.contains(w))
            return; // a window of its own: walked as a window of the list
    if (aperta && aperta->isVisible() && QApplication::activeModalWidget() == nullptr)
        controllaPagine(QStringLiteral("after ") + aggiungi->text().remove(QLatin1Char('&')));
}

INSTANTIATE_TEST_SUITE_P(Programma, OrdineTab, ::testing::ValuesIn(lanciatoriDelProgramma()),
                         [](const ::testing::TestParamInfo<Lanciatore> &i) {
                             return i.param.nome.toStdString();
                         });
