#pragma once
// Tests stop the program at a named step, as a crash would. A step that must
// survive a crash calls interrompiPerProva(dove, punto): `dove` names what is
// being done (the archive being made, "FatturaElettronica", "VenditaPratica"),
// `punto` the step reached. Unset, the call does nothing.
#include <QString>

extern void (*interruzioneDiProva)(const QString &dove, const char *punto);

void interrompiPerProva(const QString &dove, const char *punto);
