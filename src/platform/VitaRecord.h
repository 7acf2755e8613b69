#pragma once
// The steps of a record's life the windows call by name, on top of the data
// control's own (DataControl.h: checks, question, save).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>
#include <utility>

class DataControl;
class MaskEdBox;
class QWidget;

// Starts a new record on `dati` (the record on screen is left first, as a
// move leaves it); false when it could not start (the record shown and its
// boxes are left as they were). The new record starts clean: the caller
// puts its defaults, then calls dati.markClean().
bool iniziaNuovo(DataControl &dati);

// Deletes the record shown on `dati` and shows the next one (the last when
// it was last), or drops the one being added; nothing when there is none.
// True when a record being added was dropped (its boxes are then the
// caller's to close).
bool eliminaCorrente(DataControl &dati);

// Before a window leaves the record on `dati` in another way than a move
// of the control: left untouched it is dropped when new, touched the
// operator is asked the control's question (without one for the record, it
// is stored through the window's save). True when it may be left.
bool lasciaNuovo(DataControl &dati);

// Text typed into the bound boxes of `dati` while no record stands (an
// empty table, the last record deleted) has nothing to go to: before a way
// out, it becomes a new record, as if the window's "Aggiungi" had come
// first, with every box of `finestra` as typed, so that the control's own
// life asks about it (Sì stores it, No drops it, Annulla keeps it on
// screen). Nothing typed in a bound box (a box only watched is a choice
// kept for the next record), or a record standing: nothing happens.
void adottaDigitato(DataControl &dati, const QWidget *finestra);

// Work typed in a window without a data control of its own, when the window
// is left: "Salvare ???" Sì runs `salva`, No drops the work, Annulla stays.
// True when the window may be left.
bool chiediSeSalvare(const std::function<bool()> &salva);
// The same with the window's own question (one that names a new record).
bool chiediSeSalvare(const QString &domanda, const std::function<bool()> &salva);

// What the visible boxes of a window show, put back after a save that
// failed (the data control may have shown another record in between).
// Hidden boxes hold keys the database gives and are left alone.
class CaselleDigitate
{
public:
    explicit CaselleDigitate(const QWidget *finestra);
    // Every box is set again, so the data control counts each as typed.
    void ripristina() const;
    // A box shows something else than when the snapshot was taken.
    bool cambiate() const;

private:
    QList<std::pair<QPointer<MaskEdBox>, QString>> m_maschere;
    QList<std::pair<QPointer<QLineEdit>, QString>> m_righe;
    QList<std::pair<QPointer<QPlainTextEdit>, QString>> m_memo;
    QList<std::pair<QPointer<QCheckBox>, Qt::CheckState>> m_spunte;
    QList<std::pair<QPointer<QComboBox>, QString>> m_elenchi;
};
