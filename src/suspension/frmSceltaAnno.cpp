/*
 * Builds a small fixed window that reads a year and a period and turns them into one of two
 * actions. Both action buttons take the same path: the two texts go through periodoDigitato, an
 * empty result ends in a warning, and a valid one goes to creaTestata or to the list window.
 * Nothing is stored between clicks, so each click works on what the boxes hold at that moment. The
 * controls have to exist before the signals and the event filter are attached to them.
 */
#include "frmSceltaAnno.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Esenzione.h"
#include "MsgBox.h"
#include "VerificaCaselle.h"
#include "frmEsenzione.h"

using namespace esenzione;

frmSceltaAnno::frmSceltaAnno()
{
    setObjectName(QStringLiteral("frmSceltaAnno"));
    setWindowTitle(QStringLiteral("Seleziona Quadrimestre"));
    // Must run before collega, which uses the box and button pointers set here.
    creaControlli();
    collega();
}

void frmSceltaAnno::creaControlli()
{
    setFixedSize(tw(6825), tw(1845));
    setBordoFisso(true);
    setStyleSheet(QStringLiteral("frmSceltaAnno { background: #E0E0E0; }"));
    auto *pannello = new QWidget(this);
    // The style sheet two lines below selects the panel by this object name; if the name changes
    // there alone or here alone, the dark background is lost.
    pannello->setObjectName(QStringLiteral("Picture5"));
    pannello->setAutoFillBackground(true);
    pannello->setStyleSheet(QStringLiteral("#Picture5 { background: #800000; } QLabel { color: white; }"));
    // In twips the panel ends at 30 + 1005 = 1035, just above the buttons, which start at 1050.
    placeTwips(pannello, 30, 30, 6705, 1005);

    auto *titolo = new QLabel(QStringLiteral("ESENZIONE BOLLO"), pannello);
    titolo->setObjectName(QStringLiteral("Label3"));
    titolo->setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    placeTwips(titolo, 420, 420, 3285, 315);
    auto *lAnno = new QLabel(QStringLiteral("ANNO"), pannello);
    lAnno->setObjectName(QStringLiteral("Label1(1)"));
    placeTwips(lAnno, 4470, 150, 615, 255);
    auto *lQuadri = new QLabel(QStringLiteral("QUADR."), pannello);
    lQuadri->setObjectName(QStringLiteral("Label2"));
    placeTwips(lQuadri, 5250, 150, 795, 255);
    for (QLabel *l : {lAnno, lQuadri}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    const QFont fontBox(QStringLiteral("MS Sans Serif"), 10, QFont::Bold);
    TxtAnno = new QLineEdit(pannello);
    TxtAnno->setObjectName(QStringLiteral("TxtAnno"));
    // Caps the length only: the box can still be empty or hold fewer characters, so the click
    // handlers check the text again.
    TxtAnno->setMaxLength(4);
    TxtAnno->setFont(fontBox);
    placeTwips(TxtAnno, 4440, 420, 615, 360);
    TxtQuadri = new QLineEdit(pannello);
    TxtQuadri->setObjectName(QStringLiteral("TxtQuadri"));
    TxtQuadri->setMaxLength(3);
    TxtQuadri->setFont(fontBox);
    placeTwips(TxtQuadri, 5220, 420, 735, 360);
    verificacaselle::dichiara(TxtAnno, {QStringLiteral("ANNO"), verificacaselle::Tipo::Anno});
    verificacaselle::dichiara(TxtQuadri, {QStringLiteral("QUADR."), verificacaselle::Tipo::Testo, {0, 3}});

    // A smaller face than the original's: "Modifica/Stampa Esenzione" fits its button.
    const QFont fontBottoni(QStringLiteral("MS Sans Serif"), 7, QFont::Bold);
    // Makes one button of the bottom row. The left value is counted from the 30 twip margin: with
    // a width of 2200, steps of 2220 leave a gap of 20, and the last button ends at 30 + 4440 +
    // 2200 = 6670, inside the window's 6825.
    const auto bottone = [&](const char *nome, const char *testo, int left) {
        auto *b = new QPushButton(QString::fromUtf8(testo), this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setFont(fontBottoni);
        placeTwips(b, 30 + left, 1050, 2200, 650);
        return b;
    };
    Command1 = bottone("Command1", "Nuova Esenzione", 0);
    Command2 = bottone("Command2", "Modifica/Stampa Esenzione", 2220);
    Command3 = bottone("Command3", "Chiudi", 4440);
}

void frmSceltaAnno::collega()
{
    // Without this, eventFilter would not see the keys typed in the year box.
    TxtAnno->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, &frmSceltaAnno::nuovaEsenzione);
    connect(Command2, &QPushButton::clicked, this, &frmSceltaAnno::modificaEsenzione);
    connect(Command3, &QPushButton::clicked, this, &Form::unload);
}

// Returning true consumes the key, so the line edit does not handle it as well. Key_Return is the
// main key and Key_Enter the one on the keypad. Whatever is not handled here goes on to the base
// class.
bool frmSceltaAnno::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the year box moves on to the period.
    if (watched == TxtAnno && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TxtQuadri->setFocus();
            return true;
        }
    }
    return Form::eventFilter(watched, event);
}

// Creates the header of the typed period. The window stays open with its boxes unchanged, so
// another period can follow.
void frmSceltaAnno::nuovaEsenzione()
{
    const auto periodo = periodoDigitato(TxtAnno->text(), TxtQuadri->text());
    if (!periodo) {
        MsgBox(messaggioPeriodoErrato(), vb::Exclamation);
        return;
    }
    // The returned message is shown whatever the outcome; this code does not tell one outcome from
    // another.
    MsgBox(creaTestata(*periodo).messaggio);
}

// Opens the list on the typed period, with the same check as nuovaEsenzione, but creates no header
// itself.
void frmSceltaAnno::modificaEsenzione()
{
    const auto periodo = periodoDigitato(TxtAnno->text(), TxtQuadri->text());
    if (!periodo) {
        MsgBox(messaggioPeriodoErrato(), vb::Exclamation);
        return;
    }
    frmEsenzione *lista = form<frmEsenzione>();
    lista->apri(*periodo);
}
