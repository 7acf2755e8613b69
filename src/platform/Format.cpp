/*
 * Turns values into text by pattern, such as "#,##0.00" or "dd/mm/yyyy", with Italian month names,
 * a '.' between thousands and a decimal comma. A pattern is first worked out into a Plan, which
 * Format takes from a per-thread table and CompiledFormat keeps for itself; formatWith then
 * applies the Plan to a value. Whole numbers, amounts and booleans under the common patterns go
 * through Scaled, in integer arithmetic. What that path declines goes to the general one, where
 * numbers become a Dec laid into the tokens of a section, and dates are written token by token. A
 * value that cannot be read as the pattern wants is written as CStr gives it.
 */
#include "Format.h"

#include <QHash>
#include <optional>
#include <QStringList>

#include "Currency.h"
#include "Decimal.h"

namespace {

// Indexed by month - 1, so the date must be valid: the month 0 of an invalid QDate would read
// before the table.
const char *const kMonths[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                               "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const char *const kMonthsShort[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                    "lug", "ago", "set", "ott", "nov", "dic"};
// Index 0 is Sunday, as the weekday count of the stored data starts there.
const char *const kDays[] = {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"};
// Indexed by QDate::dayOfWeek() % 7: Qt counts Monday 1 to Sunday 7, and the remainder brings
// Sunday to 0.
const char *const kDaysShort[] = {"dom", "lun", "mar", "mer", "gio", "ven", "sab"};

// Pads to two digits: 7 gives "07". A number outside 0 to 99 is written in full, since the
// two-character form has no room for it.
QString two(int n)
{
    if (n >= 0 && n < 100) {
        const QChar digits[2] = {QChar(u'0' + n / 10), QChar(u'0' + n % 10)};
        return QString(digits, 2);
    }
    return QString::number(n);
}

// ---- number patterns ----

struct NumTok {
    enum Kind { Zero, Hash, Point, Comma, Percent, Lit } kind;
    // Filled for Lit and Percent, the two kinds that print their own text; the others act by their
    // kind alone.
    QString text;
};

// Expects one section, already cut out by splitSections. Quoted text becomes a single literal and
// an unclosed quote runs to the end, so 0" kg" gives a Zero and the literal " kg".
QList<NumTok> tokenizeNumber(const QString &section)
{
    QList<NumTok> toks;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(section.indexOf(QLatin1Char('"'), i + 1));
            const int stop = end < 0 ? int(section.size()) : end;
            toks.append(NumTok{NumTok::Lit, section.mid(i + 1, stop - i - 1)});
            // Leaves i on the closing quote, which the loop's own step then passes.
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            // The character after a backslash is taken as a literal even when it is a placeholder;
            // a backslash at the very end gives nothing.
            if (i + 1 < section.size())
                toks.append(NumTok{NumTok::Lit, QString(section.at(++i))});
        } else if (c == QLatin1Char('0')) {
            toks.append(NumTok{NumTok::Zero, QString()});
        } else if (c == QLatin1Char('#')) {
            toks.append(NumTok{NumTok::Hash, QString()});
        } else if (c == QLatin1Char('.')) {
            toks.append(NumTok{NumTok::Point, QString()});
        } else if (c == QLatin1Char(',')) {
            toks.append(NumTok{NumTok::Comma, QString()});
        } else if (c == QLatin1Char('%')) {
            toks.append(NumTok{NumTok::Percent, QStringLiteral("%")});
        } else {
            // Signs without a meaning of their own print as they stand, which is how the euro sign
            // and the blank of the currency pattern come out.
            toks.append(NumTok{NumTok::Lit, QString(c)});
        }
    }
    return toks;
}

bool isDigitTok(const NumTok &t)
{
    return t.kind == NumTok::Zero || t.kind == NumTok::Hash;
}

// A number section's shape: its integer and fraction placeholders, where
// the integer digits start and end, grouping, scaling by thousands.
struct NumberShape {
    QList<NumTok> intToks, fracToks;
    // firstDigit and lastDigit are indexes into intToks, -1 when there is no placeholder before
    // the point; zeros is the least number of digits a grouped integer shows.
    int firstDigit = -1, lastDigit = -1, zeros = 0;
    bool grouping = false;
    // The number of commas after the last integer placeholder; renderNumber divides by 1000 for
    // each.
    int scaling = 0;
    int fracDigits = 0;
};

// pointAt is the index of the decimal point in toks, negative when the section has none; then the
// whole section counts as integer part.
NumberShape numberShape(const QList<NumTok> &toks, int pointAt)
{
    NumberShape n;
    n.intToks = pointAt < 0 ? toks : toks.mid(0, pointAt);
    n.fracToks = pointAt < 0 ? QList<NumTok>{} : toks.mid(pointAt + 1);
    for (int i = 0; i < n.intToks.size(); ++i) {
        if (isDigitTok(n.intToks[i])) {
            if (n.firstDigit < 0)
                n.firstDigit = i;
            n.lastDigit = i;
            if (n.intToks[i].kind == NumTok::Zero)
                ++n.zeros;
        }
    }
    // A second pass, because a comma's meaning depends on lastDigit, known only once the first has
    // ended. In "#,##0," the comma at 1 lies between the placeholders 0 and 4 and asks for
    // grouping, while the one at 5 lies after them and scales by a thousand.
    for (int i = 0; i < n.intToks.size(); ++i) {
        if (n.intToks[i].kind != NumTok::Comma)
            continue;
        if (n.firstDigit >= 0 && i > n.firstDigit && i < n.lastDigit)
            n.grouping = true;
        else if (n.firstDigit >= 0 && i > n.lastDigit)
            ++n.scaling;
    }
    for (const NumTok &t : n.fracToks)
        if (isDigitTok(t))
            ++n.fracDigits;
    return n;
}

// The integer part: the literals before and after the digits, the digits
// grouped by thousands or laid into their placeholders.
QString integerText(const NumberShape &n, const QString &intDigitsText)
{
    QString lead, body, trail;
    for (int i = 0; i < n.intToks.size(); ++i) {
        const NumTok &t = n.intToks[i];
        if (t.kind != NumTok::Lit && t.kind != NumTok::Percent)
            continue;
        if (n.firstDigit < 0 || i < n.firstDigit)
            lead += t.text;
        else if (i > n.lastDigit)
            trail += t.text;
    }
    // No placeholder before the point, as in ".00": the integer digits are written as they come,
    // and the literals of this part have gone to lead.
    if (n.firstDigit < 0) {
        body = intDigitsText;
    } else if (n.grouping) {
        // Grouping pads to the count of zeros before the dots go in: 7 with "0,000" becomes
        // "0007", then "0.007".
        QString digits = intDigitsText;
        if (digits.size() < n.zeros)
            digits = QString(n.zeros - digits.size(), QLatin1Char('0')) + digits;
        // Works from the right so that the positions still to come are not shifted: 1234567 gets a
        // dot at 4, then at 1. Stopping at 0 keeps a dot from the front of "123".
        for (int pos = int(digits.size()) - 3; pos > 0; pos -= 3)
            digits.insert(pos, QLatin1Char('.'));
        body = digits;
    } else {
        QString digits = intDigitsText;
        // Digits are laid in from the right, and literals between placeholders keep their place:
        // 1234 with "000-000" gives "001-234". A '#' with no digit left adds nothing, a '0' adds a
        // zero.
        for (int i = n.lastDigit; i >= n.firstDigit; --i) {
            const NumTok &t = n.intToks[i];
            if (isDigitTok(t)) {
                if (!digits.isEmpty()) {
                    body.prepend(digits.back());
                    digits.chop(1);
                } else if (t.kind == NumTok::Zero) {
                    body.prepend(QLatin1Char('0'));
                }
            } else if (t.kind == NumTok::Lit || t.kind == NumTok::Percent) {
                body.prepend(t.text);
            }
        }
        // Digits beyond the number of placeholders go in front, so that a large number is not cut:
        // 123 with "0" places the 3, then "12" before it.
        body.prepend(digits);
    }
    return lead + body + trail;
}

// The fraction's digits by placeholder, then optional trailing zeros dropped.
QString fractionText(const NumberShape &n, const std::string &fd)
{
    // pieces and kinds run in step, one entry for each printed token. fd must hold at least as
    // many digits as the section has fraction placeholders, which renderNumber ensures by asking
    // fracPart for shape.fracDigits.
    QList<QString> pieces;
    QList<int> kinds; // 0 literal, 1 zero placeholder, 2 hash placeholder
    int k = 0;
    for (const NumTok &t : n.fracToks) {
        if (isDigitTok(t)) {
            pieces.append(QString(QLatin1Char(fd[size_t(k++)])));
            kinds.append(t.kind == NumTok::Zero ? 1 : 2);
        } else if (t.kind == NumTok::Lit || t.kind == NumTok::Percent) {
            pieces.append(t.text);
            kinds.append(0);
        }
    }
    // Goes back from the end clearing zeros under '#', and stops at a '0' placeholder or a digit
    // other than zero. Literals are stepped over, so a closing '%' does not protect the zeros
    // before it. 2.5 with "0.0##" keeps just the 5 of "500".
    for (int i = int(pieces.size()) - 1; i >= 0; --i) {
        if (kinds[i] == 0)
            continue;
        if (kinds[i] == 2 && pieces[i] == QLatin1String("0")) {
            pieces[i].clear();
            continue;
        }
        break;
    }
    QString out;
    for (const QString &p : pieces)
        out += p;
    return out;
}

// Takes d by value because scaling and rounding change it. withSign is false when the section
// stands for negatives or zero and carries its own marks.
QString renderNumber(Dec d, const QString &section, bool withSign)
{
    const QList<NumTok> toks = tokenizeNumber(section);
    bool anyDigit = false;
    int pointAt = -1;
    bool percent = false;
    for (int i = 0; i < toks.size(); ++i) {
        if (isDigitTok(toks[i]))
            anyDigit = true;
        // The first point divides the number; a later one falls in the fraction part, where
        // fractionText passes over it.
        if (toks[i].kind == NumTok::Point && pointAt < 0)
            pointAt = i;
        if (toks[i].kind == NumTok::Percent)
            percent = true;
    }
    if (!anyDigit && pointAt < 0) {
        // A section of text only, such as a zero section "-".
        QString out;
        for (const NumTok &t : toks)
            if (t.kind == NumTok::Lit || t.kind == NumTok::Percent)
                out += t.text;
        return out;
    }

    const NumberShape shape = numberShape(toks, pointAt);
    // Scaling moves the decimal point and leaves the digits alone: 0.125 with "0.0%" becomes 12.5
    // and prints "12,5%". Several percent signs still multiply once, as percent is a flag. A zero
    // has no point to move.
    if (!d.isZero()) {
        if (percent)
            d.intDigits += 2;
        d.intDigits -= 3 * shape.scaling;
    }
    // Rounding comes after the scaling, so that it falls on the last digit really shown.
    roundDec(d, shape.fracDigits);
    // Judged after rounding: -0.01 with "0.0" prints "0,0" without a minus.
    const bool negative = withSign && d.neg && !d.isZero();

    QString out = integerText(shape, QString::fromStdString(intPart(d)));
    // The comma is written whenever the section has a point, even if the fraction comes out empty:
    // 3 with "#.##" gives "3,".
    if (pointAt >= 0)
        out += QLatin1Char(',') + fractionText(shape, fracPart(d, shape.fracDigits));
    // The minus stands before the leading literals too: -5 in the currency format gives "-€ 5,00".
    return negative ? QLatin1Char('-') + out : out;
}

// Cuts at semicolons outside quotes. The result has at least one section, so formatNumber may read
// sections.at(0) unasked. Quotes are kept in the text because tokenizeNumber reads them again.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            // Backslash and character are copied together, so an escaped ';' does not cut the
            // pattern and is still an escape for the tokenizer.
            cur += c;
            cur += pattern.at(++i);
            continue;
        }
        if (!quoted && c == QLatin1Char(';')) {
            sections.append(cur);
            cur.clear();
            continue;
        }
        cur += c;
    }
    sections.append(cur);
    return sections;
}

// Digits of amounts and counts: a '.' between thousands when grouping, the
// decimal comma and `decimals` digits.
QString commonDigits(Dec d, bool grouping, int decimals)
{
    // Rounds first, as both the integer digits and the test for a minus depend on the rounded
    // value: -0.001 with two decimals is "0,00".
    roundDec(d, decimals);
    QString out = QString::fromStdString(intPart(d));
    if (out.isEmpty())
        out = QStringLiteral("0");
    if (grouping)
        for (qsizetype pos = out.size() - 3; pos > 0; pos -= 3)
            out.insert(pos, QLatin1Char('.'));
    if (decimals > 0)
        out += QLatin1Char(',') + QString::fromStdString(fracPart(d, decimals));
    return d.neg && !d.isZero() ? QLatin1Char('-') + out : out;
}

// The patterns of amounts and counts in grids and boxes, without the
// general reading of the pattern: false for any other pattern.
bool commonPattern(const QString &pattern, bool *grouping, int *decimals)
{
    *grouping = false;
    *decimals = 0;
    // The place of the comma makes no difference to grouping, so both spellings share one case. A
    // pattern added here must come out just as renderNumber would write it, since the general path
    // is then skipped.
    if (pattern == QLatin1String("#,##0.00") || pattern == QLatin1String("##,#0.00"))
        *grouping = true, *decimals = 2;
    else if (pattern == QLatin1String("#,##0"))
        *grouping = true;
    else if (pattern == QLatin1String("0.00"))
        *decimals = 2;
    else if (pattern != QLatin1String("0"))
        return false;
    return true;
}

// An empty result sends formatNumber on to the sections and tokens.
std::optional<QString> commonNumber(const Dec &d, const QString &pattern)
{
    bool grouping = false;
    int decimals = 0;
    if (!commonPattern(pattern, &grouping, &decimals))
        return std::nullopt;
    return commonDigits(d, grouping, decimals);
}

// A value that is a whole number of 10^-scale: amounts (scale 4), whole
// numbers and booleans (scale 0). Read without going through decimal digits.
struct Scaled {
    // The value is magnitude / 10^scale, with the sign apart: an amount of 12.5 has magnitude
    // 125000 and scale 4.
    unsigned long long magnitude = 0;
    bool neg = false;
    int scale = 0;
};

// Fills out and returns true for the integer types, booleans and Currency. Other types, doubles
// and texts among them, return false and are left to the decimal reading.
bool scaledValue(const QVariant &v, Scaled *out)
{
    // A custom type gets its id at run time, so it cannot be a case label and is compared before
    // the switch.
    static const int currency = qMetaTypeId<Currency>();
    const int type = v.userType();
    auto signedValue = [out](long long n, int scale) {
        out->neg = n < 0;
        // Negates in unsigned arithmetic, where the lowest 64-bit value has a magnitude too;
        // negating it as a signed number would overflow.
        out->magnitude =
            out->neg ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
        out->scale = scale;
        return true;
    };
    if (type == currency)
        return signedValue(v.value<Currency>().raw(), 4);
    switch (type) {
    case QMetaType::Bool:
        // True counts as -1, so a boolean column under the pattern "0" shows "-1" and "0".
        return signedValue(v.toBool() ? -1 : 0, 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return signedValue(v.toLongLong(), 0);
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        out->neg = false;
        out->magnitude = v.toULongLong();
        out->scale = 0;
        return true;
    default:
        return false;
    }
}

// Indexed by a scale or a number of decimals; the table ends at 4, so neither may be larger.
constexpr unsigned long long kTens[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL};

// Writes n's digits ending at `end` (grouped by thousands with '.'); returns
// where they start.
char *digitsBackwards(unsigned long long n, char *end, bool grouping)
{
    int written = 0;
    // Runs at least once, so 0 is written "0". A dot goes in just before the fourth, seventh and
    // later digits from the right, so none can stand in front.
    do {
        if (grouping && written > 0 && written % 3 == 0)
            *--end = '.';
        *--end = char('0' + n % 10);
        n /= 10;
        ++written;
    } while (n > 0);
    return end;
}

// Digits and marks written straight into the text: a grid writes one for
// every amount it shows.
void asciiText(const char *p, const char *end, QString *out)
{
    // Widens byte by byte, which holds because the callers pass plain ASCII: digits, '.', ',' and
    // '-'.
    char16_t *c = rewritten(out, end - p);
    while (p != end)
        *c++ = char16_t(*p++);
}

// commonDigits for a scaled whole number; false where it would not fit.
bool commonScaled(const Scaled &s, bool grouping, int decimals, QString *out)
{
    unsigned long long q = s.magnitude;
    // Drops the surplus decimals with rounding. At two decimals div is 100: raw 12345 leaves 123
    // and a rest of 45, below the 55 missing, so "1,23"; raw 12350 leaves 50 against 50 and goes
    // up to "1,24".
    if (s.scale > decimals) {
        const unsigned long long div = kTens[s.scale - decimals];
        const unsigned long long r = q % div;
        q /= div;
        if (r >= div - r) // half away from zero
            ++q;
    } else if (s.scale < decimals) {
        const unsigned long long mul = kTens[decimals - s.scale];
        // Tested before multiplying, as an unsigned product would wrap round unnoticed. On false
        // the caller turns to the decimal reading.
        if (q > ~0ULL / mul)
            return false;
        q *= mul;
    }
    // Filled from the end backwards. 64 characters are enough: an unsigned 64-bit number has at
    // most 20 digits, to which come 6 dots, a comma and a minus.
    char buf[64];
    char *end = buf + sizeof buf;
    char *p = end;
    if (decimals > 0) {
        // A fixed number of turns keeps the zeros at the front of the fraction: 105 with two
        // decimals gives "1,05".
        unsigned long long frac = q % kTens[decimals];
        for (int i = 0; i < decimals; ++i, frac /= 10)
            *--p = char('0' + frac % 10);
        *--p = ',';
    }
    p = digitsBackwards(decimals > 0 ? q / kTens[decimals] : q, p, grouping);
    // Tests the rounded q, not the magnitude, so raw -1 of scale 4 at two decimals shows "0,00"
    // without a minus.
    if (s.neg && q != 0)
        *--p = '-';
    asciiText(p, end, out);
    return true;
}

// decText for a scaled whole number: "1234,5", "-0,25", "7".
void generalScaled(const Scaled &s, QString *out)
{
    char buf[48];
    char *end = buf + sizeof buf;
    char *p = end;
    const unsigned long long ten = kTens[s.scale];
    unsigned long long frac = s.magnitude % ten;
    int places = s.scale;
    // Strips the closing zeros of the fraction and counts the places left. Raw 12345000 of scale 4
    // has the fraction 5000; three zeros fall and one place remains. Without a fraction places
    // reaches 0 and no comma is written.
    while (places > 0 && frac % 10 == 0) {
        frac /= 10;
        --places;
    }
    for (int i = 0; i < places; ++i, frac /= 10)
        *--p = char('0' + frac % 10);
    if (places > 0)
        *--p = ',';
    p = digitsBackwards(s.magnitude / ten, p, false);
    if (s.neg && s.magnitude != 0)
        *--p = '-';
    asciiText(p, end, out);
}

// The sections are positive, negative and zero; one that is missing or empty falls back to the
// first. The choice is made on the value before rounding, so -0.2 with "0;(0)" shows "(0)".
QString formatNumber(const Dec &d, const QString &pattern)
{
    if (const auto common = commonNumber(d, pattern))
        return *common;
    const QStringList sections = splitSections(pattern);
    if (d.isZero() && sections.size() > 2 && !sections.at(2).isEmpty())
        return renderNumber(d, sections.at(2), false);
    if (d.neg && sections.size() > 1 && !sections.at(1).isEmpty()) {
        // The negative section gets the bare magnitude, as its own marks show the sign: -5 with
        // "0;(0)" gives "(5)".
        Dec pos = d;
        pos.neg = false;
        return renderNumber(pos, sections.at(1), false);
    }
    return renderNumber(d, sections.at(0), true);
}

// ---- date patterns ----

struct DateTok {
    QChar letter; // lower case; 0 for a literal, 'a' for AM/PM
    int count = 0;
    QString text; // literal, or the AM/PM form
    // Set for an 'm' run that means minutes; tokenizeDate settles it once the neighbouring tokens
    // are known.
    bool minute = false;
};

// Breaks the pattern into runs of one letter, AM/PM marks and literals. Upper and lower case count
// the same, so "DD" reads as "dd"; the length of a run picks the form in formatDateParts.
QList<DateTok> tokenizeDate(const QString &p)
{
    QList<DateTok> toks;
    const QString letters = QStringLiteral("dmyhnswqc");
    for (int i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        const QChar lc = c.toLower();
        if (c == QLatin1Char('"')) {
            const int end = int(p.indexOf(QLatin1Char('"'), i + 1));
            const int stop = end < 0 ? int(p.size()) : end;
            toks.append(DateTok{QChar(), 0, p.mid(i + 1, stop - i - 1), false});
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < p.size())
                toks.append(DateTok{QChar(), 0, QString(p.at(++i)), false});
        } else if (p.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // Keeps the mark as typed, since its case decides the case of the output. The whole
            // mark is skipped at once, or its 'M' would be read as a month.
            toks.append(DateTok{QLatin1Char('a'), 5, p.mid(i, 5), false});
            i += 4;
        } else if (p.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            toks.append(DateTok{QLatin1Char('a'), 3, p.mid(i, 3), false});
            i += 2;
        } else if (letters.contains(lc)) {
            int n = 1;
            while (i + n < p.size() && p.at(i + n).toLower() == lc)
                ++n;
            toks.append(DateTok{lc, n, QString(), false});
            i += n - 1;
        } else {
            toks.append(DateTok{QChar(), 0, QString(c), false});
        }
    }
    // "m" right after an hour or right before seconds means minutes.
    for (int i = 0; i < toks.size(); ++i) {
        // Three or more letters ask for a month's name and stay a month whatever stands beside
        // them.
        if (toks[i].letter != QLatin1Char('m') || toks[i].count > 2)
            continue;
        // Looks at the nearest letter token and steps over literals. In "hh:mm" that is the 'h'
        // beyond the colon, so minutes; in "dd/mm/yyyy" it is 'd' before and 'y' after, so the
        // month.
        for (int j = i - 1; j >= 0; --j) {
            if (toks[j].letter.isNull())
                continue;
            if (toks[j].letter == QLatin1Char('h'))
                toks[i].minute = true;
            break;
        }
        for (int j = i + 1; j < toks.size() && !toks[i].minute; ++j) {
            if (toks[j].letter.isNull())
                continue;
            if (toks[j].letter == QLatin1Char('s'))
                toks[i].minute = true;
            break;
        }
    }
    return toks;
}

// Gives, for 3 March 2025, "lunedì 3 marzo 2025". The date must be valid, as month and weekday
// index the name tables.
QString longDate(const QDate &d)
{
    return QString::fromUtf8(kDays[d.dayOfWeek() % 7]) + QLatin1Char(' ') + QString::number(d.day()) +
           QLatin1Char(' ') + QString::fromUtf8(kMonths[d.month() - 1]) + QLatin1Char(' ') +
           QString::number(d.year());
}

QString formatDateParts(const QDate &d, const QTime &time, const QList<DateTok> &toks)
{
    // Looked up before writing, because the AM/PM mark usually comes after the hour it changes.
    bool twelve = false;
    for (const DateTok &t : toks)
        if (t.letter == QLatin1Char('a'))
            twelve = true;
    // Without a valid time the day counts from midnight, so hour and minute tokens show zeros.
    const QTime t = time.isValid() ? time : QTime(0, 0);
    QString out;
    for (const DateTok &k : toks) {
        const char l = k.letter.toLatin1();
        switch (l) {
        case 0:
            out += k.text;
            break;
        case 'd':
            // One or two letters give the day's number, three or four its weekday, five the date
            // as CStr writes it, six or more the long date.
            if (k.count == 1)
                out += QString::number(d.day());
            else if (k.count == 2)
                out += two(d.day());
            else if (k.count == 3)
                out += QString::fromUtf8(kDaysShort[d.dayOfWeek() % 7]);
            else if (k.count == 4)
                out += QString::fromUtf8(kDays[d.dayOfWeek() % 7]);
            else if (k.count == 5)
                out += CStr(d);
            else
                out += longDate(d);
            break;
        case 'm':
            if (k.minute)
                out += k.count == 1 ? QString::number(t.minute()) : two(t.minute());
            else if (k.count == 1)
                out += QString::number(d.month());
            else if (k.count == 2)
                out += two(d.month());
            else if (k.count == 3)
                out += QString::fromUtf8(kMonthsShort[d.month() - 1]);
            else
                out += QString::fromUtf8(kMonths[d.month() - 1]);
            break;
        case 'y':
            // A single 'y' is the day of the year, two or three the last two digits of the year,
            // and four or more the full year, filled with zeros to four digits below 1000.
            if (k.count == 1)
                out += QString::number(d.dayOfYear());
            else if (k.count <= 3)
                out += two(d.year() % 100);
            else
                out += d.year() >= 1000 ? QString::number(d.year())
                                        : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case 'h': {
            int h = t.hour();
            if (twelve) {
                // On a twelve-hour clock 13 becomes 1, and both midnight and noon show 12.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += k.count == 1 ? QString::number(h) : two(h);
            break;
        }
        case 'n':
            out += k.count == 1 ? QString::number(t.minute()) : two(t.minute());
            break;
        case 's':
            out += k.count == 1 ? QString::number(t.second()) : two(t.second());
            break;
        case 'w':
            // One letter gives the weekday, from Sunday 1 to Saturday 7. More give the week, which
            // starts on Sunday, week 1 being the one with 1 January. In 2025 that day is a
            // Wednesday (3): 4 January gives (4+3-1)/7+1 = 1, Sunday the 5th gives (5+3-1)/7+1 =
            // 2.
            if (k.count == 1)
                out += QString::number(d.dayOfWeek() % 7 + 1);
            else
                out += QString::number((d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1);
            break;
        case 'q':
            // Integer division puts three months in a quarter: March gives 2/3+1 = 1, April 3/3+1
            // = 2.
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case 'c':
            out += CStr(QDateTime(d, t));
            break;
        case 'a': {
            const bool pm = t.hour() >= 12;
            if (k.count == 5) {
                // The first letter of the mark sets the case of both: "am/pm" writes "pm", "AM/PM"
                // writes "PM".
                const bool lower = k.text.at(0).isLower();
                QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lower ? s.toLower() : s;
            } else {
                // In "A/P" the letters stand at 0 and 2, and the one that applies is copied as
                // typed.
                out += pm ? k.text.at(2) : k.text.at(0);
            }
            break;
        }
        default:
            break;
        }
    }
    return out;
}

// Takes tokens made beforehand, so that a Plan's pattern is not broken up again for each cell.
QString formatDateTime(const QDateTime &dt, const QList<DateTok> &toks)
{
    return formatDateParts(dt.date(), dt.time(), toks);
}

QString formatDateTime(const QDateTime &dt, const QString &pattern)
{
    return formatDateTime(dt, tokenizeDate(pattern));
}

enum class PatternKind { Number, Date, Text };

// Counts signs outside quotes and escapes. A '0' or '#' makes the pattern a number even if date
// letters stand beside it, and date letters win over text signs. A pattern with none of them
// counts as a number, whose section then prints its literals.
PatternKind classify(const QString &pattern)
{
    bool number = false, date = false, text = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(pattern.indexOf(QLatin1Char('"'), i + 1));
            i = end < 0 ? int(pattern.size()) : end;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            number = true;
        else if (QStringLiteral("dmyhnswqcDMYHNSWQC").contains(c))
            date = true;
        else if (QStringLiteral("@&<>!").contains(c))
            text = true;
    }
    if (number)
        return PatternKind::Number;
    if (date)
        return PatternKind::Date;
    if (text)
        return PatternKind::Text;
    return PatternKind::Number;
}

// The '@' signs set a least width: "ab" with four of them gets two blanks in front, or behind when
// the pattern has '!'. A longer text is not cut, and '>' wins when '<' is there too.
QString formatText(const QString &s, const QString &pattern)
{
    QString out = s;
    if (pattern.contains(QLatin1Char('>')))
        out = out.toUpper();
    else if (pattern.contains(QLatin1Char('<')))
        out = out.toLower();
    const int places = int(pattern.count(QLatin1Char('@')));
    if (places > out.size()) {
        const QString pad(places - out.size(), QLatin1Char(' '));
        out = pattern.contains(QLatin1Char('!')) ? out + pad : pad + out;
    }
    return out;
}

// A date gets midnight, a time the day of serial 0, a text is parsed and a number is read as a
// serial day. An empty result makes the callers write the value with CStr.
std::optional<QDateTime> toDateTime(const QVariant &v)
{
    switch (v.userType()) {
    case QMetaType::QDate:
        if (v.toDate().isValid())
            return QDateTime(v.toDate(), QTime(0, 0));
        return std::nullopt;
    case QMetaType::QDateTime:
        if (v.toDateTime().isValid())
            return v.toDateTime();
        return std::nullopt;
    case QMetaType::QTime:
        if (v.toTime().isValid())
            return QDateTime(fromSerial(0).date(), v.toTime());
        return std::nullopt;
    case QMetaType::QString:
        return parseDateTime(v.toString());
    default:
        break;
    }
    if (const auto d = decFromVariant(v))
        return fromSerial(decToDouble(*d));
    return std::nullopt;
}

// Sets ok to false when the value is neither a boolean nor readable as a number, so the caller can
// show it as it is instead of as a "No".
bool truthy(const QVariant &v, bool *ok)
{
    *ok = true;
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    if (const auto d = decFromVariant(v))
        return !d->isZero();
    *ok = false;
    return false;
}

// n: the name trimmed and in lower case.
QString namedFormatLowered(const QVariant &value, const QString &n, bool *handled)
{
    *handled = true;
    // This helper and the two below fall back to CStr when the value does not convert, so a text
    // in a number column still shows.
    auto number = [&](const QString &pattern) {
        const auto d = decFromVariant(value);
        return d ? formatNumber(*d, pattern) : CStr(value);
    };
    auto date = [&](const QString &pattern) {
        const auto dt = toDateTime(value);
        return dt ? formatDateTime(*dt, pattern) : CStr(value);
    };
    auto flag = [&](const char *yes, const char *no) {
        bool ok = false;
        const bool b = truthy(value, &ok);
        return ok ? QString::fromUtf8(b ? yes : no) : CStr(value);
    };
    if (n == QLatin1String("general number")) {
        const auto d = decFromVariant(value);
        return d ? decText(*d) : CStr(value);
    }
    if (n == QLatin1String("currency"))
        return number(QStringLiteral("\u20AC #,##0.00"));
    if (n == QLatin1String("fixed"))
        return number(QStringLiteral("0.00"));
    if (n == QLatin1String("standard"))
        return number(QStringLiteral("#,##0.00"));
    // The '%' in the pattern multiplies by 100: 0.5 shows "50,00%".
    if (n == QLatin1String("percent"))
        return number(QStringLiteral("0.00%"));
    if (n == QLatin1String("yes/no"))
        return flag("Sì", "No");
    if (n == QLatin1String("true/false"))
        return flag("Vero", "Falso");
    if (n == QLatin1String("on/off"))
        return flag("On", "Off");
    if (n == QLatin1String("general date")) {
        const auto dt = toDateTime(value);
        return dt ? CStr(*dt) : CStr(value);
    }
    // Six letters lead formatDateParts to longDate.
    if (n == QLatin1String("long date"))
        return date(QStringLiteral("dddddd"));
    if (n == QLatin1String("medium date"))
        return date(QStringLiteral("dd-mmm-yy"));
    if (n == QLatin1String("short date"))
        return date(QStringLiteral("dd/mm/yyyy"));
    if (n == QLatin1String("long time"))
        return date(QStringLiteral("hh:nn:ss"));
    if (n == QLatin1String("medium time"))
        return date(QStringLiteral("hh:nn AM/PM"));
    if (n == QLatin1String("short time"))
        return date(QStringLiteral("hh:nn"));
    *handled = false;
    return {};
}

} // namespace

// What a pattern is, worked out once: a grid formats every cell of a column
// with one pattern.
struct CompiledFormat::Plan {
    // Which short way scaledText may take for this pattern; None leaves the value to the general
    // reading.
    enum class Fast { None, Common, GeneralNumber, YesNo };

    QString pattern;
    bool named = false;
    QString lowered;             // a named format's name, trimmed and in lower case
    bool giornoMeseAnno = false; // exactly "dd/mm/yyyy"
    PatternKind kind = PatternKind::Number;
    QList<DateTok> dateToks;
    QString nullText; // a number pattern's fourth section
    // Amounts, counts and flags of whole numbers, written without the
    // general reading of the pattern.
    Fast fast = Fast::None;
    bool grouping = false;
    int decimals = 0;

    explicit Plan(const QString &p) : pattern(p)
    {
        // The defaults serve an empty pattern, as formatWith answers it before looking at the
        // other fields.
        if (p.isEmpty())
            return;
        lowered = p.trimmed().toLower();
        // Called with an empty value just to learn whether the name is known; the text it returns
        // is dropped.
        namedFormatLowered(QVariant(), lowered, &named);
        // A name is classified by its letters too, so "standard" counts as a date here. This does
        // no harm as long as formatWith asks for named before kind.
        kind = classify(p);
        if (kind == PatternKind::Date)
            dateToks = tokenizeDate(p);
        giornoMeseAnno = p.compare(QLatin1String("dd/mm/yyyy"), Qt::CaseInsensitive) == 0;
        // The fourth section is the text for Null. It is rendered once with a zero, so a section
        // of literals gives those literals.
        if (kind == PatternKind::Number && !named) {
            const QStringList sections = splitSections(p);
            if (sections.size() > 3)
                nullText = renderNumber(Dec{}, sections.at(3), false);
        }
        // These flags must agree with the patterns namedFormatLowered uses for the same names, or
        // an amount and a double would look different under one format.
        if (named) {
            if (lowered == QLatin1String("general number"))
                fast = Fast::GeneralNumber;
            else if (lowered == QLatin1String("yes/no"))
                fast = Fast::YesNo;
            else if (lowered == QLatin1String("standard"))
                fast = Fast::Common, grouping = true, decimals = 2;
            else if (lowered == QLatin1String("fixed"))
                fast = Fast::Common, decimals = 2;
        } else if (kind == PatternKind::Number && commonPattern(p, &grouping, &decimals)) {
            fast = Fast::Common;
        }
    }
};

namespace {

using Plan = CompiledFormat::Plan;

// The table is per thread and needs no lock. The reference holds until a later call on the same
// thread with a new pattern empties a full table, so use it at once and don't store it.
const Plan &compiled(const QString &pattern)
{
    thread_local QHash<QString, std::shared_ptr<const Plan>> known;
    auto it = known.constFind(pattern);
    if (it != known.constEnd())
        return **it;
    // Emptied as a whole at 256 patterns, which bounds the memory when patterns are put together
    // at run time; those still in use are worked out again.
    if (known.size() >= 256)
        known.clear();
    return **known.insert(pattern, std::make_shared<const Plan>(pattern));
}

// Day, month and year of a day number (days since 1 March of year 0, the
// proleptic Gregorian calendar): no calendar object for each cell.
void civilFromJulian(qint64 julianDay, int *y, int *m, int *d)
{
    const qint64 z = julianDay - 1721120; // 1 March 0000
    // A 400-year era has 146097 days. The correction makes the division round down for days before
    // the start, where C++ would round towards zero and leave a negative day of the era.
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    // Takes the leap days out before dividing by 365. The last day of an era, 146096, gives
    // (146096-100+4-1)/365 = 399; without the last term it would come out as year 400.
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0, which puts the leap day at the end of the year. Day 365 gives
    // mp 11, so the day is 365-337+1 = 29 and the month 11-9 = 2: 29 February, which belongs to
    // the next calendar year, hence the 1 added below.
    const qint64 mp = (5 * doy + 2) / 153;
    *d = int(doy - (153 * mp + 2) / 5 + 1);
    *m = int(mp < 10 ? mp + 3 : mp - 9);
    *y = int(yoe + era * 400 + (*m <= 2 ? 1 : 0));
}

// The text of an amount, a whole number or a flag with a pattern of the
// common ones; false where the general reading must give it.
bool scaledText(const Plan &p, const Scaled &s, QString *out)
{
    switch (p.fast) {
    case Plan::Fast::Common:
        return commonScaled(s, p.grouping, p.decimals, out);
    case Plan::Fast::GeneralNumber:
        // below one the decimal reading has its own way with the zeros
        if (s.magnitude == 0 || s.magnitude >= kTens[s.scale]) {
            generalScaled(s, out);
            return true;
        }
        return false;
    case Plan::Fast::YesNo:
        *out = s.magnitude != 0 ? QStringLiteral("Sì") : QStringLiteral("No");
        return true;
    case Plan::Fast::None:
        break;
    }
    return false;
}

// The same split as in scaledValue, for callers that hold a bare number and no QVariant.
Scaled scaledOf(qint64 n, int scale)
{
    Scaled s;
    s.neg = n < 0;
    s.magnitude = s.neg ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    s.scale = scale;
    return s;
}

// A stored date with a date pattern: no date and time in local time to build.
QString formatDate(const Plan &p, const QDate &d)
{
    int y = 0, m = 0, g = 0;
    if (p.giornoMeseAnno)
        civilFromJulian(d.toJulianDay(), &y, &m, &g);
    // Years outside four digits go to formatDateParts, which does its own padding.
    if (p.giornoMeseAnno && y >= 1000 && y <= 9999)
        return dayMonthYear(y, m, g);
    return formatDateParts(d, QTime(0, 0), p.dateToks);
}

// The order of the tests matters: the empty pattern first, then the typed short ways, then Null,
// then names, and the kind of the pattern last.
QString formatWith(const Plan &p, const QVariant &value)
{
    if (p.pattern.isEmpty()) {
        // The exact type test is what permits the cast of constData(); it spares a conversion for
        // each text cell.
        if (value.userType() == QMetaType::QString) // text columns: the text itself
            return *static_cast<const QString *>(value.constData());
        if (!value.isValid()) // an empty cell
            return {};
        return CStr(value);
    }
    // Typed values first: a number or a stored date is never Null.
    if (p.fast != Plan::Fast::None) {
        Scaled s;
        QString out;
        // Either call may decline, and the value then goes on through the steps below, where it is
        // read as a Dec.
        if (scaledValue(value, &s) && scaledText(p, s, &out))
            return out;
    }
    // For a plain QDate only; a QDateTime goes on to toDateTime, as its time may be wanted.
    if (p.kind == PatternKind::Date && !p.named && value.userType() == QMetaType::QDate) {
        const QDate &d = *static_cast<const QDate *>(value.constData());
        if (d.isValid())
            return formatDate(p, d);
    }
    // nullText is filled for number patterns with a fourth section; under other patterns a Null
    // shows as nothing.
    if (isNull(value))
        return p.nullText;
    if (p.named) {
        bool handled = false;
        return namedFormatLowered(value, p.lowered, &handled);
    }

    switch (p.kind) {
    case PatternKind::Date: {
        const auto dt = toDateTime(value);
        return dt ? formatDateTime(*dt, p.dateToks) : CStr(value);
    }
    case PatternKind::Text:
        return formatText(CStr(value), p.pattern);
    case PatternKind::Number:
        break;
    }
    const auto d = decFromVariant(value);
    if (!d)
        return CStr(value);
    // Reached by values scaledValue does not take, such as doubles, and by those too large for
    // commonScaled.
    if (p.fast == Plan::Fast::Common)
        return commonDigits(*d, p.grouping, p.decimals);
    return formatNumber(*d, p.pattern);
}

} // namespace

QString Format(const QVariant &value, const QString &pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    return formatWith(compiled(pattern), value);
}

CompiledFormat::CompiledFormat() : CompiledFormat(QString()) {}

// The Plan is worked out here once and is const from then on, so the calls that follow just read
// it.
CompiledFormat::CompiledFormat(const QString &pattern) : m_plan(std::make_shared<const Plan>(pattern)) {}

QString CompiledFormat::operator()(const QVariant &value) const
{
    return formatWith(*m_plan, value);
}

// True when there is no pattern: a text then comes through operator() and display() unchanged.
bool CompiledFormat::keepsText() const
{
    return m_plan->pattern.isEmpty();
}

// For a caller that holds the bare number, without a QVariant. False means that the pattern has no
// short way for it, and the text must come from operator().
bool CompiledFormat::wholeText(qint64 n, QString *out) const
{
    return scaledText(*m_plan, scaledOf(n, 0), out);
}

// The amount comes in ten-thousandths: 125000 with "#,##0.00" gives "12,50".
bool CompiledFormat::amountText(qint64 tenThousandths, QString *out) const
{
    // without a pattern an amount is written as CStr writes it (decText)
    if (m_plan->pattern.isEmpty()) {
        generalScaled(scaledOf(tenThousandths, 4), out);
        return true;
    }
    return scaledText(*m_plan, scaledOf(tenThousandths, 4), out);
}

bool CompiledFormat::flagText(bool on, QString *out) const
{
    // as scaledValue reads a boolean: true is -1
    return scaledText(*m_plan, scaledOf(on ? -1 : 0, 0), out);
}

// Takes the day packed as a number: 20250314 splits into 2025, 202503 % 100 = 3 and 14. Month and
// day are passed on as they are, so the caller must give a real date.
bool CompiledFormat::dayText(int yyyymmdd, QString *out) const
{
    const Plan &p = *m_plan;
    const int y = yyyymmdd / 10000;
    // without a pattern a day is written as CStr writes it: day first
    const bool giornoPrima =
        p.pattern.isEmpty() || (p.kind == PatternKind::Date && !p.named && p.giornoMeseAnno);
    // Other patterns and years outside four digits are declined, as in formatDate; out is then
    // left untouched.
    if (!giornoPrima || y < 1000 || y > 9999)
        return false;
    dayMonthYear(y, yyyymmdd / 100 % 100, yyyymmdd % 100, out);
    return true;
}

QString CompiledFormat::nullText() const
{
    return m_plan->pattern.isEmpty() ? QString() : m_plan->nullText;
}

// Without a pattern a text goes back as the same QVariant; other values come back as formatted
// text.
QVariant CompiledFormat::display(const QVariant &value) const
{
    if (m_plan->pattern.isEmpty() && value.userType() == QMetaType::QString)
        return value;
    return formatWith(*m_plan, value);
}
