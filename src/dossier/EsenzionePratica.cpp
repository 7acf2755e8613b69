/*
 * Turns a click on either suspension-list button into one insertion attempt on a snapshot of the
 * dossier window, then shows its outcome.
 */
#include "EsenzionePratica.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "Esenzione.h"
#include "MsgBox.h"
#include "PraticaSnapshot.h"
#include "frmPratica.h"

namespace {

void inserisci(frmPratica *w, bool vendita)
{
    const PraticaSnapshot p = w->snapshot();
    // Any answer other than Yes reaches the insertion as false.
    const auto domanda = [](const QString &testo, const QString &titolo) {
        return MsgBox(testo, vb::YesNo | vb::Question, titolo) == vb::Yes;
    };
    const esenzione::EsitoVoce esito =
        vendita ? esenzione::inserisciVendita(p, domanda) : esenzione::inserisciAcquisto(p, domanda);
    // An empty message ends silently; otherwise the exclamation icon marks an entry not stored.
    if (!esito.messaggio.isEmpty())
        MsgBox(esito.messaggio, esito.memorizzata ? vb::OKOnly : vb::Exclamation);
}

} // namespace

// Call once per window: a second call would connect again and run each insertion twice per click.
void pratica::collegaEsenzione(frmPratica *w)
{
    QObject::connect(w->cmdInserisciEsenzione(), &QPushButton::clicked, w, [w] { inserisci(w, false); });
    QObject::connect(w->cmdComunicazioneVendita(), &QPushButton::clicked, w, [w] { inserisci(w, true); });
}
