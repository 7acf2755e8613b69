#include "AvanzamentoAvvio.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QScreen>
#include <algorithm>

namespace programma {

AvanzamentoAvvio::AvanzamentoAvvio(int attesaMs) : m_attesa(attesaMs)
{
    m_prima = avanzamento::imposta(
        [this](const QString &cosa, int fatti, int totale) { ricevi(cosa, fatti, totale); });
}

AvanzamentoAvvio::~AvanzamentoAvvio()
{
    avanzamento::imposta(std::move(m_prima));
}

QProgressDialog *AvanzamentoAvvio::finestra() const
{
    return m_finestra.get();
}

void AvanzamentoAvvio::ricevi(const QString &cosa, int fatti, int totale)
{
    if (fatti >= totale) {
        m_finestra.reset();
        m_inizio.invalidate();
        return;
    }
    if (!m_inizio.isValid())
        m_inizio.start();
    if (!m_finestra) {
        if (m_inizio.elapsed() < m_attesa)
            return;
        m_finestra = std::make_unique<QProgressDialog>();
        m_finestra->setObjectName(QStringLiteral("AvanzamentoAvvio"));
        m_finestra->setWindowTitle(QStringLiteral("Ruk"));
        // The work cannot stop half way: nothing to cancel.
        m_finestra->setCancelButton(nullptr);
        m_finestra->setMinimumDuration(0);
        m_finestra->setAutoClose(false);
        m_finestra->setAutoReset(false);
        m_finestra->setMinimumWidth(480);
        // No main window yet to place it over: the screen's centre, its
        // title bar on the screen whatever the window manager would pick.
        m_finestra->setLabelText(cosa + QStringLiteral("\n "));
        m_finestra->adjustSize();
        if (const QScreen *schermo = QGuiApplication::primaryScreen()) {
            const QRect area = schermo->availableGeometry();
            QRect posto(QPoint(), m_finestra->size());
            posto.moveCenter(area.center());
            m_finestra->move(posto.topLeft().x(), std::max(posto.top(), area.top()));
        }
        m_finestra->show();
    }
    m_finestra->setLabelText(
        cosa + QStringLiteral("\nPasso %1 di %2. Attendere, non chiudere Ruk.").arg(fatti + 1).arg(totale));
    m_finestra->setRange(0, totale);
    m_finestra->setValue(fatti);
    // Only drawing: no key or click may start other work on the archive meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace programma
