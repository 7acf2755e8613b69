/*
 * Keeps one function pointer and forwards register pages to it; without a filler or a page nothing
 * happens.
 */
#include "PaginaContabile.h"

namespace registri {

namespace {
RiempiPaginaContabile g_riempi = nullptr;
}

void setRiempiPaginaContabile(RiempiPaginaContabile riempi)
{
    g_riempi = riempi;
}

void riempiPaginaContabile(Form *registro, QWidget *pagina)
{
    if (g_riempi && pagina)
        g_riempi(registro, pagina);
}

} // namespace registri
