/*
 * Supplies the boxes, title, look-up, page function and picture of one declaration window to
 * Dichiarazione, which is given the finished configuration when it is constructed. The constructor
 * has no other work, so a change to the window's content belongs in configurazione().
 */
#include "frmEsenzioneIpt.h"

namespace {

moduli::ConfigDichiarazione configurazione()
{
    moduli::ConfigDichiarazione c;
    c.nome = QStringLiteral("frmEsenzioneIpt");
    c.caption = QStringLiteral("Modello TT2120");
    c.nomeStampa = QStringLiteral("Dichiarazione esenzione IPT");
    c.titolo = QStringLiteral("MOD. ESENZIONE IPT");
    c.titoloLeft = 7470;
    c.titoloTop = 180;
    c.titoloWidth = 4185;
    c.sfondo = QColor(128, 255, 255);
    c.larghezza = 19185;
    c.altezza = 11400;
    // Rappresentante and Ditta share the row at 4495: the first ends at 3180 + 3495 = 6675, before
    // the second starts at 7050.
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 3180, 780, 1515, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTO/A", 50, 3180, 2266, 13755, {}, {}},
        {"LuogoNascita", "NATO/A A", 40, 3180, 3009, 6495, {}, {}},
        {"DataNascita", "DATA DI NASCITA", 10, 10110, 3009, 1875, {}, {}},
        {"LuogoResidenza", "RESIDENTE IN", 70, 3195, 3752, 13695, {}, {}},
        {"Rappresentante", "IN QUALITA' DI", 50, 3180, 4495, 3495, "Legale Rappresentante", {}},
        {"Ditta", "SOCIETA' / DITTA", 80, 7050, 4495, 5235, {}, {}},
        {"Sede", "CON SEDE A", 80, 3180, 5238, 2685, {}, {}},
        {"Indirizzo", "IN ", 40, 6270, 5235, 10725, " ", {}},
        {"CodiceFiscale", "CODICE FISCALE / PARTITA IVA", 40, 3210, 6015, 4575, {}, {}},
        {"Registro", "REGISTRO DELLE IMPRESE", 80, 3180, 6724, 9105, {}, {}},
    };
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data}};
    c.ricerca = [](const PraticaSnapshot &p, const moduli::DatiAgenzia &) {
        return moduli::ricercaEsenzioneIpt(p);
    };
    c.pagina = &moduli::paginaEsenzioneIpt;
    // The path is a Qt resource; QImage gives a null image, without an error, when it cannot load
    // one.
    c.immagine = QImage(QStringLiteral(":/forms/pictures/EsenzioneIpt.png"));
    return c;
}

} // namespace

frmEsenzioneIpt::frmEsenzioneIpt(QWidget *parent) : Dichiarazione(configurazione(), parent) {}
