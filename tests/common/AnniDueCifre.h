#pragma once
// The full year a window should give a two-digit year, worked out apart from
// the program's own reading: an expiry within the hundred years from twenty
// before this one, a birth date in the hundred years up to this one.
#include <QDate>

namespace testsupport {

inline int annoDiScadenza(int yy)
{
    int y = QDate::currentDate().year() - 20;
    while (y % 100 != yy)
        ++y;
    return y;
}

inline int annoDiNascita(int yy)
{
    int y = QDate::currentDate().year();
    while (y % 100 != yy)
        --y;
    return y;
}

} // namespace testsupport
