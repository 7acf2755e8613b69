/*
 * Walks the RTF bytes once, left to right, and builds the text as it goes. An opening brace saves
 * the current state and a closing one restores it, so a skipped or header group passes its mark on
 * to nested groups and loses it at its own brace. Control words change that state or add
 * characters, which are kept only while the state matches the part asked for. One call therefore
 * gives either the body or the headers and footers.
 */
#pragma once
// A minimal RTF-to-text reader for checking filled documents: the main text
// only (document tables, headers, footers and \* groups left out), \par as a
// line break, \'hh as Windows-1252, \uN with its \ucN fallback skipped.
#include <QByteArray>
#include <QString>
#include <cctype>
#include <QVector>

namespace rtftest {

// Only 0x80 to 0x9F go through the table: 0x85 reads entry 5 and gives U+2026. Other bytes equal
// their code point, and a zero entry gives a NUL character, not an empty string.
inline QString fromCp1252(uchar b)
{
    static const char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    return QString(QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b)));
}

// Text of the main body; header = true reads the header/footer groups instead.
inline QString toText(const QByteArray &rtf, bool header = false)
{
    struct State {
        bool skip;
        bool inHeader;
        int uc;
    };
    QVector<State> stack;
    State st{false, false, 1};
    QString out;
    int skipChars = 0;
    // Stays true up to the first token after an opening brace. Destinations count only there, so
    // \headery720 among the page settings does not start a header.
    bool groupStart = false;
    auto visible = [&] { return !st.skip && st.inHeader == header; };
    for (int i = 0; i < rtf.size();) {
        const char c = rtf[i];
        if (c == '{') {
            stack.append(st);
            groupStart = true;
            skipChars = 0;
            ++i;
        } else if (c == '}') {
            st = stack.isEmpty() ? st : stack.takeLast();
            skipChars = 0;
            ++i;
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\\' && i + 1 < rtf.size() && std::isalpha(uchar(rtf[i + 1]))) {
            int j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < rtf.size() && rtf[k] == '-')
                ++k;
            while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                ++k;
            const int param = rtf.mid(j, k - j).toInt();
            // One space after a control word is its delimiter; a second one is text.
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k;
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            if (groupStart &&
                (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info"))
                st.skip = true;
            if (groupStart && (word.startsWith("header") || word.startsWith("footer")))
                st.inHeader = true;
            groupStart = false;
            if (word == "uc")
                st.uc = param;
            else if (word == "u") {
                // The number is a signed 16-bit code unit: -10179 becomes 55357.
                if (visible())
                    out += QChar(char16_t(param < 0 ? param + 65536 : param));
                skipChars = st.uc;
            } else if (word == "par" || word == "line") {
                if (visible())
                    out += '\n';
            } else if (word == "tab") {
                if (visible())
                    out += '\t';
            }
        } else if (c == '\\' && i + 1 < rtf.size()) {
            const char d = rtf[i + 1];
            QString text;
            if (d == '\'') {
                text = fromCp1252(uchar(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
                i += 4;
            } else {
                if (d == '*')
                    st.skip = true;
                else if (d == '\\' || d == '{' || d == '}')
                    text = QString(QChar(d));
                i += 2;
            }
            if (d != '*')
                groupStart = false;
            if (skipChars > 0 && d != '*') {
                --skipChars;
                continue;
            }
            if (visible())
                out += text;
        } else {
            groupStart = false;
            ++i;
            if (skipChars > 0) {
                --skipChars;
                continue;
            }
            if (visible())
                out += fromCp1252(uchar(c));
        }
    }
    return out;
}

} // namespace rtftest
