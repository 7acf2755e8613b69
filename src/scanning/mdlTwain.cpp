/*
 * Acquires one page from a SANE scanner and stores it as a BMP file. TwainAcquire() goes either
 * through the dialog or straight to scanPage(); both end in scanOnSession(), which opens the
 * device, reads one frame or three colour passes, joins them in makeDib() and saves with
 * SaveDibAsBmp(). SANE must be initialised before the device is used and closed down after its
 * handle, which SaneSession and Handle tie to object lifetimes. The dialog runs search and scan
 * one after the other on worker threads and takes their results when each thread has finished.
 */
#include "mdlTwain.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QVBoxLayout>
#include <QVector>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include "LibreriaDinamica.h"
#include "Settings.h"

namespace scansione {

namespace {

// The scanner's library, loaded by the first scan rather than at every start;
// the calls below use these, by the library's own names.
constexpr const char *kLibreria = "libsane.so.1";
const libreria::Funzione<decltype(::sane_cancel)> sane_cancel{kLibreria, "sane_cancel"};
const libreria::Funzione<decltype(::sane_close)> sane_close{kLibreria, "sane_close"};
const libreria::Funzione<decltype(::sane_control_option)> sane_control_option{kLibreria,
                                                                              "sane_control_option"};
const libreria::Funzione<decltype(::sane_exit)> sane_exit{kLibreria, "sane_exit"};
const libreria::Funzione<decltype(::sane_get_devices)> sane_get_devices{kLibreria, "sane_get_devices"};
const libreria::Funzione<decltype(::sane_get_option_descriptor)> sane_get_option_descriptor{
    kLibreria, "sane_get_option_descriptor"};
const libreria::Funzione<decltype(::sane_get_parameters)> sane_get_parameters{kLibreria,
                                                                              "sane_get_parameters"};
const libreria::Funzione<decltype(::sane_init)> sane_init{kLibreria, "sane_init"};
const libreria::Funzione<decltype(::sane_open)> sane_open{kLibreria, "sane_open"};
const libreria::Funzione<decltype(::sane_read)> sane_read{kLibreria, "sane_read"};
const libreria::Funzione<decltype(::sane_start)> sane_start{kLibreria, "sane_start"};
const libreria::Funzione<decltype(::sane_strstatus)> sane_strstatus{kLibreria, "sane_strstatus"};

// Read by TwainAcquire() at each call; when false, the scan runs without a window on the calling
// thread.
bool g_dialogShown = true;
// One scan at a time: SANE is process-wide and the dialog's event loop lets
// the dossier window take clicks meanwhile.
std::atomic_bool g_busy{false};

// exchange() returns the previous value, so of two callers just one sees false and becomes the
// owner. The other must not clear the flag on leaving, or a third scan could start while the first
// still runs.
struct BusyGuard {
    bool owned = !g_busy.exchange(true);
    ~BusyGuard()
    {
        if (owned)
            g_busy = false;
    }
};

class SaneSession
{
public:
    SaneSession()
    {
        SANE_Int version = 0;
        // The order matters: sane_init can be called only once the library is known to load.
        // Callers show mancante when it has text and a general message otherwise.
        ok = libreria::disponibile(kLibreria, &mancante) && sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    // sane_exit must match a successful sane_init, and handles have to be closed before it.
    ~SaneSession()
    {
        if (ok)
            sane_exit();
    }
    // A copy would call sane_exit a second time.
    SaneSession(const SaneSession &) = delete;
    SaneSession &operator=(const SaneSession &) = delete;
    bool ok = false;
    QString mancante; // the library is not installed: says so
};

// Returns a fragment that callers place after a colon, hence the lower case. Codes without a text
// of their own use SANE's, which needs the library loaded.
QString statusText(SANE_Status s)
{
    switch (s) {
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("lo scanner e' occupato");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("carta inceppata");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("nessun documento nello scanner");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("il coperchio dello scanner e' aperto");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("errore di comunicazione con lo scanner");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("memoria insufficiente");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("accesso allo scanner negato");
    case SANE_STATUS_INVAL:
        return QStringLiteral("scanner non trovato");
    default:
        return QString::fromLocal8Bit(sane_strstatus(s));
    }
}

RisultatoScansione esito(EsitoScansione e, const QString &messaggio = {})
{
    return {e, messaggio};
}

struct Dispositivo {
    QString nome;        // "test:0"
    QString descrizione; // maker and model, for the dialog
};

// The configured device, else the first one SANE finds. Needs a session.
bool trovaDispositivo(const QString &richiesto, Dispositivo &out)
{
    // The caller's device wins over the one in the settings; if both are empty, the first device
    // listed is taken.
    const QString configured = richiesto.isEmpty() ? Settings::instance().scannerDevice() : richiesto;
    const SANE_Device **list = nullptr;
    // SANE_FALSE asks for network scanners as well as local ones. A failed listing counts as an
    // empty one, so a configured name still gets its chance below.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD)
        list = nullptr;
    for (int i = 0; list && list[i]; ++i) {
        // The list belongs to SANE and lasts only until the next listing or sane_exit, so the
        // names are copied out.
        const QString name = QString::fromLocal8Bit(list[i]->name);
        if (configured.isEmpty() || name == configured) {
            out.nome = name;
            out.descrizione =
                QString::fromLocal8Bit(list[i]->vendor) + " " + QString::fromLocal8Bit(list[i]->model);
            return true;
        }
    }
    if (!configured.isEmpty()) {
        // Not every backend lists its devices; opening by name may still work.
        out.nome = configured;
        out.descrizione = configured;
        return true;
    }
    return false;
}

// Ends the scan and closes the device on whichever path scanOnSession returns. It must be
// destroyed before the SaneSession it was opened in.
struct Handle {
    SANE_Handle h = nullptr;
    ~Handle()
    {
        if (h) {
            sane_cancel(h);
            sane_close(h);
        }
    }
};

// Gives the scan resolution in pixels per metre, or 0 when the device does not tell it; the page
// is then saved without one.
int pixelsPerMeter(SANE_Handle h)
{
    SANE_Int count = 0;
    // In SANE, option 0 holds the number of options, itself included, so the search below starts
    // at 1.
    if (sane_control_option(h, 0, SANE_ACTION_GET_VALUE, &count, nullptr) != SANE_STATUS_GOOD)
        return 0;
    for (SANE_Int i = 1; i < count; ++i) {
        const SANE_Option_Descriptor *o = sane_get_option_descriptor(h, i);
        if (!o || !o->name || qstrcmp(o->name, SANE_NAME_SCAN_RESOLUTION) != 0 ||
            !SANE_OPTION_IS_ACTIVE(o->cap))
            continue;
        SANE_Word w = 0;
        // The value is written straight into w, so an option of any other size must not be read.
        if (o->size != sizeof(SANE_Word) ||
            sane_control_option(h, i, SANE_ACTION_GET_VALUE, &w, nullptr) != SANE_STATUS_GOOD)
            return 0;
        // SANE_FIXED values are fixed-point and need unpacking. At 300 dpi, 300 / 0.0254 is
        // 11811.02, rounded to 11811.
        const double dpi = o->type == SANE_TYPE_FIXED ? SANE_UNFIX(w) : double(w);
        return dpi > 0 ? int(std::lround(dpi / 0.0254)) : 0;
    }
    return 0;
}

// One pass over the page. lines is counted from the bytes received, because p.lines is -1 when the
// device does not know the height beforehand.
struct Frame {
    SANE_Parameters p{};
    QByteArray data;
    int lines = 0;
};

// 8-bit sample i of a row of depth 1, 8 or 16 (16-bit samples in host order;
// a set bit is full intensity).
inline uchar sample(const uchar *row, int i, int depth)
{
    // The high byte is kept, so 0xABCD becomes 0xAB; memcpy avoids an unaligned read.
    if (depth == 16) {
        quint16 v;
        memcpy(&v, row + 2 * i, 2);
        return uchar(v >> 8);
    }
    // Bits run from the most significant down: sample 10 is in byte 1 under mask 0x20.
    if (depth == 1) {
        return (row[i / 8] & (0x80 >> (i % 8))) ? 255 : 0;
    }
    return row[i];
}

void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian(v, b.data() + at);
}

// The page as a DIB: 40-byte header, colour table, rows bottom first.
QByteArray makeDib(const QVector<Frame> &frames, int ppm)
{
    // Needs at least one frame. The first one sets width, format and depth for the page.
    const Frame &f0 = frames.first();
    const int width = f0.p.pixels_per_line;
    // Colour passes may differ in length, so the shortest decides: 100, 100 and 98 lines give 98,
    // and no pass is read past its end.
    int height = f0.lines;
    for (const Frame &f : frames)
        height = std::min(height, f.lines);
    if (width <= 0 || height <= 0)
        return {};

    const bool gray = f0.p.format == SANE_FRAME_GRAY;
    const int depth = f0.p.depth;
    // Line art stays at 1 bit and other gray becomes 8 bits, even from 16-bit samples; colour
    // becomes 24 bits whatever its depth.
    const int bitCount = gray ? (depth == 1 ? 1 : 8) : 24;
    const int colours = gray ? (bitCount == 1 ? 2 : 256) : 0;
    // Rows are padded to whole 32-bit words: width 5 at 24 bits is 120 bits, which makes 4 words
    // or 16 bytes.
    const qint64 stride = ((qint64(bitCount) * width + 31) / 32) * 4;
    const qint64 total = 40 + 4 * colours + stride * height;
    // The empty result is reported by scanOnSession as a scanner that delivered no image.
    if (total > std::numeric_limits<int>::max() / 2)
        return {};

    // The zero fill already supplies what is not written below: the compression field, where 0
    // means uncompressed, the fourth byte of each colour and the row padding.
    QByteArray dib(int(total), '\0');
    put32(dib, 0, 40);
    put32(dib, 4, quint32(width));
    // A positive height declares the rows as stored bottom first, which the copy loop has to
    // respect.
    put32(dib, 8, quint32(height));
    qToLittleEndian<quint16>(1, dib.data() + 12);
    qToLittleEndian<quint16>(quint16(bitCount), dib.data() + 14);
    put32(dib, 20, quint32(stride * height));
    put32(dib, 24, quint32(ppm));
    put32(dib, 28, quint32(ppm));
    put32(dib, 32, quint32(colours));
    uchar *table = reinterpret_cast<uchar *>(dib.data()) + 40;
    // Entry 0 becomes white here and entry 1 stays black from the zero fill, so the bits can be
    // copied without inverting them.
    if (bitCount == 1) {
        // SANE line art: a set bit is black.
        memset(table, 255, 3);
    } else {
        // Entry i is gray level i, so a sample serves as its own index. For colour pages colours
        // is 0 and nothing is written.
        for (int i = 0; i < colours; ++i)
            memset(table + 4 * i, i, 3);
    }
    uchar *bits = table + 4 * colours;

    for (int y = 0; y < height; ++y) {
        uchar *dst = bits + stride * (height - 1 - y);
        if (gray) {
            const uchar *src =
                reinterpret_cast<const uchar *>(f0.data.constData()) + qint64(y) * f0.p.bytes_per_line;
            // SANE and DIB both pack pixels from the high bit down, so whole bytes can be copied;
            // width 10 takes 2 bytes.
            if (depth == 1)
                memcpy(dst, src, size_t((width + 7) / 8));
            else
                for (int x = 0; x < width; ++x)
                    dst[x] = sample(src, x, depth);
        } else if (frames.size() == 1) {
            const uchar *src =
                reinterpret_cast<const uchar *>(f0.data.constData()) + qint64(y) * f0.p.bytes_per_line;
            // SANE delivers red, green, blue and the DIB wants blue first, so sample 0 of each
            // pixel goes to byte 2.
            for (int x = 0; x < width; ++x) {
                dst[3 * x + 2] = sample(src, 3 * x, depth);
                dst[3 * x + 1] = sample(src, 3 * x + 1, depth);
                dst[3 * x] = sample(src, 3 * x + 2, depth);
            }
        } else {
            for (const Frame &f : frames) {
                // The passes may arrive in any order: each frame's own format chooses the byte it
                // fills, 2 for red, 1 for green and 0 for blue.
                const int channel = f.p.format == SANE_FRAME_RED ? 2 : f.p.format == SANE_FRAME_GREEN ? 1 : 0;
                const uchar *src =
                    reinterpret_cast<const uchar *>(f.data.constData()) + qint64(y) * f.p.bytes_per_line;
                for (int x = 0; x < width; ++x)
                    dst[3 * x + channel] = sample(src, x, f.p.depth);
            }
        }
    }
    return dib;
}

// The threads of this process now.
QSet<QString> filiDelProcesso()
{
    // Linux keeps one directory per thread here, named by thread id. If it cannot be read the set
    // is empty and the wait below ends at once.
    const QStringList fili =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return QSet<QString>(fili.begin(), fili.end());
}

// Backends end a frame by cancelling their reader thread at once, in the
// read that takes its last bytes; a thread caught freeing its buffer keeps
// the allocator locked, and that read waits for it forever. Before the read
// that may end the frame (what is left fits one read, and the device's pipe)
// the threads started since sane_start get a moment to end by themselves.
void lasciaFinireIlLettore(const QSet<QString> &prima)
{
    // A thread started elsewhere in the program since the snapshot also counts as new, so the 500
    // ms limit is what guarantees an end to the wait.
    const QDeadlineTimer limite(500);
    for (;;) {
        QSet<QString> nuovi = filiDelProcesso();
        nuovi.subtract(prima);
        if (nuovi.isEmpty() || limite.hasExpired())
            return;
        QThread::msleep(1);
    }
}

// Scans on an open session.
RisultatoScansione scanOnSession(const QString &device, const QString &path, const std::atomic_bool *cancel,
                                 const std::function<void(int)> &progress)
{
    Handle dev;
    const QByteArray name = device.toLocal8Bit();
    SANE_Status st = sane_open(name.constData(), &dev.h);
    if (st != SANE_STATUS_GOOD) {
        // Keeps ~Handle from closing a device that was not opened.
        dev.h = nullptr;
        return esito(EsitoScansione::NoScanner,
                     QStringLiteral("Impossibile aprire lo scanner %1: %2").arg(device, statusText(st)));
    }
    const int ppm = pixelsPerMeter(dev.h);
    // cancel may be null, meaning that the caller offers no way to stop the scan.
    auto cancelled = [&] { return cancel && cancel->load(); };

    QVector<Frame> frames;
    QVector<SANE_Byte> buf(64 * 1024);
    // One turn per frame: a gray or RGB page takes one, separate colour passes take up to three.
    for (;;) {
        if (cancelled())
            return esito(EsitoScansione::Annullato);
        // Taken before sane_start, so that a reader thread the backend starts there counts as new.
        const QSet<QString> filiPrima = filiDelProcesso();
        st = sane_start(dev.h);
        if (st == SANE_STATUS_CANCELLED)
            return esito(EsitoScansione::Annullato);
        if (st != SANE_STATUS_GOOD)
            return esito(EsitoScansione::Errore,
                         QStringLiteral("Errore dello scanner: %1").arg(statusText(st)));

        Frame f;
        // Asked after sane_start, because before it SANE gives only an estimate. The positive line
        // length is also needed by the division that counts the lines.
        if (sane_get_parameters(dev.h, &f.p) != SANE_STATUS_GOOD || f.p.bytes_per_line <= 0 ||
            f.p.pixels_per_line <= 0 || (f.p.depth != 1 && f.p.depth != 8 && f.p.depth != 16))
            return esito(EsitoScansione::Errore, QStringLiteral("Formato dell'immagine non gestito"));
        // Stays 0 when the height is unknown, which turns off both the progress reports and the
        // wait for the reader thread.
        const qint64 expected = f.p.lines > 0 ? qint64(f.p.lines) * f.p.bytes_per_line : 0;
        const bool threePass =
            f.p.format == SANE_FRAME_RED || f.p.format == SANE_FRAME_GREEN || f.p.format == SANE_FRAME_BLUE;
        bool lettoreAtteso = false;
        for (;;) {
            if (cancelled()) {
                sane_cancel(dev.h);
                return esito(EsitoScansione::Annullato);
            }
            // exchange() lets this wait happen once per frame, as soon as the rest fits the 64 KiB
            // buffer: with 1,000,000 bytes expected, once 934,464 have arrived.
            if (expected > 0 && expected - f.data.size() <= buf.size() && !std::exchange(lettoreAtteso, true))
                lasciaFinireIlLettore(filiPrima);
            SANE_Int len = 0;
            // A read may deliver fewer bytes than asked for, so len is what counts. The end of a
            // frame arrives as the status EOF, not as a short read.
            st = sane_read(dev.h, buf.data(), SANE_Int(buf.size()), &len);
            if (st == SANE_STATUS_EOF)
                break;
            if (st == SANE_STATUS_CANCELLED)
                return esito(EsitoScansione::Annullato);
            if (st != SANE_STATUS_GOOD) {
                // Backends cancel their reader thread abruptly; one caught
                // still setting up can hang the cancel. Let it settle first.
                QThread::msleep(50);
                return esito(EsitoScansione::Errore,
                             QStringLiteral("Errore durante la lettura: %1").arg(statusText(st)));
            }
            if (f.data.size() + len > std::numeric_limits<int>::max() / 2)
                return esito(EsitoScansione::Errore, QStringLiteral("Immagine troppo grande"));
            f.data.append(reinterpret_cast<const char *>(buf.constData()), len);
            if (progress && expected > 0) {
                // frames holds the completed passes: halfway through the second of three, (100 +
                // 50) / 3 gives 50 percent.
                const int framesTotal = threePass ? 3 : 1;
                progress(int((frames.size() * 100 + 100 * f.data.size() / expected) / framesTotal));
            }
        }
        // The division drops an incomplete last line, and the minimum below drops lines beyond the
        // announced height.
        f.lines = int(f.data.size() / f.p.bytes_per_line);
        if (f.p.lines > 0)
            f.lines = std::min(f.lines, f.p.lines);
        frames.append(f);
        // The limit of three ends the loop even if a backend does not mark its last frame.
        if (f.p.last_frame || frames.size() >= 3 || !threePass)
            break;
    }
    // frames has at least one entry here, as the loop is left by break only after an append. Fewer
    // than three separate passes would lack a colour.
    if (frames.first().p.format != SANE_FRAME_GRAY && frames.first().p.format != SANE_FRAME_RGB &&
        frames.size() != 3)
        return esito(EsitoScansione::Errore, QStringLiteral("Formato dell'immagine non gestito"));

    const QByteArray dib = makeDib(frames, ppm);
    if (dib.isEmpty())
        return esito(EsitoScansione::Errore, QStringLiteral("Lo scanner non ha consegnato alcuna immagine"));
    if (SaveDibAsBmp(dib, path) != 0)
        return esito(EsitoScansione::Errore, QStringLiteral("Impossibile scrivere il file %1").arg(path));
    if (progress)
        progress(100);
    return esito(EsitoScansione::Fatto);
}

// True means that no file is left under this name, so a file that was not there counts as success.
bool removeFile(const QString &path)
{
    QFile f(path);
    if (!f.exists())
        return true;
    f.setPermissions(f.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    return f.remove();
}

// The dialog: the scanner's name, a progress bar, "Acquisisci" and "Annulla".
// While the device is searched or read, closing the dialog only asks the
// worker to stop; the dialog ends when the worker has.
class ScanDialog : public QDialog
{
public:
    explicit ScanDialog(const QString &path) : m_path(path)
    {
        setWindowTitle(QStringLiteral("Acquisizione documento"));
        setModal(true);
        m_label = new QLabel(QStringLiteral("Ricerca dello scanner in corso..."), this);
        m_label->setObjectName("lblScanner");
        m_bar = new QProgressBar(this);
        m_bar->setObjectName("prgScansione");
        m_bar->setRange(0, 100);
        m_bar->setValue(0);
        m_scan = new QPushButton(QStringLiteral("Acquisisci"), this);
        m_scan->setObjectName("cmdAcquisisci");
        m_scan->setEnabled(false);
        m_cancel = new QPushButton(QStringLiteral("Annulla"), this);
        m_cancel->setObjectName("cmdAnnulla");
        auto *buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_scan);
        buttons->addWidget(m_cancel);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        layout->addLayout(buttons);
        setMinimumWidth(360);

        connect(m_scan, &QPushButton::clicked, this, [this] { startScan(); });
        connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
        // Comes last, because the handlers of the search use the label and the button made above.
        startSearch();
    }

    ~ScanDialog() override
    {
        // The jobs use this object's members, so the thread must have ended before they are
        // destroyed. Waiting here also puts the session's sane_exit after the last SANE call.
        m_stop = true;
        if (m_worker) {
            m_worker->wait();
            delete m_worker;
        }
    }

    RisultatoScansione result() const { return m_result; }

    void reject() override
    {
        m_stop = true;
        // The dialog stays open and the finished handler in run() closes it later. Only the scan
        // looks at m_stop; a device search runs to its end first.
        if (m_worker && m_worker->isRunning()) {
            m_label->setText(QStringLiteral("Annullamento in corso..."));
            m_cancel->setEnabled(false);
            m_closeWhenDone = true;
            return;
        }
        m_result = esito(EsitoScansione::Annullato);
        QDialog::reject();
    }

private:
    // job runs on the worker thread and must not touch widgets. done runs on the dialog's thread,
    // since the connection has the dialog as its context.
    void run(std::function<void()> job, std::function<void()> done)
    {
        // A finished worker is kept until the next run or the destructor; deleting a QThread that
        // still runs would abort the program.
        if (m_worker) {
            m_worker->wait();
            delete m_worker;
        }
        m_worker = QThread::create(std::move(job));
        connect(m_worker, &QThread::finished, this, [this, done] {
            // A request to close wins over the outcome: a scan that completed after "Annulla" is
            // still reported as cancelled, and TwainAcquire then removes its file.
            if (m_closeWhenDone) {
                m_result = esito(EsitoScansione::Annullato);
                QDialog::reject();
            } else {
                done();
            }
        });
        m_worker->start();
    }

    void startSearch()
    {
        run(
            [this] {
                // The session is a member because the later scan needs SANE still initialised; it
                // ends with the dialog.
                m_session = std::make_unique<SaneSession>();
                m_found = m_session->ok && trovaDispositivo({}, m_device);
            },
            [this] {
                if (!m_found) {
                    const QString &manca = m_session->mancante;
                    m_result = esito(EsitoScansione::NoScanner,
                                     manca.isEmpty() ? QStringLiteral("Nessuno scanner trovato") : manca);
                    // This is QDialog::done, which ends exec(); inside run() the same name means
                    // the callback.
                    done(QDialog::Rejected);
                    return;
                }
                m_label->setText(QStringLiteral("Scanner: %1").arg(m_device.descrizione));
                m_scan->setEnabled(true);
                m_scan->setDefault(true);
            });
    }

    void startScan()
    {
        // Prevents a second click from starting another run while this one reads the device.
        m_scan->setEnabled(false);
        m_label->setText(QStringLiteral("Acquisizione in corso da %1...").arg(m_device.descrizione));
        run(
            [this] {
                // Progress is reported on the worker thread, so each value is posted to the bar's
                // own thread. With the bar as context, a value still queued when the bar is
                // destroyed is dropped.
                m_scanned = scanOnSession(m_device.nome, m_path, &m_stop, [this](int p) {
                    QMetaObject::invokeMethod(
                        m_bar, [bar = m_bar, p] { bar->setValue(p); }, Qt::QueuedConnection);
                });
            },
            [this] {
                // The worker wrote m_scanned and has finished by now, so it can be read without a
                // lock.
                m_result = m_scanned;
                if (m_result.esito == EsitoScansione::Fatto)
                    done(QDialog::Accepted);
                else
                    done(QDialog::Rejected);
            });
    }

    QString m_path;
    QLabel *m_label;
    QProgressBar *m_bar;
    QPushButton *m_scan;
    QPushButton *m_cancel;
    QThread *m_worker = nullptr;
    std::unique_ptr<SaneSession> m_session;
    Dispositivo m_device;
    bool m_found = false;
    bool m_closeWhenDone = false;
    // Set by the dialog's thread and read by the worker, hence atomic.
    std::atomic_bool m_stop{false};
    RisultatoScansione m_scanned;
    RisultatoScansione m_result = esito(EsitoScansione::Annullato);
};

} // namespace

RisultatoScansione scanPage(const QString &device, const QString &path, const std::atomic_bool *cancel,
                            const std::function<void(int)> &progress)
{
    // Declared before the session, so it is released after sane_exit and the next scan cannot
    // start while SANE is still open.
    BusyGuard busy;
    if (!busy.owned)
        return esito(EsitoScansione::Errore, QStringLiteral("Un'acquisizione e' gia' in corso"));
    SaneSession session;
    if (!session.ok)
        return esito(EsitoScansione::NoScanner,
                     session.mancante.isEmpty()
                         ? QStringLiteral("Impossibile avviare il sistema di scansione")
                         : session.mancante);
    Dispositivo d;
    if (!trovaDispositivo(device, d))
        return esito(EsitoScansione::NoScanner, QStringLiteral("Nessuno scanner trovato"));
    return scanOnSession(d.nome, path, cancel, progress);
}

RisultatoScansione acquisisciConDialogo(const QString &path)
{
    // Held for as long as the dialog exists, including the event loop of exec() and the end of its
    // session.
    BusyGuard busy;
    if (!busy.owned)
        return esito(EsitoScansione::Errore, QStringLiteral("Un'acquisizione e' gia' in corso"));
    ScanDialog dialog(path);
    dialog.exec();
    return dialog.result();
}

} // namespace scansione

// Returns 0 when the page was stored and 1 for anything else; the message in the result is not
// passed on.
int TwainAcquire(const QString &fileName)
{
    using namespace scansione;
    if (fileName.isEmpty())
        return 1;
    const RisultatoScansione r = g_dialogShown ? acquisisciConDialogo(fileName) : scanPage({}, fileName);
    // A cancelled scan leaves no earlier page behind under this name.
    if (r.esito == EsitoScansione::Annullato)
        removeFile(fileName);
    return r.esito == EsitoScansione::Fatto ? 0 : 1;
}

void scansione::setScanDialogShown(bool shown)
{
    g_dialogShown = shown;
}

namespace {

// All values are in bytes. A size of -1 marks an unusable header, and row and table mean nothing
// then.
struct DibLayout {
    qint64 row = 0, table = 0, size = -1;
};

DibLayout dibLayout(const QByteArray &dib)
{
    DibLayout l;
    if (dib.size() < 40)
        return l;
    const uchar *h = reinterpret_cast<const uchar *>(dib.constData());
    // Read as signed, so a negative height, which marks rows stored top first, is refused below
    // rather than taken as a huge number.
    const qint64 width = qFromLittleEndian<qint32>(h + 4);
    const qint64 height = qFromLittleEndian<qint32>(h + 8);
    const qint64 bits = qFromLittleEndian<quint16>(h + 14);
    const qint64 used = qFromLittleEndian<quint32>(h + 32);
    if (width <= 0 || height <= 0 || bits == 0 || bits > 32)
        return l;
    l.row = ((bits * width + 31) / 32) * 4;
    // A count of 0 stands for the full table up to 8 bits, so 8 bits give 4 * 256 = 1024 bytes;
    // deeper images have none.
    l.table = used != 0 ? 4 * used : (bits <= 8 ? 4 * (qint64(1) << bits) : 0);
    l.size = 40 + l.table + l.row * height;
    return l;
}

} // namespace

// This is the size the header calls for, not the number of bytes present, or -1 when the header is
// unusable.
qint64 scansione::DibSize(const QByteArray &dib)
{
    return dibLayout(dib).size;
}

int SaveDibAsBmp(const QByteArray &dib, const QString &path)
{
    if (path.isEmpty())
        return 1;
    // The old file goes first, as it would when no page came.
    if (!scansione::removeFile(path))
        return 1;
    // The header must not promise more than the array holds; bytes beyond l.size are not written.
    // The old file is already gone here, so a refused DIB leaves no file under this name.
    const DibLayout l = dibLayout(dib);
    if (l.size <= 0 || l.size > dib.size() || l.size + 14 > std::numeric_limits<quint32>::max())
        return 1;
    QByteArray header(14, '\0');
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(l.size + 14), header.data() + 2);
    // Offset of the pixels: 14 bytes of file header, 40 of DIB header and the table. That is 54
    // for 24 bits and 1078 for 256 grays.
    qToLittleEndian<quint32>(quint32(54 + l.table), header.data() + 10);

    QSaveFile f(path);
    // QSaveFile puts the file in place at commit(), so a failed or short write leaves no partial
    // BMP.
    if (!f.open(QIODevice::WriteOnly) || f.write(header) != 14 ||
        f.write(dib.constData(), l.size) != l.size || !f.commit())
        return 1;
    return 0;
}
