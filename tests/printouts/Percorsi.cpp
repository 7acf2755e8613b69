/*
 * Presses print buttons for the printout paths and stores the issuer the windows read. The press
 * mode and the press count are two globals shared by the functions here: pressione() sets the mode
 * and zeroes the count, premi() adds to the count and pressioni() reads it, so the mode has to be
 * set before the presses that are to be counted. In the double mode premi() mixes posted events,
 * which wait for an event loop, with sent ones, which are handled at once. scriviDitta() shares
 * none of that state.
 */
#include "Percorsi.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "Schema.h"
#include "TestSupport.h"

namespace {

Pressione g_pressione = Pressione::Una;
int g_pressioni = 0;

// A posted event belongs to Qt's queue, which deletes it after delivery; a sent one stays ours and
// is deleted here.
void clic(QObject *a, QEvent::Type tipo, QPointF dove, QPointF globale, bool accoda)
{
    // On a release the left button is the one that changed but it is no longer held, so the set of
    // held buttons is empty.
    const Qt::MouseButtons tasti = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    auto *e = new QMouseEvent(tipo, dove, globale, Qt::LeftButton, tasti, Qt::NoModifier);
    if (accoda)
        QCoreApplication::postEvent(a, e);
    else {
        QCoreApplication::sendEvent(a, e);
        delete e;
    }
}

void invio(QObject *a, bool accoda)
{
    for (const QEvent::Type tipo : {QEvent::KeyPress, QEvent::KeyRelease}) {
        auto *e = new QKeyEvent(tipo, Qt::Key_Return, Qt::NoModifier);
        if (accoda)
            QCoreApplication::postEvent(a, e);
        else {
            QCoreApplication::sendEvent(a, e);
            delete e;
        }
    }
}

} // namespace

void pressione(Pressione p)
{
    g_pressione = p;
    g_pressioni = 0;
}

int pressioni()
{
    return g_pressioni;
}

void premi(QAbstractButton *pulsante)
{
    // One call counts once, however many clicks and keys the double mode delivers.
    ++g_pressioni;
    if (g_pressione == Pressione::Una) {
        pulsante->click();
        return;
    }
    const QPointF dove = QRectF(pulsante->rect()).center();
    const QPointF globale = pulsante->mapToGlobal(dove);
    // Queued while the first click's printout is drawn.
    clic(pulsante, QEvent::MouseButtonPress, dove, globale, true);
    clic(pulsante, QEvent::MouseButtonRelease, dove, globale, true);
    invio(pulsante, true);
    // A click handler may destroy the button, so this guarded pointer is tested before each later
    // batch of events.
    const QPointer<QAbstractButton> resta(pulsante);
    pulsante->click();
    // Right after it: the second press of the double click, then Return.
    if (resta) {
        clic(resta, QEvent::MouseButtonDblClick, dove, globale, false);
        clic(resta, QEvent::MouseButtonRelease, dove, globale, false);
    }
    if (resta)
        invio(resta, false);
    // Delivers what is still queued when the handler ran no event loop of its own.
    QCoreApplication::processEvents();
}

Emittente scriviDitta(const Emittente &d)
{
    // Each text as long as its field takes it.
    const TableDef *t = Schema::table(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"));
    // With a declared size of 5, "001845" is kept as "00184". An unknown table or field, a field
    // that is not text or a size of 0 leaves the value whole.
    const auto campo = [t](const char *nome, const QString &valore) {
        if (t)
            for (const FieldDef &f : t->fields)
                if (f.name == QString::fromUtf8(nome) && f.type == FieldType::Text && f.size > 0)
                    return valore.left(f.size);
        return valore;
    };
    Emittente e = d;
    e.ragioneSociale = campo("Ragione Sociale", d.ragioneSociale);
    e.indirizzo = campo("Indirizzo", d.indirizzo);
    e.cap = campo("CAP", d.cap);
    e.citta = campo("Città", d.citta);
    e.provincia = campo("Provincia", d.provincia);
    e.partitaIva = campo("Partita iva", d.partitaIva);
    e.codiceFiscale = campo("Codice Fiscale", d.codiceFiscale);
    testsupport::addRow(QStringLiteral("Tabelle.mdb"), QStringLiteral("Intestazione"),
                        {{"Ragione Sociale", e.ragioneSociale},
                         {"Indirizzo", e.indirizzo},
                         {"CAP", e.cap},
                         {"Città", e.citta},
                         {"Provincia", e.provincia},
                         {"Partita iva", e.partitaIva},
                         {"Codice Fiscale", e.codiceFiscale}});
    return e;
}
