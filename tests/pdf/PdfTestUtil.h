#pragma once
// Reading back what the PDF writer made: raw bytes, objects and page
// content, and the verdicts of qpdf and poppler on the whole file.
#include <QColor>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "clsPDFCreator.h"

namespace pdftest {

std::string readBytes(const std::string &path);
void writeBytes(const std::string &path, const std::string &bytes);

// The text of object n, from its "n 0 obj" line to its "endobj" line.
std::string object(const std::string &pdf, int n);
// The content lines of the stream of page k (1-based), without line ends.
std::vector<std::string> pageLines(const std::string &pdf, int page = 1);
// Lines of a text split at CR LF.
std::vector<std::string> splitLines(const std::string &text);
int count(const std::string &text, const std::string &what);

// qpdf --check: empty when the file is clean, otherwise qpdf's report.
std::string qpdfProblems(const std::string &path);
// pdftotext of the whole file, UTF-8.
std::string textOf(const std::string &path);
// The Info entry as pdfinfo shows it ("Title", "CreationDate" ...).
std::string infoOf(const std::string &path, const std::string &key);
// Page rendered by pdftoppm at 72 dpi: one pixel a point, y from the top.
QImage render(const std::string &path, int page = 1);
// The colour at (x, y) in PDF points from the page's lower-left corner.
QColor pixelAt(const QImage &page, double x, double y);
bool near(const QColor &c, int red, int green, int blue, int tolerance = 8);

// A temporary folder for the files of one test.
class PdfTest : public ::testing::Test
{
protected:
    std::string path(const std::string &name) const
    {
        return m_dir.filePath(QString::fromStdString(name)).toStdString();
    }
    // One document of one page drawn by draw (points, A4); its bytes.
    std::string onePage(const std::function<void(clsPDFCreator &)> &draw,
                        const std::string &name = "page.pdf");

private:
    QTemporaryDir m_dir;
};

// A Windows BMP file: 14-byte file header, information header of infoSize
// bytes (40, 108, 124), palette of 2^bits entries given as RGB triples, and
// rows given bottom first as their unpadded bytes.
std::string bmpFile(int width, int height, int bits, const std::vector<std::uint32_t> &paletteRgb,
                    const std::vector<std::string> &rows, int infoSize = 40);

} // namespace pdftest
