#pragma once
// The two real outputs of the printer: the system's print service (QPrinter)
// and a PDF file per job. Both draw with QPainter in device pixels, origin at
// the printable area's top-left corner.
#include <QPageSize>
#include <QPainter>
#include <QString>
#include <memory>

#include "Printer.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

// Page size of a Windows paper code (A4 for an unknown code).
QPageSize pageSizeFor(int code);

class PainterOutput : public PrintDevice
{
public:
    bool newPage(const PrinterSettings &s, QString *error) override;
    bool drawText(const PrintTextRun &run, const PrinterSettings &s, QString *error) override;
    bool drawLine(QPointF from, QPointF to, const PrinterSettings &s, QString *error) override;
    bool drawArc(QPointF centre, double radius, double startAngle, double endAngle, const PrinterSettings &s,
                 QString *error) override;
    bool drawRect(const QRectF &rect, const PrinterSettings &s, QString *error) override;
    bool drawPicture(const QRectF &rect, const QImage &picture, const PrinterSettings &s,
                     QString *error) override;

protected:
    virtual QPagedPaintDevice *pagedDevice() = 0;
    // Applies paper and orientation for the next page.
    virtual void applyPage(const PrinterSettings &s) = 0;
    double resolution() const { return m_resolution; }
    QPointF px(QPointF mm) const { return mm * (m_resolution / 25.4); }
    bool active(QString *error) const;
    QPen pen(const PrinterSettings &s) const;

    QPainter m_painter;
    double m_resolution = 1200;    // device pixels per inch of the painter
    double m_pixelMm = 25.4 / 300; // one DrawWidth pixel
};

class PdfOutput : public PainterOutput
{
public:
    PdfOutput();
    ~PdfOutput() override;
    PageGeometry geometry(const PrinterSettings &s) override;
    bool beginJob(const PrinterSettings &s, QString *error) override;
    bool endJob(QString *error) override;
    void abortJob() override;
    QString lastFile() const { return m_lastFile; }

protected:
    QPagedPaintDevice *pagedDevice() override;
    void applyPage(const PrinterSettings &s) override;

private:
    QString newFileName() const;
    std::unique_ptr<QPdfWriter> m_writer;
    QString m_file;
    QString m_lastFile;
};

class SystemPrinterOutput : public PainterOutput
{
public:
    explicit SystemPrinterOutput(const QString &printerName);
    ~SystemPrinterOutput() override;
    QString name() const { return m_name; }
    PageGeometry geometry(const PrinterSettings &s) override;
    bool beginJob(const PrinterSettings &s, QString *error) override;
    bool endJob(QString *error) override;
    void abortJob() override;

protected:
    QPagedPaintDevice *pagedDevice() override;
    void applyPage(const PrinterSettings &s) override;

private:
    void configure(const PrinterSettings &s);
    QString m_name;
    std::unique_ptr<QPrinter> m_printer;
};
