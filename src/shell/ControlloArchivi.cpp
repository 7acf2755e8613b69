#include "ControlloArchivi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "Database.h"
#include "MsgBox.h"
#include "Schema.h"

namespace programma {

ControlloArchivi::ControlloArchivi(QStringList archivi, QObject *parent)
    : QObject(parent), m_archivi(std::move(archivi))
{
    // The largest first: the one most likely to hold what matters most.
    std::stable_sort(m_archivi.begin(), m_archivi.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).size() > QFileInfo(b).size();
    });
}

ControlloArchivi::~ControlloArchivi()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void ControlloArchivi::avvia()
{
    if (m_thread.joinable())
        return;
    m_thread = std::thread([this] {
        for (const QString &archivio : std::as_const(m_archivi)) {
            if (m_stop)
                break;
            const QString messaggio = Database::quickCheck(archivio, &m_stop);
            if (messaggio.isEmpty() || m_stop)
                continue;
            ++m_trovati;
            // Said on the windows' thread, when the operator's work allows.
            QMetaObject::invokeMethod(
                this, [this, archivio, messaggio] { segnala(archivio, messaggio); }, Qt::QueuedConnection);
        }
        m_finiti = true;
    });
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
    controllo->avvia();
    return controllo;
}

} // namespace programma
