/*
 * Presets the filter's dates to run from 1 January 1980 to today, and fills its list with the
 * channels when a channel button opens it.
 */
#include "frmElenco.h"

#include <QDate>

#include "Parse.h"

using namespace elenchi;

frmElenco::frmElenco() : FinestraFiltro(modiElenco(), true)
{
    setObjectName(QStringLiteral("frmElenco"));
    Text1->setText(QStringLiteral("01/01/1980"));
    Text2->setText(dataconv::formatDate(QDate::currentDate()));
}

void frmElenco::caricaCanali(bool conDate)
{
    riempiElenco(QStringLiteral("Tabelle.mdb"), QStringLiteral("Select * from [Canali]"),
                 QStringLiteral("Canale"));
    mostraDate(conDate);
}
