#pragma once
// What a post-it note keeps of its look, shared by the notes' archive, which
// makes a note, and the note's window, which shows and changes it.
#include <QColor>
#include <functional>
#include <optional>

class QWidget;

// Defaults of a new note (twips, colour number).
namespace postit {
constexpr int defaultTop = 1500;
constexpr int defaultLeft = 8000;
constexpr int defaultWidth = 3000;
constexpr int defaultHeight = 3600;
constexpr int lightYellow = 8454143; // &H80FFFF
} // namespace postit

namespace programma {

// Colour numbers are stored as the old program kept them: &HBBGGRR.
QColor coloreDaNumero(qint64 number);
qint64 numeroDaColore(const QColor &c);

// The colour dialog; returns nothing when the operator cancels. Tests
// install their own.
using ColorPicker = std::function<std::optional<QColor>(const QColor &current, QWidget *parent)>;
void setColorPicker(ColorPicker picker);
std::optional<QColor> scegliColore(const QColor &current, QWidget *parent);

} // namespace programma
