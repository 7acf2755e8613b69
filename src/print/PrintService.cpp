/*
 * Talks to the CUPS print service: finds queues and their margins, cancels jobs and sends PDFs,
 * following each job until it is printed, stuck or out of time. The functions ending in Now make
 * the blocking requests on a worker thread, and the public ones run them through withinLimit, so
 * that a service that hangs holds the caller only for a bounded time. A PDF is sent as a held job
 * and released only if the caller is still waiting; submitPdf and its worker settle that through a
 * shared Progress. Whatever is given up before the release is cancelled by withdraw in the
 * background.
 */
#include "PrintService.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <QThread>
#include <cups/cups.h>
#include <memory>

#include "LibreriaDinamica.h"

namespace printservice {

namespace {

// The print service's library, loaded by the first printout rather than at
// every start; the calls below use these, by the library's own names.
constexpr const char *kLibreria = "libcups.so.2";
// Each object takes its signature from the CUPS header through decltype, so nothing here has to be
// linked to the library. Inside this namespace the plain name finds the object before the global
// function; a CUPS call added below needs its own entry here, or it would name the global function
// and need linking.
const libreria::Funzione<decltype(::cupsAddOption)> cupsAddOption{kLibreria, "cupsAddOption"};
const libreria::Funzione<decltype(::cupsCancelJob2)> cupsCancelJob2{kLibreria, "cupsCancelJob2"};
const libreria::Funzione<decltype(::cupsCopyDestInfo)> cupsCopyDestInfo{kLibreria, "cupsCopyDestInfo"};
const libreria::Funzione<decltype(::cupsCreateJob)> cupsCreateJob{kLibreria, "cupsCreateJob"};
const libreria::Funzione<decltype(::cupsDoRequest)> cupsDoRequest{kLibreria, "cupsDoRequest"};
const libreria::Funzione<decltype(::cupsEncryption)> cupsEncryption{kLibreria, "cupsEncryption"};
const libreria::Funzione<decltype(::cupsFinishDocument)> cupsFinishDocument{kLibreria, "cupsFinishDocument"};
const libreria::Funzione<decltype(::cupsFreeDestInfo)> cupsFreeDestInfo{kLibreria, "cupsFreeDestInfo"};
const libreria::Funzione<decltype(::cupsFreeDests)> cupsFreeDests{kLibreria, "cupsFreeDests"};
const libreria::Funzione<decltype(::cupsFreeJobs)> cupsFreeJobs{kLibreria, "cupsFreeJobs"};
const libreria::Funzione<decltype(::cupsFreeOptions)> cupsFreeOptions{kLibreria, "cupsFreeOptions"};
const libreria::Funzione<decltype(::cupsGetDestMediaBySize)> cupsGetDestMediaBySize{kLibreria,
                                                                                    "cupsGetDestMediaBySize"};
const libreria::Funzione<decltype(::cupsGetDests2)> cupsGetDests2{kLibreria, "cupsGetDests2"};
const libreria::Funzione<decltype(::cupsGetJobs2)> cupsGetJobs2{kLibreria, "cupsGetJobs2"};
const libreria::Funzione<decltype(::cupsGetNamedDest)> cupsGetNamedDest{kLibreria, "cupsGetNamedDest"};
const libreria::Funzione<decltype(::cupsLastError)> cupsLastError{kLibreria, "cupsLastError"};
const libreria::Funzione<decltype(::cupsLastErrorString)> cupsLastErrorString{kLibreria,
                                                                              "cupsLastErrorString"};
const libreria::Funzione<decltype(::cupsServer)> cupsServer{kLibreria, "cupsServer"};
const libreria::Funzione<decltype(::cupsSetServer)> cupsSetServer{kLibreria, "cupsSetServer"};
const libreria::Funzione<decltype(::cupsSetUser)> cupsSetUser{kLibreria, "cupsSetUser"};
const libreria::Funzione<decltype(::cupsStartDocument)> cupsStartDocument{kLibreria, "cupsStartDocument"};
const libreria::Funzione<decltype(::cupsUser)> cupsUser{kLibreria, "cupsUser"};
const libreria::Funzione<decltype(::cupsWriteRequestData)> cupsWriteRequestData{kLibreria,
                                                                                "cupsWriteRequestData"};
const libreria::Funzione<decltype(::httpAssembleURI)> httpAssembleURI{kLibreria, "httpAssembleURI"};
const libreria::Funzione<decltype(::httpClose)> httpClose{kLibreria, "httpClose"};
const libreria::Funzione<decltype(::httpConnect2)> httpConnect2{kLibreria, "httpConnect2"};
const libreria::Funzione<decltype(::httpSetTimeout)> httpSetTimeout{kLibreria, "httpSetTimeout"};
const libreria::Funzione<decltype(::ippAddInteger)> ippAddInteger{kLibreria, "ippAddInteger"};
const libreria::Funzione<decltype(::ippAddString)> ippAddString{kLibreria, "ippAddString"};
const libreria::Funzione<decltype(::ippAddStrings)> ippAddStrings{kLibreria, "ippAddStrings"};
const libreria::Funzione<decltype(::ippDelete)> ippDelete{kLibreria, "ippDelete"};
const libreria::Funzione<decltype(::ippFindAttribute)> ippFindAttribute{kLibreria, "ippFindAttribute"};
const libreria::Funzione<decltype(::ippGetInteger)> ippGetInteger{kLibreria, "ippGetInteger"};
const libreria::Funzione<decltype(::ippGetStatusCode)> ippGetStatusCode{kLibreria, "ippGetStatusCode"};
const libreria::Funzione<decltype(::ippGetString)> ippGetString{kLibreria, "ippGetString"};
const libreria::Funzione<decltype(::ippNewRequest)> ippNewRequest{kLibreria, "ippNewRequest"};
const libreria::Funzione<decltype(::ippPort)> ippPort{kLibreria, "ippPort"};

struct HttpClose {
    void operator()(http_t *h) const { httpClose(h); }
};
using Http = std::unique_ptr<http_t, HttpClose>;

// Holds responses only: cupsDoRequest frees the request it is given, so a request must not be
// wrapped in this or deleted after the call.
struct IppDelete {
    void operator()(ipp_t *i) const { ippDelete(i); }
};
using Ipp = std::unique_ptr<ipp_t, IppDelete>;

int &requestLimitMs()
{
    static int ms = 4000;
    return ms;
}

// Set when a request of this thread waited its whole time limit.
thread_local bool silent = false;

// libcups calls this on the thread that is waiting, when the time set by httpSetTimeout has run
// out; that is why silent can be thread-local and still belong to the right connection.
int giveUp(http_t *, void *)
{
    silent = true;
    return 0; // stop waiting: the request fails
}

// A connection of its own to the service, opened per use so that a service
// that stopped or came back is seen as it is now. Connecting and every
// request on it wait at most requestLimitMs(): a service that accepts
// connections and never answers fails the request, and silent tells so.
Http connect()
{
    // Cleared for every connection, because withdraw opens many on one thread and an earlier
    // time-out must not colour the next attempt.
    silent = false;
    Http http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, requestLimitMs(),
                           nullptr));
    // The limit becomes seconds here, 4000 ms being 4.0. The callback is set only once connected,
    // so a connection that fails leaves silent false and serviceDown can quote the system's words.
    if (http)
        httpSetTimeout(http.get(), requestLimitMs() / 1000.0, giveUp, nullptr);
    return http;
}

std::function<void()> &afterSendHook()
{
    static std::function<void()> hook;
    return hook;
}

// The service cannot be reached or does not answer: the system's own words
// in brackets, never read as a printer's state ("Host is down" here is the
// service's computer, not the printer).
QString serviceDown()
{
    // After a time-out the library's last error need not describe the wait, so it is left out.
    const QString raw = silent ? QString() : QString::fromUtf8(cupsLastErrorString()).trimmed();
    return raw.isEmpty() ? QStringLiteral("il servizio di stampa non risponde")
                         : QStringLiteral("il servizio di stampa non risponde (%1)").arg(raw);
}

// Why no answer came: the service, or its library not installed here.
QString noAnswer()
{
    // Used on the caller's thread after a worker ran out of time. Both silent and the last error
    // of libcups belong to the worker's thread, so neither can be consulted here.
    QString missing;
    return libreria::disponibile(kLibreria, &missing) ? QStringLiteral("il servizio di stampa non risponde")
                                                      : missing;
}

// Why the last request failed; a request that waited out its time limit
// failed because the service does not answer, whatever libcups says of it.
QString lastError()
{
    if (silent)
        return serviceDown();
    // An empty translation also covers "Success", which would explain nothing after a failure; the
    // generic sentence takes its place.
    const QString why = italianReason(QString::fromUtf8(cupsLastErrorString()));
    return why.isEmpty() ? QStringLiteral("errore sconosciuto del servizio di stampa") : why;
}

QByteArray printerUri(const QString &queue)
{
    char uri[1024];
    const QByteArray resource = "/printers/" + queue.toUtf8();
    // The coding flag escapes what a URI cannot hold, so a space in a queue's name becomes %20.
    // The host is fixed because this URI only names the queue; the request travels on the
    // connection already open.
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                    resource.constData());
    return QByteArray(uri);
}

QString text(ipp_t *response, const char *name)
{
    // The zero tag accepts any value type, so the attribute is found whether or not the service
    // sent its text with a language. A missing attribute gives an empty string.
    ipp_attribute_t *a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char *s = a ? ippGetString(a, 0, nullptr) : nullptr;
    return s ? QString::fromUtf8(s).trimmed() : QString();
}

int enumValue(ipp_t *response, const char *name)
{
    // 0 is free to mean unknown, as the IPP job and printer states start at 3.
    ipp_attribute_t *a = ippFindAttribute(response, name, IPP_TAG_ENUM);
    return a ? ippGetInteger(a, 0) : 0;
}

struct JobState {
    bool answered = false;
    int state = 0; // ipp_jstate_t, 0 when unknown
    QString message;
};

JobState jobState(http_t *http, const QByteArray &uri, int jobId)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const wanted[] = {"job-state", "job-printer-state-message", "job-state-message"};
    // The count must equal the entries of wanted. Asking for these alone keeps the answer small,
    // since submitPdfNow repeats this request while it waits.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    const Ipp response(cupsDoRequest(http, request, "/"));
    JobState s;
    // Statuses up to IPP_STATUS_OK_CONFLICTING are successes. With anything else answered stays
    // false, which submitPdfNow takes as having lost sight of the job, not as the job having
    // failed.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return s;
    s.answered = true;
    s.state = enumValue(response.get(), "job-state");
    s.message = text(response.get(), "job-printer-state-message");
    // What the printer says about the job comes first; the job's own message serves only when that
    // is empty.
    if (s.message.isEmpty())
        s.message = text(response.get(), "job-state-message");
    return s;
}

struct QueueState {
    bool stopped = false;
    QString message;
};

QueueState queueState(http_t *http, const QByteArray &uri)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
    static const char *const wanted[] = {"printer-state", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    const Ipp response(cupsDoRequest(http, request, "/"));
    QueueState s;
    // A failed request looks like a queue that is running and has nothing to say. The polling loop
    // can go on with that, because its next jobState call notices a lost service.
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING)
        return s;
    s.stopped = enumValue(response.get(), "printer-state") == IPP_PSTATE_STOPPED;
    s.message = text(response.get(), "printer-state-message");
    return s;
}

QString withReason(const QString &what, const QString &reason)
{
    // Takes the raw reason and translates it itself, so callers must not pass one that has already
    // been through italianReason. "Success" leaves a colon with nothing after it, while an empty
    // reason leaves the sentence alone.
    return reason.isEmpty() ? what : QStringLiteral("%1: %2").arg(what, italianReason(reason));
}

// The state of a job that waits, with what the queue says about its device.
QString waiting(const QString &what, const QString &queue, const QueueState &q)
{
    const QString reason = italianReason(q.message);
    return reason.isEmpty() ? what
                            : QStringLiteral("%1; stato della stampante \"%2\": %3").arg(what, queue, reason);
}

} // namespace

// Searches the table for a fragment contained in the reason, ignoring case, and puts the original
// words after the translation: "Host is down" becomes "la stampante è spenta o non raggiungibile
// (Host is down)". Text that matches nothing comes back trimmed but otherwise unchanged, so no
// information is lost.
QString italianReason(const QString &reason)
{
    struct Voce {
        const char *inglese;
        const char *italiano;
    };
    // Fragments of what the service, its backends and the system say, most particular first.
    static const Voce voci[] = {
        {"is not accepting jobs", "la stampante non accetta lavori"},
        {"not accepting jobs", "la stampante non accetta lavori"},
        {"Service Unavailable", "il servizio di stampa non è disponibile"},
        {"Request Entity Too Large", "la stampa è troppo grande per il servizio di stampa"},
        {"Host is down", "la stampante è spenta o non raggiungibile"},
        {"No route to host", "la stampante non è raggiungibile in rete"},
        {"Network is unreachable", "la rete non è raggiungibile"},
        {"Network host", "la stampante non è raggiungibile in rete"},
        {"Connection refused", "collegamento rifiutato"},
        {"timed out", "tempo di attesa scaduto"},
        {"Timeout", "tempo di attesa scaduto"},
        {"Broken pipe", "collegamento interrotto"},
        {"Connection reset", "collegamento interrotto"},
        {"No such file or directory", "il servizio non è in esecuzione"},
        {"Unable to connect", "impossibile collegarsi alla stampante, nuovo tentativo fra poco"},
        {"not responding", "la stampante non risponde"},
        {"Waiting for printer to finish", "in attesa che la stampante finisca il lavoro"},
        {"Waiting for printer", "in attesa che la stampante sia disponibile"},
        {"Connecting to printer", "collegamento alla stampante in corso"},
        {"Connected to printer", "collegata alla stampante"},
        {"is in use", "la stampante è occupata"},
        {"busy", "la stampante è occupata"},
        {"backend errors", "il lavoro si è fermato per un errore del dispositivo"},
        {"Filter failed", "errore nella preparazione del lavoro per la stampante"},
        {"Paused", "in pausa"},
        {"stopped", "ferma"},
        {"already completed", "il lavoro è già stato stampato"},
        {"already canceled", "il lavoro è già stato annullato"},
        {"already cancelled", "il lavoro è già stato annullato"},
        {"may not exist or is unavailable", "la stampante non esiste o non è disponibile ora"},
        {"does not exist", "la stampante non esiste"},
        {"not found", "la stampante non esiste"},
        {"Unauthorized", "accesso negato dal servizio di stampa"},
        {"Forbidden", "accesso negato dal servizio di stampa"},
        {"Internal", "errore interno del servizio di stampa"},
        {"Success", ""},
    };
    const QString r = reason.trimmed();
    if (r.isEmpty())
        return r;
    // The first match wins, so a longer fragment must stand before a shorter one it contains:
    // "Waiting for printer to finish" has to come before "Waiting for printer", or its own
    // translation would never be reached.
    for (const Voce &v : voci) {
        if (!r.contains(QLatin1String(v.inglese), Qt::CaseInsensitive))
            continue;
        const QString italiano = QString::fromUtf8(v.italiano);
        // An empty translation means there is nothing worth telling, so the original words are
        // dropped too and callers see no reason.
        return italiano.isEmpty() ? QString() : QStringLiteral("%1 (%2)").arg(italiano, r);
    }
    return r;
}

void setAfterSendHook(std::function<void()> hook)
{
    // submitPdf looks for a hook when it starts, so this must be set before the call. An empty
    // function removes it.
    afterSendHook() = std::move(hook);
}

void setRequestLimitMs(int ms)
{
    // Connections already open keep the time-out they were given; the new value counts for those
    // opened later and for limits worked out from then on.
    requestLimitMs() = ms;
}

namespace {

QString defaultQueueNow(bool *answered)
{
    if (answered)
        *answered = false;
    const Http http = connect();
    if (!http)
        return {};
    // A null name asks for the default queue. The null result can mean either that there is none
    // or that the service failed, and only the status below separates the two.
    cups_dest_t *dest = cupsGetNamedDest(http.get(), nullptr, nullptr);
    if (!dest) {
        const ipp_status_t status = cupsLastError();
        // Not found, or a success status without a queue, is a real answer: the caller gets an
        // empty name with answered true. A time-out overrules the status.
        if (answered)
            *answered =
                !silent && (status == IPP_STATUS_ERROR_NOT_FOUND || status <= IPP_STATUS_OK_CONFLICTING);
        return {};
    }
    if (answered)
        *answered = true;
    // The name is copied before cupsFreeDests releases the memory it lies in.
    const QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

Queues listQueuesNow()
{
    Queues out;
    const Http http = connect();
    if (!http)
        return out;
    cups_dest_t *dests = nullptr;
    const int n = cupsGetDests2(http.get(), &dests);
    // An empty list is believed only when the status is a success or not found, which is how a
    // service without printers answers. After a time-out even a list with entries is refused, as
    // it may be incomplete.
    if (silent || (n == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING &&
                   cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND)) {
        cupsFreeDests(n, dests);
        return out;
    }
    out.answered = true;
    for (int i = 0; i < n; ++i) {
        // An instance is a saved set of options for a queue that CUPS lists by itself as well;
        // keeping it would show the same name twice.
        if (dests[i].instance)
            continue;
        out.names << QString::fromUtf8(dests[i].name);
        if (dests[i].is_default)
            out.defaultName = QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(n, dests);
    return out;
}

bool cancelJobNow(const QString &queue, int jobId, QString *why)
{
    const Http http = connect();
    if (!http) {
        if (why)
            *why = serviceDown();
        return false;
    }
    // The last argument, 0, cancels the job without purging it from the service's history. To
    // libcups a job number of 0 means the queue's current job, so callers must pass the number of
    // a job that was really created.
    if (cupsCancelJob2(http.get(), queue.toUtf8().constData(), jobId, 0) > IPP_STATUS_OK_CONFLICTING) {
        if (why)
            *why = lastError();
        return false;
    }
    return true;
}

Queue findQueueNow(const QString &name, QSizeF paperMm)
{
    Queue q;
    const Http http = connect();
    if (!http) {
        q.error = serviceDown();
        return q;
    }
    cups_dest_t *dest = cupsGetNamedDest(http.get(), name.toUtf8().constData(), nullptr);
    if (!dest) {
        const ipp_status_t status = cupsLastError();
        // Unknown is reserved for a service that answered and has no such queue. When it could not
        // be asked, the status is left at its default and the error speaks of the service, so a
        // caller does not tell the user that the printer is missing.
        if (!silent && (status == IPP_STATUS_ERROR_NOT_FOUND || status <= IPP_STATUS_OK_CONFLICTING)) {
            q.status = Queue::Unknown;
            q.error = QStringLiteral("il servizio di stampa non ha una stampante con questo nome");
        } else {
            q.error = serviceDown();
        }
        return q;
    }
    q.status = Queue::Available;
    // Margins are an extra: if the printer's details or a matching paper size cannot be had, the
    // queue is still Available and hasMargins is not set.
    if (cups_dinfo_t *info = cupsCopyDestInfo(http.get(), dest)) {
        cups_size_t size;
        // CUPS measures in hundredths of a millimetre: a 210 mm width is passed as 21000, and a
        // margin of 423 comes back as 4.23 mm.
        if (cupsGetDestMediaBySize(http.get(), dest, info, qRound(paperMm.width() * 100),
                                   qRound(paperMm.height() * 100), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
            q.marginsMm =
                QMarginsF(size.left / 100.0, size.top / 100.0, size.right / 100.0, size.bottom / 100.0);
            q.hasMargins = true;
        }
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(1, dest);
    return q;
}

// What submitPdf and its worker know of each other. Both hold it by shared pointer, because the
// worker may still be running after submitPdf has returned. The atomics are single facts read
// while polling; abandoned and released depend on each other and therefore share the lock.
struct Progress {
    std::atomic<int> jobId{0};
    std::atomic<bool> sent{false};
    std::atomic<bool> hookDone{false};
    std::atomic<qint64> lastAnswer{0}; // ms since the epoch
    // Written before the worker starts and not changed afterwards, so it needs neither the lock
    // nor an atomic.
    bool withHook = false;
    // The caller gave up (abandoned) and whether the request that lets the
    // job print had gone out by then (released): the one decides under the
    // lock, so that nothing that lets a job print goes out after the give-up.
    std::mutex lock;
    bool abandoned = false;
    bool released = false;
};

bool abandoned(Progress *progress)
{
    // Good for skipping work early, but the answer can be out of date once the lock is dropped.
    // The decision that counts is taken in submitPdfNow, where abandoned is read and released
    // written under one lock.
    const std::lock_guard<std::mutex> l(progress->lock);
    return progress->abandoned;
}

// Cancels what a request given up (or failed) may have left in the queue: the
// job by its number, else any job still held under its title, which a service
// that did not answer may create when it is back. Tried on a thread of its
// own until the service answers, for at most ten minutes; a held job never
// prints meanwhile.
void withdraw(const QString &queue, const QString &title, int jobId)
{
    // libcups keeps server and user for each thread, so the new thread would otherwise start with
    // the defaults and might look at another service or another user's jobs. They are copied
    // because the pointers belong to the calling thread.
    const QByteArray server = cupsServer();
    const QByteArray user = cupsUser();
    std::thread([queue, title, jobId, server, user] {
        cupsSetServer(server.constData());
        cupsSetUser(user.constData());
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 600000) {
            const Http http = connect();
            if (http) {
                const QByteArray name = queue.toUtf8();
                cups_job_t *jobs = nullptr;
                // Asks only for this user's jobs that are not yet finished, the 1 standing for
                // "mine".
                const int n = cupsGetJobs2(http.get(), &jobs, name.constData(), 1, CUPS_WHICHJOBS_ACTIVE);
                // Tells an empty queue from a failed request: no jobs with a good status means
                // there is nothing left to cancel, and the loop may end.
                const bool answered = !silent && (n > 0 || cupsLastError() <= IPP_STATUS_OK_CONFLICTING ||
                                                  cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND);
                // Only held jobs are matched by title, so that a printout of the same name that is
                // already released goes on printing. A jobId of 0 matches no job by number, as
                // numbers start at 1, which leaves the title alone to decide.
                for (int i = 0; i < n; ++i)
                    if (jobs[i].id == jobId ||
                        (jobs[i].state == IPP_JSTATE_HELD && QString::fromUtf8(jobs[i].title) == title))
                        cupsCancelJob2(http.get(), name.constData(), jobs[i].id, 0);
                cupsFreeJobs(n, jobs);
                if (answered)
                    return;
            }
            QThread::msleep(1000);
        }
    }).detach();
}

// Lets a held job print.
bool release(http_t *http, const QString &queue, int jobId)
{
    // The result is false both for a refusal and for no answer at all; submitPdfNow looks at
    // silent to tell them apart, because only after a refusal is it certain that the job is still
    // held.
    ipp_t *request = ippNewRequest(IPP_OP_RELEASE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 printerUri(queue).constData());
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    const Ipp response(cupsDoRequest(http, request, "/jobs/"));
    return response && ippGetStatusCode(response.get()) <= IPP_STATUS_OK_CONFLICTING;
}

// Runs on the worker: creates the job held, sends the PDF, releases the job, then polls until its
// fate is known or waitMs has passed. Where it stops because the caller has given up, it returns
// no error text, since submitPdf has already made an outcome of its own and nobody reads this one.
JobOutcome submitPdfNow(const QString &queue, const QByteArray &pdf, const JobOptions &options, int waitMs,
                        Progress *progress)
{
    JobOutcome out;
    const Http http = connect();
    if (!http) {
        out.error = serviceDown();
        return out;
    }
    const QByteArray name = queue.toUtf8();
    const QByteArray title = options.title.toUtf8();
    // cupsAddOption may move the array and returns the new count, so both opts and n must be
    // carried from call to call and then handed together to cupsFreeOptions.
    cups_option_t *opts = nullptr;
    int n = 0;
    if (!options.mediaKey.isEmpty())
        n = cupsAddOption("media", options.mediaKey.toUtf8().constData(), n, &opts);
    if (options.copies > 1)
        n = cupsAddOption("copies", QByteArray::number(options.copies).constData(), n, &opts);
    if (options.monochrome)
        n = cupsAddOption("print-color-mode", "monochrome", n, &opts);
    // The job is made held: it prints only once released, and it is released
    // only while the caller still waits, so that a request that reaches a
    // service back from a hang after the caller gave up never prints.
    n = cupsAddOption("job-hold-until", "indefinite", n, &opts);
    // Last chance to stop without leaving anything behind: after cupsCreateJob there is a job in
    // the queue that has to be withdrawn.
    if (abandoned(progress)) {
        cupsFreeOptions(n, opts);
        return out;
    }
    out.jobId = cupsCreateJob(http.get(), name.constData(), title.constData(), n, opts);
    // Published at once, so that submitPdf can report the number even if this thread then hangs
    // while sending the data.
    progress->jobId = out.jobId;
    cupsFreeOptions(n, opts);
    if (out.jobId <= 0) {
        out.jobId = 0;
        out.error = silent ? serviceDown()
                           : withReason(QStringLiteral("il servizio di stampa ha rifiutato il lavoro"),
                                        QString::fromUtf8(cupsLastErrorString()));
        // The reason the queue's keeper gave for refusing ("in manutenzione").
        if (!silent) {
            // Asked only if the service is still answering, as a second silent request would cost
            // another full limit. The text is added only when the error does not contain it
            // already.
            const QString perche = queueState(http.get(), printerUri(queue)).message.trimmed();
            if (!perche.isEmpty() && !out.error.contains(perche))
                out.error += QStringLiteral(" (%1)").arg(perche);
        }
        // Tested again because queueState above may itself have timed out. No number is known
        // here, so withdraw has to go by the title: the service may have made the job without the
        // answer arriving.
        if (silent)
            withdraw(queue, options.title, 0);
        return out;
    }
    // The 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means that the service is
    // ready for data; any other status ends the sending.
    bool sent =
        !abandoned(progress) && cupsStartDocument(http.get(), name.constData(), out.jobId, title.constData(),
                                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    // Sends pieces of 64 KiB and stops at the first one refused: 150000 bytes go as 65536, 65536
    // and 18928.
    for (qsizetype at = 0; sent && at < pdf.size(); at += 65536) {
        const size_t len = size_t(std::min<qsizetype>(65536, pdf.size() - at));
        sent = cupsWriteRequestData(http.get(), pdf.constData() + at, len) == HTTP_STATUS_CONTINUE;
    }
    // The document is finished only if every piece went through. The error status in the other
    // branch merely fills the value, since !sent already leads to the failure below.
    const ipp_status_t finished =
        sent ? cupsFinishDocument(http.get(), name.constData()) : IPP_STATUS_ERROR_INTERNAL;
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        out.error = silent ? serviceDown()
                           : withReason(QStringLiteral("il lavoro non è arrivato alla stampante"),
                                        QString::fromUtf8(cupsLastErrorString()));
        // The job exists in the queue although its document did not arrive whole, so it must be
        // cancelled by number rather than left there held.
        withdraw(queue, options.title, out.jobId);
        return out;
    }
    {
        // Whoever takes the lock first decides. If submitPdf has given up, released stays false
        // and the job is withdrawn; if this comes first, submitPdf sees released and says that the
        // outcome is unknown, not that the job failed. Testing and setting in separate locked
        // steps would let a job print after it was reported as failed.
        const std::lock_guard<std::mutex> l(progress->lock);
        progress->released = !progress->abandoned;
    }
    if (!progress->released) {
        withdraw(queue, options.title, out.jobId);
        return out;
    }
    if (!release(http.get(), queue, out.jobId)) {
        if (silent) {
            // The release may reach the service once it answers again.
            out.result = JobOutcome::Queued;
            // Reported as queued and not withdrawn: the release has gone out, so the job may
            // already be printing, and calling it failed could lead the user to print it twice.
            out.serviceLost = true;
            out.error = QStringLiteral(
                "il servizio di stampa non risponde più e non dice se il lavoro è stato stampato");
        } else {
            out.error = withReason(QStringLiteral("il lavoro non è arrivato alla stampante"),
                                   QString::fromUtf8(cupsLastErrorString()));
            // The service did answer and refused, so the job is still held and can be cancelled.
            withdraw(queue, options.title, out.jobId);
        }
        return out;
    }
    // Handed over: from here the caller waits as long as the service answers.
    progress->sent = true;
    // The test's hook runs on the caller's thread: wait for it.
    while (progress->withHook && !progress->hookDone)
        QThread::msleep(10);

    // From here the job is in the queue: until the service completes it, it
    // is reported as waiting, never as printed.
    const QByteArray uri = printerUri(queue);
    // Each pass looks at the job first and the queue second. A final state therefore wins over a
    // paused queue, a paused queue over a stuck job, and the time limit comes last.
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Stamped before the requests of a pass, not after them, so submitPdf measures how long
        // the current look has been taking. A pass makes at most two requests, which is what
        // lookUpLimit allows for.
        progress->lastAnswer = QDateTime::currentMSecsSinceEpoch();
        const JobState job = jobState(http.get(), uri, out.jobId);
        if (!job.answered) {
            out.result = JobOutcome::Queued;
            out.serviceLost = true;
            out.error = withReason(QStringLiteral("il servizio di stampa non risponde più e non dice se il "
                                                  "lavoro è stato stampato"),
                                   silent ? QString() : QString::fromUtf8(cupsLastErrorString()));
            return out;
        }
        switch (job.state) {
        case IPP_JSTATE_COMPLETED:
            out.result = JobOutcome::Printed;
            return out;
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            out.result = JobOutcome::Failed;
            out.error =
                withReason(QStringLiteral("il lavoro è stato annullato dal servizio di stampa"), job.message);
            return out;
        default:
            break;
        }
        const QueueState q = queueState(http.get(), uri);
        // Returns without using up waitMs, since a paused queue will not move until somebody
        // resumes it.
        if (q.stopped) {
            out.result = JobOutcome::Queued;
            out.error =
                QStringLiteral("la stampante \"%1\" è in pausa: il lavoro resta in coda e sarà stampato "
                               "quando la stampante riprenderà")
                    .arg(queue);
            const QString reason = italianReason(q.message.isEmpty() ? job.message : q.message);
            // A queue message with "Paused" in it would only repeat the sentence above; any other
            // message may say why the queue stopped and is added in brackets.
            if (!reason.isEmpty() && !q.message.contains(QLatin1String("Paused"), Qt::CaseInsensitive))
                out.error += QStringLiteral(" (%1)").arg(reason);
            return out;
        }
        // The job was released earlier, so a state of held or stopped found here comes from the
        // service or the printer. As with a paused queue, waiting longer is not expected to help.
        if (job.state == IPP_JSTATE_STOPPED || job.state == IPP_JSTATE_HELD) {
            out.result = JobOutcome::Queued;
            out.error = waiting(job.state == IPP_JSTATE_HELD
                                    ? QStringLiteral("il lavoro è trattenuto nella coda della stampante")
                                    : QStringLiteral("il lavoro si è fermato nella coda della stampante"),
                                queue, q.message.isEmpty() ? QueueState{false, job.message} : q);
            return out;
        }
        // Tested after the look at the job, so even a waitMs of 0 makes one full pass and can
        // still report a job that is already completed.
        if (timer.elapsed() >= waitMs) {
            out.result = JobOutcome::Queued;
            out.printing = job.state == IPP_JSTATE_PROCESSING;
            out.error = waiting(
                job.state == IPP_JSTATE_PROCESSING
                    ? QStringLiteral("il lavoro è in corso ma la stampante non lo ha ancora completato")
                    : QStringLiteral("il lavoro è in attesa nella coda della stampante"),
                queue, q.message.isEmpty() ? QueueState{false, job.message} : q);
            return out;
        }
        QThread::msleep(100);
    }
}

// ---- every call on a thread of its own, waited for at most its time limit

// Runs work on a thread of its own with this thread's server and user, and
// waits at most ms for it, calling whileWaiting meanwhile (about every 20
// ms). False when it did not end in time: it is left to end on its own, on
// its own connection, whenever the service answers.
template <typename T>
bool withinLimit(std::function<T()> work, qint64 ms, T *result,
                 const std::function<void()> &whileWaiting = {},
                 const std::function<bool()> &stillWaiting = {})
{
    // Owned jointly by the caller and the worker: when the caller gives up, the worker still has
    // somewhere to put its result, and the last owner frees it. T must have a default value, as
    // the result exists before there is one.
    struct State {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        T result;
    };
    // Without its library there is no service to ask; its threads never start.
    if (!libreria::disponibile(kLibreria))
        return false;
    auto st = std::make_shared<State>();
    const QByteArray server = cupsServer();
    const QByteArray user = cupsUser();
    // Everything is captured by value because the thread is detached and can outlive the call;
    // work must not refer to the caller's locals either.
    std::thread([st, work = std::move(work), server, user] {
        cupsSetServer(server.constData());
        cupsSetUser(user.constData());
        T r = work();
        // The lock is taken only once the work is over, so the caller's loop is never held up by a
        // slow request.
        const std::lock_guard<std::mutex> lock(st->m);
        st->result = std::move(r);
        st->done = true;
        st->cv.notify_all();
    }).detach();
    QElapsedTimer t;
    t.start();
    std::unique_lock<std::mutex> lock(st->m);
    while (!st->done) {
        const qint64 left = ms - t.elapsed();
        // On giving up, *result is left untouched, so callers must fill in their own value for
        // that case.
        if (left <= 0 || (stillWaiting && !stillWaiting()))
            return false;
        if (whileWaiting) {
            // The callback may take long or call back into the program, so it runs without the
            // lock, and the worker can store its result meanwhile.
            lock.unlock();
            whileWaiting();
            lock.lock();
            // The worker may have notified while the lock was open, and that signal is gone;
            // without this test the loop would sleep up to 20 ms for nothing.
            if (!st->done)
                st->cv.wait_for(lock, std::chrono::milliseconds(std::min<qint64>(left, 20)));
        } else {
            // Here the thread sleeps for all the time left, so stillWaiting is looked at only on
            // waking; a caller that needs it polled must pass whileWaiting too, as submitPdf does.
            st->cv.wait_for(lock, std::chrono::milliseconds(left));
        }
    }
    *result = std::move(st->result);
    return true;
}

// A look-up makes a few requests: it waits for each one's limit.
qint64 lookUpLimit()
{
    // With the default of 4000 ms this gives 8 seconds. It bounds the caller's wait, not the
    // worker, which may go on longer.
    return 2LL * requestLimitMs();
}

} // namespace

QString defaultQueue(bool *answered, const std::function<void()> &whileWaiting)
{
    // Brings both values back through withinLimit. The worker must not write through the caller's
    // answered pointer, which may no longer exist when a late answer comes.
    struct R {
        QString name;
        bool answered = false;
    };
    R r;
    const bool inTime = withinLimit<R>(
        [] {
            R x;
            x.name = defaultQueueNow(&x.answered);
            return x;
        },
        lookUpLimit(), &r, whileWaiting);
    // An empty name with answered true means that no default is set; with answered false it means
    // nothing is known.
    if (answered)
        *answered = inTime && r.answered;
    return inTime ? r.name : QString();
}

void defaultQueueLater(std::function<void(const QString &, bool)> done)
{
    if (!libreria::disponibile(kLibreria)) {
        // Without the library done runs at once on the caller's thread; otherwise it runs later on
        // a background thread. The function passed in must cope with both.
        done({}, false);
        return;
    }
    const QByteArray server = cupsServer();
    const QByteArray user = cupsUser();
    std::thread([done = std::move(done), server, user] {
        cupsSetServer(server.constData());
        cupsSetUser(user.constData());
        bool answered = false;
        // Goes through the limited version, so a service that hangs delays done only up to the
        // limit instead of for good.
        const QString name = defaultQueue(&answered);
        done(name, answered);
    }).detach();
}

Queues listQueues()
{
    Queues q;
    if (!withinLimit<Queues>([] { return listQueuesNow(); }, lookUpLimit(), &q))
        q = Queues();
    return q;
}

bool cancelJob(const QString &queue, int jobId, QString *why)
{
    struct R {
        bool ok = false;
        QString why;
    };
    R r;
    if (!withinLimit<R>(
            [queue, jobId] {
                R x;
                x.ok = cancelJobNow(queue, jobId, &x.why);
                return x;
            },
            lookUpLimit(), &r))
        r = R{false, noAnswer()};
    if (!r.ok && why)
        *why = r.why;
    return r.ok;
}

Queue findQueue(const QString &name, QSizeF paperMm, const std::function<void()> &whileWaiting)
{
    Queue q;
    if (!withinLimit<Queue>([name, paperMm] { return findQueueNow(name, paperMm); }, lookUpLimit(), &q,
                            whileWaiting)) {
        q = Queue();
        // The text comes from noAnswer, which also covers a library that is not installed, since
        // withinLimit returns false for that as well.
        q.error = noAnswer();
    }
    return q;
}

// Waits for submitPdfNow while keeping the caller's thread alive through options.whileWaiting.
// When the worker does not end in time, the outcome is made here from what Progress tells about
// how far it got.
JobOutcome submitPdf(const QString &queue, const QByteArray &pdf, const JobOptions &options, int waitMs)
{
    auto progress = std::make_shared<Progress>();
    progress->withHook = bool(afterSendHook());
    JobOptions own = options;
    // The copy goes to the worker, which must not hold a function that may refer to objects of the
    // caller.
    own.whileWaiting = nullptr; // the caller's thread calls it
    // Sending: each request's limit, and a second a megabyte; then the wait,
    // each look at the job within its limit.
    const qint64 sending = 4LL * requestLimitMs() + pdf.size() / 1000;
    // Upper bound for the whole call: with those 19000 ms and a waitMs of 10000 it comes to 37000.
    // stillWaiting usually notices a silent service well before that.
    const qint64 limit = sending + waitMs + lookUpLimit();
    QElapsedTimer started;
    started.start();
    // Before the hand-over the sending time counts; after it, the age of the last look does, so a
    // slow printer is waited for but a silent service is not. A last value of 0 means that no look
    // has begun, as while the hook is running.
    const auto stillWaiting = [&] {
        if (!progress->sent)
            return started.elapsed() < sending;
        const qint64 last = progress->lastAnswer;
        return last == 0 || QDateTime::currentMSecsSinceEpoch() - last < lookUpLimit();
    };
    const auto whileWaiting = [&] {
        // hookDone makes the hook run once and lets the worker, which waits for it, start polling.
        // So a test can change the service's state between the hand-over and the first look.
        if (progress->sent && progress->withHook && !progress->hookDone) {
            afterSendHook()();
            progress->hookDone = true;
        }
        if (options.whileWaiting)
            options.whileWaiting();
    };
    JobOutcome out;
    // The worker's function holds copies and the shared progress because it may outlast this call.
    // The two callbacks may refer to locals, as withinLimit runs them on this thread before it
    // returns.
    if (withinLimit<JobOutcome>([queue, pdf, own, waitMs,
                                 progress] { return submitPdfNow(queue, pdf, own, waitMs, progress.get()); },
                                limit, &out, whileWaiting, stillWaiting))
        return out;
    // The service stopped answering on the way. From here the job is never
    // released: what it sent is cancelled when the service is back.
    bool released = false;
    {
        // The counterpart of the locked step in submitPdfNow. Setting abandoned and reading
        // released together fixes the answer: if released is false now, the worker will find
        // abandoned set and withdraw the job.
        const std::lock_guard<std::mutex> l(progress->lock);
        progress->abandoned = true;
        released = progress->released;
    }
    out = JobOutcome();
    // May still be 0 when the service never confirmed that it had created the job.
    out.jobId = progress->jobId;
    if (released) {
        out.result = JobOutcome::Queued;
        out.serviceLost = true;
        out.error =
            QStringLiteral("il servizio di stampa non risponde più e non dice se il lavoro è stato stampato");
    } else {
        // The job cannot print any more, so reporting a failure is right and the user may send it
        // again.
        out.result = JobOutcome::Failed;
        out.error = noAnswer();
    }
    return out;
}

} // namespace printservice
