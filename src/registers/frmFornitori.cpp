/*
 * Builds the supplier window by configuring a register for the Fornitori table on the first of two
 * tabs and passing the second, still empty, to the cash-book code.
 */
#include "frmFornitori.h"

#include <QVBoxLayout>

#include "EvidenziaCampo.h"
#include "PaginaContabile.h"
#include "Registro.h"
#include "SSTab.h"

using namespace registri;

frmFornitori::frmFornitori()
{
    createControls();
    // createControls must come first: it sets tabContabile, which is null until then.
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
    // The query ends in "order by" and spaces, so a sort expression has to be appended before it
    // can run.
    config.ordinamento = QStringLiteral("select * from [Fornitori] order by  ");
    config.captionElimina = QStringLiteral("E&limina");
    config.coloreFocus = EvidenziaCampo::coloreFinestra();
    config.suffissoCampi = QStringLiteral(" del fornitore");
    config.tooltipGriglia = QStringLiteral("Cliccare sul fornitore per selezionarlo");
    config.suffissoPulsanti = QStringLiteral(" un fornitore");
    // Maximised, the window's room goes to the list of suppliers.
    config.allargabile = true;

    QWidget *pagina = SSTab1->addPage(QStringLiteral("FORNITORE"));
    registro = new Registro(this, config, pagina);
    auto *sullaPagina = new QVBoxLayout(pagina);
    sullaPagina->setContentsMargins(tw(120), tw(120), tw(120), tw(120));
    sullaPagina->addWidget(registro);
    tabContabile = SSTab1->addPage(QStringLiteral("CONTABILE"));

    auto *nellaFinestra = new QVBoxLayout(this);
    nellaFinestra->setContentsMargins(tw(120), tw(120), tw(120), tw(120));
    nellaFinestra->addWidget(SSTab1);
    // The two nested layouts take 4 × 120 = 480 twips of the width; 720 leaves 240 over for the
    // tab widget's own frame.
    resize(registro->width() + tw(720), registro->height() + tw(960));
    setWindowState(Qt::WindowMaximized);
}
