#include "DatiFatturaElettronica.h"

QString databaseRegistro(RegistroFatture r)
{
    switch (r) {
    case RegistroFatture::FattureIva:
        return QStringLiteral("FattureIva.mdb");
    case RegistroFatture::FattureIva1:
        return QStringLiteral("FattureIva1.mdb");
    case RegistroFatture::FattureEsenti:
        return QStringLiteral("FattureEsenti.mdb");
    }
    return {};
}

QString tabellaRegistro(RegistroFatture r)
{
    return r == RegistroFatture::FattureEsenti ? QStringLiteral("FattureEsenti")
                                               : QStringLiteral("FattureIva");
}
