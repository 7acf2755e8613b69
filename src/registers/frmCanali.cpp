/*
 * Shows the channels table in a window of fixed size holding one Registro, which soloCanale
 * reduces to a single box and a single column.
 */
#include "frmCanali.h"

#include "EvidenziaCampo.h"
#include "Registro.h"

using namespace registri;

frmCanali::frmCanali()
{
    createControls();
}

void frmCanali::createControls()
{
    setObjectName(QStringLiteral("frmCanali"));
    setWindowTitle(QString(136, QLatin1Char(' ')) + QStringLiteral("CANALI VEICOLI"));
    // Fixed size, without minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    RegistroConfig config;
    // With ordinamento left empty, Registro does not connect the grid's headings to its sort.
    config.tabella = QStringLiteral("Canali");
    config.captionElimina = QStringLiteral("E&limina");
    config.coloreFocus = EvidenziaCampo::azzurro();
    config.soloCanale = true;

    registro = new Registro(this, config, this);
    registro->move(tw(120), tw(120));
    setFixedSize(registro->width() + tw(240), registro->height() + tw(240));
    setBordoFisso(true);
}
