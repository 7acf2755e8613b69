/*
 * Sets italic, bold and a whole point size on a Stampa.
 */
#include "CarattereStampa.h"

#include "Stampa.h"

void carattere(Stampa &s, bool corsivo, bool grassetto, float punti)
{
    s.FontItalic(corsivo);
    s.FontBold(grassetto);
    s.Fontsize(qint16(punti + 0.5f));
}
