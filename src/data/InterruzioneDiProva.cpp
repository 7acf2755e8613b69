/*
 * Holds a global hook, null by default, that interrompiPerProva tests before calling.
 */
#include "InterruzioneDiProva.h"

void (*interruzioneDiProva)(const QString &dove, const char *punto) = nullptr;

void interrompiPerProva(const QString &dove, const char *punto)
{
    if (interruzioneDiProva)
        interruzioneDiProva(dove, punto);
}
