// The dossier's invoice tab numbers as the invoice windows do: the one rule
// of the invoice registers, on the same table of cases.
#include "CasiNumerazioneFattura.h"
#include "FatturaElettronica.h"
#include "FatturaPraticaTestUtil.h"

using namespace registrifatture;

using namespace fatturatest;
using namespace numerazionetest;

TEST_F(FatturaPraticaTest, CreaFatturaNumbersByTheRegistersRule)
{
    frmPratica *w = apriVendita();
    for (const bool margine : {false, true}) {
        const RegistroFatture registro =
            margine ? RegistroFatture::FattureEsenti : RegistroFatture::FattureIva;
        w->Option(margine ? 18 : 16)->setEnabled(true);
        w->Option(margine ? 18 : 16)->setChecked(true);
        for (const CasoNumerazione &c : casiNumerazione()) {
            SCOPED_TRACE(std::string(margine ? "archivio 3: " : "archivio 1: ") + c.nome);
            prepara(registro, c);
            crea(w);
            EXPECT_EQ(casellapratica::testoCasella(w, casellapratica::NumeroFattura).trimmed(),
                      QString::number(c.atteso));
            EXPECT_EQ(casellapratica::testoCasella(w, casellapratica::AnnoFattura).trimmed(),
                      numerazionetest::anno(c.annoAtteso));
        }
    }
}
