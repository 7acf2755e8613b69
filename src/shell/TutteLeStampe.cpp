/*
 * Calls each area's own registration function in turn; a new area joins the list by having its
 * header and its call added here.
 */
#include "TutteLeStampe.h"

#include "StampeContabilita.h"
#include "StampeElenchi.h"
#include "StampeFatture.h"
#include "StampeModuli.h"
#include "StampePratica.h"
#include "StampeSospensioni.h"
#include "StampeVendite.h"

void programma::registraTutteLeStampe()
{
    fatture::registraStampeFatture();
    scadenze::registraStampeContabilita();
    elenchi::registraStampeElenchi();
    pratica::registraStampePratica();
    vendite::registraStampeVendite();
    esenzione::registraStampeSospensioni();
    moduli::registraStampeModuli();
}
