/*
 * Reduces an identifier to its comparison key; the UTF-8 entry goes through the QString one, so
 * "ab 123 cd" gives "AB123CD" by either.
 */
#include "ChiaveIdentificativo.h"

#include "SqlFunctions.h"

namespace sqlfn {

QString chiaveIdentificativo(const QString &testo)
{
    QString s;
    s.reserve(testo.size());
    for (const QChar c : testo.toUpper())
        if (!c.isSpace())
            s += c;
    return s;
}

} // namespace sqlfn

std::string chiaveid::forma(const char *testo, int bytes)
{
    return sqlfn::chiaveIdentificativo(QString::fromUtf8(testo, bytes)).toStdString();
}
