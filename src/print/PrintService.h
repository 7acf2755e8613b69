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
#include <QStringList>
#include <functional>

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
// whileWaiting, when given, is called about every 20 ms until the answer.
Queue findQueue(const QString &name, QSizeF paperMm, const std::function<void()> &whileWaiting = {});

// The service's default queue (or the user's, from lpoptions); empty when it
// has none or does not answer (answered tells which).
QString defaultQueue(bool *answered = nullptr, const std::function<void()> &whileWaiting = {});
// The same, looked up on a thread of its own with this thread's server and
// user; `done` is called on that thread, answered false also when the
// service did not answer in time.
void defaultQueueLater(std::function<void(const QString &name, bool answered)> done);

// The service's queues and its default one, for a choice of printer;
// answered false (and nothing listed) when the service does not answer.
struct Queues {
    bool answered = false;
    QStringList names;
    QString defaultName;
};
Queues listQueues();

// Every request to the service (connecting included) waits at most this
// long for an answer; one that gets none fails as "the print service does
// not answer". A few seconds unless set.
void setRequestLimitMs(int ms);

struct JobOptions {
    QString title;    // the job's name as the queue shows it
    QString mediaKey; // "A4", "Letter" ...
    int copies = 1;
    bool monochrome = false;
    // Called about every 100 ms while the job is followed (the windows
    // keep drawing); nothing when empty.
    std::function<void()> whileWaiting;
};

struct JobOutcome {
    enum Result {
        Printed, // the service completed the job
        Queued,  // in the queue, not printed (yet): error says its state
        Failed   // refused, not handed over, aborted or cancelled
    };
    Result result = Failed;
    int jobId = 0;
    QString error; // Italian, for the operator, unless Printed
    // Queued, and the service stopped answering: the job cannot be cancelled
    // now, and prints when the service is back.
    bool serviceLost = false;
    // Queued, and the printer is receiving or printing it: it can no longer
    // be taken back without the risk of printing it twice.
    bool printing = false;
};

// Sends the PDF to the queue as one job and follows it for at most waitMs,
// until the service completes it. A job the service refuses, aborts or
// cancels has failed; one still waiting (a paused queue, a device that does
// not answer, a service that stopped answering) is Queued with its state.
JobOutcome submitPdf(const QString &queue, const QByteArray &pdf, const JobOptions &options, int waitMs);

// Cancels a job of the queue; false with the reason when it cannot be done.
bool cancelJob(const QString &queue, int jobId, QString *why);

// A reason the service gives in English, said in Italian with the original
// in brackets ("Host is down" -> "la stampante è spenta o non raggiungibile
// (Host is down)"); a reason it does not know stays as it is.
QString italianReason(const QString &reason);

// Tests: called once a job has been handed over, before it is followed.
void setAfterSendHook(std::function<void()> hook);

} // namespace printservice
