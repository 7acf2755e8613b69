// Every window of the program's own list (the main window's buttons and the
// entries of "Altre funzioni"), opened on an archive whose grids hold rows,
// used from the keyboard alone: Tab reaches every box and button and leaves
// every grid, a paste leaves no line break or control character in any
// one-line box, Enter on a focused button presses it, Alt with a letter
// no button answers changes no box, list or number box, and a value wider
// than its box shows from its start as the window opens. A window added
// to the list later is covered without touching this test.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <functional>

#include "MDIForm1.h"
#include "PictureButton.h"
#include "ShellTestUtil.h"

using namespace shelltest;

namespace {

class TastieraFinestre : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        addParametri();
        // A row in the grids the windows open on.
        addRow("Pratiche.mdb", "Pratica",
               {{"NumRif", 41},
                {"Marca", "Alfa Romeo"},
                {"Modello", "Giulietta 1.6 JTDm 120 CV Super Sprint Veloce Quadrifoglio Verde"},
                {"Targa", "FG418KL"}});
        addRow("Clienti.mdb", "Clienti", {{"Cognome", "D'ANNUNZIO"}, {"Nome", "NICOLÒ"}});
        addRow("Tabelle.mdb", "Fornitori", {{"Denominazione", "AUTOCARROZZERIA SANT'ANNA S.R.L."}});
        addRow("Tabelle.mdb", "Agenzie", {{"Denominazione", "AGENZIA PRATICHE AUTO CANTÙ"}});
        addRow("Tabelle.mdb", "Canali", {{"Canale", "PRIVATI"}});
        addRow("Tabelle.mdb", "Clienti", {{"Denominazione", "ÈRCOLE VEICOLI INDUSTRIALI"}});
        addRow("FattureIva.mdb", "FattureIva",
               {{"NumeroFattura", 12},
                {"TipoFattura", "2026"},
                {"Cliente", "AUTOTRASPORTI SANT'AGATA DI PÀOLO BELLÈ & FIGLI S.R.L. UNIPERSONALE"},
                {"IndirizzoCliente", "VIA DEI MILLE 127/B INT. 4 SCALA C PRESSO CONDOMINIO LE GINESTRE"}});
        addRow("FattureIva1.mdb", "FattureIva", {{"NumeroFattura", 3}, {"TipoFattura", "2026"}});
        addRow("FattureEsenti.mdb", "FattureEsenti", {{"NumeroFattura", 7}, {"TipoFattura", "2026"}});
        addRow("Noleggio.mdb", "Noleggio", {{"Cognome", "SANTAMARIA"}});
        addRow("Veicoli.mdb", "Veicoli", {{"Targa", "EZ902MN"}});
        addRow("Contratti.mdb", "Contratti", {{"NContratto", 5}});
        addRow("Trasporto.mdb", "Trasporto", {{"Numero", 2}});
        addRow("Preventivi.mdb", "Preventivi", {{"NumeroPreventivo", 9}, {"Descrizione1", "Fiat Panda 4x4"}});
        addRow("scadenze.mdb", "Crediti",
               {{"Numero Registrazione", 3},
                {"Debitore", "D'ANNUNZIO"},
                {"Scadenza", QDate(2026, 5, 31)},
                {"Importo", 0}});
    }
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        ShellTest::TearDown();
    }
};

// The program's own list of windows, but the program's end.
QList<Lanciatore> lanciatori(MDIForm1 *m)
{
    QList<Lanciatore> out = lanciatoriDelProgramma(*m);
    out.removeIf([](const Lanciatore &l) { return l.nome == QStringLiteral("Command2"); });
    return out;
}

QList<Form *> finestreAperte()
{
    QList<Form *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<Form *>(w); f && f->isVisible() && !qobject_cast<MDIForm1 *>(f))
            out << f;
    return out;
}

QString nome(const QWidget *w)
{
    if (!w)
        return QStringLiteral("(nessuno)");
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        n += QStringLiteral(" \"") + b->text() + QLatin1Char('"');
    return n;
}

// The controls the operator works with: boxes, lists, grids and buttons
// that Tab may stop on in window `f`.
QList<QWidget *> fermate(Form *f)
{
    QList<QWidget *> out;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        const bool controllo = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                               qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                               qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w) ||
                               qobject_cast<QAbstractItemView *>(w);
        if (!controllo || w->window() != f || !w->isVisibleTo(f) || !w->isEnabled() ||
            (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || w->focusProxy())
            continue;
        // A locked box is no stop.
        if (!casellaDaRiempire(w) && (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                                      qobject_cast<QTextEdit *>(w)))
            continue;
        // An editor inside another control (a grid's cell, a spin box) is that control's.
        bool interno = false;
        for (QWidget *p = w->parentWidget(); p && p != f; p = p->parentWidget())
            interno = interno || qobject_cast<QAbstractItemView *>(p) ||
                      qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p);
        if (!interno)
            out << w;
    }
    return out;
}

// Radio buttons of one group take the focus as one control.
bool raggiunto(QWidget *w, const QSet<QWidget *> &visti)
{
    if (visti.contains(w))
        return true;
    if (!qobject_cast<QRadioButton *>(w))
        return false;
    for (QWidget *v : visti)
        if (qobject_cast<QRadioButton *>(v) && v->parentWidget() == w->parentWidget())
            return true;
    return false;
}

bool suUnaRiga(const QString &testo)
{
    for (QChar c : testo)
        if (c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029))
            return false;
    return true;
}

// Tab from the first stop round the window: every stop is reached, and
// no grid or box keeps the focus.
void controllaTab(Form *f, const QString &caso)
{
    const QList<QWidget *> attese = fermate(f);
    if (attese.isEmpty())
        return;
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f)) << caso.toStdString();
    attese.first()->setFocus(Qt::TabFocusReason);
    QSet<QWidget *> visti;
    const int passi = int(attese.size()) * 2 + 10;
    for (int i = 0; i < passi; ++i) {
        QWidget *fuoco = QApplication::focusWidget();
        if (!fuoco || fuoco->window() != f)
            break;
        visti << fuoco;
        QTest::keyClick(fuoco, Qt::Key_Tab);
    }
    QStringList mancanti;
    for (QWidget *w : attese)
        if (!raggiunto(w, visti) && w->isVisibleTo(f) && w->isEnabled())
            mancanti << nome(w);
    EXPECT_TRUE(mancanti.isEmpty()) << caso.toStdString() << ": Tab never reaches "
                                    << mancanti.join(QStringLiteral(", ")).toStdString();
}

// Pasted into every one-line box of the window that takes typing.
void controllaIncolla(Form *f, const QString &caso)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Alfa\r\nRomeo\x01\t") + QChar(0x2028) +
                                          QStringLiteral("Giulia\n"));
    for (QLineEdit *box : f->findChildren<QLineEdit *>()) {
        if (box->window() != f || !box->isVisibleTo(f) || !box->isEnabled() || box->isReadOnly())
            continue;
        box->end(false);
        QTest::keySequence(box, QKeySequence::Paste);
        const QString testo = box->QLineEdit::text();
        EXPECT_TRUE(suUnaRiga(testo))
            << caso.toStdString() << ", " << nome(box).toStdString() << ": " << testo.toStdString();
        EXPECT_TRUE(suUnaRiga(box->displayText())) << caso.toStdString() << ", " << nome(box).toStdString();
        if (testo.contains(QStringLiteral("Alfa")) && testo.contains(QStringLiteral("Giulia"))) {
            EXPECT_TRUE(testo.contains(QStringLiteral("Alfa Romeo Giulia")))
                << caso.toStdString() << ", " << nome(box).toStdString() << ": " << testo.toStdString();
        }
    }
}

// Enter on each focused button presses it once. What the buttons do is
// not run: their own connections are taken off first.
void controllaInvio(Form *f, const QString &caso)
{
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f)) << caso.toStdString();
    for (QWidget *w : fermate(f)) {
        auto *b = qobject_cast<QAbstractButton *>(w);
        if (!b || !(qobject_cast<QPushButton *>(b) || qobject_cast<QToolButton *>(b)) || !b->isEnabled())
            continue;
        QObject::disconnect(b, nullptr, nullptr, nullptr);
        int premuto = 0;
        QObject::connect(b, &QAbstractButton::clicked, b, [&premuto] { ++premuto; });
        b->setFocus(Qt::TabFocusReason);
        for (Qt::Key tasto : {Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(b, tasto, tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(premuto, 2) << caso.toStdString() << ", " << nome(b).toStdString();
    }
}

// Every box of the window wider in its value than itself, but the one the
// operator types in, shows the value's start; returns how many it tried.
int controllaPrincipio(Form *f, const QString &caso)
{
    int provate = 0;
    for (QLineEdit *box : f->findChildren<QLineEdit *>()) {
        if (box->window() != f || !box->isVisible() || box->hasFocus() || box->hasSelectedText() ||
            box->fontMetrics().horizontalAdvance(box->displayText()) <= box->contentsRect().width())
            continue;
        ++provate;
        EXPECT_EQ(box->cursorPosition(), 0)
            << caso.toStdString() << ", " << nome(box).toStdString() << ": " << box->text().toStdString();
    }
    return provate;
}

// What a box, list or number box shows.
QString valoreMostrato(QWidget *w)
{
    if (auto *c = qobject_cast<QComboBox *>(w))
        return QString::number(c->currentIndex()) + QLatin1Char(' ') + c->currentText();
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return s->text();
    if (auto *b = qobject_cast<QLineEdit *>(w))
        return b->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        return m->toPlainText();
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return t->toPlainText();
    return {};
}

// Alt with a letter that no button, caption or page of the window answers,
// pressed in each of its boxes, lists and number boxes: nothing changes.
void controllaAlt(Form *f, const QString &caso)
{
    QSet<QString> usati;
    for (QWidget *w : f->findChildren<QWidget *>()) {
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            usati << QKeySequence::mnemonic(b->text()).toString();
        else if (auto *l = qobject_cast<QLabel *>(w))
            usati << QKeySequence::mnemonic(l->text()).toString();
        else if (auto *t = qobject_cast<QTabBar *>(w))
            for (int i = 0; i < t->count(); ++i)
                usati << QKeySequence::mnemonic(t->tabText(i)).toString();
    }
    for (QMenu *m : f->findChildren<QMenu *>())
        for (QAction *a : m->actions())
            usati << QKeySequence::mnemonic(a->text()).toString();
    Qt::Key libero = Qt::Key_unknown;
    for (int k = Qt::Key_A; k <= Qt::Key_Z && libero == Qt::Key_unknown; ++k)
        if (!usati.contains(QKeySequence(Qt::ALT | Qt::Key(k)).toString()))
            libero = Qt::Key(k);
    ASSERT_NE(libero, Qt::Key_unknown) << caso.toStdString();
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(f)) << caso.toStdString();
    for (QWidget *w : fermate(f)) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QAbstractItemView *>(w) || !w->isVisible() ||
            !w->isEnabled())
            continue;
        w->setFocus(Qt::TabFocusReason);
        testsupport::pump();
        if (QApplication::focusWidget() != w)
            continue;
        const QString prima = valoreMostrato(w);
        QTest::keyClick(w, libero, Qt::AltModifier);
        testsupport::pump();
        if (!w->isVisible())
            continue;
        EXPECT_EQ(valoreMostrato(w), prima)
            << caso.toStdString() << ", " << nome(w).toStdString() << ", Alt+" << char(libero);
    }
}

} // namespace

TEST_F(TastieraFinestre, EveryWindowWorksFromTheKeyboardAndTakesNoPastedLineBreak)
{
    const QList<Lanciatore> elenco = lanciatori(form<MDIForm1>());
    ASSERT_GE(elenco.size(), 40);
    testsupport::closeAllForms();
    int finestre = 0;
    int lunghe = 0;
    // One window at a time, from a main window of its own.
    for (const Lanciatore &l : elenco) {
        MDIForm1 *m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        testsupport::pump();
        lancia(*m, l);
        testsupport::pump();
        for (Form *f : finestreAperte()) {
            const QString caso =
                l.nome + QStringLiteral(" → ") + QString::fromLatin1(f->metaObject()->className());
            SCOPED_TRACE(caso.toStdString());
            ++finestre;
            lunghe += controllaPrincipio(f, caso);
            controllaTab(f, caso);
            controllaIncolla(f, caso);
            controllaAlt(f, caso);
            controllaInvio(f, caso);
        }
        testsupport::closeAllForms();
        testsupport::messages().clear();
    }
    EXPECT_GE(finestre, 40);
    EXPECT_GT(lunghe, 0);
}

// A letter that deletes in one window never does something else in another:
// Alt+E pressed out of habit never deletes.
TEST_F(TastieraFinestre, AnAccessKeyThatDeletesDeletesInEveryWindow)
{
    const QList<Lanciatore> elenco = lanciatori(form<MDIForm1>());
    testsupport::closeAllForms();
    struct Uso {
        QString finestra, testo;
        bool elimina;
    };
    QMap<QString, QList<Uso>> usi;
    for (const Lanciatore &l : elenco) {
        MDIForm1 *m = form<MDIForm1>();
        ASSERT_TRUE(m->avvia());
        m->show();
        testsupport::pump();
        lancia(*m, l);
        testsupport::pump();
        for (Form *f : finestreAperte())
            for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
                const QString tasto = QKeySequence::mnemonic(b->text()).toString();
                if (tasto.isEmpty() || b->window() != f)
                    continue;
                const QString testo = b->text().remove(QLatin1Char('&')).trimmed().toLower();
                const bool elimina = cancellazione(b) || testo.startsWith(QLatin1String("elimina")) ||
                                     testo.startsWith(QLatin1String("cancella"));
                usi[tasto] << Uso{QString::fromLatin1(f->metaObject()->className()), b->text(), elimina};
            }
        testsupport::closeAllForms();
        testsupport::messages().clear();
    }
    ASSERT_FALSE(usi.isEmpty());
    QStringList doppi;
    for (auto it = usi.cbegin(); it != usi.cend(); ++it) {
        QStringList elimina, altro;
        for (const Uso &u : it.value())
            (u.elimina ? elimina : altro) << u.finestra + QStringLiteral(" \"") + u.testo + QLatin1Char('"');
        if (!elimina.isEmpty() && !altro.isEmpty())
            doppi << it.key() + QStringLiteral(" deletes in ") + elimina.join(QStringLiteral(", ")) +
                         QStringLiteral(" and is ") + altro.join(QStringLiteral(", "));
    }
    EXPECT_TRUE(doppi.isEmpty()) << doppi.join(QStringLiteral("; ")).toStdString();
}
