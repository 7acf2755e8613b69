/*
 * Describes one declaration window as data and hands that description to Dichiarazione, which does
 * the work; the class adds nothing of its own. configurazione() runs while the base is being
 * constructed and gathers the window size, the boxes, the checks, the dossier look-up and the page
 * function.
 */
#include "frmAllegato2.h"

namespace {

moduli::ConfigDichiarazione configurazione()
{
    moduli::ConfigDichiarazione c;
    c.nome = QStringLiteral("frmAllegato2");
    c.caption = QStringLiteral("Dichiarazione Sostitutiva Atto Notorio (Allegato 2 alla Circolare B59/2000)");
    c.sfondo = Qt::white;
    c.larghezza = 19080;
    c.altezza = 11400;
    c.ridimensionabile = true;
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 1080, 390, 1515, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTO/A", 50, 1080, 1293, 14700, {}, {}},
        {"LuogoNascita", "NATO/A", 40, 1080, 2196, 12120, {}, {}},
        {"DataNascita", "IL", 10, 13800, 2196, 1875, {}, {}},
        {"LuogoResidenza", "RESIDENTE A", 40, 1080, 3099, 12120, {}, {}},
        {"IndirizzoResidenza", "IN", 50, 1080, 4002, 12120, {}, {}},
        {"ComboDocumento",
         "TIPO DOCUMENTO",
         0,
         1080,
         4905,
         3315,
         {},
         {"Carta d'Identità", "Patente", "Passaporto"}},
        {"NDocumento", "NUMERO DOCUMENTO", 30, 6900, 4905, 3735, " ", {}},
        {"DataRilascio", "DATA RILASCIO", 10, 1080, 5808, 1875, {}, {}},
        {"EnteRilascio", "DA", 40, 6930, 5808, 4935, {}, {}},
        {"Qualita", "IN QUALITA' DI", 80, 1080, 6711, 9105, "Proprietario", {}},
        {"Veicolo", "DEL VEICOLO / TELAIO", 80, 1080, 7620, 14820, {}, {}},
    };
    // The names must repeat the first string of a row above, so renaming a box means changing both
    // places.
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data},
                   {QStringLiteral("DataRilascio"), verificacaselle::Tipo::Data}};
    // ricercaAllegato2 takes the dossier alone, so the lambda drops the agency data that the slot
    // passes as well.
    c.ricerca = [](const PraticaSnapshot &p, const moduli::DatiAgenzia &) {
        return moduli::ricercaAllegato2(p);
    };
    c.pagina = &moduli::paginaAllegato2;
    return c;
}

} // namespace

frmAllegato2::frmAllegato2(QWidget *parent) : Dichiarazione(configurazione(), parent) {}
