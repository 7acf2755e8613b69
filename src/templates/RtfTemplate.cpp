/*
 * Fills placeholders in an RTF document by editing its raw bytes, so that the formatting around
 * them survives. Reader decodes the visible text and records for each character the source bytes
 * that produce it. replaceFirst searches that decoded text, then uses the recorded ranges to
 * splice the escaped value into the bytes. Because a splice shifts the offsets, each replacement
 * decodes the document again. A document has to be loaded first, then changed, then saved or read
 * out.
 */
#include "RtfTemplate.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cctype>
#include <QSaveFile>
#include <QSet>
#include <QVector>

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the code page is Latin-1.
const char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                  0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char16_t fromCp1252(uchar b)
{
    return (b >= 0x80 && b < 0xA0) ? kCp1252High[b - 0x80] : char16_t(b);
}

// Reverse of fromCp1252: U+20AC is entry 0 of the table and gives 0x80, while a character with no
// byte in the code page gives -1.
int toCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        // 0xFFFD fills the table's undefined places; without the second test that character would
        // be taken for byte 0x81.
        if (kCp1252High[i] == c && c != 0xFFFD)
            return 0x80 + i;
    }
    return -1;
}

// Groups whose text is not part of the main text a reader sees (tables of
// the document, headers and footers, pictures, field codes, shapes).
bool isHiddenDestination(const QByteArray &word)
{
    static const QSet<QByteArray> names = {"fonttbl",
                                           "colortbl",
                                           "stylesheet",
                                           "info",
                                           "header",
                                           "headerl",
                                           "headerr",
                                           "headerf",
                                           "footer",
                                           "footerl",
                                           "footerr",
                                           "footerf",
                                           "pict",
                                           "object",
                                           "objdata",
                                           "fldinst",
                                           "datafield",
                                           "listtable",
                                           "listoverridetable",
                                           "revtbl",
                                           "rsidtbl",
                                           "generator",
                                           "xmlnstbl",
                                           "themedata",
                                           "colorschememapping",
                                           "latentstyles",
                                           "datastore",
                                           "shp",
                                           "shpinst",
                                           "shptxt",
                                           "sp",
                                           "sn",
                                           "sv",
                                           "nonshppict",
                                           "footnote",
                                           "annotation",
                                           "atnid",
                                           "atnauthor",
                                           "bkmkstart",
                                           "bkmkend",
                                           "txe",
                                           "xe",
                                           "tc",
                                           "pgdsctbl",
                                           "filetbl",
                                           "template",
                                           "userprops",
                                           "docvar",
                                           "pnseclvl",
                                           "pntext",
                                           "pntxta",
                                           "pntxtb",
                                           "listtext",
                                           "ftnsep",
                                           "ftnsepc",
                                           "ftncn",
                                           "aftnsep",
                                           "aftnsepc",
                                           "aftncn",
                                           "mmathPr"};
    // The match is exact and case-sensitive. The result part of a field (fldrslt) is not in the
    // list, so text shown by a field can still be found.
    return names.contains(word);
}

// One character of the main text and the bytes of the source that make it.
struct TextChar {
    char16_t ch;
    int begin;
    int end;
    bool afterWord; // follows a control word that ended without a blank
    int uc;         // \ucN in force: fallback characters after a \uN
};

// Single-pass scanner over the RTF source. It serves one call of mainText, since the output list
// is not emptied between calls.
class Reader
{
public:
    explicit Reader(const QByteArray &src) : s(src) {}

    QVector<TextChar> mainText()
    {
        QVector<Group> stack;
        Group cur{false, 1};
        // True from an opening brace until the first text or control in the group; only in that
        // position can a word make the group a hidden destination.
        bool groupStart = false;
        bool afterWord = false;
        int fallback = 0;    // characters still to skip after \uN
        int unicodeTok = -1; // token those characters belong to
        const int n = s.size();
        int i = 0;

        auto push = [&](char16_t ch, int begin, int end, bool follows) {
            if (!cur.hidden)
                out.append({ch, begin, end, follows, cur.uc});
        };
        // A fallback character is consumed into the \uN token before it.
        auto takeFallback = [&](int end) {
            --fallback;
            if (unicodeTok >= 0)
                out[unicodeTok].end = end;
        };

        while (i < n) {
            const char c = s[i];
            if (c == '{' || c == '}') {
                if (c == '{')
                    stack.append(cur);
                else if (!stack.isEmpty())
                    cur = stack.takeLast();
                groupStart = c == '{';
                afterWord = false;
                // A brace ends the fallback even when fewer characters than announced were found.
                fallback = 0;
                ++i;
                continue;
            }
            // Bare line breaks in the source are not text, so a placeholder broken over two source
            // lines still matches. They do close a control word, hence the reset of afterWord.
            if (c == '\r' || c == '\n') {
                afterWord = false;
                ++i;
                continue;
            }
            if (c != '\\') {
                if (fallback > 0)
                    takeFallback(i + 1);
                else
                    push(fromCp1252(uchar(c)), i, i + 1, afterWord);
                groupStart = false;
                afterWord = false;
                ++i;
                continue;
            }
            if (i + 1 >= n)
                break;
            const char d = s[i + 1];
            if (std::isalpha(uchar(d))) {
                const ControlWord w = controlWord(i);
                // Inside a fallback a whole control word, with its parameter and any \bin data,
                // counts as one character and has no other effect.
                if (fallback > 0) {
                    takeFallback(w.end);
                } else {
                    if (groupStart && isHiddenDestination(w.word))
                        cur.hidden = true;
                    if (w.word == "uc") {
                        cur.uc = w.hasParam ? std::max(0, w.param) : 1;
                    } else if (w.word == "u" && w.hasParam) {
                        // The size before the push is the index the new entry will get.
                        unicodeTok = cur.hidden ? -1 : int(out.size());
                        // RTF writes the code as a signed 16-bit number: -3913 stands for 65536 -
                        // 3913 = 61623.
                        push(char16_t(w.param < 0 ? w.param + 65536 : w.param), i, w.end, false);
                        fallback = cur.uc;
                    } else if (const char16_t ch = wordChar(w.word)) {
                        push(ch, i, w.end, false);
                    }
                }
                groupStart = false;
                // In "\fs24 N" the blank already closes the word; in "\fs24N" only the N does, and
                // it gets marked.
                afterWord = !w.blank;
                i = w.end;
                continue;
            }

            // Control symbols.
            int end = i + 2;
            // Takes up to four bytes, backslash and quote included. When the digits are not
            // hexadecimal they are skipped and no character is written.
            if (d == '\'') {
                end = std::min(n, i + 4);
                if (fallback > 0)
                    takeFallback(end);
                else if (const int b = hexByte(i + 2); b >= 0)
                    push(fromCp1252(uchar(b)), i, end, false);
            } else if (d == '*') {
                // Marks a destination that readers may ignore if they don't know it, so the whole
                // group is left out of the text.
                if (groupStart)
                    cur.hidden = true;
            } else if (fallback > 0) {
                takeFallback(end);
            } else if (const char16_t ch = symbolChar(d)) {
                push(ch, i, end, false);
            }
            // The star leaves groupStart set, because the destination's own word comes after it.
            if (d != '*')
                groupStart = false;
            afterWord = false;
            i = end;
        }
        return out;
    }

private:
    // What a group sets for the text inside it.
    struct Group {
        bool hidden; // a destination that is not the main text
        int uc;      // \ucN
    };

    // A control word at s[i] (a backslash, then letters): the word, its
    // parameter, and where it ends: past the one blank that closes it, and
    // past the data of \binN.
    struct ControlWord {
        QByteArray word;
        bool hasParam = false;
        int param = 0;
        bool blank = false;
        int end = 0;
    };
    // Expects a letter after the backslash, which the caller has checked. For "\fs24 X" it gives
    // the word fs, parameter 24, blank true and an end of i + 6, the position of the X.
    ControlWord controlWord(int i) const
    {
        const int n = s.size();
        ControlWord w;
        int j = i + 1;
        while (j < n && std::isalpha(uchar(s[j])))
            ++j;
        w.word = s.mid(i + 1, j - i - 1);
        int k = j;
        if (k < n && (s[k] == '-' || std::isdigit(uchar(s[k])))) {
            const bool negative = s[k] == '-';
            if (negative)
                ++k;
            while (k < n && std::isdigit(uchar(s[k]))) {
                w.param = w.param * 10 + (s[k] - '0');
                if (w.param > 1000000000)
                    w.param = 1000000000;
                w.hasParam = true;
                ++k;
            }
            if (negative)
                w.param = -w.param;
        }
        // One blank belongs to the word; a second one is text.
        w.blank = k < n && s[k] == ' ';
        w.end = k + (w.blank ? 1 : 0);
        // The binary bytes may contain braces and backslashes that must not be parsed. The limit n
        // keeps the end inside the source when the data is cut short.
        if (w.word == "bin" && w.hasParam && w.param > 0)
            w.end = int(std::min<qsizetype>(n, qsizetype(w.end) + w.param));
        return w;
    }

    // The character a control word writes into the text; 0 for none.
    static char16_t wordChar(const QByteArray &word)
    {
        // Ends of paragraphs, rows and cells become a line break, so the end of one cell and the
        // start of the next cannot join into a false match.
        if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row" ||
            word == "cell")
            return u'\n';
        if (word == "tab")
            return u'\t';
        static const QHash<QByteArray, char16_t> symbols = {
            {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018}, {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022}};
        return symbols.value(word, 0);
    }

    // The byte written as two hexadecimal digits at s[i] (\'hh); -1 when they are none.
    int hexByte(int i) const
    {
        bool ok = false;
        const int b = s.mid(i, 2).toInt(&ok, 16);
        return ok ? int(uchar(b)) : -1;
    }

    // The character a control symbol (a backslash and one sign) writes; 0 for none.
    static char16_t symbolChar(char d)
    {
        switch (d) {
        case '\\':
        case '{':
        case '}':
            return char16_t(d);
        // A no-break space stays distinct from a plain one: a placeholder typed with an ordinary
        // blank does not match it.
        case '~':
            return 0x00A0; // no-break space
        case '_':
            return 0x2011; // no-break hyphen
        // A backslash before a line break means \par. With CR LF, the CR is taken here and the LF
        // is then skipped as a bare line break, giving one break in all.
        case '\r':
        case '\n':
            return u'\n';
        default:
            return 0;
        }
    }

    // Held by reference: the bytes must outlive the Reader and stay unchanged while it runs.
    const QByteArray &s;
    QVector<TextChar> out;
};

} // namespace

// On failure the document loaded before, if there was one, stays in place and m_error holds the
// reason.
bool RtfTemplate::load(const QString &path)
{
    m_error.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        m_error = f.errorString();
        return false;
    }
    QByteArray data = f.readAll();
    // Blanks before the header are tolerated in this test, but the data is stored as read.
    if (!data.trimmed().startsWith("{\\rtf")) {
        m_error = QStringLiteral("non è un documento RTF");
        return false;
    }
    m_rtf = std::move(data);
    return true;
}

// Replaces the first match in the visible text, ignoring case. An empty or absent placeholder
// returns false and leaves the document untouched.
bool RtfTemplate::replaceFirst(const QString &placeholder, const QString &value)
{
    if (placeholder.isEmpty())
        return false;
    // The ranges hold only until the first splice, so they are computed on each call. Text
    // inserted by earlier calls is searched as well.
    const QVector<TextChar> chars = Reader(m_rtf).mainText();
    QString text;
    text.reserve(chars.size());
    for (const TextChar &c : chars)
        text.append(QChar(c.ch));
    // The text has one code unit per entry of chars, so a position found here is also an index
    // into chars.
    const int at = int(text.indexOf(placeholder, 0, Qt::CaseInsensitive));
    if (at < 0)
        return false;

    const TextChar &first = chars[at];
    QByteArray escaped = escape(value);
    if (first.uc != 1 && escaped.contains("\\u"))
        escaped = "{\\uc1 " + escaped + "}";

    // The value takes the place (and the formatting) of the first character;
    // the others go, leaving the formatting around them as it was. A blank
    // keeps a control word before a character from running into what follows.
    for (int k = at + int(placeholder.size()) - 1; k >= at; --k) {
        const TextChar &c = chars[k];
        QByteArray with = c.afterWord ? QByteArray(" ") : QByteArray();
        if (k == at)
            with += escaped;
        m_rtf.replace(c.begin, c.end - c.begin, with);
    }
    return true;
}

bool RtfTemplate::save(const QString &path)
{
    m_error.clear();
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and puts it in place at commit. If opening, writing or
    // committing fails, a file already at that path keeps its content.
    if (!f.open(QIODevice::WriteOnly) || f.write(m_rtf) != m_rtf.size() || !f.commit()) {
        m_error = f.errorString();
        return false;
    }
    return true;
}

// Turns plain text into RTF made of ASCII bytes only, so the result does not depend on the
// document's code page except for the fallback bytes.
QByteArray RtfTemplate::escape(const QString &value)
{
    QByteArray out;
    out.reserve(value.size() + 16);
    for (int i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c == '\r') {
            // CR LF counts as one break; a CR or an LF alone gives one too.
            if (i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            // The closing blank keeps the letters that follow from becoming part of the control
            // word; it is not shown.
            out += "\\par ";
        } else if (c == '\n') {
            out += "\\par ";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c == 0x7F) {
            // other control characters have no place in a document
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // The cast gives the signed form RTF expects: U+FB01 is 64257 and is written -1279. A
            // character outside the 16-bit range is written as its two surrogate halves, each with
            // its own fallback.
            out += "\\u" + QByteArray::number(int(qint16(c)));
            const int b = toCp1252(c);
            if (b >= 0)
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            else
                out += '?';
        }
    }
    return out;
}
