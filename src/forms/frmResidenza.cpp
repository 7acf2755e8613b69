#include "frmResidenza.h"

namespace {

moduli::ConfigDichiarazione configurazione()
{
    moduli::ConfigDichiarazione c;
    c.nome = QStringLiteral("frmResidenza");
    c.caption = QStringLiteral("Modello TT2120");
    c.nomeStampa = QStringLiteral("Dichiarazione di residenza");
    c.titolo = QStringLiteral("MOD. RESIDENZA/SEDE LEGALE");
    c.titoloLeft = 3735;
    c.titoloTop = 120;
    c.titoloWidth = 6855;
    c.sfondo = QColor(192, 192, 255);
    c.larghezza = 15135;
    c.altezza = 9750;
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 3180, 780, 1515, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTO/A", 50, 3180, 2266, 9075, {}, {}},
        {"LuogoNascita", "NATO/A A", 40, 3180, 3009, 6495, {}, {}},
        {"DataNascita", "DATA DI NASCITA", 10, 10110, 3009, 1875, {}, {}},
        {"LuogoResidenza", "RESIDENTE IN", 0, 3180, 3752, 9105, {}, {}},
        {"Sede", "SOCIETA' CON SEDE A", 80, 3210, 4665, 2685, {}, {}},
        {"Indirizzo", "IN ", 100, 6300, 4665, 6045, " ", {}},
    };
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data}};
    c.ricerca = [](const PraticaSnapshot &p, const moduli::DatiAgenzia &) {
        return moduli::ricercaResidenza(p);
    };
    c.pagina = &moduli::paginaResidenza;
    c.immagine = QImage(QStringLiteral(":/forms/pictures/Residenza.png"));
    return c;
}

} // namespace

frmResidenza::frmResidenza(QWidget *parent) : Dichiarazione(configurazione(), parent) {}
