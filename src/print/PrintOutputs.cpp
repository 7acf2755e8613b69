/*
 * Draws print jobs with one QPainter on a QPdfWriter and delivers the PDF either as a file in the
 * Stampe folder or to a print queue. A job runs from beginJob through the drawing calls and
 * newPage to endJob or abortJob, and drawing is refused while no painter is active. PdfOutput
 * gives the shared drawing code a PdfFile to write to, so the bytes reach a temporary file in
 * blocks. SystemPrinterOutput gives it none, so the PDF gathers in a memory buffer, and a failed
 * submission may leave it for the caller to keep. Failures come back as false with an Italian
 * reason in the error string.
 */
#include "PrintOutputs.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QScreen>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <climits>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "Desktop.h"
#include "MsgBox.h"
#include "PrintService.h"
#include "PrintWait.h"
#include "Settings.h"

namespace {

// Red sits in the lowest byte, the reverse of QRgb: 0x0000FF is pure red and 0xFF0000 pure blue.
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

// Tries stem.pdf, then stem-2.pdf, stem-3.pdf and so on until no such file exists. A job without a
// time of its own gets the present one.
QString newPdfName(const QString &dir, const PrintJobName &job)
{
    PrintJobName named = job;
    if (named.time.isEmpty())
        named.time = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A disk with shorter names than most (a memory stick's, an encrypted
    // folder's) takes the name shortened to its measure, with room for
    // ".pdf" and a number.
    const long nameMax = ::pathconf(QFile::encodeName(dir).constData(), _PC_NAME_MAX);
    // The 8 held back are 4 for ".pdf" and 4 for a suffix up to "-999". A limit of 143 leaves 135,
    // while one of 255 would leave 247 and is held to 200. When pathconf gives no limit, 200 is
    // used.
    const qsizetype room = nameMax > 0 ? std::min<qsizetype>(200, nameMax - 8) : 200;
    const QString stem = named.fileStem(room);
    QString name = QDir(dir).filePath(stem + QStringLiteral(".pdf"));
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QDir(dir).filePath(QStringLiteral("%1-%2.pdf").arg(stem).arg(n));
    return name;
}

// The longest name or path (bytes) the file system of `folder` takes.
long nameLimit(const QByteArray &folder, int which, long otherwise)
{
    const long limit = ::pathconf(folder.constData(), which);
    // pathconf answers -1 both for an error and for a limit that is not fixed; the caller's value
    // serves in either case.
    return limit > 0 ? limit : otherwise;
}

} // namespace

// Goes from the surest evidence to the weakest: first the error numbers that speak for themselves,
// then the folder, the lengths and the permissions, and last a name the disk refuses. The order
// matters, because ENOENT can stand for a missing folder as well as for a refused name, and only
// the folder check tells them apart.
QString pdfRefusalReason(const QString &path, int err)
{
    // With err 0 there are no system words, and said then gives the Italian text without brackets.
    const QString own = err != 0 ? QString::fromLocal8Bit(std::strerror(err)) : QString();
    const auto said = [&own](const QString &italiano) {
        return own.isEmpty() ? italiano : QStringLiteral("%1 (%2)").arg(italiano, own);
    };
    switch (err) {
    case ENOSPC:
        return said(QStringLiteral("spazio esaurito sul disco"));
    case EDQUOT:
        return said(QStringLiteral("spazio concesso sul disco esaurito"));
    case EFBIG:
        return said(QStringLiteral("file troppo grande per il disco"));
    case EROFS:
        return said(QStringLiteral("disco in sola lettura"));
    case EIO:
        return said(QStringLiteral("errore di lettura o scrittura sul disco"));
    default:
        break;
    }
    // The rest is told by what the folder and the name show: a disk that
    // refuses a name may answer only that there is no such file.
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isDir())
        return said(QStringLiteral("la cartella %1 non esiste").arg(native(folder)));
    const QByteArray folderName = QFile::encodeName(folder);
    // Lengths are measured in encoded bytes, as the file system counts them: in UTF-8 an accented
    // letter such as "à" takes two.
    const qsizetype nameBytes = QFile::encodeName(file.fileName()).size();
    const qsizetype pathBytes = QFile::encodeName(file.absoluteFilePath()).size();
    const long nameMax = nameLimit(folderName, _PC_NAME_MAX, 255);
    const long pathMax = nameLimit(folderName, _PC_PATH_MAX, PATH_MAX);
    if (nameBytes > nameMax)
        return said(QStringLiteral("nome del file troppo lungo per il disco (%1 byte, al massimo %2)")
                        .arg(nameBytes)
                        .arg(nameMax));
    // The path limit includes the closing null byte, hence >= here and the - 1 in the message:
    // with a limit of 4096 the longest path is 4095 bytes.
    if (pathBytes >= pathMax)
        return said(QStringLiteral("percorso del file troppo lungo (%1 byte, al massimo %2)")
                        .arg(pathBytes)
                        .arg(pathMax - 1));
    // The system found the name too long although the limits asked for above did not show it, so
    // no maximum is quoted.
    if (err == ENAMETOOLONG)
        return said(QStringLiteral("nome del file troppo lungo per il disco (%1 byte)").arg(nameBytes));
    // A successful faccessat leaves errno alone, so an old value must not be there to be taken for
    // EROFS below. Making a name in a folder needs both write and search permission on it, and
    // AT_EACCESS asks for the effective user, the one file operations go by.
    errno = 0;
    const bool writable = ::faccessat(AT_FDCWD, folderName.constData(), W_OK | X_OK, AT_EACCESS) == 0;
    if (!writable && errno == EROFS)
        return said(QStringLiteral("disco in sola lettura"));
    if (err == EACCES || err == EPERM || !writable)
        return said(QStringLiteral("permesso negato nella cartella %1").arg(native(folder)));
    struct statvfs disk {
    };
    // Free space is looked at only when the error is unknown; a known number that is not ENOSPC
    // would be contradicted by it. f_bavail counts the blocks open to ordinary users, without
    // those reserved for root.
    if (err == 0 && ::statvfs(folderName.constData(), &disk) == 0 && disk.f_bavail == 0)
        return said(QStringLiteral("spazio esaurito sul disco"));
    if (err == 0 || err == ENOENT || err == EINVAL || err == EILSEQ)
        return said(QStringLiteral("nome del file non ammesso dal disco"));
    // err cannot be 0 here, since the test above takes that case, so there are always system words
    // to return.
    return own;
}

namespace {

QString writeFailure(const QString &path, int err)
{
    return QStringLiteral("Impossibile scrivere il file %1: %2")
        .arg(native(path), pdfRefusalReason(path, err));
}

// Writes all of `data`: 0, or the system's error number.
int writeAll(int fd, const char *data, qsizetype size)
{
    // One write may take only part of the data: if 65536 of 100000 bytes go out, the next turn
    // starts at 65536 with 34464 left. A call interrupted by a signal is repeated from the same
    // place.
    for (qsizetype at = 0; at < size;) {
        const ssize_t n = ::write(fd, data + at, size_t(size - at));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno. Calling it a full disk ends the loop, which would
        // otherwise make no progress, and keeps the failure from being returned as 0.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        at += n;
    }
    return 0;
}

// A file being written into `folder`, under a short name of its own: the
// disk takes it whatever the printout's name, so that a name the disk
// refuses fails at the rename, which says why.
QString partTemplate(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("Stampa in corso.XXXXXX.part"));
}

// A complete temporary file put on disk, then under its name: 0, or the
// system's error number (the temporary file then goes with `part`).
int settle(QTemporaryFile &part, const QString &path)
{
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an incomplete file.
    if (::fsync(part.handle()) != 0)
        return errno;
    // Drawn into a file without a name, it takes one only now.
    errno = 0;
    const QString partName = part.fileName();
    // ENOENT stands in when no errno was set, because 0 would tell the caller that the file is in
    // place.
    if (partName.isEmpty())
        return errno != 0 ? errno : ENOENT;
    if (::rename(QFile::encodeName(partName).constData(), QFile::encodeName(path).constData()) != 0)
        return errno;
    // The file now belongs to its final name. With automatic removal left on, the destructor would
    // still go after the temporary name.
    part.setAutoRemove(false);
    return 0;
}

// The file appears under its name only once it is complete and on disk; on
// any failure (a full disk) nothing is left behind, and the reason is the
// system's own.
bool writeWhole(const QString &path, const QByteArray &data, QString *error)
{
    // The temporary file is made in the target's own folder because rename cannot move a file from
    // one file system to another.
    QTemporaryFile part(partTemplate(QFileInfo(path).absolutePath()));
    errno = 0;
    const bool opened = part.open();
    // errno is copied at once, before another call can change it. If open failed without setting
    // it, err is 0 and pdfRefusalReason judges by the folder and the name.
    int err = errno;
    if (opened) {
        err = writeAll(part.handle(), data.constData(), data.size());
        if (err == 0)
            err = settle(part, path);
        if (err == 0)
            return true;
    }
    if (error)
        *error = writeFailure(path, err);
    return false;
}

// A failure to open is shown to the operator here and not returned, so the printout still counts
// as made.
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
    // m_writer is declared after m_painter and so is destroyed before it. The painter has to be
    // ended here, while the device it paints on still exists.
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
    // At 1200 dots per inch a millimetre is 1200 / 25.4 = 47.2 dots. The max makes a drawWidth of
    // 0 count as 1, so the pen never becomes Qt's zero-width cosmetic pen.
    p.setWidthF(std::max(1, s.drawWidth) * drawPixelMm * m_resolution / 25.4);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// A painter begun anew has its own default font and pen, and the ascents were measured on the old
// writer. Anything remembered past the end of a job would make textStyle skip a setting the new
// painter lacks.
void PainterOutput::forgetState()
{
    m_faces.clear();
    m_painterFace = nullptr;
    m_painterColour.reset();
}

// Looks for the style first in the painter's present face, then in the faces already made, and
// makes a new one only after both fail. The reference stays good until a later call empties the
// list or forgetState runs, so callers use it at once.
const PainterOutput::Face &PainterOutput::textStyle(const PrinterSettings &s)
{
    if (!m_painterFace || !m_painterFace->style.sameFace(s)) {
        const Face *found = nullptr;
        for (const auto &f : m_faces)
            if (f->style.sameFace(s)) {
                found = f.get();
                break;
            }
        if (!found) {
            constexpr size_t most = 16;
            // The seventeenth style empties the whole list instead of dropping a single face.
            // m_painterFace points into that list and has to be cleared with it.
            if (m_faces.size() >= most) {
                m_faces.clear();
                m_painterFace = nullptr;
            }
            auto f = std::make_unique<Face>();
            f->style = s;
            f->font = s.font();
            // Measured against the writer, not the screen, so that the ascent is in the same dots
            // as the positions from px.
            f->ascent = QFontMetricsF(f->font, m_writer.get()).ascent();
            found = f.get();
            // Each face is held by its own pointer, so m_painterFace stays valid when the vector
            // grows and moves its elements.
            m_faces.push_back(std::move(f));
        }
        m_painter.setFont(found->font);
        m_painterFace = found;
    }
    // An empty m_painterColour differs from every colour, so the first text after a line or a
    // frame sets the pen again.
    if (m_painterColour != s.foreColor) {
        m_painter.setPen(fromRgb(s.foreColor));
        m_painterColour = s.foreColor;
    }
    return *m_painterFace;
}

void PainterOutput::applyPage(const PrinterSettings &s)
{
    // With zero margins the painter's origin is the corner of the paper, which is what px counts
    // from.
    m_writer->setPageLayout(
        QPageLayout(pageSizeFor(s.paperSize), pageOrientation(s.orientation), QMarginsF(0, 0, 0, 0)));
}

bool PainterOutput::beginPdf(const PrinterSettings &s, const QString &title, QIODevice *out, QString *error)
{
    // QBuffer ignores setData while it is open, so it is closed before being emptied.
    m_buffer.close();
    m_buffer.setData(QByteArray());
    if (!out) {
        m_buffer.open(QIODevice::WriteOnly);
        out = &m_buffer;
    }
    m_out = out;
    m_writer = std::make_unique<QPdfWriter>(out);
    // Resolution and page are set before the painter begins, because begin starts the first page
    // with them.
    m_writer->setResolution(int(m_resolution));
    m_writer->setCreator(QStringLiteral("Ruk"));
    m_writer->setTitle(title);
    applyPage(s);
    forgetState();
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
    // Ending the painter writes the closing part of the PDF, so it comes before the size is read
    // and the device is let go.
    const bool ended = m_painter.end();
    forgetState();
    m_writer.reset();
    const bool inMemory = m_out == &m_buffer;
    // Read before the buffer is closed, since closing sets its position back to 0. A size of 0
    // fails the job even when the painter ended well.
    const qint64 size = m_out ? m_out->pos() : 0;
    m_out = nullptr;
    m_buffer.close();
    // For a device of the caller's, pdf is left untouched.
    if (inMemory)
        *pdf = m_buffer.data();
    m_buffer.setData(QByteArray());
    if (!ended || size <= 0) {
        if (error)
            *error = QStringLiteral("Impossibile completare la stampa");
        return false;
    }
    return true;
}

// Can be called with no job open: each step then finds nothing to do. The painter ends first
// because it still uses the writer, and the writer goes before the buffer it writes to.
void PainterOutput::abortJob()
{
    if (m_painter.isActive())
        m_painter.end();
    forgetState();
    m_writer.reset();
    m_out = nullptr;
    m_buffer.close();
    m_buffer.setData(QByteArray());
}

bool PainterOutput::newPage(const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    // The layout has to be set before newPage to hold for the page being started, so paper and
    // orientation may change between pages.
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
    const Face &face = textStyle(s);
    const QPointF topLeft = px(run.pos, s);
    // A run's position is the top left corner of the text, while Qt draws from the baseline; the
    // ascent moves it down by the difference.
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + face.ascent), run.text);
    return true;
}

bool PainterOutput::drawLine(QPointF from, QPointF to, const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    m_painter.setPen(pen(s));
    // The line's pen has replaced the text pen. Without the reset, the next text in the same
    // colour would be drawn with the line's pen.
    m_painterColour.reset();
    m_painter.drawLine(px(from, s), px(to, s));
    return true;
}

// Angles are in radians, from three o'clock and counter-clockwise, and Qt wants degrees and a
// sweep: from 0 to pi/2 gives start 0 and sweep 90. An end below the start gives a negative sweep,
// which runs clockwise.
bool PainterOutput::drawArc(QPointF centre, double radius, double startAngle, double endAngle,
                            const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    // The radius is a length, so it is only scaled; px would also add the origin, which belongs to
    // the centre alone.
    const double r = radius * m_resolution / 25.4;
    const QPointF c = px(centre, s);
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    const double start = startAngle * 180 / M_PI;
    const double sweep = (endAngle - startAngle) * 180 / M_PI;
    QPainterPath path;
    // Moving to the arc's start first keeps arcTo from joining it to the path's origin with a
    // straight line.
    path.arcMoveTo(box, start);
    path.arcTo(box, start, sweep);
    m_painter.setPen(pen(s));
    m_painterColour.reset();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
    return true;
}

bool PainterOutput::drawRect(const QRectF &rect, const PrinterSettings &s, QString *error)
{
    if (!active(error))
        return false;
    m_painter.setPen(pen(s));
    m_painterColour.reset();
    m_painter.setBrush(Qt::NoBrush);
    const QRectF r(px(rect.topLeft(), s), px(rect.bottomRight(), s));
    if (rect.width() == 0 || rect.height() == 0)
        m_painter.drawLine(r.topLeft(), r.bottomRight()); // a rule
    else
        m_painter.drawRect(r);
    return true;
}

bool PainterOutput::drawPicture(const QRectF &rect, const QImage &picture, const PrinterSettings &s,
                                QString *error)
{
    if (!active(error))
        return false;
    // The picture is stretched to fill the rectangle, so its proportions are those the caller
    // gives.
    m_painter.drawImage(QRectF(px(rect.topLeft(), s), px(rect.bottomRight(), s)), picture);
    return true;
}

// ---- PdfOutput

// A PDF written into its folder as it is drawn, in a temporary file there
// until it is complete and on disk, then renamed to the job's name. On any
// failure (a full disk) the temporary file goes and the reason is the
// system's own, as for writeWhole.
class PdfFile : public QIODevice
{
public:
    PdfFile(const QString &dir, const PrintJobName &name)
        : m_dir(dir), m_name(name), m_part(partTemplate(dir))
    {
        m_pending.reserve(chunk);
    }

    // The device is opened unbuffered because m_pending already gathers the small writes. A
    // failure names the file the printout would have become, not the temporary one.
    bool start(QString *error)
    {
        errno = 0;
        if (m_part.open() && open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return true;
        const int err = errno;
        if (error)
            *error = writeFailure(newPdfName(m_dir, m_name), err);
        return false;
    }

    // Must come after endPdf, whose last bytes still arrive through writeData. What is left in
    // m_pending is written out, and the final name is chosen only now, since others may have been
    // taken while the job was drawn. file must not be null.
    bool finish(QString *file, QString *error)
    {
        close();
        writeOut();
        const QString path = newPdfName(m_dir, m_name);
        if (m_err == 0)
            m_err = settle(m_part, path);
        if (m_err != 0) {
            if (error)
                *error = writeFailure(path, m_err);
            return false;
        }
        *file = path;
        return true;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override
    {
        // Once a write failed the rest is dropped: the job fails when it ends.
        if (m_err == 0) {
            m_pending.append(data, len);
            // With 65000 bytes waiting, 1000 more make 66000, which passes the 65536 of a chunk:
            // all 66000 go out together and the wait starts again from empty.
            if (m_pending.size() >= chunk)
                writeOut();
        }
        return len;
    }

private:
    static constexpr qsizetype chunk = 64 * 1024;

    void writeOut()
    {
        if (m_err == 0)
            m_err = writeAll(m_part.handle(), m_pending.constData(), m_pending.size());
        // The bytes are dropped after a failure too, so a failed job does not go on filling
        // memory.
        m_pending.truncate(0);
    }

    QString m_dir;
    PrintJobName m_name;
    QTemporaryFile m_part;
    QByteArray m_pending;
    // The first error number of the job, 0 while there is none. Later steps run only while it is
    // 0, so the reason reported is the first one.
    int m_err = 0;
};

PdfOutput::PdfOutput() = default;
PdfOutput::~PdfOutput()
{
    // The file belongs to this class and is destroyed before the base destructor runs, so the
    // painter writing to it has to be stopped here.
    abortJob();
}

PageGeometry PdfOutput::geometry(const PrinterSettings &s)
{
    PageGeometry g;
    g.paperMm = s.paperMm();
    // A file has no unprintable edge, so the whole paper counts as printable.
    g.printableMm = QRectF(QPointF(0, 0), g.paperMm);
    return g;
}

bool PdfOutput::beginJob(const PrinterSettings &s, const PrintJobName &name, QString *error)
{
    const QString dir = stampeFolder();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella %1").arg(native(dir));
        return false;
    }
    m_name = name;
    m_file = std::make_unique<PdfFile>(dir, name);
    // The device must be open before the writer gets it. When beginPdf fails it has already
    // dropped the writer, so the file can go, and its temporary file with it.
    if (!m_file->start(error) || !beginPdf(s, name.full(), m_file.get(), error)) {
        m_file.reset();
        return false;
    }
    return true;
}

void PdfOutput::abortJob()
{
    // The base goes first because ending the painter still writes to m_file. Destroying m_file
    // then removes the unfinished temporary file.
    PainterOutput::abortJob();
    m_file.reset();
}

bool PdfOutput::keep(const QByteArray &pdf, const PrintJobName &job, QString *file, QString *error)
{
    const QString dir = stampeFolder();
    if (!QDir().mkpath(dir)) {
        if (error)
            *error = QStringLiteral("Impossibile creare la cartella %1").arg(native(dir));
        return false;
    }
    const QString name = newPdfName(dir, job);
    if (!writeWhole(name, pdf, error))
        return false;
    if (file)
        *file = name;
    openPrintout(name);
    return true;
}

bool PdfOutput::endJob(QString *error)
{
    QByteArray unused;
    QString file;
    // With no job open endPdf fails and m_file is not touched. The PDF went to the file, so unused
    // stays empty.
    const bool ok = endPdf(&unused, error) && m_file->finish(&file, error);
    m_file.reset();
    if (!ok)
        return false;
    // Set only on success: after a failed job lastFile still gives the printout before it.
    m_lastFile = file;
    openPrintout(file);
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
    // Without known margins the drawing may use the paper up to its edges.
    if (!q.hasMargins)
        return g;
    g.printableMm = g.printableMm.marginsRemoved(marginsFor(q.marginsMm, s.orientation));
    return g;
}

QString lookingFor(const QString &queue)
{
    return QStringLiteral("Attendere: ricerca della stampante \"%1\"…").arg(queue);
}

// A look-up the service answers at once shows no window.
constexpr int lookUpQuietMs = 200;

} // namespace

PageGeometry SystemPrinterOutput::geometry(const PrinterSettings &s)
{
    PrintWait wait(lookingFor(m_name), lookUpQuietMs);
    return queueGeometry(s, printservice::findQueue(m_name, paperSizeMm(s.paperSize), wait.callback()));
}

bool SystemPrinterOutput::beginJob(const PrinterSettings &s, const PrintJobName &name, QString *error)
{
    // What an earlier job left unsent is forgotten here, so unsentPdf and queuedJob speak only of
    // the latest job.
    m_unsent.clear();
    m_queuedJob = 0;
    PrintWait wait(lookingFor(m_name), lookUpQuietMs);
    const printservice::Queue q = printservice::findQueue(m_name, paperSizeMm(s.paperSize), wait.callback());
    if (q.status == printservice::Queue::Unknown) {
        if (error)
            *error = QStringLiteral("Stampante \"%1\" non disponibile").arg(m_name);
        return false;
    }
    // With the service not answering now the job is drawn all the same: it
    // is sent at the end, or kept as a PDF.
    m_title = name;
    // endJob receives no settings, so the paper, copies and colour mode it sends are kept from
    // here.
    m_jobSettings = s;
    return beginPdf(s, name.full(), nullptr, error);
}

// Only a Printed outcome returns true. Otherwise m_unsent tells the caller whether a PDF may be
// kept, and m_queuedJob which job has to be cancelled first.
bool SystemPrinterOutput::endJob(QString *error)
{
    QByteArray pdf;
    if (!endPdf(&pdf, error))
        return false;
    printservice::JobOptions options;
    options.title = m_title.fileStem(); // the same name as its PDF would have
    options.mediaKey = pageSizeFor(m_jobSettings.paperSize).key();
    options.copies = m_jobSettings.copies;
    options.monochrome = m_jobSettings.colorMode == 1;
    // While the job is followed a small window says what is awaited.
    std::optional<PrintWait> attesa;
    attesa.emplace(QStringLiteral("Attendere: invio della stampa \"%1\" alla stampante \"%2\"…")
                       .arg(m_title.printout, m_name),
                   0);
    options.whileWaiting = attesa->callback();
    const printservice::JobOutcome outcome = printservice::submitPdf(m_name, pdf, options, m_waitMs);
    // The window goes before any result is returned, but only after submitPdf, which uses its
    // callback until it ends.
    attesa.reset();
    if (outcome.result == printservice::JobOutcome::Printed)
        return true;
    if (outcome.result == printservice::JobOutcome::Queued && outcome.printing) {
        // Already on its way to paper: a PDF kept now would print it twice.
        if (error)
            *error = QStringLiteral(
                         "La stampa \"%1\" è in corso sulla stampante \"%2\", non ancora completata: %3")
                         .arg(m_title.printout, m_name, outcome.error);
        return false;
    }
    if (outcome.result == printservice::JobOutcome::Queued) {
        // Offered as a PDF only with the queued job cancelled, so that it
        // never prints twice; a job the service holds while it does not
        // answer cannot be cancelled, and is not offered.
        if (!outcome.serviceLost) {
            m_unsent = pdf;
            m_queuedJob = outcome.jobId;
        }
        if (error)
            *error =
                QStringLiteral("La stampa \"%1\" è stata inviata alla stampante, non ancora stampata: %2")
                    .arg(m_title.printout, outcome.error);
        return false;
    }
    // The queue holds no job in this case, so m_queuedJob stays 0 and the PDF can be kept with
    // nothing to cancel.
    m_unsent = pdf;
    if (error)
        *error = QStringLiteral("La stampa \"%1\" non è arrivata alla stampante \"%2\": %3")
                     .arg(m_title.printout, m_name, outcome.error);
    return false;
}
