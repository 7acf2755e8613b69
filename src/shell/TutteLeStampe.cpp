#include "TutteLeStampe.h"

#include "StampeContabilita.h"
#include "StampeElenchi.h"
#include "StampeFatture.h"
#include "StampeModuli.h"
#include "StampePratica.h"
#include "StampeSospensioni.h"
#include "StampeVendite.h"

void registraTutteLeStampe()
{
    registraStampeFatture();
    registraStampeContabilita();
    registraStampeElenchi();
    registraStampePratica();
    registraStampeVendite();
    registraStampeSospensioni();
    registraStampeModuli();
}
