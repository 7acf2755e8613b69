#include "PrintOutputs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <cmath>

#include "Desktop.h"
#include "Settings.h"

namespace {

QColor fromRgb(qint32 c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

Qt::PenStyle penStyle(int drawStyle)
{
    switch (drawStyle) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

QPageLayout::Orientation pageOrientation(int orientation)
{
    return orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

constexpr double pdfResolution = 1200;
// A PDF has no device pixels: line widths are given as on a 300 dpi printer.
constexpr double pdfPixelDpi = 300;

} // namespace

// ---- PainterOutput

bool PainterOutput::active(QString *error) const
{
    if (m_painter.isActive())
        return true;
    if (error)
        *error = QStringLiteral("Nessun lavoro di stampa aperto");
    return false;
}

QPen PainterOutput::pen(const PrinterSettings &s) const
{
    QPen p(Qt::black);
    p.setStyle(penStyle(s.drawStyle));
    p.setWidthF(std::max(1, s.drawWidth) * m_pixelMm * m_resolution / 25.4);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

bool PainterOutput::newPage(const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    applyPage(s);
    if (!pagedDevice()->newPage()) {
        if (error)
            *error = QStringLiteral("Impossibile iniziare una nuova pagina");
        return false;
    }
    return true;
}

bool PainterOutput::drawText(const PrintTextRun &run, const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    if (run.text.isEmpty())
        return true;
    const QFont font = s.font();
    m_painter.setFont(font);
    m_painter.setPen(fromRgb(s.foreColor));
    const QFontMetricsF fm(font, pagedDevice());
    const QPointF topLeft = px(run.pos);
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + fm.ascent()), run.text);
    return true;
}

bool PainterOutput::drawLine(QPointF from, QPointF to, const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    m_painter.setPen(pen(s));
    m_painter.drawLine(px(from), px(to));
    return true;
}

bool PainterOutput::drawArc(QPointF centre, double radius, double startAngle, double endAngle,
                            const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    const double r = radius * m_resolution / 25.4;
    const QPointF c = px(centre);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const double start = startAngle * 180 / M_PI;
    const double sweep = (endAngle - startAngle) * 180 / M_PI;
    QPainterPath path;
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    m_painter.setPen(pen(s));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
    return true;
}

bool PainterOutput::drawRect(const QRectF &rect, const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    m_painter.setPen(pen(s));
    m_painter.setBrush(Qt::NoBrush);
    const QRectF r(px(rect.topLeft()), px(rect.bottomRight()));
    if (rect.width() == 0 || rect.height() == 0)
        m_painter.drawLine(r.topLeft(), r.bottomRight()); // a rule
    else
        m_painter.drawRect(r);
    return true;
}

bool PainterOutput::drawPicture(const QRectF &rect, const QImage &picture, const PrinterSettings &,
                                QString *error)
{
    if (!active(error))
        return false;
    m_painter.drawImage(QRectF(px(rect.topLeft()), px(rect.bottomRight())), picture);
    return true;
}

// ---- PdfOutput

PdfOutput::PdfOutput()
{
    m_resolution = pdfResolution;
    m_pixelMm = 25.4 / pdfPixelDpi;
}

PdfOutput::~PdfOutput()
{
    if (m_painter.isActive())
        abortJob();
}

PageGeometry PdfOutput::geometry(const PrinterSettings &s)
{
    PageGeometry g;
    g.paperMm = s.paperMm();
    g.printableMm = QRectF(QPointF(0, 0), g.paperMm);
    g.dpi = pdfPixelDpi;
    return g;
}

QString PdfOutput::newFileName() const
{
    const QString dir = QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Stampe"));
    const QString stem = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString name = QDir(dir).filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(dir).filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return name;
}

void PdfOutput::applyPage(const PrinterSettings &s)
{
    m_writer->setPageLayout(
        QPageLayout(pageSizeFor(s.paperSize), pageOrientation(s.orientation), QMarginsF(0, 0, 0, 0)));
}

QPagedPaintDevice *PdfOutput::pagedDevice()
{
    return m_writer.get();
}

bool PdfOutput::beginJob(const PrinterSettings &s, QString *error)
{
    const QString dir = QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Stampe"));
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella %1").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    m_file = newFileName();
    m_writer = std::make_unique<QPdfWriter>(m_file);
    m_writer->setResolution(int(pdfResolution));
    m_writer->setCreator(QStringLiteral("Ruk"));
    m_writer->setTitle(QFileInfo(m_file).completeBaseName());
    applyPage(s);
    if (!m_painter.begin(m_writer.get())) {
        m_writer.reset();
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(m_file));
        return false;
    }
    return true;
}

bool PdfOutput::endJob(QString *error)
{
    const bool ended = m_painter.end();
    m_writer.reset();
    const QFileInfo written(m_file);
    if (!ended || !written.exists() || written.size() == 0) {
        if (error)
            *error = QStringLiteral("Impossibile scrivere il file %1").arg(QDir::toNativeSeparators(m_file));
        return false;
    }
    m_lastFile = m_file;
    if (Settings::instance().openPdfAfterPrint())
        openWithDefaultProgram(m_file);
    return true;
}

void PdfOutput::abortJob()
{
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    if (!m_file.isEmpty())
        QFile::remove(m_file);
}

// ---- SystemPrinterOutput

SystemPrinterOutput::SystemPrinterOutput(const QString &printerName)
    : m_name(printerName), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    m_printer->setPrinterName(printerName);
}

SystemPrinterOutput::~SystemPrinterOutput()
{
    if (m_painter.isActive())
        abortJob();
}

void SystemPrinterOutput::configure(const PrinterSettings &s)
{
    m_printer->setFullPage(false);
    m_printer->setPageSize(pageSizeFor(s.paperSize));
    m_printer->setPageOrientation(pageOrientation(s.orientation));
    // Print as close to the paper's edges as the printer can.
    const QPageLayout layout = m_printer->pageLayout();
    m_printer->setPageMargins(layout.minimumMargins(), layout.units());
}

void SystemPrinterOutput::applyPage(const PrinterSettings &s)
{
    configure(s);
}

QPagedPaintDevice *SystemPrinterOutput::pagedDevice()
{
    return m_printer.get();
}

PageGeometry SystemPrinterOutput::geometry(const PrinterSettings &s)
{
    if (!m_painter.isActive())
        configure(s);
    PageGeometry g;
    g.paperMm = m_printer->paperRect(QPrinter::Millimeter).size();
    g.printableMm = m_printer->pageRect(QPrinter::Millimeter);
    g.dpi = m_printer->resolution();
    return g;
}

bool SystemPrinterOutput::beginJob(const PrinterSettings &s, QString *error)
{
    if (!m_printer->isValid() || m_printer->outputFormat() != QPrinter::NativeFormat) {
        if (error)
            *error = QStringLiteral("Stampante \"%1\" non disponibile").arg(m_name);
        return false;
    }
    if (s.printQuality > 0)
        m_printer->setResolution(s.printQuality);
    configure(s);
    m_printer->setCopyCount(s.copies);
    m_printer->setColorMode(s.colorMode == 1 ? QPrinter::GrayScale : QPrinter::Color);
    m_printer->setDocName(QStringLiteral("Ruk"));
    if (!m_painter.begin(m_printer.get())) {
        if (error)
            *error = QStringLiteral("Impossibile stampare su \"%1\"").arg(m_name);
        return false;
    }
    m_resolution = m_printer->resolution();
    m_pixelMm = 25.4 / m_resolution;
    return true;
}

bool SystemPrinterOutput::endJob(QString *error)
{
    const bool ok = m_painter.end() && m_printer->printerState() != QPrinter::Error;
    if (!ok && error)
        *error = QStringLiteral("La stampante \"%1\" ha segnalato un errore").arg(m_name);
    return ok;
}

void SystemPrinterOutput::abortJob()
{
    m_printer->abort();
    if (m_painter.isActive())
        m_painter.end();
}
