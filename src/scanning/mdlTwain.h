#pragma once
// One page from the scanner, through SANE, written as a BMP file.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>

namespace scansione {

enum class EsitoScansione {
    Fatto,     // page written
    Annullato, // the operator cancelled
    NoScanner, // SANE would not start, or no device
    Errore,    // the device or the file failed
};

struct RisultatoScansione {
    EsitoScansione esito = EsitoScansione::Errore;
    QString messaggio; // what went wrong, in Italian (empty when Fatto/Annullato)
};

// Scans one page from device (empty: Settings' scannerDevice, else the first
// device found) with the device's own settings and writes it as a BMP at path.
// No window: the dialog below and the tests call it. cancel, when given, is
// polled while the page is read; progress receives 0..100.
RisultatoScansione scanPage(const QString &device, const QString &path,
                            const std::atomic_bool *cancel = nullptr,
                            const std::function<void(int)> &progress = {});

// The scanning dialog: finds the scanner, lets the operator scan or cancel,
// scans in the background while its own event loop runs.
RisultatoScansione acquisisciConDialogo(const QString &path);

} // namespace scansione

// One page into the BMP file fileName. 0 when the file was written, 1 in
// every other case (no scanner, cancelled, failure); no message. When the
// operator cancels, a file already at fileName is removed too.
int TwainAcquire(const QString &fileName);

namespace scansione {
// Tests: TwainAcquire scans without showing the dialog.
void setScanDialogShown(bool shown);
} // namespace scansione

// The BMP writer: a 14-byte file header ("BM", file size, two zero words,
// offset of the pixel rows) followed by the DIB (40-byte information header,
// colour table, rows). Sizes come from the DIB's own header; a height that is
// not positive, or a DIB shorter than its header announces, is refused.
// Returns 0 when written, 1 otherwise. An existing file (read-only too) is
// replaced.
int SaveDibAsBmp(const QByteArray &dib, const QString &path);
namespace scansione {
// Bytes of a DIB as its header describes it, or -1 when it cannot be computed.
qint64 DibSize(const QByteArray &dib);
} // namespace scansione
