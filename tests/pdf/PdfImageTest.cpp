// Pictures: BMP files read, image objects written raw or as ASCII85, and
// the pictures as poppler renders them.
#include <filesystem>

#include "PdfTestUtil.h"

using namespace pdftest;

namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own temporary folder
// and file names can be reused between tests without clashing.
class PdfImage : public PdfTest
{
protected:
    // The bytes between "stream" CR LF and the CR before "endstream".
    static std::string streamOf(const std::string &obj)
    {
        // The 8 is the length of the keyword with its CR LF. Searching forwards for the start and
        // backwards for the end keeps picture bytes that happen to look like either marker. The
        // object must hold a stream: a failed find plus 8 wraps round to 7, and on an empty object
        // substr then throws.
        const auto begin = obj.find("stream\r\n") + 8;
        return obj.substr(begin, obj.rfind("\rendstream") - begin);
    }
};

// Colours are 0xRRGGBB; bmpFile turns them into the blue, green, red order of a BMP palette.
const std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00,
                    kWhite = 0xFFFFFF;

// Builds binary data from numbers so that zero bytes survive; a std::string made from a plain
// literal would stop at the first zero.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST_F(PdfImage, ObjectsOfAPicture)
{
    clsPDFCreator pdf;
    pdf.InitPDFFile(path("objects.pdf"));
    // Two pixels of three bytes each give the 6 expected in the length object. Without a palette
    // the colour space is the plain device one.
    pdf.LoadImgFromArray("Foto", {255, 0, 0, 0, 255, 0}, {}, 2, 1, 24);
    // At one bit a pixel both indices sit at the top of one byte: 0x40 is 01000000, so the first
    // pixel has index 0 and the second index 1. The last argument selects grey, where a palette
    // entry is one byte instead of three.
    pdf.LoadImgFromArray("Icona", {0x40}, {0, 255}, 2, 1, 1, 1);
    pdf.BeginPage();
    pdf.DrawImg("Foto", 10, 700, 100, 50);
    pdf.EndPage();
    pdf.ClosePDFFile();
    const std::string pdfBytes = readBytes(path("objects.pdf"));

    // Object 4 holds the resources and pictures follow in loading order: 5 and 6 are the first
    // picture and its length, 7 and 8 the second and its length, 9 the second one's palette. The
    // other tests rely on the same numbering, so a change in the order of writing breaks them too.
    EXPECT_EQ(object(pdfBytes, 5),
              "5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Image\r/Name /Foto\r/Width 2\r/Height 1\r\n"
              "/BitsPerComponent 8\r/ColorSpace /DeviceRGB\r/Length 6 0 R\r\n>>\rstream\r\n" +
                  bytes({255, 0, 0, 0, 255, 0}) + "\rendstream");
    EXPECT_EQ(object(pdfBytes, 6), "6 0 obj\r\n6");
    EXPECT_NE(object(pdfBytes, 7)
                  .find("/Name /Icona\r/Width 2\r/Height 1\r\n/BitsPerComponent 1\r"
                        "/ColorSpace [/Indexed /DeviceGray 1 9 0 R]\r/Length 8 0 R\r\n"),
              std::string::npos);
    EXPECT_EQ(object(pdfBytes, 9), "9 0 obj\r\n<</Length 2 >>\rstream\r\n" + bytes({0, 255}) + "\rendstream");
    EXPECT_NE(object(pdfBytes, 4)
                  .find("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI ]\r/XObject <<\r/Foto 5 0 R \r"
                        "/Icona 7 0 R \r\r>>"),
              std::string::npos)
        << object(pdfBytes, 4);
    // The operators are parted by a lone CR, which pageLines does not split, so they come back as
    // one entry. The height is negated in the matrix: y 700 is the top edge, the picture reaches
    // down to 650, and the first row of the stream lands at the bottom, as BMP rows need.
    EXPECT_EQ(pageLines(pdfBytes), (std::vector<std::string>{"q\r100  0 0 -50 10 700 cm\r/Foto Do\rQ"}));
    EXPECT_EQ(qpdfProblems(path("objects.pdf")), "");
}

TEST_F(PdfImage, Ascii85StreamsCountTheirWholeLength)
{
    struct Case {
        std::vector<std::uint8_t> data;
        const char *text;
    };
    // ASCII85 turns four bytes into five characters, and four zero bytes into a single z. A last
    // group of n bytes gives n + 1 characters and has no short form, so one zero byte is "!!" and
    // not "z". In the fourth case "Man " gives 9jqo^, the zeros give z, and the two left-over
    // bytes give the three characters F*. before the end mark.
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, "zz~>"},
        {{0}, "!!~>"},
        {{'M', 'a', 'n', ' '}, "9jqo^~>"},
        {{'M', 'a', 'n', ' ', 0, 0, 0, 0, 's', 'u'}, "9jqo^zF*.~>"},
        {{255, 255, 255, 255, 1, 2, 3}, "s8W-!!<N?~>"},
    };
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        pdf.EncodeASCII85(true);
        pdf.InitPDFFile(path("a85.pdf"));
        // As the pixels of a grey picture one byte a pixel, and as a palette.
        pdf.LoadImgFromArray("Dati", c.data, c.data, static_cast<std::int32_t>(c.data.size()), 1, 24, 1);
        // One index is enough here, because the palette is what gets tested. The picture before it
        // was also handed a palette, but at 24 bits none is written; otherwise this one would not
        // be object 9.
        pdf.LoadImgFromArray("Indici", {0}, c.data, 1, 1, 8, 1);
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        const std::string pdfBytes = readBytes(path("a85.pdf"));
        const std::string image = object(pdfBytes, 5);
        EXPECT_NE(image.find("/Height 1\r/Filter /ASCII85Decode\r\n"), std::string::npos);
        EXPECT_EQ(streamOf(image), c.text);
        // The length counts the encoded characters with the closing ~>, not the original bytes:
        // "Man " is 4 bytes but gives 7.
        EXPECT_EQ(object(pdfBytes, 6), "6 0 obj\r\n" + std::to_string(std::string(c.text).size())) << c.text;
        EXPECT_EQ(object(pdfBytes, 9), std::string("9 0 obj\r\n<</Filter /ASCII85Decode\r/Length ") +
                                           std::to_string(std::string(c.text).size()) + " >>\rstream\r\n" +
                                           c.text + "\rendstream");
        EXPECT_EQ(qpdfProblems(path("a85.pdf")), "") << c.text;
    }
}

TEST_F(PdfImage, BmpRowsAndPalettes)
{
    struct Case {
        const char *what;
        std::string file;
        std::int32_t colorSpace;
        std::string pixels;  // as written into the image stream
        std::string palette; // as written into the palette stream
        const char *colourSpace;
    };
    // BMP rows are padded to a multiple of four bytes and bmpFile fills the padding with 0x7f, so
    // any padding copied into the stream shows up. At 24 bits 1, 2, 3 is blue, green, red and must
    // come out as 3, 2, 1. Grey weighs 0.33 red, 0.59 green and 0.11 blue: that pixel gives 0.99 +
    // 1.18 + 0.11 = 2.28, so 2, and pure red gives 84. The weights add up to 1.03, so white would
    // reach 262.65 and is capped at 255.
    const Case cases[] = {
        {"24 bits, 3 wide, colour",
         bmpFile(3, 2, 24, {},
                 {bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), bytes({0, 0, 255, 255, 255, 255, 0, 0, 0})}),
         0, bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 255, 0, 0, 255, 255, 255, 0, 0, 0}), "",
         "/ColorSpace /DeviceRGB"},
        {"24 bits, 3 wide, grey",
         bmpFile(3, 2, 24, {},
                 {bytes({1, 2, 3, 4, 5, 6, 7, 8, 9}), bytes({0, 0, 255, 255, 255, 255, 0, 0, 0})}),
         1, bytes({2, 5, 8, 84, 255, 0}), "", "/ColorSpace /DeviceGray"},
        {"1 bit, 10 wide", bmpFile(10, 1, 1, {0, kWhite}, {bytes({0xAA, 0xC0})}), 0, bytes({0xAA, 0xC0}),
         bytes({0, 0, 0, 255, 255, 255}), "[/Indexed /DeviceRGB 1 7 0 R]"},
        {"1 bit, 8 wide", bmpFile(8, 1, 1, {0, kWhite}, {bytes({0x55})}), 0, bytes({0x55}),
         bytes({0, 0, 0, 255, 255, 255}), "[/Indexed /DeviceRGB 1 7 0 R]"},
        {"1 bit, 33 wide, grey", bmpFile(33, 1, 1, {kRed, kWhite}, {bytes({1, 2, 3, 4, 0x80})}), 1,
         bytes({1, 2, 3, 4, 0x80}), bytes({84, 255}), "[/Indexed /DeviceGray 1 7 0 R]"},
        {"4 bits, 7 wide", bmpFile(7, 1, 4, {kRed, kGreen}, {bytes({0x01, 0x10, 0x01, 0x10})}), 0,
         bytes({0x01, 0x10, 0x01, 0x10}), bytes({255, 0, 0, 0, 255, 0}) + std::string(14 * 3, '\0'),
         "[/Indexed /DeviceRGB 15 7 0 R]"},
    };
    for (const Case &c : cases) {
        writeBytes(path("in.bmp"), c.file);
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("bmp.pdf"));
        // An assertion that ends the test, since the object numbers checked below hold only if the
        // picture was written.
        ASSERT_TRUE(pdf.LoadImgFromBMPFile("Img", path("in.bmp"), c.colorSpace)) << c.what;
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        const std::string pdfBytes = readBytes(path("bmp.pdf"));
        EXPECT_EQ(streamOf(object(pdfBytes, 5)), c.pixels) << c.what;
        EXPECT_NE(object(pdfBytes, 5).find(c.colourSpace), std::string::npos) << c.what;
        // With a palette, object 7 is its stream. A 4-bit file carries all 16 entries even when
        // two are named, hence the 14 black ones in the expected bytes.
        if (c.palette.empty()) {
            // No palette object: the page follows the picture and its length.
            EXPECT_NE(object(pdfBytes, 7).find("/Type /Page\r"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(streamOf(object(pdfBytes, 7)), c.palette) << c.what;
        }
    }
}

TEST_F(PdfImage, PaletteIsReadAfterTheHeaderWhateverItsSize)
{
    // bmpFile fills the header bytes beyond the first 40 with 0x01. A reader that took the palette
    // from a fixed offset of 54 would pick up those bytes for sizes 108 and 124.
    for (int infoSize : {40, 108, 124}) {
        writeBytes(path("v.bmp"), bmpFile(2, 1, 8, {kRed, kGreen, kBlue}, {bytes({2, 1})}, infoSize));
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("v.pdf"));
        ASSERT_TRUE(pdf.LoadImgFromBMPFile("Img", path("v.bmp")));
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        const std::string palette = streamOf(object(readBytes(path("v.pdf")), 7));
        // 256 entries of three bytes. The fourth entry checked below was not given to bmpFile and
        // is therefore black.
        ASSERT_EQ(palette.size(), 768u);
        EXPECT_EQ(palette.substr(0, 12), bytes({255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0})) << infoSize;
        EXPECT_EQ(streamOf(object(readBytes(path("v.pdf")), 5)), bytes({2, 1})) << infoSize;
    }
}

TEST_F(PdfImage, FilesThatAreNoReadableBmpLeaveTheDocumentAlone)
{
    std::string negative = bmpFile(2, 2, 24, {}, {"", ""});
    // Bytes 22 to 25 hold the height, lowest byte first, so FE FF FF FF reads as -2.
    negative[22] = static_cast<char>(0xFE),
    negative[23] = negative[24] = negative[25] = static_cast<char>(0xFF);
    std::string compressed = bmpFile(2, 2, 8, {}, {"", ""});
    // Byte 30 starts the compression field, where 0 means plain rows.
    compressed[30] = 1;
    std::string sixteen = bmpFile(2, 2, 24, {}, {"", ""});
    // Byte 28 is the low byte of the bits per pixel.
    sixteen[28] = 16;
    std::string core = bmpFile(2, 2, 24, {}, {"", ""});
    // Byte 14 is the low byte of the information header's own size, lowered here from 40 to 12.
    core[14] = 12;
    struct Case {
        const char *what;
        std::string content; // empty name: no file at all
    };
    const Case cases[] = {
        {"a JPEG file",
         bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}) + std::string(100, '\0')},
        {"an empty file", ""},
        {"rows stored top first", negative},
        {"compressed rows", compressed},
        {"16 bits a pixel", sixteen},
        {"an old core header", core},
        {"headers cut short", std::string("BM") + std::string(30, '\0')},
    };
    for (const Case &c : cases) {
        writeBytes(path("bad.bmp"), c.content);
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("bad.pdf"));
        // Measured while the document is still open, so that a refused picture can be shown to add
        // nothing to the file. The page written afterwards shows that the document can still be
        // finished.
        const auto size = std::filesystem::file_size(path("bad.pdf"));
        EXPECT_FALSE(pdf.LoadImgFromBMPFile("Img", path("bad.bmp"))) << c.what;
        EXPECT_EQ(std::filesystem::file_size(path("bad.pdf")), size) << c.what;
        pdf.BeginPage();
        pdf.EndPage();
        pdf.ClosePDFFile();
        EXPECT_EQ(object(readBytes(path("bad.pdf")), 4).find("/XObject"), std::string::npos) << c.what;
    }

    clsPDFCreator pdf;
    pdf.InitPDFFile(path("missing.pdf"));
    // A missing file in an existing folder is an ordinary false, and the attempt must not create
    // it. A missing folder is an error and throws.
    EXPECT_FALSE(pdf.LoadImgFromBMPFile("Img", path("nessuno.bmp")));
    EXPECT_FALSE(std::filesystem::exists(path("nessuno.bmp")));
    EXPECT_THROW(pdf.LoadImgFromBMPFile("Img", path("cartella/assente.bmp")), PdfError);
}

TEST_F(PdfImage, ImpossibleSizesAreRefused)
{
    struct Case {
        const char *what;
        std::function<void(clsPDFCreator &)> call;
    };
    // The short arrays each miss the size the picture needs: 2 x 1 in colour takes 6 bytes and
    // gets 5, 2 x 2 in grey or as 8-bit indices takes 4 and gets 2. Nine one-bit pixels take two
    // bytes, because a row is rounded up to whole bytes, and get one.
    const Case cases[] = {
        {"negative height drawn",
         [](clsPDFCreator &p) {
             p.BeginPage();
             p.DrawImg("Foto", 10, 700, 100, -50);
         }},
        {"negative height loaded",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("Foto", {0, 0, 0}, {}, 1, -1, 24);
         }},
        {"negative width loaded",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("Foto", {0, 0, 0}, {}, -1, 1, 24);
         }},
        {"2 bits a pixel",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("Foto", {0}, {0, 0, 0, 0}, 1, 1, 2);
         }},
        {"no name",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("", {0, 0, 0}, {}, 1, 1, 24);
         }},
        // Arrays shorter than the picture they describe.
        {"colour pixels a byte short",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("Foto", {0, 0, 0, 0, 0}, {}, 2, 1, 24);
         }},
        {"grey pixels a row short",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("Foto", {0, 0}, {}, 2, 2, 24, 1);
         }},
        {"indices a row short",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("Foto", {0, 0}, {0, 0, 0}, 2, 2, 8);
         }},
        {"one-bit rows that each start on a byte",
         [](clsPDFCreator &p) {
             p.LoadImgFromArray("Foto", {0xFF}, {0, 0, 0, 255, 255, 255}, 9, 1, 1);
         }},
        {"no pixels at all", [](clsPDFCreator &p) { p.LoadImgFromArray("Foto", {}, {}, 1, 1, 24); }},
    };
    for (const Case &c : cases) {
        clsPDFCreator pdf;
        pdf.InitPDFFile(path("size.pdf"));
        EXPECT_THROW(c.call(pdf), PdfError) << c.what;
        EXPECT_EQ(readBytes(path("size.pdf")).find("-50"), std::string::npos) << c.what;
        // The exception has to come before the picture's dictionary is written, or a broken object
        // would stay in the file.
        EXPECT_EQ(readBytes(path("size.pdf")).find("/Subtype /Image"), std::string::npos) << c.what;
    }
}

TEST_F(PdfImage, PicturesRenderUpright)
{
    // Four corners: blue top left, yellow top right, red bottom left, green
    // bottom right; rows bottom first.
    const std::uint32_t palette[] = {kRed, kGreen, kBlue, kYellow};
    struct Case {
        const char *what;
        bool ascii85;
        std::string file;
        std::int32_t colorSpace;
    };
    // In the 24-bit rows 0, 0, 255 is red, because blue comes first. At 4 bits 0x01 holds pixels 0
    // and 1, and 0x23 holds 2 and 3. The one-bit file has two colours only: its bottom row is all
    // red, and 0x80 sets just the top left pixel to blue.
    const Case cases[] = {
        {"24 bits raw", false,
         bmpFile(2, 2, 24, {}, {bytes({0, 0, 255, 0, 255, 0}), bytes({255, 0, 0, 0, 255, 255})}), 0},
        {"24 bits ASCII85", true,
         bmpFile(2, 2, 24, {}, {bytes({0, 0, 255, 0, 255, 0}), bytes({255, 0, 0, 0, 255, 255})}), 0},
        {"8 bits raw", false, bmpFile(2, 2, 8, {palette, palette + 4}, {bytes({0, 1}), bytes({2, 3})}), 0},
        {"8 bits ASCII85, V5 header", true,
         bmpFile(2, 2, 8, {palette, palette + 4}, {bytes({0, 1}), bytes({2, 3})}, 124), 0},
        {"4 bits ASCII85", true, bmpFile(2, 2, 4, {palette, palette + 4}, {bytes({0x01}), bytes({0x23})}), 0},
        {"1 bit raw", false, bmpFile(2, 2, 1, {kRed, kBlue}, {bytes({0x00}), bytes({0x80})}, 108), 0},
        {"grey", true,
         bmpFile(2, 2, 24, {}, {bytes({0, 0, 255, 0, 255, 0}), bytes({255, 0, 0, 0, 255, 255})}), 1},
    };
    for (const Case &c : cases) {
        writeBytes(path("pic.bmp"), c.file);
        clsPDFCreator pdf;
        pdf.EncodeASCII85(c.ascii85);
        pdf.InitPDFFile(path("pic.pdf"));
        ASSERT_TRUE(pdf.LoadImgFromBMPFile("Foto", path("pic.bmp"), c.colorSpace)) << c.what;
        pdf.BeginPage();
        pdf.DrawImg("Foto", 100, 700, 200, 200); // 100..300 across, 500..700 up
        pdf.EndPage();
        pdf.ClosePDFFile();
        EXPECT_EQ(qpdfProblems(path("pic.pdf")), "") << c.what;

        const QImage page = render(path("pic.pdf"));
        ASSERT_FALSE(page.isNull()) << c.what;
        struct Corner {
            double x, y;
            std::uint32_t rgb;
        };
        // Recognised by the label, so renaming that case also changes the colours expected of it.
        const bool oneBit = std::string(c.what) == "1 bit raw";
        // The points are the centres of the four 100-point quarters, far from edges where
        // rendering may blend neighbouring colours.
        const Corner corners[] = {{150, 650, oneBit ? kBlue : kBlue},
                                  {250, 650, oneBit ? kRed : kYellow},
                                  {150, 550, kRed},
                                  {250, 550, oneBit ? kRed : kGreen}};
        for (const Corner &k : corners) {
            int r = static_cast<int>(k.rgb >> 16), g = static_cast<int>((k.rgb >> 8) & 255),
                b = static_cast<int>(k.rgb & 255);
            // The expected grey uses the same weights as the stream test: blue becomes 28, yellow
            // 235, green 150 and red 84. The default tolerance of near absorbs small rendering
            // differences.
            if (c.colorSpace != 0) {
                const int level =
                    std::min(255, static_cast<int>(std::lround(0.33 * r + 0.59 * g + 0.11 * b)));
                r = g = b = level;
            }
            EXPECT_TRUE(near(pixelAt(page, k.x, k.y), r, g, b))
                << c.what << " at " << k.x << "," << k.y << ": "
                << pixelAt(page, k.x, k.y).name().toStdString();
        }
        // Ten points left of the picture and ten above its top edge the paper must stay white,
        // which catches a picture shifted sideways or drawn upwards from 700.
        EXPECT_TRUE(near(pixelAt(page, 90, 600), 255, 255, 255)) << c.what;
        EXPECT_TRUE(near(pixelAt(page, 200, 710), 255, 255, 255)) << c.what;
    }
}

} // namespace
