#pragma once
// The system's print service (CUPS), the only code that knows libcups. It
// finds a queue by name with its unprintable margins, and hands a finished PDF
// to a queue as one job, then follows the job long enough to see it refused,
// aborted or stuck. The server is the one libcups is set to (cupsServer():
// CUPS_SERVER, client.conf, else the local scheduler).
#include <QByteArray>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

namespace printservice {

struct Queue {
    enum Status {
        Available,  // the service knows the queue
        Unknown,    // the service answered and has no queue of that name
        Unreachable // no answer from the service: whether the queue exists is not known
    };
    Status status = Unreachable;
    QString error;       // why, for Unknown/Unreachable
    QMarginsF marginsMm; // unprintable margins of the queue for the paper asked
    bool hasMargins = false;
};

// Looks the queue up now (nothing is cached: a queue or service that comes
// back is seen at the next call). paperMm: the paper in portrait.
Queue findQueue(const QString &name, QSizeF paperMm);

struct JobOptions {
    QString title;    // the job's name as the queue shows it
    QString mediaKey; // "A4", "Letter" ...
    int copies = 1;
    bool monochrome = false;
};

struct JobOutcome {
    bool ok = false;
    int jobId = 0;
    QString error; // Italian, for the operator, when !ok
};

// Sends the PDF to the queue as one job and follows it for at most waitMs:
// a job the service refuses, one that is aborted, cancelled or stopped, or
// one left waiting on a stopped queue is a failure. A job still pending or
// printing on a working queue when the time is up has reached the queue and
// counts as sent.
JobOutcome submitPdf(const QString &queue, const QByteArray &pdf, const JobOptions &options, int waitMs);

} // namespace printservice
