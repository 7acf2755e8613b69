#pragma once
// Formatting and conversion with Italian rules, whatever the machine's
// locale: "#,##0.00" gives 1.500,00, dates "dd/mm/yyyy", rounding half
// away from zero.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

#include "Currency.h"

// Null is an invalid QVariant (or one holding nullptr).
bool isNull(const QVariant &v);

// Format(value, pattern) as the windows write it:
// - numbers: "#,##0.00", "#,##0", "0.00", "000000", "00", "0%", "€ #,##0.00",
//   sections "pos;neg;zero;null"; a '0' always shows a digit, '#' only a
//   significant one, ',' groups thousands with '.', '.' is the decimal comma;
//   "\x" and "..." are literal text. The value is rounded half away from zero;
//   a negative value that rounds to zero shows no minus sign.
// - dates and times: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss AM/PM
//   with Italian names ("mm" after "h" means minutes, so "hh:mm" works).
// - named: "Currency" (€ 1.500,00), "Standard", "Fixed", "Percent",
//   "General Number", "General Date", "Short Date", "Medium Date",
//   "Long Date", "Short Time", "Medium Time", "Long Time", "Yes/No",
//   "True/False", "On/Off"; text: ">" capitals, "<" small letters.
// Null gives "" (or the fourth section). A text that reads as a number (or
// a date, for a date pattern) is formatted as one; other text comes back
// unchanged. An empty pattern is CStr.
QString Format(const QVariant &value, const QString &pattern);

// The standard conversion to text (CStr/Str$ under Italian settings):
// 1234.5 → "1234,5" (15 significant digits, "1E+20" beyond), dates
// "dd/mm/yyyy" (with " hh:mm:ss" when they have a time, only the time on
// 30/12/1899), booleans "Vero"/"Falso", Currency without trailing zeros,
// Null → "".
QString CStr(const QVariant &value);

// Reading numbers typed the Italian way. Blanks around, a leading sign and a
// "€" before or after are allowed. The comma is the decimal separator and a
// point groups thousands ("1.500,50", "1.500.000"). Typed without a comma,
// a single point is read as:
//   - thousands when it follows one to three digits (not starting with 0)
//     and exactly three digits follow it: "1.500" = 1500;
//   - the decimal point otherwise: "1500.50" = 1500,5, "1.5" = 1,5,
//     "0.500" = 0,5, "1234.5600" = 1234,56.
// Two or more points must be a correct grouping. Empty or anything else →
// nullopt. parseAmount rounds to four decimals, half away from zero.
std::optional<Currency> parseAmount(const QString &text);
std::optional<double> parseNumber(const QString &text);
// IsNumeric: numbers and booleans, and text that parseNumber reads.
bool IsNumeric(const QVariant &v);
// CDbl / CCur / CLng: numbers, booleans (True = -1), dates (serial day
// number), text read by parseNumber. Null and other text throw
// std::invalid_argument. CLng rounds half away from zero.
double CDbl(const QVariant &v);
Currency CCur(const QVariant &v);
qint64 CLng(const QVariant &v);
// Val: the leading number in C style, blanks skipped ("12abc" → 12,
// "" → 0, "3,5" → 3, " 1 2" → 12, "1.5e2" → 150, "&H1F" → 31).
double Val(const QString &text);

// Dates typed as "dd/mm/yyyy", "d/m/yy", "dd-mm-yyyy", "dd.mm.yyyy",
// "ddmmyyyy", "ddmmyy" or "yyyy-mm-dd", optionally followed by a time;
// two-digit years 00–29 are 2000s, 30–99 are 1900s. Invalid → nullopt.
std::optional<QDate> parseDate(const QString &text);
// A date as above with an optional time, or a time alone ("hh:mm[:ss]",
// on 30/12/1899).
std::optional<QDateTime> parseDateTime(const QString &text);
// "h:mm" or "h:mm:ss".
std::optional<QTime> parseTime(const QString &text);
bool IsDate(const QVariant &v);
QDate CDate(const QVariant &v); // throws std::invalid_argument

// Day serial numbers as the stored data counts them (0 = 30/12/1899).
double toSerial(const QDateTime &dt);
QDateTime fromSerial(double serial);

// Rounds half away from zero to `decimals`, on the value's 15 significant
// digits (so 1.005 rounds to 1.01).
double roundHalfAway(double v, int decimals);
