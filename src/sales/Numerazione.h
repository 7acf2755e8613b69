#pragma once
// Records of the sales windows: starting, deleting and storing a numbered
// record (numbers by numeroSuccessivo(), NumeroSuccessivo.h).
#include <QString>
#include <QStringList>
#include <functional>

class DataControl;
class QLineEdit;
class QWidget;

// Starts a new record on `dati`; false when it could not start (the record
// shown and its boxes are left as they were).
bool iniziaNuovo(DataControl &dati);

// Deletes the record shown on `dati`, or drops the one being added; nothing
// when there is none. True when a record being added was dropped (its boxes
// are then the caller's to close).
bool eliminaCorrente(DataControl &dati);

// Stores the record being added or edited on `dati` in one transaction; a new
// record first takes its number into the box `numero`, read inside that
// transaction from `campo` of `tabella`. The stored record is then shown.
// False when nothing was stored: the operator has been told, ending with
// `nonSalvato` ("Il preventivo non è stato salvato."). Throws nothing.
bool salvaNumerato(DataControl &dati, const QString &tabella, const QString &campo, QLineEdit &numero,
                   const QString &nonSalvato);

// What the boxes of `finestra` show, to tell later whether anything was typed.
QStringList testiCaselle(const QWidget *finestra);

// Before `finestra` closes while `dati` adds a record: when its boxes still
// show `iniziale` (what the addition put there) the record is dropped;
// otherwise the operator is asked `domanda`: Yes stores it through `salva`,
// No drops it, Cancel keeps it. True when the window may close.
bool lasciaNuovo(DataControl &dati, const QWidget *finestra, const QStringList &iniziale,
                 const QString &domanda, const std::function<bool()> &salva);
