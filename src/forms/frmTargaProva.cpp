/*
 * Fills a ConfigDichiarazione field by field, with its own colours, title, boxes and checks, and
 * gives it to the Dichiarazione base. The logo is loaded while the configuration is built.
 */
#include "frmTargaProva.h"
#include <QDir>

#include "Settings.h"

namespace {

// The agency's logo, from the data folder; none when it cannot be read.
QImage marchio()
{
    // The file is read again for each window built; a failed load gives a null QImage, not an
    // exception.
    return QImage(QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Marchio.bmp")));
}

moduli::ConfigDichiarazione configurazione()
{
    moduli::ConfigDichiarazione c;
    c.nome = QStringLiteral("frmTargaProva");
    c.caption = QStringLiteral("Delega Targa Prova");
    c.titolo = QStringLiteral("Delega Targa Prova");
    c.titoloLeft = 7200;
    c.titoloTop = 120;
    c.titoloWidth = 4800;
    c.titoloPunti = 14.25;
    c.titoloColore = QColor(192, 0, 0);
    c.titoloSfondo = QColor(128, 255, 255);
    c.sfondo = QColor(128, 255, 255);
    c.larghezza = 19200;
    c.altezza = 11400;
    // The Combo entries carry a list of choices at the end, where the other boxes leave it empty.
    // Nothing here ties Combo1 to Combo2, so each wording is picked separately.
    c.caselle = {
        {"Targa", "TARGA PROVA", 10, 1080, 1080, 1515, {}, {}},
        {"Combo1", "", 0, 1080, 1830, 2400, {}, {"Il Sottoscritto", "La Sottoscritta"}},
        {"Sottoscritto", "NOMINATIVO", 50, 3600, 1830, 9000, {}, {}},
        {"Combo2", "", 0, 1080, 2580, 2400, {}, {"nato a", "nata a"}},
        {"LuogoNascita", "LUOGO DI NASCITA", 40, 3600, 2580, 7000, {}, {}},
        {"DataNascita", "DATA DI NASCITA", 10, 10800, 2580, 1875, {}, {}},
        {"LuogoResidenza", "LOCATITA' DI RESIDENZA", 40, 1080, 3330, 9000, {}, {}},
        {"IndirizzoResidenza", "INDIRIZZO DI RESIDENZA", 50, 1080, 4080, 12000, {}, {}},
        {"Combo3",
         "FUNZIONE NELLA DITTA (Proprietario, Amministratore ecc.)",
         0,
         1080,
         4830,
         4500,
         {},
         {"proprietario", "amministratore", "amministratore unico", "liquidatore"}},
        {"Qualita", "NOMINATIVO DELEGA", 80, 1080, 5580, 14000, {}, {}},
    };
    // The check finds its box by name: rename DataNascita above and it must be renamed here too.
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data}};
    // The trade plate belongs to the agency: no dossier to look up.
    c.pagina = &moduli::paginaTargaProva;
    c.immagine = marchio();
    return c;
}

} // namespace

frmTargaProva::frmTargaProva(QWidget *parent) : Dichiarazione(configurazione(), parent) {}
