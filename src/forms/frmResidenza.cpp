/*
 * Builds the configuration of a declaration window with three boxes, its own page function and its
 * own picture, and passes it to the Dichiarazione base.
 */
#include "frmResidenza.h"

#include "Autocertificazione.h"

// The constructor body stays empty because the base receives the complete form as its argument.
frmResidenza::frmResidenza(QWidget *parent)
    : Dichiarazione(moduli::autocertificazione(
                        {QStringLiteral("frmResidenza"), QStringLiteral("Dichiarazione di residenza"),
                         QStringLiteral("MOD. RESIDENZA/SEDE LEGALE"), 3735, 6855},
                        {
                            {"LuogoResidenza", "RESIDENTE IN", 0, 3180, 3752, 9105, {}, {}},
                            {"Sede", "SOCIETA' CON SEDE A", 80, 3210, 4665, 2685, {}, {}},
                            {"Indirizzo", "IN ", 100, 6300, 4665, 6045, " ", {}},
                        },
                        &moduli::paginaResidenza, QStringLiteral(":/forms/pictures/Residenza.png")),
                    parent)
{
}
