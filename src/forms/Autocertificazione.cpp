/*
 * Builds the window configuration that the two self-certifications share. Plate, signer,
 * birthplace and birth date come first and the caller's boxes follow, so these four lead the Tab
 * order. The caller also supplies the title, the page function and the picture.
 */
#include "Autocertificazione.h"

namespace moduli {

ConfigDichiarazione autocertificazione(const TitoloAutocertificazione &t,
                                       const QList<CasellaDichiarazione> &dopoLaNascita,
                                       decltype(ConfigDichiarazione::pagina) pagina, const QString &immagine)
{
    ConfigDichiarazione c;
    c.nome = t.nome;
    c.caption = QStringLiteral("Modello TT2120");
    c.nomeStampa = t.nomeStampa;
    c.titolo = t.titolo;
    c.titoloLeft = t.titoloLeft;
    // With its height of 345 the title ends at 465 twips, above the plate's label, which starts at
    // 780 - 240 = 540.
    c.titoloTop = 120;
    c.titoloWidth = t.titoloWidth;
    c.sfondo = QColor(192, 192, 255);
    c.larghezza = 15135;
    c.altezza = 9750;
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 3180, 780, 1515, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTO/A", 50, 3180, 2266, 9075, {}, {}},
        {"LuogoNascita", "NATO/A A", 40, 3180, 3009, 6495, {}, {}},
        {"DataNascita", "DATA DI NASCITA", 10, 10110, 3009, 1875, {}, {}},
    };
    c.caselle += dopoLaNascita;
    // The name must equal a box's name above, or the date goes unchecked.
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data}};
    c.ricerca = [](const PraticaSnapshot &p, const DatiAgenzia &) { return ricercaResidenza(p); };
    c.pagina = std::move(pagina);
    c.immagine = QImage(immagine);
    return c;
}

} // namespace moduli
