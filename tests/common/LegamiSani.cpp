/*
 * Turns each check of the data into text, one finding a line, with a database error reported as a
 * line too, so an archive that cannot be read never gives an empty result.
 */
#include "LegamiSani.h"

#include <QStringList>

#include "Database.h"
#include "Legami.h"
#include "RegoleDati.h"
#include "RegoleScritture.h"

namespace testsupport {

namespace {

// What a check of the folder finds, one a line.
template <class Verifica> QString righeDi(const Verifica &verifica)
{
    QStringList righe;
    try {
        for (const auto &r : verifica())
            righe << r.testo();
    } catch (const DbError &e) {
        righe << QStringLiteral("archivio illeggibile: ") + e.message();
    }
    return righe.join(QLatin1Char('\n'));
}

} // namespace

QString legamiRotti()
{
    return righeDi(legami::verificaLegami);
}

ScritturaDiPrima::ScritturaDiPrima()
{
    regolescritture::imposta({});
}

ScritturaDiPrima::~ScritturaDiPrima()
{
    // Nothing was saved at construction, so the rules are set up afresh.
    legami::sorvegliaRegole();
}

QString regoleInfrante()
{
    return righeDi(legami::verificaRegole);
}

} // namespace testsupport
