// The writer's frame: properties, the file and its objects, pages, text
// output and form objects.
#include "clsPDFCreator.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "PdfEncoding.h"

using ruk::pdf::pdfName;

namespace {

constexpr char CR = '\r';
// Also the largest value of the 16-bit page counter, so the check in BeginPage keeps the counter
// from overflowing.
constexpr int kMaxObject = 32767;
const char *const kAuthor = "Ruk";
const char *const kProducer = "Ruk clsPDFCreator";

// Reads errno when called, so no other library call that may change it should come between the
// failure and this one.
std::string systemError(const std::string &what, const std::string &path)
{
    return what + " \"" + path + "\": " + std::strerror(errno);
}

// Local date and time with the zone offset in force at that moment.
std::string creationDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
    // The sign is taken off first so that division and remainder work on a positive number: -12600
    // seconds gives 210 minutes and the zone -03'30'.
    const long offset = local.tm_gmtoff;
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char zone[48];
    std::snprintf(zone, sizeof zone, "%c%02ld'%02ld'", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::string("D:") + stamp + zone;
}

std::filesystem::path programFolder()
{
    // The link under /proc names the running executable on Linux; where it cannot be read, the
    // current directory serves instead.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path())
        return exe.parent_path();
    return std::filesystem::current_path();
}

// A new file "~" + hex digits + ".pdf" in the program's folder, created so
// that no existing file is touched: the digits are the local date and time
// to the second and three random digits, drawn again while the name is
// taken; should a whole second's names be taken, a counter follows them.
std::FILE *createGeneratedFile(std::string &path)
{
    const std::filesystem::path folder = programFolder();
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<int> digits(0, 999);
    constexpr int kRandomTries = 50;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // Each part takes two decimal digits, so 5 March 2024 at 14:07:09 gives 20240305140709.
        // Three random digits follow, and the whole number is then written in hexadecimal.
        unsigned long long number = local.tm_year + 1900ULL;
        for (int part : {local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec})
            number = number * 100 + static_cast<unsigned>(part);
        number = number * 1000 + static_cast<unsigned>(digits(random));
        char name[64];
        if (attempt < kRandomTries)
            std::snprintf(name, sizeof name, "~%llX.pdf", number);
        else
            std::snprintf(name, sizeof name, "~%llX-%d.pdf", number, attempt - kRandomTries + 1);
        path = (folder / name).string();
        // Mode "x" tests for the name and creates the file in one step, so two programs cannot
        // both take it. Only a taken name is worth another try; any other error would come back
        // and is thrown.
        if (std::FILE *f = std::fopen(path.c_str(), "wbx"))
            return f;
        if (errno != EEXIST)
            throw PdfError(systemError("Impossibile creare il file PDF", path));
    }
    throw PdfError("Impossibile trovare un nome libero per il file PDF in \"" + folder.string() + "\"");
}

} // namespace

clsPDFCreator::clsPDFCreator() = default;

clsPDFCreator::~clsPDFCreator()
{
    if (m_outputFile)
        std::fclose(m_outputFile);
}

// ---- properties ----

void clsPDFCreator::EncodeASCII85(bool value)
{
    m_encodeASCII85 = value;
}

void clsPDFCreator::Margin(float value)
{
    const float m = ToPoints(value);
    // Checked before it is stored, so a refused value leaves the old margin. The paper may still
    // change afterwards, which is why ClosePDFFile and StartObject check again.
    checkMargin(m, m_paperWidth, m_paperHeight);
    m_margin = m;
}

void clsPDFCreator::PaperWidth(float value)
{
    const float w = ToPoints(value);
    checkPaperSide(w, "Larghezza");
    m_paperWidth = w;
    m_paperSize = 255;
}

void clsPDFCreator::PaperHeight(float value)
{
    const float h = ToPoints(value);
    checkPaperSide(h, "Altezza");
    m_paperHeight = h;
    m_paperSize = 255;
}

void clsPDFCreator::checkPaperSide(float points, const char *side)
{
    if (!std::isfinite(points) || points < kMinPaper || points > kMaxPaper)
        throw PdfError(std::string(side) + " della carta non valida: " + NumToStr(points, 3) +
                       " punti (ammessi da 3 a 14400)");
}

void clsPDFCreator::checkMargin(float margin, float width, float height)
{
    // A margin must leave some page inside it: the crop box is never empty or turned inside out.
    if (!std::isfinite(margin) || margin < 0 || 2 * margin >= width || 2 * margin >= height)
        throw PdfError("Margine non valido: " + NumToStr(margin, 3) + " punti per una carta di " +
                       NumToStr(width, 3) + " x " + NumToStr(height, 3) + " punti");
}

std::int16_t clsPDFCreator::Pages() const
{
    return m_pages;
}

void clsPDFCreator::ScaleMode(std::int32_t value)
{
    if (value < 0 || value > 3)
        throw PdfError("Unità di misura non valida: " + std::to_string(value) +
                       " (0 punti, 1 pollici, 2 millimetri, 3 centimetri)");
    m_scaleMode = value;
}

void clsPDFCreator::PaperSize(std::int32_t value)
{
    // The sides are set directly in points, whatever the scale mode, and the margin is not
    // compared with them until it is used.
    m_paperSize = value;
    switch (value) {
    case 0:
        m_paperWidth = 595.2f, m_paperHeight = 842.0f;
        break;
    case 1:
        m_paperWidth = 842.0f, m_paperHeight = 1190.5f;
        break;
    case 2:
        m_paperWidth = 612.0f, m_paperHeight = 792.0f;
        break;
    case 3:
        m_paperWidth = 612.0f, m_paperHeight = 864.0f;
        break;
    default:
        break;
    }
}

void clsPDFCreator::Orientation(std::int32_t value)
{
    m_orientation = value;
}

void clsPDFCreator::Title(const std::string &value)
{
    m_title = value;
}

// ---- document ----

void clsPDFCreator::resetDocument()
{
    // Clears what belongs to one document and keeps the properties. Fonts, pictures and form
    // objects go too, so they must be loaded again after each InitPDFFile. The file path stays,
    // because ClosePDFFile still names it in an error after the reset.
    m_pages = 0;
    m_pageKids.clear();
    m_fontResources.clear();
    m_imageXObjects.clear();
    m_formXObjects.clear();
    m_resourcesObject = 0;
    m_pagesObject = 0;
    m_lastObject = 0;
    m_streamStart = 0;
    m_charSpacing = 0;
    m_wordSpacing = 0;
    m_horizontalScaling = 100;
    m_xrefEntries.clear();
    m_formObjects.clear();
    m_fontMetricsList.clear();
    m_fonts.clear();
    m_written = 0;
    m_open = Open::Nothing;
}

void clsPDFCreator::InitPDFFile(const std::string &strFileName)
{
    // The named copy is an lvalue that selects the other overload instead of calling this one
    // again. A generated path ends in the copy, so the caller does not learn it here.
    std::string name = strFileName;
    InitPDFFile(name);
}

void clsPDFCreator::InitPDFFile(std::string &strFileName)
{
    if (m_outputFile) {
        std::fclose(m_outputFile);
        m_outputFile = nullptr;
    }
    // Comes before the new file is opened, so a failure to create it leaves an empty state with no
    // document open.
    resetDocument();

    if (strFileName.empty()) {
        std::string path;
        m_outputFile = createGeneratedFile(path);
        strFileName = path;
    } else {
        m_outputFile = std::fopen(strFileName.c_str(), "wb");
        if (!m_outputFile)
            throw PdfError(systemError("Impossibile creare il file PDF", strFileName));
    }
    m_filePath = strFileName;

    WriteLine("%PDF-1.4");
    m_lastObject = 0;

    // Objects 1 and 2 have fixed numbers because the trailer names them as the information and the
    // catalogue. The catalogue in turn already refers to object 3, the page tree.
    BeginObject(1);
    using ruk::pdf::infoString;
    WriteLine(std::string("<<") + CR + "/Title " + infoString(m_title) + CR + "/Author " +
              infoString(kAuthor) + CR + "/Creator  " + infoString("PDF") + CR + "/Producer " +
              infoString(kProducer) + CR + "/CreationDate (" + creationDate() + ")" + CR + ">>");
    WriteEndObj();

    BeginObject(2);
    WriteLine(std::string("<<") + CR + "/Type /Catalog" + CR + "/Pages 3 0 R" + CR +
              "/PageLayout /OneColumn" + CR + "/PageMode /UseNone" + CR + "/Lang (it) " + CR +
              "/ViewerPreferences << /HideToolbar false " + "/DisplayDocTitle true " +
              "/HideWindowUI false >>" + CR + ">>");
    WriteEndObj();

    // 3 and 4 are the page tree and the resources, written at the end.
    m_lastObject = 4;
    // Makes empty slots for objects 3 and 4, filled when ClosePDFFile writes them. The next object
    // begun without a number is therefore 5.
    m_xrefEntries.resize(m_lastObject);
}

void clsPDFCreator::ClosePDFFile()
{
    requireBetweenPages();
    // No reader opens a document without pages: none is left behind.
    if (m_pages == 0) {
        // The file is closed before it is removed, and the pointer is cleared so that neither the
        // destructor nor a later InitPDFFile closes it again.
        std::fclose(m_outputFile);
        m_outputFile = nullptr;
        std::error_code ec;
        std::filesystem::remove(m_filePath, ec);
        resetDocument();
        throw PdfError("Documento PDF senza pagine: nessun file scritto (\"" + m_filePath + "\")");
    }
    checkMargin(m_margin, m_paperWidth, m_paperHeight);

    // Object 4 may precede object 3 in the file, since readers find both by their offsets. Writing
    // this late lets the resources cover every font, picture and form registered since the start.
    BeginObject(4);
    m_resourcesObject = 4;
    std::string res = std::string("<<") + CR;
    if (!m_fontResources.empty())
        res += std::string("/Font <<") + CR + m_fontResources + ">>" + CR;
    res += "/ProcSet [/PDF /Text";
    if (!m_imageXObjects.empty())
        res += " /ImageB /ImageC /ImageI";
    res += std::string(" ]") + CR;
    if (!m_imageXObjects.empty() || !m_formXObjects.empty())
        res += std::string("/XObject <<") + CR + m_imageXObjects + CR + m_formXObjects + ">>" + CR;
    res += ">>";
    WriteLine(res);
    WriteEndObj();

    BeginObject(3);
    m_pagesObject = 3;
    // The page tree carries size, crop box and rotation once, and the pages inherit them. A4 with
    // a margin of 20 points gives the crop box [20 20 575.2 822].
    const float w = m_paperWidth, h = m_paperHeight, m = m_margin;
    WriteLine(std::string("<<") + CR + "/Type /Pages" + CR + "/Count " + std::to_string(m_pages) + CR +
              "/MediaBox [0 0 " + NumToStr(w) + " " + NumToStr(h) + "]" + CR + "/CropBox [" + NumToStr(m) +
              " " + NumToStr(m) + " " + NumToStr(w - m) + " " + NumToStr(h - m) + "]" + CR +
              (m_orientation == 1 ? "/Rotate 90" : "") + CR + "/Kids [" + m_pageKids + " ]" + CR +
              "/Resources " + std::to_string(m_resourcesObject) + " 0 R" + CR + ">>");
    WriteEndObj();

    // Taken before the keyword is written, because startxref must point at the first byte of
    // "xref".
    const long long xref = m_written;
    WriteLine("xref");
    // The count includes the free entry 0: when the last object is 7, the section runs from 0 and
    // has 8 entries.
    WriteLine("0 " + std::to_string(m_lastObject + 1));
    WriteLine("0000000000 65535 f");
    // Each entry must be exactly 20 bytes, as readers reach them by position: 18 characters from
    // BeginObject and the CR LF that WriteLine adds.
    for (const std::string &entry : m_xrefEntries)
        WriteLine(entry);
    WriteLine(std::string("trailer") + CR + "<<" + CR + "/Size " + std::to_string(m_lastObject + 1) + CR +
              "/Info 1 0 R" + CR + "/Root 2 0 R" + CR + ">>");
    WriteLine(std::string("startxref") + CR + std::to_string(xref));
    WriteLine(std::string("%%EOF") + CR);

    // The pointer is cleared first because fclose releases the file even when it fails; otherwise
    // the destructor would close it twice. Buffered data may reach the disk only here, so a write
    // error can show up this late.
    std::FILE *f = m_outputFile;
    m_outputFile = nullptr;
    if (std::fclose(f) != 0)
        throw PdfError(systemError("Errore di scrittura del file PDF", m_filePath));
}

std::int16_t clsPDFCreator::BeginPage()
{
    requireBetweenPages();
    if (m_pages >= kMaxObject)
        throw PdfError("Troppe pagine nel documento PDF (al massimo 32767)");
    // A page needs three objects: its dictionary, its content stream and the length of that
    // stream. Testing for all three now avoids running out of numbers in the middle of a page.
    if (m_lastObject + 3 > kMaxObject)
        throw PdfError("Troppi oggetti nel documento PDF (al massimo 32767)");
    ++m_pages;
    const int p = BeginObject(0);
    WriteLine(std::string("<<") + CR + "/Type /Page" + CR + "/Parent 3 0 R" + CR + "/Contents " +
              std::to_string(p + 1) + " 0 R" + CR + ">>");
    WriteEndObj();
    m_pageKids += std::to_string(p) + " 0 R ";
    BeginObject(p + 1);
    // The length is unknown until the drawing ends, so the stream refers to object p + 2, which
    // EndPage writes. With p = 5 the content is 6 and the length 7.
    WriteLine("<< /Length " + std::to_string(p + 2) + " 0 R >>" + CR + "stream");
    // Offset of the first content byte, just after the "stream" line; EndPage subtracts it.
    m_streamStart = m_written;
    // Must be set before DrawAutoObjects, whose DrawObject calls refuse to write when nothing is
    // open.
    m_open = Open::Page;
    DrawAutoObjects();
    // A page's content starts with the default text state of PDF, so the values tracked for
    // measuring text must start there too.
    m_charSpacing = 0;
    m_wordSpacing = 0;
    m_horizontalScaling = 100;
    return m_pages;
}

void clsPDFCreator::EndPage()
{
    requireFile();
    if (m_open != Open::Page)
        throw PdfError("Nessuna pagina aperta da chiudere");
    // The field changes from start offset to length, before "endstream" is counted: content from
    // byte 1200 to byte 1500 gives 300.
    m_streamStart = m_written - m_streamStart;
    WriteLine("endstream");
    WriteEndObj();
    m_open = Open::Nothing;
    // Takes the next free number, which is the p + 2 promised by BeginPage because no other object
    // can be begun while the page is open.
    BeginObject(0);
    WriteLine(std::to_string(m_streamStart));
    WriteEndObj();
}

// ---- private frame ----

void clsPDFCreator::requireFile() const
{
    if (!m_outputFile)
        throw PdfError("Nessun documento PDF aperto");
}

void clsPDFCreator::requireContent() const
{
    requireFile();
    if (m_open == Open::Nothing)
        throw PdfError("Nessuna pagina o oggetto aperto su cui disegnare");
}

void clsPDFCreator::requireBetweenPages() const
{
    // Guards the operations that begin objects of their own. One begun inside an open stream would
    // land among its drawing commands and take the number reserved for its length.
    requireFile();
    if (m_open == Open::Page)
        throw PdfError("Operazione non ammessa con una pagina aperta");
    if (m_open == Open::Form)
        throw PdfError("Operazione non ammessa con un oggetto aperto");
}

int clsPDFCreator::BeginObject(int n)
{
    requireFile();
    // Zero asks for the next free number; ClosePDFFile passes 4 and 3 to fill the reserved slots.
    if (n == 0)
        n = m_lastObject + 1;
    if (n > kMaxObject)
        throw PdfError("Troppi oggetti nel documento PDF (al massimo 32767)");
    // The offset field has ten digits. A larger offset would widen the entry and break the fixed
    // entry length of the table.
    if (m_written > 9999999999LL)
        throw PdfError("Documento PDF troppo grande");
    // The highest number only grows, so writing the reserved objects 4 and 3 at the end does not
    // lower the total used in the trailer.
    if (n > m_lastObject) {
        m_lastObject = n;
        m_xrefEntries.resize(m_lastObject);
    }
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010lld 00000 n", m_written);
    // Records where the object begins, so it must happen before the "obj" line moves the count.
    // Objects are numbered from 1, hence the shift.
    m_xrefEntries[n - 1] = entry;
    WriteLine(std::to_string(n) + " 0 obj");
    return n;
}

void clsPDFCreator::WriteEndObj()
{
    WriteLine("endobj");
}

void clsPDFCreator::WriteLine(const std::string &text)
{
    writeRaw(text + "\r\n");
}

void clsPDFCreator::writeRaw(const std::string &bytes)
{
    // The offsets and stream lengths rest on m_written matching the file position, so output has
    // to pass through here to be counted.
    requireFile();
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_outputFile) != bytes.size())
        throw PdfError(systemError("Errore di scrittura del file PDF", m_filePath));
    m_written += static_cast<long long>(bytes.size());
}

float clsPDFCreator::ToPoints(float value) const
{
    // Works in double and rounds to float once at the end: 210 mm gives 210 * 72 / 25.4, about
    // 595.276 points.
    const double v = value;
    switch (m_scaleMode) {
    case 0:
        return value;
    case 1:
        return static_cast<float>(v * 72);
    case 2:
        return static_cast<float>(v * 72 / 25.4);
    case 3:
        return static_cast<float>(v * 72 / 2.54);
    default:
        return 0;
    }
}

float clsPDFCreator::FromPoints(float value) const
{
    // Inverse of ToPoints for the same scale mode: 72 points give 1 inch or 25.4 mm.
    const double v = value;
    switch (m_scaleMode) {
    case 0:
        return value;
    case 1:
        return static_cast<float>(v / 72);
    case 2:
        return static_cast<float>(v / 72 * 25.4);
    case 3:
        return static_cast<float>(v / 72 * 2.54);
    default:
        return 0;
    }
}

std::string clsPDFCreator::NumToStr(double value, int decimals)
{
    // Infinity and NaN have no PDF notation. Callers that format before they write or store can
    // therefore fail here without leaving a trace in the file.
    if (!std::isfinite(value))
        throw PdfError("Valore numerico non valido per il documento PDF");
    char buf[400];
    // to_chars ignores the locale, so the separator is a point even where the system uses a comma,
    // and fixed format avoids exponents, which PDF does not accept.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s(buf, res.ptr);
    // Zeros are cut only after a decimal point, so a whole number keeps its own: 12.500 becomes
    // "12.5" and 100.000 becomes "100".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.')
            s.pop_back();
    }
    // A small negative such as -0.0001 rounds to "-0.000", is trimmed to "-0" and ends as "0".
    if (s == "-0")
        s = "0";
    return s;
}

std::string clsPDFCreator::EscapeText(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    // Unbalanced parentheses or a stray backslash would end or alter the literal string. The text
    // must already be in single-byte form, as DrawText passes it.
    for (char ch : text) {
        if (ch == '\\' || ch == '(' || ch == ')')
            out.push_back('\\');
        out.push_back(ch);
    }
    return out;
}

// ---- text ----

void clsPDFCreator::SetCharSpacing(float W)
{
    requireContent();
    // Formatted first because NumToStr may throw; the tracked spacing then keeps the value the
    // page really has. The two setters below follow the same order.
    const std::string line = NumToStr(W) + " Tc";
    m_charSpacing = W;
    WriteLine(line);
}

void clsPDFCreator::SetWordSpacing(float W)
{
    requireContent();
    const std::string line = NumToStr(W) + " Tw";
    m_wordSpacing = W;
    WriteLine(line);
}

void clsPDFCreator::SetTextHorizontalScaling(float W)
{
    requireContent();
    const std::string line = NumToStr(W) + " Tz";
    m_horizontalScaling = W;
    WriteLine(line);
}

void clsPDFCreator::SetTextRenderingMode(float W)
{
    requireContent();
    if (W >= 0 && W <= 2)
        WriteLine(NumToStr(W) + " Tr");
}

void clsPDFCreator::DrawText(float x, float y, const std::string &strTemp, const std::string &FontName,
                             float Fontsize, std::int32_t Align, float Rotate)
{
    requireContent();
    // Length gives the width in the scale mode unit, like x, so the shift comes before the
    // conversion to points. At x = 100 a width of 40 starts the text at 60, or at 80 when centred.
    if (Align == 1)
        x = x - Length(strTemp, FontName, Fontsize);
    else if (Align == 2)
        x = x - Length(strTemp, FontName, Fontsize) / 2;

    // Lookup ignores letter case but PDF names do not, so the spelling used at loading is written.
    // A name that was not loaded goes out as given.
    const LoadedFont *font = findFont(FontName);
    const std::string fontLine = pdfName(font ? font->Name : FontName) + " " + NumToStr(Fontsize) + " Tf";
    const std::string X = NumToStr(ToPoints(x)), Y = NumToStr(ToPoints(y));
    std::string position;
    if (Rotate != 0) {
        const float f = static_cast<float>(3.141592 / 180);
        const float angle = f * Rotate;
        const float s = static_cast<float>(std::sin(angle));
        const float c = static_cast<float>(std::cos(angle));
        // The matrix holds cosine, sine, minus sine, cosine and then the position: 90 degrees
        // gives "0 1 -1 0 X Y", text running upwards.
        position = NumToStr(c) + " " + NumToStr(s) + " " + NumToStr(-s) + " " + NumToStr(c) + " " + X + " " +
                   Y + " Tm";
    } else {
        position = X + " " + Y + " Td";
    }
    const std::string show = "(" + EscapeText(ruk::pdf::toCp1252(strTemp)) + ") Tj";

    // All the lines are ready by now, so a number that cannot be written throws before BT and
    // leaves no text block open.
    WriteLine("BT");
    WriteLine(fontLine);
    WriteLine(position);
    WriteLine(show);
    WriteLine("ET");
}

// ---- form objects ----

void clsPDFCreator::StartObject(const std::string &Name, std::int32_t Options)
{
    requireBetweenPages();
    if (Name.empty())
        throw PdfError("Nome dell'oggetto mancante");
    // A form needs two objects, the stream and its length, against the three of a page.
    if (m_lastObject + 2 > kMaxObject)
        throw PdfError("Troppi oggetti nel documento PDF (al massimo 32767)");
    checkMargin(m_margin, m_paperWidth, m_paperHeight);
    // The box is fixed with the paper and margin in force now. Changing them later affects the
    // pages but not this form, whose drawing stays clipped to the box.
    const float m = m_margin, w = m_paperWidth, h = m_paperHeight;
    const int n = BeginObject(0);
    WriteLine(std::string("<<") + CR + "/Type /XObject" + CR + "/Subtype /Form" + CR + "/FormType 1" + CR +
              "/Name " + pdfName(Name) + CR + "/BBox [" + NumToStr(m) + " " + NumToStr(m) + " " +
              NumToStr(w - m) + " " + NumToStr(h - m) + "]" + CR + "/Matrix [1 0 0 1 0 0]" + CR + "/Length " +
              std::to_string(n + 1) + " 0 R >>" + CR + "stream");
    m_streamStart = m_written;
    // Lets the drawing methods write into the form and blocks pages, other forms and closing until
    // EndObject.
    m_open = Open::Form;
    // The first list becomes the resource entry that ClosePDFFile writes; the second tells
    // DrawAutoObjects which pages get the form.
    m_formXObjects += pdfName(Name) + " " + std::to_string(n) + " 0 R " + CR;
    m_formObjects.push_back({Name, Options});
}

void clsPDFCreator::EndObject()
{
    requireFile();
    if (m_open != Open::Form)
        throw PdfError("Nessun oggetto aperto da chiudere");
    // Works like EndPage: the offset becomes the length, and the next free number is the n + 1
    // named in the form's dictionary.
    m_streamStart = m_written - m_streamStart;
    WriteLine("endstream");
    WriteEndObj();
    m_open = Open::Nothing;
    BeginObject(0);
    WriteLine(std::to_string(m_streamStart));
    WriteEndObj();
}

void clsPDFCreator::DrawObject(const std::string &Name)
{
    requireContent();
    // Paints by reference: the form's content is in the file once, and each page that names it
    // adds just this short command.
    WriteLine(pdfName(Name) + " Do");
}

void clsPDFCreator::DrawAutoObjects()
{
    const int page = m_pages;
    // Forms are painted in the order they were started, so a later one covers an earlier one where
    // they overlap.
    for (const FormObject &form : m_formObjects) {
        const std::int32_t o = form.Options;
        // With 12 (4 + 8) a form appears on pages 3, 5, 7 and so on; with 14 on all pages but the
        // first. Once bits 1, 2 and 4 are all set, bit 8 no longer matters, so 15 includes page 1.
        const bool every = (o & 7) == 7;
        const bool even = page % 2 == 0 && (o & 2) != 0;
        const bool odd = page % 2 == 1 && (o & 4) != 0 && !((o & 8) != 0 && page == 1);
        if (every || even || odd)
            DrawObject(form.Name);
    }
}
