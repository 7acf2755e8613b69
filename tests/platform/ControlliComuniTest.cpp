// What every control shares wherever it was made: pasted text in a one-line
// box, Tab out of a multi-line box, Enter on a focused button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "DataControl.h"
#include "Form.h"
#include "MsgBox.h"
#include "PlatformTestUtil.h"
#include "TestSupport.h"
#include "TextBox.h"
#include "VerificaCaselle.h"

using namespace platformtest;

namespace {

void incolla(QWidget *box, const QString &testo)
{
    QGuiApplication::clipboard()->setText(testo);
    QTest::keySequence(box, QKeySequence::Paste);
}

// A character no one-line box may hold.
bool rompeLaRiga(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029);
}

bool suUnaRiga(const QString &testo)
{
    return std::none_of(testo.cbegin(), testo.cend(), rompeLaRiga);
}

void attiva(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

} // namespace

// Every one-line box, however it was made and whether bound or not, turns a
// pasted run of line breaks into one blank and drops every other control
// character; a multi-line box keeps its line breaks.
TEST(ControlliComuni, PastedLineBreaksAndControlCharactersLeaveNoOneLineBox)
{
    Form w;
    w.resize(600, 400);
    auto *combo = new QComboBox(&w);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("RF01"), QStringLiteral("RF19")});
    auto *limitata = new QLineEdit(&w);
    limitata->setMaxLength(12);
    auto *senzaMaschera = new MaskEdBox(&w);
    auto *data = new MaskEdBox(&w);
    data->setMask(QStringLiteral("##/##/####"));
    auto *textBox = new TextBox(&w);
    auto *semplice = new QLineEdit(&w);
    struct Casella {
        const char *come;
        std::function<QLineEdit *()> casella;
    };
    const Casella caselle[] = {
        {"TextBox", [&] { return textBox; }},
        {"QLineEdit", [&] { return semplice; }},
        {"QLineEdit with a Qt limit", [&] { return limitata; }},
        {"MaskEdBox without a mask", [&] { return senzaMaschera; }},
        {"editable combo box", [&] { return combo->lineEdit(); }},
        {"QLineEdit made after the window showed",
         [&] {
             auto *tardi = new QLineEdit(&w);
             tardi->show();
             return tardi;
         }},
    };
    const struct {
        QString incollato;
        QString atteso;
    } testi[] = {
        {"Punto\nEvo", "Punto Evo"},
        {"D'Alò\r\n\r\nGiovanni\r\n", "D'Alò Giovanni"},
        {"\tÈrcole\x01\x1B" + QString(QChar(0x2028)) + "Citroën", "Èrcole Citroën"},
        {"Via Roma\r12", "Via Roma 12"},
    };
    w.show();
    for (const Casella &c : caselle) {
        QLineEdit *box = c.casella();
        for (const auto &t : testi) {
            SCOPED_TRACE(std::string(c.come) + ": " + t.incollato.toStdString());
            box->clear();
            incolla(box, t.incollato);
            // One that does not fit is refused whole: the box stays empty.
            const bool entra = maxLengthOf(box) == 0 || contaCaratteri(t.atteso) <= maxLengthOf(box);
            EXPECT_EQ(box->text(), entra ? t.atteso : QString());
            EXPECT_TRUE(suUnaRiga(box->text()));
        }
    }

    // A masked date takes the digits and nothing else.
    data->clear();
    data->setCursorPosition(0);
    incolla(data, QStringLiteral("05\r\n03\x01") + QChar(0x2028) + QStringLiteral("2026\n"));
    EXPECT_TRUE(suUnaRiga(data->QLineEdit::text()));
    EXPECT_TRUE(suUnaRiga(data->displayText()));

    // A multi-line box keeps what was pasted, line breaks and all.
    auto *memo = new QPlainTextEdit(&w);
    memo->show();
    incolla(memo, QStringLiteral("Tagliando eseguito\nGomme nuove"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Tagliando eseguito\nGomme nuove"));
}

// Tab leaves a multi-line box as it leaves any box, whoever made it.
TEST(ControlliComuni, TabLeavesAMultiLineBox)
{
    Form w;
    auto *prima = new QLineEdit(&w);
    auto *memo = new QPlainTextEdit(&w);
    auto *dopo = new QPushButton(QStringLiteral("Salva"), &w);
    prima->setGeometry(0, 0, 200, 25);
    memo->setGeometry(0, 30, 200, 80);
    dopo->setGeometry(0, 120, 100, 30);
    attiva(&w);
    memo->setPlainText(QStringLiteral("Note"));
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(memo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dopo);
    memo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(memo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), prima);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Note"));
}

// Enter (either key) on a focused push or tool button presses it once,
// whenever the button was made; a disabled one, a check box and a held key
// press nothing more.
TEST(ControlliComuni, EnterPressesTheFocusedButton)
{
    Form w;
    w.resize(400, 300);
    auto *casella = new QLineEdit(&w);
    casella->setGeometry(0, 0, 200, 25);
    attiva(&w);
    // Made after the window was first shown: no default of its own.
    auto *salva = new QPushButton(QStringLiteral("Salva"), &w);
    auto *strumento = new QToolButton(&w);
    strumento->setText(QStringLiteral("Aggi&ungi"));
    auto *spenta = new QToolButton(&w);
    spenta->setEnabled(false);
    auto *spunta = new QCheckBox(QStringLiteral("Pagato"), &w);
    int y = 30;
    for (QWidget *b : std::initializer_list<QWidget *>{salva, strumento, spenta, spunta}) {
        b->setGeometry(0, y, 120, 30);
        b->show();
        y += 35;
    }
    struct Caso {
        const char *nome;
        QAbstractButton *pulsante;
        Qt::Key tasto;
        bool autoRipetuto;
        int premuto;
    };
    const Caso casi[] = {
        {"push button, Return", salva, Qt::Key_Return, false, 1},
        {"push button, keypad Enter", salva, Qt::Key_Enter, false, 1},
        {"tool button, Return", strumento, Qt::Key_Return, false, 1},
        {"tool button, keypad Enter", strumento, Qt::Key_Enter, false, 1},
        {"tool button, held key", strumento, Qt::Key_Return, true, 0},
        {"disabled button", spenta, Qt::Key_Return, false, 0},
        {"check box", spunta, Qt::Key_Return, false, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QSignalSpy premuto(c.pulsante, &QAbstractButton::clicked);
        c.pulsante->setFocus(Qt::TabFocusReason);
        const bool selezionata = spunta->isChecked();
        QKeyEvent giu(QEvent::KeyPress, c.tasto,
                      c.tasto == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier, QString(),
                      c.autoRipetuto);
        QApplication::sendEvent(c.pulsante, &giu);
        QKeyEvent su(QEvent::KeyRelease, c.tasto, giu.modifiers(), QString(), c.autoRipetuto);
        QApplication::sendEvent(c.pulsante, &su);
        EXPECT_EQ(premuto.count(), c.premuto);
        EXPECT_EQ(spunta->isChecked(), selezionata);
    }
}

// A held key comes from X as a release and a press of one same time, over
// and over, and Qt leaves the pair unflagged when it does not read both at
// once (as after a print wait): the button is still pressed once for the
// whole hold, by Return as by the space bar; a new press, at a time of its
// own, presses it again.
TEST(ControlliComuni, AHeldKeyUnflaggedPressesOnce)
{
    Form w;
    w.resize(300, 100);
    auto *stampa = new QPushButton(QStringLiteral("Stampa"), &w);
    stampa->setGeometry(0, 0, 120, 30);
    attiva(&w);
    // As the system sends them: with the key's own code.
    const auto tasto = [&](QEvent::Type tipo, Qt::Key k, quint64 quando) {
        QKeyEvent e(tipo, k, Qt::NoModifier, k == Qt::Key_Space ? 65 : 36, 0, 0,
                    k == Qt::Key_Space ? QStringLiteral(" ") : QString());
        e.setTimestamp(quando);
        QApplication::sendEvent(stampa, &e);
    };
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(k == Qt::Key_Return ? "Return" : "space bar");
        stampa->setFocus(Qt::TabFocusReason);
        QSignalSpy premuto(stampa, &QAbstractButton::clicked);
        quint64 t = 1000;
        tasto(QEvent::KeyPress, k, t);
        for (int ripetizione = 0; ripetizione < 5; ++ripetizione) {
            t += 40;
            tasto(QEvent::KeyRelease, k, t);
            tasto(QEvent::KeyPress, k, t);
        }
        tasto(QEvent::KeyRelease, k, t + 30);
        EXPECT_EQ(premuto.count(), 1);
        tasto(QEvent::KeyPress, k, t + 500);
        tasto(QEvent::KeyRelease, k, t + 600);
        EXPECT_EQ(premuto.count(), 2);
    }
}

// A box declared to hold an amount refuses a letter, or a symbol no amount
// has (Shift held on the digit keys), as it is typed, whoever made it: the
// digits, sign, separators and euro sign typed around it stay.
// Other kinds and undeclared boxes take letters; the keys with Ctrl still
// act on the box.
TEST(ControlliComuni, AnAmountBoxRefusesLettersAsTheyAreTyped)
{
    Form w;
    w.resize(600, 300);
    auto *importo = new TextBox(&w);
    auto *conSegno = new QLineEdit(&w);
    auto *testo = new TextBox(&w);
    auto *chilometri = new QLineEdit(&w);
    auto *libera = new QLineEdit(&w);
    verificacaselle::dichiara(importo, {QStringLiteral("IMPONIBILE"), verificacaselle::Tipo::Importo});
    verificacaselle::dichiara(conSegno, {QStringLiteral("IVA"), verificacaselle::Tipo::ImportoConSegno});
    verificacaselle::dichiara(testo, {QStringLiteral("NOTE"), verificacaselle::Tipo::Testo, {50}});
    verificacaselle::dichiara(chilometri, {QStringLiteral("KM"), verificacaselle::Tipo::Chilometri});
    int y = 0;
    for (QWidget *b : std::initializer_list<QWidget *>{importo, conSegno, testo, chilometri, libera}) {
        b->setGeometry(0, y, 300, 25);
        y += 30;
    }
    attiva(&w);
    const struct {
        const char *nome;
        QLineEdit *box;
        QString digitato;
        QString tenuto;
    } casi[] = {
        {"amount", importo, QStringLiteral("1.2a34,5o6"), QStringLiteral("1.234,56")},
        {"signed amount, euro sign", conSegno, QStringLiteral("-€ 22,OO00"), QStringLiteral("-€ 22,00")},
        {"accented letter", importo, QStringLiteral("1È0"), QStringLiteral("10")},
        {"Shift held on the digit keys", importo, QStringLiteral("1!2@%)3_4"), QStringLiteral("1234")},
        {"text", testo, QStringLiteral("Sant'Agata 2"), QStringLiteral("Sant'Agata 2")},
        {"kilometres, refused at Salva", chilometri, QStringLiteral("12abc"), QStringLiteral("12abc")},
        {"undeclared", libera, QStringLiteral("Via Po 3"), QStringLiteral("Via Po 3")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        c.box->clear();
        c.box->setFocus(Qt::TabFocusReason);
        for (const QChar ch : c.digitato) {
            QKeyEvent giu(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(c.box, &giu);
            QKeyEvent su(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(c.box, &su);
        }
        EXPECT_EQ(c.box->text(), c.tenuto);
    }
    // Ctrl+A still selects, and what is typed then replaces the selection.
    importo->setText(QStringLiteral("500"));
    importo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(importo, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(importo->selectedText(), QStringLiteral("500"));
    QTest::keyClicks(importo, QStringLiteral("7x"));
    EXPECT_EQ(importo->text(), QStringLiteral("7"));
}

// A paste is one value: one the box cannot hold is refused whole, the box
// unchanged, with a message that names the box as its window labels it and
// says how many characters it holds, whoever made the box and however it
// is labelled. A tab pasted between two words is a blank.
TEST(ControlliComuni, APasteThatDoesNotFitIsRefusedWholeNamingTheBox)
{
    Form w;
    w.resize(700, 300);
    auto *fax = new TextBox(&w);
    fax->setMaxLength(16);
    auto *etichettaFax = new QLabel(QStringLiteral("&FAX:"), &w);
    etichettaFax->setBuddy(fax);
    auto *denominazione = new QLineEdit(&w);
    verificacaselle::dichiara(denominazione,
                              {QStringLiteral("DENOMINAZIONE"), verificacaselle::Tipo::Testo, {0, 40}});
    // A label laid beside its box, as the older windows lay it.
    auto *etichettaCitta = new QLabel(QStringLiteral("CITTA'"), &w);
    auto *citta = new TextBox(&w);
    citta->setMaxLength(24);
    etichettaFax->setGeometry(0, 0, 90, 25);
    fax->setGeometry(100, 0, 200, 25);
    denominazione->setGeometry(100, 40, 400, 25);
    etichettaCitta->setGeometry(0, 80, 90, 25);
    citta->setGeometry(100, 80, 200, 25);
    attiva(&w);
    const QString lungo = QString(300, QLatin1Char('9'));
    const QString parole = QStringLiteral("Sant'Agata dè Goti ").repeated(22);
    const struct {
        const char *nome;
        QLineEdit *box;
        QString prima;
        bool tutto; // the paste replaces the whole text
        QString incollato;
        QString atteso;  // empty: refused, the box as before
        QString casella; // named by the refusal
        int tiene;
    } casi[] = {
        {"fax", fax, "0861 123456", true, lungo, {}, "FAX", 16},
        {"fax, one more than it holds", fax, "", false, "0861 123456789012", {}, "FAX", 16},
        {"fax, one more once added", fax, "0861 ", false, "123456789012", {}, "FAX", 16},
        // Pasted over the whole text it starts like: still one value, not one key.
        {"fax, the whole text replaced", fax, "0861 12345678901", true, "0861 123456789012", {}, "FAX", 16},
        {"fax that fits", fax, "", false, "0861\t123456", "0861 123456", {}, 0},
        {"declared", denominazione, "Autosalone Paglia", true, parole, {}, "DENOMINAZIONE", 40},
        {"declared, a tab",
         denominazione,
         "",
         false,
         "Autosalone\tPaglia S.r.l.",
         "Autosalone Paglia S.r.l.",
         {},
         0},
        {"label beside", citta, "Pescara", true, parole, {}, "CITTA'", 24},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        c.box->setText(c.prima);
        c.box->setFocus(Qt::TabFocusReason);
        if (c.tutto)
            c.box->selectAll();
        else
            c.box->end(false);
        testsupport::messages().clear();
        incolla(c.box, c.incollato);
        testsupport::pump();
        if (!c.atteso.isEmpty()) {
            EXPECT_EQ(c.box->text(), c.atteso);
            EXPECT_TRUE(testsupport::messages().isEmpty());
            continue;
        }
        EXPECT_EQ(c.box->text(), c.prima);
        ASSERT_EQ(testsupport::messages().size(), 1);
        const QString testo = testsupport::messages().first().text;
        EXPECT_TRUE(testo.contains(QStringLiteral("\"%1\"").arg(c.casella))) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QStringLiteral("al massimo %1 caratteri").arg(c.tiene)))
            << testo.toStdString();
        EXPECT_TRUE(c.box->hasFocus());
    }
}

// A fiscal code, a VAT number and a plate kept without blanks take their one
// form however they are typed or pasted, and their blanks never use up the
// box; a character that came from unreadable UTF-8 never gets in.
TEST(ControlliComuni, AnIdentifierTakesItsOneForm)
{
    using verificacaselle::Tipo;
    Form w;
    w.resize(600, 300);
    auto *cf = new TextBox(&w);
    auto *piva = new TextBox(&w);
    auto *targa = new QLineEdit(&w);
    verificacaselle::dichiara(
        cf,
        {QStringLiteral("COD. FISC."), Tipo::Testo, {0, 16, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
    verificacaselle::dichiara(
        piva, {QStringLiteral("P. IVA"), Tipo::Testo, {0, 11, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
    verificacaselle::dichiara(
        targa, {QStringLiteral("TARGA"), Tipo::Testo, {0, 10, 0, FormaIdentificativo::MaiuscoloSenzaSpazi}});
    int y = 0;
    for (QWidget *b : std::initializer_list<QWidget *>{cf, piva, targa}) {
        b->setGeometry(0, y, 300, 25);
        y += 30;
    }
    attiva(&w);
    const QString illeggibile = QString::fromUtf8("AB\xFF\xFE"
                                                  "123");
    ASSERT_TRUE(illeggibile.contains(QChar(QChar::ReplacementCharacter)));
    const struct {
        const char *nome;
        QLineEdit *box;
        bool incollato;
        QString testo;
        QString atteso; // empty: refused
    } casi[] = {
        {"fiscal code pasted", cf, true, "rss mra 80a01 h501u", "RSSMRA80A01H501U"},
        {"fiscal code typed", cf, false, "rss mra 80a01 h501u", "RSSMRA80A01H501U"},
        {"VAT typed", piva, false, "01234 567 897", "01234567897"},
        {"VAT pasted", piva, true, "01234 567 897", "01234567897"},
        {"VAT pasted with a tab", piva, true, "01234\t567897", "01234567897"},
        {"foreign VAT drops its blanks, keeps its letters", piva, true, "atu 1234567", "ATU1234567"},
        {"VAT with a no-break blank", piva, true, QString::fromUtf8("01234\u00a0567897"), "01234567897"},
        {"plate typed", targa, false, "ab 123 cd", "AB123CD"},
        {"plate pasted", targa, true, " ef 456 gh ", "EF456GH"},
        {"unreadable UTF-8", targa, true, illeggibile, {}},
        {"unreadable UTF-8 in a fiscal code", cf, true, illeggibile, {}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        c.box->clear();
        c.box->setFocus(Qt::TabFocusReason);
        testsupport::messages().clear();
        if (c.incollato)
            incolla(c.box, c.testo);
        else
            QTest::keyClicks(c.box, c.testo);
        testsupport::pump();
        EXPECT_EQ(c.box->text(), c.atteso);
        EXPECT_EQ(testsupport::messages().size(), c.atteso.isEmpty() ? 1 : 0);
        // Whatever wrote the box, its check stores the one form.
        const verificacaselle::DichiarazioneCasella d = *verificacaselle::dichiarazione(c.box);
        if (!c.atteso.isEmpty()) {
            EXPECT_EQ(verificacaselle::normalizza(d.tipo, c.testo.trimmed(), d.limiti), c.atteso);
        }
    }
    const verificacaselle::DichiarazioneCasella d = *verificacaselle::dichiarazione(targa);
    EXPECT_FALSE(verificacaselle::normalizza(d.tipo, illeggibile, d.limiti));
}

// Alt with a letter is an access key, never a letter in the box: in a
// window with no access keys, and with the key of a button of the window.
TEST(ControlliComuni, AltWithALetterNeverTypesIntoABox)
{
    Form w;
    w.resize(400, 200);
    auto *box = new QLineEdit(&w);
    auto *memo = new QPlainTextEdit(&w);
    auto *salva = new QPushButton(QStringLiteral("&Salva"), &w);
    box->setGeometry(0, 0, 200, 25);
    memo->setGeometry(0, 40, 200, 60);
    salva->setGeometry(0, 120, 100, 30);
    attiva(&w);
    box->setText(QStringLiteral("1/1/27"));
    box->setFocus(Qt::TabFocusReason);
    box->end(false);
    for (const Qt::Key k : {Qt::Key_X, Qt::Key_7, Qt::Key_E})
        QTest::keyClick(box, k, Qt::AltModifier);
    EXPECT_EQ(box->text(), QStringLiteral("1/1/27"));
    memo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(memo, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(memo->toPlainText(), QString());
    // Nor the key of the window's own button.
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    testsupport::pump();
    EXPECT_EQ(box->text(), QStringLiteral("1/1/27"));
    // Typed without Alt, the letter goes in.
    QTest::keyClick(box, Qt::Key_S);
    EXPECT_EQ(box->text(), QStringLiteral("1/1/27s"));
}

// A list, editable or not, and a number box are no place for Alt with a
// letter either: the list never moves to an entry starting with it (a
// customer's nation turned to "DD - GERMANIA" by the key of Modifica), and
// the window's button with that key is pressed all the same.
TEST(ControlliComuni, AltWithALetterNeverChangesAListOrANumberBox)
{
    const QStringList nazioni{QStringLiteral("IT - ITALIA"),
                              QStringLiteral("DD - GERMANIA (REPUBBLICA DEMOCRATICA)"),
                              QStringLiteral("DE - GERMANIA"), QStringLiteral("GR - GRECIA")};
    struct Caso {
        const char *nome;
        std::function<QWidget *(QWidget *)> crea;
        std::function<QString(QWidget *)> valore;
    };
    const auto lista = [&nazioni](bool scrivibile) {
        return [&nazioni, scrivibile](QWidget *w) -> QWidget * {
            auto *c = new QComboBox(w);
            c->setEditable(scrivibile);
            c->addItems(nazioni);
            c->setCurrentIndex(0);
            return c;
        };
    };
    const auto testoLista = [](QWidget *c) { return static_cast<QComboBox *>(c)->currentText(); };
    const Caso casi[] = {
        {"box", [](QWidget *w) -> QWidget * { return new QLineEdit(QStringLiteral("Via Po"), w); },
         [](QWidget *c) { return static_cast<QLineEdit *>(c)->text(); }},
        {"editable list", lista(true), testoLista},
        {"list", lista(false), testoLista},
        {"number box",
         [](QWidget *w) -> QWidget * {
             auto *s = new QSpinBox(w);
             s->setRange(0, 9999);
             s->setValue(7);
             return s;
         },
         [](QWidget *c) { return QString::number(static_cast<QSpinBox *>(c)->value()); }},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        Form w;
        w.resize(400, 200);
        QWidget *controllo = caso.crea(&w);
        controllo->setGeometry(0, 0, 300, 25);
        auto *modifica = new QPushButton(QStringLiteral("Mo&difica"), &w);
        modifica->setGeometry(0, 120, 100, 30);
        int premuto = 0;
        QObject::connect(modifica, &QPushButton::clicked, &w, [&premuto] { ++premuto; });
        attiva(&w);
        controllo->setFocus(Qt::TabFocusReason);
        const QString prima = caso.valore(controllo);
        // G answers to nothing, D to Modifica, 5 to nothing.
        for (const Qt::Key k : {Qt::Key_G, Qt::Key_D, Qt::Key_5})
            QTest::keyClick(QApplication::focusWidget(), k, Qt::AltModifier);
        testsupport::pump();
        EXPECT_EQ(caso.valore(controllo), prima);
        // An access key presses its button as a click shown, a moment later.
        for (int i = 0; i < 50 && premuto == 0; ++i)
            QTest::qWait(10);
        EXPECT_EQ(premuto, 1);
    }
}

// A value longer than its box, put there by the program, shows from its
// start, whether the box was filled before its window was shown or after,
// alone or inside a list; what the operator types keeps the caret at its end.
TEST(ControlliComuni, AValueTheProgramPutsInANarrowBoxShowsFromItsStart)
{
    const QString veicolo =
        QStringLiteral("Mercedes-Benz Classe V 250 d Automatic Premium Long Extralong Nero Ossidiana");
    Form w;
    w.resize(500, 200);
    auto *prima = new QLineEdit(&w);
    auto *dopo = new QLineEdit(&w);
    auto *lista = new QComboBox(&w);
    lista->setEditable(true);
    auto *scritta = new QLineEdit(&w);
    int y = 0;
    for (QWidget *c : {static_cast<QWidget *>(prima), static_cast<QWidget *>(dopo),
                       static_cast<QWidget *>(lista), static_cast<QWidget *>(scritta)}) {
        c->setGeometry(0, y, 120, 25);
        y += 30;
    }
    prima->setObjectName(QStringLiteral("prima"));
    dopo->setObjectName(QStringLiteral("dopo"));
    prima->setText(veicolo);
    // The operator's box has the focus when the window comes.
    scritta->setFocus();
    attiva(&w);
    dopo->setText(veicolo);
    lista->setEditText(veicolo);
    for (QLineEdit *box : {prima, dopo, lista->lineEdit()}) {
        ASSERT_GT(box->fontMetrics().horizontalAdvance(box->text()), box->width());
        EXPECT_EQ(box->cursorPosition(), 0) << box->objectName().toStdString();
    }
    scritta->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(scritta, veicolo);
    EXPECT_EQ(scritta->text(), veicolo);
    EXPECT_EQ(scritta->cursorPosition(), veicolo.size());
}

// A chooser whose entries name a long make, model and owner, and a question
// listing them in its text, open wholly inside the screen with their
// buttons in reach; a short one keeps its own size.
TEST(ControlliComuni, ADialogOpensInsideTheScreenHoweverLongItsEntries)
{
    const QString lunga = QStringLiteral("Pratica n° 5 - Volkswagen Veicoli Commerciali Transporter T6.1 "
                                         "Kombi 2.0 TDI 150 CV DSG 4Motion Passo "
                                         "Lungo Highline - Dell'Acqua Bianchi Sforza Visconti di Castelnuovo "
                                         "Berardenga e Montalcino Pierangelo "
                                         "Maria Giuseppe Benedetto Nicolò Ferdinando Zaccaria");
    struct Caso {
        const char *nome;
        std::function<void(QInputDialog &)> prepara;
    };
    const Caso casi[] = {
        {"chooser",
         [&](QInputDialog &d) {
             d.setLabelText(QStringLiteral("Più pratiche con questa targa: scegliere la pratica"));
             d.setComboBoxItems({QStringLiteral("Pratica n° 4 - Mercedes-Benz Classe V 250 d"), lunga});
         }},
        {"question listing them",
         [&](QInputDialog &d) {
             d.setLabelText(
                 QStringLiteral("Più pratiche hanno questa targa: scrivere il numero della riga.\n1) ") +
                 lunga + QStringLiteral("\n2) ") + lunga);
             d.setTextValue(QStringLiteral("1"));
         }},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        QInputDialog d;
        d.setWindowTitle(QStringLiteral("Scelta pratica"));
        caso.prepara(d);
        d.show();
        testsupport::pump();
        const QRect area = d.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(d.frameGeometry())) << d.frameGeometry().width() << " > " << area.width();
        for (QAbstractButton *b : d.findChildren<QAbstractButton *>())
            EXPECT_TRUE(area.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                << b->text().toStdString();
        d.reject();
    }
    QInputDialog breve;
    breve.setComboBoxItems({QStringLiteral("Pratica n° 2 - Škoda Octavia")});
    const QSize propria = breve.sizeHint();
    breve.show();
    testsupport::pump();
    EXPECT_EQ(breve.size(), propria);
    breve.reject();
}
