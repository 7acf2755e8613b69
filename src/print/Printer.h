#pragma once
// The one process-wide printer behind every Stampa object. It keeps the page
// settings (paper, orientation, quality, copies, colour mode), which stay
// until changed, also from job to job, and the current job. The face and line
// settings (PrintStyle) are each print object's own: an object hands them over
// with every call. Output goes to one of three devices:
//  - the queue named by the setting "printerName", through the system's print
//    service (CUPS), looked up afresh for every job;
//  - otherwise a PDF per job in <data>/Stampe, opened with the desktop's viewer;
//  - in tests, a PrintRecorder installed with setRecorder().
// Both real devices draw the same PDF: a printed page matches its PDF.
// Positions here are printer millimetres: origin at the top-left corner of the
// printable area, X to the right, Y downwards.
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

// One DrawWidth pixel on paper, whatever the output: a 300 dpi printer's dot.
constexpr double drawPixelMm = 25.4 / 300;

// What a print object draws with; each object starts from these defaults.
struct PrintStyle {
    QString fontName = QStringLiteral("Arial"); // as the caller named it
    double fontSize = 10;                       // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    qint32 foreColor = 0; // 0x00BBGGRR
    int drawStyle = 0;
    int drawWidth = 1; // pixels of drawPixelMm

    // The face that is really drawn (Arial -> Liberation Sans ...).
    QFont font() const;
};

struct PrinterSettings : PrintStyle {
    int paperSize = 9;   // Windows paper code
    int orientation = 1; // 1 portrait, 2 landscape
    int printQuality = -3;
    int copies = 1;
    int colorMode = 2;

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
    // title: the job's name as the print queue shows it.
    virtual bool beginJob(const PrinterSettings &s, const QString &title, QString *error) = 0;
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
    // After a failed endJob: the whole printout as a PDF, when the device has it.
    virtual QByteArray unsentPdf() const { return {}; }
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
    // A job drawn whole that never reached its printer: the printout as a PDF,
    // which the operator may keep (Printer::keepAsPdf).
    QByteArray unsentPdf;
    QString title;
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
    // The face and line settings of the object drawing now.
    void useStyle(const PrintStyle &style) { static_cast<PrintStyle &>(m_settings) = style; }

    // Names the job being drawn, or the next one; kept until it ends.
    void setJobTitle(const QString &title) { m_jobTitle = title; }
    QString jobTitle() const;

    // Paper and printable area of the device that prints now.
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
    // Writes a printout that did not reach its printer into <data>/Stampe and
    // opens it as PDF printouts are opened; false with the reason when it
    // could not be written.
    bool keepAsPdf(const PrintFailure &failure, QString *file, QString *error);
    // How long a job is followed on its queue before it counts as sent.
    void setJobWaitMs(int ms) { m_jobWaitMs = ms; }
    int jobWaitMs() const { return m_jobWaitMs; }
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
    QString m_jobTitle;
    int m_jobWaitMs = 5000;
    PrintRecorder *m_recorder = nullptr;
    std::unique_ptr<PdfOutput> m_pdf;
    std::unique_ptr<SystemPrinterOutput> m_system;
};
