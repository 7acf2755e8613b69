#pragma once
// The letterhead picture of the data folder (Marchio.bmp). The program ships
// a picture of its own there, which names no seller: while it is in place a
// printout puts the company's name, address and VAT number in its room.
#include <QImage>
#include <QString>

// The picture of the file, or a null image when the file is missing,
// unreadable, or still the picture the program ships.
QImage marchioDellaDitta(const QString &percorso);
// True when the file holds the picture the program ships, byte for byte.
bool marchioDiSerie(const QString &percorso);
