#pragma once
// The one process-wide printer behind every Stampa object. It keeps the
// current job. Everything a printout depends on (paper, orientation, quality,
// copies, colour mode, face and line settings, and the origin it measured) is
// the print object's own: an object hands it over with every call, and the
// printer goes back to the defaults when a job ends, so that nothing carries
// over from one printout to the next. Output goes to one of three devices,
// chosen afresh for every job from the setting "printerName":
//  - a queue of the system's print service (CUPS): the one named, or with no
//    name the service's default queue when it has one;
//  - a PDF per job in <data>/Stampe, opened with the desktop's viewer, for
//    the name "PDF" or when the service has no default queue;
//  - in tests, a PrintRecorder installed with setRecorder().
// Both real devices draw the same PDF: a printed page matches its PDF.
// Positions here are printer millimetres: origin at the top-left corner of the
// printable area the drawing object measured, X to the right, Y downwards.
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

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
    // Whether the two give the same face: name, size, bold, italic, underline.
    bool sameFace(const PrintStyle &other) const
    {
        return fontSize == other.fontSize && bold == other.bold && italic == other.italic &&
               underline == other.underline && fontName == other.fontName;
    }
};

// What a print object sets up for its pages; each object starts from these defaults.
struct PageSetup {
    int paperSize = 9;   // Windows paper code
    int orientation = 1; // 1 portrait, 2 landscape
    int printQuality = -3;
    int copies = 1;
    int colorMode = 2;

    // Paper size in mm in the current orientation.
    QSizeF paperMm() const;
};

struct PrinterSettings : PrintStyle, PageSetup {
    // Top-left of the printable area on the paper, as the drawing object
    // measured it: every printer position is relative to it.
    QPointF originMm;
};

// The setting "printerName" that asks for PDFs in Stampe instead of a queue.
inline constexpr const char *pdfPrinterName = "PDF";

// A job's name: the printout's and the time the job began. The queue shows it
// and the PDF in Stampe is named after it, both as fileStem() gives it
// ("Fattura 3-2026 20261214-141800").
struct PrintJobName {
    QString printout; // "Fattura 3/2026"; "Stampa" for a printout without a name
    QString time;     // "20261214-141800"
    QString full() const;
    // The name as a file name: letters, digits, blanks, dots, dashes and
    // underscores only ("/" becomes "-"), never empty, never a hidden file;
    // at most maxBytes bytes (UTF-8), a long printout's name shortened, its
    // time kept.
    QString fileStem(qsizetype maxBytes = 200) const;
};

// The face that prints for a name, empty when no such font exists.
QString printerFontFamily(const QString &name);
// Width in mm of one line of text in this face, measured as the printer does.
double textWidthMm(const PrintStyle &style, const QString &text);
// Paper size in mm (portrait) for a Windows paper code; A4 for an unknown code.
QSizeF paperSizeMm(int code);

// A printer's unprintable margins, given for portrait paper, for the page in
// this orientation: a landscape page lies turned a quarter anticlockwise on
// the paper, its top along the paper's left edge.
QMarginsF marginsFor(const QMarginsF &portrait, int orientation);

struct PageGeometry {
    QSizeF paperMm;     // paper in the current orientation
    QRectF printableMm; // printable area, relative to the paper's top-left edge
};

enum class PrintAlign { None, Left, Right, Centre };

// One text line as the printer draws it.
struct PrintTextRun {
    QPointF pos; // top-left of the line, printer mm
    QString text;
    // Negative when not measured: a line placed by its left edge is measured
    // only for a device that keeps widths (Printer::keepsTextWidths).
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
    virtual bool beginJob(const PrinterSettings &s, const PrintJobName &name, QString *error) = 0;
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
    // Whether it keeps the width of every text line it is given.
    virtual bool keepsTextWidths() const { return false; }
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
    PrintJobName name;
    // A job left in a queue that has not printed it yet: cancelled when the
    // operator keeps the PDF instead, so that it does not print twice.
    QString queue;
    int queuedJob = 0;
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
    // Everything the object drawing now has set up, handed over before each call.
    void use(const PrintStyle &style, const PageSetup &page, QPointF originMm);

    // Names the job being drawn, or the next one; kept until it ends.
    void setJobTitle(const QString &title) { m_jobTitle = title; }
    QString jobTitle() const;

    // Paper and printable area of the device that prints now (the open job's,
    // else the one the next job goes to), for the current or the given pages.
    PageGeometry geometry();
    PageGeometry geometry(const PageSetup &page);
    // Counts jobs: the open job's number, or the next one's when none is open.
    quint64 jobSerial() const { return m_serial; }

    // Print position, printer mm.
    QPointF position() const { return m_pos; }
    void setPosition(QPointF p) { m_pos = p; }
    int page() const { return m_page; }
    bool jobOpen() const { return m_job != nullptr; }
    // The job is drawn whole and being handed to its printer: from here it
    // can no longer be given up.
    bool sending() const { return m_sending; }

    // Metrics of the current font, mm.
    double textWidth(const QString &text) const;
    double lineHeight() const;
    // Whether the device that prints now (the open job's, else the next
    // job's) wants every text line's width, even where its place does not need it.
    bool keepsTextWidths() const;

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
    // opens it as PDF printouts are opened; a job of it still in a queue is
    // cancelled first. False with the reason when the queued job could not be
    // cancelled (nothing written) or the PDF could not be written.
    bool keepAsPdf(const PrintFailure &failure, QString *file, QString *error);
    // How long a job is followed on its queue: one not printed by then is
    // reported as sent and not yet printed.
    void setJobWaitMs(int ms) { m_jobWaitMs = ms; }
    // What the operator is to be told of the last job that went well (it
    // went to a PDF because the service did not answer); empty when nothing.
    // Taking it clears it.
    QString takeNotice() { return std::exchange(m_notice, QString()); }
    // Tests: settings back to the defaults, an open job abandoned, no default
    // queue seen yet (as when the program starts).
    void restoreDefaults();
    // Looks the system's default queue up once, in the background, as the
    // program starts: a default queue removed before the session's first
    // printout is then told like one removed later.
    void noteDefaultQueue();
    // Tests: whether that look-up has ended.
    bool defaultQueueNoted() const;

private:
    Printer();
    ~Printer();
    PrintDevice *device();
    bool ensureJob(PrintFailure *failure);
    // The current face with its measurements, made once per style: making a
    // face and measuring it again for every text costs more than drawing it.
    struct Face {
        explicit Face(const PrintStyle &s);
        PrintStyle style;
        QFont font;
        QFontMetricsF metrics; // on the reference resolution
        double lineHeightMm;
    };
    const Face &face() const;
    bool fail(const QString &error, PrintFailure *failure);
    void closeJob();

    PrinterSettings m_settings;
    mutable std::vector<std::unique_ptr<Face>> m_faces; // until the job ends
    mutable const Face *m_face = nullptr;               // the last one asked for
    QPointF m_pos;
    int m_page = 1;
    quint64 m_serial = 0;
    PrintJobName m_jobName;
    PrintDevice *m_job = nullptr; // device of the open job
    bool m_jobBroken = false;     // the job could not start; already told
    bool m_serviceSilent = false; // the last choice of device found the service silent
    bool m_noPrinter = false;     // ... found no queue named and none by default
    bool m_sending = false;
    bool m_jobToPdfSilently = false;
    // The default queue the service last named, shared with the look-up at start.
    struct LastDefault {
        mutable std::mutex m;
        QString name;
        bool noted = false;
    };
    std::shared_ptr<LastDefault> m_lastDefault = std::make_shared<LastDefault>();
    QString m_defaultGone; // the default queue that was there and is no more
    QString m_notice;
    QString m_jobTitle;
    int m_jobWaitMs = 15000;
    PrintRecorder *m_recorder = nullptr;
    std::unique_ptr<PdfOutput> m_pdf;
    std::unique_ptr<SystemPrinterOutput> m_system;
};
