#pragma once
// A crash as the tests make one: the program stops at a named step of what
// it is doing (interrompiPerProva) and nothing after that step runs.
#include <QString>

namespace testsupport {

// Thrown at the step.
struct Fermata {
};

// While it lives, the step `punto` of `dove` throws Fermata; the program's
// other steps run on.
class FermataAl
{
public:
    FermataAl(const QString &dove, const char *punto);
    ~FermataAl();
    FermataAl(const FermataAl &) = delete;
    FermataAl &operator=(const FermataAl &) = delete;
};

} // namespace testsupport
