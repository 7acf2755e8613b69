/*
 * Opens the agencies table in a maximised window holding one Registro, whose settings name no
 * boxes and so get the built-in name-and-address layout.
 */
#include "frmAgenzie.h"

#include "EvidenziaCampo.h"
#include "Registro.h"

using namespace registri;

frmAgenzie::frmAgenzie()
{
    createControls();
}

void frmAgenzie::createControls()
{
    setObjectName(QStringLiteral("frmAgenzie"));
    setWindowTitle(QStringLiteral("AGENZIE"));

    RegistroConfig config;
    config.tabella = QStringLiteral("Agenzie");
    config.ordinamento = QStringLiteral("select * from [Agenzie] order by  ");
    config.captionElimina = QStringLiteral("E&limina");
    config.coloreFocus = EvidenziaCampo::coloreFinestra();
    config.suffissoCampi = QStringLiteral(" dell'agenzia");
    config.tooltipGriglia = QStringLiteral("Cliccare sull'agenzia per selezionarla");

    registro = new Registro(this, config, this);
    registro->move(tw(120), tw(120));
    // The window's normal size: the register plus its 120 twip margin on both sides.
    resize(registro->width() + tw(240), registro->height() + tw(240));
    setWindowState(Qt::WindowMaximized);
}
