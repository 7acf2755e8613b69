// Boxes that declare their kind and bounds beside their name: typed or
// pasted values are never cut, a refusal names the box, brings its tab
// forward and puts the focus in it, and a valid value is written back in
// its stored form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "Form.h"
#include "MsgBox.h"
#include "PlatformTestUtil.h"
#include "TestSupport.h"
#include "TextBox.h"
#include "VerificaCaselle.h"

using namespace platformtest;
using verificacaselle::Tipo;

namespace {

// A window of two tabs: the pick-up on the first, the return, the deposit,
// the excess and the notes on the second.
struct Lettera {
    Form w;
    QTabWidget *schede = nullptr;
    TextBox *ritiro = nullptr, *consegna = nullptr, *kmInizio = nullptr, *kmFine = nullptr,
            *caparra = nullptr, *franchigia = nullptr, *peso = nullptr;
    QPlainTextEdit *note = nullptr;

    Lettera()
    {
        auto *l = new QVBoxLayout(&w);
        schede = new QTabWidget(&w);
        l->addWidget(schede);
        auto *primo = new QWidget;
        auto *secondo = new QWidget;
        schede->addTab(primo, QStringLiteral("LOCATARIO"));
        schede->addTab(secondo, QStringLiteral("DATI NOLEGGIO"));
        auto *l1 = new QVBoxLayout(primo);
        auto *l2 = new QVBoxLayout(secondo);
        auto box = [](QVBoxLayout *lay, int lunghezza) {
            auto *b = new TextBox;
            b->setMaxLength(lunghezza);
            lay->addWidget(b);
            return b;
        };
        ritiro = box(l1, 10);
        kmInizio = box(l1, 15);
        consegna = box(l2, 10);
        kmFine = box(l2, 15);
        caparra = box(l2, 11);
        franchigia = box(l2, 11);
        peso = box(l2, 20);
        note = new QPlainTextEdit;
        l2->addWidget(note);
        using verificacaselle::dichiara;
        dichiara(ritiro, {QStringLiteral("Data Ritiro"), Tipo::Data});
        dichiara(kmInizio, {QStringLiteral("Km Iniziali"), Tipo::Chilometri});
        dichiara(consegna, {QStringLiteral("Data Consegna"), Tipo::Data, {}, ritiro});
        dichiara(kmFine, {QStringLiteral("Km alla Consegna"), Tipo::Chilometri, {}, kmInizio});
        dichiara(caparra, {QStringLiteral("Caparra Confirmatoria"), Tipo::Importo});
        dichiara(franchigia, {QStringLiteral("Franchigia Furto"), Tipo::Percentuale});
        dichiara(peso, {QStringLiteral("PESO"), Tipo::Peso});
        dichiara(note, {QStringLiteral("Note Periodo"), Tipo::Memo, {0, 100}});
        w.resize(500, 400);
    }
};

} // namespace

// Each wrong value is refused naming its box, with the focus in it on its
// own tab; the boxes keep what was typed. Valid values come back as stored.
TEST(VerificaCaselle, ARefusalNamesTheBoxBringsItsTabForwardAndKeepsTheText)
{
    struct Caso {
        const char *caso;
        std::function<void(Lettera &)> scrivi;
        std::function<QWidget *(Lettera &)> casella; // empty: accepted
        const char *messaggio;
    };
    const QString cento = QString(101, QLatin1Char('x'));
    const Caso casi[] = {
        {"a return before its pick-up",
         [](Lettera &l) {
             l.ritiro->setText("05/01/2027");
             l.consegna->setText("04/01/2027");
         },
         [](Lettera &l) -> QWidget * { return l.consegna; },
         "La data della casella \"Data Consegna\" (04/01/2027) è prima di quella della casella \"Data "
         "Ritiro\" "
         "(05/01/2027) !!!"},
        {"kilometres below the start",
         [](Lettera &l) {
             l.kmInizio->setText("8000");
             l.kmFine->setText("7000");
         },
         [](Lettera &l) -> QWidget * { return l.kmFine; },
         "I chilometri della casella \"Km alla Consegna\" (7000) sono meno di quelli della casella \"Km "
         "Iniziali\" (8000) !!!"},
        {"a negative deposit", [](Lettera &l) { l.caparra->setText("-500"); },
         [](Lettera &l) -> QWidget * { return l.caparra; },
         "Importo negativo non ammesso nella casella \"Caparra Confirmatoria\": -500 !!!"},
        {"an excess over 100 %", [](Lettera &l) { l.franchigia->setText("9.999.999,99"); },
         [](Lettera &l) -> QWidget * { return l.franchigia; },
         "Percentuale non valida (da 0 a 100) nella casella \"Franchigia Furto\": 9.999.999,99 !!!"},
        {"letters in a weight", [](Lettera &l) { l.peso->setText("12abc"); },
         [](Lettera &l) -> QWidget * { return l.peso; },
         "Peso non valido (kg, al massimo 999.999,99) nella casella \"PESO\": 12abc !!!"},
        {"a day that does not exist", [](Lettera &l) { l.ritiro->setText("29022027"); },
         [](Lettera &l) -> QWidget * { return l.ritiro; },
         "Data non valida (gg/mm/aaaa) nella casella \"Data Ritiro\": 29022027 !!!"},
        {"notes too long", [cento](Lettera &l) { l.note->setPlainText(cento); },
         [](Lettera &l) -> QWidget * { return l.note; },
         "Testo troppo lungo (al massimo 100 caratteri, scritti 101) nella casella \"Note Periodo\" !!!"},
        {"every value in order",
         [](Lettera &l) {
             l.ritiro->setText("05012027");
             l.consegna->setText("5/1/27");
             l.kmInizio->setText("8.000");
             l.kmFine->setText("8000");
             l.caparra->setText("0");
             l.franchigia->setText("10");
             l.peso->setText("1.250");
         },
         {},
         nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.caso);
        Lettera l;
        l.w.show();
        QApplication::setActiveWindow(&l.w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&l.w));
        c.scrivi(l);
        QStringList testi;
        for (QWidget *b : verificacaselle::caselleDichiarate(&l.w))
            testi << (qobject_cast<QLineEdit *>(b) ? qobject_cast<QLineEdit *>(b)->text()
                                                   : qobject_cast<QPlainTextEdit *>(b)->toPlainText());
        l.schede->setCurrentIndex(0);
        QStringList detti;
        setMsgAnswerer([&detti](const MsgRecord &r) {
            detti << r.text;
            return int(vb::OK);
        });
        const bool ok = verificacaselle::controllaFinestra(&l.w);
        testsupport::initHeadless();
        if (!c.casella) {
            EXPECT_TRUE(ok) << detti.join(" | ").toStdString();
            EXPECT_EQ(l.ritiro->text(), "05/01/2027");
            EXPECT_EQ(l.consegna->text(), "05/01/2027");
            EXPECT_EQ(l.kmInizio->text(), "8.000");
            EXPECT_EQ(l.caparra->text(), "0,00");
            EXPECT_EQ(l.franchigia->text(), "10,00");
            EXPECT_EQ(l.peso->text(), "1.250");
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_EQ(detti, QStringList{QString::fromUtf8(c.messaggio)});
        QWidget *box = c.casella(l);
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_TRUE(box->isVisible()) << "its tab stays behind";
        QStringList dopo;
        for (QWidget *b : verificacaselle::caselleDichiarate(&l.w))
            dopo << (qobject_cast<QLineEdit *>(b) ? qobject_cast<QLineEdit *>(b)->text()
                                                  : qobject_cast<QPlainTextEdit *>(b)->toPlainText());
        EXPECT_EQ(dopo, testi);
    }
}

// An amount box cuts nothing typed, whatever length it had: a value too
// long stays whole, to be refused naming the box; a paste of one is refused
// whole at once. A date typed without separators shows dd/mm/yyyy once the
// box is left.
TEST(VerificaCaselle, AnAmountIsNeverCutAndADateIsWrittenBack)
{
    Lettera l;
    l.w.show();
    QApplication::setActiveWindow(&l.w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l.w));
    l.schede->setCurrentIndex(1);
    const struct {
        const char *testo;
        bool incollato;
        const char *mostrato;
    } casi[] = {{"99.999.999,99", false, "99.999.999,99"},
                {"1.234.567,891", false, "1.234.567,891"},
                {"12345678901234567890123", true, "1.234.567,891"}};
    setMsgAnswerer([](const MsgRecord &) { return int(vb::OK); });
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        l.caparra->setFocus();
        l.caparra->selectAll();
        if (c.incollato) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.testo));
            l.caparra->paste();
        } else {
            QTest::keyClicks(l.caparra, QString::fromUtf8(c.testo));
        }
        testsupport::pump();
        EXPECT_EQ(l.caparra->text(), QString::fromUtf8(c.mostrato));
    }
    testsupport::initHeadless();
    l.schede->setCurrentIndex(0);
    l.ritiro->setFocus();
    l.ritiro->selectAll();
    QTest::keyClicks(l.ritiro, QStringLiteral("05012027"));
    l.kmInizio->setFocus();
    EXPECT_EQ(l.ritiro->text(), "05/01/2027");
}

// A paste is one typed value: into a box of a kind with a form it is taken
// only when it gives a value of that kind, into a bounded multi-line box
// only when it fits; otherwise it is refused whole at the paste, the box as
// it was, with a message naming the box and the focus left in it. Pasted
// over what the box holds, or inserted into it.
TEST(VerificaCaselle, APasteThatIsNoValueOfItsBoxIsRefusedWholeAtThePaste)
{
    const QString cento = QString(100, QLatin1Char('x'));
    struct Caso {
        const char *caso;
        std::function<QWidget *(Lettera &)> casella;
        QString prima; // what the box holds before
        bool sopra;    // pasted over it (else at its end)
        QString incollato;
        QString dopo;  // what the box holds after
        QString detto; // the message, empty when taken
    };
    const auto caparra = [](Lettera &l) -> QWidget * { return l.caparra; };
    const auto ritiro = [](Lettera &l) -> QWidget * { return l.ritiro; };
    const auto km = [](Lettera &l) -> QWidget * { return l.kmInizio; };
    const auto note = [](Lettera &l) -> QWidget * { return l.note; };
    const Caso casi[] = {
        {"23 digits in an amount", caparra, "1.500,00", true, "12345678901234567890123", "1.500,00",
         "Testo incollato non preso. Importo troppo grande (al massimo 999.999.999.999,99) nella casella "
         "\"Caparra Confirmatoria\": 12345678901234567890123 !!!"},
        {"a negative amount", caparra, "", true, "-250,00", "",
         "Testo incollato non preso. Importo negativo non ammesso nella casella \"Caparra Confirmatoria\": "
         "-250,00 !!!"},
        {"an amount from a spreadsheet cell", caparra, "", true, "\t12.500,00\r\n", "12.500,00", ""},
        {"a word glued to an amount", caparra, "1.500,00", false, "circa", "1.500,00",
         "Testo incollato non preso. Importo non valido nella casella \"Caparra Confirmatoria\": "
         "1.500,00circa !!!"},
        {"a day that does not exist", ritiro, "05/01/2027", true, "31/02/2027", "05/01/2027",
         "Testo incollato non preso. Data non valida (gg/mm/aaaa) nella casella \"Data Ritiro\": 31/02/2027 "
         "!!!"},
        {"a date with its time", ritiro, "", true, "05/01/2027 10:30", "",
         "Testo incollato non preso. Data non valida (gg/mm/aaaa) nella casella \"Data Ritiro\": 05/01/2027 "
         "10:30 !!!"},
        {"a date, written back once left", ritiro, "", true, "5/1/2027", "05/01/2027", ""},
        {"kilometres beyond the archive", km, "", true, "2.147.483.648", "",
         "Testo incollato non preso. Chilometri non validi nella casella \"Km Iniziali\": 2.147.483.648 !!!"},
        {"notes one character too long", note, "", true, QString(101, QLatin1Char('x')), "",
         "Il testo incollato è troppo lungo: non incollato nella casella \"Note Periodo\", che tiene al "
         "massimo 100 caratteri (sarebbero 101) !!!"},
        {"notes that just fit", note, "", true, cento, cento, ""},
        {"a line added to full notes", note, QStringLiteral("Consegna a Sant'Agata dè Goti"), false,
         QStringLiteral("\n") + QString(80, QLatin1Char('y')),
         QStringLiteral("Consegna a Sant'Agata dè Goti"),
         "Il testo incollato è troppo lungo: non incollato nella casella \"Note Periodo\", che tiene al "
         "massimo 100 caratteri (sarebbero 110) !!!"},
        {"control characters do not count", note, "", true,
         QString(100, QLatin1Char('z')) + QChar(0x7) + QChar(0x1B), QString(100, QLatin1Char('z')), ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.caso);
        Lettera l;
        l.w.show();
        QApplication::setActiveWindow(&l.w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&l.w));
        QWidget *box = c.casella(l);
        auto *riga = qobject_cast<QLineEdit *>(box);
        auto *memo = qobject_cast<QPlainTextEdit *>(box);
        const auto testo = [&] { return riga ? riga->text() : memo->toPlainText(); };
        if (riga)
            riga->setText(c.prima);
        else
            memo->setPlainText(c.prima);
        verificacaselle::vaiAllaCasella(box);
        l.kmFine->setFocus();
        box->setFocus();
        QStringList detti;
        setMsgAnswerer([&detti](const MsgRecord &r) {
            detti << r.text;
            return int(vb::OK);
        });
        QGuiApplication::clipboard()->setText(c.incollato);
        if (riga) {
            c.sopra ? riga->selectAll() : riga->end(false);
            riga->paste();
        } else {
            if (c.sopra)
                memo->selectAll();
            else
                memo->moveCursor(QTextCursor::End);
            memo->paste();
        }
        l.kmFine->setFocus();
        testsupport::pump();
        testsupport::initHeadless();
        EXPECT_EQ(testo(), c.dopo);
        EXPECT_EQ(detti, c.detto.isEmpty() ? QStringList() : QStringList{c.detto});
        if (!c.detto.isEmpty()) {
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
    }
}

// A masked date box's places take what fits and drop the rest, so a paste
// is judged before they do: the box's text with the paste over the places
// it covers must be a date, shown in its form, else the paste is refused
// whole, the box as it was, naming it, the focus in it. By the context
// menu's paste or by Ctrl+V alike; typing is no paste.
TEST(VerificaCaselle, APasteIntoAMaskedBoxIsJudgedBeforeItsPlacesCutIt)
{
    struct Caso {
        const char *caso;
        QString prima; // what the box shows before
        QPoint sopra;  // the places pasted over (start, how many)
        bool tasti;    // pasted with Ctrl+V, else as the menu does
        QString incollato;
        QString dopo;  // what the box shows after
        QString detto; // the refused text quoted, empty when taken
    };
    const QString vuota = QStringLiteral("__/__/____");
    const Caso casi[] = {
        {"a digit more, which the places would drop",
         "18/12/2026",
         {0, 10},
         false,
         "31/12/20990",
         "18/12/2026",
         "31/12/20990"},
        {"the same by Ctrl+V", "18/12/2026", {0, 10}, true, "31/12/20990", "18/12/2026", "31/12/20990"},
        {"23 digits into an empty box",
         vuota,
         {0, 10},
         false,
         "12345678901234567890123",
         vuota,
         "12345678901234567890123"},
        {"digits of a date and two more", vuota, {0, 0}, true, "0101202799", vuota, "0101202799"},
        {"a day that does not exist", "18/12/2026", {0, 10}, false, "31022027", "18/12/2026", "31022027"},
        {"half a date over a whole one", "18/12/2026", {0, 10}, false, "05/01", "18/12/2026", "05/01"},
        {"a date from a spreadsheet cell", vuota, {0, 10}, true, "\t31/12/2099\r\n", "31/12/2099", ""},
        {"a short date, in its form", "18/12/2026", {0, 10}, false, "5/1/2027", "05/01/2027", ""},
        {"digits alone", vuota, {0, 0}, false, "05012027", "05/01/2027", ""},
        {"the year over the year", "05/01/2026", {6, 4}, false, "2027", "05/01/2027", ""},
        {"a day over a day", "05/01/2026", {0, 2}, true, "28", "28/01/2026", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.caso);
        Form w;
        auto *l = new QVBoxLayout(&w);
        auto *data = new MaskEdBox;
        data->setMask(QStringLiteral("##/##/####"));
        auto *altra = new TextBox;
        l->addWidget(data);
        l->addWidget(altra);
        verificacaselle::dichiara(data, {QStringLiteral("DATA"), Tipo::Data});
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        data->setText(c.prima);
        ASSERT_EQ(data->text(), c.prima);
        data->setFocus();
        data->setCursorPosition(c.sopra.x());
        if (c.sopra.y() > 0)
            data->setSelection(c.sopra.x(), c.sopra.y());
        QStringList detti;
        setMsgAnswerer([&detti](const MsgRecord &r) {
            detti << r.text;
            return int(vb::OK);
        });
        QGuiApplication::clipboard()->setText(c.incollato);
        if (c.tasti)
            QTest::keySequence(data, QKeySequence::Paste);
        else
            data->paste();
        testsupport::pump();
        testsupport::initHeadless();
        EXPECT_EQ(data->text(), c.dopo);
        if (c.detto.isEmpty()) {
            EXPECT_EQ(detti, QStringList());
            continue;
        }
        EXPECT_EQ(detti, QStringList{QStringLiteral("Testo incollato non preso. Data non valida (gg/mm/aaaa) "
                                                    "nella casella \"DATA\": %1 !!!")
                                         .arg(c.detto)});
        EXPECT_EQ(QApplication::focusWidget(), data);
    }

    // Typed key by key, with a date on the clipboard: no paste to judge.
    Form w;
    auto *l = new QVBoxLayout(&w);
    auto *data = new MaskEdBox;
    data->setMask(QStringLiteral("##/##/####"));
    l->addWidget(data);
    verificacaselle::dichiara(data, {QStringLiteral("DATA"), Tipo::Data});
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QStringList detti;
    setMsgAnswerer([&detti](const MsgRecord &r) {
        detti << r.text;
        return int(vb::OK);
    });
    QGuiApplication::clipboard()->setText(QStringLiteral("05"));
    data->setFocus();
    data->setCursorPosition(0);
    QTest::keyClicks(data, QStringLiteral("0501"));
    testsupport::pump();
    testsupport::initHeadless();
    EXPECT_EQ(data->text(), QStringLiteral("05/01/____"));
    EXPECT_EQ(detti, QStringList());
}

// A bounded multi-line box takes no key beyond its bound, and keeps a
// longer text the window put in it.
TEST(VerificaCaselle, AMemoTakesNoKeyBeyondItsBound)
{
    Lettera l;
    l.w.show();
    QApplication::setActiveWindow(&l.w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l.w));
    l.schede->setCurrentIndex(1);
    l.note->setFocus();
    l.note->setPlainText(QString(99, QLatin1Char('x')));
    l.note->moveCursor(QTextCursor::End);
    QTest::keyClicks(l.note, QStringLiteral("ab"));
    EXPECT_EQ(l.note->toPlainText(), QString(99, QLatin1Char('x')) + QStringLiteral("a"));
    const QString lungo = QString(150, QLatin1Char('w'));
    l.note->setPlainText(lungo);
    EXPECT_EQ(l.note->toPlainText(), lungo);
    l.note->moveCursor(QTextCursor::End);
    QTest::keyClick(l.note, Qt::Key_Backspace);
    EXPECT_EQ(l.note->toPlainText(), lungo.left(149));
}

// A multi-line box keeps its line breaks and tabs and drops every other
// control character, typed or pasted.
TEST(VerificaCaselle, AMemoDropsControlCharactersButLineBreaksAndTabs)
{
    Form w;
    auto *memo = new QPlainTextEdit(&w);
    w.show();
    memo->setFocus();
    const struct {
        QString incollato, atteso;
    } casi[] = {
        {QStringLiteral("RIGA%1UNO\nDUE\tTRE%2").arg(QChar(0), QChar(0x7)),
         QStringLiteral("RIGAUNO\nDUE\tTRE")},
        {QStringLiteral("%1%2A%3").arg(QChar(0x1B), QChar(0x8), QChar(0x9F)), QStringLiteral("A")},
        {QStringLiteral("Già\r\nL'Aquila"), QStringLiteral("Già\nL'Aquila")},
    };
    for (const auto &c : casi) {
        memo->clear();
        QGuiApplication::clipboard()->setText(c.incollato);
        memo->paste();
        EXPECT_EQ(memo->toPlainText(), c.atteso);
    }
}

// Boxes of a record a window keeps apart from its own (an invoice on a tab
// of the dossier) are checked by the command that stores them, never by the
// window's save; a number and its year are required together.
TEST(VerificaCaselle, BoxesKeptApartAreCheckedByTheirOwnCommandAlone)
{
    struct Caso {
        const char *caso;
        const char *numero, *anno, *prezzo, *caparra;
        const char *finestra; // the window's save: its message, or nullptr
        const char *azione;   // the command's
        int fuoco;            // the box refused last (numero 0 … caparra 3), -1: none
    };
    const Caso casi[] = {
        {"blank together", "", " ", "", "-5",
         "Importo negativo non ammesso nella casella \"Caparra\": -5 !!!", nullptr, 3},
        {"a number without its year", "12", " ", "", "", nullptr,
         "Anno non valido (quattro cifre) nella casella \"anno\" !!!", 1},
        {"a year without its number", "", "2026", "", "", nullptr,
         "Numero non valido (un numero intero da 1 a 99999999) nella casella \"N°\" !!!", 0},
        {"letters in a price", "12", "2026", "12abc", "", nullptr,
         "Importo non valido nella casella \"PREZZO\": 12abc !!!", 2},
        {"every value in order", "0012", "2026", "1234,5", "5", nullptr, nullptr, -1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.caso);
        Form w;
        auto *l = new QVBoxLayout(&w);
        QList<TextBox *> boxes;
        for (int i = 0; i < 4; ++i)
            l->addWidget(boxes.emplace_back(new TextBox));
        auto *salva = new QPushButton(QStringLiteral("Salva Fattura"));
        l->addWidget(salva);
        TextBox *numero = boxes[0], *anno = boxes[1], *prezzo = boxes[2], *caparra = boxes[3];
        using verificacaselle::DichiarazioneCasella;
        DichiarazioneCasella n{QStringLiteral("N°"), Tipo::Numero, {0, 0, 99999999}};
        DichiarazioneCasella a{QStringLiteral("anno"), Tipo::Anno};
        DichiarazioneCasella p{QStringLiteral("PREZZO"), Tipo::ImportoConSegno};
        n.richiestaCon = anno;
        a.richiestaCon = numero;
        for (DichiarazioneCasella *d : {&n, &a, &p})
            d->azione = salva;
        verificacaselle::dichiara(numero, n);
        verificacaselle::dichiara(anno, a);
        verificacaselle::dichiara(prezzo, p);
        verificacaselle::dichiara(caparra, {QStringLiteral("Caparra"), Tipo::Importo});
        const char *testi[] = {c.numero, c.anno, c.prezzo, c.caparra};
        for (int i = 0; i < 4; ++i)
            boxes[i]->setText(QString::fromUtf8(testi[i]));
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (const auto &[controlla, atteso] :
             {std::pair<std::function<bool()>, const char *>{
                  [&w] { return verificacaselle::controllaFinestra(&w); }, c.finestra},
              {[salva] { return verificacaselle::controllaAzione(salva); }, c.azione}}) {
            QStringList detti;
            setMsgAnswerer([&detti](const MsgRecord &r) {
                detti << r.text;
                return int(vb::OK);
            });
            const bool ok = controlla();
            testsupport::initHeadless();
            EXPECT_EQ(ok, atteso == nullptr);
            EXPECT_EQ(detti, atteso ? QStringList{QString::fromUtf8(atteso)} : QStringList());
        }
        if (c.fuoco >= 0) {
            EXPECT_EQ(QApplication::focusWidget(), boxes[c.fuoco]);
        }
        if (!c.azione && !c.finestra) {
            EXPECT_EQ(numero->text(), "12");
            EXPECT_EQ(prezzo->text(), "1.234,50");
        }
    }
}

// A box left shows what the operator typed in its stored form before its
// window learns it was left, so that what the window works out then (a
// total, whether anything changed) reads that form; Enter does the same
// without leaving. A value refused stays as typed; a date the window wrote
// itself is not rewritten, an amount is.
TEST(VerificaCaselle, ABoxLeftShowsItsFormBeforeItsWindowLearnsIt)
{
    Lettera l;
    l.w.show();
    QApplication::setActiveWindow(&l.w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&l.w));
    l.schede->setCurrentIndex(1);
    // The window's own handler of leaving the box, installed after its declaration.
    QString vistoDallaFinestra;
    struct Finestra : QObject {
        QString *visto;
        explicit Finestra(QString *v) : visto(v) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::FocusOut)
                *visto = static_cast<QLineEdit *>(o)->text();
            return false;
        }
    } finestra(&vistoDallaFinestra);
    l.caparra->installEventFilter(&finestra);
    const struct {
        const char *testo;
        const char *mostrato;
        TextBox *box;
    } casi[] = {
        {"1500", "1.500,00", l.caparra}, {"1234567,8", "1.234.567,80", l.caparra},
        {"-500", "-500", l.caparra},     {"9999999999999", "9999999999999", l.caparra},
        {"12,5", "12,50", l.franchigia}, {"100,01", "100,01", l.franchigia},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        c.box->setFocus();
        c.box->selectAll();
        QTest::keyClicks(c.box, QString::fromUtf8(c.testo));
        l.kmFine->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(c.box->text(), QString::fromUtf8(c.mostrato));
        if (c.box == l.caparra) {
            EXPECT_EQ(vistoDallaFinestra, QString::fromUtf8(c.mostrato));
        }
    }
    // Enter ends the typing as leaving does.
    l.caparra->setFocus();
    l.caparra->selectAll();
    QTest::keyClicks(l.caparra, QStringLiteral("250"));
    QTest::keyClick(l.caparra, Qt::Key_Return);
    EXPECT_EQ(l.caparra->text(), "250,00");
    // Written by the window, not typed: an amount shows in its form all the
    // same, any other kind is left as written.
    l.caparra->setText(QStringLiteral("300"));
    l.caparra->setFocus();
    l.kmFine->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(l.caparra->text(), "300,00");
    l.schede->setCurrentIndex(0);
    l.ritiro->setText(QStringLiteral("05012027"));
    l.ritiro->setFocus();
    l.kmInizio->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(l.ritiro->text(), "05012027");
}
