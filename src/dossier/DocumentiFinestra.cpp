/*
 * Wires the dossier window's document buttons to the functions that prepare the documents. On a
 * click that needs dossier data, the company header is read first, then the window's snapshot is
 * taken and both go to the document function. Without a header record the click ends with a
 * message and no document.
 */
#include "DocumentiFinestra.h"

#include <QPushButton>

#include "DocumentiPratica.h"
#include "DataControl.h"
#include "Database.h"
#include "Generale.h"
#include "MsgBox.h"
#include "Recordset.h"
#include "frmPratica.h"

namespace {

// The company header of Data1; false, with the operator told, when the
// header was never filled in.
bool intestazione(frmPratica *w, documentipratica::Intestazione &h)
{
    DataControl *dc = w->controlloDati(frmPratica::Dati::Intestazione);
    if (!dc || !dc->recordOnScreen()) {
        MsgBox(
            QStringLiteral("Intestazione della ditta non compilata: inserirla con il pulsante INTESTAZIONE "
                           "prima di preparare i documenti !!!"),
            vb::Exclamation);
        return false;
    }
    // The recordset is read only after the check above has found a record on screen; on false, h
    // stays as the caller passed it.
    Recordset *rs = dc->recordset();
    auto campo = [rs](const char *nome) { return StrNonNull(rs->value(QString::fromUtf8(nome))); };
    h.ragioneSociale = campo("Ragione Sociale");
    h.nominativo = campo("Nominativo");
    h.cognome = campo("Cognome");
    h.nome = campo("Nome");
    h.indirizzo = campo("Indirizzo");
    h.citta = campo("Città");
    return true;
}

// A button the window does not have is skipped. Documento is any callable that takes a snapshot
// and a header.
template <class Documento> void collega(frmPratica *w, QPushButton *b, Documento documento)
{
    if (!b)
        return;
    b->setEnabled(true);
    // Header and snapshot are read at each click, so the document shows the boxes as they stand
    // then, not as they were at connection. With w as context, the connection ends when the window
    // is destroyed, and the captured pointer is not used after that.
    QObject::connect(b, &QPushButton::clicked, w, [w, documento] {
        documentipratica::Intestazione h;
        if (intestazione(w, h))
            documento(w->snapshot(), h);
    });
}

} // namespace

void pratica::collegaDocumentiPratica(frmPratica *w)
{
    collega(w, w->cmdResponsabilita(), documentipratica::dichiarazioneResponsabilita);
    collega(w, w->cmdGaranzia(), documentipratica::certificatoGaranzia);
    collega(w, w->cmdDichiarazionePermuta(), documentipratica::dichiarazionePermuta);
    // The blank guarantee sheet needs neither the dossier nor the header.
    if (QPushButton *b = w->cmdSchedaGaranzia()) {
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, w, [] { documentipratica::schedaGaranzia(); });
    }
}
