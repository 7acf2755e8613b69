/*
 * Fills a ConfigFattura for the FattureEsenti register and passes it to FormFattura, the base that
 * receives the whole setup; the class adds no behaviour.
 */
#include "frmFatturaSenza.h"

using namespace registrifatture;

ConfigFattura frmFatturaSenza::configurazione()
{
    ConfigFattura c;
    c.nomeFinestra = QStringLiteral("frmFatturaSenza");
    c.titolo = QStringLiteral("Fatture");
    c.registro = RegistroFatture::FattureEsenti;
    c.modoCliente = QStringLiteral("4");
    c.finestraStampa = fatture::FinestraFattura::Margine;
    c.etichettaTarga = QStringLiteral("TARGA");
    c.tipoUnico = QStringLiteral("3");
    c.insegna = QStringLiteral("FATTURA IVA ASSOLTA");
    // The amounts follow the dossier: the boxes run no totals of their own.
    c.ricalcoloTotali = false;
    c.sezioni = fatture::sezioniMargine();
    return c;
}

// configurazione() runs before the base is built, so it must stay static and use no member of the
// window.
frmFatturaSenza::frmFatturaSenza() : FormFattura(configurazione()) {}
