/*
 * Sets up a fixed-size tool window whose whole content is one Registro. The constructor calls
 * createControls, which fills a RegistroConfig with the table, the sort query, the captions and
 * the focus colour, then hands it to the Registro and sizes the window around it.
 */
#include "frmRivenditori.h"

#include "EvidenziaCampo.h"
#include "Registro.h"

using namespace registri;

frmRivenditori::frmRivenditori()
{
    createControls();
}

void frmRivenditori::createControls()
{
    setObjectName(QStringLiteral("frmRivenditori"));
    setWindowTitle(QString(121, QLatin1Char(' ')) + QStringLiteral("RIVENDITORI"));
    // A tool window of fixed size.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    RegistroConfig config;
    config.tabella = QStringLiteral("Clienti");
    // Ends at "order by": a column name has to follow before the text is a complete query.
    config.ordinamento = QStringLiteral("select * from [Clienti] order by  ");
    config.captionElimina = QStringLiteral("E&limina");
    config.coloreFocus = EvidenziaCampo::coloreFinestra();
    config.suffissoCampi = QStringLiteral(" del rivenditore");
    config.tooltipGriglia = QStringLiteral("Cliccare sul rivenditore per selezionarlo");

    // Created before the sizing below, which reads its width and height. The window is 240 larger
    // each way, 120 for the offset at left and top and 120 for the same margin at right and
    // bottom.
    registro = new Registro(this, config, this);
    registro->move(tw(120), tw(120));
    setFixedSize(registro->width() + tw(240), registro->height() + tw(240));
    setBordoFisso(true);
}
