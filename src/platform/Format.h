#pragma once
// Formatting with Italian rules, whatever the machine's locale: "#,##0.00"
// gives 1.500,00, dates "dd/mm/yyyy", rounding half away from zero. The
// conversions (CStr, CCur, the readers of typed text) come with it.
#include <QString>
#include <QVariant>
#include <memory>

#include "Conversions.h"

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

// A pattern read once, for formatting many values with it (every cell of a
// grid column): the same text as Format(value, pattern), without looking the
// pattern up again for each value.
class CompiledFormat
{
public:
    CompiledFormat();
    explicit CompiledFormat(const QString &pattern);
    QString operator()(const QVariant &value) const;
    // The same text as a QVariant, as a grid's cell hands it out: a text
    // shown as stored is the stored value itself, not copied into another.
    QVariant display(const QVariant &value) const;
    // Whether a text comes back as it is (no pattern): a grid keeps the text itself.
    bool keepsText() const;
    // The same texts as for the values a recordset makes of what it keeps,
    // without making them (a grid writes thousands): a whole number, an
    // amount in ten-thousandths, a flag, a day as yyyymmdd. False where
    // the pattern needs the value itself.
    bool wholeText(qint64 n, QString *out) const;
    bool amountText(qint64 tenThousandths, QString *out) const;
    bool flagText(bool on, QString *out) const;
    bool dayText(int yyyymmdd, QString *out) const;
    // An empty cell's text.
    QString nullText() const;

    struct Plan;

private:
    std::shared_ptr<const Plan> m_plan;
};
