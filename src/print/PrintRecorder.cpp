/*
 * Keeps printouts in memory: beginJob opens a record, the drawing calls append items to the last
 * one, and endJob or abortJob closes it with a flag. m_open tells whether the last entry of m_jobs
 * still takes pages and items, so it may be true only while the list is not empty. The drawing
 * calls, newPage and endJob first go through failing, which lets a test make one chosen call
 * report an error.
 */
#include "PrintRecorder.h"

PrintRecorder::~PrintRecorder()
{
    // Another recorder may have been installed since; only the one still registered is removed, so
    // the newer one stays in place.
    if (Printer::instance().recorder() == this)
        Printer::instance().setRecorder(nullptr);
}

void PrintRecorder::setMargins(double left, double top, double right, double bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void PrintRecorder::failAt(int n, const QString &description)
{
    m_failIn = n;
    m_failText = description;
}

QList<PrintItem> PrintRecorder::items() const
{
    QList<PrintItem> all;
    for (const RecordedJob &job : m_jobs)
        all += job.items;
    return all;
}

QList<PrintItem> PrintRecorder::texts() const
{
    QList<PrintItem> result;
    for (const RecordedJob &job : m_jobs)
        for (const PrintItem &i : job.items)
            if (i.kind == PrintItem::Text)
                result.append(i);
    return result;
}

QStringList PrintRecorder::textStrings() const
{
    QStringList result;
    for (const PrintItem &i : texts())
        result.append(i.text);
    return result;
}

// The pointer leads into m_jobs, so it holds only until the next recording call or clear; copy the
// item to keep it longer.
const PrintItem *PrintRecorder::findText(const QString &text) const
{
    for (const RecordedJob &job : m_jobs)
        for (const PrintItem &i : job.items)
            if (i.kind == PrintItem::Text && i.text == text)
                return &i;
    return nullptr;
}

void PrintRecorder::clear()
{
    m_jobs.clear();
    // Must go with the emptied list, since add and newPage call last() whenever m_open is true.
    // The margins and the failure text stay as set.
    m_open = false;
    m_failIn = 0;
}

PageGeometry PrintRecorder::geometry(const PrinterSettings &s)
{
    PageGeometry g;
    g.paperMm = s.paperMm();
    // On 210 x 297 mm portrait paper, margins of 5 left and right and 10 above and below leave a
    // rectangle at (5, 10) of 200 x 277 mm.
    g.printableMm =
        QRectF(QPointF(0, 0), g.paperMm)
            .marginsRemoved(marginsFor(QMarginsF(m_left, m_top, m_right, m_bottom), s.orientation));
    return g;
}

bool PrintRecorder::failing(QString *error)
{
    // After failAt(2) the first call takes the count to 1 and passes, the second takes it to 0 and
    // fails; at 0 the first test stops the countdown, so later calls pass.
    if (m_failIn > 0 && --m_failIn == 0) {
        if (error)
            *error = m_failText;
        return true;
    }
    return false;
}

bool PrintRecorder::beginJob(const PrinterSettings &s, const PrintJobName &name, QString *)
{
    RecordedJob job;
    job.settings = s;
    job.title = name.printout;
    job.jobName = name.full();
    m_jobs.append(job);
    m_open = true;
    return true;
}

bool PrintRecorder::newPage(const PrinterSettings &, QString *error)
{
    if (failing(error))
        return false;
    if (m_open)
        ++m_jobs.last().pages;
    return true;
}

PrintItem PrintRecorder::item(PrintItem::Kind kind, QPointF printerPos, const PrinterSettings &s) const
{
    PrintItem i;
    i.kind = kind;
    i.page = m_open ? m_jobs.last().pages : 1;
    i.printerX = printerPos.x();
    i.printerY = printerPos.y();
    // A point at 10 with the origin at 5 lies 15 mm from the paper's edge.
    i.xMm = printerPos.x() + s.originMm.x();
    i.yMm = printerPos.y() + s.originMm.y();
    i.fontName = s.fontName;
    i.fontFamily = s.font().family();
    i.fontSize = s.fontSize;
    i.bold = s.bold;
    i.italic = s.italic;
    i.underline = s.underline;
    i.color = s.foreColor;
    i.drawStyle = s.drawStyle;
    i.drawWidth = s.drawWidth;
    i.lineWidthMm = s.drawWidth * drawPixelMm;
    return i;
}

void PrintRecorder::add(const PrintItem &item)
{
    if (!m_open) { // drawing outside a job still leaves a trace
        // This record has default settings and no name, and starts at page 1, the page item()
        // gives while no job is open. It takes what follows until a job is ended, aborted or
        // begun.
        m_jobs.append(RecordedJob());
        m_open = true;
    }
    m_jobs.last().items.append(item);
}

bool PrintRecorder::drawText(const PrintTextRun &run, const PrinterSettings &s, QString *error)
{
    if (failing(error))
        return false;
    PrintItem i = item(PrintItem::Text, run.pos, s);
    i.text = run.text;
    i.wMm = run.widthMm;
    i.hMm = run.heightMm;
    i.align = run.align;
    add(i);
    return true;
}

bool PrintRecorder::drawLine(QPointF from, QPointF to, const PrinterSettings &s, QString *error)
{
    if (failing(error))
        return false;
    PrintItem i = item(PrintItem::Line, from, s);
    i.x2Mm = to.x() + s.originMm.x();
    i.y2Mm = to.y() + s.originMm.y();
    add(i);
    return true;
}

bool PrintRecorder::drawArc(QPointF centre, double radius, double startAngle, double endAngle,
                            const PrinterSettings &s, QString *error)
{
    if (failing(error))
        return false;
    PrintItem i = item(PrintItem::Arc, centre, s);
    i.radiusMm = radius;
    i.startAngle = startAngle;
    i.endAngle = endAngle;
    add(i);
    return true;
}

bool PrintRecorder::drawRect(const QRectF &rect, const PrinterSettings &s, QString *error)
{
    if (failing(error))
        return false;
    PrintItem i = item(PrintItem::Rect, rect.topLeft(), s);
    i.wMm = rect.width();
    i.hMm = rect.height();
    add(i);
    return true;
}

bool PrintRecorder::drawPicture(const QRectF &rect, const QImage &picture, const PrinterSettings &s,
                                QString *error)
{
    if (failing(error))
        return false;
    PrintItem i = item(PrintItem::Picture, rect.topLeft(), s);
    i.wMm = rect.width();
    i.hMm = rect.height();
    i.pictureSize = picture.size();
    i.picture = picture;
    add(i);
    return true;
}

bool PrintRecorder::endJob(QString *error)
{
    // Counts towards failAt like a drawing call, whereas beginJob and abortJob never fail.
    if (failing(error)) {
        m_open = false; // neither ended nor killed: the job was lost
        return false;
    }
    if (m_open)
        m_jobs.last().ended = true;
    m_open = false;
    return true;
}

void PrintRecorder::abortJob()
{
    if (m_open)
        m_jobs.last().killed = true;
    m_open = false;
}
