#pragma once
// The standard conversions with Italian rules, whatever the machine's
// locale: values to text (CStr), text and values to numbers and dates
// (CDbl, CCur, CDate ...), and the readers of typed text, which are the data
// layer's own so that a box and its record always agree.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

#include "Currency.h"
#include "Parse.h"

// Reading typed text: see Parse.h.
using dataconv::parseAmount;
using dataconv::parseDate;
using dataconv::parseDateTime;
using dataconv::parseNumber;
using dataconv::parseTime;
using dataconv::parseYesNo;

using dataconv::isNull;

// The standard conversion to text (CStr/Str$ under Italian settings):
// 1234.5 → "1234,5" (15 significant digits, "1E+20" beyond), dates
// "dd/mm/yyyy" (with " hh:mm:ss" when they have a time, only the time on
// 30/12/1899), booleans "Vero"/"Falso", Currency without trailing zeros,
// Null → "".
QString CStr(const QVariant &value);
// "gg/mm/aaaa" for years 1000 to 9999, an empty text for any other year.
QString dayMonthYear(int y, int m, int d);
// The same into `out`, in the room it has when it is its own (a grid's
// cell written over).
void dayMonthYear(int y, int m, int d, QString *out);
// `n` characters of `out` to write, in the room it has when it is its own.
char16_t *rewritten(QString *out, qsizetype n);

// IsNumeric: numbers and booleans, and text that parseNumber reads.
bool IsNumeric(const QVariant &v);
// CDbl / CCur / CLng: numbers, booleans (True = -1), dates (serial day
// number), text read by parseNumber. Null and other text throw
// std::invalid_argument, as does a value beyond an amount for CCur. CCur of
// text is parseAmount; CLng rounds half away from zero.
double CDbl(const QVariant &v);
Currency CCur(const QVariant &v);
qint64 CLng(const QVariant &v);
// Val: the leading number in C style, blanks skipped ("12abc" → 12,
// "" → 0, "3,5" → 3, " 1 2" → 12, "1.5e2" → 150, "&H1F" → 31).
double Val(const QString &text);

// IsDate / CDate: dates, and text that parseDateTime reads (a time alone is
// a date on 30/12/1899). CDate throws std::invalid_argument otherwise.
bool IsDate(const QVariant &v);
QDate CDate(const QVariant &v);

// Day serial numbers as the stored data counts them (0 = 30/12/1899).
double toSerial(const QDateTime &dt);
QDateTime fromSerial(double serial);

// Rounds half away from zero to `decimals`, on the value's 15 significant
// digits (so 1.005 rounds to 1.01).
double roundHalfAway(double v, int decimals);
