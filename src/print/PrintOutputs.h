#pragma once
// The two real outputs of the printer. Both draw the job into a PDF with
// QPainter (1200 dots per inch, every position from the origin the drawing
// object measured, a DrawWidth pixel of drawPixelMm); a job's pages are
// paper-sized.
//  - PdfOutput writes it into <data>/Stampe as it is drawn, so that a long
//    printout does not sit in memory: to a temporary file renamed to the
//    job's name only when complete, so a half-written PDF never shows there.
//  - SystemPrinterOutput draws it in memory, hands it to a print queue and
//    follows the job; a job that does not print keeps its PDF for the operator.
#include <QBuffer>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "Printer.h"

// Page size of a Windows paper code (A4 for an unknown code).
QPageSize pageSizeFor(int code);

// Why the disk did not take the PDF `path`, in Italian with the system's own
// words (err, 0 when not known) in brackets: the folder missing, no
// permission, the name or the path too long, a name the disk does not allow,
// the disk full or read-only. What the folder and the name show decides where
// the system's number alone would mislead (a disk that refuses a name may
// answer that there is no such file).
QString pdfRefusalReason(const QString &path, int err);

class PainterOutput : public PrintDevice
{
public:
    ~PainterOutput() override;
    bool newPage(const PrinterSettings &s, QString *error) override;
    bool drawText(const PrintTextRun &run, const PrinterSettings &s, QString *error) override;
    bool drawLine(QPointF from, QPointF to, const PrinterSettings &s, QString *error) override;
    bool drawArc(QPointF centre, double radius, double startAngle, double endAngle, const PrinterSettings &s,
                 QString *error) override;
    bool drawRect(const QRectF &rect, const PrinterSettings &s, QString *error) override;
    bool drawPicture(const QRectF &rect, const QImage &picture, const PrinterSettings &s,
                     QString *error) override;
    void abortJob() override;

protected:
    // Starts the PDF, written to `out` (open) as it is drawn; without one, in memory.
    bool beginPdf(const PrinterSettings &s, const QString &title, QIODevice *out, QString *error);
    // Ends it, or false; drawn in memory, the whole PDF is in `pdf`.
    bool endPdf(QByteArray *pdf, QString *error);

private:
    void applyPage(const PrinterSettings &s);
    QPointF px(QPointF mm, const PrinterSettings &s) const
    {
        return (mm + s.originMm) * (m_resolution / 25.4);
    }
    bool active(QString *error) const;
    QPen pen(const PrinterSettings &s) const;
    // The painter set for text in this style: its face and colour set only
    // when they change, the face made and measured once per style.
    struct Face {
        PrintStyle style;
        QFont font;
        double ascent = 0; // device dots
    };
    const Face &textStyle(const PrinterSettings &s);
    void forgetState();

    QPainter m_painter;
    QBuffer m_buffer;
    QIODevice *m_out = nullptr; // what the PDF goes to: m_buffer, or the caller's
    std::unique_ptr<QPdfWriter> m_writer;
    double m_resolution = 1200;                 // painter dots per inch
    std::vector<std::unique_ptr<Face>> m_faces; // of this job
    const Face *m_painterFace = nullptr;        // the painter's face now
    std::optional<qint32> m_painterColour;      // the painter's pen is this text colour
};

class PdfFile;

class PdfOutput : public PainterOutput
{
public:
    PdfOutput();
    ~PdfOutput() override;
    PageGeometry geometry(const PrinterSettings &s) override;
    bool beginJob(const PrinterSettings &s, const PrintJobName &name, QString *error) override;
    bool endJob(QString *error) override;
    void abortJob() override;
    QString lastFile() const { return m_lastFile; }

    // Writes a whole PDF into <data>/Stampe named after the job ("-2" ... when
    // the name is taken) and opens it when PDFs are opened; false with the
    // reason, the system's own for a disk that refuses it (nothing left behind).
    static bool keep(const QByteArray &pdf, const PrintJobName &name, QString *file, QString *error);

private:
    QString m_lastFile;
    PrintJobName m_name;
    std::unique_ptr<PdfFile> m_file; // the open job's
};

class SystemPrinterOutput : public PainterOutput
{
public:
    SystemPrinterOutput(const QString &printerName, int waitMs);
    QString name() const { return m_name; }
    PageGeometry geometry(const PrinterSettings &s) override;
    bool beginJob(const PrinterSettings &s, const PrintJobName &name, QString *error) override;
    bool endJob(QString *error) override;
    QByteArray unsentPdf() const override { return m_unsent; }
    // After a failed endJob: the job left waiting in the queue, 0 when none.
    int queuedJob() const { return m_queuedJob; }

private:
    QString m_name;
    int m_waitMs;
    PrintJobName m_title;
    int m_queuedJob = 0;
    PrinterSettings m_jobSettings;
    QByteArray m_unsent;
};
