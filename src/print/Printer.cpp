/*
 * Turns a printout's drawing calls into one job on a recorder, a system queue or a PDF. The first
 * call that draws opens the job through ensureJob(), which takes the output chosen by device();
 * later calls go to that same output with the current m_settings. endDoc() sends the job and
 * killDoc() drops it, and both end in closeJob(), which puts the state back to its defaults. Text
 * is measured with the printout's own fonts on a fixed reference resolution. The last known
 * default queue is shared with a lookup thread, under a mutex.
 */
#include "Printer.h"

#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>

#include "PrintOutputs.h"
#include "PrintRecorder.h"
#include "PrintWait.h"
#include "PrintService.h"
#include "Settings.h"

namespace {

// The faces the printouts ask for, printed with the metric-compatible Liberation faces.
QString substitute(const QString &name)
{
    // The keys are in lower case because the lookup trims and lowers the name: " Arial " finds
    // Liberation Sans. A face not listed gives an empty string, which printerFontFamily() takes as
    // no substitute.
    static const QHash<QString, QString> faces = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("tahoma"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
    };
    return faces.value(name.trimmed().toLower());
}

// A code not listed gives A4, so a page setup with an unknown paper code still has a size.
QPageSize::PageSizeId pageSizeId(int code)
{
    switch (code) {
    case 1:
    case 2:
        return QPageSize::Letter;
    case 3:
        return QPageSize::Tabloid;
    case 4:
        return QPageSize::Ledger;
    case 5:
        return QPageSize::Legal;
    case 6:
        return QPageSize::Statement;
    case 7:
        return QPageSize::Executive;
    case 8:
        return QPageSize::A3;
    case 11:
        return QPageSize::A5;
    case 12:
        return QPageSize::JisB4;
    case 13:
        return QPageSize::JisB5;
    case 14:
        return QPageSize::Folio;
    case 15:
        return QPageSize::Quarto;
    case 20:
        return QPageSize::Comm10E;
    case 27:
        return QPageSize::DLE;
    case 28:
        return QPageSize::C5E;
    default:
        return QPageSize::A4;
    }
}

// Text is measured on a 1200 dpi reference so that widths do not depend on
// the screen; unhinted faces give the same advance at every resolution.
const QImage &referenceDevice()
{
    // One pixel is enough, since only the resolution is used: 1200 / 0.0254 rounds to 47244 dots
    // per metre.
    static const QImage image = [] {
        QImage i(1, 1, QImage::Format_Mono);
        const int dpm = qRound(1200 / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return image;
}

// Must stay equal to the dpi set in referenceDevice(). It turns measured units into millimetres:
// 600 units * 25.4 / 1200 = 12.7 mm.
constexpr double referenceDpi = 1200;

} // namespace

QString printerFontFamily(const QString &name)
{
    // The substitute wins even where the face asked for is installed, so widths are the same on
    // every machine with the Liberation faces. Empty means that no family fits; PrintStyle::font()
    // then falls back to Liberation Sans.
    const QString face = substitute(name);
    if (!face.isEmpty())
        return face;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || !QFontDatabase::hasFamily(trimmed))
        return {};
    return trimmed;
}

// Builds the font at each call; Printer::textWidth() gives the same measure from its cached faces.
double textWidthMm(const PrintStyle &style, const QString &text)
{
    return QFontMetricsF(style.font(), &referenceDevice()).horizontalAdvance(text) * 25.4 / referenceDpi;
}

QSizeF paperSizeMm(int code)
{
    return QPageSize(pageSizeId(code)).size(QPageSize::Millimeter);
}

QPageSize pageSizeFor(int code)
{
    return QPageSize(pageSizeId(code));
}

QFont PrintStyle::font() const
{
    QString family = printerFontFamily(fontName);
    if (family.isEmpty())
        family = QStringLiteral("Liberation Sans");
    QFont f(family);
    f.setPointSizeF(fontSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Needed by the reference measure: with hinting, advances would be fitted to one resolution's
    // pixels and differ between the measure and the output.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QSizeF PageSetup::paperMm() const
{
    const QSizeF s = paperSizeMm(paperSize);
    // Orientation 2 swaps the sides, so A4 goes from 210 x 297 to 297 x 210 mm; other values leave
    // the paper as it is.
    return orientation == 2 ? s.transposed() : s;
}

Printer &Printer::instance()
{
    static Printer printer;
    return printer;
}

Printer::Printer() = default;
Printer::~Printer() = default;

QMarginsF marginsFor(const QMarginsF &m, int orientation)
{
    // A quarter turn clockwise: the left edge becomes the top, the top the right. QMarginsF takes
    // left, top, right, bottom, so margins of 3, 4, 5, 6 become 6, 3, 4, 5.
    return orientation == 2 ? QMarginsF(m.bottom(), m.left(), m.top(), m.right()) : m;
}

QString PrintJobName::full() const
{
    return time.isEmpty() ? printout : printout + QLatin1Char(' ') + time;
}

// Makes the job's name fit for a file: slashes become dashes, other signs outside the accepted set
// vanish. "Elenco 3/4: merce" gives "Elenco 3-4 merce". The limit is in UTF-8 bytes, not
// characters, as an accented letter takes two.
QString PrintJobName::fileStem(qsizetype maxBytes) const
{
    QString stem;
    for (const QChar c : full()) {
        if (c == u'/' || c == u'\\')
            stem += u'-';
        else if (c.isLetterOrNumber() || c == u' ' || c == u'.' || c == u'-' || c == u'_')
            stem += c;
        else if (c.isSpace())
            stem += u' ';
    }
    // Dropped signs can leave two spaces together, which become one. Leading dots go because they
    // would hide the file on Unix systems.
    stem = stem.simplified();
    while (stem.startsWith(u'.'))
        stem.remove(0, 1);
    // A file name holds 255 bytes on most disks (the default leaves room for
    // ".pdf" and a number): a long printout's name is shortened, its time kept.
    if (stem.toUtf8().size() > maxBytes) {
        // The time as ensureJob() writes it has 15 characters, 16 with the space: a limit of 100
        // bytes leaves 84 for the printout's name.
        const QString coda = time.isEmpty() ? QString() : QLatin1Char(' ') + time;
        QString testa = stem.endsWith(coda) ? stem.chopped(coda.size()) : stem;
        while (!testa.isEmpty() && (testa + coda).toUtf8().size() > maxBytes)
            testa.chop(testa.size() > 1 && testa.back().isLowSurrogate() ? 2 : 1);
        stem = testa.trimmed() + coda;
    }
    // A name made only of dropped signs would leave a file with no stem.
    return stem.isEmpty() ? QStringLiteral("Stampa") : stem;
}

// Picks the output: the open job's, then the recorder, then the queue in the settings or the
// default one, else the PDF. With neither job nor recorder each call chooses again and may wait
// for the service. It also sets the flags from which ensureJob() decides on a notice. The first
// two returns leave those flags as they were, which is why ensureJob() also checks that the output
// is the PDF one.
PrintDevice *Printer::device()
{
    if (m_job)
        return m_job;
    if (m_recorder)
        return m_recorder;
    // Read for every job: a printer chosen while the program runs is used.
    QString name = Settings::instance().printerName().trimmed();
    // Only a printout sent to the default queue can find it gone: PDFs asked
    // for, or a named queue, are told nothing of it.
    m_serviceSilent = false;
    m_noPrinter = false;
    m_defaultGone.clear();
    if (name.compare(QLatin1String(pdfPrinterName), Qt::CaseInsensitive) != 0) {
        if (name.isEmpty()) {
            bool answered = false;
            // The lock below is taken after this object is built, so it is released before the
            // wait is destroyed: the destructor runs events, and code they reach may need the same
            // mutex.
            PrintWait wait(QStringLiteral("Attendere: ricerca della stampante predefinita…"), 200);
            name = printservice::defaultQueue(&answered, wait.callback());
            m_serviceSilent = !answered;
            // The default queue went away while the program runs: its
            // printouts go to a PDF, and the operator is told where.
            const std::lock_guard<std::mutex> lock(m_lastDefault->m);
            // At most one of the three reasons holds: no answer sets m_serviceSilent; an answer
            // without a queue sets m_defaultGone if one was known before, else m_noPrinter.
            m_defaultGone = answered && name.isEmpty() ? m_lastDefault->name : QString();
            // No queue named and none by default: the printout becomes a
            // PDF, and the operator is told where it went.
            m_noPrinter = answered && name.isEmpty() && m_defaultGone.isEmpty();
            // Only a real name replaces the remembered one, so later printouts can still say which
            // queue was lost.
            if (answered && !name.isEmpty())
                m_lastDefault->name = name;
        }
        if (!name.isEmpty()) {
            // Looked up again for every job: a queue that came back prints.
            m_system = std::make_unique<SystemPrinterOutput>(name, m_jobWaitMs);
            return m_system.get();
        }
    }
    // Made once and kept after the job, because lastPdfFile() and the notice in endDoc() ask it
    // for the last file.
    if (!m_pdf)
        m_pdf = std::make_unique<PdfOutput>();
    return m_pdf.get();
}

void Printer::use(const PrintStyle &style, const PageSetup &page, QPointF originMm)
{
    // The casts assign only the style and page parts of m_settings; what PrinterSettings adds
    // beyond them, apart from the origin set below, keeps its value.
    static_cast<PrintStyle &>(m_settings) = style;
    static_cast<PageSetup &>(m_settings) = page;
    m_settings.originMm = originMm;
}

// With no job open this goes through device(), so it can wait for the print service. It opens no
// job.
PageGeometry Printer::geometry()
{
    return device()->geometry(m_settings);
}

PageGeometry Printer::geometry(const PageSetup &page)
{
    // Works on a copy: asking about another page must not change the one being printed.
    PrinterSettings s = m_settings;
    static_cast<PageSetup &>(s) = page;
    return device()->geometry(s);
}

Printer::Face::Face(const PrintStyle &s)
    : style(s), font(s.font()), metrics(font, &referenceDevice()),
      lineHeightMm(metrics.lineSpacing() * 25.4 / referenceDpi)
{
}

// Measuring is frequent and building a font is slow, so faces are cached: first the last one used,
// then the list. The list holds pointers, so a Face stays in place when the vector grows. A
// returned reference must not be kept, since a later call may clear the list.
const Printer::Face &Printer::face() const
{
    if (m_face && m_face->style.sameFace(m_settings))
        return *m_face;
    for (const auto &f : m_faces)
        if (f->style.sameFace(m_settings))
            return *(m_face = f.get());
    // A printout uses a handful of faces; one that keeps changing them starts afresh.
    constexpr size_t most = 16;
    // With 16 faces held, a seventeenth empties the list. m_face then points at a deleted face
    // until the last line sets it again.
    if (m_faces.size() >= most)
        m_faces.clear();
    m_faces.push_back(std::make_unique<Face>(m_settings));
    return *(m_face = m_faces.back().get());
}

double Printer::textWidth(const QString &text) const
{
    return face().metrics.horizontalAdvance(text) * 25.4 / referenceDpi;
}

double Printer::lineHeight() const
{
    return face().lineHeightMm;
}

bool Printer::keepsTextWidths() const
{
    // Without a job and a recorder the next job draws a PDF, which places text by its left edge.
    const PrintDevice *d = m_job ? m_job : m_recorder;
    return d && d->keepsTextWidths();
}

// Returns false in every case, so that callers can return its result directly. It sets three
// fields and leaves the others, which lets endDoc() fill in the unsent PDF first. reported false
// means that the operator has still to be told.
bool Printer::fail(const QString &error, PrintFailure *failure)
{
    if (failure) {
        failure->number = printerror::PrinterError;
        failure->description = error;
        failure->reported = false;
    }
    return false;
}

bool Printer::keepAsPdf(const PrintFailure &failure, QString *file, QString *error)
{
    if (failure.unsentPdf.isEmpty()) {
        if (error)
            *error = QStringLiteral("La stampa non è disponibile");
        return false;
    }
    // The queued job is cancelled before the PDF is saved, and a job that cannot be cancelled
    // stops the saving: otherwise the same printout could come out on paper and be kept as a file
    // too.
    if (failure.queuedJob > 0) {
        QString why;
        if (!printservice::cancelJob(failure.queue, failure.queuedJob, &why)) {
            if (error)
                *error =
                    QStringLiteral("Impossibile annullare il lavoro nella coda della stampante \"%1\": %2. "
                                   "La stampa non è stata salvata come PDF.")
                        .arg(failure.queue, why);
            return false;
        }
    }
    return PdfOutput::keep(failure.unsentPdf, failure.name, file, error);
}

// Each drawing call comes here first, so a printout that draws nothing never opens a job. Once
// this returns true, m_job is set.
bool Printer::ensureJob(PrintFailure *failure)
{
    if (m_job)
        return true;
    // After a failed start the rest of the printout fails here without trying the device again,
    // until endDoc() or killDoc() closes it. reported is true, so one fault does not give a
    // message for each line drawn.
    if (m_jobBroken) {
        // The operator was told when the job failed to start.
        if (failure) {
            failure->number = printerror::PrinterError;
            failure->reported = true;
        }
        return false;
    }
    PrintDevice *d = device();
    // Fixed before the job begins and kept until it closes: the device gets it now, and a failed
    // endDoc() hands the same name to keepAsPdf().
    m_jobName.printout = jobTitle();
    m_jobName.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString error;
    if (!d->beginJob(m_settings, m_jobName, &error)) {
        m_jobBroken = true;
        return fail(error, failure);
    }
    // Set only once the device has accepted the job; from here device() returns this one, whatever
    // the settings become.
    m_job = d;
    m_page = 1;
    unarichiesta::lavoroIniziato();
    // The system's printer was asked for and the service did not answer: the
    // operator is told where the printout went when it is complete.
    m_jobToPdfSilently = (m_serviceSilent || m_noPrinter || !m_defaultGone.isEmpty()) && d == m_pdf.get();
    return true;
}

QString Printer::jobTitle() const
{
    const QString title = m_jobTitle.simplified();
    return title.isEmpty() ? QStringLiteral("Stampa") : title;
}

// The one way back to the idle state, for sent, failed and dropped jobs alike. The outputs, the
// recorder and m_notice stay.
void Printer::closeJob()
{
    m_job = nullptr;
    m_jobTitle.clear();
    m_jobName = PrintJobName();
    m_jobBroken = false;
    m_jobToPdfSilently = false;
    m_page = 1;
    m_pos = QPointF();
    // The next printout starts from the defaults, whatever this one set.
    m_settings = PrinterSettings();
    // Cleared with the list, since it points into it.
    m_face = nullptr;
    m_faces.clear();
    ++m_serial;
    // Comes last because it can run pending events: code they reach finds the job closed and may
    // start from a clean state.
    unarichiesta::lavoroFinito();
}

// On success the position goes to the left edge below the text: a run at y 20 with height 5 leaves
// it at (0, 25). On failure it does not move.
bool Printer::printLine(const PrintTextRun &run, PrintFailure *failure)
{
    if (!ensureJob(failure))
        return false;
    QString error;
    if (!m_job->drawText(run, m_settings, &error))
        return fail(error, failure);
    // Like a printed line: back to the left edge, one line lower.
    m_pos = QPointF(0, run.pos.y() + run.heightMm);
    return true;
}

bool Printer::line(QPointF from, QPointF to, PrintFailure *failure)
{
    if (!ensureJob(failure))
        return false;
    QString error;
    if (!m_job->drawLine(from, to, m_settings, &error))
        return fail(error, failure);
    m_pos = to;
    return true;
}

// Unlike line() and rect(), an arc leaves the current position where it was.
bool Printer::arc(QPointF centre, double radius, double startAngle, double endAngle, PrintFailure *failure)
{
    if (!ensureJob(failure))
        return false;
    QString error;
    if (!m_job->drawArc(centre, radius, startAngle, endAngle, m_settings, &error))
        return fail(error, failure);
    return true;
}

bool Printer::rect(const QRectF &r, PrintFailure *failure)
{
    if (!ensureJob(failure))
        return false;
    QString error;
    if (!m_job->drawRect(r, m_settings, &error))
        return fail(error, failure);
    // QRectF gives x + width and y + height: a rectangle at (10, 20) of 30 x 40 leaves the
    // position at (40, 60).
    m_pos = r.bottomRight();
    return true;
}

bool Printer::picture(const QRectF &r, const QImage &image, PrintFailure *failure)
{
    // Tested before ensureJob(), so that a null image does not open a job. It has its own error
    // number, apart from the device's faults.
    if (image.isNull()) {
        if (failure) {
            failure->number = printerror::InvalidPicture;
            failure->description = QStringLiteral("Immagine non valida");
            failure->reported = false;
        }
        return false;
    }
    if (!ensureJob(failure))
        return false;
    QString error;
    if (!m_job->drawPicture(r, image, m_settings, &error))
        return fail(error, failure);
    return true;
}

// Called before any drawing, it opens the job on page 1 and then moves to page 2, so the first
// page stays blank. The count rises only when the device has accepted the page.
bool Printer::newPage(PrintFailure *failure)
{
    if (!ensureJob(failure))
        return false;
    QString error;
    if (!m_job->newPage(m_settings, &error))
        return fail(error, failure);
    ++m_page;
    m_pos = QPointF();
    return true;
}

bool Printer::endDoc(PrintFailure *failure)
{
    // The job never started, so there is nothing to send. The printout still counts as failed,
    // already reported, and closing it lets the next one try again.
    if (m_jobBroken) {
        closeJob();
        if (failure) {
            failure->number = printerror::PrinterError;
            failure->reported = true;
        }
        return false;
    }
    if (!m_job) // nothing was drawn: no job to send
        return true;
    QString error;
    m_sending = true;
    const bool ok = m_job->endJob(&error);
    m_sending = false;
    // Written before closeJob(), which clears the flag tested here. The PDF's path is known only
    // once endJob() has succeeded.
    if (ok && m_jobToPdfSilently)
        m_notice = (m_serviceSilent ? QStringLiteral("Il servizio di stampa non risponde")
                    : m_noPrinter ? QStringLiteral("Nessuna stampante scelta e nessuna stampante predefinita")
                                  : QStringLiteral("La stampante predefinita \"%1\" non è più disponibile")
                                        .arg(m_defaultGone)) +
                   QStringLiteral(": la stampa è stata salvata come PDF in %1")
                       .arg(QDir::toNativeSeparators(m_pdf->lastFile()));
    // What keepAsPdf() needs is copied now, as closeJob() forgets the job and its name. Only the
    // system output has a queue and a job number to cancel.
    if (!ok && failure) {
        failure->unsentPdf = m_job->unsentPdf();
        failure->name = m_jobName;
        if (m_job == m_system.get()) {
            failure->queuedJob = m_system->queuedJob();
            failure->queue = m_system->name();
        }
    }
    closeJob();
    return ok || fail(error, failure);
}

// Without an open job it still resets the settings and clears a broken start.
void Printer::killDoc()
{
    if (m_job)
        m_job->abortJob();
    closeJob();
}

void Printer::setRecorder(PrintRecorder *recorder)
{
    // An open job cannot change device, so one on another output is dropped; setting the recorder
    // that already holds the job leaves it running.
    if ((m_job && m_job != recorder) || m_jobBroken)
        killDoc();
    m_recorder = recorder;
}

QString Printer::lastPdfFile() const
{
    return m_pdf ? m_pdf->lastFile() : QString();
}

void Printer::restoreDefaults()
{
    killDoc();
    m_settings = PrinterSettings();
    // A new object instead of a cleared one: a lookup still running holds the old one and writes
    // its late answer there, not into the fresh state.
    m_lastDefault = std::make_shared<LastDefault>();
}

void Printer::noteDefaultQueue()
{
    // The callback runs on the lookup's thread, hence the mutex. It holds its own share of the
    // state, not the Printer, so the state lives until the answer comes.
    printservice::defaultQueueLater([seen = m_lastDefault](const QString &name, bool answered) {
        const std::lock_guard<std::mutex> lock(seen->m);
        // A printout may have named a newer one meanwhile.
        if (answered && !name.isEmpty() && seen->name.isEmpty())
            seen->name = name;
        // Set without an answer too: it says that the lookup is over, not that a queue was found.
        seen->noted = true;
    });
}

bool Printer::defaultQueueNoted() const
{
    const std::lock_guard<std::mutex> lock(m_lastDefault->m);
    return m_lastDefault->noted;
}
