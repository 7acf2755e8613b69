#pragma once
// Text broken into lines no wider than a column, for printouts whose layout
// has room below a text but none to its right.
#include <QString>
#include <QStringList>
#include <functional>

// The lines of `testo` (CR, LF or CR LF end a line), each broken between
// words, and inside a word too wide on its own, so that `misura` of every
// line is at most `larghezza`. The blanks between the words of a broken
// line become the line ends.
QStringList aCapo(const QString &testo, float larghezza, const std::function<float(const QString &)> &misura);
