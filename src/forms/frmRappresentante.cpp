/*
 * Describes one declaration window as data and hands it to the Dichiarazione base: names and
 * captions, the list of boxes, the function for its page and the picture's resource path. The
 * class adds no behaviour of its own.
 */
#include "frmRappresentante.h"

#include "Autocertificazione.h"

// The whole configuration is built before the base constructor runs, so nothing in it may use this
// object.
frmRappresentante::frmRappresentante(QWidget *parent)
    : Dichiarazione(
          moduli::autocertificazione(
              {QStringLiteral("frmRappresentante"), QStringLiteral("Dichiarazione legale rappresentante"),
               QStringLiteral("MOD. LEGALE RAPPRESENTANTE"), 5475, 4185},
              {
                  {"LuogoResidenza", "RESIDENTE IN", 70, 3180, 3752, 9105, {}, {}},
                  {"Rappresentante", "IN QUALITA' DI", 50, 3180, 4495, 3495, "Legale Rappresentante", {}},
                  {"Ditta", "SOCIETA' / DITTA", 80, 7050, 4495, 5235, {}, {}},
                  {"Sede", "CON SEDE A", 80, 3180, 5238, 2685, {}, {}},
                  {"Indirizzo", "IN ", 40, 6270, 5235, 6045, " ", {}},
                  {"CodiceFiscale", "CODICE FISCALE / PARTITA IVA", 40, 3210, 6015, 4575, {}, {}},
                  {"Qualita", "IN QUALITA' DI", 80, 3180, 6724, 9105, {}, {}},
                  {"TipoConsulenza", "TIPO PRATICA", 80, 3180, 7470, 9105, {}, {}},
              },
              &moduli::paginaRappresentante, QStringLiteral(":/forms/pictures/Rappresentante.png")),
          parent)
{
}
