/*
 * Arms one stop at a time through a global hook, which throws when both place and step match.
 */
#include "FermataDiProva.h"

#include "InterruzioneDiProva.h"

namespace testsupport {

namespace {

QString g_dove;
const char *g_punto = nullptr;

void fermaAlPunto(const QString &dove, const char *punto)
{
    if (g_punto && dove == g_dove && qstrcmp(punto, g_punto) == 0)
        throw Fermata{};
}

} // namespace

FermataAl::FermataAl(const QString &dove, const char *punto)
{
    g_dove = dove;
    // Keeps the pointer alone, so the text must outlive this object.
    g_punto = punto;
    interruzioneDiProva = fermaAlPunto;
}

FermataAl::~FermataAl()
{
    interruzioneDiProva = nullptr;
    g_punto = nullptr;
}

} // namespace testsupport
