#include "Format.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

const QDate kSerialBase(1899, 12, 30);

const char *const kMonths[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                               "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const char *const kMonthsShort[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                    "lug", "ago", "set", "ott", "nov", "dic"};
// Index 0 is Sunday, as the weekday count of the stored data starts there.
const char *const kDays[] = {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"};
const char *const kDaysShort[] = {"dom", "lun", "mar", "mer", "gio", "ven", "sab"};

// A decimal number as significant digits and the position of the point:
// value = 0.<digits> × 10^intDigits. Exact for amounts, and doubles go
// through their 15 significant digits, so rounding is done on what is shown.
struct Dec {
    bool neg = false;
    std::string digits; // no leading or trailing zeros; empty = zero
    int intDigits = 0;

    bool isZero() const { return digits.empty(); }
    void normalize()
    {
        const size_t lead = digits.find_first_not_of('0');
        if (lead == std::string::npos) {
            digits.clear();
            intDigits = 0;
            neg = false;
            return;
        }
        digits.erase(0, lead);
        intDigits -= int(lead);
        digits.resize(digits.find_last_not_of('0') + 1);
    }
};

Dec decFromDouble(double v, int significant = 15)
{
    Dec d;
    if (!std::isfinite(v) || v == 0)
        return d;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, v);
    const char *p = buf;
    if (*p == '-') {
        d.neg = true;
        ++p;
    }
    while (*p && *p != 'e') {
        if (*p >= '0' && *p <= '9')
            d.digits += *p;
        ++p;
    }
    const int exp = (*p == 'e') ? std::atoi(p + 1) : 0;
    d.intDigits = exp + 1;
    d.normalize();
    return d;
}

Dec decFromUnsigned(unsigned long long magnitude, bool neg, int scale)
{
    Dec d;
    d.neg = neg;
    d.digits = std::to_string(magnitude);
    d.intDigits = int(d.digits.size()) - scale;
    d.normalize();
    return d;
}

Dec decFromInt(long long v)
{
    const bool neg = v < 0;
    const unsigned long long m =
        neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    return decFromUnsigned(m, neg, 0);
}

Dec decFromCurrency(const Currency &c)
{
    const long long raw = c.raw();
    const bool neg = raw < 0;
    const unsigned long long m =
        neg ? 0ULL - static_cast<unsigned long long>(raw) : static_cast<unsigned long long>(raw);
    return decFromUnsigned(m, neg, 4);
}

void roundDec(Dec &d, int decimals)
{
    if (d.isZero())
        return;
    const int keep = d.intDigits + decimals;
    if (keep >= int(d.digits.size()))
        return;
    if (keep < 0) {
        d = Dec{};
        return;
    }
    const bool up = d.digits[size_t(keep)] >= '5';
    d.digits.resize(size_t(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[size_t(i)] == '9') {
            d.digits[size_t(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.intDigits;
        } else {
            ++d.digits[size_t(i)];
        }
    }
    d.normalize();
}

std::string intPart(const Dec &d)
{
    if (d.intDigits <= 0)
        return {};
    std::string s = d.digits.substr(0, size_t(std::min<int>(int(d.digits.size()), d.intDigits)));
    s.append(size_t(d.intDigits) - s.size(), '0');
    return s;
}

std::string fracPart(const Dec &d, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        const int idx = d.intDigits + i;
        s += (idx >= 0 && idx < int(d.digits.size())) ? d.digits[size_t(idx)] : '0';
    }
    return s;
}

double decToDouble(const Dec &d)
{
    if (d.isZero())
        return 0.0;
    const std::string s = (d.neg ? "-0." : "0.") + d.digits + "e" + std::to_string(d.intDigits);
    return std::strtod(s.c_str(), nullptr);
}

// Plain text of a decimal: "1234,5", "-0,25", "7".
QString decText(const Dec &d)
{
    if (d.isZero())
        return QStringLiteral("0");
    std::string ip = intPart(d);
    if (ip.empty())
        ip = "0";
    const int fracCount = std::max(0, int(d.digits.size()) - std::max(0, d.intDigits));
    std::string out = (d.neg ? "-" : "") + ip;
    if (fracCount > 0)
        out += "," + fracPart(d, fracCount);
    return QString::fromStdString(out);
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (!isDigit(c))
            return false;
    return true;
}

// Thousands grouping "1.500.000": a first group of one to three digits that
// does not start with 0, then groups of three.
bool validGrouping(const QString &s)
{
    const QStringList parts = s.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return false;
    const QString &first = parts.first();
    if (first.isEmpty() || first.size() > 3 || first.at(0) == QLatin1Char('0') || !allDigits(first))
        return false;
    for (int i = 1; i < parts.size(); ++i)
        if (parts.at(i).size() != 3 || !allDigits(parts.at(i)))
            return false;
    return true;
}

// Reads an Italian number into sign, integer and fraction digits.
std::optional<Dec> lexNumber(const QString &text)
{
    QString s = text;
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    s = s.trimmed();
    bool neg = false;
    bool signSeen = false;
    for (;;) {
        if (s.startsWith(QChar(0x20AC))) {
            s = s.mid(1).trimmed();
        } else if (!signSeen && (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-')))) {
            neg = s.at(0) == QLatin1Char('-');
            signSeen = true;
            s = s.mid(1).trimmed();
        } else {
            break;
        }
    }
    if (s.endsWith(QChar(0x20AC)))
        s = s.chopped(1).trimmed();
    if (s.isEmpty())
        return std::nullopt;
    for (QChar c : s)
        if (!isDigit(c) && c != QLatin1Char('.') && c != QLatin1Char(','))
            return std::nullopt;

    QString ip, fp;
    const int commas = int(s.count(QLatin1Char(',')));
    if (commas > 1)
        return std::nullopt;
    if (commas == 1) {
        const int at = int(s.indexOf(QLatin1Char(',')));
        ip = s.left(at);
        fp = s.mid(at + 1);
        if (fp.contains(QLatin1Char('.')))
            return std::nullopt;
        if (ip.contains(QLatin1Char('.'))) {
            if (!validGrouping(ip))
                return std::nullopt;
            ip.remove(QLatin1Char('.'));
        }
    } else {
        const int points = int(s.count(QLatin1Char('.')));
        if (points == 0) {
            ip = s;
        } else if (points == 1) {
            const int at = int(s.indexOf(QLatin1Char('.')));
            const QString before = s.left(at);
            const QString after = s.mid(at + 1);
            if (after.size() == 3 && !before.isEmpty() && before.size() <= 3 &&
                before.at(0) != QLatin1Char('0')) {
                ip = before + after;
            } else {
                ip = before;
                fp = after;
            }
        } else {
            if (!validGrouping(s))
                return std::nullopt;
            ip = s;
            ip.remove(QLatin1Char('.'));
        }
    }
    if (ip.isEmpty() && fp.isEmpty())
        return std::nullopt;
    Dec d;
    d.neg = neg;
    d.digits = (ip + fp).toStdString();
    d.intDigits = int(ip.size());
    d.normalize();
    return d;
}

// A number from a variant, exactly where it can be. Text is read the
// Italian way; dates become serial numbers.
std::optional<Dec> toDec(const QVariant &v)
{
    if (isNull(v))
        return std::nullopt;
    if (v.userType() == qMetaTypeId<Currency>())
        return decFromCurrency(v.value<Currency>());
    switch (v.userType()) {
    case QMetaType::Bool:
        return decFromInt(v.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return decFromInt(v.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return decFromUnsigned(v.toULongLong(), false, 0);
    case QMetaType::Float:
        return decFromDouble(double(v.toFloat()), 7);
    case QMetaType::Double:
        return decFromDouble(v.toDouble());
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        if (IsDate(v))
            return decFromDouble(toSerial(v.toDateTime()));
        return std::nullopt;
    case QMetaType::QString:
        return lexNumber(v.toString());
    case QMetaType::QByteArray:
        return lexNumber(QString::fromUtf8(v.toByteArray()));
    default:
        return std::nullopt;
    }
}

QString doubleText(double v, int significant)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", significant, v);
    QString s = QString::fromLatin1(buf);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    s.replace(QLatin1Char('e'), QLatin1Char('E'));
    return s;
}

QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString shortDate(const QDate &d)
{
    return two(d.day()) + QLatin1Char('/') + two(d.month()) + QLatin1Char('/') +
           QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
}

QString longTime(const QTime &t)
{
    return two(t.hour()) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(':') + two(t.second());
}

QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    const QTime t = dt.time();
    const bool hasTime = t.isValid() && t.msecsSinceStartOfDay() != 0;
    if (dt.date() == kSerialBase && hasTime)
        return longTime(t);
    if (!hasTime)
        return shortDate(dt.date());
    return shortDate(dt.date()) + QLatin1Char(' ') + longTime(t);
}

// ---- number patterns ----

struct NumTok {
    enum Kind { Zero, Hash, Point, Comma, Percent, Lit } kind;
    QString text;
};

QList<NumTok> tokenizeNumber(const QString &section)
{
    QList<NumTok> toks;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == QLatin1Char('"')) {
            const int end = int(section.indexOf(QLatin1Char('"'), i + 1));
            const int stop = end < 0 ? int(section.size()) : end;
            toks.append(NumTok{NumTok::Lit, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == QLatin1Char('\\')) {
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
            toks.append(NumTok{NumTok::Lit, QString(c)});
        }
    }
    return toks;
}

bool isDigitTok(const NumTok &t)
{
    return t.kind == NumTok::Zero || t.kind == NumTok::Hash;
}

QString renderNumber(Dec d, const QString &section, bool withSign)
{
    const QList<NumTok> toks = tokenizeNumber(section);
    bool anyDigit = false;
    int pointAt = -1;
    bool percent = false;
    for (int i = 0; i < toks.size(); ++i) {
        if (isDigitTok(toks[i]))
            anyDigit = true;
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

    const QList<NumTok> intToks = pointAt < 0 ? toks : toks.mid(0, pointAt);
    const QList<NumTok> fracToks = pointAt < 0 ? QList<NumTok>{} : toks.mid(pointAt + 1);

    int firstDigit = -1, lastDigit = -1, zeros = 0;
    for (int i = 0; i < intToks.size(); ++i) {
        if (isDigitTok(intToks[i])) {
            if (firstDigit < 0)
                firstDigit = i;
            lastDigit = i;
            if (intToks[i].kind == NumTok::Zero)
                ++zeros;
        }
    }
    bool grouping = false;
    int scaling = 0;
    for (int i = 0; i < intToks.size(); ++i) {
        if (intToks[i].kind != NumTok::Comma)
            continue;
        if (firstDigit >= 0 && i > firstDigit && i < lastDigit)
            grouping = true;
        else if (firstDigit >= 0 && i > lastDigit)
            ++scaling;
    }
    int fracDigits = 0;
    for (const NumTok &t : fracToks)
        if (isDigitTok(t))
            ++fracDigits;

    if (!d.isZero()) {
        if (percent)
            d.intDigits += 2;
        d.intDigits -= 3 * scaling;
    }
    roundDec(d, fracDigits);
    const bool negative = withSign && d.neg && !d.isZero();

    // Integer part.
    QString intDigitsText = QString::fromStdString(intPart(d));
    QString lead, body, trail;
    for (int i = 0; i < intToks.size(); ++i) {
        const NumTok &t = intToks[i];
        if (t.kind != NumTok::Lit && t.kind != NumTok::Percent)
            continue;
        if (firstDigit < 0 || i < firstDigit)
            lead += t.text;
        else if (i > lastDigit)
            trail += t.text;
    }
    if (firstDigit < 0) {
        body = intDigitsText;
    } else if (grouping) {
        QString digits = intDigitsText;
        if (digits.size() < zeros)
            digits = QString(zeros - digits.size(), QLatin1Char('0')) + digits;
        for (int pos = int(digits.size()) - 3; pos > 0; pos -= 3)
            digits.insert(pos, QLatin1Char('.'));
        body = digits;
    } else {
        QString digits = intDigitsText;
        for (int i = lastDigit; i >= firstDigit; --i) {
            const NumTok &t = intToks[i];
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
        body.prepend(digits);
    }

    QString out = lead + body + trail;
    if (pointAt >= 0) {
        out += QLatin1Char(',');
        const std::string fd = fracPart(d, fracDigits);
        // Digits by placeholder, then optional trailing zeros dropped.
        QList<QString> pieces;
        QList<int> kinds; // 0 literal, 1 zero placeholder, 2 hash placeholder
        int k = 0;
        for (const NumTok &t : fracToks) {
            if (isDigitTok(t)) {
                pieces.append(QString(QLatin1Char(fd[size_t(k++)])));
                kinds.append(t.kind == NumTok::Zero ? 1 : 2);
            } else if (t.kind == NumTok::Lit || t.kind == NumTok::Percent) {
                pieces.append(t.text);
                kinds.append(0);
            }
        }
        for (int i = int(pieces.size()) - 1; i >= 0; --i) {
            if (kinds[i] == 0)
                continue;
            if (kinds[i] == 2 && pieces[i] == QLatin1String("0")) {
                pieces[i].clear();
                continue;
            }
            break;
        }
        for (const QString &p : pieces)
            out += p;
    }
    return negative ? QLatin1Char('-') + out : out;
}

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

QString formatNumber(const Dec &d, const QString &pattern)
{
    const QStringList sections = splitSections(pattern);
    if (d.isZero() && sections.size() > 2 && !sections.at(2).isEmpty())
        return renderNumber(d, sections.at(2), false);
    if (d.neg && sections.size() > 1 && !sections.at(1).isEmpty()) {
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
    bool minute = false;
};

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
        if (toks[i].letter != QLatin1Char('m') || toks[i].count > 2)
            continue;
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

QString longDate(const QDate &d)
{
    return QString::fromUtf8(kDays[d.dayOfWeek() % 7]) + QLatin1Char(' ') + QString::number(d.day()) +
           QLatin1Char(' ') + QString::fromUtf8(kMonths[d.month() - 1]) + QLatin1Char(' ') +
           QString::number(d.year());
}

QString formatDateTime(const QDateTime &dt, const QString &pattern)
{
    const QList<DateTok> toks = tokenizeDate(pattern);
    bool twelve = false;
    for (const DateTok &t : toks)
        if (t.letter == QLatin1Char('a'))
            twelve = true;
    const QDate d = dt.date();
    const QTime t = dt.time().isValid() ? dt.time() : QTime(0, 0);
    QString out;
    for (const DateTok &k : toks) {
        const char l = k.letter.toLatin1();
        switch (l) {
        case 0:
            out += k.text;
            break;
        case 'd':
            if (k.count == 1)
                out += QString::number(d.day());
            else if (k.count == 2)
                out += two(d.day());
            else if (k.count == 3)
                out += QString::fromUtf8(kDaysShort[d.dayOfWeek() % 7]);
            else if (k.count == 4)
                out += QString::fromUtf8(kDays[d.dayOfWeek() % 7]);
            else if (k.count == 5)
                out += shortDate(d);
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
            if (k.count == 1)
                out += QString::number(d.dayOfYear());
            else if (k.count <= 3)
                out += two(d.year() % 100);
            else
                out += QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            break;
        case 'h': {
            int h = t.hour();
            if (twelve) {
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
            if (k.count == 1)
                out += QString::number(d.dayOfWeek() % 7 + 1);
            else
                out += QString::number((d.dayOfYear() + QDate(d.year(), 1, 1).dayOfWeek() % 7 - 1) / 7 + 1);
            break;
        case 'q':
            out += QString::number((d.month() - 1) / 3 + 1);
            break;
        case 'c':
            out += dateTimeText(dt);
            break;
        case 'a': {
            const bool pm = t.hour() >= 12;
            if (k.count == 5) {
                const bool lower = k.text.at(0).isLower();
                QString s = pm ? QStringLiteral("PM") : QStringLiteral("AM");
                out += lower ? s.toLower() : s;
            } else {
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

enum class PatternKind { Number, Date, Text };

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
            return QDateTime(kSerialBase, v.toTime());
        return std::nullopt;
    case QMetaType::QString:
        return parseDateTime(v.toString());
    default:
        break;
    }
    if (const auto d = toDec(v))
        return fromSerial(decToDouble(*d));
    return std::nullopt;
}

bool truthy(const QVariant &v, bool *ok)
{
    *ok = true;
    if (v.userType() == QMetaType::Bool)
        return v.toBool();
    if (const auto d = toDec(v))
        return !d->isZero();
    *ok = false;
    return false;
}

QString namedFormat(const QVariant &value, const QString &name, bool *handled)
{
    *handled = true;
    const QString n = name.trimmed().toLower();
    auto number = [&](const QString &pattern) {
        const auto d = toDec(value);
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
        const auto d = toDec(value);
        return d ? decText(*d) : CStr(value);
    }
    if (n == QLatin1String("currency"))
        return number(QStringLiteral("\u20AC #,##0.00"));
    if (n == QLatin1String("fixed"))
        return number(QStringLiteral("0.00"));
    if (n == QLatin1String("standard"))
        return number(QStringLiteral("#,##0.00"));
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
        return dt ? dateTimeText(*dt) : CStr(value);
    }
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

int expandYear(int y, int digits)
{
    if (digits == 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

} // namespace

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.userType() == QMetaType::Nullptr;
}

QString CStr(const QVariant &value)
{
    if (isNull(value))
        return {};
    if (value.userType() == qMetaTypeId<Currency>())
        return decText(decFromCurrency(value.value<Currency>()));
    switch (value.userType()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vero") : QStringLiteral("Falso");
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
        return doubleText(value.toDouble(), 15);
    case QMetaType::Float:
        return doubleText(double(value.toFloat()), 7);
    case QMetaType::QDate:
        return value.toDate().isValid() ? shortDate(value.toDate()) : QString();
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QTime:
        return value.toTime().isValid() ? longTime(value.toTime()) : QString();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString Format(const QVariant &value, const QString &pattern)
{
    if (pattern.isEmpty())
        return CStr(value);
    if (isNull(value)) {
        const QStringList sections = splitSections(pattern);
        if (sections.size() > 3 && classify(pattern) == PatternKind::Number)
            return renderNumber(Dec{}, sections.at(3), false);
        return {};
    }
    bool handled = false;
    const QString named = namedFormat(value, pattern, &handled);
    if (handled)
        return named;

    switch (classify(pattern)) {
    case PatternKind::Date: {
        const auto dt = toDateTime(value);
        return dt ? formatDateTime(*dt, pattern) : CStr(value);
    }
    case PatternKind::Text:
        return formatText(CStr(value), pattern);
    case PatternKind::Number:
        break;
    }
    const auto d = toDec(value);
    return d ? formatNumber(*d, pattern) : CStr(value);
}

std::optional<double> parseNumber(const QString &text)
{
    const auto d = lexNumber(text);
    if (!d)
        return std::nullopt;
    return decToDouble(*d);
}

std::optional<Currency> parseAmount(const QString &text)
{
    auto d = lexNumber(text);
    if (!d)
        return std::nullopt;
    roundDec(*d, 4);
    if (d->isZero())
        return Currency();
    if (d->intDigits > 14)
        return std::nullopt; // beyond what four-decimal fixed point holds
    const std::string ip = intPart(*d);
    const std::string fp = fracPart(*d, 4);
    const long long raw = std::stoll((ip.empty() ? std::string("0") : ip) + fp);
    return Currency::fromRaw(d->neg ? -raw : raw);
}

bool IsNumeric(const QVariant &v)
{
    if (isNull(v))
        return false;
    switch (v.userType()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return false;
    default:
        return toDec(v).has_value();
    }
}

double CDbl(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    const auto d = toDec(v);
    if (!d)
        throw std::invalid_argument("Tipo non corrispondente");
    return decToDouble(*d);
}

Currency CCur(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    if (v.userType() == qMetaTypeId<Currency>())
        return v.value<Currency>();
    auto d = toDec(v);
    if (!d)
        throw std::invalid_argument("Tipo non corrispondente");
    roundDec(*d, 4);
    if (d->intDigits > 14)
        throw std::invalid_argument("Overflow");
    const std::string ip = intPart(*d);
    const long long raw =
        d->isZero() ? 0 : std::stoll((ip.empty() ? std::string("0") : ip) + fracPart(*d, 4));
    return Currency::fromRaw(d->neg ? -raw : raw);
}

qint64 CLng(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    auto d = toDec(v);
    if (!d)
        throw std::invalid_argument("Tipo non corrispondente");
    roundDec(*d, 0);
    if (d->intDigits > 18)
        throw std::invalid_argument("Overflow");
    const std::string ip = intPart(*d);
    const qint64 m = ip.empty() ? 0 : std::stoll(ip);
    return d->neg ? -m : m;
}

double Val(const QString &text)
{
    std::string buf;
    int i = 0;
    const int n = int(text.size());
    auto blank = [&](int k) {
        const QChar c = text.at(k);
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    };
    auto skip = [&] {
        while (i < n && blank(i))
            ++i;
    };
    skip();
    if (i + 1 < n && text.at(i) == QLatin1Char('&')) {
        const QChar base = text.at(i + 1).toUpper();
        if (base == QLatin1Char('H') || base == QLatin1Char('O')) {
            i += 2;
            const int radix = base == QLatin1Char('H') ? 16 : 8;
            long long acc = 0;
            for (; i < n; ++i) {
                bool ok = false;
                const int digit = QString(text.at(i)).toInt(&ok, radix);
                if (!ok)
                    break;
                acc = acc * radix + digit;
            }
            return double(acc);
        }
    }
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        buf += char(text.at(i).toLatin1());
        ++i;
    }
    bool anyDigit = false;
    auto digits = [&] {
        for (;;) {
            skip();
            if (i < n && isDigit(text.at(i))) {
                buf += char(text.at(i).toLatin1());
                anyDigit = true;
                ++i;
            } else {
                break;
            }
        }
    };
    digits();
    skip();
    if (i < n && text.at(i) == QLatin1Char('.')) {
        buf += '.';
        ++i;
        digits();
    }
    skip();
    if (anyDigit && i < n && QStringLiteral("eEdD").contains(text.at(i))) {
        int j = i + 1;
        std::string exp = "e";
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            exp += char(text.at(j++).toLatin1());
        bool expDigit = false;
        while (j < n && isDigit(text.at(j))) {
            exp += char(text.at(j++).toLatin1());
            expDigit = true;
        }
        if (expDigit)
            buf += exp;
    }
    if (!anyDigit)
        return 0.0;
    return std::strtod(buf.c_str(), nullptr);
}

std::optional<QTime> parseTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(),
                  m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDate> parseDate(const QString &text)
{
    QString s = text.trimmed();
    const int blank = int(s.indexOf(QLatin1Char(' ')));
    if (blank > 0) {
        if (!parseTime(s.mid(blank + 1)))
            return std::nullopt;
        s = s.left(blank);
    }
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{4}|\\d{2})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4}|\\d{2})$"));
    int y = 0, m = 0, d = 0;
    if (const auto mi = iso.match(s); mi.hasMatch()) {
        y = mi.captured(1).toInt();
        m = mi.captured(2).toInt();
        d = mi.captured(3).toInt();
    } else if (const auto md = dmy.match(s); md.hasMatch()) {
        d = md.captured(1).toInt();
        m = md.captured(2).toInt();
        y = expandYear(md.captured(3).toInt(), int(md.captured(3).size()));
    } else if (const auto mp = packed.match(s); mp.hasMatch()) {
        d = mp.captured(1).toInt();
        m = mp.captured(2).toInt();
        y = expandYear(mp.captured(3).toInt(), int(mp.captured(3).size()));
    } else {
        return std::nullopt;
    }
    const QDate date(y, m, d);
    if (!date.isValid() || y < 100)
        return std::nullopt;
    return date;
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    const QString s = text.trimmed();
    if (const auto t = parseTime(s))
        return QDateTime(kSerialBase, *t);
    const auto d = parseDate(s);
    if (!d)
        return std::nullopt;
    const int blank = int(s.indexOf(QLatin1Char(' ')));
    const QTime t = blank > 0 ? parseTime(s.mid(blank + 1)).value_or(QTime(0, 0)) : QTime(0, 0);
    return QDateTime(*d, t);
}

bool IsDate(const QVariant &v)
{
    if (isNull(v))
        return false;
    switch (v.userType()) {
    case QMetaType::QDate:
        return v.toDate().isValid();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid();
    case QMetaType::QTime:
        return v.toTime().isValid();
    case QMetaType::QString:
        return parseDateTime(v.toString()).has_value();
    default:
        return false;
    }
}

QDate CDate(const QVariant &v)
{
    if (isNull(v))
        throw std::invalid_argument("Uso non valido di Null");
    switch (v.userType()) {
    case QMetaType::QDate:
        if (v.toDate().isValid())
            return v.toDate();
        break;
    case QMetaType::QDateTime:
        if (v.toDateTime().isValid())
            return v.toDateTime().date();
        break;
    case QMetaType::QString:
        if (const auto dt = parseDateTime(v.toString()))
            return dt->date();
        break;
    default:
        if (const auto d = toDec(v))
            return fromSerial(decToDouble(*d)).date();
        break;
    }
    throw std::invalid_argument("Tipo non corrispondente");
}

double toSerial(const QDateTime &dt)
{
    const double days = double(kSerialBase.daysTo(dt.date()));
    const QTime t = dt.time().isValid() ? dt.time() : QTime(0, 0);
    return days + t.msecsSinceStartOfDay() / 86400000.0;
}

QDateTime fromSerial(double serial)
{
    const double whole = std::trunc(serial);
    const double frac = std::fabs(serial - whole);
    const int msecs = int(std::llround(frac * 86400000.0));
    QDate date = kSerialBase.addDays(qint64(whole));
    if (msecs >= 86400000)
        return QDateTime(date.addDays(1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecs));
}

double roundHalfAway(double v, int decimals)
{
    Dec d = decFromDouble(v);
    roundDec(d, decimals);
    return decToDouble(d);
}
