#include "ControlloCodFis.h"

namespace codfis {

std::optional<int> valoreNelControllo(QChar c, bool postoDispari)
{
    // Each value is written twice, once as a letter and once as a digit:
    // the two characters at 2v and 2v+1 are worth v.
    static const QString dispari = QStringLiteral("B1A0KKPPLLC2QQD3RRE4VVOOSSF5TTG6UUH7MMI8NNJ9WWZZYYXX");
    static const QString pari = QStringLiteral("A0B1C2D3E4F5G6H7I8J9KKLLMMNNOOPPQQRRSSTTUUVVWWXXYYZZ");
    const qsizetype p = (postoDispari ? dispari : pari).indexOf(c);
    if (p < 0)
        return std::nullopt;
    return int(p / 2);
}

QChar letteraDiControllo(int somma)
{
    return QChar(u'A' + somma % 26);
}

} // namespace codfis
