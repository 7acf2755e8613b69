#include "PrintOutputs.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <cmath>
#include <unistd.h>

#include "Desktop.h"
#include "MsgBox.h"
#include "PrintService.h"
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

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString stampeFolder()
{
    return QDir(Settings::instance().dataFolder()).filePath(QStringLiteral("Stampe"));
}

QString newPdfName(const QString &dir)
{
    const QString stem = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString name = QDir(dir).filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(dir).filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return name;
}

// The file appears under its name only once it is complete and on disk; on
// any failure (a full disk) nothing is left behind.
bool writeWhole(const QString &path, const QByteArray &data, QString *error)
{
    QTemporaryFile part(path + QStringLiteral(".XXXXXX.part"));
    bool ok = part.open() && part.write(data) == data.size() && part.flush() && ::fsync(part.handle()) == 0;
    if (ok) {
        part.setAutoRemove(false);
        ok = part.rename(path);
        if (!ok)
            part.remove();
    }
    if (!ok && error)
        *error = QStringLiteral("Impossibile scrivere il file %1: %2").arg(native(path), part.errorString());
    return ok;
}

void openPrintout(const QString &file)
{
    if (!Settings::instance().openPdfAfterPrint())
        return;
    if (!openWithDefaultProgram(file))
        MsgBox(QStringLiteral("Impossibile aprire la stampa %1 con il programma predefinito!!!")
                   .arg(native(file)),
               vb::Exclamation);
}

} // namespace

// ---- PainterOutput

PainterOutput::~PainterOutput()
{
    if (m_painter.isActive())
        m_painter.end();
}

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
    p.setWidthF(std::max(1, s.drawWidth) * drawPixelMm * m_resolution / 25.4);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

void PainterOutput::applyPage(const PrinterSettings &s)
{
    m_writer->setPageLayout(
        QPageLayout(pageSizeFor(s.paperSize), pageOrientation(s.orientation), QMarginsF(0, 0, 0, 0)));
}

bool PainterOutput::beginPdf(const PrinterSettings &s, const QString &title, QPointF originMm, QString *error)
{
    m_origin = originMm;
    m_buffer.close();
    m_buffer.setData(QByteArray());
    m_buffer.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_buffer);
    m_writer->setResolution(int(m_resolution));
    m_writer->setCreator(QStringLiteral("Ruk"));
    m_writer->setTitle(title);
    applyPage(s);
    if (!m_painter.begin(m_writer.get())) {
        m_writer.reset();
        if (error)
            *error = QStringLiteral("Impossibile preparare la stampa");
        return false;
    }
    return true;
}

bool PainterOutput::endPdf(QByteArray *pdf, QString *error)
{
    const bool ended = m_painter.end();
    m_writer.reset();
    m_buffer.close();
    *pdf = m_buffer.data();
    m_buffer.setData(QByteArray());
    if (!ended || pdf->isEmpty()) {
        if (error)
            *error = QStringLiteral("Impossibile completare la stampa");
        return false;
    }
    return true;
}

void PainterOutput::abortJob()
{
    if (m_painter.isActive())
        m_painter.end();
    m_writer.reset();
    m_buffer.close();
    m_buffer.setData(QByteArray());
}

bool PainterOutput::newPage(const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    applyPage(s);
    if (!m_writer->newPage()) {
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
    const QFontMetricsF fm(font, m_writer.get());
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

PageGeometry PdfOutput::geometry(const PrinterSettings &s)
{
    PageGeometry g;
    g.paperMm = s.paperMm();
    g.printableMm = QRectF(QPointF(0, 0), g.paperMm);
    return g;
}

bool PdfOutput::beginJob(const PrinterSettings &s, const QString &title, QString *error)
{
    const QString dir = stampeFolder();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella %1").arg(native(dir));
        return false;
    }
    return beginPdf(s, title, QPointF(0, 0), error);
}

bool PdfOutput::keep(const QByteArray &pdf, QString *file, QString *error)
{
    const QString dir = stampeFolder();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella %1").arg(native(dir));
        return false;
    }
    const QString name = newPdfName(dir);
    if (!writeWhole(name, pdf, error))
        return false;
    if (file)
        *file = name;
    openPrintout(name);
    return true;
}

bool PdfOutput::endJob(QString *error)
{
    QByteArray pdf;
    QString file;
    if (!endPdf(&pdf, error) || !keep(pdf, &file, error))
        return false;
    m_lastFile = file;
    return true;
}

// ---- SystemPrinterOutput

SystemPrinterOutput::SystemPrinterOutput(const QString &printerName, int waitMs)
    : m_name(printerName), m_waitMs(waitMs)
{
}

namespace {

// The paper with the queue's unprintable margins taken off; the whole paper
// when the queue is not known now.
PageGeometry queueGeometry(const PrinterSettings &s, const printservice::Queue &q)
{
    PageGeometry g;
    g.paperMm = s.paperMm();
    g.printableMm = QRectF(QPointF(0, 0), g.paperMm);
    if (!q.hasMargins)
        return g;
    QMarginsF m = q.marginsMm;
    if (s.orientation == 2) // the page turned a quarter anticlockwise onto the paper
        m = QMarginsF(m.bottom(), m.left(), m.top(), m.right());
    g.printableMm = g.printableMm.marginsRemoved(m);
    return g;
}

} // namespace

PageGeometry SystemPrinterOutput::geometry(const PrinterSettings &s)
{
    return queueGeometry(s, printservice::findQueue(m_name, paperSizeMm(s.paperSize)));
}

bool SystemPrinterOutput::beginJob(const PrinterSettings &s, const QString &title, QString *error)
{
    m_unsent.clear();
    const printservice::Queue q = printservice::findQueue(m_name, paperSizeMm(s.paperSize));
    if (q.status == printservice::Queue::Unknown) {
        if (error)
            *error = QStringLiteral("Stampante \"%1\" non disponibile").arg(m_name);
        return false;
    }
    // With the service not answering now the job is drawn all the same: it
    // is sent at the end, or kept as a PDF.
    m_title = title;
    m_jobSettings = s;
    return beginPdf(s, title, queueGeometry(s, q).printableMm.topLeft(), error);
}

bool SystemPrinterOutput::endJob(QString *error)
{
    QByteArray pdf;
    if (!endPdf(&pdf, error))
        return false;
    printservice::JobOptions options;
    options.title = m_title;
    options.mediaKey = pageSizeFor(m_jobSettings.paperSize).key();
    options.copies = m_jobSettings.copies;
    options.monochrome = m_jobSettings.colorMode == 1;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const printservice::JobOutcome outcome = printservice::submitPdf(m_name, pdf, options, m_waitMs);
    QGuiApplication::restoreOverrideCursor();
    if (outcome.ok)
        return true;
    m_unsent = pdf;
    if (error)
        *error = QStringLiteral("La stampa \"%1\" non è arrivata alla stampante \"%2\": %3")
                     .arg(m_title, m_name, outcome.error);
    return false;
}
