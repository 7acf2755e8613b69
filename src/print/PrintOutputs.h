#pragma once
// The two real outputs of the printer. Both draw the job into a PDF in memory
// with QPainter (1200 dots per inch, origin at the printable area's top-left
// corner, a DrawWidth pixel of drawPixelMm); a job's pages are paper-sized.
//  - PdfOutput writes it into <data>/Stampe: to a temporary file renamed to
//    its name only when complete, so a half-written PDF never shows there.
//  - SystemPrinterOutput hands it to a print queue and follows the job; a job
//    that does not reach the printer keeps its PDF for the operator.
#include <QBuffer>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <memory>

#include "Printer.h"

// Page size of a Windows paper code (A4 for an unknown code).
QPageSize pageSizeFor(int code);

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
    // Starts the PDF; originMm: the printable area's top-left on the paper.
    bool beginPdf(const PrinterSettings &s, const QString &title, QPointF originMm, QString *error);
    // Ends it: the whole PDF, or false.
    bool endPdf(QByteArray *pdf, QString *error);

private:
    void applyPage(const PrinterSettings &s);
    QPointF px(QPointF mm) const { return (mm + m_origin) * (m_resolution / 25.4); }
    bool active(QString *error) const;
    QPen pen(const PrinterSettings &s) const;

    QPainter m_painter;
    QBuffer m_buffer;
    std::unique_ptr<QPdfWriter> m_writer;
    QPointF m_origin;
    double m_resolution = 1200; // painter dots per inch
};

class PdfOutput : public PainterOutput
{
public:
    PageGeometry geometry(const PrinterSettings &s) override;
    bool beginJob(const PrinterSettings &s, const QString &title, QString *error) override;
    bool endJob(QString *error) override;
    QString lastFile() const { return m_lastFile; }

    // Writes a whole PDF into <data>/Stampe under a new name and opens it
    // when PDFs are opened; false with the reason (nothing left behind).
    static bool keep(const QByteArray &pdf, QString *file, QString *error);

private:
    QString m_lastFile;
};

class SystemPrinterOutput : public PainterOutput
{
public:
    SystemPrinterOutput(const QString &printerName, int waitMs);
    QString name() const { return m_name; }
    PageGeometry geometry(const PrinterSettings &s) override;
    bool beginJob(const PrinterSettings &s, const QString &title, QString *error) override;
    bool endJob(QString *error) override;
    QByteArray unsentPdf() const override { return m_unsent; }

private:
    QString m_name;
    int m_waitMs;
    QString m_title;
    PrinterSettings m_jobSettings;
    QByteArray m_unsent;
};
