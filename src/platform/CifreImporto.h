#pragma once
// The bound of an amount: the whole digits a box takes when its
// declaration names no other (VerificaCaselle.h), and so the largest amount
// any amount column holds and is made wide enough to show (DBGrid).
#include "Currency.h"

namespace verificacaselle {

inline constexpr int kCifreImporto = 12;

// The largest amount of `cifre` whole digits and two decimals:
// 999.999.999.999,99 for twelve.
constexpr Currency importoMassimo(int cifre = kCifreImporto)
{
    std::int64_t unita = 1;
    for (int i = 0; i < cifre; ++i)
        unita *= 10;
    return Currency::fromRaw((unita * 100 - 1) * 100);
}

} // namespace verificacaselle
