#pragma once
// The print class: a thin layer over the one process-wide printer (Printer.h).
// Callers place text, shapes and pictures in millimetres from the paper's
// top-left edge; the printer's unprintable margin is subtracted from every
// position, and the printer draws from the same printable area: the one the
// object measured for its paper and orientation, when it was made, when its
// paper or orientation changed, or when a new job began. No layout of its
// own: callers compute every position and call NewPage/EndDoc themselves.
//
// Every setting is the object's own: page settings (paper, orientation,
// quality, copies, colour mode) and face and line settings (font, size, bold,
// italic, underline, colour, line width and style). They start from the
// defaults (A4 portrait, Arial 10, plain, black, solid lines 1 pixel wide)
// when the object is made and again after each EndDoc/KillDoc, so that no
// printout inherits another's.
#include <QImage>
#include <QString>
#include <QtGlobal>
#include <memory>

#include "Printer.h"

class QWidget;

// No printed text is smaller than this, points.
inline constexpr double kPuntiMinimi = 6;

class Stampa
{
public:
    // Measures the offsets for A4 portrait on the printer of now and moves the
    // print position to the paper's top-left corner.
    Stampa();

    // Extra space between the lines of a multi-line text, mm; a negative value stores 1.
    void SpaziaturaLinea(float value);
    float SpaziaturaLinea() const;

    // Font size in points; false (unchanged) for a size of 0 or less.
    bool Fontsize(qint16 points);
    qint16 Fontsize() const;
    // Font face; a name the printer does not know is ignored. "Arial", "MS Sans
    // Serif", "Times New Roman", "Courier New" print as their Liberation faces.
    void FontName(const QString &name);
    QString FontName() const;
    void FontBold(bool on);
    bool FontBold() const;
    void FontItalic(bool on);
    bool FontItalic() const;
    void FontUnderline(bool on);
    bool FontUnderline() const;
    // Text colour as 0x00BBGGRR; a value outside 0..0xFFFFFF sets black.
    void ForeColor(qint32 rgb);
    qint32 ForeColor() const;

    // Paper code (9 = A4, 8 = A3, 11 = A5, 1 = Letter, 5 = Legal ...). The setters
    // below return false (nothing changed) for a value outside 16 bits or a code
    // the printer does not take; an unknown paper code prints on A4.
    bool PaperSize(qint32 code);
    qint16 PaperSize() const;
    bool Copies(qint16 n); // false for n < 1
    qint16 Copies() const;
    // -1 draft, -2 low, -3 medium, -4 high, or dots per inch.
    bool PrintQuality(qint32 quality);
    bool ColorMode(qint32 mode);   // 1 monochrome, 2 colour
    bool Orientation(qint32 mode); // 1 portrait, 2 landscape
    // Line style of PrintShape: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none, 6 inside frame.
    bool DrawStyle(qint32 style);
    // Line width of PrintShape in pixels of 1/300 inch on every output; false for < 1.
    bool DrawWidth(qint16 pixels);

    // Print position, mm from the paper's edge (printer position minus offset).
    float CurrentX() const;
    void CurrentX(float x);
    void CurrentY(float y);
    float CurrentY() const;

    qint16 FontCount() const;
    QString Fonts(qint16 iFont) const; // empty for an index out of range

    float PageHeight() const; // printable height minus 2 x OffsetY
    float PageWidth() const;  // printable width minus 2 x OffsetX
    qint16 Page() const;      // page being drawn, 1 for the first

    // Text split into lines at CR, LF or CR LF (each one break; the lines of
    // a text of several are trimmed of blanks). A line wider than WidthMax mm
    // (0 or less: no limit) keeps the rule of a box's line (PrintBox,
    // Shrink): it prints smaller, down to kPuntiMinimi, and only past that
    // it stops with "…". XPos/YPos < 0 keep the printer's X/Y.
    // Left: the first line starts Rientro mm right of XPos.
    void PrintLeft(float XPos, float YPos, const QString &Testo, float Rientro = 0, qint16 WidthMax = 0);
    // Right: each line ends at XPos, the first Rientro mm further left.
    void PrintRight(float XPos, float YPos, const QString &Testo, float Rientro = 0, qint16 WidthMax = 0);
    // Centre: each line centred on XPos.
    void PrintCentre(float XPos, float YPos, const QString &Testo, qint16 WidthMax = 0);
    // A text inside a box: XPos is the box's left edge, Larghezza its width,
    // YPos the top of its first line; the box never reaches past the page's
    // printable width. Lines are the line height plus SpaziaturaLinea apart,
    // each placed left, right or centred; line breaks in the text start new
    // lines. One rule for a value that does not fit, for every printout:
    //  - nothing prints below kPuntiMinimi (a smaller size asked prints at it);
    //  - the value wraps onto the RigheMax lines the box has, at blanks first;
    //  - Shrink (a name, an address, an identifier, an amount: never cut):
    //    when it still does not fit, it prints smaller, as large as lets its
    //    whole words fit, down to kPuntiMinimi; a word longer than its line
    //    even there (an operation number, an IBAN) breaks at the line's end.
    //    When its whole words need more lines than the box has even at
    //    kPuntiMinimi, every line is filled to its end, words broken there.
    //    Only a value too long for the lines even so ends in "…": the layout
    //    is at fault and gives it room (more lines where it has room below,
    //    found with RigheBox).
    //  - Identificativo (a plate, a chassis number, a fiscal code, an IBAN, a
    //    document's or an operation's number): as Shrink, but it stays on one
    //    line down to kPuntiMinimi, its blanks too ("AB 123 CD"); only below
    //    that it goes on at the next line, from the line's end.
    //  - Mark: a description, the only text that may be cut: it keeps its
    //    size and what does not fit ends in "…".
    // The size goes back after the call. Returns the number of lines printed
    // (0 for an empty text).
    enum class BoxAlign { Left, Right, Centre };
    enum class BoxFit { Shrink, Mark, Identificativo };
    int PrintBox(float XPos, float YPos, float Larghezza, const QString &Testo,
                 BoxAlign Allinea = BoxAlign::Left, int RigheMax = 1, BoxFit Adatta = BoxFit::Shrink);
    // A box of a height: the text prints as PrintBox prints it, at the
    // largest size (down to kPuntiMinimi) whose lines, as many as Altezza mm
    // holds at that size, take its whole words: a title or a name with a
    // band of its own keeps the band and is never cut.
    int PrintRiquadro(float XPos, float YPos, float Larghezza, float Altezza, const QString &Testo,
                      BoxAlign Allinea = BoxAlign::Left, BoxFit Adatta = BoxFit::Shrink);
    // The lines PrintBox would print for the text in a box of that width at
    // the current face, without printing: a layout that has room below
    // places what follows a wrapped text from it.
    int RigheBox(float Larghezza, const QString &Testo, int RigheMax = 1,
                 BoxFit Adatta = BoxFit::Shrink) const;
    // The distance from one line of a box to the next, mm: the line height
    // of the current face plus SpaziaturaLinea.
    float PassoRiga() const;
    // An identifier (plate, chassis number, fiscal code, VAT number, a
    // document's number) or an amount: on one line, smaller when the box is
    // too narrow; on the lines RigheMax allows only below kPuntiMinimi.
    void PrintIntero(float XPos, float YPos, float Larghezza, const QString &Testo,
                     BoxAlign Allinea = BoxAlign::Left, int RigheMax = 1)
    {
        PrintBox(XPos, YPos, Larghezza, Testo, Allinea, RigheMax, BoxFit::Identificativo);
    }
    // Rectangle outline (height 0 or width 0 gives a rule); Rounded > 0 rounds
    // the corners, radius at most half the shorter side. Leaves the position at
    // the bottom-right corner.
    void PrintShape(float StartX, float StartY, float ObjWidth, float ObjHeight, float Rounded = 0);
    // Picture of a control (QLabel's pixmap, or a "picture" QPixmap/QImage
    // property), top-left at (StartX, StartY). Height/Width > 0 set that size,
    // 0 keeps the picture's own; both must be >= 0 or the own size is used.
    void PrintPicture(float StartX, float StartY, const QWidget *objPicture, float Height = 0,
                      float Width = 0);
    void PrintPicture(float StartX, float StartY, const QImage &picture, float Height = 0, float Width = 0);

    // Whether Testo, wrapped as PrintBox wraps it, takes no more lines than
    // a box Altezza mm high holds in the face `stile`: a text that must
    // print whole is refused before it is stored. Measured on the reference
    // face; no printer is asked.
    static bool StaNelBox(const PrintStyle &stile, float Larghezza, float Altezza, const QString &Testo);

    float TextWidth(const QString &sText) const;  // mm, current font
    float TextHeight(const QString &sText) const; // mm, one line height per line

    // Names the printout being drawn ("Scheda pratica 12"): with the time the
    // job began, the name of the print job in the queue and of its PDF in
    // Stampe ("Scheda pratica 12 20261214-141800.pdf"). Kept until
    // EndDoc/KillDoc; a printout without a name is "Stampa".
    void Titolo(const QString &titolo);
    // Ends the job and sends it out (printer, or PDF opened with the viewer);
    // false when the output failed or the printer has not printed it yet. The
    // operator has been told; a printout that did not reach its printer, or
    // waits in its queue, is offered to be kept as a PDF in Stampe (the
    // queued job then cancelled).
    bool EndDoc();
    void NewPage(); // ends the page and starts the next
    void KillDoc(); // abandons the job

    // The measured offsets (zero or negative), mm.
    float OffsetX() const;
    float OffsetY() const;

private:
    enum class Align { Left, Right, Centre };
    void printText(Align align, float XPos, float YPos, const QString &Testo, float Rientro, qint16 WidthMax);
    // Measures the printable area again when the paper, the orientation or the job changed.
    void CalcolaMargini() const;
    // Hands the object's settings and origin to the printer before it draws or measures.
    void usa() const;
    static QStringList Righe(const QString &text);
    // The text wrapped to the width at the current face, at most righeMax
    // lines; *tutto false when something was left out or a word had to be
    // broken (spezza false: it is left whole, and counts as not fitting).
    static QStringList ADisposizione(const QString &testo, float larghezza, int righeMax, bool spezza,
                                     bool *tutto);
    // The text in lines filled to the width, words broken at the lines'
    // ends: a value whose whole words need more lines than its box has.
    static QStringList Riempite(const QString &testo, float larghezza);
    // The lines of a box and the size they print in (*punti); the face is
    // left as it was.
    QStringList Disponi(float w, const QString &Testo, int righeMax, BoxFit Adatta, double *punti) const;
    // Width of one line without breaks, the settings already handed over.
    static float LarghezzaRiga(const QString &riga);
    static void MostraErrore(int number, const QString &description);

    struct Misura {
        bool fatta = false;
        int paperSize = 0;
        int orientation = 0;
        quint64 lavoro = 0; // Printer::jobSerial() when measured
        QRectF printable;
    };
    mutable Misura m_misura;
    mutable float m_offsetX = 0;
    mutable float m_offsetY = 0;
    float m_spaziaturaLinea = 0;
    mutable PrintStyle m_stile; // a box's size while it is measured
    PageSetup m_pagina;
};

// Page set-up run by most printing windows when they load: makes the window's
// print object on first use, sets quality -3 and A4 (and portrait in the
// Verticale variant), and computes the left margin (15 mm) and the usable
// width (page width - 30 mm). A window keeps:
//     std::unique_ptr<Stampa> objStampa; float MargineSinistro = 0; float LarghezzaUtile = 0;
// and calls ImpostaPagina(objStampa, MargineSinistro, LarghezzaUtile, Orientamento::Verticale).
enum class Orientamento {
    Invariata, // the printout sets the orientation itself
    Verticale  // portrait
};
struct Impaginazione {
    float MargineSinistro = 0;
    float LarghezzaUtile = 0;
};
Impaginazione ImpostaPagina(Stampa &objStampa, Orientamento orientamento);
void ImpostaPagina(std::unique_ptr<Stampa> &objStampa, float &MargineSinistro, float &LarghezzaUtile,
                   Orientamento orientamento);

// Prints a window as shown, each box's text from its start: its image at
// screen size (96 dpi), scaled down to fit when larger, 10 mm inside the
// paper's edges (and inside the printable area), on a job
// of its own named title, through the same printer. An open job is ended
// first. False when the output failed (told as EndDoc tells it).
bool printWindow(QWidget *window, const QString &title);
