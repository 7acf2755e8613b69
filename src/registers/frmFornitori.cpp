#include "frmFornitori.h"

#include "EvidenziaCampo.h"
#include "PaginaContabile.h"
#include "Registro.h"
#include "SSTab.h"

using namespace registri;

frmFornitori::frmFornitori()
{
    createControls();
    riempiPaginaContabile(this, tabContabile);
}

void frmFornitori::createControls()
{
    setObjectName(QStringLiteral("frmFornitori"));
    setWindowTitle(QString(122, QLatin1Char(' ')) + QStringLiteral("FORNITORI"));

    SSTab1 = new SSTab(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));

    RegistroConfig config;
    config.tabella = QStringLiteral("Fornitori");
    config.ordinamento = QStringLiteral("select * from [Fornitori] order by  ");
    config.captionElimina = QStringLiteral("E&limina");
    config.coloreFocus = EvidenziaCampo::coloreFinestra();
    config.suffissoCampi = QStringLiteral(" del fornitore");
    config.tooltipGriglia = QStringLiteral("Cliccare sul fornitore per selezionarlo");
    config.suffissoPulsanti = QStringLiteral(" un fornitore");

    QWidget *pagina = SSTab1->addPage(QStringLiteral("FORNITORE"));
    registro = new Registro(this, config, pagina);
    registro->move(tw(120), tw(120));
    tabContabile = SSTab1->addPage(QStringLiteral("CONTABILE"));

    SSTab1->setGeometry(tw(120), tw(120), registro->width() + tw(480), registro->height() + tw(720));
    resize(SSTab1->width() + tw(240), SSTab1->height() + tw(240));
    setWindowState(Qt::WindowMaximized);
}
