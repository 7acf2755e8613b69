#include "frmFatturaIva1.h"

#include "TipiFattura.h"

using namespace registrifatture;

ConfigFattura frmFatturaIva1::configurazione()
{
    ConfigFattura c;
    c.nomeFinestra = QStringLiteral("frmFatturaIva1");
    c.titolo = QStringLiteral("Fatture");
    c.registro = RegistroFatture::FattureIva1;
    c.modoCliente = QStringLiteral("3");
    c.finestraStampa = fatture::FinestraFattura::Provvigioni;
    c.etichettaTarga = QStringLiteral("TARGA");
    c.tipi = fatture::tipiFatturaProvvigioni();
    c.sezioni = fatture::sezioniProvvigioni();
    return c;
}

// The list of document types is the one of every invoice window: Salva
// refuses those the buyer issues.
frmFatturaIva1::frmFatturaIva1() : FormFattura(configurazione()) {}
