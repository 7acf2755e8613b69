/*
 * Prepares the second filter for one mode: the entry in modiElenco1() names the Pratica field
 * whose distinct values fill the list and decides whether the dates show.
 */
#include "frmElenco1.h"

using namespace elenchi;

frmElenco1::frmElenco1() : FinestraFiltro(modiElenco1(), false)
{
    setObjectName(QStringLiteral("frmElenco1"));
    Label3->setText(QString());
}

void frmElenco1::prepara(const QString &modo)
{
    static const struct {
        const char *modo;
        const char *titolo;
    } titoli[] = {
        {"1", "ELENCO IN CARICO DA FORNITORE"},         {"2", "ELENCO VEICOLI IN CARICO A RIVENDITORE"},
        {"3", "ELENCO VEICOLI VENDUTI DA RIVENDITORE"}, {"4", "ELENCO VEICOLI VENDUTI CON FINANZIARIA"},
        {"5", "ELENCO C.D.P. CONSEGNATI AD AGENZIA"},
    };
    // A mode absent from modiElenco1() matches no entry, so the loop ends with heading, code, list
    // and dates as they were.
    for (const ModoFiltro &m : modiElenco1()) {
        if (m.modo != modo)
            continue;
        for (const auto &t : titoli)
            if (modo == QLatin1String(t.modo))
                Label3->setText(QString::fromUtf8(t.titolo));
        Text3->setText(modo);
        riempiElenco(QStringLiteral("Pratiche.mdb"),
                     QStringLiteral("select distinct [%1] from [Pratica] order by [%1]").arg(m.campoNome),
                     m.campoNome);
        mostraDate(m.usaDate);
        return;
    }
}
