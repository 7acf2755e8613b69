#pragma once
// The one process-wide printer behind every Stampa object. It keeps the
// settings (font, colour, line width/style, paper, orientation, quality,
// copies, colour mode), which stay until changed, also from job to job, and
// the current job. Output goes to one of three devices:
//  - the printer named in the settings, through the system's print service;
//  - otherwise a PDF per job in <data>/Stampe, opened with the desktop's viewer;
//  - in tests, a PrintRecorder installed with setRecorder().
// Positions here are printer millimetres: origin at the top-left corner of the
// printable area, X to the right, Y downwards.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

struct PrinterSettings {
    QString fontName = QStringLiteral("Arial"); // as the caller named it
    double fontSize = 10;                       // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    qint32 foreColor = 0; // 0x00BBGGRR
    int paperSize = 9;    // Windows paper code
    int orientation = 1;  // 1 portrait, 2 landscape
    int printQuality = -3;
    int copies = 1;
    int colorMode = 2;
    int drawStyle = 0;
    int drawWidth = 1; // device pixels

    // The face that is really drawn (Arial -> Liberation Sans ...).
    QFont font() const;
    // Paper size in mm in the current orientation.
    QSizeF paperMm() const;
};

// The face that prints for a name, empty when no such font exists.
QString printerFontFamily(const QString &name);
// Paper size in mm (portrait) for a Windows paper code; A4 for an unknown code.
QSizeF paperSizeMm(int code);

struct PageGeometry {
    QSizeF paperMm;     // paper in the current orientation
    QRectF printableMm; // printable area, relative to the paper's top-left edge
    double dpi = 300;   // device pixels per inch (line widths)
};

enum class PrintAlign { None, Left, Right, Centre };

// One text line as the printer draws it.
struct PrintTextRun {
    QPointF pos; // top-left of the line, printer mm
    QString text;
    double widthMm = 0;
    double heightMm = 0;
    PrintAlign align = PrintAlign::None;
};

// An output device. Every drawing call returns false with a description on failure.
class PrintDevice
{
public:
    virtual ~PrintDevice() = default;
    virtual PageGeometry geometry(const PrinterSettings &s) = 0;
    virtual bool beginJob(const PrinterSettings &s, QString *error) = 0;
    virtual bool newPage(const PrinterSettings &s, QString *error) = 0;
    virtual bool drawText(const PrintTextRun &run, const PrinterSettings &s, QString *error) = 0;
    virtual bool drawLine(QPointF from, QPointF to, const PrinterSettings &s, QString *error) = 0;
    // Arc of a circle, angles in radians counter-clockwise on the page, 0 pointing right.
    virtual bool drawArc(QPointF centre, double radius, double startAngle, double endAngle,
                         const PrinterSettings &s, QString *error) = 0;
    virtual bool drawRect(const QRectF &rect, const PrinterSettings &s, QString *error) = 0;
    virtual bool drawPicture(const QRectF &rect, const QImage &picture, const PrinterSettings &s,
                             QString *error) = 0;
    virtual bool endJob(QString *error) = 0;
    virtual void abortJob() = 0;
};

class PrintRecorder;
class PdfOutput;
class SystemPrinterOutput;

// A failure of a printer operation: its number and description, and whether
// the operator has already been told (a job that could not start is told once).
struct PrintFailure {
    int number = 0;
    QString description;
    bool reported = false;
};

// Failure numbers.
namespace printerror {
constexpr int Overflow = 6;
constexpr int InvalidPicture = 481;
constexpr int PrinterError = 482;
} // namespace printerror

class Printer
{
public:
    static Printer &instance();

    PrinterSettings &settings() { return m_settings; }
    const PrinterSettings &settings() const { return m_settings; }

    // Paper, printable area and resolution of the device that prints now.
    PageGeometry geometry();

    // Print position, printer mm.
    QPointF position() const { return m_pos; }
    void setPosition(QPointF p) { m_pos = p; }
    int page() const { return m_page; }
    bool jobOpen() const { return m_job != nullptr; }

    // Metrics of the current font, mm.
    double textWidth(const QString &text) const;
    double lineHeight() const;

    // Output at printer mm; each begins the job when none is open.
    bool printLine(const PrintTextRun &run, PrintFailure *failure);
    bool line(QPointF from, QPointF to, PrintFailure *failure);
    bool arc(QPointF centre, double radius, double startAngle, double endAngle, PrintFailure *failure);
    bool rect(const QRectF &r, PrintFailure *failure);
    bool picture(const QRectF &r, const QImage &image, PrintFailure *failure);
    bool newPage(PrintFailure *failure);
    bool endDoc(PrintFailure *failure);
    void killDoc();

    // Tests: every job goes to the recorder while one is installed (nullptr removes it).
    void setRecorder(PrintRecorder *recorder);
    PrintRecorder *recorder() const { return m_recorder; }
    // The PDF written by the last job that went to a PDF.
    QString lastPdfFile() const;
    // Tests: settings back to the defaults, an open job abandoned.
    void restoreDefaults();

private:
    Printer();
    ~Printer();
    PrintDevice *device();
    bool ensureJob(PrintFailure *failure);
    bool fail(const QString &error, PrintFailure *failure);
    void closeJob();

    PrinterSettings m_settings;
    QPointF m_pos;
    int m_page = 1;
    PrintDevice *m_job = nullptr; // device of the open job
    bool m_jobBroken = false;     // the job could not start; already told
    PrintRecorder *m_recorder = nullptr;
    std::unique_ptr<PdfOutput> m_pdf;
    std::unique_ptr<SystemPrinterOutput> m_system;
};
