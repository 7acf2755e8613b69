/*
 * Configures a declaration window through Dichiarazione and adds one button that turns the same
 * boxes into a word-processor document. The base is built first from configurazione(), because the
 * constructor then looks for a panel the base must have made. A click reads the boxes and the
 * agency data at that moment and passes them to CompilaDocumento.
 */
#include "frmModTT.h"

#include <QFrame>
#include <QPushButton>

#include "Fonts.h"
#include "Garanzia1.h"

namespace {

moduli::ConfigDichiarazione configurazione()
{
    moduli::ConfigDichiarazione c;
    c.nome = QStringLiteral("frmModTT");
    c.caption = QStringLiteral("Modello TT2120");
    c.titolo = QStringLiteral("MODELLO TT 2120");
    c.titoloLeft = 8010;
    c.titoloTop = 180;
    c.titoloWidth = 4185;
    c.sfondo = QColor(128, 255, 255);
    c.larghezza = 19095;
    c.altezza = 10920;
    c.caselle = {
        {"Targa", "TARGA VEICOLO", 10, 3180, 780, 1515, {}, {}},
        {"UfficioProvinciale", "UFFICIO PROVINCIALE DI", 50, 3180, 1523, 13800, {}, {}},
        {"Sottoscritto", "IL/LA SOTTOSCRITTO/A", 50, 3180, 2266, 13800, {}, {}},
        {"LuogoNascita", "NATO/A A", 40, 3180, 3009, 6495, {}, {}},
        {"DataNascita", "DATA DI NASCITA", 10, 10110, 3009, 1875, {}, {}},
        {"LuogoResidenza", "RESIDENTE IN", 70, 3180, 3752, 9105, {}, {}},
        {"Qualita", "IN QUALITA' DI", 50, 3180, 4495, 3495, "Proprietario", {}},
        {"Ditta", "SOCIETA' / DITTA", 80, 7050, 4495, 5235, {}, {}},
        {"Veicolo", "VEICOLO / TELAIO", 80, 3180, 5238, 13650, {}, {}},
        {"Destinazione", "DESTINAZIONE", 40, 3180, 5981, 3735, " ", {}},
        {"Uso", "USO", 40, 7710, 5981, 4575, {}, {}},
        {"StudioConsulenza", "STUDIO CONSULENZA", 80, 3180, 6724, 13560, {}, {}},
        {"TipoConsulenza", "TIPO CONSULENZA", 80, 3195, 7470, 13425, {}, {}},
    };
    c.controlli = {{QStringLiteral("DataNascita"), verificacaselle::Tipo::Data}};
    c.ricerca = [](const PraticaSnapshot &p, const moduli::DatiAgenzia &) { return moduli::ricercaModTT(p); };
    c.pagina = &moduli::paginaModTT;
    return c;
}

} // namespace

frmModTT::frmModTT(QWidget *parent) : Dichiarazione(configurazione(), parent)
{
    // Below the last row of boxes, clear of the delegation's own controls.
    auto *Picture1 = findChild<QFrame *>(QStringLiteral("Picture1"));
    // Picture1 is found by object name, so the name has to match the panel's; with a null parent
    // the button would be a window of its own.
    cmdGaranzia = new QPushButton(QStringLiteral("DOCUMENTO GARANZIA"), Picture1);
    cmdGaranzia->setObjectName(QStringLiteral("cmdGaranzia"));
    cmdGaranzia->setFont(vbFont(QStringLiteral("MS Sans Serif"), 9.75, true));
    cmdGaranzia->setToolTip(QStringLiteral("Crea il documento di garanzia con i dati della delega"));
    // The last row of boxes has its top at 7470, so 8160 starts the button 690 twips lower.
    placeTwips(cmdGaranzia, 3180, 8160, 3495, 600);
    connect(cmdGaranzia, &QPushButton::clicked, this, [this] { CompilaGaranzia1(); });
}

bool frmModTT::CompilaGaranzia1()
{
    // leggiAgenzia runs on each call, so the town in the file name is not one remembered from when
    // the window opened.
    return CompilaDocumento(garanzia1::modello, garanzia1::sostituzioni(valori()),
                            garanzia1::nomeFile(leggiAgenzia().citta));
}
