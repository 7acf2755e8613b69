/*
 * Reads the archives one after another on a worker thread and reports the findings on the thread
 * the object lives in. The worker touches no window: it counts each finding in m_trovati and
 * queues a call, and the queued method adds one to m_detti. finito() compares the two counts once
 * the worker has set m_finiti. The link check, when asked for, is queued after the last archive.
 */
#include "ControlloArchivi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "DataFolderSetup.h"
#include "Database.h"
#include "Legami.h"
#include "MsgBox.h"
#include "Schema.h"

namespace programma {

ControlloArchivi::ControlloArchivi(QStringList archivi, QObject *parent)
    : QObject(parent), m_archivi(std::move(archivi))
{
    // The largest first: the one most likely to hold what matters most.
    std::stable_sort(m_archivi.begin(), m_archivi.end(), [](const QString &a, const QString &b) {
        // A file that does not exist has size 0 here and goes last; equal sizes keep the order
        // given.
        return QFileInfo(a).size() > QFileInfo(b).size();
    });
}

ControlloArchivi::~ControlloArchivi()
{
    // Set before the join: quickCheck receives the same flag, and the loop tests it between
    // archives.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ControlloArchivi::avvia()
{
    // A thread that has ended stays joinable until joined, so a second call does nothing even
    // after the check is over.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] {
        for (const QString &archivio : std::as_const(m_archivi)) {
            if (m_stop)
                break;
            const QString messaggio = Database::quickCheck(archivio, &m_stop);
            // A message that comes back once the stop is set is dropped, not reported as damage.
            if (messaggio.isEmpty() || m_stop)
                continue;
            // Counted before the call is queued and before m_finiti is set: with two damaged
            // archives finito() stays false until m_detti reaches 2.
            ++m_trovati;
            // Said on the windows' thread, when the operator's work allows.
            QMetaObject::invokeMethod(
                this, [this, archivio, messaggio] { segnala(archivio, messaggio); }, Qt::QueuedConnection);
        }
        // After a start that put a log aside or told an older archive: the links across the
        // archives, read on the windows' thread once every archive is read.
        if (m_legami && !m_stop) {
            ++m_trovati;
            QMetaObject::invokeMethod(
                this, [this] { verificaILegami(); }, Qt::QueuedConnection);
        }
        m_finiti = true;
    });
}

void ControlloArchivi::verificaILegami()
{
    // Counted even when no link is broken, matching the one the worker added before queuing this
    // call.
    ++m_detti;
    QStringList righe;
    try {
        const QList<legami::Rottura> rotture = legami::verificaLegami();
        for (const legami::Rottura &r : rotture)
            righe.append(QStringLiteral("- ") + r.testo());
    } catch (const DbError &e) {
        // A failed read becomes a line of its own, so it is not taken for intact links.
        righe.append(e.message());
    }
    m_rotture = righe;
    if (righe.isEmpty())
        return;
    const qsizetype mostrate = 30;
    QString elenco = QStringList(righe.mid(0, mostrate)).join(QLatin1Char('\n'));
    // With 34 lines, 30 are shown and "altri 4" closes the list; m_rotture keeps all 34.
    if (righe.size() > mostrate)
        elenco += QStringLiteral("\n… e altri %1.").arg(righe.size() - mostrate);
    MsgBox(QStringLiteral("Dopo quanto detto all'avvio (registri messi da parte o archivi più vecchi degli "
                          "altri), i legami tra gli archivi non sono "
                          "tutti integri:\n%1\n\nGli archivi non vengono dalla stessa copia: ripristinarli "
                          "tutti dalla stessa copia di sicurezza, o avviare la cartella da cui vengono i "
                          "registri messi da parte.")
               .arg(elenco),
           vb::Exclamation | vb::OKOnly, QStringLiteral("Legami tra gli archivi"));
}

void ControlloArchivi::segnala(const QString &archivio, const QString &messaggio)
{
    Database::setDamaged(archivio, messaggio);
    m_danneggiati.append(archivio);
    ++m_detti;
    MsgBox(messaggio, vb::Critical | vb::OKOnly, QStringLiteral("Archivio danneggiato"));
}

ControlloArchivi *avviaControlloArchivi(const QString &dir)
{
    QStringList archivi;
    const QDir cartella(dir);
    for (const QString &nome : Schema::databases()) {
        const QString path = cartella.filePath(QFileInfo(Database::filePath(nome)).fileName());
        if (QFileInfo::exists(path))
            archivi.append(path);
    }
    // Ends with the program, before the archives' connections close.
    auto *controllo = new ControlloArchivi(archivi, QCoreApplication::instance());
    // Must come before avvia(): m_legami is a plain bool that the worker reads.
    controllo->verificaAncheILegami(verificaLegamiDopoLAvvio());
    controllo->avvia();
    return controllo;
}

} // namespace programma
