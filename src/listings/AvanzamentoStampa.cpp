#include "AvanzamentoStampa.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "PrintWait.h"
#include "Printer.h"

namespace {

// How often the windows repaint while pages are drawn.
constexpr int kMillisecondiTraRidisegni = 50;

} // namespace

AvanzamentoStampa::AvanzamentoStampa(QWidget *parent) : QDialog(parent)
{
    createControls();
    createConnections();
}

void AvanzamentoStampa::createControls()
{
    setObjectName(QStringLiteral("AvanzamentoStampa"));
    setWindowTitle(QStringLiteral("Stampa in corso"));
    setWindowModality(Qt::ApplicationModal);
    // Annulla is answered at once, even while the job is sent.
    PrintWait::rispondeDuranteLaStampa(this);
    Pagina = new QLabel(this);
    Pagina->setObjectName(QStringLiteral("Pagina"));
    Pagina->setMinimumWidth(260);
    // Its longer texts on more lines, the window growing with them.
    Pagina->setWordWrap(true);
    Annulla = new QPushButton(QStringLiteral("&Annulla"), this);
    Annulla->setObjectName(QStringLiteral("Annulla"));
    // Only Annulla itself gives the printout up: a Return or a space typed
    // on as the window comes presses nothing.
    Annulla->setAutoDefault(false);
    Annulla->setDefault(false);
    Annulla->setFocusPolicy(Qt::NoFocus);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    pulsanti->addWidget(Annulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Pagina);
    layout->addLayout(pulsanti);
}

void AvanzamentoStampa::createConnections()
{
    connect(Annulla, &QPushButton::clicked, this, &AvanzamentoStampa::reject);
}

void AvanzamentoStampa::reject()
{
    Annulla->setEnabled(false);
    // Being handed to the printer: stopping it now could not be told from a
    // printout that prints anyway, so the operator is told.
    if (Printer::instance().sending()) {
        m_giaInviata = true;
        Pagina->setText(QStringLiteral("La stampa è in invio alla stampante: non può più essere annullata."));
        adjustSize();
        return;
    }
    m_annullata = true;
}

bool AvanzamentoStampa::avanza(int pagina)
{
    if (pagina <= kPagineSenzaFinestra)
        return !m_annullata;
    Pagina->setText(QStringLiteral("Stampa della pagina %1 in corso...").arg(pagina));
    if (!isVisible()) {
        adjustSize();
        show();
        m_ultimo.start();
        QApplication::processEvents();
    } else if (m_ultimo.elapsed() >= kMillisecondiTraRidisegni) {
        m_ultimo.restart();
        QApplication::processEvents();
    }
    return !m_annullata;
}
