/*
 * Holds one process-wide function pointer, null until a receiver is set.
 */
#include "AggiungiScadenze.h"

namespace {
RiceviScadenze g_ricevi = nullptr;
}

void setRiceviScadenze(RiceviScadenze ricevi)
{
    g_ricevi = ricevi;
}

RiceviScadenze riceviScadenze()
{
    return g_ricevi;
}
