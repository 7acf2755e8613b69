/*
 * Checks the background a register window's text box takes while it has the focus: a fixed cyan in
 * the channels window, and in the suppliers window the colour from
 * EvidenziaCampo::coloreFinestra(), with the last box remembered while the grid has the focus.
 */
#include <QLineEdit>

#include "DBGrid.h"
#include "EvidenziaCampo.h"
#include "RegisterTestUtil.h"
#include "Registro.h"
#include "ReferenceTables.h"
#include "RegistersTables.h"
#include "frmCanali.h"
#include "frmFornitori.h"

using namespace registri;

namespace {

QColor sfondo(QWidget *w)
{
    return w->palette().color(QPalette::Base);
}

const QColor cyan(192, 255, 255);
const QColor white(255, 255, 255);

class EvidenziaRegistriTest : public regtest::RegistriTest
{
};

TEST_F(EvidenziaRegistriTest, RegisterWindowsUseTheirOwnFocusColour)
{
    Registro *canali = regtest::showForm<frmCanali>()->registro;
    canali->cmdInserisci->click();
    EXPECT_EQ(sfondo(canali->txtFields(0)), cyan);
    // Ends the add begun above, so no edit stays open while the suppliers window takes the focus.
    canali->cmdAggiorna->click();

    Registro *fornitori = regtest::showForm<frmFornitori>()->registro;
    fornitori->cmdInserisci->click();
    EXPECT_EQ(sfondo(fornitori->txtFields(0)), EvidenziaCampo::coloreFinestra());
    fornitori->txtFields(4)->setFocus();
    EXPECT_EQ(fornitori->evidenziaCampo()->remembered(), fornitori->txtFields(4));
    // Clicking in the grid keeps the box highlighted.
    fornitori->DBGrid1->setFocus();
    EXPECT_EQ(fornitori->evidenziaCampo()->remembered(), fornitori->txtFields(4));
    EXPECT_EQ(sfondo(fornitori->txtFields(0)), white);
}

} // namespace
