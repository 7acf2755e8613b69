#include "LegamiSani.h"

#include <QStringList>

#include "Database.h"
#include "Legami.h"
#include "RegoleDati.h"
#include "RegoleScritture.h"

namespace testsupport {

QString legamiRotti()
{
    QStringList righe;
    try {
        for (const legami::Rottura &r : legami::verificaLegami())
            righe << r.testo();
    } catch (const DbError &e) {
        righe << QStringLiteral("archivio illeggibile: ") + e.message();
    }
    return righe.join(QLatin1Char('\n'));
}

ScritturaDiPrima::ScritturaDiPrima()
{
    regolescritture::imposta({});
}

ScritturaDiPrima::~ScritturaDiPrima()
{
    legami::sorvegliaRegole();
}

QString regoleInfrante()
{
    QStringList righe;
    try {
        for (const legami::Infrazione &i : legami::verificaRegole())
            righe << i.testo();
    } catch (const DbError &e) {
        righe << QStringLiteral("archivio illeggibile: ") + e.message();
    }
    return righe.join(QLatin1Char('\n'));
}

} // namespace testsupport
