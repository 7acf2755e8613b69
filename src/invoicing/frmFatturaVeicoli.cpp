/*
 * Fills a ConfigFattura for the FattureIva register, with its list of types and its sections, and
 * hands it to FormFattura at construction.
 */
#include "frmFatturaVeicoli.h"

using namespace registrifatture;

ConfigFattura frmFatturaVeicoli::configurazione()
{
    ConfigFattura c;
    c.nomeFinestra = QStringLiteral("frmFatturaVeicoli");
    c.titolo = QStringLiteral("Fatture");
    c.registro = RegistroFatture::FattureIva;
    c.modoCliente = QStringLiteral("2");
    c.finestraStampa = fatture::FinestraFattura::Veicoli;
    c.tipi = fatture::tipiFatturaVeicoli();
    c.sezioni = fatture::sezioniVeicoli();
    return c;
}

// Static, because the base needs it before the window exists.
frmFatturaVeicoli::frmFatturaVeicoli() : FormFattura(configurazione()) {}
