#pragma once
// Post-it notes: the notes database and recordset the main window opens for
// the whole run, and the procedures that make and reopen the note windows.
#include <QColor>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "Database.h"
#include "Recordset.h"

class QWidget;

extern DatabasePtr gDbPostit;
extern std::unique_ptr<Recordset> gRsPostit;

// Defaults of a new note (twips, colour number).
namespace postit {
constexpr int defaultTop = 1500;
constexpr int defaultLeft = 8000;
constexpr int defaultWidth = 3000;
constexpr int defaultHeight = 3600;
constexpr int lightYellow = 8454143; // &H80FFFF
} // namespace postit

// Opens gDbPostit (Postit.mdb) and gRsPostit. Throws DbError.
void apriDatabasePostit();
void apriRecordsetPostit();
// Closes both (tests, and a change of data folder).
void chiudiPostit();

// The number of the next note: the last note's in Codice order plus one, 1
// when there is none.
int prossimoCodicePostit();
// The window the notes float over (the main window): kept above it, so that a
// reminder is never hidden behind the panel. None: notes stand on their own.
void setFinestraPostit(QWidget *owner);

// Makes a new note and shows it. Throws DbError.
void NuovoPostit();
// Closes every note window and opens one for each note with status "S".
void RiapriPostit();
// The note windows now open.
int noteAperte();

// Colour numbers are stored as the old program kept them: &HBBGGRR.
QColor coloreDaNumero(qint64 number);
qint64 numeroDaColore(const QColor &c);

// The colour dialog; returns nothing when the operator cancels. Tests
// install their own.
using ColorPicker = std::function<std::optional<QColor>(const QColor &current, QWidget *parent)>;
void setColorPicker(ColorPicker picker);
std::optional<QColor> scegliColore(const QColor &current, QWidget *parent);
