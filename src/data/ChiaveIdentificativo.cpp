#include "ChiaveIdentificativo.h"

#include "Identificativi.h"

std::string chiaveid::forma(const char *testo, int bytes)
{
    return sqlfn::chiaveIdentificativo(QString::fromUtf8(testo, bytes)).toStdString();
}
