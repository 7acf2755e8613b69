#include "frmFatturaIva1.h"

#include <QComboBox>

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

frmFatturaIva1::frmFatturaIva1() : FormFattura(configurazione())
{
    // The invoices of this window are the dealer's sales: the documents of a
    // purchase, whose seller is the supplier, are not offered.
    for (int i = Combo1->count() - 1; i >= 0; --i)
        if (fatture::tipoDocumentoDiAcquisto(Combo1->itemText(i)))
            Combo1->removeItem(i);
}
