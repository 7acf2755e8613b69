#include "frmRappresentante.h"

namespace {

moduli::ConfigDichiarazione configurazione()
{
    moduli::ConfigDichiarazione c;
    c.nome = QStringLiteral("frmRappresentante");
    c.caption = QStringLiteral("Modello TT2120");
    c.nomeStampa = QStringLiteral("Dichiarazione legale rappresentante");
    c.titolo = QStringLiteral("MOD. LEGALE RAPPRESENTANTE");
    c.titoloLeft = 5475;
    c.titoloTop = 120;
    c.titoloWidth = 4185;
    c.sfondo = QColor(192, 192, 255);
    c.larghezza = 15135;
    c.altezza = 9750;
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 3180, 780, 1515, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTO/A", 50, 3180, 2266, 9075, {}, {}},
        {"LuogoNascita", "NATO/A A", 40, 3180, 3009, 6495, {}, {}},
        {"DataNascita", "DATA DI NASCITA", 10, 10110, 3009, 1875, {}, {}},
        {"LuogoResidenza", "RESIDENTE IN", 70, 3180, 3752, 9105, {}, {}},
        {"Rappresentante", "IN QUALITA' DI", 50, 3180, 4495, 3495, "Legale Rappresentante", {}},
        {"Ditta", "SOCIETA' / DITTA", 80, 7050, 4495, 5235, {}, {}},
        {"Sede", "CON SEDE A", 80, 3180, 5238, 2685, {}, {}},
        {"Indirizzo", "IN ", 40, 6270, 5235, 6045, " ", {}},
        {"CodiceFiscale", "CODICE FISCALE / PARTITA IVA", 40, 3210, 6015, 4575, {}, {}},
        {"Qualita", "IN QUALITA' DI", 80, 3180, 6724, 9105, {}, {}},
        {"TipoConsulenza", "TIPO PRATICA", 80, 3180, 7470, 9105, {}, {}},
    };
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data}};
    c.ricerca = [](const PraticaSnapshot &p, const moduli::DatiAgenzia &) {
        return moduli::ricercaResidenza(p);
    };
    c.pagina = &moduli::paginaRappresentante;
    c.immagine = QImage(QStringLiteral(":/forms/pictures/Rappresentante.png"));
    return c;
}

} // namespace

frmRappresentante::frmRappresentante(QWidget *parent) : Dichiarazione(configurazione(), parent) {}
