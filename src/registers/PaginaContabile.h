#pragma once
// The page "CONTABILE" of the customer and supplier registers is filled by
// the area that keeps the cash book, which links the registers: that area
// sets the filler at start-up, and the page stays empty without one.
class Form;
class QWidget;

namespace registri {

using RiempiPaginaContabile = void (*)(Form *registro, QWidget *pagina);
void setRiempiPaginaContabile(RiempiPaginaContabile riempi);
// Called by the register windows once their controls stand.
void riempiPaginaContabile(Form *registro, QWidget *pagina);

} // namespace registri
