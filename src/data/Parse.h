#pragma once
// Reading what the operator types, the Italian way and whatever the
// machine's locale: the one reader of numbers, amounts, dates, times and
// yes/no that the recordset, the bound boxes and the windows all use, so a
// box never accepts a text the record refuses, nor the other way round.
// Where a form is doubtful it is read as the Italian regional settings read
// it; every function gives nullopt for text it cannot read.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QTime>
#include <optional>

#include "Currency.h"

namespace dataconv {

// Numbers: the comma is the decimal separator and a point groups thousands
// ("1.500,50", "1.500.000"). Typed without a comma, a single point is read
// as:
//   - thousands when it follows one to three digits (not starting with 0)
//     and exactly three digits follow it: "1.500" = 1500;
//   - the decimal point otherwise: "1500.50" = 1500,5, "1.5" = 1,5,
//     "0.500" = 0,5.
// Two or more points must be a correct grouping. Blanks around, one sign
// and one "€" before or after the sign and one after the number are
// allowed ("€ -5", "-€ 5", "5 €"). No exponent, no blanks inside.
// Returns the C-locale decimal with every digit typed ("-1500.50").
std::optional<QByteArray> normaliseNumber(const QString &text);
std::optional<double> parseNumber(const QString &text);
// Rounded half away from zero to four decimals; nullopt beyond what an
// amount holds (±922.337.203.685.477,5807).
std::optional<Currency> parseAmount(const QString &text);

// What a two-digit year stands for, by what the date is: most dates read
// 00-29 as 2000s and 30-99 as 1900s; an expiry or a due date the one year
// from this year - 20 to this year + 79; a birth date the latest year not
// after this year.
enum class TwoDigitYear { Usual, Expiry, Birth };
int fullYear(int twoDigits, TwoDigitYear kind, int thisYear = QDate::currentDate().year());

// Dates: "dd/mm/yyyy", "d/m/yy", with '/', '-' or '.' between the parts;
// "ddmmyyyy", "ddmmyy"; year first "yyyy-mm-dd" or "yyyy/mm/dd". Two-digit
// years as `years` says; years before 100 are not dates.
// A date may be followed by blanks and a time.
std::optional<QDate> parseDate(const QString &text, TwoDigitYear years = TwoDigitYear::Usual,
                               int thisYear = QDate::currentDate().year());
// A date as above, with its time if any, or a time alone on 30/12/1899
// (the day the stored data counts from).
std::optional<QDateTime> parseDateTime(const QString &text);
// A stored field as a day: a date, a date with its time, or text read as a
// typed date above; nullopt for Null and for anything else.
std::optional<QDate> dateOf(const QVariant &v);
// The one written form of a day, "dd/mm/yyyy"; empty for no day.
QString formatDate(const QDate &d);
// A stored value in that form when it is a day (dateOf); Null gives "",
// anything else its own text, unchanged.
QString formatDate(const QVariant &v);
// The refusal of a typed text that is no date, naming its box.
QString notADate(const QString &box, const QString &text);

// "h:mm" or "h:mm:ss", one or two digits each; no fractions of a second.
std::optional<QTime> parseTime(const QString &text);

// Yes/No: "Sì"/"No", "Vero"/"Falso", "True"/"False", "Yes"/"No",
// "On"/"Off", "-1"/"1"/"0", in any case. A blank text is No, as a Yes/No
// field stores an empty value.
std::optional<bool> parseYesNo(const QString &text);

// Null is an invalid QVariant, or one holding nullptr.
bool isNull(const QVariant &v);

} // namespace dataconv
