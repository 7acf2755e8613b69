/*
 * Gathers what the dossier window holds into the data for its invoice printout. Most fields come
 * from a single snapshot of the window, while the register mark and the VAT rate are asked of the
 * window separately. A null window yields the structure as constructed.
 */
#include "StampaFatturaPratica.h"

#include <QRadioButton>

#include "Conversions.h"
#include "RegistriFatture.h"
#include "FatturaPratica.h"
#include "Generale.h"
#include "PraticaSnapshot.h"
#include "frmPratica.h"

using namespace registrifatture;

DatiStampaFatturaPratica pratica::datiStampaFatturaPratica(const frmPratica *w)
{
    DatiStampaFatturaPratica d;
    if (!w)
        return d;
    const PraticaSnapshot p = w->snapshot();
    d.cognome = p.intCognome;
    d.nome = p.intNome;
    d.indirizzo = p.indirizzoIntestatario;
    d.cap = p.capIntestatario;
    d.citta = p.cittaIntestatario;
    d.provincia = p.provIntestatario;
    d.partitaIva = p.pIvaIntestatario;
    d.codiceFiscale = p.codFiscIntestatario;
    d.numero = p.numeroFattura;
    d.anno = p.annoFattura;
    // The mark is set only while the exempt register's option exists and is checked; otherwise it
    // keeps its initial value.
    if (const QRadioButton *o = w->optRegistro(RegistroFatture::FattureEsenti); o && o->isChecked())
        d.marcaRegistro = marcaRegistro(RegistroFatture::FattureEsenti);
    d.data = p.dataFattura;
    d.descrizioni = p.descrizioni;
    d.prezzi = p.prezzi;
    d.imponibile = p.imponibile;
    d.iva = p.iva;
    d.totale = p.totale;
    d.pagamento = p.pagamentoFattura;
    d.ivaMargine = p.ivaAcquisto;
    // With no value from ivaParametri() the rate likewise stays as constructed.
    if (const std::optional<QVariant> iva = fatturapratica::ivaParametri(w))
        d.aliquotaIva = CStr(*iva);
    return d;
}
