#pragma once
// Exact decimal numbers for Format and the conversions: values are rounded
// on the digits they show, half away from zero, never on binary fractions.
#include <QString>
#include <QVariant>
#include <optional>
#include <string>

#include "Currency.h"

// value = 0.<digits> × 10^intDigits. Amounts and typed text are exact;
// doubles go through their 15 significant digits (7 for floats).
struct Dec {
    bool neg = false;
    std::string digits; // no leading or trailing zeros; empty = zero
    int intDigits = 0;

    bool isZero() const { return digits.empty(); }
    void normalize();
};

Dec decFromDouble(double v, int significant = 15);
Dec decFromUnsigned(unsigned long long magnitude, bool neg, int scale);
Dec decFromInt(long long v);
Dec decFromCurrency(const Currency &c);
// From the C-locale decimal that dataconv::normaliseNumber gives ("-1500.50").
Dec decFromPlain(const QByteArray &plain);
// A number from a variant, exactly where it can be: text read the Italian
// way, booleans -1/0, dates as serial day numbers; nullopt for Null and
// anything else.
std::optional<Dec> decFromVariant(const QVariant &v);

// Rounds half away from zero to `decimals`.
void roundDec(Dec &d, int decimals);
// The integer digits ("" for zero) and the first `count` decimals.
std::string intPart(const Dec &d);
std::string fracPart(const Dec &d, int count);
double decToDouble(const Dec &d);
// Plain Italian text: "1234,5", "-0,25", "7".
QString decText(const Dec &d);
// Four-decimal fixed point; nullopt beyond its range.
std::optional<Currency> decToCurrency(Dec d);
