#pragma once
// The check of every declared link, as the tests run it after a step: the
// broken links of the data folder, one a line; empty when every link holds.
#include <QString>

namespace testsupport {

QString legamiRotti();
// The same for every declared rule of the stored data: each stored row
// that breaks one, a line each.
QString regoleInfrante();

// While alive, rows are written as an earlier program wrote them into an
// archive the program then reads: the rules of the stored data do not run.
class ScritturaDiPrima
{
public:
    ScritturaDiPrima();
    ~ScritturaDiPrima();
    ScritturaDiPrima(const ScritturaDiPrima &) = delete;
    ScritturaDiPrima &operator=(const ScritturaDiPrima &) = delete;
};

} // namespace testsupport
