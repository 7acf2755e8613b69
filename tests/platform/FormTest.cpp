// Windows, message boxes, entry boxes, settings and the desktop hooks.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <QDir>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QFont>
#include <QFontInfo>
#include <QSet>
#include <QSignalSpy>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "Desktop.h"
#include "Fonts.h"
#include "Lingua.h"
#include "Form.h"
#include "MsgBox.h"
#include "SSTab.h"
#include "Settings.h"
#include "TestSupport.h"
#include "TextBox.h"

namespace {

class frmProva : public Form
{
public:
    frmProva()
    {
        auto *t = new QLineEdit(this);
        t->setObjectName(QStringLiteral("Text1"));
        ++made;
    }
    bool queryUnload() override { return allowClose; }
    static inline int made = 0;
    bool allowClose = true;
};

// A window never opens with the focus on a delete button, whether it would
// be the first Tab stop or the window put it there; Tab still reaches it.
TEST(Form, NeverOpensWithTheFocusOnADeleteButton)
{
    for (const bool datoDallaFinestra : {false, true}) {
        Form w;
        auto *layout = new QVBoxLayout(&w);
        auto *elimina = new QPushButton(QStringLiteral("Elimina"), &w);
        auto *nascosta = new QLineEdit(&w);
        nascosta->hide();
        auto *spenta = new QLineEdit(&w);
        spenta->setEnabled(false);
        auto *box = new QLineEdit(&w);
        auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), &w);
        for (QWidget *c :
             {static_cast<QWidget *>(elimina), static_cast<QWidget *>(nascosta),
              static_cast<QWidget *>(spenta), static_cast<QWidget *>(box), static_cast<QWidget *>(chiudi)})
            layout->addWidget(c);
        segnaCancellazione(elimina);
        if (datoDallaFinestra)
            elimina->setFocus();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_EQ(QApplication::focusWidget(), box) << datoDallaFinestra;
        // The box first, then the buttons as they stand.
        EXPECT_EQ(fermataSeguente(box), elimina);
        EXPECT_EQ(fermataSeguente(elimina), chiudi);
        EXPECT_EQ(fermataSeguente(chiudi), box);
    }
}

// A window opens on the first box the operator fills, its proposal selected
// so that what is typed replaces it: past buttons, a tab bar and locked
// boxes before it, and past where the focus was left at its last showing.
// A box or button the window gave the focus to itself keeps it.
TEST(Form, OpensOnItsFirstBoxWithItsProposalSelected)
{
    const struct {
        const char *caso;
        bool bloccata; // a locked box comes first
        bool schede;   // a tab control comes first
        int datoA;     // given the focus by the window: 0 none, 1 the button, 2 the second box
        bool riaperta; // shown, the focus left on the button, hidden, shown again
        const char *atteso;
        bool elenco = false; // an editable drop-down with its proposal first
    } casi[] = {
        {"a button first", false, false, 0, false, "DAL"},
        {"a locked box first", true, false, 0, false, "DAL"},
        {"a tab bar first", false, true, 0, false, "DAL"},
        {"shown again", false, false, 0, true, "DAL"},
        {"the window's own box", false, false, 2, false, "AL"},
        {"the window's own button", false, false, 1, false, "Visualizza"},
        {"an editable drop-down first", false, false, 0, false, "NAZIONE", true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        Form w;
        auto *layout = new QVBoxLayout(&w);
        if (c.schede) {
            auto *schede = new SSTab(&w);
            schede->addPage(QStringLiteral("DATI"));
            schede->addPage(QStringLiteral("ALTRO"));
            layout->addWidget(schede);
        }
        auto *pulsante = new QPushButton(QStringLiteral("Visualizza"), &w);
        pulsante->setObjectName(QStringLiteral("Visualizza"));
        layout->addWidget(pulsante);
        if (c.bloccata) {
            auto *rif = new QLineEdit(QStringLiteral("1234"), &w);
            rif->setReadOnly(true);
            layout->addWidget(rif);
        }
        if (c.elenco) {
            auto *nazione = new QComboBox(&w);
            nazione->setObjectName(QStringLiteral("NAZIONE"));
            nazione->setEditable(true);
            nazione->addItems({QStringLiteral("IT - ITALIA"), QStringLiteral("SM - SAN MARINO")});
            layout->addWidget(nazione);
        }
        auto *dal = new QLineEdit(QStringLiteral("01/01/1980"), &w);
        dal->setObjectName(QStringLiteral("DAL"));
        auto *al = new QLineEdit(QStringLiteral("31/12/2026"), &w);
        al->setObjectName(QStringLiteral("AL"));
        layout->addWidget(dal);
        layout->addWidget(al);
        if (c.datoA == 1)
            pulsante->setFocus();
        if (c.datoA == 2)
            al->setFocus();
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        if (c.riaperta) {
            pulsante->setFocus(Qt::TabFocusReason);
            w.hide();
            testsupport::pump();
            w.show();
            QApplication::setActiveWindow(&w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        }
        ASSERT_NE(w.focusWidget(), nullptr);
        EXPECT_EQ(w.focusWidget()->objectName(), QString::fromUtf8(c.atteso));
        if (auto *elenco = qobject_cast<QComboBox *>(w.focusWidget())) {
            QTest::keyClicks(elenco, QStringLiteral("SM - SAN MARINO"));
            EXPECT_EQ(elenco->currentText(), QStringLiteral("SM - SAN MARINO"));
        }
        if (auto *box = qobject_cast<QLineEdit *>(w.focusWidget())) {
            const QString proposta = box->text();
            QTest::keyClicks(box, QStringLiteral("15/03/2026"));
            EXPECT_EQ(box->text(), QStringLiteral("15/03/2026")) << proposta.toStdString();
        }
    }
}

// Escape leaves a window as its own Chiudi (Esci, Uscita) does, from
// whichever box or button has the focus; without one, the window closes
// asking as its close box asks. Ctrl+PageDown and Ctrl+PageUp turn the
// pages of its tab control, the focus on the page turned to.
TEST(Form, EscapeClosesAsChiudiAndCtrlPageDownTurnsThePages)
{
    for (const char *chiudi : {"&Chiudi", "E&sci", "USCITA", ""}) {
        SCOPED_TRACE(chiudi);
        QPointer<Form> w = new Form;
        w->setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(w);
        auto *box = new QLineEdit(w);
        auto *stampa = new QPushButton(QStringLiteral("&Stampa"), w);
        layout->addWidget(box);
        layout->addWidget(stampa);
        int premuto = 0;
        if (*chiudi) {
            auto *b = new QPushButton(QString::fromUtf8(chiudi), w);
            layout->addWidget(b);
            QObject::connect(b, &QPushButton::clicked, w, [&premuto, w] {
                ++premuto;
                w->close();
            });
        }
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        for (QWidget *da : {static_cast<QWidget *>(stampa), static_cast<QWidget *>(box)}) {
            if (!w)
                break;
            da->setFocus(Qt::TabFocusReason);
            QTest::keyClick(da, Qt::Key_Escape);
            testsupport::pump();
        }
        EXPECT_TRUE(w.isNull()) << "the window stays";
        EXPECT_EQ(premuto, *chiudi ? 1 : 0);
        delete w.data();
    }

    Form w;
    auto *schede = new SSTab(&w);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(schede);
    QList<QLineEdit *> primi;
    for (const char *pagina : {"DATI PRATICA", "DATI PERMUTA", "FATTURAZIONE"}) {
        QWidget *p = schede->addPage(QString::fromUtf8(pagina));
        auto *l = new QVBoxLayout(p);
        // A locked number and an option first on the page: typing there
        // would be lost, the page opens on the first box filled.
        auto *numero = new QLineEdit(QStringLiteral("1"), p);
        numero->setReadOnly(true);
        l->addWidget(numero);
        l->addWidget(new QRadioButton(QStringLiteral("ARCHIVIO 1"), p));
        auto *primo = new QLineEdit(p);
        primo->setObjectName(QString::fromUtf8(pagina));
        l->addWidget(primo);
        l->addWidget(new QLineEdit(p));
        primi << primo;
    }
    schede->setTabEnabled(1, false);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        Qt::Key tasto;
        int pagina;
    } passi[] = {{Qt::Key_PageDown, 2}, {Qt::Key_PageDown, 0}, {Qt::Key_PageUp, 2}, {Qt::Key_PageUp, 0}};
    for (const auto &p : passi) {
        QTest::keyClick(QApplication::focusWidget(), p.tasto, Qt::ControlModifier);
        EXPECT_EQ(schede->currentIndex(), p.pagina);
        EXPECT_EQ(QApplication::focusWidget(), primi[p.pagina]);
    }
}

// A focused box, button, list, grid or tab bar is plainly marked: a frame a
// few pixels wide that the same control without the focus has not.
TEST(Form, AFocusedButtonOrListIsPlainlyMarked)
{
    Form w;
    auto *layout = new QVBoxLayout(&w);
    auto *box = new QLineEdit(&w);
    auto *salva = new QPushButton(QStringLiteral("&Salva"), &w);
    auto *archivio = new QRadioButton(QStringLiteral("ARCHIVIO 1"), &w);
    auto *margine = new QCheckBox(QStringLiteral("IVA A MARGINE"), &w);
    auto *lista = new QListWidget(&w);
    lista->addItems({QStringLiteral("ABBADIA SAN SALVATORE"), QStringLiteral("CANTÙ")});
    auto *schede = new QTabWidget(&w);
    schede->addTab(new QWidget, QStringLiteral("DATI PRATICA"));
    schede->addTab(new QWidget, QStringLiteral("DATI PERMUTA"));
    // Boxes of every kind: the style marks them with a caret or a faint line.
    auto *descrizione = new QLineEdit(QStringLiteral("FIAT PANDA 4X4 CROSS"), &w);
    auto *accessori = new QPlainTextEdit(QStringLiteral("Climatizzatore\nCerchi in lega"), &w);
    auto *categoria = new QComboBox(&w);
    categoria->setEditable(true);
    categoria->addItem(QStringLiteral("AA / AUTOVETTURA"));
    auto *giorni = new QSpinBox(&w);
    layout->addWidget(box);
    layout->addWidget(salva);
    layout->addWidget(archivio);
    layout->addWidget(margine);
    layout->addWidget(lista);
    layout->addWidget(schede);
    for (QWidget *c : {static_cast<QWidget *>(descrizione), static_cast<QWidget *>(accessori),
                       static_cast<QWidget *>(categoria), static_cast<QWidget *>(giorni)})
        layout->addWidget(c);
    // A locked box is drawn otherwise than the same box open to typing.
    auto *aperta = new QLineEdit(QStringLiteral("12/2026"), &w);
    auto *bloccata = new QLineEdit(QStringLiteral("12/2026"), &w);
    bloccata->setReadOnly(true);
    layout->addWidget(aperta);
    layout->addWidget(bloccata);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_NE(aperta->grab().toImage(), bloccata->grab().toImage());
    QWidget *linguette = schede->findChild<QTabBar *>();
    ASSERT_NE(linguette, nullptr);
    // An option or check box reached by a page turn (no Tab pressed) too.
    for (QWidget *c : {static_cast<QWidget *>(salva), static_cast<QWidget *>(archivio),
                       static_cast<QWidget *>(margine), static_cast<QWidget *>(lista), linguette,
                       static_cast<QWidget *>(descrizione), static_cast<QWidget *>(accessori),
                       static_cast<QWidget *>(categoria), static_cast<QWidget *>(giorni)}) {
        SCOPED_TRACE(c->metaObject()->className());
        box->setFocus();
        testsupport::pump();
        const QImage senza = c->grab().toImage();
        c->setFocus(Qt::TabFocusReason);
        testsupport::pump();
        const QImage con = c->grab().toImage();
        ASSERT_EQ(senza.size(), con.size());
        int diversi = 0;
        for (int y = 0; y < con.height(); ++y)
            for (int x = 0; x < con.width(); ++x)
                diversi += senza.pixel(x, y) != con.pixel(x, y);
        // Two pixels all round, at least.
        EXPECT_GE(diversi, 2 * (con.width() + con.height()));
    }
}

// Some control of the window always shows the focus: an access key gives
// it to its button before pressing it, as a click does, and a box locked
// under the focus passes it on to the next control, never to a delete button.
TEST(Form, TheFocusStaysInSightWhenTheBoxesAreLockedUnderIt)
{
    Form w;
    auto *layout = new QVBoxLayout(&w);
    auto *riquadro = new QWidget(&w);
    auto *interno = new QVBoxLayout(riquadro);
    auto *numero = new QLineEdit(riquadro);
    auto *data = new QLineEdit(riquadro);
    interno->addWidget(numero);
    interno->addWidget(data);
    auto *elimina = new QPushButton(QStringLiteral("E&limina"), &w);
    segnaCancellazione(elimina);
    auto *salva = new QPushButton(QStringLiteral("&Salva"), &w);
    auto *stampa = new QPushButton(QStringLiteral("S&tampa"), &w);
    for (QWidget *c : {riquadro, static_cast<QWidget *>(elimina), static_cast<QWidget *>(salva),
                       static_cast<QWidget *>(stampa)})
        layout->addWidget(c);
    // What the invoice windows do once stored: the boxes are locked.
    for (QPushButton *b : {salva, stampa})
        QObject::connect(b, &QPushButton::clicked, riquadro, [riquadro] { riquadro->setEnabled(false); });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    struct Caso {
        const char *come;
        std::function<void()> blocca;
        QWidget *fuoco;
    };
    const Caso casi[] = {
        {"Alt+S", [&] { QTest::keyClick(data, Qt::Key_S, Qt::AltModifier); }, salva},
        {"Alt+T", [&] { QTest::keyClick(data, Qt::Key_T, Qt::AltModifier); }, stampa},
        {"locked by the window", [&] { riquadro->setEnabled(false); }, salva},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.come);
        riquadro->setEnabled(true);
        data->setFocus(Qt::TabFocusReason);
        testsupport::pump();
        ASSERT_EQ(QApplication::focusWidget(), data);
        c.blocca();
        for (int i = 0; i < 50 && riquadro->isEnabled(); ++i)
            QTest::qWait(10);
        testsupport::pump();
        EXPECT_FALSE(riquadro->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), c.fuoco);
    }
}

// Tab reads the page as the eye does, whatever order the controls were
// made in: the buttons made first and the grid come after the boxes; a row
// whose boxes stand a few pixels apart is one row; the left panel before
// the right one, each whole; a tab control's page, then its bar; a locked
// box and a disabled one are passed over, an option group is one stop.
// After a jump the window makes, Tab goes on from where the focus is and
// wraps to the first box; Shift+Tab walks back the same way.
TEST(Form, TabReadsThePageInOrder)
{
    Form w;
    w.resize(700, 500);
    auto *salva = new QPushButton(QStringLiteral("&Salva"), &w);
    placeTwips(salva, 600, 6600, 1200, 400);
    auto *esci = new QPushButton(QStringLiteral("&Esci"), &w);
    placeTwips(esci, 2000, 6600, 1200, 400);
    auto *griglia = new QListWidget(&w);
    placeTwips(griglia, 600, 5000, 9000, 1200);
    auto riquadro = [&w](int left) {
        auto *p = new QWidget(&w);
        placeTwips(p, left, 1000, 4500, 3600);
        return p;
    };
    auto *destra = riquadro(5200); // made before the left one
    auto *sinistra = riquadro(300);
    auto casella = [](QWidget *p, const char *nome, int left, int top) {
        auto *b = new QLineEdit(p);
        b->setObjectName(QString::fromLatin1(nome));
        placeTwips(b, left, top, 1800, 315);
        return b;
    };
    // Made bottom up; TARGA stands a little lower than NUMERO on its row.
    auto *note = casella(sinistra, "NOTE", 100, 1200);
    auto *targa = casella(sinistra, "TARGA", 2100, 120);
    auto *numero = casella(sinistra, "NUMERO", 100, 0);
    auto *bloccata = casella(sinistra, "REP", 100, 600);
    bloccata->setReadOnly(true);
    auto *spenta = casella(sinistra, "SPENTA", 2100, 600);
    spenta->setEnabled(false);
    auto *imponibile = casella(destra, "IMPONIBILE", 100, 0);
    auto *a1 = new QRadioButton(QStringLiteral("ARCHIVIO 1"), destra);
    placeTwips(a1, 100, 600, 1800, 300);
    auto *a2 = new QRadioButton(QStringLiteral("ARCHIVIO 2"), destra);
    placeTwips(a2, 2100, 600, 1800, 300);
    auto *schede = new QTabWidget(destra);
    placeTwips(schede, 100, 1200, 4200, 2200);
    auto *pagina = new QWidget;
    auto *iva = casella(pagina, "IVA", 100, 100);
    schede->addTab(pagina, QStringLiteral("TOTALI"));
    schede->addTab(new QWidget, QStringLiteral("NOTE"));
    QTabBar *barra = schede->tabBar();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    const QList<QWidget *> attese{numero, targa, note, imponibile, a1, iva, barra, griglia, salva, esci};
    EXPECT_EQ(ordineTab(&w), attese);
    numero->setFocus(Qt::TabFocusReason);
    QList<QWidget *> avanti, indietro;
    for (qsizetype i = 0; i < attese.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        avanti << QApplication::focusWidget();
    }
    EXPECT_EQ(avanti, attese.mid(1) + QList<QWidget *>{numero});
    for (qsizetype i = 0; i < attese.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        indietro << QApplication::focusWidget();
    }
    QList<QWidget *> rovescio(attese.rbegin(), attese.rend());
    EXPECT_EQ(indietro, rovescio);

    // Chosen, the other option stands for its group.
    a2->setFocus(Qt::OtherFocusReason);
    a2->setChecked(true);
    EXPECT_TRUE(ordineTab(&w).contains(a2));
    EXPECT_FALSE(ordineTab(&w).contains(a1));

    // Leaving TARGA the window sends the focus on to IMPONIBILE; from
    // there Tab reads on and wraps to the first box, so NOTE is reached.
    // The look-up runs once, for the plate typed.
    bool cercata = false;
    QObject::connect(
        qApp, &QApplication::focusChanged, &w, [targa, imponibile, &cercata](QWidget *prima, QWidget *) {
            if (prima != targa || std::exchange(cercata, true))
                return;
            QTimer::singleShot(0, imponibile, [imponibile] { imponibile->setFocus(Qt::OtherFocusReason); });
        });
    targa->setFocus(Qt::TabFocusReason);
    QSet<QWidget *> visti;
    for (int i = 0; i < 2 * int(attese.size()); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        testsupport::pump();
        visti.insert(QApplication::focusWidget());
    }
    EXPECT_TRUE(visti.contains(note));
    EXPECT_TRUE(visti.contains(numero));
}

// A drop-down with no entry chosen: Alt+Down opens its list and the first
// Down lands on the first entry, as the operator reads it.
TEST(Form, ADropDownWithNoEntryChosenStartsOnItsFirst)
{
    for (const bool modificabile : {true, false}) {
        SCOPED_TRACE(modificabile);
        Form w;
        auto *layout = new QVBoxLayout(&w);
        auto *categoria = new QComboBox(&w);
        categoria->setEditable(modificabile);
        categoria->addItems({QStringLiteral("AA / AUTOVETTURA"), QStringLiteral("AB / AUTOBUS"),
                             QStringLiteral("AC / AUTOCARRO")});
        categoria->setCurrentIndex(-1);
        layout->addWidget(categoria);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        categoria->setFocus(Qt::TabFocusReason);
        QTest::keyClick(categoria, Qt::Key_Down, Qt::AltModifier);
        testsupport::pump();
        ASSERT_TRUE(categoria->view()->isVisible());
        QTest::keyClick(categoria->view(), Qt::Key_Down);
        QTest::keyClick(categoria->view(), Qt::Key_Return);
        testsupport::pump();
        EXPECT_EQ(categoria->currentText(), QStringLiteral("AA / AUTOVETTURA"));
    }
}

// Contents in a scroll area: Tab goes round the boxes and buttons only,
// never to the area itself, where the focus would show nowhere.
TEST(Form, TabNeverStopsOnTheScrollAreaOfItsContents)
{
    Form w;
    auto *contenuto = new QWidget;
    auto *l = new QVBoxLayout(contenuto);
    auto *marca = new QLineEdit(contenuto);
    auto *modello = new QLineEdit(contenuto);
    auto *salva = new QPushButton(QStringLiteral("&Salva"), contenuto);
    l->addWidget(marca);
    l->addWidget(modello);
    l->addWidget(salva);
    auto *layout = new QVBoxLayout(&w);
    layout->addWidget(scorrevole(contenuto, &w));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    marca->setFocus(Qt::TabFocusReason);
    QList<QWidget *> fermate;
    for (int i = 0; i < 4; ++i) {
        fermate << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(fermate, (QList<QWidget *>{marca, modello, salva, marca}));
}

TEST(Form, SharedInstanceIsMadeHiddenAndAnewAfterUnload)
{
    frmProva *first = form<frmProva>();
    EXPECT_EQ(form<frmProva>(), first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(formLoaded<frmProva>());
    EXPECT_TRUE(first->isWindow());
    first->control<QLineEdit>(QStringLiteral("Text1"))->setText(QStringLiteral("scritto"));

    QPointer<frmProva> watch = first;
    first->show();
    EXPECT_TRUE(first->unload());
    EXPECT_FALSE(formLoaded<frmProva>());
    testsupport::pump();
    EXPECT_TRUE(watch.isNull());

    frmProva *second = form<frmProva>();
    EXPECT_EQ(second->control<QLineEdit>(QStringLiteral("Text1"))->text(), QString());
    EXPECT_FALSE(second->isVisible());
    second->unload(); // hidden windows unload too
    testsupport::pump();
    EXPECT_FALSE(formLoaded<frmProva>());
}

TEST(Form, CaptionsPaddedWithBlanksAreShownTrimmed)
{
    frmProva *w = form<frmProva>();
    for (const QString &titolo : QStringList{QString(100, u' ') + QStringLiteral("PARAMETRI DI LAVORO"),
                                             QStringLiteral("  Tabella Postit  ")}) {
        w->setWindowTitle(titolo);
        EXPECT_EQ(w->windowTitle(), titolo.trimmed());
    }
    w->show();
    w->setWindowTitle(QString(50, u' ') + QStringLiteral("CLIENTI"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("CLIENTI"));
    w->unload();
    testsupport::pump();
}

TEST(Form, UnloadHandlerCanRefuse)
{
    frmProva *f = form<frmProva>();
    f->allowClose = false;
    EXPECT_FALSE(f->unload());
    EXPECT_EQ(form<frmProva>(), f);
    f->allowClose = true;
    EXPECT_TRUE(f->unload());
    testsupport::pump();
}

TEST(Form, PositionsInTwips)
{
    EXPECT_EQ(tw(1440), 96);
    EXPECT_EQ(tw(1693), 113);
    EXPECT_EQ(tw(7), 0);
    EXPECT_EQ(tw(8), 1);
    EXPECT_EQ(toTwips(96), 1440);
    EXPECT_EQ(twRect(120, 120, 3000, 600), QRect(8, 8, 200, 40));

    Form f;
    f.resizeTwips(9615, 5865);
    EXPECT_EQ(f.size(), QSize(641, 391));
    f.moveTwips(6000, 3500);
    EXPECT_EQ(f.left(), 6000);
    EXPECT_EQ(f.top(), 3500); // read back as set, though it stands on pixel 233
    EXPECT_EQ(f.pos().y(), 233);
    f.move(10, 20); // moved by the operator: pixels decide again
    EXPECT_EQ(f.left(), 150);
    EXPECT_EQ(f.top(), 300);
}

TEST(ControlArray, KeepsIndexOrder)
{
    QWidget parent;
    ControlArray<QLineEdit> txtFields;
    for (int i : {27, 3, 100}) {
        auto *box = new QLineEdit(&parent);
        box->setObjectName(arrayName(QStringLiteral("txtFields"), i));
        txtFields.add(i, box);
    }
    EXPECT_EQ(txtFields.indexes(), (QList<int>{3, 27, 100}));
    EXPECT_EQ(txtFields.items().first()->objectName(), QStringLiteral("txtFields(3)"));
    EXPECT_EQ(txtFields.indexOf(txtFields(27)), 27);
    EXPECT_EQ(txtFields(5), nullptr);
    EXPECT_EQ(parent.findChild<QLineEdit *>(QStringLiteral("txtFields(100)")), txtFields(100));
}

TEST(MsgBox, GoesToTheAnswererWithItsTextsAndStyle)
{
    testsupport::messages().clear();
    testsupport::answerNext({vb::No});
    EXPECT_EQ(MsgBox(QStringLiteral("Cancellare questo memo ???"),
                     vb::YesNo | vb::Question | vb::DefaultButton2, QStringLiteral("Cancella")),
              int(vb::No));
    EXPECT_EQ(MsgBox(QStringLiteral("Password memorizzata !!!"), vb::Information), int(vb::OK));
    ASSERT_EQ(testsupport::messages().size(), 2);
    EXPECT_EQ(testsupport::messages()[0].title, QStringLiteral("Cancella"));
    EXPECT_EQ(testsupport::messages()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
    EXPECT_EQ(testsupport::messages()[1].title, QString());
}

// The real box's answers each have an access key: "Salvare ???" is
// answered Sì, No or Annulla from the keyboard alone.
TEST(MsgBox, EachAnswerHasItsAccessKey)
{
    setMsgAnswerer({});
    const struct {
        Qt::Key tasto;
        int risposta;
    } casi[] = {{Qt::Key_S, vb::Yes}, {Qt::Key_N, vb::No}, {Qt::Key_A, vb::Cancel}};
    for (const auto &c : casi) {
        QTimer::singleShot(0, [&c] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                    QTest::keyClick(box, c.tasto);
        });
        // A key that answers nothing fails the case, not the whole run.
        QTimer::singleShot(2000, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible())
                    box->done(-1);
        });
        EXPECT_EQ(MsgBox(QStringLiteral("Salvare ???"), vb::YesNoCancel | vb::Question), c.risposta)
            << c.tasto;
    }
    testsupport::initHeadless();
}

// The real box: No is the default button, so Enter keeps the record.
TEST(MsgBox, DeleteQuestionAnswersNoOnEnter)
{
    setMsgAnswerer({});
    QString titolo, predefinito;
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                titolo = box->windowTitle();
                predefinito = box->defaultButton() ? box->defaultButton()->text() : QString();
                icona = box->icon();
                QTest::keyClick(box, Qt::Key_Return);
            }
    });
    const bool cancellare = chiediCancellazione(QStringLiteral("Cancellare questo memo ???"));
    testsupport::initHeadless();
    EXPECT_FALSE(cancellare);
    EXPECT_EQ(titolo, QStringLiteral("Cancella"));
    EXPECT_EQ(predefinito, QStringLiteral("&No"));
    EXPECT_EQ(icona, QMessageBox::Question);

    testsupport::messages().clear();
    testsupport::answerNext({vb::Yes});
    EXPECT_TRUE(chiediCancellazione(QStringLiteral("Cancellare questo documento ???")));
    ASSERT_EQ(testsupport::messages().size(), 1);
    EXPECT_EQ(testsupport::messages()[0].style, vb::YesNo | vb::Question | vb::DefaultButton2);
}

TEST(MsgBox, HourglassIsAStateNotACount)
{
    setHourglass(true);
    setHourglass(true);
    EXPECT_TRUE(hourglassShown());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    setHourglass(false);
    EXPECT_FALSE(hourglassShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    setHourglass(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(TextBox, MaxLengthLimitsTypingOnly)
{
    TextBox box;
    box.setMaxLength(5);
    box.show();
    QTest::keyClicks(&box, QStringLiteral("abcdefgh"));
    EXPECT_EQ(box.text(), QStringLiteral("abcde"));

    box.setText(QStringLiteral("un testo lungo")); // by code: kept whole
    EXPECT_EQ(box.text(), QStringLiteral("un testo lungo"));
    box.setCursorPosition(2);
    QTest::keyClick(&box, Qt::Key_X);
    EXPECT_EQ(box.text(), QStringLiteral("un testo lungo"));
    QTest::keyClick(&box, Qt::Key_Backspace); // shortening is always allowed
    EXPECT_EQ(box.text(), QStringLiteral("u testo lungo"));

    EXPECT_EQ(maxLengthOf(&box), 5);
    QLineEdit plain;
    EXPECT_EQ(maxLengthOf(&plain), 0);
    plain.setMaxLength(40);
    EXPECT_EQ(maxLengthOf(&plain), 40);
}

// Lengths count characters: an emoji or a flag's letters are never cut in
// half, in a TextBox or in a plain box given the same limit; control
// characters typed or pasted are dropped, and a run of line breaks and tabs
// becomes one blank, none at either end of the box's text; a paste that does
// not fit is refused whole.
TEST(TextBox, LengthsCountCharactersAndControlCharactersAreDropped)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // U+1F600, two UTF-16 units
    const QString bandiera = QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB9"); // two characters
    const QChar nul(0);
    const struct {
        int max;
        QString prima;
        bool tutto; // the paste replaces the whole text
        QString incollato;
        QString atteso;
    } casi[] = {
        {1, "", false, emoji, emoji},
        // A paste longer than the box is refused whole, never cut.
        {1, "", false, emoji + "M", ""},
        {1, "", false, "M" + emoji, ""},
        {3, "ab", false, emoji + emoji, "ab"},
        {3, "ab", false, emoji, "ab" + emoji},
        {3, "a" + emoji, false, "b", "a" + emoji + "b"},
        {3, "a" + emoji + "b", false, "c", "a" + emoji + "b"},
        {3, "abc", true, emoji + emoji + emoji + emoji, "abc"},
        {2, "", false, bandiera, bandiera},
        {3, "", false, "x" + bandiera, "x" + bandiera},
        {5, "", false,
         QString("a\tb\x01"
                 "c") +
             nul + "d\x1B",
         "a bcd"},
        {0, "", false, QString("x\x7Fy") + QChar(0x85) + "z", "xyz"},
        {0, "", false, "riga uno\nriga due\r\n", "riga uno riga due"},
        {0, "", false, "\r\nD'Alò\r\n\r\nGiovanni\n", "D'Alò Giovanni"},
        {0, "Rossi", false, "\nMario", "Rossi Mario"},
        {0, "Rossi", false, "\r\n", "Rossi"},
        {0, "Punto", true, "Punto\rEvo\x01", "Punto Evo"},
        {0, "", false, QString("Alfa") + QChar(0x2028) + "Romeo" + QChar(0x2029), "Alfa Romeo"},
        {9, "", false, "Fiat\r\nPanda 4x4", ""},
        {14, "", false, "Fiat\r\nPanda 4x4", "Fiat Panda 4x4"},
        {4, "", false, QString("\t") + emoji + "\x07" + emoji + nul + emoji + emoji,
         emoji + emoji + emoji + emoji},
        {4, "", false, QString("\t") + emoji + "\x07" + emoji + nul + emoji + emoji + emoji, ""},
        // A tab copied from a spreadsheet parts two words as a blank does.
        {0, "", false, "Autosalone\tPaglia\t\tS.r.l.\t", "Autosalone Paglia S.r.l."},
    };
    TextBox textBox;
    QLineEdit semplice;
    for (QLineEdit *box : {static_cast<QLineEdit *>(&textBox), &semplice}) {
        box->show();
        for (const auto &c : casi) {
            SCOPED_TRACE(box->metaObject()->className() + std::string(" max ") + std::to_string(c.max) + " " +
                         c.incollato.toStdString());
            limitaCaratteri(box, c.max);
            box->setText(c.prima);
            if (c.tutto)
                box->selectAll();
            else
                box->end(false);
            box->insert(c.incollato);
            EXPECT_EQ(box->text(), c.atteso);
            EXPECT_EQ(box->text().toUtf8(), c.atteso.toUtf8()); // nothing half a character
            EXPECT_EQ(maxLengthOf(box), c.max);
        }
    }
    EXPECT_EQ(contaCaratteri(emoji + "a" + bandiera), 4);
    EXPECT_EQ(primiCaratteri(emoji + "a" + bandiera, 2), emoji + "a");
    EXPECT_EQ(primiCaratteri(emoji + "a", 1), emoji);
    EXPECT_EQ(primiCaratteri(emoji + "a", 0), "");
    EXPECT_EQ(primiCaratteri("Niccolò", 10), "Niccolò");

    // Typed one by one, as at the keyboard.
    limitaCaratteri(&semplice, 1);
    semplice.clear();
    QTest::keyClicks(&semplice, "FM");
    EXPECT_EQ(semplice.text(), "F");
}

TEST(MaskEdBox, ShowsPromptsAndLiterals)
{
    MaskEdBox box;
    box.setMask(QStringLiteral("##/##/####"));
    EXPECT_EQ(box.text(), QStringLiteral("__/__/____"));
    EXPECT_EQ(box.clipText(), QString());
    EXPECT_TRUE(box.isBlank());

    box.show();
    box.setCursorPosition(0);
    QTest::keyClicks(&box, QStringLiteral("05a032024"));
    EXPECT_EQ(box.text(), QStringLiteral("05/03/2024"));
    EXPECT_EQ(box.clipText(), QStringLiteral("05032024"));
    EXPECT_EQ(box.formattedText(), QStringLiteral("05/03/2024"));

    box.setText(QStringLiteral("1203"));
    EXPECT_EQ(box.text(), QStringLiteral("12/03/____"));
    box.setPromptChar(QLatin1Char('#'));
    EXPECT_EQ(box.text(), QStringLiteral("12/03/####"));

    MaskEdBox free;
    free.setText(QStringLiteral("qualsiasi"));
    EXPECT_EQ(free.text(), QStringLiteral("qualsiasi"));
}

TEST(SSTab, ClickTellsTheTabLeft)
{
    SSTab tabs;
    tabs.addPage(QStringLiteral("DATI PRATICA"));
    tabs.addPage(QStringLiteral("DATI VENDITA"));
    QSignalSpy spy(&tabs, &SSTab::click);
    tabs.setTab(1);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.first().first().toInt(), 0);
    EXPECT_EQ(tabs.tab(), 1);
}

TEST(Settings, DataFolderOrderAndMemoryOnly)
{
    Settings &s = Settings::instance();
    ASSERT_TRUE(s.memoryOnly());
    const QString savedRun = s.dataFolder();
    const QByteArray savedEnv = qgetenv("RUK_DATA");

    s.setDataFolder(QString());
    qputenv("RUK_DATA", "/tmp/ruk-da-ambiente");
    EXPECT_EQ(s.dataFolder(), QStringLiteral("/tmp/ruk-da-ambiente"));
    s.setDataFolder(QStringLiteral("/tmp/ruk-da-riga"));
    EXPECT_EQ(s.dataFolder(), QStringLiteral("/tmp/ruk-da-riga"));
    // The password goes with the data folder, copied or moved.
    EXPECT_EQ(s.passwordFile(), QStringLiteral("/tmp/ruk-da-riga/Utpw.pd"));
    s.setDataFolder(QString());
    qunsetenv("RUK_DATA");
    EXPECT_TRUE(s.dataFolder().endsWith(QStringLiteral("/ruk")));

    if (!savedEnv.isEmpty())
        qputenv("RUK_DATA", savedEnv);
    s.setDataFolder(savedRun);

    EXPECT_EQ(s.passwordFile(), QDir(savedRun).filePath(QStringLiteral("Utpw.pd")));
    EXPECT_FALSE(s.defaultPassword().isEmpty());
    s.setPrinterName(QStringLiteral("Ufficio"));
    EXPECT_EQ(s.printerName(), QStringLiteral("Ufficio"));
    s.setPrinterName(QString());
    EXPECT_FALSE(s.openPdfAfterPrint()); // set by the test start-up
}

TEST(Fonts, DesignFontsMapToLiberation)
{
    installFontSubstitutions();
    EXPECT_EQ(QFont::substitute(QStringLiteral("Arial")).toLower().toStdString(), "liberation sans");
    EXPECT_EQ(QFont::substitute(QStringLiteral("MS Sans Serif")).toLower().toStdString(), "liberation sans");
    EXPECT_EQ(QFontInfo(vbFont(QStringLiteral("Arial"), 9)).family().toStdString(), "Liberation Sans");
    const QFont f = vbFont(QStringLiteral("Arial"), 9.75, true);
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 9.75);
    EXPECT_TRUE(f.bold());
}

TEST(Desktop, OpenerReceivesThePath)
{
    QString opened;
    setFileOpener([&](const QString &path) {
        opened = path;
        return true;
    });
    EXPECT_TRUE(openWithDefaultProgram(QStringLiteral("/dati/Img/AB123CD_1.pdf")));
    EXPECT_EQ(opened, QStringLiteral("/dati/Img/AB123CD_1.pdf"));
    setFileOpener([](const QString &) { return true; });
}

} // namespace

namespace {

TEST(Lingua, QtOwnButtonsSpeakItalianAfterStartUp)
{
    ASSERT_TRUE(installaTraduzioniQt());
    EXPECT_TRUE(installaTraduzioniQt()); // once is enough
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::Close);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Sì"));
    EXPECT_EQ(box.button(QDialogButtonBox::Close)->text(), QStringLiteral("Chiudi"));
}

} // namespace
