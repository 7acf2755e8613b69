/*
 * Builds input files and reads finished PDFs back for the tests. Structure is checked by plain
 * text searches that depend on the writer's exact CR and CR LF line ends, while validity, text and
 * appearance come from external programs, all started through one helper. Those programs must be
 * installed and read the file from disk, so a document has to be closed first. BMP files are put
 * together byte by byte in memory.
 */
#include "PdfTestUtil.h"

#include <QProcess>
#include <fstream>
#include <iterator>
#include <sstream>

namespace pdftest {
namespace {

// The code stays -1 when the program could not start, crashed or ran out of time.
struct Run {
    int code = -1;
    std::string out;
};

Run run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // Waits up to 60 seconds, and also returns false if the program never started. On a timeout
    // the QProcess destructor kills it.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

void put16(std::string &s, std::uint32_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}

// Lowest byte first, as BMP requires: 54 is written as 36 00 00 00 in hexadecimal.
void put32(std::string &s, std::uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

} // namespace

std::string readBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // Gives an empty string when the file cannot be opened.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string object(const std::string &pdf, int n)
{
    // The leading line feed keeps object 5 from matching inside "15 0 obj"; it is skipped again
    // when the text is cut out.
    const std::string head = "\n" + std::to_string(n) + " 0 obj\r\n";
    const auto start = pdf.find(head);
    if (start == std::string::npos)
        return {};
    const auto end = pdf.find("\r\nendobj\r\n", start);
    return pdf.substr(start + 1, end - start - 1);
}

// A lone CR does not end a line, and a final CR LF adds no empty line after it.
std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

std::vector<std::string> pageLines(const std::string &pdf, int page)
{
    std::size_t pos = 0;
    for (int k = 0; k < page; ++k) {
        // The CR after the name keeps the page tree's /Type /Pages from counting as a page.
        pos = pdf.find("/Type /Page\r", pos);
        if (pos == std::string::npos)
            return {};
        pos += 1;
    }
    // Takes the first stream after the page object, so the page's content must be the next stream
    // written.
    const auto stream = pdf.find("stream\r\n", pos);
    const auto begin = stream + 8;
    const auto end = pdf.find("endstream\r\n", begin);
    return splitLines(pdf.substr(begin, end - begin));
}

// Counts matches that do not overlap. The searched text must not be empty, or the search would
// never move on.
int count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size()))
        ++n;
    return n;
}

std::string qpdfProblems(const std::string &path)
{
    const Run r = run("qpdf", {"--check", QString::fromStdString(path)});
    // Both the exit code and the sentence are required, so a qpdf that could not be started counts
    // as a problem too.
    if (r.code == 0 && r.out.find("No syntax or stream encoding errors found") != std::string::npos)
        return {};
    return "qpdf exit " + std::to_string(r.code) + ":\n" + r.out;
}

std::string textOf(const std::string &path)
{
    return run("pdftotext", {"-enc", "UTF-8", QString::fromStdString(path), "-"}).out;
}

std::string infoOf(const std::string &path, const std::string &key)
{
    std::istringstream in(run("pdfinfo", {"-enc", "UTF-8", "-isodates", QString::fromStdString(path)}).out);
    std::string line;
    while (std::getline(in, line)) {
        // Matches only at the start of a line. A missing entry and an empty one both give an empty
        // string.
        if (line.rfind(key + ":", 0) == 0) {
            const auto value = line.find_first_not_of(' ', key.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return {};
}

QImage render(const std::string &path, int page)
{
    const std::string prefix = path + ".render";
    const QString p = QString::number(page);
    // With -singlefile the output is named prefix.png without a page number. If nothing was
    // rendered there, the image returned is null.
    run("pdftoppm", {"-png", "-r", "72", "-f", p, "-l", p, "-singlefile", QString::fromStdString(path),
                     QString::fromStdString(prefix)});
    return QImage(QString::fromStdString(prefix + ".png"));
}

QColor pixelAt(const QImage &page, double x, double y)
{
    // Image rows count from the top: on a page 842 pixels high, y 650 reads row 192. A y of 0
    // would fall just below the last row.
    return page.pixelColor(static_cast<int>(x), static_cast<int>(page.height() - y));
}

bool near(const QColor &c, int red, int green, int blue, int tolerance)
{
    return std::abs(c.red() - red) <= tolerance && std::abs(c.green() - green) <= tolerance &&
           std::abs(c.blue() - blue) <= tolerance;
}

// Here draw runs inside an open page and must not begin or end pages itself.
std::string PdfTest::onePage(const std::function<void(clsPDFCreator &)> &draw, const std::string &name)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path(name));
    pdf.BeginPage();
    draw(pdf);
    pdf.EndPage();
    pdf.ClosePDFFile();
    return readBytes(path(name));
}

std::string bmpFile(int width, int height, int bits, const std::vector<std::uint32_t> &paletteRgb,
                    const std::vector<std::string> &rows, int infoSize)
{
    // Rounds a row up to whole groups of 32 bits: 3 pixels of 24 bits are 72 bits, so 12 bytes.
    const int rowBytes = 4 * ((width * bits + 31) / 32);
    // Up to 8 bits the full table is written, whatever the number of colours given; the missing
    // ones become black. An infoSize below 40 is not supported.
    const int paletteBytes = bits <= 8 ? 4 * (1 << bits) : 0;
    const int dataOffset = 14 + infoSize + paletteBytes;
    std::string s = "BM";
    put32(s, static_cast<std::uint32_t>(dataOffset + rowBytes * height));
    put32(s, 0);
    put32(s, static_cast<std::uint32_t>(dataOffset));
    put32(s, static_cast<std::uint32_t>(infoSize));
    put32(s, static_cast<std::uint32_t>(width));
    put32(s, static_cast<std::uint32_t>(height));
    put16(s, 1);
    put16(s, static_cast<std::uint32_t>(bits));
    put32(s, 0); // uncompressed
    put32(s, static_cast<std::uint32_t>(rowBytes * height));
    put32(s, 2835);
    put32(s, 2835);
    put32(s, 0);
    put32(s, 0);
    // V4/V5 fields (masks, colour space, end points, gamma, intent ...).
    s.append(static_cast<std::size_t>(infoSize - 40), '\x01');
    for (int i = 0; i < (bits <= 8 ? 1 << bits : 0); ++i) {
        const std::uint32_t rgb = i < static_cast<int>(paletteRgb.size()) ? paletteRgb[i] : 0;
        s.push_back(static_cast<char>(rgb & 0xFF));         // blue
        s.push_back(static_cast<char>((rgb >> 8) & 0xFF));  // green
        s.push_back(static_cast<char>((rgb >> 16) & 0xFF)); // red
        s.push_back('\0');
    }
    for (const std::string &row : rows) {
        std::string padded = row;
        // There should be one row for each unit of height, since the sizes in the headers come
        // from height alone.
        padded.resize(static_cast<std::size_t>(rowBytes), '\x7f');
        s += padded;
    }
    return s;
}

} // namespace pdftest
