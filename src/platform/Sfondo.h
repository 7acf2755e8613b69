#pragma once
// The background picture of the data folder (Sfondo.bmp), which the dealer
// may replace with a picture of his own: the windows that show it read it
// here, so a missing or unreadable file leaves every one of them on its
// colour alike.
#include <QPixmap>

class QWidget;

// The picture of the data folder the archives open from; null when the file
// is missing or unreadable.
QPixmap sfondoDati();

// Lays `sfondo` over `w`'s background colour, tiled, or scaled to `w`'s size
// when `adatta`. A null picture leaves `w` as it is and gives false.
bool applicaSfondo(QWidget *w, const QPixmap &sfondo, bool adatta = false);
